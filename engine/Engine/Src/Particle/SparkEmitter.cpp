/*=============================================================================
    SparkEmitter.cpp: sparks drawn as chains of line segments along the
    ballistic path each has flown since its launch.
=============================================================================*/
#include "ParticleClasses.h"
#include "RenderInterface.h"

namespace
{
    // Segments per spark; more would only overflow the stream's byte count.
    constexpr INT MaxSegments = 4096;
}

// Segment counts are worked out only in Initialize, so an edited setting takes effect through a
// full tear-down and rebuild.
void USparkEmitter::PostEditChange()
{
    UParticleEmitter::PostEditChange();
    CleanUp();
    Initialize(MaxParticles);
}

void USparkEmitter::Initialize(INT NewMaxParticles)
{
    UParticleEmitter::Initialize(NewMaxParticles);
    // The larger end of the range sets one count for all sparks, never below 2. A range of 5 to 10
    // gives 10 segments and 20 vertices per spark.
    NumSegments = Min(appTrunc(Max(2.f, Max(LineSegmentsRange.Min, LineSegmentsRange.Max))), MaxSegments);
    VerticesPerParticle = 2 * NumSegments;
    IndicesPerParticle = 2 * NumSegments;
    PrimitivesPerParticle = NumSegments;
    // SparkData runs parallel to the base tables, one entry per slot, so it is sized after the
    // base call from TablesSize.
    SparkData.Empty();
    SparkData.AddZeroed(TablesSize);
}

void USparkEmitter::CleanUp()
{
    UParticleEmitter::CleanUp();
    // Spawning, counting and filling all check SparkData.Num(), so once it is empty they touch no
    // spark.
    SparkData.Empty();
}

void USparkEmitter::SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags, const FVector& LocalOffset)
{
    UParticleEmitter::SpawnParticle(Index, SpawnTime, Flags, SpawnFlags, LocalOffset);
    // The base call comes first because the launch record below copies the location and velocity
    // it leaves in the tables. A slot outside either array gets no record.
    if (Index < 0 || Index >= TablesSize || Index >= SparkData.Num() || !Tables.LocationTable)
        return;
    FSparkData& R = SparkData(Index);
    R.TimeBeforeVisible = TimeBeforeVisibleRange.GetRand();
    R.TimeBetweenSegments = TimeBetweenSegmentsRange.GetRand();
    R.LaunchLocation = Tables.LocationTable[Index];
    R.LaunchVelocity = Tables.VelocityTable[Index];
}

INT USparkEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                   FRenderInterface* RI)
{
    UParticleEmitter::RenderParticles(Actor, View, Lights, RI);
    // Also keeps the division below from dividing by zero before Initialize has set the count.
    if (!Texture || VerticesPerParticle <= 0)
        return 0;
    INT N = 0;
    // FillSegments uses the same limit and the same alive test, so the number counted here matches
    // what it writes.
    const INT Limit = Min(Min(ActiveParticles, TablesSize), SparkData.Num());
    for (INT i = 0; i < Limit; i++)
        N += (Tables.FlagsTable[i] & PFLAG_Alive) != 0;
    // The stream's byte count is an INT.
    N = Min(N, MAXINT / (VerticesPerParticle * (INT)sizeof(FSparkVertex)));
    if (N == 0)
        return 0;
    FSparkVertexStream Stream(this, N);
    const UBOOL bRelative = CoordinateSystem == PTCS_Relative && Owner;
    RI->SetTransform(TT_LocalToWorld, bRelative ? FRotationMatrix(Owner->Rotation) * FTranslationMatrix(Owner->Location)
                                                : FMatrix::Identity);
    SetUpParticleMaterial(View, 0);
    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
    RI->SetIndexBuffer(nullptr, 0);
    RI->SetMaterial(SharedParticleMaterial(), nullptr, nullptr, nullptr);
    // No index buffer is set: the line list takes the vertices in pairs, one pair per segment.
    RI->DrawPrimitive(PT_LineList, First, N * PrimitivesPerParticle, -1, -1);
    return N;
}

// Dest must hold MaxSparks times VerticesPerParticle vertices. Live slots are packed without gaps.
void USparkEmitter::FillSegments(void* Dest, INT MaxSparks)
{
    FSparkVertex* Out = (FSparkVertex*)Dest;
    INT Written = 0;
    const INT Limit = Min(Min(ActiveParticles, TablesSize), SparkData.Num());
    for (INT j = 0; j < Limit && Written < MaxSparks; j++)
    {
        if (!(Tables.FlagsTable[j] & PFLAG_Alive))
            continue;
        const FLOAT T = Tables.TimeTable[j];
        const FColor C = Tables.ColorTable[j];
        const FSparkData& R = SparkData(j);
        auto At = [&](FLOAT t) { return R.LaunchLocation + R.LaunchVelocity * t + Acceleration * (t * t); };
        for (INT l = 0; l < NumSegments; l++)
        {
            // Segments run back in time from the spark's present age and stop at launch. At age
            // 0.25 with 0.1 between segments, four segments span 0.25 to 0.15, 0.15 to 0.05, 0.05
            // to 0, and 0 to 0. The last has no length but is still written, which keeps the
            // vertex count per spark constant.
            const FLOAT t0 = Max(0.f, T - l * R.TimeBetweenSegments);
            const FLOAT t1 = Max(0.f, T - (l + 1) * R.TimeBetweenSegments);
            // V steps along the chain, 0, 0.25, 0.5 and 0.75 for four segments, while U runs from
            // 0 at the newer end of each segment to 1 at the older.
            const FLOAT V = (FLOAT)l / NumSegments;
            *Out++ = { At(t0), C, 0.f, V };
            *Out++ = { At(t1), C, 1.f, V };
        }
        Written++;
    }
}
