#include <gtest/gtest.h>

#include "Core.h"

namespace
{
    void ListB(TArray<FString>& Names)
    {
        Names.AddItem(FString("Render.DrawLevel"));
        Names.AddItem(FString("Engine.AddAccFilter"));
    }
    void ListA(TArray<FString>& Names) { Names.AddItem(FString("Engine.AddAccFilter")); }
}

// Every lister is asked, the names come out sorted and each once, and a
// lister registered twice is asked once.
TEST(EmptySlots, ListsEveryRegisteredListerSortedAndUnique)
{
    appAddEmptySlotLister(&ListB);
    appAddEmptySlotLister(&ListA);
    appAddEmptySlotLister(&ListB);
    TArray<FString> Names;
    appListEmptySlots(Names);
    INT AccFilter = 0, DrawLevel = 0;
    for (INT i = 0; i < Names.Num(); i++)
    {
        AccFilter += Names(i) == FString("Engine.AddAccFilter");
        DrawLevel += Names(i) == FString("Render.DrawLevel");
        if (i > 0)
        {
            EXPECT_LT(appStrcmp(*Names(i - 1), *Names(i)), 0);
        }
    }
    EXPECT_EQ(AccFilter, 1);
    EXPECT_EQ(DrawLevel, 1);
}
