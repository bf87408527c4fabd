/*=============================================================================
    SndMultiMicro.cpp: the multi-microphone layer.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndMultiMicro.h"

#include <utility>

// Lets a host listen through several microphones while the engine is given a single one, whose
// place is that of the first host microphone. An object heard by another microphone gets a second,
// virtual record tied to its primary, and its position is carried over to the first microphone by
// its offset from its own. A send goes through SendFor, which finds or makes the records,
// refreshes them and hands the record's address to the engine; the engine then asks the callbacks
// here about that address. HM_fn_vSynchro drops finished requests and unreferenced objects, then
// refreshes positions. The lists are shared by all of this, and the calls that change them hold
// FSndSoundLock. HM_fn_bInit fills the callback table that types are registered with, so it comes
// before the first type.
static void* const NONE = (void*)-1;

// One bit per kind of host answer already held in a primary's ulCacheFlags. RefreshHostObjects
// clears them all, so an answer lives until the next refresh.
enum { CACHE_SWITCH = 1u << 0, CACHE_MULTILAYER = 1u << 4, CACHE_OCCOBST = 1u << 8, CACHE_EXTRA = 1u << 12 };

/*-----------------------------------------------------------------------------
    Lists of records in creation order.
-----------------------------------------------------------------------------*/

template<class T> class FRecords
{
public:
    // An array of pointers that owns its storage. The records belong to it only in FreeAll;
    // RemoveAt leaves the record itself to the caller.
    uint32_t Count() const { return m_ulCount; }
    T* operator[](uint32_t I) const { return m_ppItems[I]; }
    // Grows 0, 8, 16, 32 and so on. The new array is obtained before the old one is given up, so a
    // failed allocation returns false with the list unchanged and Item still the caller's to free.
    bool Push(T* Item)
    {
        if (m_ulCount == m_ulCapacity)
        {
            const uint32_t Capacity = m_ulCapacity ? m_ulCapacity * 2 : 8;
            T** Items = (T**)SND_fn_pvMallocSnd(Capacity * (uint32_t)sizeof(T*));
            if (!Items)
                return false;
            if (m_ulCount)
                memcpy(Items, m_ppItems, m_ulCount * sizeof(T*));
            if (m_ppItems)
                SND_fn_vFreeSnd(m_ppItems);
            m_ppItems = Items;
            m_ulCapacity = Capacity;
        }
        m_ppItems[m_ulCount++] = Item;
        return true;
    }
    void RemoveAt(uint32_t I)
    {
        for (uint32_t J = I + 1; J < m_ulCount; J++)
            m_ppItems[J - 1] = m_ppItems[J];
        m_ulCount--;
    }
    // Ascending by the reference or copy count Key reads; equal counts keep their order.
    template<class F> void _AscendingRefCountSort(F Key)
    {
        // Insertion sort: the strict comparison never swaps equal keys, which keeps it stable, and
        // a list that is already in order costs one comparison per item.
        for (uint32_t I = 1; I < m_ulCount; I++)
            for (uint32_t J = I; J > 0 && Key(m_ppItems[J]) < Key(m_ppItems[J - 1]); J--)
            {
                T* Swap = m_ppItems[J];
                m_ppItems[J] = m_ppItems[J - 1];
                m_ppItems[J - 1] = Swap;
            }
    }
    void FreeAll()
    {
        for (uint32_t I = 0; I < m_ulCount; I++)
            SND_fn_vFreeSnd(m_ppItems[I]);
        if (m_ppItems)
            SND_fn_vFreeSnd(m_ppItems);
        // Back to the empty state, so that the list can be filled again and Contains rejects the
        // old handles.
        m_ppItems = nullptr;
        m_ulCount = m_ulCapacity = 0;
    }
    // Compares addresses without reading through Item, so a handle from the host can be tested
    // here before anything dereferences it.
    bool Contains(const void* Item) const
    {
        for (uint32_t I = 0; I < m_ulCount; I++)
            if (m_ppItems[I] == Item)
                return true;
        return false;
    }

private:
    T** m_ppItems = nullptr;
    uint32_t m_ulCount = 0;
    uint32_t m_ulCapacity = 0;
};

// Never sorted, unlike the objects and requests, so index 0 stays the first microphone created
// until all are destroyed together.
static FRecords<_HMMicro> gs_Micros;
static FRecords<_HMSoundObject> gs_Objects;
static FRecords<_HMSoundObjectType> gs_Types;
static FRecords<_HMSoundRequest> gs_Requests;
// The one microphone the engine knows. The handles given to the host are _HMMicro records and are
// never passed to the engine.
static void* gs_hEngineMicro = NONE;
static void* gs_hCrossComMicro = NONE;
static _HM_tdstAllRetSoundMicro gs_stHostMicro = {};
static bool gs_bInit = false;
static const float ROLLOFF_SCALE = 1.0f;

// Zero-filled, which the rest relies on: a new record has no master, no source, zero counts, no
// cached answers and null callbacks.
template<class T> static T* NewRecord()
{
    T* Record = (T*)SND_fn_pvMallocSnd(sizeof(T));
    if (Record)
        memset((void*)Record, 0, sizeof(T));
    return Record;
}

static _HMMicro* FirstMicro() { return gs_Micros.Count() ? gs_Micros[0] : nullptr; }
// Turns a host handle into a type, or null for NONE and for an address that is not in the list;
// callers must test the result.
static _HMSoundObjectType* TypeOf(void* Type) { return Type != NONE && gs_Types.Contains(Type) ? (_HMSoundObjectType*)Type : nullptr; }
// One step is enough, because SendFor only ever passes a primary as the master of a virtual
// object.
static _HMSoundObject* PrimaryOf(_HMSoundObject* O) { return O->pMaster ? O->pMaster : O; }

/*-----------------------------------------------------------------------------
    Vectors and the microphones' frames.
-----------------------------------------------------------------------------*/

static _SND_tdstVectorFloat Sub(const _SND_tdstVectorFloat& A, const _SND_tdstVectorFloat& B) { return { A.x - B.x, A.y - B.y, A.z - B.z }; }
static _SND_tdstVectorFloat Add(const _SND_tdstVectorFloat& A, const _SND_tdstVectorFloat& B) { return { A.x + B.x, A.y + B.y, A.z + B.z }; }
static _SND_tdstVectorFloat Scale(const _SND_tdstVectorFloat& A, float S) { return { A.x * S, A.y * S, A.z * S }; }
static float Dot(const _SND_tdstVectorFloat& A, const _SND_tdstVectorFloat& B) { return A.x * B.x + A.y * B.y + A.z * B.z; }
static _SND_tdstVectorFloat Cross(const _SND_tdstVectorFloat& A, const _SND_tdstVectorFloat& B)
{
    return { A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x };
}

// Writes the frame row by row: 0..2 tangent, 3..5 up, 6..8 normal. Invert, Multiply and Apply use
// the same row-major layout.
static void Rows(const _HMMicro* M, float* Out)
{
    const _SND_tdstVectorFloat R[3] = { M->stTangent, M->stUp, M->stNormal };
    for (int I = 0; I < 3; I++)
    {
        Out[3 * I] = R[I].x;
        Out[3 * I + 1] = R[I].y;
        Out[3 * I + 2] = R[I].z;
    }
}

// Gauss-Jordan from the identity; a singular frame keeps the identity.
static void Invert(const float* In, float* Out)
{
    // Elimination runs on a copy, leaving the caller's matrix as it was.
    float A[9];
    memcpy(A, In, sizeof(A));
    for (int I = 0; I < 9; I++)
        Out[I] = I % 4 == 0 ? 1.0f : 0.0f;
    float Identity[9];
    memcpy(Identity, Out, sizeof(Identity));
    // After pass C, column C of A is 1 on the diagonal and 0 elsewhere. Each row operation is
    // repeated on Out, so when A has become the identity Out holds the inverse; a diagonal of 2,
    // 1, 1 gives 0.5, 1, 1.
    for (int C = 0; C < 3; C++)
    {
        int Pivot = C;
        // Taking the largest remaining entry of the column avoids dividing by a zero that a row
        // swap could move away, and limits rounding error.
        for (int R = C + 1; R < 3; R++)
            if (std::fabs(A[3 * R + C]) > std::fabs(A[3 * Pivot + C]))
                Pivot = R;
        // No usable pivot means no inverse. Out may already be half transformed by earlier
        // columns, so the saved identity is put back whole.
        if (A[3 * Pivot + C] == 0.0f)
        {
            memcpy(Out, Identity, sizeof(Identity));
            return;
        }
        for (int K = 0; K < 3; K++)
        {
            std::swap(A[3 * C + K], A[3 * Pivot + K]);
            std::swap(Out[3 * C + K], Out[3 * Pivot + K]);
        }
        // Index 4 * C is the diagonal, 3 * C + C. It is read before the loop because the loop
        // itself turns that entry into 1, and later columns would then be divided by 1.
        const float D = A[4 * C];
        for (int K = 0; K < 3; K++)
        {
            A[3 * C + K] /= D;
            Out[3 * C + K] /= D;
        }
        for (int R = 0; R < 3; R++)
            if (R != C)
            {
                // Saved for the same reason as the divisor: the entry becomes 0 when K reaches C.
                const float F = A[3 * R + C];
                for (int K = 0; K < 3; K++)
                {
                    A[3 * R + K] -= F * A[3 * C + K];
                    Out[3 * R + K] -= F * Out[3 * C + K];
                }
            }
    }
}

// Out must not overlap A or B, since entries are written while both are still being read.
static void Multiply(const float* A, const float* B, float* Out)
{
    for (int R = 0; R < 3; R++)
        for (int C = 0; C < 3; C++)
            Out[3 * R + C] = A[3 * R] * B[C] + A[3 * R + 1] * B[3 + C] + A[3 * R + 2] * B[6 + C];
}

static _SND_tdstVectorFloat Apply(const float* M, const _SND_tdstVectorFloat& V)
{
    return { M[0] * V.x + M[1] * V.y + M[2] * V.z, M[3] * V.x + M[4] * V.y + M[5] * V.z, M[6] * V.x + M[7] * V.y + M[8] * V.z };
}

// Works in two passes: first every microphone reads the host and stores its own frame, then all
// but the first replace that frame by the first one's times their inverse. For a microphone with
// the same invertible frame as the first, the product is the identity, up to rounding.
static void RefreshMicros()
{
    for (uint32_t I = 0; I < gs_Micros.Count(); I++)
    {
        _HMMicro* M = gs_Micros[I];
        // A missing callback leaves the field at its last value, which is zero for a new record.
        if (gs_stHostMicro.POS) gs_stHostMicro.POS(M, &M->stPosition);
        if (gs_stHostMicro.SPEED) gs_stHostMicro.SPEED(M, &M->stSpeed);
        if (gs_stHostMicro.NORMAL) gs_stHostMicro.NORMAL(M, &M->stNormal);
        if (gs_stHostMicro.TANGEANT) gs_stHostMicro.TANGEANT(M, &M->stTangent);
        // The host supplies only two axes. Tangent (1,0,0) and normal (0,0,1) give (0,-1,0). If
        // the two are parallel the result is zero, the frame is singular and Invert answers with
        // the identity.
        M->stUp = Cross(M->stTangent, M->stNormal);
        Rows(M, M->afTransform);
    }
    if (!FirstMicro())
        return;
    const float* First = FirstMicro()->afTransform;
    // Starts at 1: the first microphone's matrix is an input to every product and has to stay its
    // plain frame.
    for (uint32_t I = 1; I < gs_Micros.Count(); I++)
    {
        float Inverse[9];
        Invert(gs_Micros[I]->afTransform, Inverse);
        Multiply(First, Inverse, gs_Micros[I]->afTransform);
    }
}

// Asks the host about primaries only; virtual objects take their values from these in
// RefreshVirtualObjects, which therefore has to run afterwards.
static void RefreshHostObjects()
{
    for (uint32_t I = 0; I < gs_Objects.Count(); I++)
    {
        _HMSoundObject* O = gs_Objects[I];
        if (O->pMaster)
            continue;
        // Cleared first, so that a type without a position or speed callback yields zero and not
        // an old value.
        O->stPosition = O->stSpeed = { 0, 0, 0 };
        if (O->pType->stCallbacks.POS) O->pType->stCallbacks.POS(O->pHostObject, &O->stPosition);
        if (O->pType->stCallbacks.SPEED) O->pType->stCallbacks.SPEED(O->pHostObject, &O->stSpeed);
        // Forgets the cached switch, multilayer, occlusion and extra answers, so the engine's next
        // question reaches the host again.
        O->ulCacheFlags = 0;
    }
}

// Derives each virtual object from its primary and the microphones, so both must already be
// refreshed. Without any microphone it does nothing.
static void RefreshVirtualObjects()
{
    const _HMMicro* M0 = FirstMicro();
    for (uint32_t I = 0; I < gs_Objects.Count() && M0; I++)
    {
        _HMSoundObject* O = gs_Objects[I];
        // Destroying the microphones leaves objects pointing at freed records. The list is
        // searched before pMicro is read, and an object whose microphone is gone keeps its last
        // position.
        if (!O->pMaster || !O->pMicro || !gs_Micros.Contains(O->pMicro))
            continue;
        const _HMMicro* M = O->pMicro;
        const _SND_tdstVectorFloat P = O->pMaster->stPosition, V = O->pMaster->stSpeed;
        if (M == M0)
        {
            O->stPosition = P;
            O->stSpeed = V;
            continue;
        }
        if ((void*)M == gs_hCrossComMicro)
        {
            const _SND_tdstVectorFloat D = Sub(M->stPosition, P);
            O->stPosition = Add(M0->stPosition, Scale(M0->stNormal, std::sqrt(Dot(D, D))));
            O->stSpeed = { 0, 0, 0 };
            continue;
        }
        // The offset from its own microphone is put through that microphone's matrix and added to
        // the first one's position. With equal frames, the first at (0,0,0), the other at
        // (100,0,0) and the source at (103,0,0), the object lands at (3,0,0).
        O->stPosition = Add(M0->stPosition, Apply(M->afTransform, Sub(P, M->stPosition)));
        const _SND_tdstVectorFloat Dm = Sub(M->stPosition, P), D0 = Sub(M0->stPosition, P);
        const float Nm = SND_fn_fPseudoNormeVectorSnd(&Dm), N0 = SND_fn_fPseudoNormeVectorSnd(&D0);
        // A source lying exactly on either microphone has no direction, and the divisions below
        // would fail, so the speed is zero.
        if (Nm == 0.0f || N0 == 0.0f)
        {
            O->stSpeed = { 0, 0, 0 };
            continue;
        }
        const float S = Dot(M->stSpeed, Dm) / Nm + Dot(V, Dm) / Nm - Dot(M0->stSpeed, D0) / N0;
        // Dividing by N0 once more makes D0 a direction, so S becomes the speed along the line
        // from the source's real position to the first microphone. With both microphones still, a
        // source moving at 5 straight towards its own microphone gives S = 5.
        O->stSpeed = Scale(D0, S / N0);
    }
}

/*-----------------------------------------------------------------------------
    What the engine asks.
-----------------------------------------------------------------------------*/

static void MicroVector(_SND_tdstVectorFloat* Out, _SND_tdstVectorFloat _HMMicro::*Field, _SND_tdstVectorFloat Default)
{
    // Answers from the values stored by the last RefreshMicros without calling the host; the
    // default covers the time when no microphone exists.
    FSndSoundLock Lock;
    const _HMMicro* M = FirstMicro();
    *Out = M ? M->*Field : Default;
}

// The engine's handle is ignored in these four, since its single microphone always stands for the
// first host one. The defaults put it at the origin, at rest, facing +z with its tangent on +x.
static void MicroPosition(void*, _SND_tdstVectorFloat* Out) { MicroVector(Out, &_HMMicro::stPosition, { 0, 0, 0 }); }
static void MicroSpeed(void*, _SND_tdstVectorFloat* Out) { MicroVector(Out, &_HMMicro::stSpeed, { 0, 0, 0 }); }
static void MicroNormal(void*, _SND_tdstVectorFloat* Out) { MicroVector(Out, &_HMMicro::stNormal, { 0, 0, 1 }); }
static void MicroTangent(void*, _SND_tdstVectorFloat* Out) { MicroVector(Out, &_HMMicro::stTangent, { 1, 0, 0 }); }

static void ObjectPosition(void* Object, _SND_tdstVectorFloat* Out)
{
    // Reads the record itself and not its primary: the position is exactly what differs between a
    // primary and its virtual objects.
    FSndSoundLock Lock;
    *Out = ((_HMSoundObject*)Object)->stPosition;
}

static void ObjectSpeed(void* Object, _SND_tdstVectorFloat* Out)
{
    FSndSoundLock Lock;
    *Out = ((_HMSoundObject*)Object)->stSpeed;
}

// Every object is linked to the one engine microphone. Which host microphone hears it is already
// expressed by the position of its record.
static int32_t ObjectMicroLink(void*, void*) { return 1; }

static void ObjectExtra(void* Object, SNDObjectHandle Event, float* C1, float* C2, float* C3)
{
    FSndSoundLock Lock;
    // Primary and virtual objects share one cache, so a host object heard through several
    // microphones is asked once between two refreshes.
    _HMSoundObject* P = PrimaryOf((_HMSoundObject*)Object);
    if (!(P->ulCacheFlags & CACHE_EXTRA) && P->pType->stCallbacks.ExtraCoef)
    {
        // The event is copied into the primary and the callback gets the copy's address. A null
        // event leaves the block from the last call in place.
        if (Event)
            P->stExtraBlock = *Event;
        P->pType->stCallbacks.ExtraCoef(P->pHostObject, &P->stExtraBlock, &P->afExtra[0], &P->afExtra[1], &P->afExtra[2]);
        P->ulCacheFlags |= CACHE_EXTRA;
    }
    // Any of the three outputs may be null. Without a callback the coefficients are the zeros of a
    // new record.
    float* const Out[3] = { C1, C2, C3 };
    for (int I = 0; I < 3; I++)
        if (Out[I])
            *Out[I] = P->afExtra[I];
}

static int32_t ObjectSwitch(void* Object, int32_t Switch)
{
    FSndSoundLock Lock;
    _HMSoundObject* P = PrimaryOf((_HMSoundObject*)Object);
    if (!(P->ulCacheFlags & CACHE_SWITCH))
    {
        // A type without a switch callback answers 0, and that answer is cached like any other.
        P->lSwitch = P->pType->stCallbacks.Switch ? P->pType->stCallbacks.Switch(P->pHostObject, Switch) : 0;
        P->ulCacheFlags |= CACHE_SWITCH;
    }
    return P->lSwitch;
}

static int32_t ObjectMultiLayer(void* Object, int32_t Index, int32_t Kind)
{
    FSndSoundLock Lock;
    _HMSoundObject* P = PrimaryOf((_HMSoundObject*)Object);
    if (!(P->ulCacheFlags & CACHE_MULTILAYER))
    {
        P->lMultiLayer = P->pType->stCallbacks.MultiLayer ? P->pType->stCallbacks.MultiLayer(P->pHostObject, Index, Kind) : 0;
        P->ulCacheFlags |= CACHE_MULTILAYER;
    }
    return P->lMultiLayer;
}

static int32_t ObjectOccObst(void* Object, _SND_tdstOccObstParam* Out)
{
    FSndSoundLock Lock;
    _HMSoundObject* P = PrimaryOf((_HMSoundObject*)Object);
    if (!(P->ulCacheFlags & CACHE_OCCOBST))
    {
        P->lOccObst = P->pType->stCallbacks.OccObst ? P->pType->stCallbacks.OccObst(P->pHostObject, &P->stOccObst) : 0;
        P->ulCacheFlags |= CACHE_OCCOBST;
    }
    *Out = P->stOccObst;
    return P->lOccObst;
}

static int32_t ObjectRollOff(void* Object, _SND_tdstRollOffParam* Out)
{
    FSndSoundLock Lock;
    _HMSoundObject* O = (_HMSoundObject*)Object;
    // Without a host callback Out is left untouched and 0 is returned. This answer is not cached,
    // so the host is asked on every call.
    if (!O->pType->pfnRollOff)
        return 0;
    const int32_t Answer = O->pType->pfnRollOff(O->pHostObject, Out);
    if ((void*)O->pMicro == gs_hCrossComMicro)
        for (float* F : { &Out->fDistSatur, &Out->fDistBackGround, &Out->fDistTransitLinear, &Out->fDistInaudible })
            if (*F != -1.0f)
                *F *= ROLLOFF_SCALE;
    return Answer;
}

static _SND_tdstAllRetSoundObject gs_stObjectCallbacks = {};

/*-----------------------------------------------------------------------------
    Life cycle, microphones and types.
-----------------------------------------------------------------------------*/

bool HM_fn_bInit()
{
    FSndSoundLock Lock;
    // A second call without HM_fn_vDeInit in between returns false and changes nothing.
    if (gs_bInit)
        return false;
    if (gs_hEngineMicro == NONE)
        gs_hEngineMicro = SND_fn_hCreateSoundMicro();
    // gs_bInit is still false here, so a failed start can be tried again.
    if (gs_hEngineMicro == NONE)
        return false;
    _SND_tdstAllRetSoundMicro Micro = { MicroPosition, MicroSpeed, MicroNormal, MicroTangent };
    SND_fn_vSetRetSoundMicros(&Micro);
    // HM_fn_hAddSoundObjectType passes this table's address to the engine. A type added before the
    // first init would be registered with no callbacks at all.
    gs_stObjectCallbacks = {};
    gs_stObjectCallbacks.pfnPosition = ObjectPosition;
    gs_stObjectCallbacks.pfnSpeed = ObjectSpeed;
    gs_stObjectCallbacks.pfnExtraCoef = ObjectExtra;
    gs_stObjectCallbacks.pfnSwitch = ObjectSwitch;
    gs_stObjectCallbacks.pfnMultiLayer = ObjectMultiLayer;
    gs_stObjectCallbacks.pfnOccObst = ObjectOccObst;
    gs_stObjectCallbacks.pfnMicroLink = ObjectMicroLink;
    gs_bInit = true;
    return true;
}

void HM_fn_vDeInit()
{
    FSndSoundLock Lock;
    // Comes first because it walks the requests to stop those still playing, and their records are
    // freed below. It takes the lock again, so the lock has to be re-entrant.
    HM_fn_vDestroyAllSoundMicros();
    gs_Types.FreeAll();
    gs_Objects.FreeAll();
    gs_Requests.FreeAll();
    gs_bInit = false;
}

void* HM_fn_hCreateSoundMicro()
{
    FSndSoundLock Lock;
    // HM_fn_vDestroyAllSoundMicros drops the engine microphone too, so the first host microphone
    // made after it brings it back.
    if (gs_hEngineMicro == NONE)
        gs_hEngineMicro = SND_fn_hCreateSoundMicro();
    if (gs_hEngineMicro == NONE)
        return NONE;
    _HMMicro* M = NewRecord<_HMMicro>();
    if (!M || !gs_Micros.Push(M))
    {
        SND_fn_vFreeSnd(M);
        return NONE;
    }
    return M;
}

void HM_fn_vSetRetSoundMicros(_HM_tdstAllRetSoundMicro* Callbacks)
{
    FSndSoundLock Lock;
    // The table is copied, so the caller's may go away. Null keeps the callbacks already set.
    if (Callbacks)
        gs_stHostMicro = *Callbacks;
}

// Stops what is still playing, then drops every host microphone and the engine's. Request and
// object records stay in their lists; HM_fn_vSynchro removes them once the engine reports the
// requests finished.
void HM_fn_vDestroyAllSoundMicros()
{
    FSndSoundLock Lock;
    for (uint32_t I = 0; I < gs_Requests.Count(); I++)
        if (SND_fn_bIsSoundRequestPlaying(gs_Requests[I]->lEngineId))
        {
            SND_fn_vDisplayError(8, "(MultiMicro):Stopping unfinished sound request. When destroying micro.");
            SND_fn_vStopSoundRequestWithFade(gs_Requests[I]->lEngineId, 0.0f, SND_E_FADE_LINEAR);
        }
    gs_Micros.FreeAll();
    SND_fn_vDestroyAllSoundMicros();
    gs_hEngineMicro = NONE;
    gs_hCrossComMicro = NONE;
}

void* HM_fn_hAddSoundObjectType(_HM_tdstAllRetSoundObject* Callbacks, void* user_data)
{
    FSndSoundLock Lock;
    // The engine always gets this layer's callbacks; the host's own are kept in the record and
    // called from them.
    void* Engine = SND_fn_hAddSoundObjectType(&gs_stObjectCallbacks, user_data);
    if (Engine == NONE)
        return NONE;
    _HMSoundObjectType* T = NewRecord<_HMSoundObjectType>();
    if (!T || !gs_Types.Push(T))
    {
        SND_fn_vFreeSnd(T);
        return NONE;
    }
    T->hEngineType = Engine;
    if (Callbacks)
        T->stCallbacks = *Callbacks;
    return T;
}

void HM_fn_vSetRetRollOffSoundObjectType(void* Type, HMRollOffCallback Callback)
{
    FSndSoundLock Lock;
    _HMSoundObjectType* T = TypeOf(Type);
    if (!T)
    {
        SND_fn_vDisplayError(8, "(MultiMicro):Invalid Sound Object Type.");
        return;
    }
    // Installed only for types that ask for it. With a null Callback, ObjectRollOff stays
    // installed and answers 0.
    SND_fn_vSetRetRollOffSoundObjectType(T->hEngineType, ObjectRollOff);
    T->pfnRollOff = Callback;
}

void HM_fn_vRegisterWaveMarkerCallback(void* Type, SndWaveMarkerCallback Callback)
{
    FSndSoundLock Lock;
    _HMSoundObjectType* T = TypeOf(Type);
    if (!T)
    {
        SND_fn_vDisplayError(8, "(MultiMicro):Invalid Sound Object Type.");
        return;
    }
    // Goes straight to the engine, so unlike the other callbacks this one is not called through
    // this layer.
    SND_fn_vRegisterWaveMarkerCallback(T->hEngineType, Callback);
}

/*-----------------------------------------------------------------------------
    Requests.
-----------------------------------------------------------------------------*/

static _HMMicro* FindClosestMicro(void* HostObject, _HMSoundObjectType* T)
{
    _SND_tdstVectorFloat P = { 0, 0, 0 };
    if (T->stCallbacks.POS)
        T->stCallbacks.POS(HostObject, &P);
    // Brings the positions up to date, since the host may have moved its microphones since the
    // last synchro.
    RefreshMicros();
    _HMMicro* Best = nullptr;
    float BestDistance = 3.402823466e38f;
    for (uint32_t I = 0; I < gs_Micros.Count(); I++)
    {
        _HMMicro* M = gs_Micros[I];
        if ((void*)M == gs_hCrossComMicro)
            continue;
        const _SND_tdstVectorFloat D = Sub(P, M->stPosition);
        // Squared distances order the same way as distances and save the root. Microphones at x =
        // 0 and x = 10 with the source at x = 4 give 16 and 36, so the first wins; on a tie the
        // earlier one is kept.
        const float Squared = Dot(D, D);
        if (Squared < BestDistance)
        {
            BestDistance = Squared;
            Best = M;
        }
    }
    // Reached when no comparison succeeded, for instance when the squares overflow to infinity.
    // Null is returned only if there is no microphone at all.
    if (!Best && FirstMicro())
    {
        _snd_debugger_output("Can't find micro, use the first one\n");
        Best = FirstMicro();
    }
    return Best;
}

// Finds or creates the record for a host object. A null Master looks for the primary, whatever the
// microphone; otherwise the match is per microphone, giving one virtual object for each. A new
// record starts with no references of its own.
static _HMSoundObject* FindObject(void* HostObject, _HMSoundObjectType* T, _HMSoundObject* Master, _HMMicro* Micro)
{
    for (uint32_t I = 0; I < gs_Objects.Count(); I++)
    {
        _HMSoundObject* O = gs_Objects[I];
        if (O->pHostObject == HostObject && O->pType == T && O->pMaster == Master && (!Master || O->pMicro == Micro))
            return O;
    }
    _HMSoundObject* O = NewRecord<_HMSoundObject>();
    if (!O || !gs_Objects.Push(O))
    {
        SND_fn_vFreeSnd(O);
        return nullptr;
    }
    O->pHostObject = HostObject;
    O->pType = T;
    O->pMaster = Master;
    O->pMicro = Master ? Micro : FirstMicro();
    // The virtual object holds a reference on its primary, which keeps the primary alive for as
    // long as it is used for positions and cached answers.
    if (Master)
        Master->ulRefCount++;
    return O;
}

static _HMSoundRequest* SendFor(void* HostObject, _HMSoundObjectType* T, _HMMicro* Micro, SNDObjectHandle Event, int32_t X, float F,
                                _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType excitation)
{
    _HMSoundObject* Primary = FindObject(HostObject, T, nullptr, nullptr);
    if (!Primary)
        return nullptr;
    // The first microphone coincides with the engine's, so the primary can be sent as it is.
    _HMSoundObject* Object = Micro == FirstMicro() ? Primary : FindObject(HostObject, T, Primary, Micro);
    if (!Object)
        return nullptr;
    _HMSoundRequest* R = NewRecord<_HMSoundRequest>();
    if (!R)
        return nullptr;
    // Counted before the send and taken back if it fails. An object left with no references is
    // collected by the next HM_fn_vSynchro.
    Object->ulRefCount++;
    // The engine may ask for the object's position as soon as it gets the request, and a new
    // record still holds zeros. The order matters: virtual objects are computed from the other
    // two.
    RefreshHostObjects();
    RefreshMicros();
    RefreshVirtualObjects();
    R->pObject = Object;
    R->lEngineId = SND_fn_lSendSoundRequest(Object, T->hEngineType, Event, X, excitation, F, Fade);
    if (R->lEngineId == -1 || !gs_Requests.Push(R))
    {
        Object->ulRefCount--;
        SND_fn_vFreeSnd(R);
        return nullptr;
    }
    return R;
}

void* HM_fn_hSendSoundRequest(void* HostObject, void* Type, void* Micro, SNDObjectHandle Event, int32_t X, float F,
                              _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType excitation)
{
    FSndSoundLock Lock;
    // Both handles are checked against their lists before use; an unknown one returns NONE and
    // creates no records.
    _HMSoundObjectType* T = TypeOf(Type);
    if (!T || !gs_Micros.Contains(Micro))
        return NONE;
    _HMSoundRequest* R = SendFor(HostObject, T, (_HMMicro*)Micro, Event, X, F, Fade, excitation);
    return R ? (void*)R : NONE;
}

void* HM_fn_hSendSoundRequest(void* HostObject, void* Type, SNDObjectHandle Event, int32_t cross_com, int32_t X, float F,
                              _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType excitation)
{
    FSndSoundLock Lock;
    _HMSoundObjectType* T = TypeOf(Type);
    if (!T)
        return NONE;
    _HMMicro* Micro = FindClosestMicro(HostObject, T);
    if (!Micro)
        return NONE;                            // no virtual microphone to hear it
    _HMSoundRequest* R = SendFor(HostObject, T, Micro, Event, X, F, Fade, excitation);
    if (!R)
        return NONE;
    if (cross_com && gs_hCrossComMicro != NONE)
        if (_HMSoundRequest* Copy = SendFor(HostObject, T, (_HMMicro*)gs_hCrossComMicro, Event, X, F, Fade, excitation))
        {
            Copy->pSource = R;
            R->ulCopies++;
        }
    return R;
}

// Every public call taking a request handle goes through here, so one already collected by
// HM_fn_vSynchro is seen as unknown and not read.
static _HMSoundRequest* RequestOf(void* Request)
{
    return Request != NONE && gs_Requests.Contains(Request) ? (_HMSoundRequest*)Request : nullptr;
}

bool HM_fn_bIsSoundRequestPlaying(void* Request)
{
    FSndSoundLock Lock;
    _HMSoundRequest* R = RequestOf(Request);
    if (!R)
        return false;
    if (SND_fn_bIsSoundRequestPlaying(R->lEngineId))
        return true;
    for (uint32_t I = 0; I < gs_Requests.Count(); I++)
        if (gs_Requests[I]->pSource == R && SND_fn_bIsSoundRequestPlaying(gs_Requests[I]->lEngineId))
            return true;
    return false;
}

void HM_fn_vStopSoundRequest(void* Request, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    _HMSoundRequest* R = RequestOf(Request);
    if (!R)
        return;
    SND_fn_vStopSoundRequestWithFade(R->lEngineId, Duration, Fade);
    for (uint32_t I = 0; I < gs_Requests.Count(); I++)
        if (gs_Requests[I]->pSource == R)
            SND_fn_vStopSoundRequestWithFade(gs_Requests[I]->lEngineId, Duration, Fade);
}

/*-----------------------------------------------------------------------------
    Objects and types.
-----------------------------------------------------------------------------*/

template<class F> static void EachObject(void* HostObject, _HMSoundObjectType* T, F Act)
{
    // A host pointer alone does not identify an object: the same pointer may be in use under
    // several types.
    for (uint32_t I = 0; I < gs_Objects.Count(); I++)
        if (gs_Objects[I]->pHostObject == HostObject && gs_Objects[I]->pType == T)
            Act(gs_Objects[I]);
}

bool HM_fn_bIsSoundObjectPlaying(void* HostObject, void* Type)
{
    FSndSoundLock Lock;
    _HMSoundObjectType* T = TypeOf(Type);
    bool Playing = false;
    // Once one record is found playing, the short circuit spares the engine the remaining queries.
    if (T)
        EachObject(HostObject, T, [&](_HMSoundObject* O) { Playing = Playing || SND_fn_bIsSoundObjectPlaying(O, T->hEngineType); });
    return Playing;
}

// Defines the three fade operations, which differ only in the engine call. An unknown type is
// ignored, and so is a host object with no record.
#define HM_OBJECT_OPERATION(Name, Engine)                                                                        \
    void Name(void* HostObject, void* Type, float Duration, _SND_tdeFadeType Fade)                               \
    {                                                                                                            \
        FSndSoundLock Lock;                                                                                      \
        if (_HMSoundObjectType* T = TypeOf(Type))                                                                \
            EachObject(HostObject, T, [&](_HMSoundObject* O) { Engine(O, T->hEngineType, Duration, Fade); });    \
    }
HM_OBJECT_OPERATION(HM_fn_vKillSoundObject, SND_fn_vKillSoundObjectWithFade)
HM_OBJECT_OPERATION(HM_fn_vPauseSoundObject, SND_fn_vPauseSoundObjectWithFade)
HM_OBJECT_OPERATION(HM_fn_vResumeSoundObject, SND_fn_vResumeSoundObjectWithFade)
#undef HM_OBJECT_OPERATION

void HM_fn_vChangeVolumeSoundObject(void* HostObject, void* Type, float Volume, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    if (_HMSoundObjectType* T = TypeOf(Type))
        EachObject(HostObject, T,
                   [&](_HMSoundObject* O) { SND_fn_vChangeVolumeSoundObjectWithFade(O, T->hEngineType, Volume, Duration, Fade); });
}

void HM_fn_vKillAllSoundObjects(void* Type, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    if (_HMSoundObjectType* T = TypeOf(Type))
        SND_fn_vKillAllSoundObjectsWithFade(T->hEngineType, Duration, Fade);
}

void HM_fn_vPauseSoundObjectType(void* Type, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    if (_HMSoundObjectType* T = TypeOf(Type))
        SND_fn_vPauseSoundObjectTypeWithFade(T->hEngineType, Duration, Fade);
}

void HM_fn_vResumeSoundObjectType(void* Type, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    if (_HMSoundObjectType* T = TypeOf(Type))
        SND_fn_vResumeSoundObjectTypeWithFade(T->hEngineType, Duration, Fade);
}

void HM_fn_vChangeVolumeSoundObjectType(void* Type, float Volume, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    if (_HMSoundObjectType* T = TypeOf(Type))
        SND_fn_vChangeVolumeSoundObjectTypeWithFade(T->hEngineType, Volume, Duration, Fade);
}

void HM_fn_vPauseAllSoundObjectTypes(float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    for (uint32_t I = 0; I < gs_Types.Count(); I++)
        SND_fn_vPauseSoundObjectTypeWithFade(gs_Types[I]->hEngineType, Duration, Fade);
}

void HM_fn_vResumeAllSoundObjectTypes(float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    for (uint32_t I = 0; I < gs_Types.Count(); I++)
        SND_fn_vResumeSoundObjectTypeWithFade(gs_Types[I]->hEngineType, Duration, Fade);
}

void HM_fn_vChangeVolumeAllSoundObjectTypes(float Volume, float Duration, _SND_tdeFadeType Fade)
{
    FSndSoundLock Lock;
    for (uint32_t I = 0; I < gs_Types.Count(); I++)
        SND_fn_vChangeVolumeSoundObjectTypeWithFade(gs_Types[I]->hEngineType, Volume, Duration, Fade);
}

float HM_fn_fGetVolumeSoundObject(void* HostObject, void* Type)
{
    FSndSoundLock Lock;
    _HMSoundObjectType* T = TypeOf(Type);
    // The first matching record answers for all of them. The result is 0.0 for an unknown type or
    // an object with no record, the same as for a volume of zero.
    for (uint32_t I = 0; T && I < gs_Objects.Count(); I++)
        if (gs_Objects[I]->pHostObject == HostObject && gs_Objects[I]->pType == T)
            return SND_fn_fGetVolumeSoundObject(gs_Objects[I], T->hEngineType);
    return 0.0f;
}

float HM_fn_fGetVolumeSoundObjectType(void* Type)
{
    FSndSoundLock Lock;
    _HMSoundObjectType* T = TypeOf(Type);
    return T ? SND_fn_fGetVolumeSoundObjectType(T->hEngineType) : 0.0f;
}

// The engine knows objects by record address; this maps one back to the host's pointer. A virtual
// object gives the same pointer as its primary.
void* HM_fn_lGetSoundObjectFromHMObject(void* SoundObject)
{
    FSndSoundLock Lock;
    return gs_Objects.Contains(SoundObject) ? ((_HMSoundObject*)SoundObject)->pHostObject : NONE;
}

/*-----------------------------------------------------------------------------
    The frame.
-----------------------------------------------------------------------------*/

void HM_fn_vSynchro()
{
    FSndSoundLock Lock;
    gs_Requests._AscendingRefCountSort([](const _HMSoundRequest* R) { return R->ulCopies; });
    // Requests go before objects, because removing one drops the reference that keeps its object;
    // the object can then be collected in the same call.
    for (uint32_t I = 0; I < gs_Requests.Count();)
    {
        _HMSoundRequest* R = gs_Requests[I];
        if (R->ulCopies || SND_fn_bIsSoundRequestPlaying(R->lEngineId))
        {
            I++;
            continue;
        }
        if (R->pSource)
            R->pSource->ulCopies--;
        R->pObject->ulRefCount--;
        // The next record slides into slot I, so the index only advances when a record is kept. R
        // stays readable until it is freed on the following line.
        gs_Requests.RemoveAt(I);
        SND_fn_vFreeSnd(R);
    }
    // Unreferenced objects come first, so a primary is visited after the virtual objects that hold
    // it. With a virtual object at 0 and its primary at 1, the first is removed, the count drops
    // to 0 and the primary goes in the same pass.
    gs_Objects._AscendingRefCountSort([](const _HMSoundObject* O) { return O->ulRefCount; });
    for (uint32_t I = 0; I < gs_Objects.Count();)
    {
        _HMSoundObject* O = gs_Objects[I];
        if (O->ulRefCount)
        {
            I++;
            continue;
        }
        if (O->pMaster)
            O->pMaster->ulRefCount--;
        gs_Objects.RemoveAt(I);
        SND_fn_vFreeSnd(O);
    }
    // Runs after the sweep, so the host is no longer asked about objects that have just been
    // dropped.
    RefreshHostObjects();
    RefreshMicros();
    RefreshVirtualObjects();
}

uint32_t HM_fn_ulGetNbSoundObjects() { return gs_Objects.Count(); }
uint32_t HM_fn_ulGetNbSoundRequests() { return gs_Requests.Count(); }
// Null past the end. HM_fn_vSynchro sorts and removes objects, so an index or pointer obtained
// here should not be kept across it.
_HMSoundObject* HM_fn_pGetSoundObject(uint32_t Index) { return Index < gs_Objects.Count() ? gs_Objects[Index] : nullptr; }
