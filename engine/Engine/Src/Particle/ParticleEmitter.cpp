/*=============================================================================
    ParticleEmitter.cpp: the emitter's tables and life cycle, its script
    natives, and the particle lookup the audio follows.
=============================================================================*/
#include "MaterialClasses.h"
#include "ParticleClasses.h"
#include "Sound.h"
#include "UnEngine.h"

// Keeps an emitter's per-particle data in one allocated block, manages its life from load to
// destruction, and serves script calls and particle lookups. Initialize lays out the tables and
// resets the running state; CleanUp frees them, and an edit does both in turn. Drawing itself is
// left to subclasses, which share these settings: SetUpParticleMaterial fills them, a subclass may
// override some, and SharedParticleMaterial copies them into the engine's one particle material.
// That copy happens at the call, so later changes have no effect until it is called again.
FParticleMaterialSettings GParticleMaterialSettings;

namespace
{
    // One table of the layout: where its pointer goes and what one slot takes.
    struct FTableSlot
    {
        // Address of the table's pointer inside Tables, so one list can both add up the sizes and
        // hand out the addresses.
        void** Pointer;
        size_t ElementSize;
        // An absent table takes no space and its pointer stays null, which readers test for.
        UBOOL  bPresent;
    };

    // Every table starts on an 8-byte boundary, so records holding a
    // pointer (spawn locations) stay aligned on this host.
    size_t AlignTable(size_t Bytes) { return (Bytes + 7) & ~(size_t)7; }

    UBOOL AllOnes(const FRangeVector& R)
    {
        const FLOAT Values[] = { R.X.Min, R.X.Max, R.Y.Min, R.Y.Max, R.Z.Min, R.Z.Max };
        FLOAT Lo = Values[0], Hi = Values[0];
        for (FLOAT V : Values)
        {
            Lo = Min(Lo, V);
            Hi = Max(Hi, V);
        }
        // If both the lowest and the highest value are 1, the six are all 1.
        return Lo == 1.f && Hi == 1.f;
    }

    UBOOL IsConstant(const FRangeVector& R)
    {
        // Each axis must be fixed, but the axes may differ from one another.
        return R.X.Min == R.X.Max && R.Y.Min == R.Y.Max && R.Z.Min == R.Z.Max;
    }
}

/*-----------------------------------------------------------------------------
    Tables.
-----------------------------------------------------------------------------*/

void UParticleEmitter::AllocateTables(INT N)
{
    const UBOOL bScaleByVelocity = ScaleSizeXByVelocity || ScaleSizeYByVelocity || ScaleSizeZByVelocity;
    const UBOOL bCollides = UseCollision || UseCollisionPlanes;

    // The colour multiplier folds into a constant, or away, when the range allows.
    UseConstantColorMultiplier = 0;
    // Colours taken from a spawning mesh need a table whatever the multiplier range says, so that
    // case is tested first.
    UBOOL bColorTable = 0;
    if (MeshSpawning && MeshSpawningStaticMesh && UseColorFromMesh)
        bColorTable = 1;
    else if (AllOnes(ColorMultiplierRange))
        bColorTable = 0;
    else if (IsConstant(ColorMultiplierRange))
        UseConstantColorMultiplier = 1;
    else
        bColorTable = 1;

    FParticleTables& T = Tables;
    // LocationTable must stay first and always present: its address is the start of the block, and
    // it is the pointer given to appFree here and in CleanUp.
    const FTableSlot Slots[] = {
        { (void**)&T.LocationTable, sizeof(FVector), 1 },
        { (void**)&T.SizeTable, sizeof(FVector), 1 },
        { (void**)&T.TimeTable, sizeof(FLOAT), 1 },
        { (void**)&T.ColorTable, sizeof(FColor), 1 },
        { (void**)&T.FlagsTable, sizeof(BYTE), 1 },
        { (void**)&T.VelocityTable, sizeof(FVector), 1 },
        { (void**)&T.MaxLifetimeTable, sizeof(FLOAT), 1 },
        { (void**)&T.OldLocationTable, sizeof(FVector), UseOldLocation() || bCollides || bScaleByVelocity },
        { (void**)&T.StartSizeTable, sizeof(FVector), UseSizeScale || bScaleByVelocity },
        { (void**)&T.SpinTable, sizeof(FSpinInfo), SpinParticles },
        { (void**)&T.RevolutionTable, sizeof(FRevolutionInfo), UseRevolution },
        { (void**)&T.ColorMultiplierTable, sizeof(FVector), bColorTable },
        { (void**)&T.VelocityMultiplierTable, sizeof(FVector), UseVelocityScale },
        { (void**)&T.HitCountTable, sizeof(INT), bCollides && UseMaxCollisions },
        { (void**)&T.SubdivisionTable, sizeof(signed char), UseRandomSubdivision },
        { (void**)&T.AnimOffsetTable, sizeof(signed char),
          AnimationUSubdivisions > 0 && AnimationVSubdivisions > 0 && !UseAnimationScale && UseRandomStartFrame },
        { (void**)&T.SpawnLocationTable, sizeof(FSpawnLocationInfo), SpawnLocations.Num() > 0 },
    };

    // Sizes are rounded table by table: 10 particles need 10 flag bytes, which take 16, and 120
    // location bytes, which take 120.
    size_t Total = 0;
    for (const FTableSlot& Slot : Slots)
        if (Slot.bPresent)
            Total += AlignTable(Slot.ElementSize * (size_t)N);

    TablesSize = N;
    if (Tables.LocationTable)
        appFree(Tables.LocationTable);
    // Clears pointers left from the previous layout, so a table no longer wanted reads as null
    // instead of pointing into the freed block.
    appMemset(&Tables, 0, (INT)(sizeof(Tables)));
    TablesMallocSize = (INT)Total;
    BYTE* Block = nullptr;
    if (Total)
    {
        Block = (BYTE*)appMalloc(Total, "Particle tables");
        if (!Block)
        {
            // No tables: the emitter has no slots, so nothing indexes them.
            appMallocFailureMessage(Total, "Particle tables", "Malloc");
            TablesSize = 0;
            TablesMallocSize = 0;
            return;
        }
    }
    for (const FTableSlot& Slot : Slots)
    {
        if (!Slot.bPresent || !Block)
            continue;
        *Slot.Pointer = Block;
        // Must advance by the same rounded size that went into Total, or the last tables would run
        // past the block.
        Block += AlignTable(Slot.ElementSize * (size_t)N);
    }
    // A zero flag byte means not alive. The remaining tables are left unset, so a slot's
    // PFLAG_Alive has to be tested before its data is used.
    if (Tables.FlagsTable)
        appMemset(Tables.FlagsTable, 0, (INT)(N));
}

void UParticleEmitter::Initialize(INT NewMaxParticles)
{
    // The slot count comes from a package: no negative count, and no block
    // larger than its size field can say.
    const INT N = Clamp(NewMaxParticles, 0, 0x100000);
    // Comes before Reset and the MaxActiveParticles line, which takes the slot count that was
    // really obtained.
    AllocateTables(N);
    Reset();
    // The tables are already laid out, so SpinTable may exist while the flag is off; the mesh
    // emitters therefore test both.
    if (SpinParticles && SpinsPerSecondRange.IsZero() && StartSpinRange.IsZero())
        SpinParticles = 0;
    RealExtentMultiplier = ExtentMultiplier;
    // A normal close to zero has no direction to keep and becomes exactly zero.
    RealMeshNormal = MeshNormal.SizeSquared() < 1e-8f ? FVector(0.f, 0.f, 0.f) : MeshNormal.SafeNormal();
    MaxActiveParticles = TablesSize;       // 0 when the tables could not be had
    // Remembers the configured value for execReset, since triggers may toggle Disabled.
    Backup_Disabled = Disabled;
    Initialized = 1;
}

void UParticleEmitter::CleanUp()
{
    TablesSize = 0;
    TablesMallocSize = 0;
    // May run twice in a row, or without tables: the pointer is null by then and nothing is freed.
    if (Tables.LocationTable)
        appFree(Tables.LocationTable);
    appMemset(&Tables, 0, (INT)(sizeof(Tables)));
    Initialized = 0;
    ActiveParticles = 0;
    ParticleIndex = 0;
    CurParticleEmitterTime = 0.f;
}

void UParticleEmitter::Reset()
{
    ActiveParticles = 0;
    RenderableParticles = 0;
    ParticleIndex = 0;
    OtherIndex = 0;
    AllParticlesDead = 0;
    WarmedUp = 0;
    // The link to the owner is dropped too, so code that runs after a Reset must cope with no
    // owner until it is set again.
    Owner = nullptr;
    // Both times are drawn afresh, so successive resets can differ.
    InitialDelay = InitialDelayRange.GetRand();
    TimeTillReset = AutoResetTimeRange.GetRand();
    CurParticleEmitterTime = 0.f;
}

void UParticleEmitter::Scale(FLOAT F)
{
    // Scales the ranges that new particles are drawn from, so 10 to 30 becomes 20 to 60 for a
    // factor of 2. Live particles keep their sizes and speeds. Of the polar range only Z takes
    // part.
    for (FRange* R : { &StartLocationRange.X, &StartLocationRange.Y, &StartLocationRange.Z, &StartLocationPolarRange.Z,
                       &StartSizeRange.X, &StartSizeRange.Y, &StartSizeRange.Z, &StartVelocityRange.X,
                       &StartVelocityRange.Y, &StartVelocityRange.Z })
    {
        R->Min *= F;
        R->Max *= F;
    }
    MaxAbsVelocity *= F;
}

/*-----------------------------------------------------------------------------
    Object life cycle.
-----------------------------------------------------------------------------*/

void UParticleEmitter::PostLoad()
{
    Super::PostLoad();
    // Waits until the base class has finished loading, since the layout depends on the loaded
    // properties.
    Initialize(MaxParticles);
}

void UParticleEmitter::Destroy()
{
    // Sounds on its particles hold the emitter's address.
    if (USound::Audio)
        USound::Audio->ParticleEmitterDestroyed(this);
    // The tables go before the base class tears the object down.
    CleanUp();
    Super::Destroy();
}

void UParticleEmitter::PostEditChange()
{
    CleanUp();
    Initialize(MaxParticles);
    if (UseCollisionPlanes)
        for (FPlane& Plane : CollisionPlanes)
        {
            FVector Normal(Plane.X, Plane.Y, Plane.Z);
            // A plane without a usable normal is left alone, as dividing by its length would blow
            // up. Otherwise (0, 0, 2) becomes (0, 0, 1).
            if (Normal.Size() < 1e-8f)
                continue;
            Normal = Normal / Normal.Size();
            Plane.X = Normal.X;
            Plane.Y = Normal.Y;
            Plane.Z = Normal.Z;
        }
    Super::PostEditChange();
}

void UParticleEmitter::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Emitter");
    UObject::CountMem(Count);
    // Follows the block actually held: the figure is 0 after CleanUp or a failed allocation.
    Count.Add(TablesMallocSize);
    Count.EndUObject(false);
}

INT UParticleEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                      FRenderInterface* RI)
{
    // Being asked to draw marks the emitter as active again. Subclasses call this first and return
    // their own count.
    Inactive = 0;
    return 0;
}

UMaterial* SharedParticleMaterial()
{
    // The engine may not exist yet, so callers can receive null.
    URevPartMat* const M = GEngine ? GEngine->ParticleMaterial : nullptr;
    if (!M)
        return nullptr;
    const FParticleMaterialSettings& S = GParticleMaterialSettings;
    M->ParticleBlending = S.ParticleBlending;
    M->Material = S.Material;
    M->BlendBetweenAnimationFrame = S.BlendBetweenAnimationFrame;
    M->RenderTwoSided = S.RenderTwoSided;
    M->UseTFactor = S.UseTFactor;
    M->AlphaTest = S.AlphaTest;
    M->AlphaRef = S.AlphaRef;
    M->AcceptsProjectors = S.AcceptsProjectors;
    M->ZTest = S.ZTest;
    M->ZWrite = S.ZWrite;
    M->GlowParticle = S.GlowParticle;
    M->Wireframe = S.Wireframe;
    M->IsSprite = S.IsSprite;
    M->GlowColor = S.GlowColor;
    return M;
}

void UParticleEmitter::SetUpParticleMaterial(const FParticleView& View, UBOOL bBlendFrames) const
{
    // GlowColor and GlowParticle are not written here and keep their last values; an emitter that
    // relies on them sets them itself.
    FParticleMaterialSettings& M = GParticleMaterialSettings;
    M.ParticleBlending = DrawStyle;
    M.Material = View.RendMap == 7 ? nullptr : Texture;
    M.BlendBetweenAnimationFrame = bBlendFrames;
    // Default for the shared settings; UMeshEmitter replaces it with its own property.
    M.RenderTwoSided = 1;
    M.UseTFactor = 0;
    M.AlphaTest = AlphaTest;
    M.AlphaRef = AlphaRef;
    M.AcceptsProjectors = AcceptsProjectors;
    M.ZTest = ZTest;
    M.ZWrite = ZWrite;
    M.Wireframe = View.bWire;
    M.IsSprite = 0;
}

UParticleEmitter* UParticleEmitter::OtherEmitter(INT& Index) const
{
    // The empty list is ruled out first, because the clamp below would otherwise have an upper
    // limit of -1.
    if (!Owner || Owner->Emitters.Num() == 0)
        return nullptr;
    // The caller's index is corrected in place: with 3 emitters, 7 becomes 2 and -1 becomes 0.
    Index = Clamp(Index, 0, Owner->Emitters.Num() - 1);
    return Owner->Emitters(Index);
}

void UParticleEmitter::GetParticleLocationAndVelocity(const FParticleHandle& Handle, FVector& OutLocation,
                                                      FVector& OutVelocity)
{
    const UParticleEmitter* const E = Handle.ParticleEmitter;
    const INT i = Handle.ParticleIndex;
    // The range tests come before the flag is read, so a stale handle never indexes outside the
    // tables. After CleanUp the active count is 0 and the lookup fails here.
    if (E && i >= 0 && i < E->ActiveParticles && i < E->TablesSize && E->Tables.FlagsTable
        && (E->Tables.FlagsTable[i] & PFLAG_Alive))
    {
        OutLocation = E->Tables.LocationTable[i];
        OutVelocity = E->Tables.VelocityTable[i];
        return;
    }
    // A particle that is gone reports zeros, the same values as one resting at the origin.
    OutLocation = FVector(0.f, 0.f, 0.f);
    OutVelocity = FVector(0.f, 0.f, 0.f);
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

void UParticleEmitter::execSpawnParticle(FFrame& Stack, void* const Result)
{
    P_GET_INT(Amount);
    P_FINISH;
    // An emitter that does not respawn would stay finished, so the request wakes it.
    if (Amount > 0 && AllParticlesDead && !RespawnDeadParticles)
        AllParticlesDead = 0;
    // Requests add up here; no particle is created during the call.
    DeferredParticles += Amount;
}

void UParticleEmitter::execSetMaxParticles(FFrame& Stack, void* const Result)
{
    P_GET_INT(NewMax);
    P_FINISH;
    MaxParticles = NewMax;
    // Rebuilds the tables, so the existing particles are lost. Initialize limits the slot count to
    // between 0 and 0x100000, while MaxParticles keeps the value given.
    PostEditChange();
}

void UParticleEmitter::execTrigger(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // An emitter meant for a higher detail level than the current one ignores the trigger
    // altogether.
    if (Owner && Owner->Level && DetailMode > Owner->Level->DetailMode)
        return;
    if (TriggerDisabled)
        Disabled = !Disabled;
    // Owner is null after this, so the detail check that needs it stands above.
    if (ResetOnTrigger)
        Reset();
    if (PauseSpawningOnTrigger)
        PauseSpawning = !PauseSpawning;
    // Adds to what earlier triggers left over, as Reset does not clear it. The fraction is cut
    // off, so 4.8 adds 4 and 0.9 adds nothing.
    CurrentSpawnOnTrigger += appTrunc(SpawnOnTriggerRange.GetRand());
    if (CurrentSpawnOnTrigger != 0)
    {
        Inactive = 0;
        AllParticlesDead = 0;
    }
}

void UParticleEmitter::execReset(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Undoes the toggling done by triggers, returning to the value saved when the emitter was
    // initialised.
    Disabled = Backup_Disabled;
    Reset();
}
