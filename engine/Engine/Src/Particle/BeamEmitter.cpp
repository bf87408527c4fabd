/*=============================================================================
    BeamEmitter.cpp: beams from each particle to an end point: the end
    point modes, the two levels of noise, branching into another emitter,
    dynamic noise at draw time and the sheets drawn about the beam.
=============================================================================*/
#include "Level.h"
#include "ParticleClasses.h"
#include "RenderInterface.h"

#include <cmath>

namespace
{
    // Branch emitters may branch in turn (two beams into each other);
    // nested spawns past this depth do not branch again.
    constexpr INT MaxBranchDepth = 4;
    // Counts the Branch spawns now in progress, one inside another, across all beam emitters.
    // Branch raises it around its spawn loop and lowers it again, so a return added inside that
    // loop would leave it too high.
    INT GBranchDepth = 0;

    // Sheets turn half a turn among them; more than this adds nothing visible.
    constexpr INT MaxSheets = 256;
    // The slot tables of a beam emitter stay below this many points.
    constexpr INT MaxTablePoints = 1 << 24;

    // Measures the width of the widest axis, not the distance from zero: X from -5 to 5 counts as
    // 10.
    FLOAT LargestSpan(const FRangeVector& R)
    {
        return Max(Max(R.X.Max - R.X.Min, R.Y.Max - R.Y.Min), R.Z.Max - R.Z.Min);
    }

    // One point's noise: a draw of Range, scaled by the keys at p when they
    // apply; where no key reaches, Noise keeps the previous point's.
    void DrawNoise(const FRangeVector& Range, const TArray<FBeamNoiseScale>* Keys, FLOAT Repeats, FLOAT p,
                   FVector& Noise)
    {
        // The draw is made even when no key applies, in which case the value is discarded.
        const FVector Drawn = Range.GetRand();
        FVector Scale;
        if (!Keys)
            Noise = Drawn;
        else if (UBeamEmitter::NoiseScaleAt(*Keys, Repeats, p, Scale))
            Noise = Drawn * Scale;
    }

    // Passed by address as the parameter block of the Trigger event, so the members must match
    // that event's parameters in order and type.
    struct FTriggerParms
    {
        AActor* Other;
        APawn*  EventInstigator;
    };
}

/*-----------------------------------------------------------------------------
    Set-up.
-----------------------------------------------------------------------------*/

void UBeamEmitter::PostEditChange()
{
    // The point counts may have changed, so the tables are thrown away and rebuilt at the new
    // sizes.
    UParticleEmitter::PostEditChange();
    CleanUp();
    Initialize(MaxParticles);
}

void UBeamEmitter::Initialize(INT NewMaxParticles)
{
    // Counts come from packages too, not only from editing: below 2 a beam
    // has no segment (and the point walk divides by zero).
    HighFrequencyPoints = Max(HighFrequencyPoints, 2);
    LowFrequencyPoints = Max(LowFrequencyPoints, 2);
    // SheetsUsed is settled first because the vertex limit on the points depends on it: with 4
    // sheets, each point costs 8 vertices.
    SheetsUsed = RotatingSheets > 0 ? Min(RotatingSheets, MaxSheets) : 1;
    // One beam must fit 16-bit indices on its own.
    HighFrequencyPoints = Min(HighFrequencyPoints, MaxDrawVertices / (2 * SheetsUsed));
    LowFrequencyPoints = Min(LowFrequencyPoints, MaxTablePoints);
    const INT H = HighFrequencyPoints, L = LowFrequencyPoints;
    // Keeps particles times points within MaxTablePoints, whichever table is larger. With H = 100
    // and L = 10, at most 16777216 / 100 = 167772 particles remain.
    const INT N = Clamp(NewMaxParticles, 0, MaxTablePoints / Max(H, L));

    UParticleEmitter::Initialize(N);
    // Each sheet has two vertices per point, and two triangles between neighbouring points. Two
    // sheets of 10 points give 40 vertices, 108 indices and 36 triangles.
    VerticesPerParticle = SheetsUsed * 2 * H;
    IndicesPerParticle = SheetsUsed * 6 * (H - 1);
    PrimitivesPerParticle = SheetsUsed * 2 * (H - 1);
    HFPoints.Empty();
    // Sized from TablesSize, so this has to follow the base Initialize. Slot i owns the H entries
    // from i * H here and the L entries from i * L in LFPoints.
    HFPoints.AddZeroed(TablesSize * H);
    LFPoints.Empty();
    LFPoints.AddZeroed(TablesSize * L);
    UpdateActorHitList();
}

void UBeamEmitter::CleanUp()
{
    HFPoints.Empty();
    LFPoints.Empty();
    UParticleEmitter::CleanUp();
}

// Scales the ranges that are lengths: end point offsets, beam distance and both levels of noise.
// Minimum and maximum change together, so the proportions of each range are kept.
void UBeamEmitter::Scale(FLOAT F)
{
    UParticleEmitter::Scale(F);
    for (FBeamEndPointInfo& P : BeamEndPoints)
        for (FRange* R : { &P.OffsetRange.X, &P.OffsetRange.Y, &P.OffsetRange.Z })
        {
            R->Min *= F;
            R->Max *= F;
        }
    for (FRange* R : { &BeamDistanceRange, &LowFrequencyNoiseRange.X, &LowFrequencyNoiseRange.Y,
                       &LowFrequencyNoiseRange.Z, &HighFrequencyNoiseRange.X, &HighFrequencyNoiseRange.Y,
                       &HighFrequencyNoiseRange.Z })
    {
        R->Min *= F;
        R->Max *= F;
    }
}

// Builds HitActors in step with BeamEndPoints, so that one index serves both. Each entry is the
// first actor in the level's list whose tag matches, or null when none does, and null entries are
// kept so that later ones do not shift. Without an owner the list stays as it was.
void UBeamEmitter::UpdateActorHitList()
{
    if (!Owner)
        return;
    HitActors.Empty();
    for (const FBeamEndPointInfo& P : BeamEndPoints)
    {
        AActor* Found = nullptr;
        if (ULevel* const Level = Owner->XLevel)
            for (INT i = 0; i < Level->Actors.Num() && !Found; i++)
                if (Level->Actors(i) && Level->Actors(i)->Tag == P.TargetTag)
                    Found = Level->Actors(i);
        HitActors.AddItem(Found);
    }
}

INT UBeamEmitter::DrawableBeams() const
{
    // Limits the beams to what one draw may index. The test for zero covers a call made before
    // Initialize has set the vertex count.
    return VerticesPerParticle > 0 ? Min(MaxActiveParticles, MaxDrawVertices / VerticesPerParticle) : 0;
}

/*-----------------------------------------------------------------------------
    Building a beam.
-----------------------------------------------------------------------------*/

UBOOL UBeamEmitter::NoiseScaleAt(const TArray<FBeamNoiseScale>& Keys, FLOAT Repeats, FLOAT p, FVector& Scale)
{
    FLOAT Whole;
    // Repeats replays the keys along the beam: with Repeats = 1 and p = 0.75, 1.5 leaves t = 0.5
    // in the second pass.
    const FLOAT t = std::modf((1.f + Repeats) * p, &Whole);
    FVector Previous(1.f, 1.f, 1.f);
    FLOAT q = 0.f;
    for (const FBeamNoiseScale& Key : Keys)
    {
        if (Key.KeyPosition >= t)
        {
            const FLOAT K = Key.KeyPosition;
            // Interpolates from the previous key, or from a scale of 1 at position 0 before the
            // first. With keys at 0.25 (scale 2) and 0.75 (scale 4), t = 0.5 gives a = 0.5 and a
            // scale of 3. Keys must be in rising order, since the first one at or past t ends the
            // search. A key at 0 is used as it stands, which avoids dividing by zero.
            const FLOAT a = K != 0.f ? (t - q) / (K - q) : 1.f;
            Scale = Previous + (Key.NoiseScale - Previous) * a;
            return 1;
        }
        Previous = Key.NoiseScale;
        q = Key.KeyPosition;
    }
    // The position lies past the last key; Scale is left unset, and DrawNoise then keeps its
    // earlier noise.
    return 0;
}

// The velocity-following direction of the distance modes: the slot's
// velocity becomes a unit vector, the beam that times a drawn length.
FVector UBeamEmitter::DistanceDirection(INT i, UBOOL bBySize)
{
    FVector& Velocity = Tables.VelocityTable[i];
    // The unit vector is written back to the table, so a call changes the particle's stored
    // velocity. Zero velocity stays zero and gives a beam of no length.
    Velocity = Velocity.SizeSquared() > 0.f ? Velocity.SafeNormal() : Velocity;
    FVector Dir = Velocity * BeamDistanceRange.GetRand();
    // With unit direction (0, 0, 1), a drawn distance of 200 and a Y size of 0.5, the beam reaches
    // 100 units along Z.
    if (bBySize)
        Dir *= Tables.SizeTable[i].Y;
    return Dir;
}

void UBeamEmitter::SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags, const FVector& LocalOffset)
{
    // The base class fills the slot's location, velocity and lifetime, which the end point modes
    // below read.
    UParticleEmitter::SpawnParticle(Index, SpawnTime, Flags, SpawnFlags, LocalOffset);
    if (Index < 0 || Index >= TablesSize || !Tables.LocationTable)
        return;
    const FVector Start = Tables.LocationTable[Index];
    FVector Dir(0.f, 0.f, 0.f), End(0.f, 0.f, 0.f);
    UBOOL bPinned = 0;
    switch (DetermineEndPointBy)
    {
        // The beam reaches as far as the particle would travel in its whole life at this velocity:
        // 100 units a second for 2 seconds gives 200 units.
        case BEAMEND_Velocity: Dir = Tables.VelocityTable[Index] * Tables.MaxLifetimeTable[Index]; break;
        case BEAMEND_Distance: Dir = DistanceDirection(Index, 0); break;
        case BEAMEND_DistanceBySize: Dir = DistanceDirection(Index, 1); break;
        case BEAMEND_RelativeOffset: case BEAMEND_Actor: case BEAMEND_TraceOffset: case BEAMEND_AbsoluteLocation:
        {
            bPinned = 1;
            INT Chosen = INDEX_NONE;
            if (BeamValueSum != 0.f)
            {
                // Picks an end point in proportion to its weight. With weights 1 and 3, r runs up
                // to 4: r = 2.5 is past the first interval (0 to 1) and falls in the second (1 to
                // 4). A draw of exactly 0 lies in no interval and falls back to the first point
                // below, as does a weight sum of 0.
                const FLOAT r = appFrand() * BeamValueSum;
                FLOAT S = 0.f;
                for (INT p = 0; p < BeamEndPoints.Num() && Chosen == INDEX_NONE; p++)
                {
                    if (S < r && r <= S + BeamEndPoints(p).ChoiceWeight)
                        Chosen = p;
                    else
                        S += BeamEndPoints(p).ChoiceWeight;
                }
            }
            if (Chosen == INDEX_NONE && BeamEndPoints.Num() > 0)
                Chosen = 0;
            if (Chosen == INDEX_NONE)
                break;
            const FBeamEndPointInfo& Point = BeamEndPoints(Chosen);
            if (DetermineEndPointBy == BEAMEND_RelativeOffset)
            {
                Dir = Point.OffsetRange.GetRand();
                End = Start + Dir;
            }
            else if (DetermineEndPointBy == BEAMEND_Actor)
            {
                AActor* const Target = Chosen < HitActors.Num() ? HitActors(Chosen) : nullptr;
                if (Target)
                {
                    End = Target->Location;
                    Dir = End - Start;
                    // The target is triggered once for each particle spawned towards it, during
                    // the spawn itself.
                    if (TriggerEndpoint)
                    {
                        FTriggerParms Parms = { Owner, nullptr };
                        Target->SendEvent(NAME_Trigger, &Parms);
                    }
                }
            }
            else if (DetermineEndPointBy == BEAMEND_TraceOffset)
            {
                Dir = Point.OffsetRange.GetRand();
                End = Start + Dir;
                FCheckResult Hit(1.f);
                // The line check returns 0 when something is hit. Dir is shortened along with End,
                // so the points spread up to the hit and not beyond it.
                if (Owner && Owner->XLevel && !Owner->XLevel->SingleLineCheck(Hit, Owner, Start + Dir, Start, 0xDF))
                {
                    End = Hit.Location;
                    Dir = End - Start;
                }
            }
            else
            {
                // In this mode the range holds a position and not an offset, so Start is left out
                // of End.
                End = Point.OffsetRange.GetRand();
                Dir = End - Start;
            }
            break;
        }
        default: break;
    }
    // Dir is kept, so the beam still heads for the chosen point, but its last point now moves with
    // the noise.
    if (NoiseDeterminesEndPoint)
        bPinned = 0;
    // Branching is allowed here and not in UpdateBeamLength, so a beam branches when it is spawned
    // and not each time it is rebuilt.
    BuildBeam(Index, Dir, bPinned ? &End : nullptr, 1, SpawnTime);
}

// The low- and then the high-frequency points of slot i; End pins the last
// point of both when given.
void UBeamEmitter::BuildBeam(INT i, const FVector& Dir, const FVector* End, UBOOL bBranch, FLOAT SpawnTime)
{
    const INT L = LowFrequencyPoints, H = HighFrequencyPoints;
    if (L < 2 || H < 2 || LFPoints.Num() < (i + 1) * L || HFPoints.Num() < (i + 1) * H)
        return;
    FVector* const LF = &LFPoints(i * L);
    FParticleBeamData* const HF = &HFPoints(i * H);
    const FVector Location = Tables.LocationTable[i];

    LF[0] = Location;
    FVector Noise(0.f, 0.f, 0.f);
    for (INT n = 1; n < L; n++)
    {
        DrawNoise(LowFrequencyNoiseRange, UseLowFrequencyScale ? &LFScaleFactors : nullptr, LFScaleRepeats,
                  (FLOAT)n / L, Noise);
        // Spaces the points evenly from the particle to the end of Dir: with L = 3 and a length of
        // 100 they lie at 0, 50 and 100, each moved by its noise. The noise keys are read at n / L
        // instead, so the last point looks up 2/3 and not 1.
        LF[n] = Location + Dir * ((FLOAT)n / (L - 1)) + Noise;
    }
    if (End)
        LF[L - 1] = *End;

    HF[0].Location = LF[0];
    HF[0].t = 0.f;
    const FLOAT Step = 1.f / (H - 1), Segment = 1.f / (L - 1);
    // s is the distance into the current low-frequency segment, as a fraction of the whole beam,
    // and Seg is that segment's index.
    FLOAT s = Step;
    INT Seg = 0;
    Noise = FVector(0.f, 0.f, 0.f);
    for (INT k = 1; k < H; k++)
    {
        DrawNoise(HighFrequencyNoiseRange, UseHighFrequencyScale ? &HFScaleFactors : nullptr, HFScaleRepeats,
                  (FLOAT)k / H, Noise);
        // Turns s into 0 to 1 within the segment. With H = 5 and L = 3, Step is 0.25 and Segment
        // 0.5: k = 1 gives f = 0.5 in segment 0, k = 2 gives f = 1, k = 3 gives 0.5 in segment 1,
        // and k = 4 lands on the last low point.
        const FLOAT f = s * (L - 1);
        // Rounding of s can move Seg on to the last low point early; there is no next point to
        // blend with then, so that point is used alone.
        const FVector Point = Seg + 1 < L ? LF[Seg] * (1.f - f) + LF[Seg + 1] * f + Noise : LF[Seg] + Noise;
        HF[k].Location = Point;
        HF[k].t = (FLOAT)k / (H - 1);
        if (bBranch)
            Branch(i, k, Point, SpawnTime);
        s += Step;
        // The test is strict so that a point exactly on a segment's end stays in that segment with
        // f = 1.
        if (s > Segment)
        {
            s -= Segment;
            if (Seg < L - 1)
                Seg++;
        }
    }
    // Pinned again after the loop, because the last high point has just been given noise of its
    // own.
    if (End)
        HF[H - 1].Location = *End;
}

void UBeamEmitter::Branch(INT i, INT k, const FVector& Point, FLOAT SpawnTime)
{
    // k counts high-frequency points and starts at 1 in BuildBeam, so the beam's first point does
    // not branch.
    if (!UseBranching || k < BranchHFPointsRange.Min || k > BranchHFPointsRange.Max)
        return;
    const FLOAT p = BranchProbability.GetRand();
    if (!(p >= appFrand()) || BranchEmitter < 0 || GBranchDepth >= MaxBranchDepth)
        return;
    UParticleEmitter* const E = OtherEmitter(BranchEmitter);
    if (!E || E == this || !E->Initialized || E->MaxActiveParticles <= 0)
        return;
    // Set before spawning, because the spawn code reads the emitter's Owner.
    E->Owner = Owner;
    // More spawns than the ring holds would only overwrite each other.
    const INT Count = Min(appTrunc(BranchSpawnAmountRange.GetRand()), E->MaxActiveParticles);
    GBranchDepth++;
    for (INT c = 0; c < Count; c++)
    {
        const INT Slot = E->ParticleIndex;
        E->SpawnParticle(Slot, SpawnTime, 0, SPAWN_NoGlobalOffset | SPAWN_NoOwnerLocation, Point);
        // Copies the beam's age and lifetime to the new particle so that the two run out together.
        if (LinkupLifetime && Slot >= 0 && Slot < E->TablesSize && E->Tables.TimeTable)
        {
            E->Tables.TimeTable[Slot] = Tables.TimeTable[i];
            E->Tables.MaxLifetimeTable[Slot] = Tables.MaxLifetimeTable[i];
        }
        // ActiveParticles covers the highest slot used so far, while ParticleIndex wraps to 0
        // after the last slot, where the oldest entries are overwritten.
        E->ActiveParticles = Max(E->ActiveParticles, Slot + 1);
        E->ParticleIndex = (Slot + 1) % E->MaxActiveParticles;
    }
    GBranchDepth--;
}

/*-----------------------------------------------------------------------------
    Update.
-----------------------------------------------------------------------------*/

void UBeamEmitter::UpdateParticles(FLOAT DeltaTime)
{
    // SpawnParticle needs both the weight sum and the actor list, so they are brought up to date
    // before the base update runs.
    BeamValueSum = 0.f;
    for (const FBeamEndPointInfo& P : BeamEndPoints)
        BeamValueSum += P.ChoiceWeight;
    if (HitActors.Num() != BeamEndPoints.Num())
        UpdateActorHitList();
    if (!Owner)
        return;
    // Keeps the index within the owner's emitters. With an empty list it becomes -1, which Branch
    // takes as no branching.
    if (BranchEmitter >= 0)
        BranchEmitter = Min(BranchEmitter, Owner->Emitters.Num() - 1);
    UParticleEmitter::UpdateParticles(DeltaTime);
    TimeSinceLastDynamicNoise += DeltaTime;
    if (DetermineEndPointBy == BEAMEND_DistanceBySize)
        UpdateBeamLength(DeltaTime);

    const INT H = HighFrequencyPoints;
    BoundingBox.Init();
    const INT N = Min(ActiveParticles, TablesSize);
    for (INT i = 0; i < N; i++)
        if ((Tables.FlagsTable[i] & PFLAG_Alive) && HFPoints.Num() >= (i + 1) * H)
        {
            // Only the two ends of each live beam enter the box; the expansion below makes room
            // for the points between them.
            BoundingBox += HFPoints(i * H).Location;
            BoundingBox += HFPoints(i * H + H - 1).Location;
        }
    if (!BoundingBox.IsValid)
        return;
    FLOAT V = 1.f;
    if (ScaleSizeXByVelocity || ScaleSizeYByVelocity || ScaleSizeZByVelocity)
    {
        // Starts from 0 so that multipliers below 1 can shrink the margin; with no velocity
        // scaling the factor stays 1.
        V = 0.f;
        if (ScaleSizeXByVelocity)
            V = Max(V, ScaleSizeByVelocityMultiplier.X);
        if (ScaleSizeYByVelocity)
            V = Max(V, ScaleSizeByVelocityMultiplier.Y);
        if (ScaleSizeZByVelocity)
            V = Max(V, ScaleSizeByVelocityMultiplier.Z);
    }
    // For example, noise widths of 10 and 40 with V = 1 and a start size of 2 widen the box by
    // 100.
    const FLOAT E1 = (LargestSpan(HighFrequencyNoiseRange) + LargestSpan(LowFrequencyNoiseRange)) * V
                     * Max(StartSizeRange.X.Min, StartSizeRange.X.Max);
    FLOAT M = 1.f;
    if (UseSizeScale && !UseRegularSizeScale)
        for (const FParticleTimeScale& Key : SizeScale)
            M = Max(M, Key.Scale);
    const FLOAT E2 = M * SizeScaleFactor.GetMax();
    BoundingBox = BoundingBox.ExpandBy(E1).ExpandBy(E2);
}

// Redraws the length and rebuilds both levels of points for each live beam, with fresh noise, so
// beams in this mode change shape on every update.
void UBeamEmitter::UpdateBeamLength(FLOAT DeltaTime)
{
    const INT N = Min(ActiveParticles, TablesSize);
    for (INT i = 0; i < N; i++)
        if (Tables.FlagsTable[i] & PFLAG_Alive)
            BuildBeam(i, DistanceDirection(i, 1), nullptr, 0, 0.f);
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

INT UBeamEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                  FRenderInterface* RI)
{
    UParticleEmitter::RenderParticles(Actor, View, Lights, RI);
    if (!Texture)
        return 0;
    const UBOOL bRelative = CoordinateSystem == PTCS_Relative && Owner;
    // The points of a relative emitter are in its owner's space, so the camera is brought there
    // too; the transform set before drawing takes the result to the world.
    const FVector Camera = bRelative ? View.ViewOrigin.TransformPointBy(Owner->ToLocal()) : View.ViewOrigin;

    const INT H = HighFrequencyPoints, Sheets = SheetsUsed, Beams = DrawableBeams();
    FParticleVertexStream<FBeamVertex> Stream;
    Stream.Vertices.AddZeroed(Beams * VerticesPerParticle);
    FRawIndexBuffer Indices;
    Indices.Indices.AddZeroed(Beams * IndicesPerParticle);
    INT N = 0;
    const INT Limit = Min(ActiveParticles, TablesSize);
    // N counts beams written and j the slots searched, so dead particles leave no gaps in the
    // streams.
    for (INT j = 0; j < Limit && N < Beams; j++)
    {
        if (!(Tables.FlagsTable[j] & PFLAG_Alive) || HFPoints.Num() < (j + 1) * H)
            continue;
        const FColor Color = Tables.ColorTable[j];
        const FVector Size = Tables.SizeTable[j];
        // Dynamic noise: the first live beam takes the whole steps of the
        // time gathered, later beams what remains.
        INT NoiseCount = 1;
        const FLOAT T = DynamicTimeBetweenNoiseRange.GetRand();
        if (T != 0.f)
        {
            // With 0.25 seconds gathered and T = 0.1, this gives 2 steps and leaves 0.05 for
            // later. A T of 0 skips the division and keeps the count at 1, so noise is added at
            // every draw.
            NoiseCount = appTrunc(TimeSinceLastDynamicNoise / T);
            TimeSinceLastDynamicNoise = std::fmod(TimeSinceLastDynamicNoise, T);
        }
        FParticleBeamData* const P = &HFPoints(j * H);
        FBeamVertex* Out = &Stream.Vertices(N * VerticesPerParticle);
        WORD* Index = &Indices.Indices(N * IndicesPerParticle);
        for (INT s = 0; s < Sheets; s++)
        {
            // A made-up point before the first, mirrored from the second, gives the first point
            // the direction of the first segment.
            FVector Prev = P[0].Location * 2.f - P[1].Location;
            for (INT k = 0; k < H; k++)
            {
                // Both limits are exclusive: 2 and 5 move points 3 and 4. The offset is added to
                // the stored points, so it builds up from draw to draw.
                if (NoiseCount != 0 && k > DynamicHFNoisePointsRange.Min && k < DynamicHFNoisePointsRange.Max)
                    P[k].Location += DynamicHFNoiseRange.GetRand() * (FLOAT)NoiseCount;
                const FVector D = P[k].Location - Prev;
                // At right angles to both the beam and the line to the camera, so the first sheet
                // turns its face to the viewer.
                FVector Side = (D ^ (Prev - Camera)).SafeNormal();
                if (s > 0)
                    Side = Side.RotateAngleAxis(s * (32768 / Sheets), D.SafeNormal());
                Side *= Size;
                const FLOAT U = P[k].t * BeamTextureUScale;
                *Out++ = { P[k].Location + Side, Color, U, 0.f };
                *Out++ = { P[k].Location - Side, Color, U, BeamTextureVScale };
                Prev = P[k].Location;
            }
            for (INT k = 0; k < H - 1; k++)
            {
                // The first vertex of the pair at point k. With H = 10, sheet 1 and k = 3 in the
                // first beam give 26; v + 2 and v + 3 belong to the next point.
                const INT v = N * VerticesPerParticle + 2 * (s * H + k);
                for (INT Corner : { v, v + 1, v + 2, v + 1, v + 3, v + 2 })
                    *Index++ = (WORD)Corner;
            }
        }
        N++;
    }
    RI->SetTransform(TT_LocalToWorld, bRelative ? FRotationMatrix(Owner->Rotation) * FTranslationMatrix(Owner->Location)
                                                : FMatrix::Identity);
    if (N > 0)
    {
        SetUpParticleMaterial(View, BlendBetweenAnimationFrame && !UseRandomSubdivision);
        RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
        RI->SetMaterial(SharedParticleMaterial(), nullptr, nullptr, nullptr);
        const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
        const INT FirstIndex = RI->SetDynamicIndexBuffer(&Indices, First);
        // Splits the filled indices into equal draws, one for each sheet: 3 beams of 2 sheets and
        // 10 points have 324 indices, drawn as two runs of 162, or 54 triangles each.
        for (INT s = 0; s < Sheets; s++)
            RI->DrawPrimitive(PT_TriangleList, FirstIndex + s * (IndicesPerParticle * N / Sheets),
                              PrimitivesPerParticle * N / Sheets, 0, VerticesPerParticle * N - 1);
    }
    return N;
}
