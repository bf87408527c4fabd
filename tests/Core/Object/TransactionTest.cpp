// The undo transaction: what Modify hands it, and the transactional array's
// records, each made before the change it describes.
#include "ObjectTestSupport.h"
#include "RecordingTransaction.h"

// Drives a recording transaction by hand and checks what reaches it, first from whole objects and
// then from an array that belongs to one. Both tests make one call before the recorder is
// constructed, so the expected results also show that such early calls leave no trace. From then
// on the recorder's lists are compared entry by entry with the calls made.
TEST_F(ObjectWorld, ModifyKeepsOnlyTransactionalObjectsAndOnlyInATransaction)
{
    UTestThing* const Kept = Make<UTestThing>(CorePackage, "UndoKept", ObjectFlags_Transactional);
    UTestThing* const Plain = Make<UTestThing>(CorePackage, "UndoPlain");
    Kept->Modify();                     // no transaction: nothing to reach
    FRecordingTransaction Undo;
    Kept->Modify();
    Plain->Modify();
    Kept->PostEditChange();
    // Kept's second Modify and its PostEditChange give one entry each. This must be an ASSERT,
    // since the lines below index both entries.
    ASSERT_EQ(Undo.Objects.size(), 2u);
    EXPECT_EQ(Undo.Objects[0], (UObject*)Kept);
    EXPECT_EQ(Undo.Objects[1], (UObject*)Kept);
}

TEST_F(ObjectWorld, TransactionalArrayRecordsEachChangeBeforeIt)
{
    UTestThing* const Owner = Make<UTestThing>(CorePackage, "UndoOwner");
    TTransArray<INT> Array(Owner);
    Array.AddItem(7);                   // no transaction: a plain array
    FRecordingTransaction Undo;
    struct FCase
    {
        const char* What;
        void (*Change)(TTransArray<INT>&);
        INT Index, Count, Oper, NumBefore;
    };
    // The rows share one array, so their order matters: its size runs 1, 2, 5, 6, 8, 8, 5, 0, and
    // each NumBefore is the size the previous row left.
    const FCase Cases[] = {
        { "AddItem",      [](TTransArray<INT>& A) { A.AddItem(8); },       1, 1, TRANSARRAY_Insert, 1 },
        { "AddZeroed",    [](TTransArray<INT>& A) { A.AddZeroed(3); },     2, 3, TRANSARRAY_Insert, 2 },
        { "Add",          [](TTransArray<INT>& A) { A.Add(); },            5, 1, TRANSARRAY_Insert, 5 },
        { "InsertZeroed", [](TTransArray<INT>& A) { A.InsertZeroed(0, 2); }, 0, 2, TRANSARRAY_Insert, 6 },
        { "ModifyItem",   [](TTransArray<INT>& A) { A.ModifyItem(4); },    4, 1, TRANSARRAY_Modify, 8 },
        { "Remove",       [](TTransArray<INT>& A) { A.Remove(1, 3); },     1, 3, TRANSARRAY_Remove, 8 },
        { "Empty",        [](TTransArray<INT>& A) { A.Empty(); },          0, 5, TRANSARRAY_Remove, 5 },
    };
    for (const FCase& C : Cases)
    {
        // Clearing per row makes Arrays[0] this row's own record.
        Undo.Arrays.clear();
        C.Change(Array);
        ASSERT_EQ(Undo.Arrays.size(), 1u) << C.What;
        const FRecordingTransaction::FArrayRecord& R = Undo.Arrays[0];
        EXPECT_EQ(R.Object, (UObject*)Owner) << C.What;
        EXPECT_EQ(R.Array, (FArray*)&Array) << C.What;
        EXPECT_EQ(R.Index, C.Index) << C.What;
        EXPECT_EQ(R.Count, C.Count) << C.What;
        EXPECT_EQ(R.Oper, C.Oper) << C.What;
        EXPECT_EQ(R.ElementSize, (INT)sizeof(INT)) << C.What;
        // A late record of AddZeroed would show 5 here, not 2. ModifyItem keeps the size, so its
        // row cannot show the order.
        EXPECT_EQ(R.NumBefore, C.NumBefore) << C.What << ": recorded after the change";
    }
    Undo.Arrays.clear();
    Array.Empty();                      // nothing left: no record of nothing
    EXPECT_TRUE(Undo.Arrays.empty());
}
