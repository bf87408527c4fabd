/*
 * Checks that INT takes four bytes and QWORD eight.
 */
#include <gtest/gtest.h>
#include "Core.h"

TEST(CoreTypes, FixedWidths)
{
    EXPECT_EQ(sizeof(INT), 4u);
    EXPECT_EQ(sizeof(QWORD), 8u);
}
