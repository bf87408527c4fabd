/*
 * Checks that the engine package links and carries its expected name.
 */
#include <gtest/gtest.h>

#include "Engine.h"

extern const char* GEnginePackageName;

TEST(EnginePackage, LinksAgainstTheCore)
{
    EXPECT_STREQ(GEnginePackageName, "Engine");
}
