/*=============================================================================
    MeshEmitters.cpp: particles drawn as copies of a static mesh, and as
    copies of one animated skeletal pose, each replaying its mesh's section
    display lists under its own transform; the animation playlist and the
    path that particles follow along emitter points.
=============================================================================*/
#include "MeshClasses.h"
#include "ParticleClasses.h"
#include "RenderInterface.h"
#include "ActorServices.h"

namespace
{
    // Half the box's size: per axis the larger corner minus the centre.
    FVector HalfSize(const FBox& Box)
    {
        // For X from -10 to 30 the centre is 10 and the half size 20. Taking the larger corner
        // keeps the result positive even if Min and Max are swapped.
        const FVector Center = Box.GetCenter();
        return FVector(Max(Box.Min.X, Box.Max.X), Max(Box.Min.Y, Box.Max.Y), Max(Box.Min.Z, Box.Max.Z)) - Center;
    }

    void LightFromOwner(AActor* Owner, FDynamicActor* Actor, FDynamicLight** Lights, FRenderInterface* RI)
    {
        // The owner itself is changed, and the flag stays cleared after the draw.
        if (Owner)
            Owner->bUnlit = 0;
        if (Actor)
            RI->SetAmbientLight(Actor->AmbientColor);
        // The list ends at its first null entry; a null list sets no lights.
        for (INT i = 0; Lights && Lights[i]; i++)
            RI->SetLight(i, Lights[i]);
    }

    // The section's geometry: recorded into its list the first time, replayed
    // afterwards (pointed at the frame's skin stream when there is one).
    void DrawSection(FRenderInterface* RI, const FParticleMeshSection& S, FVertexStream* Skin)
    {
        // DisplayList points at a slot held outside this function, so a list recorded for one
        // particle serves the others and later frames. ReleaseRenderData-style cleanup is not done
        // here; the slot's holder keeps the list.
        if (!*S.DisplayList)
        {
            RI->CreateDisplayLists();
            void* const List = RI->BeginDisplayList(0);
            *S.DisplayList = List;
            RI->DrawPrimitive(S.IsStrip ? PT_TriangleStrip : PT_TriangleList, S.FirstIndex, S.NumPrimitives,
                              S.MinIndex, S.MaxIndex);
            RI->EndDisplayList(List);
            RI->EndCreateDisplayLists();
        }
        else
            RI->CallDisplayList(Skin ? RI->PatchDL_Stream(*S.DisplayList, Skin) : *S.DisplayList, 0);
    }

    // A material the mesh draws with its own set-up. The material's own
    // display list is the device's; this one records it when it is set.
    void SetMeshMaterial(FRenderInterface* RI, UMaterial* Material)
    {
        // The bracket lets the material record its own list while it is being set.
        RI->CreateDisplayLists();
        RI->SetMaterial(Material, nullptr, nullptr, nullptr);
        RI->EndCreateDisplayLists();
    }

    FMatrix OwnerFrame(const AActor* Owner)
    {
        // Row vectors: the left matrix acts first, so the owner's rotation turns a particle about
        // the owner's origin before the move to its location. The owner's scale takes no part.
        return FRotationMatrix(Owner->Rotation) * FTranslationMatrix(Owner->Location);
    }

    FRotator SpinRotator(const FSpinInfo& Spin, FLOAT Time)
    {
        // FRotator takes pitch, yaw, roll, so spin Y drives pitch, X yaw and Z roll. Values are in
        // rotator units, 65536 to a turn: start 1000 plus 16384 per second gives 33768 after two
        // seconds.
        return FRotator(appTrunc(Time * Spin.SpinsPerSecond.Y + Spin.StartSpin.Y),
                        appTrunc(Time * Spin.SpinsPerSecond.X + Spin.StartSpin.X),
                        appTrunc(Time * Spin.SpinsPerSecond.Z + Spin.StartSpin.Z));
    }
}

/*-----------------------------------------------------------------------------
    UMeshEmitter.
-----------------------------------------------------------------------------*/

void UMeshEmitter::PostEditChange()
{
    UParticleEmitter::PostEditChange();
    // Ends in this class's Initialize, so MeshExtent follows a newly chosen mesh.
    CleanUp();
    Initialize(MaxParticles);
}

void UMeshEmitter::Initialize(INT NewMaxParticles)
{
    // Must come first: the base sets RealExtentMultiplier to the bare ExtentMultiplier, which the
    // last line here replaces with one scaled by the mesh.
    UParticleEmitter::Initialize(NewMaxParticles);
    // A level starting may still read the mesh's indices (projectors clip
    // against them): its lists, which take them, wait for the first draw.
    const FBox Bounds = StaticMesh && GParticleMeshSource ? GParticleMeshSource->StaticMeshBounds(StaticMesh) : FBox(0);
    // Without valid bounds the previous MeshExtent is kept.
    if (Bounds.IsValid)
        MeshExtent = HalfSize(Bounds);
    RealExtentMultiplier = ExtentMultiplier * MeshExtent;
}

void UMeshEmitter::UpdateParticles(FLOAT DeltaTime)
{
    UParticleEmitter::UpdateParticles(DeltaTime);
    // An invalid box means there is nothing to enclose, and growing it would invent a volume.
    if (!BoundingBox.IsValid)
        return;
    // The base box is built around particle positions, so room is added for the mesh itself. A
    // MeshExtent of (10, 20, 5) widens every side by 40.
    BoundingBox = BoundingBox.ExpandBy(2.f * MeshExtent.GetMax());
    // The pivot shifts the mesh away from its particle by up to this length, in whatever direction
    // the particle is turned.
    if (Owner)
        BoundingBox = BoundingBox.ExpandBy(Owner->PrePivot.Size());
}

INT UMeshEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                  FRenderInterface* RI)
{
    // Called for its side effect of clearing Inactive; its count of 0 is ignored.
    UParticleEmitter::RenderParticles(Actor, View, Lights, RI);
    const FParticleStaticMesh* const Data =
        StaticMesh && GParticleMeshSource ? GParticleMeshSource->StaticMesh(StaticMesh) : nullptr;
    if (!Data)
        return 0;
    FVector Center, Extent;
    // The light sphere is centred on the particles' box with half its diagonal as radius, so it
    // encloses the box.
    BoundingBox.GetCenterAndExtents(Center, Extent);
    RI->EnableLighting(UseMeshLighting, 0, UseMeshLighting, nullptr, View.RendMap == 7, FSphere(Center, Extent.Size()));
    if (UseMeshLighting)
        LightFromOwner(Owner, Actor, Lights, RI);
    TArray<FVertexStream*> Streams = Data->Streams;
    RI->SetVertexStreams(VS_FixedFunction, Streams.GetData(), Streams.Num());
    RI->SetIndexBuffer(Data->IndexBuffer, 0);
    if (Data->ListColors)
        RI->SetDL_ColorStream(Data->ListColors);

    const FVector PrePivot = Owner ? Owner->PrePivot : FVector(0.f, 0.f, 0.f);
    // TablesSize is 0 when the tables could not be allocated, which keeps the loops below from
    // indexing null tables.
    const INT Limit = Min(ActiveParticles, TablesSize);
    // Counts draws, not particles: 10 live particles on a mesh of 3 sections return 30.
    INT Drawn = 0;
    // Sections form the outer loop so that a material is set once per section instead of once per
    // particle.
    for (INT s = 0; s < Data->Sections.Num(); s++)
    {
        const FParticleMeshSection& Section = Data->Sections(s);
        // The owner's skin of this index, else the mesh's own material.
        UMaterial* const Skin = Owner && s < Owner->Skins.Num() && Owner->Skins(s) ? Owner->Skins(s) : Section.Material;
        if (Section.NumPrimitives <= 0 || !Section.DisplayList)
            continue;
        if (!UseMeshBlendMode)
        {
            // Fills the shared settings from the emitter first; the lines after it override them
            // for a mesh. SharedParticleMaterial copies the settings when called, so the overrides
            // have to be in place before that.
            SetUpParticleMaterial(View, 0);
            FParticleMaterialSettings& M = GParticleMaterialSettings;
            M.Material = View.RendMap == 7 ? nullptr : Skin;
            M.RenderTwoSided = RenderTwoSided;
            M.UseTFactor = !UseMeshLighting;
            if (!UseMeshLighting)
                M.GlowColor = FColor(255, 255, 255, 255);
            RI->SetMaterial(SharedParticleMaterial(), nullptr, nullptr, nullptr);
        }
        else
            SetMeshMaterial(RI, Skin);
        for (INT j = 0; j < Limit; j++)
        {
            // Dead slots stay within the active range, so each one is tested.
            if (!(Tables.FlagsTable[j] & PFLAG_Alive))
                continue;
            Drawn++;
            // Applied left to right: pivot removed, scaled, spun, then moved to the particle. With
            // PrePivot Z 10 and size 2, a vertex at Z 15 ends 10 above the particle. Scaling
            // before the spin keeps uneven sizes along the mesh's own axes.
            FMatrix Transform = FTranslationMatrix(-PrePivot) * FScaleMatrix(Tables.SizeTable[j]);
            if (SpinParticles && Tables.SpinTable)
                Transform = Transform * FRotationMatrix(SpinRotator(Tables.SpinTable[j], Tables.TimeTable[j]));
            Transform = Transform * FTranslationMatrix(Tables.LocationTable[j]);
            // Relative particles store their locations in the owner's frame, so that frame is
            // applied last.
            if (CoordinateSystem == PTCS_Relative && Owner)
                Transform = Transform * OwnerFrame(Owner);
            RI->SetTransform(TT_LocalToWorld, Transform);
            RI->SetGlobalColor(Tables.ColorTable[j]);
            DrawSection(RI, Section, nullptr);
        }
    }
    RI->UnSetAllLight();
    return Drawn;
}

/*-----------------------------------------------------------------------------
    UAnimMeshEmitter.
-----------------------------------------------------------------------------*/

void UAnimMeshEmitter::PostEditChange()
{
    UParticleEmitter::PostEditChange();
    CleanUp();
    Initialize(MaxParticles);
}

void UAnimMeshEmitter::Initialize(INT NewMaxParticles)
{
    UParticleEmitter::Initialize(NewMaxParticles);
    if (Mesh && GParticleMeshSource)
    {
        MeshExtent = HalfSize(GParticleMeshSource->MeshBounds(Mesh));
        RealExtentMultiplier = ExtentMultiplier * MeshExtent;
    }
    // Z's upper limit is copied to X and Y; the lower limits stay as they were.
    DampingFactorRange.X.Max = DampingFactorRange.Y.Max = DampingFactorRange.Z.Max;
    // -1 marks a playlist not yet started. With a count of 0, the first StepPlaylist call moves
    // straight on to entry 0.
    AnimIndex = -1;
    AnimCount = 0;
}

INT UAnimMeshEmitter::RepeatCount(INT Index) const
{
    // An entry without a count plays once.
    if (Index < 0 || Index >= AnimationCount.Num())
        return 1;
    const INT c = AnimationCount(Index);
    // Counts above 128 are read as negative bytes and made positive: 253 gives 3, 200 gives 56,
    // while 128 stays 128.
    return c <= 128 ? c : 256 - c;
}

void UAnimMeshEmitter::UpdateParticle(FLOAT DeltaTime, INT i)
{
    // The spawn table exists only when the emitter has spawn locations, and without it there is no
    // path to follow.
    if (!Tables.SpawnLocationTable || i < 0 || i >= TablesSize)
        return;
    // KeyPath holds the point most recently passed; the particle is travelling from A towards B.
    AParticleEmitterPoint* const A = Cast<AParticleEmitterPoint>(Tables.SpawnLocationTable[i].KeyPath);
    AParticleEmitterPoint* const B = A ? A->NextKeyPoint : nullptr;
    if (!B)
        return;
    FVector& Location = Tables.LocationTable[i];
    const FVector AB = B->Location - A->Location;
    // Compares the travelled distance projected on AB with AB's length, both multiplied by that
    // length. With B 100 units from A, 60 units give 6000 against 10000 and the particle flies on;
    // 120 give 12000 and it has passed B. Sideways drift does not matter.
    if (((Location - A->Location) | AB) <= AB.SizeSquared())
        return;
    // With no point after B the particle keeps its velocity and flies on.
    AParticleEmitterPoint* const C = B->Next();
    if (!C)
        return;
    // The overshoot is dropped, so the next leg starts exactly at B.
    Location = B->Location;
    // Only the length of the random velocity is used; the direction comes from the path.
    const FVector V = B->StartVelocityRange.GetRand();
    FVector Dir = C->Location - B->Location;
    // Points that coincide would otherwise lead to a division by zero.
    if (Dir.Size() > 1e-8f)
        Dir = Dir / Dir.Size();
    Tables.VelocityTable[i] = Dir * V.Size();
    Tables.SpawnLocationTable[i].KeyPath = B;
}

void UAnimMeshEmitter::UpdateParticles(FLOAT DeltaTime)
{
    UParticleEmitter::UpdateParticles(DeltaTime);
    // The largest possible start size bounds the mesh. With UniformSize X alone counts; otherwise
    // Y and Z are considered too.
    FLOAT F = Max(StartSizeRange.X.Min, StartSizeRange.X.Max);
    if (!UniformSize)
        for (const FRange* R : { &StartSizeRange.Y, &StartSizeRange.Z })
            F = Max(F, Max(R->Min, R->Max));
    // A largest size of 2 and a largest half extent of 30 widen the box by 60 on each side.
    BoundingBox = BoundingBox.ExpandBy(F * MeshExtent.GetMax());
    if (Owner)
        BoundingBox = BoundingBox.ExpandBy(F * Owner->PrePivot.Size());
    StepPlaylist(DeltaTime);
}

// Plays the playlist on the owner's instance of the mesh: the next entry
// once the instance stops, each entry its repeat count of times. The owner
// keeps that instance beside its own, so neither its own mesh nor another
// emitter's replaces it.
void UAnimMeshEmitter::StepPlaylist(FLOAT DeltaTime)
{
    if (!Mesh || AnimationName.Num() == 0 || !Owner)
        return;
    // An entry with an empty name holds the playlist there, as does an index left beyond a
    // shortened list; -1 passes because it means not started.
    if (AnimIndex != -1 && (AnimIndex >= AnimationName.Num() || AnimationName(AnimIndex).Len() == 0))
        return;
    const FMeshShownAside Shown(Owner, Mesh);
    if (!Shown.Instance())
        return;
    FMeshInstanceOps& Instance = Shown.Instance()->InstanceOps();
    if (Instance.IsAnimating(0))
    {
        Instance.UpdateAnimation(DeltaTime);
        return;
    }
    // Reached once the previous play has ended. A count of 3 falls to 2 and to 1, replaying each
    // time, and at 0 moves on, so the entry has played three times. A count of 0 also plays once.
    if (--AnimCount <= 0)
    {
        // Past the last entry the playlist starts over.
        AnimIndex = AnimIndex + 1 < AnimationName.Num() ? AnimIndex + 1 : 0;
        AnimCount = RepeatCount(AnimIndex);
    }
    const FName Sequence(*AnimationName(AnimIndex), FNAME_Add);
    Instance.PlayAnim(0, Sequence, 1.f, 0.f, Instance.IsLoopAnim(Sequence));
    // Zero time sets the new sequence going at its beginning without spending any of this frame's
    // time on it.
    Instance.UpdateAnimation(0.f);
}

// Builds the three axes from one source, tried in order: flight direction, spin, then spawn point
// rotation. FollowDirection excludes the others even when the particle has not moved.
FMatrix UAnimMeshEmitter::ParticleTransform(FDynamicActor* Actor, INT j) const
{
    FVector X(1.f, 0.f, 0.f), Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);
    const FVector& Location = Tables.LocationTable[j];
    if (FollowDirection)
    {
        // Without a table of old locations, or without movement, the direction is zero and the
        // axes stay unrotated.
        FVector D = Tables.OldLocationTable ? Location - Tables.OldLocationTable[j] : FVector(0.f, 0.f, 0.f);
        if (D.Size() > 1e-8f)
            D = D / D.Size();
        if (!D.IsZero())
        {
            // The mesh's Y axis points along the flight, with the other two built at right angles
            // to it. Flying along +X gives X = (0, -1, 0), Y = (1, 0, 0) and Z = (0, 0, 1).
            X = (D ^ FVector(0.f, 0.f, 1.f)).SafeNormal();
            Y = D;
            Z = X ^ D;
        }
    }
    else if (SpinParticles && Tables.SpinTable)
    {
        const FMatrix R = FRotationMatrix(SpinRotator(Tables.SpinTable[j], Tables.TimeTable[j]));
        // The rows of a rotation matrix are the turned axes, so they can be taken over directly.
        X = FVector(R.M[0][0], R.M[0][1], R.M[0][2]);
        Y = FVector(R.M[1][0], R.M[1][1], R.M[1][2]);
        Z = FVector(R.M[2][0], R.M[2][1], R.M[2][2]);
    }
    else if (Tables.SpawnLocationTable)
    {
        // The spawn entry is cleared at every spawn; one that names no point
        // any more leaves the particle unrotated.
        const INT Entry = Tables.SpawnLocationTable[j].SpawnParticleIndex;
        if (Entry >= 0 && Entry < SpawnLocations.Num() && SpawnLocations(Entry))
        {
            const FMatrix R = FRotationMatrix(SpawnLocations(Entry)->Rotation);
            X = FVector(R.M[0][0], R.M[0][1], R.M[0][2]);
            Y = FVector(R.M[1][0], R.M[1][1], R.M[1][2]);
            Z = FVector(R.M[2][0], R.M[2][1], R.M[2][2]);
        }
    }
    const FVector& Size = Tables.SizeTable[j];
    if (!(Size.X == 1.f && Size.Y == 1.f && Size.Z == 1.f))
    {
        // Scaling the turned axes equals scaling the mesh before turning it, so sizes follow the
        // mesh's own axes.
        X *= Size.X;
        Y *= Size.Y;
        Z *= Size.Z;
    }
    FMatrix M = FMatrix::Identity;
    // Axes fill the first three rows and the location the fourth; the last column keeps its
    // identity values.
    const FVector* Rows[] = { &X, &Y, &Z, &Location };
    for (INT r = 0; r < 4; r++)
    {
        M.M[r][0] = Rows[r]->X;
        M.M[r][1] = Rows[r]->Y;
        M.M[r][2] = Rows[r]->Z;
    }
    if (CoordinateSystem == PTCS_Relative && Owner)
        M = M * OwnerFrame(Owner);
    return M;
}

INT UAnimMeshEmitter::RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                      FRenderInterface* RI)
{
    UParticleEmitter::RenderParticles(Actor, View, Lights, RI);
    // One pose is fetched for the whole emitter and shared by its particles, which is why this
    // sits outside the loops. The pose belongs to the owner, so no owner means nothing to draw.
    const FParticleSkinnedMesh* const Data =
        Mesh && Owner && GParticleMeshSource ? GParticleMeshSource->SkinnedFrame(Mesh, Owner) : nullptr;
    if (!Data || !Data->SkinStream)
        return 0;
    // Lighting follows UseMeshBlendMode here, unlike UMeshEmitter, which has UseMeshLighting for
    // it.
    RI->EnableLighting(UseMeshBlendMode, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    if (UseMeshBlendMode)
        LightFromOwner(Owner, Actor, Lights, RI);
    RI->SetDynamicStream(VS_FixedFunction, Data->SkinStream);
    RI->SetDynamicIndexBuffer(Data->IndexBuffer, 0);

    const INT Limit = Min(ActiveParticles, TablesSize);
    INT Drawn = 0;
    for (const FParticleMeshSection& Section : Data->Sections)
    {
        if (!Section.Material || !Section.DisplayList)
            continue;
        SetMeshMaterial(RI, Section.Material);
        if (Section.NumPrimitives <= 0)
            continue;
        for (INT j = 0; j < Limit; j++)
        {
            if (!(Tables.FlagsTable[j] & PFLAG_Alive))
                continue;
            Drawn++;
            // The particle's colour reaches the mesh as ambient light, replacing the one set from
            // the actor.
            if (UseParticleColor)
                RI->SetAmbientLight(Tables.ColorTable[j]);
            if (RenderTwoSided)
                GParticleMaterialSettings.RenderTwoSided = 1;
            RI->SetTransform(TT_LocalToWorld, ParticleTransform(Actor, j));
            DrawSection(RI, Section, Data->SkinStream);
        }
    }
    // Lighting is put back to off after the last section, so later draws do not inherit it.
    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    RI->UnSetAllLight();
    return Drawn;
}
