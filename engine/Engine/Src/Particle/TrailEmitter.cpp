/*=============================================================================
    TrailEmitter.cpp: particles that leave ribbons. Each slot keeps a ring
    of MaxPointsPerTrail points; a point is fixed every DistanceThreshold
    of travel and the newest always sits on the particle. All strips of the
    emitter are generated straight into the device's buffers when it pulls
    them, in one draw.
=============================================================================*/
#include "ParticleClasses.h"
#include "RenderInterface.h"

namespace
{
    // Turns the movement of particles into camera-twisted or crossed ribbons. SpawnParticle starts
    // a slot's ring with two points, and UpdateParticle then expires old points, lays new ones and
    // shades them. RenderParticles counts the trails that fit into one draw and sizes a vertex
    // stream and an index buffer from the totals. FillVertices and FillIndices walk the slots
    // again with the same tests and order, so a change to one of these three loops has to be made
    // in all of them. Initialize must have sized the rings first, and HasTrail guards the users of
    // a slot against missing ones.
    FVector Unit(const FVector& V)
    {
        const FLOAT SizeSquared = V | V;
        // A near-zero vector gives zero instead of a huge or undefined result. Points that
        // coincide, as after a spawn, thus get no direction and collapse to no width.
        return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : V / appSqrt(SizeSquared);
    }

    // Side turned about Dir by a rotation-unit angle (low 16 bits count).
    FVector TurnAbout(const FVector& Side, const FVector& Dir, INT Angle)
    {
        const FLOAT C = GMath.CosTab(Angle), S = GMath.SinTab(Angle);
        // Rodrigues' rotation formula, which needs Dir to be of unit length. For a quarter turn of
        // a Side perpendicular to Dir it comes down to Dir ^ Side.
        return Unit(Side * C + (Dir ^ Side) * S + Dir * ((Dir | Side) * (1.f - C)));
    }

    // Only the top is capped, so f must not be negative; Scaled sees to that before calling.
    BYTE ScaleByte(BYTE Value, FLOAT f)
    {
        return (BYTE)Min(appTrunc(Value * f), 255);
    }
}

/*-----------------------------------------------------------------------------
    Settings and rings.
-----------------------------------------------------------------------------*/

void UTrailEmitter::ApplyMinimums()
{
    // A ring below 3 would be written past by the spawn's two points, and a
    // threshold of 0 would lay points forever.
    MaxPointsPerTrail = Clamp(MaxPointsPerTrail, 3, (INT)MaxPoints);
    // Written as a negated test so that a NaN also ends up as 2.
    if (!(DistanceThreshold >= 2.f))
        DistanceThreshold = 2.f;
    // A lifetime of 0 means that points do not expire by age: UpdateParticle skips that step.
    if (!(PointLifeTime >= 0.f))
        PointLifeTime = 0.f;
}

void UTrailEmitter::PostEditChange()
{
    UParticleEmitter::PostEditChange();
    ApplyMinimums();
    // The rings are laid out by MaxPointsPerTrail, so a changed setting means discarding them and
    // building them again.
    CleanUp();
    Initialize(MaxParticles);
}

void UTrailEmitter::Initialize(INT NewMaxParticles)
{
    // Both counts come from packages. The rings of all slots together hold
    // no more points than one draw can show (two vertices each), so every
    // point index is a product that fits and the array stays small.
    ApplyMinimums();
    UParticleEmitter::Initialize(Clamp(NewMaxParticles, 0, MaxDrawVertices / 2 / MaxPointsPerTrail));
    TrailData.Empty();
    // Slot i owns the MaxPointsPerTrail entries from i * MaxPointsPerTrail on: with 30 points,
    // slot 2 has entries 60 to 89.
    TrailData.AddZeroed(TablesSize * MaxPointsPerTrail);
    TrailInfo.Empty();
    TrailInfo.AddZeroed(TablesSize);
}

void UTrailEmitter::CleanUp()
{
    UParticleEmitter::CleanUp();
    TrailData.Empty();
    TrailInfo.Empty();
}

UBOOL UTrailEmitter::HasTrail(INT Index) const
{
    // Checks that the slot's whole ring is there, not just its first point: with 30 points, slot 2
    // needs 90 entries. It also answers no after CleanUp has emptied the arrays.
    return Index >= 0 && Index < TablesSize && Index < TrailInfo.Num()
        && (Index + 1) * MaxPointsPerTrail <= TrailData.Num() && Tables.LocationTable;
}

FLOAT UTrailEmitter::Now() const
{
    // Without an owner or level the clock stands at 0, so points stamped by it do not reach their
    // expiry time.
    return Owner && Owner->Level ? Owner->Level->TimeSeconds : 0.f;
}

// Alpha for the blended styles, brightness otherwise; a negative factor
// (an expired point's remaining life) gives nothing rather than wrapping.
FColor UTrailEmitter::Scaled(FColor C, FLOAT f) const
{
    f = Max(f, 0.f);
    if (DrawStyle == 1 || DrawStyle == 2 || DrawStyle == 4)
        C.A = ScaleByte(C.A, f);
    else
    {
        C.R = ScaleByte(C.R, f);
        C.G = ScaleByte(C.G, f);
        C.B = ScaleByte(C.B, f);
    }
    return C;
}

FColor UTrailEmitter::SetInitialPointColor(FColor C)
{
    // The random factor is drawn at each stamp. The head is stamped anew on every update and so
    // flickers until it is fixed, after which the point keeps its last value.
    return TrailShadeType == 1 ? Scaled(C, appFrand()) : C;
}

void UTrailEmitter::Stamp(FTrailPoint& P, INT Index, const FVector& Location, FLOAT At)
{
    P.Location = Location;
    P.Color = SetInitialPointColor(Tables.ColorTable[Index]);
    P.Size = Tables.SizeTable[Index].X;
    P.ExpiryTime = At + PointLifeTime;
}

/*-----------------------------------------------------------------------------
    Spawning and update.
-----------------------------------------------------------------------------*/

void UTrailEmitter::SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags, const FVector& LocalOffset)
{
    // Comes first because the location, colour and size stamped below are read from the tables
    // afterwards.
    UParticleEmitter::SpawnParticle(Index, SpawnTime, Flags, SpawnFlags, LocalOffset);
    if (!HasTrail(Index))
        return;
    FTrailParticleState& S = TrailInfo(Index);
    const FVector L = Tables.LocationTable[Index];
    if (Owner && TrailLocation == 1)
        S.LastOwnerLocation = Owner->Location;
    // Entries 0 and 1 are filled below, with 1 as the newest. Two points are the least a strip can
    // be drawn from; they coincide until the particle moves.
    S.HeadIndex = 1;
    S.NumPoints = 2;
    S.LastLocation = L;
    const FLOAT At = Now();
    Stamp(TrailData(Index * MaxPointsPerTrail), Index, L, At);
    Stamp(TrailData(Index * MaxPointsPerTrail + 1), Index, L, At);
}

void UTrailEmitter::UpdateParticle(FLOAT DeltaTime, INT Index)
{
    if (!HasTrail(Index))
        return;
    FTrailParticleState& S = TrailInfo(Index);
    FVector& Location = Tables.LocationTable[Index];
    const FLOAT At = Now();
    if (Owner && TrailLocation == 1)
    {
        // The particle is carried along with its owner while points already laid stay put.
        // LastLocation is not shifted, so the owner's movement counts as travel when points are
        // laid.
        Location += Owner->Location - S.LastOwnerLocation;
        S.LastOwnerLocation = Owner->Location;
    }
    // No points are laid while a kill is pending, so the trail runs out from its old end. Once two
    // points are left, the particle's time is put past its lifetime.
    if (KillPending && S.NumPoints == 2)
        Tables.TimeTable[Index] = Tables.MaxLifetimeTable[Index] + 1.f;
    // The oldest point is last and expires first, so the loop can stop at the first live one. Two
    // points stay however old they are.
    if (PointLifeTime > 0.f)
        while (S.NumPoints > 2 && Point(Index, S.NumPoints - 1).ExpiryTime < At)
            S.NumPoints--;
    if (!KillPending)
    {
        // This order matters: LayPoints moves the old head back to the threshold and opens a new
        // one, which Stamp then puts on the particle. The other way round, the newest point would
        // end up off the particle.
        LayPoints(Index, S, At);
        Stamp(Point(Index, 0), Index, Location, At);
    }
    for (INT j = 0; j < S.NumPoints; j++)
        BoundingBox += Point(Index, j).Location;
    // These styles recolour the whole trail on every update, replacing the stamped colours.
    if (TrailShadeType > 1 && DrawStyle != 0)
        ShadePoints(Index, S, At);
}

// Fixes the head at the threshold and lays the points the particle passed.
// The second point repeats the 2T position: the loop starts where the
// first new head was stamped.
void UTrailEmitter::LayPoints(INT Index, FTrailParticleState& S, FLOAT At)
{
    // A copy, because S.LastLocation moves on below while every new position is measured from the
    // same start.
    const FVector Last = S.LastLocation;
    const FVector Dir = Tables.LocationTable[Index] - Last;
    const FLOAT D = Dir.Size();
    const FLOAT T = DistanceThreshold;
    // Beyond this test D is at least T, which ApplyMinimums raises to 2 or more, so the divisions
    // by D have a proper divisor.
    if (!(D >= T))
        return;
    auto Advance = [&](const FVector& Where) {
        S.HeadIndex = (S.HeadIndex + 1) % MaxPointsPerTrail;
        // Once the ring is full the count stays put and the head takes over the slot of the oldest
        // point.
        S.NumPoints = Min(S.NumPoints + 1, MaxPointsPerTrail);
        Stamp(Point(Index, 0), Index, Where, At);
    };
    // With T = 10 and 35 units travelled, the old head is fixed at 10 and new points land at 20,
    // 20 and 30. The caller then moves the last to 35, while LastLocation stays at 30 as the start
    // for the next threshold.
    Point(Index, 0).Location = Last + Dir * (T / D);
    S.LastLocation = Point(Index, 0).Location;
    FLOAT Acc = 2.f * T;
    Advance(Last + Dir * (Acc / D));
    // A whole ring's worth is all that can show; the rest would only overwrite it.
    for (INT Laid = 0; D >= Acc && Laid < MaxPointsPerTrail; Laid++)
    {
        Advance(Last + Dir * (Acc / D));
        S.LastLocation = Point(Index, 0).Location;
        Acc += T;
    }
}

void UTrailEmitter::ShadePoints(INT Index, const FTrailParticleState& S, FLOAT At)
{
    // Factors are applied to the particle's current colour and not to the point's own, so they do
    // not pile up from update to update.
    const FColor C = Tables.ColorTable[Index];
    FLOAT f = 1.f;
    // Runs from the newest point to the oldest. For style 3 with 4 points the factors are 1, 0.75,
    // 0.5 and 0.25; for style 4 with a lifetime of 2, a point with half a second left gets 0.25.
    for (INT k = S.NumPoints; k >= 1; k--)
    {
        FTrailPoint& P = Point(Index, S.NumPoints - k);
        if (TrailShadeType == 2)
            f = appFrand();
        else if (TrailShadeType == 3)
            f = 1.f - (FLOAT)(S.NumPoints - k) / S.NumPoints;
        else if (TrailShadeType == 4 && PointLifeTime > 0.f)
            f = (P.ExpiryTime - At) / PointLifeTime;
        P.Color = Scaled(C, f);
    }
}

void UTrailEmitter::execResetTrail(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Only the flags are cleared. The rings keep their old points until SpawnParticle starts them
    // over with two.
    for (INT i = 0; i < Min(ActiveParticles, TablesSize); i++)
        Tables.FlagsTable[i] &= ~PFLAG_Alive;
    ActiveParticles = 0;
    Inactive = 0;
    AllParticlesDead = 0;
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

INT UTrailEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                   FRenderInterface* RI)
{
    UParticleEmitter::RenderParticles(Actor, View, Lights, RI);
    if (!Texture)
        return 0;
    const INT Sheets = UseCrossedSheets ? 2 : 1;
    INT Trails = 0, Vertices = 0, Primitives = 0, Indices = 0;
    for (INT i = 0; i < Min(ActiveParticles, TablesSize); i++)
    {
        if (!(Tables.FlagsTable[i] & PFLAG_Alive) || !HasTrail(i) || TrailInfo(i).NumPoints < 2)
            continue;
        const INT n = TrailInfo(i).NumPoints;
        // Trails whose vertices would pass 16-bit indices wait for a later frame.
        if ((Vertices + 2 * n) * Sheets > MaxDrawVertices)
            break;
        // Totals are for one sheet and multiplied by Sheets later: 30 points give 60 vertices, 58
        // triangles and 174 indices. Because the loop stops at the first trail that does not fit,
        // the counted ones are the first in slot order, exactly those the fill methods reach with
        // Trails as their limit.
        Trails++;
        Vertices += 2 * n;
        Primitives += 2 * n - 2;
        Indices += 6 * n - 6;
    }
    if (Trails == 0 || Vertices == 0 || Indices == 0)
        return 0;
    FTrailEmitterVertexStream Stream(this, Vertices * Sheets, Trails, View);
    FTrailEmitterIndexBuffer Index(this, Indices * Sheets, Trails);
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    SetUpParticleMaterial(View, 0);
    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    // The stream goes first because its returned start is needed to set the index buffer. Both
    // objects are locals and must outlive the draw call below.
    const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
    const INT Base = RI->SetDynamicIndexBuffer(&Index, First);
    RI->SetMaterial(SharedParticleMaterial(), nullptr, nullptr, nullptr);
    RI->DrawPrimitive(PT_TriangleList, Base, Primitives * Sheets, 0, Vertices * Sheets - 1);
    return Trails;
}

void UTrailEmitter::FillVertices(FTrailVertex* Out, const FParticleView& View, INT MaxTrails)
{
    const FVector Z(0.f, 0.f, 1.f);
    INT Done = 0;
    for (INT i = 0; i < Min(ActiveParticles, TablesSize) && Done < MaxTrails; i++)
    {
        if (!(Tables.FlagsTable[i] & PFLAG_Alive) || !HasTrail(i) || TrailInfo(i).NumPoints < 2)
            continue;
        const INT n = TrailInfo(i).NumPoints;
        for (INT s = 0; s < (UseCrossedSheets ? 2 : 1); s++)
            for (INT j = 0; j < n; j++)
            {
                const FTrailPoint& P = Point(i, j);
                const FVector Pj = P.Location;
                FVector Dir;
                // All three cases point from newer to older points, so Side does not flip along
                // the trail. At least two points are needed here, which the test above ensures.
                if (j == 0)
                    Dir = Unit(Point(i, 1).Location - Pj);
                else if (j == n - 1)
                    Dir = Unit(Pj - Point(i, j - 1).Location);
                else
                    Dir = Unit(((Pj - Point(i, j - 1).Location) + (Point(i, j + 1).Location - Pj)) * 0.5f);
                const FVector E = Unit(Pj - View.ViewOrigin);
                FVector Side = Unit(Z ^ Dir);
                // A crossed second sheet is turned by 16384, a quarter of the 65536 units in a
                // full turn, while the first keeps its level Side. A single sheet twists with the
                // view: a dot product of 0.5 gives half of MaxTrailTwistAngle.
                const FLOAT Angle = UseCrossedSheets ? 16384.f : (Side | E) * MaxTrailTwistAngle;
                if (!UseCrossedSheets || s != 0)
                    Side = TurnAbout(Side, Dir, appTrunc(Angle));
                // Size is applied to both sides, so a Size of 4 makes a ribbon 8 wide.
                const FVector O = Side * P.Size;
                // Runs from 0 at the newest point to (n - 1) / n at the oldest, such as 0.75 for 4
                // points.
                const FLOAT U = (FLOAT)j / n;
                *Out++ = { Pj + O, P.Color, U, 1.f };
                *Out++ = { Pj - O, P.Color, U, 0.f };
            }
        Done++;
    }
}

void UTrailEmitter::FillIndices(WORD* Out, INT MaxTrails)
{
    INT v = 0, Done = 0;
    for (INT i = 0; i < Min(ActiveParticles, TablesSize) && Done < MaxTrails; i++)
    {
        if (!(Tables.FlagsTable[i] & PFLAG_Alive) || !HasTrail(i) || TrailInfo(i).NumPoints < 2)
            continue;
        const INT n = TrailInfo(i).NumPoints;
        for (INT s = 0; s < (UseCrossedSheets ? 2 : 1); s++)
        {
            for (INT k = 0; k < n - 1; k++)
            {
                const INT a = v + 2 * k;
                // Two triangles per pair of neighbouring points, wound the same way: the first
                // quad is 0, 1, 2 and 2, 1, 3.
                const WORD Six[6] = { (WORD)a, (WORD)(a + 1), (WORD)(a + 2), (WORD)(a + 2), (WORD)(a + 1),
                                      (WORD)(a + 3) };
                appMemcpy(Out, Six, sizeof(Six));
                Out += 6;
            }
            // Each sheet has its own 2 * n vertices, in the order FillVertices writes them, so
            // after a sheet of 30 points the next starts at 60.
            v += 2 * n;
        }
        Done++;
    }
}

FTrailEmitterIndexBuffer::~FTrailEmitterIndexBuffer()
{
    if (ptrGCNData)
        appFree(ptrGCNData);
}

// The indices are generated on the first call and the same memory is handed out afterwards. The
// buffer keeps ownership and frees it in its destructor; an empty buffer yields null.
void FTrailEmitterIndexBuffer::GetContentsPtr(WORD** Out)
{
    if (!ptrGCNData && GetSize() > 0)
    {
        ptrGCNData = (WORD*)ParticleAllocOrFail(nullptr, GetSize(), "FTrailEmitterIndexBuffer", "Malloc");
        GetContents(ptrGCNData);
    }
    *Out = ptrGCNData;
}

void* ParticleAllocOrFail(void* Old, INT Size, const char* Tag, const char* Operation)
{
    void* const Result = Old ? GMalloc->Realloc(Old, Size, Tag, nullptr) : GMalloc->Malloc(Size, Tag, nullptr);
    // Null for a size of 0 is not treated as a failure.
    if (!Result && Size > 0)
    {
        appMallocFailureMessage(Size, Tag, Operation);
        GError->Logf("%s of %d bytes for %s failed", Operation, Size, Tag);
    }
    return Result;
}
