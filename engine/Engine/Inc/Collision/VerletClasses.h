/*=============================================================================
    VerletClasses.h: the computed-rope actor and the verlet soft bodies with
    their element, constraint and collision records.

    Native structures only (VerletFields.inl); creation, simulation, drawing
    and serialisation live with the collision code. FVerletElementMask and
    FVerletConstraint are stored in packages: their stored form is explicit
    (masks and a field-by-field archive), never the host's bit-field order
    or padding. The byte counts come from packages too: GetNumElements,
    GetNumConstraints and GetNumInterfaces never pass the arrays.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "GameplayClasses.h"

class AShadowProjector;
class USoftBody;
class FSBRenderVertexBuffer;
class FRawIndexBuffer;
class FDynamicActor;
class FLevelSceneNode;
class FDynamicLight;
class FRenderInterface;
struct FProjectorList;

// One element's flags in one stored byte, from the most significant bit down:
// acceleration (3 bits), mask (3 bits), static, free.
struct FVerletElementMask
{
    BYTE Bits;

    enum : BYTE { muc_Acceleration = 0xE0, muc_Mask = 0x1C, muc_Static = 0x02, muc_Free = 0x01 };

    // The value of one field (one of the masks above), shifted down.
    BYTE Get(BYTE Field) const { return (BYTE)((Bits & Field) >> LowestBit(Field)); }
    // Stores Value into the field; bits beyond the field's width are dropped.
    void Set(BYTE Field, BYTE Value) { Bits = (BYTE)((Bits & ~Field) | ((Value << LowestBit(Field)) & Field)); }

    friend FArchive& operator<<(FArchive& Ar, FVerletElementMask& Mask) { return Ar << Mask.Bits; }

private:
    static INT LowestBit(BYTE Field)
    {
        INT Shift = 0;
        while (Shift < 7 && !((Field >> Shift) & 1))
            Shift++;
        return Shift;
    }
};
static_assert(sizeof(FVerletElementMask) == 1, "one stored byte per element");

// A constraint between two elements. Stored field by field (14 bytes), whatever the host pads.
struct FVerletConstraint
{
    FIELDS_FVerletConstraint(ENGINE_FIELD_DECL)

    friend FArchive& operator<<(FArchive& Ar, FVerletConstraint& C)
    {
        return Ar << C.mf_Dist << C.muc_Index << C.muc_Type << C.mf_Weight << C.mf_Angle;
    }
};

// A collision plane: its yaw and pitch in rotation units and a point on it.
struct FEasyPlane
{
    FIELDS_FEasyPlane(ENGINE_FIELD_DECL)
};

// A collision box: lower and upper bound per axis; a reversed axis makes it empty.
struct FVerletBox
{
    FIELDS_FVerletBox(ENGINE_FIELD_DECL)
};

// A collision sphere: centre and radius; a radius of zero or less makes it empty.
struct FVerletSphere
{
    FIELDS_FVerletSphere(ENGINE_FIELD_DECL)
};

class AInterfaceComputedRope : public ENGINE_SUPER(AInterfaceComputedRope)
{
    DECLARE_ENGINE_CLASS(AInterfaceComputedRope)
};

class AVerlet : public ENGINE_SUPER(AVerlet)
{
    DECLARE_ENGINE_CLASS(AVerlet)
    DECLARE_ENGINE_NATIVES(AVerlet)

    // The counts that index the arrays, each bounded by what its array holds.
    INT GetNumElements() const { return Min<INT>(muc_Element, Min(mpv_Position.Num(), mpst_Mask.Num())); }
    INT GetNumConstraints() const { return Min<INT>(muc_Constraint, mpst_Constraint.Num()); }
    INT GetNumInterfaces() const { return Min<INT>(muc_Interface, mauw_Interface.Num()); }

    // Nothing of the simulation is stored: loading rebuilds it, and files
    // older than licensee version 54 are moved to the newer origin first.
    void Serialize(FArchive& Ar) override;
    // Simulation: made when spawned or edited, freed when destroyed.
    void Spawned() override;
    void PostEditChange() override;
    void Destroy() override;
    UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override;
    UPrimitive* GetPrimitive() override;
    void CountMem(FCountMem& Count) override;

    // The topology of a subclass; the base builds none and reports no earlier slot.
    virtual UBOOL Create() { return 0; }
    // Refills the slot's render vertices (and its indices, once) from the elements.
    virtual void UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer) {}
    // Replays the actor's geometry list, recording it first when there is none.
    virtual void Draw(FRenderInterface* RI, INT FirstIndex, FRawIndexBuffer& IndexBuffer,
                      FSBRenderVertexBuffer& VertexBuffer);
    // An element's coordinates on the body (wind noise only).
    virtual void GetUV(INT Element, FLOAT& U, FLOAT& V) { U = V = 0.f; }
    // The actors the body carries; null when the kind carries none.
    virtual TArray<AActor*>* GetAttachedActors() { return nullptr; }
    // A trace against the body; the base answers as the actor's cylinder.
    virtual UBOOL LineCheck(FCheckResult& Result, UPrimitive* Primitive, const FVector& End, const FVector& Start,
                            const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags);

    // The soft body of the actor's slot; null when it has none.
    USoftBody* GetSoftBody() const;
    // Runs the accumulated time in fixed sub-steps of half mf_Frequency.
    void Process(FLOAT DeltaTime);
    // Relaxes the distance (and bend) constraints in place, muc_Iteration passes.
    void ProcessConstraint();
    // Through the actor's slot; nothing without one.
    void Render(FDynamicActor* DynActor, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                FProjectorList* Projectors, FRenderInterface* RI);

protected:
    // Frees the slots and the geometry list of the old topology; the number of slots it had.
    BYTE TearDownTopology();
    // Sizes the arrays for Count elements and resets the timing; returns whether a slot existed before.
    UBOOL BeginTopology(INT Count, BYTE ConstraintsPerElement);
    // The sag a pinned top gives row Row of Rows when the links are shortened to offset it.
    FLOAT SagCompensation(INT Row, INT Rows) const;
    void Pin(INT Element, UBOOL bPinned);
    // Hands the recorded geometry list back to the render device; the number is 0 afterwards.
    void DestroyGeometryList();
};

class AVerletPatch : public ENGINE_SUPER(AVerletPatch)
{
    DECLARE_ENGINE_CLASS(AVerletPatch)

    UBOOL Create() override;
    void GetUV(INT Element, FLOAT& U, FLOAT& V) override;
    void UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer) override;
    void Draw(FRenderInterface* RI, INT FirstIndex, FRawIndexBuffer& IndexBuffer,
              FSBRenderVertexBuffer& VertexBuffer) override;
    // The first triangle found along the trace (not the nearest); its quad's corners in hitVertex1..4.
    UBOOL LineCheck(FCheckResult& Result, UPrimitive* Primitive, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
};

class AVerletStripes : public ENGINE_SUPER(AVerletStripes)
{
    DECLARE_ENGINE_CLASS(AVerletStripes)

    UBOOL Create() override;
    void GetUV(INT Element, FLOAT& U, FLOAT& V) override;
    void UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer) override;
};

class AVerletRope : public ENGINE_SUPER(AVerletRope)
{
    DECLARE_ENGINE_CLASS(AVerletRope)

    UBOOL Create() override;
    void GetUV(INT Element, FLOAT& U, FLOAT& V) override;
    void UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer) override;
    TArray<AActor*>* GetAttachedActors() override { return &AttachedActor; }
    // Against the links as capsules of Radius (plus the X extent); the link's ends in hitVertex1, 2.
    UBOOL LineCheck(FCheckResult& Result, UPrimitive* Primitive, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
};
