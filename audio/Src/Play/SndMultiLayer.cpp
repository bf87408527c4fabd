/*=============================================================================
    SndMultiLayer.cpp: multilayer resources: activation, effect graphs,
    plays and loading.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndCompositeLoad.h"
#include "SndMultiLayer.h"

// Plays several child resources together as one sound and shapes each child's volume, pitch and
// pan from game parameters. The loader turns the bank's records into one native block of layers,
// graphs and points, and a play reads that block while holding one dispatch handle per layer.
// Starting a play and updating it both give each layer its own copy of the caller's parameters,
// run through that layer's graphs. The children go back through the SND_fn_..Snd dispatch calls,
// so a layer may be of any kind the dispatcher accepts. A play frees itself once an update or a
// playing test finds no live layer, so a false answer from either means the handle is gone.
static_assert(sizeof(_tdstMultiLayerMem) <= sizeof(((_tdstBlockResourceMem*)nullptr)->aData), "kept in the record's kind data");

static const SndReal VOLUME_FLOOR = (SndReal)0xFFA00000;       // -96 dB

// Turns an integer into 16.16 fixed point. The shift is done unsigned because shifting a negative
// signed value is not portable; integers outside -32768..32767 lose their high bits.
static SndReal Fixed(int32_t Integer) { return (SndReal)((uint32_t)Integer << 16); }

/*-----------------------------------------------------------------------------
    Activation and graphs.
-----------------------------------------------------------------------------*/

bool fn_bActivatedLayer(const _tdstMultiLayerElement& Layer, const _MultiLayerParam* Layers)
{
    const _tdstActivationFlag& A = Layer.stActivation;
    // A bit of -1 means the layer has no condition. A play without layer parameters counts every
    // layer as active, inverted ones included.
    if (A.lBit == -1 || !Layers)
        return true;
    // A bit outside 0..31 reads as clear instead of shifting by an invalid amount, so such a layer
    // is active only when inverted. With lBit 3 and ulFlags 0x8 the bit is set: a plain layer is
    // active, an inverted one is not.
    const bool bSet = A.lBit >= 0 && A.lBit < 32 && (Layers->ulFlags >> A.lBit) & 1u;
    return A.bInverted ? !bSet : bSet;
}

SndReal fn_lMultiLayerInterpolation(_tdeTypeMultiLayerEffects Effect, const _tdstCoordinate& P0, const _tdstCoordinate& P1, int32_t V)
{
    // The run must not be zero. GraphValue ensures this by calling only when V lies strictly
    // between the two points.
    const SndReal Run = Fixed(P1.lX - P0.lX);
    if (Effect == SND_ML_VOLUME || Effect == SND_ML_PITCH)
    {
        // Volume and pitch points already hold lY in 16.16, so the line is evaluated without
        // scaling and the result stays in 16.16.
        const SndReal Slope = SND_fn_rDivRealRealSnd(P1.lY - P0.lY, Run);
        return (P0.lY - SND_fn_rMulRealRealSnd(Slope, Fixed(P0.lX))) + SND_fn_rMulRealRealSnd(Slope, Fixed(V));
    }
    // Other effects store lY as a plain integer, which is raised to 16.16 for the arithmetic and
    // brought back at the end. From (0, 0) to (100, 50) with V = 50 the slope is 0.5 and the
    // result is 25.
    const SndReal Slope = SND_fn_rDivRealRealSnd(Fixed(P1.lY - P0.lY), Run);
    // Summed unsigned so that an intermediate overflow wraps instead of being undefined; the cast
    // back restores the sign before the shift.
    const uint32_t Y = (uint32_t)Fixed(P0.lY) - (uint32_t)SND_fn_rMulRealRealSnd(Slope, Fixed(P0.lX)) +
                       (uint32_t)SND_fn_rMulRealRealSnd(Slope, Fixed(V));
    return (SndReal)Y >> 16;
}

// The parameter value held inside the curve's range, reported when it was outside.
static int32_t ValueInRange(const _tdstEffectGraph& G, int32_t V)
{
    // The first and last points serve as the range, so the points must be in ascending lX and
    // there must be at least one. The clamp also keeps GraphValue from extrapolating past the last
    // point.
    if (V < G.pPoints[0].lX)
    {
        SND_fn_vDisplayErrorEx(29,
                               "MULTILAYER : The parameter value you try to send is lower than the minimum range value setted in the "
                               "multilayer.\nThe sound designer should lower the minimum range in sound editor or a programmer "
                               "should fix the bug in the game.\n(Note : the current param value will be set to the minimum range "
                               "value to prevent a crash)",
                               3);
        return G.pPoints[0].lX;
    }
    if (V > G.pPoints[G.ulNbPoints - 1].lX)
    {
        SND_fn_vDisplayErrorEx(29,
                               "MULTILAYER : The parameter value you try to send is higher than the maximum range value setted in "
                               "the multilayer.\nThe sound designer should higher the maximum range in sound editor or a "
                               "programmer should fix the bug in the game.\n(Note : the current param value will be set to the "
                               "maximum range value to prevent a crash)",
                               3);
        return G.pPoints[G.ulNbPoints - 1].lX;
    }
    return V;
}

static SndReal GraphValue(const _tdstEffectGraph& G, int32_t V)
{
    // Finds the first point at or beyond V. With points at 0, 10 and 20, V = 12 stops at index 2
    // and interpolates between 10 and 20, while V = 10 stops at index 1 and takes that point's
    // value directly.
    uint32_t I = 0;
    while (I + 1 < G.ulNbPoints && G.pPoints[I].lX < V)
        I++;
    const _tdstCoordinate& P1 = G.pPoints[I];
    // The first point has no predecessor, and an exact hit or a flat segment needs no division.
    // What remains has the previous lX below V and this lX above it.
    if (I == 0 || V == P1.lX || G.pPoints[I - 1].lY == P1.lY)
        return P1.lY;
    return fn_lMultiLayerInterpolation(G.eEffect, G.pPoints[I - 1], P1, V);
}

// Applies one graph's value to the layer's parameters. Volume and pitch build on what is already
// there, so several graphs of that kind combine; pan is overwritten, so the last pan graph wins.
static bool ApplyEffect(_tdeTypeMultiLayerEffects Effect, SndReal Y, _SoundParam* Param)
{
    switch (Effect)
    {
    case SND_ML_VOLUME:
    {
        // Added in 64 bits so the sum cannot wrap before it is clamped. A volume of -60 with a
        // graph value of -50 gives -110 and is held at the -96 floor.
        const int64_t Sum = (int64_t)Param->rVolume + Y;
        Param->rVolume = Sum < VOLUME_FLOOR ? VOLUME_FLOOR : (SndReal)(Sum > INT32_MAX ? INT32_MAX : Sum);
        return true;
    }
    case SND_ML_PITCH:
        // Pitch is a 16.16 ratio: a graph value of 0x10000 leaves it unchanged.
        Param->rPitch = SND_fn_rMulRealRealSnd(Param->rPitch, Y);
        return true;
    case SND_ML_PAN:
        // The pan indexes 129-entry gain tables: keep it inside them.
        Param->ucPan = (uint8_t)(Y < 0 ? 0 : Y > 128 ? 128 : Y);
        Param->ulFlags |= SND_PARAM_2D;
        return true;
    default:
        return false;
    }
}

// Runs the layer's graphs in order over Param. On false, the effects of earlier graphs remain in
// Param, so callers pass a copy and discard it. A layer without graphs succeeds even when Layers
// is null; one with graphs needs Layers.
bool fn_bModifyMultiLayerParams(const _tdstMultiLayerElement& Layer, const _MultiLayerParam* Layers, _SoundParam* Param)
{
    for (uint32_t N = 0; N < Layer.ulNbGraphs; N++)
    {
        const _tdstEffectGraph& G = Layer.pGraphs[N];
        if (!Layers)
            return false;
        // Checked before the id is used to index alValues.
        if (G.ulParamId >= SND_ML_PARAMS)
        {
            SND_fn_vDisplayError(29, "fn_bModifyMultiLayerParams: Probleme with multilayer, Parameter id is to big");
            return false;
        }
        // Must come before ValueInRange, which reads the first and last points without checking
        // the count.
        if (G.ulNbPoints < 2)
        {
            SND_fn_vDisplayError(30, "fn_bModifyMultiLayerParams: Number of coordinate should be 2 or greater");
            return false;
        }
        if (!ApplyEffect(G.eEffect, GraphValue(G, ValueInRange(G, Layers->alValues[G.ulParamId])), Param))
            return false;
    }
    return true;
}

// The parameters of one layer: shaped by its graphs when active, silent when not.
static bool LayerParams(const _tdstMultiLayerElement& Layer, const _SoundParam* Param, const _MultiLayerParam* Layers, _SoundParam* Out)
{
    *Out = *Param;
    if (!fn_bActivatedLayer(Layer, Layers))
    {
        // An inactive layer is still started and kept running at the floor volume, so a later
        // update that flips its flag can make it audible without starting it again. Its graphs are
        // not run.
        Out->rVolume = VOLUME_FLOOR;
        return true;
    }
    return fn_bModifyMultiLayerParams(Layer, Layers, Out);
}

/*-----------------------------------------------------------------------------
    Plays.
-----------------------------------------------------------------------------*/

static void FreePlay(_tdstMultiLayerPlay* Play)
{
    if (Play->phLayers)
        SND_fn_vFreeSnd(Play->phLayers);
    SND_fn_vFreeSnd(Play);
}

static uint32_t LayerCount(const _tdstMultiLayerPlay* Play) { return Play->ulCount; }

// Stops the layers still held and then frees the play, so Handle must not be used afterwards. It
// also cleans up a play that failed halfway and one whose layers have all ended.
void SND_fn_vStopMultiLayer(void* Handle)
{
    _tdstMultiLayerPlay* Play = (_tdstMultiLayerPlay*)Handle;
    for (uint32_t L = 0; L < LayerCount(Play); L++)
        if (Play->phLayers[L] != -1)
            SND_fn_vStopSnd(Play->phLayers[L]);
    FreePlay(Play);
}

static _tdstMultiLayerPlay* NewPlay(const _tduRefRes& Res, uint32_t Count, int32_t Priority)
{
    _tdstMultiLayerPlay* Play = (_tdstMultiLayerPlay*)SND_fn_pvMallocSnd(sizeof(_tdstMultiLayerPlay));
    intptr_t* Handles = SndNewArray<intptr_t>(Count);
    if (!Play || !Handles)
    {
        SND_fn_vFreeSnd(Play);
        SND_fn_vFreeSnd(Handles);
        SND_fn_vDisplayErrorEx(10, "\nMULTILAYER: Cannot allocate memory for multilayer.\n", 3);
        return nullptr;
    }
    // Every handle starts as -1 so that SND_fn_vStopMultiLayer can be called on a play whose
    // layers are only partly started.
    for (uint32_t L = 0; L < Count; L++)
        Handles[L] = -1;
    *Play = { Handles, Count, Res.Get(), Priority };
    return Play;
}

// Starts all layers or none, and returns the address of the play record as the handle that the
// other operations cast back. Returns -1 on any refusal.
intptr_t SND_fn_lPlayMultiLayer(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, _MultiLayerParam* Layers,
                                const HURALFXCHAININFO& Fx)
{
    if (Res.IsNull() || !Param || Res->eType != SND_RES_MULTILAYER)
        return -1;
    const _tdstMultiLayerMem* M = SND_fn_pstMultiLayerOf(Res.Get());
    if (M->ulCount > SND_ML_MAX_LAYERS)
        return -1;
    if (M->ulCount == 0)
    {
        SND_fn_vDisplayErrorEx(30, "\nMULTILAYER : Trying to play a MultiLayer with no layer.\n)", 3);
        return -1;
    }
    _tdstMultiLayerPlay* Play = NewPlay(Res, M->ulCount, Priority);
    if (!Play)
        return -1;
    for (uint32_t L = 0; L < M->ulCount; L++)
    {
        const _tdstMultiLayerElement& Layer = M->pElements[L];
        // A layer without a resource is skipped and keeps -1, which is not a failure. If no layer
        // has a resource the play is still returned, and the next update or playing test frees it.
        if (!Layer.pResource)
            continue;
        _SoundParam Copy;
        // Each layer starts from the caller's untouched Param, so one layer's graphs do not leak
        // into the next. Layers is handed down too, so a nested multilayer sees the same values
        // and flags.
        if (LayerParams(Layer, Param, Layers, &Copy))
            Play->phLayers[L] = SND_fn_lPlaySnd(_tduRefRes(Layer.pResource), -1, &Copy, Priority, quietCut, Layers, Fx);
        // Reached when the graphs were refused or the child did not start. If the third layer
        // fails, the first two are stopped here before -1 is returned.
        if (Play->phLayers[L] == -1)
        {
            SND_fn_vStopMultiLayer(Play);
            return -1;
        }
    }
    return (intptr_t)Play;
}

bool SND_fn_bSetParamMultiLayer(void* Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    _tdstMultiLayerPlay* Play = (_tdstMultiLayerPlay*)Handle;
    bool bAny = false;
    if (Play->pResource->eType == SND_RES_MULTILAYER)
        for (uint32_t L = 0; L < LayerCount(Play); L++)
        {
            if (Play->phLayers[L] == -1)
                continue;
            _SoundParam Copy;
            // Unlike a new play, an update does not fail on a bad graph: the layer gets the
            // caller's parameters unshaped, and the copy is reset because some graphs may already
            // have changed it.
            if (!LayerParams(SND_fn_pstMultiLayerOf(Play->pResource)->pElements[L], Param, Layers, &Copy))
                Copy = *Param;
            // A child that refuses the update is treated as ended; its handle is dropped so that
            // it is neither called nor stopped again.
            if (SND_fn_bSetParamSnd(Play->phLayers[L], &Copy, Layers, Fx))
                bAny = true;
            else
                Play->phLayers[L] = -1;
        }
    // Also reached when the resource is no longer of the multilayer kind, since no layer was
    // updated then.
    if (!bAny)
        SND_fn_vStopMultiLayer(Play);
    return bAny;
}

// Asks the layers in order and returns at the first one playing, so later layers are not asked in
// that call. Layers found ended are dropped on the way.
bool SND_fn_bTestIsPlayingMultiLayer(void* Handle, const CWaveMarkerParams& Markers)
{
    _tdstMultiLayerPlay* Play = (_tdstMultiLayerPlay*)Handle;
    for (uint32_t L = 0; L < LayerCount(Play); L++)
    {
        if (Play->phLayers[L] == -1)
            continue;
        if (SND_fn_bTestIsPlayingSnd(Play->phLayers[L], Markers))
            return true;
        Play->phLayers[L] = -1;
    }
    SND_fn_vStopMultiLayer(Play);
    return false;
}

// Defines an operation that forwards to each layer still held and leaves the play itself
// unchanged.
#define SND_ML_EACH_LAYER(Name, Call)                                                                            \
    void Name(void* Handle)                                                                                      \
    {                                                                                                            \
        const _tdstMultiLayerPlay* Play = (const _tdstMultiLayerPlay*)Handle;                                    \
        for (uint32_t L = 0; L < LayerCount(Play); L++)                                                          \
            if (Play->phLayers[L] != -1)                                                                         \
                Call(Play->phLayers[L]);                                                                         \
    }
SND_ML_EACH_LAYER(SND_fn_vPauseMultiLayer, SND_fn_vPauseSnd)
SND_ML_EACH_LAYER(SND_fn_vResumeMultiLayer, SND_fn_vResumeSnd)
#undef SND_ML_EACH_LAYER

void SND_fn_vGetWaveMarkerOccurenceListMultiLayer(void* Handle, const CWaveMarkerParams& Markers)
{
    const _tdstMultiLayerPlay* Play = (const _tdstMultiLayerPlay*)Handle;
    for (uint32_t L = 0; L < LayerCount(Play); L++)
        if (Play->phLayers[L] != -1)
            SND_fn_vGetWaveMarkerOccurenceListSnd(Play->phLayers[L], Markers);
}

float SND_fn_fGetPosMultiLayer(void* Handle)
{
    const _tdstMultiLayerPlay* Play = (const _tdstMultiLayerPlay*)Handle;
    // Several layers have no common position. The test counts all layers of the play, so a
    // two-layer play answers -1.0 even after one of them has ended.
    return LayerCount(Play) == 1 ? SND_fn_fGetPosSnd(Play->phLayers[0]) : -1.0f;
}

float SND_fn_fGetLengthMultiLayer(const _tduRefRes& Res)
{
    // Res must be a multilayer, as its kind is not checked here. As with the position, only a
    // single layer gives a length.
    const _tdstMultiLayerMem* M = SND_fn_pstMultiLayerOf(Res.Get());
    if (M->ulCount != 1 || !M->pElements[0].pResource)
        return -1.0f;
    return SND_fn_fGetLengthSnd(_tduRefRes(M->pElements[0].pResource));
}

/*-----------------------------------------------------------------------------
    Loading: layers of 28 bytes, graphs of 24 and points of 8, each list at
    an offset in the bank's extra data. A first pass checks every list and
    counts; the second fills one native block.
-----------------------------------------------------------------------------*/

enum { LAYER_BYTES = 28, GRAPH_BYTES = 24, POINT_BYTES = 8 };

// Totals gathered by the first pass to size the native block. They are 64-bit because they add up
// 32-bit counts read from the bank.
struct FMultiLayerSizes
{
    uint64_t ulGraphs = 0;
    uint64_t ulPoints = 0;
};

// Each check names its fault when it fails.
static bool SND_fn_bLoadResBinaryEffectGraph(const FSndResourceBytes& Bytes, const uint8_t* Stored, FMultiLayerSizes* Sizes,
                                             const char** Fault)
{
    // Stored graph: effect at 0, parameter id at 4, point count at 8, point list offset at 12. The
    // effect and the id are not checked here; fn_bModifyMultiLayerParams refuses bad ones when the
    // layer is played.
    const uint32_t Points = SndReadBE32(Stored + 8);
    if (Points < 2)
        *Fault = "a graph has fewer than two points";
    else if (!SndExtraRecords(Bytes, SndReadBE32(Stored + 12), Points, POINT_BYTES))
        *Fault = "a point list lies outside the bank's data";
    else
        Sizes->ulPoints += Points;
    // The result is read from Fault, so the caller must set it to null before the first check.
    return !*Fault;
}

static bool SND_fn_bLoadResBinaryMultiLayerElement(const FSndResourceBytes& Bytes, const uint8_t* Stored, FMultiLayerSizes* Sizes,
                                                   const char** Fault)
{
    // The child is resolved here only to test the reference; the second pass resolves it again to
    // store the pointer.
    _tdstBlockResourceMem* Child = nullptr;
    const uint32_t Graphs = SndReadBE32(Stored + 4);
    const uint8_t* List = SndExtraRecords(Bytes, SndReadBE32(Stored + 8), Graphs, GRAPH_BYTES);
    if (!SndResolveResource(SndReadBE32(Stored), &Child))
        *Fault = "a layer names no resource of its bank";
    else if (!List)
        *Fault = "a graph list lies outside the bank's data";
    // Stops at the first fault, which also keeps a null List from being read.
    for (uint32_t G = 0; !*Fault && G < Graphs; G++)
        SND_fn_bLoadResBinaryEffectGraph(Bytes, List + (size_t)G * GRAPH_BYTES, Sizes, Fault);
    Sizes->ulGraphs += Graphs;
    return !*Fault;
}

// The second pass: every list was checked by the first.
static void SND_fn_vConvertResDiskToMemMultiLayer(const FSndResourceBytes& Bytes, const uint8_t* Stored, uint32_t Count, _tdstMultiLayerElement* Layers)
{
    // The block holds all layers, then all graphs, then all points. Types with pointers come
    // first, so each part stays aligned without padding.
    _tdstEffectGraph* NextGraph = (_tdstEffectGraph*)(Layers + Count);
    uint64_t TotalGraphs = 0;
    for (uint32_t L = 0; L < Count; L++)
        TotalGraphs += SndReadBE32(Stored + (size_t)L * LAYER_BYTES + 4);
    // The points start after the last graph, so the graph total has to be known before anything is
    // filled. Two layers with 1 and 2 graphs put the first point after the third graph.
    _tdstCoordinate* NextPoint = (_tdstCoordinate*)(NextGraph + TotalGraphs);
    for (uint32_t L = 0; L < Count; L++, Stored += LAYER_BYTES)
    {
        _tdstMultiLayerElement& Layer = Layers[L];
        SndResolveResource(SndReadBE32(Stored), &Layer.pResource);
        Layer.ulNbGraphs = SndReadBE32(Stored + 4);
        Layer.pGraphs = NextGraph;
        // A stored bit of 0xFFFFFFFF becomes -1, the unconditional layer.
        Layer.stActivation = { (int32_t)SndReadBE32(Stored + 12), (int32_t)SndReadBE32(Stored + 16) };
        const uint8_t* Graph = SndExtraRecords(Bytes, SndReadBE32(Stored + 8), Layer.ulNbGraphs, GRAPH_BYTES);
        for (uint32_t G = 0; G < Layer.ulNbGraphs; G++, Graph += GRAPH_BYTES)
        {
            _tdstEffectGraph& Out = *NextGraph++;
            // NextPoint is stored before the loop below advances it, so it marks this graph's
            // first point.
            Out = { (_tdeTypeMultiLayerEffects)SndReadBE32(Graph), SndReadBE32(Graph + 4), SndReadBE32(Graph + 8), NextPoint };
            const uint8_t* Point = SndExtraRecords(Bytes, SndReadBE32(Graph + 12), Out.ulNbPoints, POINT_BYTES);
            for (uint32_t P = 0; P < Out.ulNbPoints; P++, Point += POINT_BYTES)
                *NextPoint++ = { (int32_t)SndReadBE32(Point), (int32_t)SndReadBE32(Point + 4) };
        }
    }
}

bool SND_fn_bLoadResBinaryMultiLayer(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    // The record is made empty first, so every refusal below leaves no layers and a null list.
    _tdstMultiLayerMem* M = SND_fn_pstMultiLayerOf(Mem);
    *M = { Disk->Word(SND_RES_WORD24_AT), nullptr, 0 };
    const uint32_t Count = Disk->Word(28);
    if (Count > SND_ML_MAX_LAYERS)
        return SndRefuseResource(Disk, "it has more than 16 layers");
    const uint8_t* Stored = SndExtraRecords(Bytes, Disk->Word(SND_RES_LIST_AT), Count, LAYER_BYTES);
    if (!Stored)
        return SndRefuseResource(Disk, "its layer list lies outside the bank's data");
    // An empty multilayer loads successfully; it is SND_fn_lPlayMultiLayer that refuses to play
    // it.
    if (Count == 0)
        return true;
    FMultiLayerSizes Sizes;
    const char* Fault = nullptr;
    for (uint32_t L = 0; L < Count; L++)
        if (!SND_fn_bLoadResBinaryMultiLayerElement(Bytes, Stored + (size_t)L * LAYER_BYTES, &Sizes, &Fault))
            return SndRefuseResource(Disk, Fault);
    const uint64_t Size = Count * sizeof(_tdstMultiLayerElement) + Sizes.ulGraphs * sizeof(_tdstEffectGraph) +
                          Sizes.ulPoints * sizeof(_tdstCoordinate);
    // The allocator takes a 32-bit size, so a larger total must be refused before the cast would
    // cut it short.
    if (Size > 0xFFFFFFFFu)
        return SndRefuseResource(Disk, "its graphs are too large");
    M->pElements = (_tdstMultiLayerElement*)SND_fn_pvMallocSnd((uint32_t)Size);
    if (!M->pElements)
        return false;
    SND_fn_vConvertResDiskToMemMultiLayer(Bytes, Stored, Count, M->pElements);
    // The count is set only once the block is filled, so a nonzero count means the elements are
    // complete.
    M->ulCount = Count;
    return true;
}

void SND_fn_vUnLoadResBinaryMultiLayer(_tdstBlockResourceMem* Mem)
{
    _tdstMultiLayerMem* M = SND_fn_pstMultiLayerOf(Mem);
    // Graphs and points share the block of the elements and have no release of their own.
    SndReleaseList(M->pElements, M->ulCount);
}
