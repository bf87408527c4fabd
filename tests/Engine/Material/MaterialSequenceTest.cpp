// Switches and sequences: the material they choose on a scripted level
// clock, the shared cross-fade pair, and what saving keeps.
#include "../Classes/EngineClassTestSupport.h"
#include "ByteArchive.h"

namespace
{
// Drives sequences by hand with Advance, which takes the level time in seconds, and checks which
// material they then show. A sequence adds the time since its LastTime to CurrentTime, finds the
// item that this falls in, and puts either that item's material or the shared Combiner into
// Material. During a fade the combiner holds the two materials and the alpha of ConstantColor says
// how far it has gone. Both are static members of UMaterialSequence, so another sequence can
// overwrite them, and a fade has to be checked right after the Advance that set it.
class MaterialSequences : public EngineClassWorld
{
protected:
    UMaterial* const A = NewObject<UProxyBitmapMaterial>();
    UMaterial* const B = NewObject<UProxyBitmapMaterial>();

    // (A, 1 s, show), (B, 2 s, fade), edited so that its total is known.
    UMaterialSequence* ShowThenFade(UBOOL bLoop)
    {
        UMaterialSequence* const Sequence = NewObject<UMaterialSequence>();
        // Zeroed items have Action 0, which shows the material without a fade, so only the second
        // item needs its action set.
        Sequence->SequenceItems.AddZeroed(2);
        Sequence->SequenceItems(0).Material = A;
        Sequence->SequenceItems(0).Time = 1.f;
        Sequence->SequenceItems(1).Material = B;
        Sequence->SequenceItems(1).Time = 2.f;
        Sequence->SequenceItems(1).Action = 1;
        Sequence->Loop = bLoop;
        // The total, 1 s + 2 s = 3 s, is worked out here, so the call has to come after both times
        // are set.
        Sequence->PostEditChange();
        // The first update only takes the time: start the clock at 10 s.
        Sequence->Advance(10.f);
        return Sequence;
    }
};

TEST_F(MaterialSequences, OneShotShowsThenFadesThenHoldsItsLastItem)
{
    UMaterialSequence* const Sequence = ShowThenFade(0);
    EXPECT_FLOAT_EQ(Sequence->TotalTime, 3.f);
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 0.f);

    // Half a second in, the first item shows A itself. The shared pair is already made and set up,
    // with A on both sides of the combiner.
    Sequence->Advance(10.5f);
    EXPECT_EQ(Sequence->Material, A);
    ASSERT_TRUE(UMaterialSequence::Combiner && UMaterialSequence::ConstantColor);
    EXPECT_EQ(UMaterialSequence::Combiner->Material1, A);
    EXPECT_EQ(UMaterialSequence::Combiner->Material2, A);
    EXPECT_EQ(UMaterialSequence::Combiner->Mask, UMaterialSequence::ConstantColor);
    EXPECT_EQ(UMaterialSequence::Combiner->CombineOperation, 5);

    // Two seconds in is 1 s into the 2 s fade: half of 255 is 127.5, cut to an alpha of 127.
    Sequence->Advance(12.f);
    EXPECT_EQ(Sequence->Material, UMaterialSequence::Combiner);
    EXPECT_EQ(UMaterialSequence::ConstantColor->Color, FColor(255, 255, 255, 127));
    EXPECT_EQ(UMaterialSequence::Combiner->Material1, A);
    EXPECT_EQ(UMaterialSequence::Combiner->Material2, B);

    // Once the end is reached, at exactly 3 s or long after it, a one-shot shows B itself and no
    // longer the combiner.
    for (FLOAT Now : { 13.f, 40.f })
    {
        Sequence->Advance(Now);
        EXPECT_EQ(Sequence->Material, B) << Now;
    }
}

TEST_F(MaterialSequences, LoopingWrapsItsTimeAndChoosesNothingAtExactlyTheEnd)
{
    UMaterialSequence* const Sequence = ShowThenFade(1);
    Sequence->Advance(12.f);
    UMaterial* const Fading = Sequence->Material;
    // CurrentTime is exactly the total of 3 s: it is not wrapped yet and lies in no item, so the
    // last choice stays.
    Sequence->Advance(13.f);
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 3.f);
    EXPECT_EQ(Sequence->Material, Fading);
    // Now 3.5 s is past the end and wraps to 0.5 s, inside the first item.
    Sequence->Advance(13.5f);
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 0.5f);
    EXPECT_EQ(Sequence->Material, A);
    Sequence->Advance(20.5f);     // 7.5 s in: two whole loops and 1.5 s
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 1.5f);
    EXPECT_EQ(Sequence->Material, UMaterialSequence::Combiner);
}

TEST_F(MaterialSequences, AFirstItemThatFadesComesFromTheLastItem)
{
    UMaterialSequence* const Sequence = ShowThenFade(1);
    // The total depends on the times and not on the actions, so no further PostEditChange is
    // needed.
    Sequence->SequenceItems(0).Action = 1;
    // A quarter of the way through the 1 s item gives 63.75, cut to 63. With nothing before the
    // first item, the fade starts from the last one, B.
    Sequence->Advance(10.25f);
    EXPECT_EQ(Sequence->Material, UMaterialSequence::Combiner);
    EXPECT_EQ(UMaterialSequence::Combiner->Material1, B);
    EXPECT_EQ(UMaterialSequence::Combiner->Material2, A);
    EXPECT_EQ(UMaterialSequence::ConstantColor->Color.A, 63);
}

TEST_F(MaterialSequences, ClockGoingBackOrPausingHoldsTheSequence)
{
    UMaterialSequence* const Sequence = ShowThenFade(0);
    // This leaves the sequence in the middle of its fade, so that the restart below visibly brings
    // it back to A.
    Sequence->Advance(11.5f);
    Sequence->Advance(5.f);       // the clock went back: restart, time taken
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 0.f);
    EXPECT_FLOAT_EQ(Sequence->LastTime, 5.f);
    EXPECT_EQ(Sequence->Material, A);

    Sequence->Paused = 1;
    // While paused, LastTime stands still as well as CurrentTime, which is why the next update
    // counts from 5 s and not from 9 s.
    Sequence->Advance(9.f);
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 0.f);
    EXPECT_FLOAT_EQ(Sequence->LastTime, 5.f);
    Sequence->Paused = 0;
    Sequence->Advance(9.f);       // the whole 4 s since the last draw count
    // A one-shot's time is not cut to its total: it reads 4 s although the sequence lasts 3 s.
    EXPECT_FLOAT_EQ(Sequence->CurrentTime, 4.f);
    EXPECT_EQ(Sequence->Material, B);
}

TEST_F(MaterialSequences, AnEmptySequenceChoosesNothingAndIsOpaque)
{
    UMaterialSequence* const Sequence = NewObject<UMaterialSequence>();
    Sequence->DrawFlags = 0;
    // Material is set by hand so that an unwanted choice would show, and two updates are made
    // because the first one only takes the time.
    Sequence->Material = A;
    Sequence->Advance(1.f);
    Sequence->Advance(2.f);
    EXPECT_EQ(Sequence->Material, A);
    Sequence->UpdateDrawFlags();
    EXPECT_EQ(Sequence->DrawFlags, MDF_Opaque);

    UShader* const Translucent = NewObject<UShader>();
    Translucent->OutputBlending = 2;
    Sequence->SequenceItems.AddZeroed(1);
    Sequence->SequenceItems(0).Material = Translucent;
    // Material still names A here, so the transparent answer has to come from the item list and
    // not from the material being shown.
    Sequence->UpdateDrawFlags();
    EXPECT_EQ(Sequence->DrawFlags, MDF_Transparent);
}

TEST_F(MaterialSequences, GarbageCollectionDropsTheFadePairAndTheNextFadeMakesANewOne)
{
    if (!GGlobalTempObjects)
        GGlobalTempObjects = ConstructObject<UGlobalTempObjects>(UGlobalTempObjects::StaticClass());
    UMaterialSequence::ConstantColor = nullptr;     // made afresh, so registered with the registry
    UMaterialSequence::Combiner = nullptr;
    UMaterialSequence* const Sequence = ShowThenFade(0);
    // At this time the sequence shows A itself, so its Material does not refer to the combiner
    // when the collection runs.
    Sequence->Advance(10.5f);
    ASSERT_TRUE(UMaterialSequence::Combiner);
    // The collector is told to keep standalone objects. The pointers held by the fixture and this
    // test are plain C++ ones, so the flag is what carries the sequence and its two materials
    // through.
    Sequence->SetFlags(ObjectFlags_Standalone);
    A->SetFlags(ObjectFlags_Standalone);
    B->SetFlags(ObjectFlags_Standalone);
    UObject::CollectGarbage(ObjectFlags_Standalone);
    // The static pointers must be null after the pair is collected, or the next fade would use
    // destroyed objects.
    EXPECT_EQ(UMaterialSequence::Combiner, nullptr);
    EXPECT_EQ(UMaterialSequence::ConstantColor, nullptr);
    Sequence->Advance(12.f);
    ASSERT_TRUE(UMaterialSequence::Combiner);
    EXPECT_EQ(Sequence->Material, UMaterialSequence::Combiner);
    EXPECT_EQ(UMaterialSequence::Combiner->Mask, UMaterialSequence::ConstantColor);
}

TEST_F(MaterialSequences, SwitchShowsItsCurrentMaterialOrNone)
{
    UMaterialSwitch* const Switch = NewObject<UMaterialSwitch>();
    Switch->Materials.AddItem(A);
    Switch->Materials.AddItem(B);
    // Indexes on both sides of the two entries, -1 and 2, give no material, and they come after
    // valid ones so that a stale choice would show.
    const struct { INT Current; UMaterial* Shown; } Cases[] = { { 1, B }, { 0, A }, { -1, nullptr }, { 2, nullptr } };
    for (const auto& C : Cases)
    {
        Switch->Current = C.Current;
        // Setting Current alone changes nothing that the test relies on; the edit is what carries
        // the choice into Material.
        Switch->PostEditChange();
        EXPECT_EQ(Switch->Material, C.Shown) << C.Current;
    }
}

TEST_F(MaterialSequences, SavingStoresNoCurrentMaterial)
{
    UMaterialSequence* const Sequence = ShowThenFade(0);
    Sequence->Advance(10.5f);
    // Material must be set before the save, or the null found afterwards would prove nothing.
    ASSERT_EQ(Sequence->Material, A);
    FByteVectorArchive Writer(0, 1);
    Sequence->Serialize(Writer);
    // Serialize clears the pointer on the live object itself and does not just leave it out of the
    // bytes.
    EXPECT_EQ(Sequence->Material, nullptr);
}
}
