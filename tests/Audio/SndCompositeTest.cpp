// Resources made of other resources: sequences, random and switch choices
// and multilayers, loaded from banks and played through the dispatch.
#include "Snd3DHost.h"

using namespace SndData;

// Builds banks of composite resources in memory, loads them through F3DHost and checks how they
// behave through the SND_fn_ calls. A play handle is the address of a tdstVoiceSnd slot, with -1
// for a refused play. The helpers cast it back to reach the instance behind it, and from there the
// child slots. Several tests call the choice and layer functions directly with chosen draws or
// values, then confirm the result on real plays. Tests that count slots at the end expect each
// play, and the children it started, to have given its slot back.
static const CWaveMarkerParams NO_MARKERS = { (void*)-1, nullptr };

static _tdstBlockResourceMem* Res(uint32_t Id) { return SND_fn_pstGetResFromEdIdSnd(Id); }

// Null Layers is a real case here: a multilayer whose graphs need parameters refuses to start
// without them. P is taken by value, so the address handed on is that of a copy which lasts only
// for this call.
static intptr_t Play(uint32_t Id, _SoundParam P = SndFlatParam(), _MultiLayerParam* Layers = nullptr)
{
    HURALFXCHAININFO Fx;
    return SND_fn_lPlaySnd(_tduRefRes(Res(Id)), -1, &P, 0, 0, Layers, Fx);
}

// Trusts the caller on both counts: the slot must not be -1, and T must be the instance type that
// matches the resource played in it. Neither is checked by the cast.
template<class T> static T* Instance(intptr_t Slot) { return (T*)((tdstVoiceSnd*)Slot)->hHandle; }
static uint32_t PlayedId(intptr_t Slot) { return Slot == -1 ? 0 : ((tdstVoiceSnd*)Slot)->pResource->ulEditorId; }

// Counts children as well as parents, so a result of 0 at the end of a test also shows that no
// child outlived its parent.
static uint32_t SlotsInUse()
{
    uint32_t N = 0;
    for (const tdstVoiceSnd& Slot : voice_snd)
        N += Slot.bFree ? 0 : 1;
    return N;
}

// Four silences 0x300-0x303 at indices 0-3, then the resources a test adds.
static FBank SilenceBank()
{
    FBank Bank;
    for (uint32_t I = 0; I < 4; I++)
        Bank.Resources.push_back(SilenceResource(0x300 + I, 10.0f));
    return Bank;
}

/*-----------------------------------------------------------------------------
    Sequences.
-----------------------------------------------------------------------------*/

// Lets each child finish and polls the sequence; the children it played, in order.
static std::vector<uint32_t> Drive(intptr_t Slot, int MaxChildren)
{
    // Stopping the child stands in for its natural end. The poll then makes the sequence start its
    // next child or finish, so hChild has to be read before the stop. MaxChildren bounds sequences
    // that loop without end.
    std::vector<uint32_t> Order;
    const CSeqVoice* Voice = Instance<CSeqVoice>(Slot);
    for (int I = 0; I < MaxChildren; I++)
    {
        Order.push_back(PlayedId(Voice->hChild));
        SND_fn_vStopSnd(Voice->hChild);
        if (!SND_fn_bTestIsPlayingSnd(Slot, NO_MARKERS))
            break;
    }
    return Order;
}

TEST(SndComposite, SequencesPlayInOrderAndLoop)
{
    F3DHost Host;
    FBank Bank = SilenceBank();
    // The fields are first index, last index (inclusive) and number of repeats, where 0 repeats
    // for ever. Once plays 0, 1, 2, goes back to 1, 2 a single time, then carries on to 3.
    // LastOnce ends its list with the loop, so 2, 3 are heard twice and nothing follows.
    const FSequenceLoop Once = { 1, 2, 1 }, Forever = { 1, 2, 0 }, LastOnce = { 2, 3, 1 };
    Bank.Resources.push_back(SequenceResource(Bank, 0x400, { 0, 1, 2 }, nullptr, 4.5f));
    Bank.Resources.push_back(SequenceResource(Bank, 0x401, { 0, 1, 2, 3 }, &Once));
    Bank.Resources.push_back(SequenceResource(Bank, 0x402, { 0, 1, 2, 3 }, &Forever));
    Bank.Resources.push_back(SequenceResource(Bank, 0x403, { 0, 1, 2, 3 }, &LastOnce));
    ASSERT_TRUE(Host.Load(Bank));

    const intptr_t Plain = Play(0x400);
    ASSERT_NE(Plain, -1);
    // A sequence has no position of its own and answers -1, while its length is the 4.5 given to
    // the builder.
    EXPECT_EQ(SND_fn_fGetPosSnd(Plain), -1.0f);
    EXPECT_EQ(SND_fn_fGetLengthSnd(_tduRefRes(Res(0x400))), 4.5f);
    EXPECT_EQ(Drive(Plain, 10), std::vector<uint32_t>({ 0x300, 0x301, 0x302 }));
    // Nothing stopped the sequence itself: the poll that found no further child released its slot.
    EXPECT_TRUE(((tdstVoiceSnd*)Plain)->bFree);

    EXPECT_EQ(Drive(Play(0x401), 10), std::vector<uint32_t>({ 0x300, 0x301, 0x302, 0x301, 0x302, 0x303 }));
    EXPECT_EQ(Drive(Play(0x403), 10), std::vector<uint32_t>({ 0x300, 0x301, 0x302, 0x303, 0x302, 0x303 }));

    const intptr_t Endless = Play(0x402);
    // One pass through 0x300, then four rounds of the loop. The last poll has already started a
    // tenth child, so the sequence is still alive and is the single sequence voice counted next.
    // The sequences played before it have returned theirs.
    EXPECT_EQ(Drive(Endless, 9), std::vector<uint32_t>({ 0x300, 0x301, 0x302, 0x301, 0x302, 0x301, 0x302, 0x301, 0x302 }));
    EXPECT_EQ(SND_fn_ulGetNbSeqVoices(), 1u);
    SND_fn_vStopSnd(Endless);
    EXPECT_EQ(SND_fn_ulGetNbSeqVoices(), 0u);
    EXPECT_EQ(SlotsInUse(), 0u);
}

TEST(SndComposite, SequenceKeepsItsSwitchValuesAndDoesNotPileUpVolumeOffsets)
{
    F3DHost Host;
    FBank Bank = SilenceBank();
    Bank.Resources[0] = SilenceResource(0x300, 10.0f);
    // Volumes are 16.16 fixed-point dB, so this is -3 dB. With the -6 dB set later, three restarts
    // that each wrote the child's offset back into the sequence would leave -6 - 3 * 3 = -15 dB.
    // The test expects it to remain at -6.
    Bank.Resources[0].Words[5] = (uint32_t)(-3 << 16);          // the child's own offset
    const FSequenceLoop Forever = { 0, 0, 0 };
    Bank.Resources.push_back(SequenceResource(Bank, 0x400, { 0 }, &Forever));
    ASSERT_TRUE(Host.Load(Bank));
    _SoundParam P = SndFlatParam();
    P.bSwitchValues = 1;
    P.alSwitchValues[2] = 9;
    const intptr_t Slot = Play(0x400, P);
    ASSERT_NE(Slot, -1);
    const CSeqVoice* Voice = Instance<CSeqVoice>(Slot);
    HURALFXCHAININFO Fx;
    // Update is given no switch values, yet the call must keep the 9 from the start of the play
    // and also write it into the caller's structure.
    _SoundParam Update = SndFlatParam();
    Update.rVolume = -6 << 16;
    ASSERT_TRUE(SND_fn_bSetParamSnd(Slot, &Update, nullptr, Fx));
    EXPECT_EQ(Update.alSwitchValues[2], 9);
    EXPECT_EQ(Voice->stParam.alSwitchValues[2], 9);
    for (int I = 0; I < 3; I++)
    {
        SND_fn_vStopSnd(Voice->hChild);
        ASSERT_TRUE(SND_fn_bTestIsPlayingSnd(Slot, NO_MARKERS));
    }
    EXPECT_EQ(Voice->stParam.rVolume, -6 << 16);
    SND_fn_vStopSnd(Slot);
}

/*-----------------------------------------------------------------------------
    Random choices.
-----------------------------------------------------------------------------*/

static uint32_t Chosen(uint32_t Id, SndReal Draw)
{
    // Draw is 16.16 fixed point from 0 to 0x10000, which is 1.0. A null reference means silence
    // was chosen and is reported as 0, an id that no resource here uses.
    const _tduRefRes Child = SND_fn_tdChooseRandom(_tduRefRes(Res(Id)), Draw);
    return Child.IsNull() ? 0 : Child->ulEditorId;
}

TEST(SndComposite, RandomChoosesByWeightWithBansAndFallbacks)
{
    F3DHost Host;
    FBank Bank = SilenceBank();
    // Each element is its index in the bank, its weight and whether it may follow itself. The last
    // argument is the weight of silence.
    Bank.Resources.push_back(RandomResource(Bank, 0x500, { { 0, 0x6000, 1 }, { 1, 0x6000, 1 } }, 0x4000));
    Bank.Resources.push_back(RandomResource(Bank, 0x501, { { 0, 0x6000, 0 }, { 1, 0x6000, 1 } }, 0x4000));
    Bank.Resources.push_back(RandomResource(Bank, 0x502, { { 0, 0x4000, 0 }, { 1, 0x4000, 1 } }));
    Bank.Resources.push_back(RandomResource(Bank, 0x503, {}));
    ASSERT_TRUE(Host.Load(Bank));

    // Silence 0.25, then two shares of 0.375.
    const std::pair<SndReal, uint32_t> Shares[] = { { 0, 0 }, { 0x3FFF, 0 }, { 0x4000, 0x300 }, { 0xA000, 0x300 },
                                                    { 0xA001, 0x301 }, { 0x10000, 0x301 } };
    // The edges differ: silence stops just below 0x4000, while element 0 still owns 0xA000, which
    // is 0x4000 + 0x6000, and element 1 starts one step above it.
    for (const auto& S : Shares)
        EXPECT_EQ(Chosen(0x500, S.first), S.second) << S.first;

    // Element 0 may not follow itself: its share goes to element 1.
    EXPECT_EQ(Chosen(0x501, 0x5000), 0x300u);
    // The draw is the same as before. Only the last choice, remembered in the resource between
    // calls, makes the result different, so the order of these calls matters.
    EXPECT_EQ(Chosen(0x501, 0x5000), 0x301u);

    // A draw beyond the weights: element 0, or silence when element 0 may not repeat.
    EXPECT_EQ(Chosen(0x502, 0x1000), 0x300u);
    // The weights add up to 0x8000, so 0xF000 passes them all. Element 0 was chosen just before
    // and may not repeat, which leaves silence.
    EXPECT_EQ(Chosen(0x502, 0xF000), 0u);
    EXPECT_EQ(Chosen(0x502, 0x6000), 0x301u);
    // Element 1 was the last one chosen, so the fallback to element 0 is allowed again.
    EXPECT_EQ(Chosen(0x502, 0xF000), 0x300u);

    // An empty list is silent: the play exists, ends at its first poll and has no position.
    EXPECT_EQ(Chosen(0x503, 0x8000), 0u);
    const intptr_t Silent = Play(0x503);
    ASSERT_NE(Silent, -1);
    EXPECT_EQ(SND_fn_fGetPosSnd(Silent), -1.0f);
    EXPECT_FALSE(SND_fn_bTestIsPlayingSnd(Silent, NO_MARKERS));
    EXPECT_EQ(SlotsInUse(), 0u);
}

TEST(SndComposite, ShufflePlaysEachOncePerCycleNeverRepeatingAcrossCycles)
{
    F3DHost Host;
    FBank Bank = SilenceBank();
    Bank.Resources.push_back(RandomResource(Bank, 0x500, { { 0, 0, 1 }, { 1, 0, 1 }, { 2, 0, 1 } }, 0, 1, 1));
    // A second resource, because the draws on 0x500 leave it one element into its second cycle and
    // groups of three would no longer line up with its cycles.
    Bank.Resources.push_back(RandomResource(Bank, 0x501, { { 0, 0, 1 }, { 1, 0, 1 }, { 2, 0, 1 } }, 0, 1, 1));
    ASSERT_TRUE(Host.Load(Bank));

    // Draws of 0 take the first unplayed each time; the next cycle's draw lands on the last one and moves on.
    EXPECT_EQ(Chosen(0x500, 0), 0x300u);
    EXPECT_EQ(Chosen(0x500, 0), 0x301u);
    EXPECT_EQ(Chosen(0x500, 0), 0x302u);
    // The top draw points at element 2, which closed the previous cycle, so the choice wraps round
    // to element 0.
    EXPECT_EQ(Chosen(0x500, 0x10000), 0x300u);

    // 0 matches no child id, so the first cycle has nothing to collide with.
    uint32_t Last = 0;
    for (int Cycle = 0; Cycle < 50; Cycle++)
    {
        std::vector<uint32_t> Seen;
        for (int I = 0; I < 3; I++)
            Seen.push_back(SND_fn_tdGetEffectiveResourceRandom(_tduRefRes(Res(0x501)))->ulEditorId);
        EXPECT_NE(Seen[0], Last) << Cycle;
        // Both this and the comparison above need play order, so they come before the sort.
        Last = Seen[2];
        std::sort(Seen.begin(), Seen.end());
        EXPECT_EQ(Seen, std::vector<uint32_t>({ 0x300, 0x301, 0x302 })) << Cycle;
    }
}

/*-----------------------------------------------------------------------------
    Switch choices.
-----------------------------------------------------------------------------*/

static _SoundParam WithSwitch(uint32_t Number, int32_t Value)
{
    // bSwitchValues marks the array as supplied; the other entries stay as SndFlatParam leaves
    // them.
    _SoundParam P = SndFlatParam();
    P.bSwitchValues = 1;
    P.alSwitchValues[Number] = Value;
    return P;
}

TEST(SndComposite, SwitchFollowsItsValueAndFallsBackToTheDefault)
{
    F3DHost Host;
    FBank Bank = SilenceBank();
    // The pairs are child index and switch value, followed by the switch number and the default.
    // The default is itself a switch value, not an index: 5 leads to child 0 here, and -1 in 0x601
    // matches no entry, so that resource has no default.
    Bank.Resources.push_back(SwitchResource(Bank, 0x600, { { 0, 5 }, { 1, 7 }, { 2, 7 } }, 3, 5, 1));
    Bank.Resources.push_back(SwitchResource(Bank, 0x601, { { 0, 5 }, { 1, 7 } }, 3, -1, 1));
    Bank.Resources.push_back(SwitchResource(Bank, 0x602, { { 0, 0 }, { 1, 7 } }, 14, 7, 0));
    ASSERT_TRUE(Host.Load(Bank));
    HURALFXCHAININFO Fx;

    // Two matches: the first; a change of value changes the child; no match: the default.
    const intptr_t Slot = Play(0x600, WithSwitch(3, 7));
    ASSERT_NE(Slot, -1);
    const _tdstChoicePlay* Choice = Instance<_tdstChoicePlay>(Slot);
    EXPECT_EQ(PlayedId(Choice->hChild), 0x301u);
    const intptr_t First = Choice->hChild;
    _SoundParam P = WithSwitch(3, 42);
    ASSERT_TRUE(SND_fn_bSetParamSnd(Slot, &P, nullptr, Fx));
    EXPECT_EQ(PlayedId(Choice->hChild), 0x300u);
    // The new child may have been given the slot just released, so either a free slot or one
    // holding another resource proves that the old child ended.
    EXPECT_TRUE(((tdstVoiceSnd*)First)->bFree || ((tdstVoiceSnd*)First)->pResource->ulEditorId != 0x301);
    SND_fn_vStopSnd(Slot);

    // Without a default, a value matching nothing ends the play.
    const intptr_t Dynamic = Play(0x601, WithSwitch(3, 5));
    ASSERT_NE(Dynamic, -1);
    P = WithSwitch(3, 6);
    // The failed update releases the choice and its child, which is why no stop is needed before
    // counting slots.
    EXPECT_FALSE(SND_fn_bSetParamSnd(Dynamic, &P, nullptr, Fx));
    EXPECT_EQ(SlotsInUse(), 0u);

    // A switch number beyond the play's values matches nothing: the default plays.
    const intptr_t Beyond = Play(0x602, WithSwitch(0, 0));
    ASSERT_NE(Beyond, -1);
    // Value 0 is listed for child 0, so a lookup that took the out-of-range switch as 0 would play
    // 0x300. Getting 0x301 shows that the default, 7, was used.
    EXPECT_EQ(PlayedId(Instance<_tdstChoicePlay>(Beyond)->hChild), 0x301u);
    SND_fn_vStopSnd(Beyond);

    // Nothing at all: a silent play that ends at its first poll.
    const intptr_t Silent = Play(0x601, WithSwitch(3, 99));
    ASSERT_NE(Silent, -1);
    EXPECT_EQ(SND_fn_fGetPosSnd(Silent), -1.0f);
    EXPECT_FALSE(SND_fn_bTestIsPlayingSnd(Silent, NO_MARKERS));
    EXPECT_EQ(SlotsInUse(), 0u);
}

/*-----------------------------------------------------------------------------
    Multilayers.
-----------------------------------------------------------------------------*/

static const int32_t DB = 1 << 16;

// The gain the child's voice asked of its volume/pan for a volume in dB (pan centred).
static SndReal WantedLeft(intptr_t Slot)
{
    // The casts hold only for a slot that plays a voice on a OneShotSAMPLEPath, which is how the
    // PCM children are reached here. They would be wrong for a composite slot.
    const VOICE* Voice = (const VOICE*)((tdstVoiceSnd*)Slot)->hHandle;
    SndReal Left = 0, Right = 0;
    ((OneShotSAMPLEPath*)Voice->stToolVoice.pPath)->GetBranch()->GetWantedVolPan(Left, Right);
    return Left;
}

// Runs the expected volume through the engine's own pan and dB conversions, so results can be
// compared exactly instead of within a tolerance.
static SndReal LeftFor(SndReal Volume)
{
    SndReal LeftDb = 0, RightDb = 0;
    SND_fn_vVolPanToVolLR(Volume, 64, &LeftDb, &RightDb);
    return SND_fn_rConvertdB2LinearFractionnal(LeftDb);
}

TEST(SndComposite, MultiLayerMapsParametersOntoItsLayers)
{
    F3DHost Host;
    FBank Bank;
    Bank.Resources = { PcmResource(0x200, 64000) };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    // Child 0, activation bit -1 for no condition, then one volume graph on parameter 3, falling
    // in a straight line from 0 dB at 0 to -20 dB at 100. Gated has no graph and depends only on
    // bit 5, inverted.
    FLayer Curve = { 0, -1, 0, { { 0, 3, { { 0, 0 }, { 100, -20 * DB } } } } };
    FLayer Gated = { 0, 5, 1, {} };
    Bank.Resources.push_back(MultiLayerResource(Bank, 0x700, { Curve, Gated }));
    Bank.Resources.push_back(MultiLayerResource(Bank, 0x701, { { 0, -1, 0, {} } }));
    ASSERT_TRUE(Host.Load(Bank));
    const _tdstMultiLayerElement& Layer = SND_fn_pstMultiLayerOf(Res(0x700))->pElements[0];

    _MultiLayerParam Layers = {};
    Layers.alValues[3] = 50;
    _SoundParam P = SndFlatParam();
    ASSERT_TRUE(fn_bModifyMultiLayerParams(Layer, &Layers, &P));
    // 50 is half way along the curve, so -10 dB, give or take 16 steps of 1/65536 dB. The exact
    // result is kept for the comparison with the played voice.
    EXPECT_NEAR(P.rVolume, -10 * DB, 16);
    const SndReal AtFifty = P.rVolume;
    Layers.alValues[3] = 150;
    P = SndFlatParam();
    // Clearing first ties the message to the value 150, which is past the last point. The call
    // still succeeds and holds the curve at its end.
    Host.Errors.Clear();
    ASSERT_TRUE(fn_bModifyMultiLayerParams(Layer, &Layers, &P));
    EXPECT_EQ(P.rVolume, -20 * DB);
    EXPECT_TRUE(Host.Errors.Has("29: MULTILAYER : The parameter value you try to send is higher than the maximum range value"));
    P = SndFlatParam();
    EXPECT_FALSE(fn_bModifyMultiLayerParams(Layer, nullptr, &P));

    // Played: the curve at 50, and the gated layer silent while bit 5 is set.
    Layers.alValues[3] = 50;
    Layers.ulFlags = 1u << 5;
    const intptr_t Slot = Play(0x700, SndFlatParam(), &Layers);
    ASSERT_NE(Slot, -1);
    const _tdstMultiLayerPlay* ML = Instance<_tdstMultiLayerPlay>(Slot);
    EXPECT_EQ(WantedLeft(ML->phLayers[0]), LeftFor(AtFifty));
    // This is -96 dB in 16.16. The gated layer keeps its voice at that level instead of having
    // none, so clearing the bit can bring it back to 0 dB within the same play.
    EXPECT_EQ(WantedLeft(ML->phLayers[1]), LeftFor((SndReal)0xFFA00000));
    EXPECT_EQ(SND_fn_fGetPosSnd(Slot), -1.0f);
    Layers.ulFlags = 0;
    _SoundParam Update = SndFlatParam();
    HURALFXCHAININFO Fx;
    ASSERT_TRUE(SND_fn_bSetParamSnd(Slot, &Update, &Layers, Fx));
    EXPECT_EQ(WantedLeft(ML->phLayers[1]), LeftFor(0));
    SND_fn_vStopSnd(Slot);

    // One layer answers its child's position; graphs without parameters cannot play.
    const intptr_t Single = Play(0x701);
    ASSERT_NE(Single, -1);
    EXPECT_EQ(SND_fn_fGetPosSnd(Single), SND_fn_fGetPosSnd(Instance<_tdstMultiLayerPlay>(Single)->phLayers[0]));
    // Rules out that the equality above held merely because both sides were -1.
    EXPECT_GE(SND_fn_fGetPosSnd(Single), 0.0f);
    SND_fn_vStopSnd(Single);
    EXPECT_EQ(Play(0x700), -1);
    EXPECT_EQ(SlotsInUse(), 0u);
}

TEST(SndComposite, MultiLayerActivationAndPanLimits)
{
    _tdstCoordinate Points[] = { { 0, 0 }, { 100, 300 } };
    _tdstEffectGraph Pan = { SND_ML_PAN, 0, 2, Points };
    // Built by hand with no resource behind it, since these functions only read the graphs and the
    // activation; no host or bank is needed.
    _tdstMultiLayerElement Layer = { nullptr, 1, &Pan, { -1, 0 } };
    _MultiLayerParam Layers = {};
    Layers.alValues[0] = 100;
    _SoundParam P = SndFlatParam();
    // Cleared so that the 2D flag found after the call must have been set by it.
    P.ulFlags = 0;
    ASSERT_TRUE(fn_bModifyMultiLayerParams(Layer, &Layers, &P));
    EXPECT_EQ(P.ucPan, 128);                                  // 300 kept inside the gain tables
    EXPECT_EQ(P.ulFlags & SND_PARAM_2D, (uint32_t)SND_PARAM_2D);
    Layers.alValues[0] = 20;
    // P still holds 128 from the call before. At 20 the curve gives 300 * 20 / 100 = 60, so the
    // pan is replaced, not added to.
    ASSERT_TRUE(fn_bModifyMultiLayerParams(Layer, &Layers, &P));
    EXPECT_EQ(P.ucPan, 60);

    // Bit -1 means active whatever the flags say, even when inverted. Bit 40 lies outside the 32
    // flags and counts as clear; shifting a 32-bit value that far would be undefined.
    const struct { int32_t Bit; int32_t Inverted; uint32_t Flags; bool Active; } Cases[] = {
        { 5, 1, 1u << 5, false }, { 5, 1, 0, true }, { 5, 0, 1u << 5, true }, { 5, 0, 0, false },
        { -1, 1, 0xFFFFFFFF, true }, { 40, 0, 0xFFFFFFFF, false },
    };
    for (const auto& C : Cases)
    {
        Layer.stActivation = { C.Bit, C.Inverted };
        Layers.ulFlags = C.Flags;
        EXPECT_EQ(fn_bActivatedLayer(Layer, &Layers), C.Active) << C.Bit << " " << C.Inverted << " " << C.Flags;
    }
}

/*-----------------------------------------------------------------------------
    Lists that do not hold together are not loaded.
-----------------------------------------------------------------------------*/

TEST(SndComposite, ListsOutsideTheBankOrOutOfRangeAreNotLoaded)
{
    F3DHost Host;
    FBank Bank = SilenceBank();
    // The lists below have four elements, so 3 is the highest valid index and 4 is one past it.
    // The second loop ends before it starts.
    const FSequenceLoop Past = { 1, 4, 1 }, Backwards = { 2, 1, 1 };
    Bank.Resources.push_back(SequenceResource(Bank, 0x800, { 0, 1, 2, 3 }, &Past));
    Bank.Resources.push_back(SequenceResource(Bank, 0x801, { 0, 1, 2, 3 }, &Backwards));
    Bank.Resources.push_back(SequenceResource(Bank, 0x802, { 0, 99 }));
    FResource Beyond = SequenceResource(Bank, 0x803, { 0 });
    // The word is changed before push_back copies the resource into the bank; a later change to
    // this object would not reach the bank.
    Beyond.Words[12 / 4] = 0xFFFFFFF0;
    Bank.Resources.push_back(Beyond);
    Bank.Resources.push_back(RandomResource(Bank, 0x804, { { 42, 0x8000, 1 } }));
    FResource Long = SwitchResource(Bank, 0x805, { { 0, 1 } }, 0);
    // Times 8, for instance, this is 0x100000000, which 32 bits keep as 0, so a size check done in
    // 32 bits would let the list through.
    Long.Words[28 / 4] = 0x20000000;                        // a count whose size wraps 32 bits
    Bank.Resources.push_back(Long);
    // Each layer is the same as the one that loads in 0x701, so it is the count that must be
    // refused.
    std::vector<FLayer> Seventeen(17, FLayer{ 0, -1, 0, {} });
    Bank.Resources.push_back(MultiLayerResource(Bank, 0x806, Seventeen));
    Bank.Resources.push_back(MultiLayerResource(Bank, 0x807, { { 0, -1, 0, { { 0, 0, { { 0, 0 } } } } } }));
    FResource Points = MultiLayerResource(Bank, 0x808, { { 0, -1, 0, { { 0, 0, { { 0, 0 }, { 1, 1 } } } } } });
    // Lands 28 bytes before the end: back over two points of 8 bytes and 24 bytes more, then 12
    // forward. It works only while the data of 0x808 is the tail of Bank.Extra, so no other
    // builder may run in between.
    PutWord(Bank.Extra, Bank.Extra.size() - 16 - 24 + 12, 0x7FFFFFF0);   // the graph's point list
    Bank.Resources.push_back(Points);
    Bank.Resources.push_back(MultiLayerResource(Bank, 0x809, { { 0, -1, 0, { { 0, 0, { { 0, 0 }, { 1, 1 } } } } } }));
    // The load as a whole succeeds although nine resources are refused: each is still found by its
    // id but marked as not loaded.
    ASSERT_TRUE(Host.Load(Bank));
    for (uint32_t Id = 0x800; Id <= 0x808; Id++)
    {
        ASSERT_NE(Res(Id), nullptr) << Id;
        EXPECT_FALSE(SND_fn_bIsResourceLoadedSnd(Res(Id))) << std::hex << Id;
    }
    // Same content as 0x808 without the changed word, which shows that the word is what caused the
    // refusal.
    EXPECT_TRUE(SND_fn_bIsResourceLoadedSnd(Res(0x809)));
    EXPECT_TRUE(Host.Errors.Has("The resource 0x800 is not loaded: its loop lies outside its list."));
    EXPECT_EQ(Play(0x806), -1);
}
