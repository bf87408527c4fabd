/*=============================================================================
    FluidSurface.cpp: the fluid surface's grid and its simulation: a damped
    wave equation stepped at UpdateRate in leapfrog form over two height
    buffers swapped by index, disturbed by touching actors, noise,
    oscillators and plings. The tick only records time; drawing steps it.
=============================================================================*/
#include "ParticleClasses.h"

#include <cmath>
#include "Level.h"
#include "RenderInterface.h"

/*-----------------------------------------------------------------------------
    The grid.
-----------------------------------------------------------------------------*/

// Package values a step cannot live with: a rate of 0 or less would step
// forever, a spacing of 0 would divide by zero.
void AFluidSurfaceInfo::ApplyMinimums()
{
    // Both sizes are bounded before Init multiplies them into a vertex count.
    FluidXSize = Clamp(FluidXSize, 0, (INT)MaxGridSize);
    FluidYSize = Clamp(FluidYSize, 0, (INT)MaxGridSize);
    // The negated test also catches NaN, which would pass a plain check for 0 or less.
    if (!(UpdateRate > 0.f))
        UpdateRate = 1.f;
    // Only NaN differs from itself, so the second test replaces it. A negative spacing is let
    // through, which is why Pling takes its absolute value.
    if (!(FluidGridSpacing != 0.f) || FluidGridSpacing != FluidGridSpacing)
        FluidGridSpacing = 1.f;
}

// Runs on load, spawn, edit and move alike, so it must be repeatable: streams are created once,
// and the heights are kept while the vertex count stays the same.
void AFluidSurfaceInfo::Init()
{
    const INT OldN = Verts0.Num();
    ApplyMinimums();
    if (!VertexStreamDyn)
        VertexStreamDyn = new FFluidSurfaceVertexStreamDyn(this);
    if (!VertexStreamSta)
        VertexStreamSta = new FFluidSurfaceVertexStreamSta(this);
    if (!IndexBuffer)
        IndexBuffer = new FFluidSurfaceIndexBuffer(this);
    const INT N = FluidXSize * FluidYSize;
    if (OldN != N)
    {
        Verts0.Empty();
        Verts1.Empty();
        ClampBitmap.Empty();
        Verts0.AddZeroed(N);
        Verts1.AddZeroed(N);
        // One bit per vertex, rounded up to whole 32-bit words: 33 vertices need 2.
        ClampBitmap.AddZeroed((N + 31) / 32);
        LatestVerts = 0;
        // The recorded triangle list holds the old grid: record it again.
        if (gcnDispList && GFluidDisplayListInterface)
            GFluidDisplayListInterface->DestroyDisplayList(gcnDispList);
        gcnDispList = nullptr;
    }
    // Centres the grid on the actor: 5 columns spaced 10 apart span 40, so X runs from -20 to 20.
    const FLOAT HalfX = 0.5f * (FluidXSize - 1) * FluidGridSpacing;
    const FLOAT HalfY = 0.5f * (FluidYSize - 1) * FluidGridSpacing;
    FluidOrigin = FVector(-HalfX, -HalfY, 0.f);
    const FLOAT HalfZ = BaseBVHeight * FluidHeightScale;
    FluidBoundingBox = FBox(FVector(-HalfX, -HalfY, -HalfZ), FVector(HalfX, HalfY, HalfZ));
    // Filled last, once the sizes, origin and buffers are settled.
    VertexStreamSta->InitFromFluid();
    VertexStreamDyn->InitFromFluid();
    IndexBuffer->InitFromFluid();
    if (XLevel)
        ClearRenderData();
}

UBOOL AFluidSurfaceInfo::IsClamped(INT i) const
{
    // Vertex 37 is bit 5 of word 1. The cast to DWORD keeps the shift unsigned for bit 31, and an
    // index outside the bitmap counts as not clamped.
    return i >= 0 && i / 32 < ClampBitmap.Num() && (((DWORD)ClampBitmap(i / 32) >> (i % 32)) & 1);
}

// The one way in for noise and plings. Border and clamped vertices are silently left alone, so
// callers need not filter them out.
void AFluidSurfaceInfo::AddHeight(INT X, INT Y, FLOAT Amount)
{
    const INT i = X + Y * FluidXSize;
    TArray<FLOAT>& Heights = Newest();
    if (IsInterior(X, Y) && !IsClamped(i) && i < Heights.Num())
        Heights(i) += Amount;
}

/*-----------------------------------------------------------------------------
    Life cycle.
-----------------------------------------------------------------------------*/

void AFluidSurfaceInfo::PostLoad()
{
    Super::PostLoad();
    Init();
}

void AFluidSurfaceInfo::PostEditChange()
{
    Super::PostEditChange();
    Init();
}

void AFluidSurfaceInfo::PostEditMove()
{
    Init();
}

void AFluidSurfaceInfo::Spawned()
{
    Init();
}

UBOOL AFluidSurfaceInfo::Tick(FLOAT DeltaTime, ELevelTick TickType)
{
    // Assigned, not summed, so ticks that pass without a draw do not build up a backlog of steps.
    LastDeltaTime = DeltaTime;
    return 1;
}

/*-----------------------------------------------------------------------------
    Stepping.
-----------------------------------------------------------------------------*/

void AFluidSurfaceInfo::GatherOscillators()
{
    if (!XLevel)
        return;
    for (AActor* Actor : XLevel->Actors)
    {
        AFluidSurfaceOscillator* const Oscillator = Cast<AFluidSurfaceOscillator>(Actor);
        // Picks up oscillators already in the level that point at this surface; later changes come
        // through the oscillator's own PostEditChange and Destroy.
        if (Oscillator && !Oscillator->bDeleteMe && Oscillator->FluidInfo == this)
            Oscillators.AddItem(Oscillator);
    }
}

// Steps the time the last tick recorded. A frame longer than the cap of
// steps loses the rest rather than stalling the frame.
void AFluidSurfaceInfo::Update()
{
    // Update zeroes this time when it is done, so a second call before the next tick does not step
    // the surface again.
    if (!(LastDeltaTime > 0.f))
        return;
    // Repeated here because the properties may have changed since Init, and the next line divides
    // by the rate.
    ApplyMinimums();
    const FLOAT Step = 1.f / UpdateRate;
    if (!bHasWarmedUp)
    {
        GatherOscillators();
        // The time is counted in whole steps, so that summing never drifts a step in or out.
        for (INT Steps = 0; Steps * Step < WarmUpTime * FluidTimeScale && Steps < MaxStepsPerUpdate; Steps++)
            UpdateSimulation(Step);
        bHasWarmedUp = 1;
    }
    // Time short of a step carries over: at a rate of 20 a step is 0.05, so 0.12 seconds gives two
    // steps and leaves 0.02 for the next update.
    TimeRollover += LastDeltaTime * FluidTimeScale;
    for (INT Steps = 0; TimeRollover > Step && Steps < MaxStepsPerUpdate; Steps++)
    {
        UpdateSimulation(Step);
        TimeRollover -= Step;
    }
    // Still more than a step left means the cap was hit; dropping it keeps one slow frame from
    // burdening those after it.
    if (TimeRollover > Step)
        TimeRollover = 0.f;
    LastDeltaTime = 0.f;
}

// Order matters: disturbances go into the newest heights, the swap turns that buffer into the
// current one, and WaveStep reads it while overwriting the older. Disturbing after the swap would
// alter the older heights instead.
void AFluidSurfaceInfo::UpdateSimulation(FLOAT DeltaTime)
{
    TouchRipples();
    Noise(DeltaTime);
    DriveOscillators(DeltaTime);
    LatestVerts = 1 - LatestVerts;
    WaveStep(DeltaTime);
}

void AFluidSurfaceInfo::TouchRipples()
{
    const FCoords Frame = ToLocal();
    for (INT i = 0; i < Touching.Num(); i++)
    {
        AActor* const A = Touching(i);
        if (!A || !A->bDisturbFluidSurface || A->bDeleteMe || A->GetAProjectile())
            continue;
        // Only motion along the surface's plane makes ripples: components 3 and 4 give a speed of
        // 5, while an actor moving straight through it or standing still adds nothing.
        const FLOAT vx = A->Velocity | Frame.XAxis;
        const FLOAT vy = A->Velocity | Frame.YAxis;
        const FLOAT Speed = appSqrt(vx * vx + vy * vy);
        Pling(A->Location, A->FluidSurfaceShootStrengthMod * Speed * RippleVelocityFactor, A->CollisionRadius);
    }
}

void AFluidSurfaceInfo::Noise(FLOAT DeltaTime)
{
    // Without an interior there is nowhere to draw a vertex from.
    if (FluidXSize < 3 || FluidYSize < 3)
        return;
    // The expected number of hits in this step. At 2.5, two are certain and the leftover 0.5 is
    // the chance of a third, so low frequencies still average out correctly.
    const FLOAT x = DeltaTime * FluidNoiseFrequency;
    if (!(x > 0.f))
        return;
    INT n = Min(appFloor(x), (INT)MaxStepsPerUpdate);
    if (appFrand() < x - n)
        n++;
    for (INT k = 0; k < n; k++)
    {
        // A width of 10 gives columns 1 to 8, leaving out the border. The size check above also
        // keeps the divisor from reaching zero.
        const INT cx = appRand() % (FluidXSize - 2) + 1;
        const INT cy = appRand() % (FluidYSize - 2) + 1;
        if (IsClamped(cx + cy * FluidXSize))
            continue;
        // Scaled by the step length, so the strength acts as a rate per second.
        AddHeight(cx, cy, FluidNoiseStrength.GetRand() * (1.f / UpdateRate));
    }
}

void AFluidSurfaceInfo::DriveOscillators(FLOAT DeltaTime)
{
    for (INT i = 0; i < Oscillators.Num(); i++)
    {
        AFluidSurfaceOscillator* const O = Oscillators(i);
        if (!O || O->bDeleteMe || !O->FluidInfo || O->FluidInfo->bDeleteMe)
            continue;
        O->OscTime += DeltaTime;
        FLOAT s = O->Strength;
        // At a frequency of nearly zero the oscillator pushes with constant strength, which also
        // avoids dividing by it.
        if (O->Frequency > 0.0001f)
        {
            // The remainder keeps the sine's argument small however long the oscillator runs.
            // Frequency 2 at time 1.625 leaves 0.125 of a 0.5 second period, a quarter cycle, so
            // with Phase 0 the push is at full Strength. A Phase of 255 adds a whole turn.
            const FLOAT Cycle = O->Frequency * (FLOAT)appFmod(O->OscTime, 1.f / O->Frequency) + O->Phase / 255.f;
            s = O->Strength * appSin(2.f * PI * Cycle);
        }
        O->FluidInfo->Pling(O->Location, s, O->Radius);
    }
}

// Leapfrog: Out holds the heights one step older than Cur until overwritten.
void AFluidSurfaceInfo::WaveStep(FLOAT DeltaTime)
{
    const INT N = FluidXSize * FluidYSize;
    // Buffers that do not match the current sizes must not be indexed, so the step is skipped
    // until Init has resized them.
    if (FluidXSize < 3 || FluidYSize < 3 || Verts0.Num() != N || Verts1.Num() != N)
        return;
    const FLOAT* const Cur = &Shown()(0);
    FLOAT* const Out = &Newest()(0);
    // The squared distance a wave travels per step, in grid cells: speed 100, step 0.05 and
    // spacing 10 give 0.25. This scheme needs k of at most 0.5 without damping, or heights grow
    // without bound.
    const FLOAT k = (FluidSpeed * DeltaTime) * (FluidSpeed * DeltaTime) / (FluidGridSpacing * FluidGridSpacing);
    const FLOAT d = 1.f - FluidDamping * DeltaTime;
    const INT W = FluidXSize;
    // The border is never written, so it acts as a fixed edge that reflects waves.
    for (INT y = 1; y <= FluidYSize - 2; y++)
        for (INT x = 1; x <= FluidXSize - 2; x++)
        {
            const INT i = x + y * W;
            if (UseAnimationMask && IsClamped(i))
                continue;
            // Neighbours come only from Cur, so the scan order does not matter, and Out's old
            // value is read before it is replaced. With k 0.25 and no damping, a lone height of 1
            // over older zeros stays 1 while each direct neighbour rises to 0.25.
            Out[i] = d * (2.f * Cur[i] + k * (Cur[i - 1] + Cur[i + 1] + Cur[i - W] + Cur[i + W] - 4.f * Cur[i]) - Out[i]);
        }
}

/*-----------------------------------------------------------------------------
    Disturbances.
-----------------------------------------------------------------------------*/

void AFluidSurfaceInfo::Pling(const FVector& Position, FLOAT Strength, FLOAT Radius)
{
    // Script can call this directly, so it does not rely on ApplyMinimums having run.
    if (FluidXSize <= 0 || FluidYSize <= 0 || !(UpdateRate > 0.f) || FluidGridSpacing == 0.f)
        return;
    const FVector P = WorldToLocal().TransformFVector(Position);
    // A position off the grid is pulled to its nearest edge. With the origin at -20 and spacing
    // 10, a local X of 7 gives 2.7, hence column 2.
    const INT cx = Clamp(appTrunc((P.X - FluidOrigin.X) / FluidGridSpacing), 0, FluidXSize - 1);
    const INT cy = Clamp(appTrunc((P.Y - FluidOrigin.Y) / FluidGridSpacing), 0, FluidYSize - 1);
    const FLOAT Step = 1.f / UpdateRate;
    // A tiny, negative or NaN radius disturbs a single vertex.
    if (!(Radius > 0.01f))
    {
        AddHeight(cx, cy, Strength * Step);
        return;
    }
    // Only vertices within the grid can change; the loop stays on it.
    const INT r = Min(appCeil(Radius / Abs(FluidGridSpacing)), (INT)MaxGridSize);
    const FLOAT R2 = Radius * Radius;
    for (INT y = Max(cy - r, 1); y <= Min(cy + r, FluidYSize - 2); y++)
        for (INT x = Max(cx - r, 1); x <= Min(cx + r, FluidXSize - 2); x++)
        {
            // Measured from the true position, not the rounded vertex, so a moving disturbance
            // glides smoothly across cells.
            const FLOAT dx = x * FluidGridSpacing + FluidOrigin.X - P.X;
            const FLOAT dy = y * FluidGridSpacing + FluidOrigin.Y - P.Y;
            const FLOAT D2 = dx * dx + dy * dy;
            // Keeps the square root's argument positive. The push is dome-shaped: with radius 5, a
            // vertex 3 away gets 4/5 of the strength, fading to nothing at the rim.
            if (D2 < R2)
                AddHeight(x, y, Strength * (appSqrt(R2 - D2) / Radius) * Step);
        }
}

void AFluidSurfaceInfo::execPling(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Position);
    P_GET_FLOAT(Strength);
    // Optional in script; left out, it is 0 and the pling hits one vertex.
    P_GET_VALUE(FLOAT, Radius, 0.f);
    P_FINISH;
    Pling(Position, Strength, Radius);
}

// The surface registers its own native, by name.
Native intAFluidSurfaceInfoexecPling = static_cast<Native>(&AFluidSurfaceInfo::execPling);
// The variable exists so that the registration runs during static initialisation.
static BYTE AFluidSurfaceInfoexecPlingTemp = GRegisterNative(NATIVE_ByName, intAFluidSurfaceInfoexecPling);

/*-----------------------------------------------------------------------------
    Oscillators.
-----------------------------------------------------------------------------*/

void AFluidSurfaceOscillator::PostEditChange()
{
    if (!XLevel)
        return;
    // The surface it belonged to before the edit is not known here, so it is taken off all of them
    // and then added to the present one, leaving a single entry.
    for (AActor* Actor : XLevel->Actors)
        if (AFluidSurfaceInfo* const Surface = Cast<AFluidSurfaceInfo>(Actor); Surface && !Surface->bDeleteMe)
            Surface->Oscillators.RemoveItem(this);
    if (FluidInfo)
        FluidInfo->Oscillators.AddItem(this);
    Super::PostEditChange();
}

void AFluidSurfaceOscillator::Destroy()
{
    Super::Destroy();
    // Otherwise the surface would keep a pointer to this actor after its memory is gone, and
    // DriveOscillators would follow it.
    if (FluidInfo)
        FluidInfo->Oscillators.RemoveItem(this);
}
