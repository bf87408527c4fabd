/*=============================================================================
    ParticleClasses.h: particle emitters, the sprite emitter and the
    emitter actor.

    An emitter keeps the state of its particles as parallel arrays indexed
    by slot (FParticleTables), carved from one allocation that Initialize
    makes and CleanUp frees; the optional arrays exist only when a setting
    needs them, and every use of one tests its pointer. The tables are never
    stored: PostLoad rebuilds them. Slots form a ring: ParticleIndex is the
    next slot to spawn into and wraps at MaxActiveParticles, so new
    particles overwrite the oldest once the ring is full.

    The emitter actor (AEmitter) initialises its emitters on first use,
    updates each enabled one once per tick, keeps their bounds and destroys
    or resets itself when everything has died. Sprites are drawn as quads
    that the render device pulls from FillVertexBuffer while it copies the
    frame's dynamic stream.

    All particle code runs on the main thread and takes no lock. Package
    settings that index something (other emitters, the slot count) are
    bounded before they are used.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "RenderResources.h"
#include "GameplayClasses.h"
#include "Info.h"

class FDynamicActor;
class FDynamicLight;
struct FProjectorList;
class FRenderInterface;

// Particle flags, one byte per slot.
enum EParticleFlags : BYTE
{
    PFLAG_Alive   = 0x01,
    PFLAG_Resting = 0x02,   // came to rest after a bounce: no more motion or collision
    PFLAG_Fresh   = 0x04,   // spawned by this frame's update: not moved until the next
};

// What SpawnParticle leaves out of the start location.
enum EParticleSpawnFlags : INT
{
    SPAWN_NoGlobalOffset  = 0x01,
    SPAWN_NoOwnerLocation = 0x02,
};

enum EParticleCoordinateSystem : BYTE
{
    PTCS_Independent = 0,   // spawned at the actor, then lives in world space
    PTCS_Relative    = 1,   // relative to the actor, drawn through its transform
    PTCS_Absolute    = 2,   // world coordinates; the actor's location is not added
};

// Spin and revolution records, in rotation units (65536 to a turn).
struct FSpinInfo
{
    FVector SpinsPerSecond;
    FVector StartSpin;
};

struct FRevolutionInfo
{
    FVector RevolutionCenter;
    FVector RevolutionsPerSecond;
    FVector RevolutionsMultiplier;
};

struct FSpawnLocationInfo
{
    INT     SpawnParticleIndex;
    AActor* KeyPath;
};

struct FParticleTimeScale
{
    FIELDS_FParticleTimeScale(ENGINE_FIELD_DECL)
};

struct FParticleColorScale
{
    FIELDS_FParticleColorScale(ENGINE_FIELD_DECL)
};

struct FParticleVelocityScale
{
    FIELDS_FParticleVelocityScale(ENGINE_FIELD_DECL)
};

struct FParticleRevolutionScale
{
    FIELDS_FParticleRevolutionScale(ENGINE_FIELD_DECL)
};

struct FParticleTables
{
    FIELDS_FParticleTables(ENGINE_FIELD_DECL)
};

// One particle: its emitter and slot. The audio keeps one per particle
// sound; copy it whole (its size is the host's).
struct FParticleHandle
{
    FIELDS_FParticleHandle(ENGINE_FIELD_DECL)
};

// What a draw needs of the view: the scene renderer fills it from its
// scene node and viewport.
struct FParticleView
{
    FVector ViewOrigin = FVector(0.f, 0.f, 0.f);
    FVector CameraXNorm = FVector(1.f, 0.f, 0.f);
    FVector CameraYNorm = FVector(0.f, 1.f, 0.f);
    FVector CameraZNorm = FVector(0.f, 0.f, 1.f);
    DWORD   DrawFlags = 0;          // 0x08 and 0x10: glow passes
    DWORD   ShowFlags = 0;          // of the viewing player controller; 0x01000000: particles shown
    INT     RendMap = 0;            // of the viewing player controller
    UBOOL   bHasPlayer = 0;         // the view has a player controller
    UBOOL   bWire = 0;
    UBOOL   bLit = 1;               // the viewport draws lit (BF_IsLit)
};

enum : DWORD { SHOW_Particles = 0x01000000, DRAW_GlowPasses = 0x08 | 0x10 };

// The settings every emitter kind gives the engine's one particle material
// before it draws; the material applies them.
struct FParticleMaterialSettings
{
    BYTE       ParticleBlending = 0;
    UMaterial* Material = nullptr;
    UBOOL      BlendBetweenAnimationFrame = 0;
    UBOOL      RenderTwoSided = 0;
    UBOOL      UseTFactor = 0;
    UBOOL      AlphaTest = 0;
    INT        AlphaRef = 0;
    UBOOL      AcceptsProjectors = 0;
    UBOOL      ZTest = 0;
    UBOOL      ZWrite = 0;
    UBOOL      GlowParticle = 0;
    UBOOL      Wireframe = 0;
    UBOOL      IsSprite = 0;
    FColor     GlowColor = FColor(0, 0, 0, 0);
};

// The shared particle material's settings, as the last emitter drawn left them.
extern FParticleMaterialSettings GParticleMaterialSettings;
// The engine's shared particle material with those settings in it (null
// without an engine or a material): what an emitter draws with.
UMaterial* SharedParticleMaterial();

class UParticleEmitter : public ENGINE_SUPER(UParticleEmitter)
{
    DECLARE_ENGINE_CLASS(UParticleEmitter)
    DECLARE_ENGINE_NATIVES(UParticleEmitter)

    // Object life cycle: the tables are rebuilt, never stored.
    void PostLoad() override;
    void Destroy() override;
    void PostEditChange() override;
    void CountMem(FCountMem& Count) override;

    virtual void Initialize(INT NewMaxParticles);
    virtual void CleanUp();
    virtual void Reset();
    virtual void Scale(FLOAT ScaleFactor);
    virtual FLOAT SpawnParticles(FLOAT OldLeftover, FLOAT Rate, FLOAT DeltaTime);
    virtual void SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags,
                               const FVector& LocalLocationOffset);
    virtual void UpdateParticles(FLOAT DeltaTime);
    virtual void UpdateParticle(FLOAT DeltaTime, INT Index) {}
    virtual INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                                FRenderInterface* RI);
    virtual UBOOL UseOldLocation() { return 0; }
    virtual UBOOL UseSpecificUpdate() { return 0; }

    // The slot's location and velocity, or zeros for a dead or unused slot.
    static void GetParticleLocationAndVelocity(const FParticleHandle& Handle, FVector& OutLocation,
                                               FVector& OutVelocity);

    // Another emitter of the owner by a package index, clamped (and stored
    // back) into the owner's list; null without an owner or emitters.
    UParticleEmitter* OtherEmitter(INT& Index) const;

protected:
    // The shared particle material as line-like kinds draw: the emitter's
    // texture, blending and tests, two-sided, no constant colour.
    void SetUpParticleMaterial(const FParticleView& View, UBOOL bBlendFrames) const;

private:
    void AllocateTables(INT N);
    void SpawnRing(INT Count, FLOAT Leftover, FLOAT Rate, FLOAT DeltaTime, UBOOL bMoved);
    void SpawnOne(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags, const FVector& LocalLocationOffset);
    FCoords StartFrame(UBOOL bEffectAxis) const;
    void PlayParticleSound(INT Index, INT Behavior);
    FLOAT SpawnRate() const;
    UBOOL OwnerMoved() const;
    void ExpireParticles(INT N, UBOOL bMoved);
    void MoveParticles(INT N, FLOAT DeltaTime);
    void RevolveParticles(INT N, FLOAT DeltaTime);
    void CollideParticles(INT N, FLOAT DeltaTime);
    void CollideParticle(INT i, FLOAT DeltaTime);
    void SpawnInOtherEmitter(const FVector& HitLocation, const FVector& HitNormal, FLOAT DeltaTime);
    void ScaleParticles(INT N, FLOAT InvDt);
    void ColorParticles(INT N);
    void ClampAndSlowParticles(INT N, FLOAT DeltaTime);
    void FinishUpdate(INT N);
    FVector BoneLocation() const;
    void SpawnAtKeyPoint(INT Index);
};

class USpriteEmitter : public ENGINE_SUPER(USpriteEmitter)
{
    DECLARE_ENGINE_CLASS(USpriteEmitter)

    void PostEditChange() override;
    void Initialize(INT NewMaxParticles) override;
    INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                        FRenderInterface* RI) override;
    UBOOL UseOldLocation() override;
    // Writes one quad per live slot below ActiveParticles into Dest, at most
    // MaxQuads of them (the size of the stream being filled); format 1 or 2.
    virtual INT FillVertexBuffer(void* Dest, const FParticleView& View, INT Format, INT MaxQuads);

    // The two-colour format is used exactly when the animation grid is set.
    UBOOL UsesBlendFormat() const { return AnimationUSubdivisions > 0 && AnimationVSubdivisions > 0; }

private:
    void WriteQuad(BYTE* Out, INT i, INT Format, const FVector& Location, const FVector& A, const FVector& B,
                   FColor Color);
    void AnimationFrame(INT i, FLOAT Life, INT Cells, INT& Frame, INT& Next, FLOAT& Blend) const;
};

class AEmitter : public ENGINE_SUPER(AEmitter)
{
    DECLARE_ENGINE_CLASS(AEmitter)
    DECLARE_ENGINE_NATIVES(AEmitter)

    void CountMem(FCountMem& Count) override;
    UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override;
    void Spawned() override;
    void PostScriptDestroyed() override;

    virtual void Initialize();
    // Copies the first projectors of the list into the shared particle
    // material's slots; answers how many it took.
    virtual INT CheckForProjectors(FProjectorList* Projectors);
    virtual void Kill();
    void Render(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights, FRenderInterface* RI,
                FProjectorList* Projectors);

    // Emitter flags that decide the actor's draw passes (MDF_Transparent, MDF_Glow).
    DWORD DrawFlags() const;

private:
    // One emitter's part of a tick; clears the flags it disproves.
    void TickEmitter(UParticleEmitter* E, FLOAT DeltaTime, UBOOL& bAllDead, UBOOL& bNoneUpdated);
};

struct FBeamEndPointInfo
{
    FIELDS_FBeamEndPointInfo(ENGINE_FIELD_DECL)
};

struct FBeamNoiseScale
{
    FIELDS_FBeamNoiseScale(ENGINE_FIELD_DECL)
};

struct FParticleBeamData
{
    FIELDS_FParticleBeamData(ENGINE_FIELD_DECL)
};

struct FSparkData
{
    FIELDS_FSparkData(ENGINE_FIELD_DECL)
};

// How a beam finds its end (DetermineEndPointBy); the pinned kinds keep the end where it was put.
enum EBeamEndPointType : BYTE
{
    BEAMEND_Velocity         = 0,   // velocity times life time
    BEAMEND_Distance         = 1,   // unit velocity times a distance drawn once
    BEAMEND_RelativeOffset   = 2,   // an end point's offset from the start (pinned)
    BEAMEND_Actor            = 3,   // an end point's actor (pinned)
    BEAMEND_TraceOffset      = 4,   // the relative offset cut short by a trace (pinned)
    BEAMEND_AbsoluteLocation = 5,   // an end point's offset taken as a location (pinned)
    BEAMEND_DistanceBySize   = 6,   // the distance times the particle's size, every update
};

// Beams: each particle is a jagged ribbon from where it spawned to an end
// point, built from a few bending low-frequency points and many crackling
// high-frequency points between them, drawn as one or more sheets turned
// about the beam.
class UBeamEmitter : public ENGINE_SUPER(UBeamEmitter)
{
    DECLARE_ENGINE_CLASS(UBeamEmitter)

    // 16-bit indices: one draw's vertices stay below this.
    enum { MaxDrawVertices = 65536 };

    void PostEditChange() override;
    void Initialize(INT NewMaxParticles) override;
    void CleanUp() override;
    void Scale(FLOAT ScaleFactor) override;
    void SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags,
                       const FVector& LocalLocationOffset) override;
    void UpdateParticles(FLOAT DeltaTime) override;
    INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                        FRenderInterface* RI) override;
    virtual void UpdateActorHitList();
    virtual void UpdateBeamLength(FLOAT DeltaTime);

    // The per-axis noise scale of a key curve at p along the beam; 0 when
    // no key reaches that far (the previous point's noise is reused).
    static UBOOL NoiseScaleAt(const TArray<FBeamNoiseScale>& Keys, FLOAT Repeats, FLOAT p, FVector& Scale);
    // Beams one draw holds: MaxParticles, fewer when their vertices would pass 16-bit indices.
    INT DrawableBeams() const;

private:
    void BuildBeam(INT i, const FVector& Dir, const FVector* End, UBOOL bBranch, FLOAT SpawnTime);
    void Branch(INT i, INT k, const FVector& Point, FLOAT SpawnTime);
    FVector DistanceDirection(INT i, UBOOL bBySize);
};

// Sparks: each particle is a chain of segments along the ballistic path it
// has flown since its launch, recomputed at every draw.
class USparkEmitter : public ENGINE_SUPER(USparkEmitter)
{
    DECLARE_ENGINE_CLASS(USparkEmitter)

    void PostEditChange() override;
    void Initialize(INT NewMaxParticles) override;
    void CleanUp() override;
    void SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags,
                       const FVector& LocalLocationOffset) override;
    INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                        FRenderInterface* RI) override;
    // Writes the segments of at most MaxSparks live sparks into Dest.
    void FillSegments(void* Dest, INT MaxSparks);
};

// A mesh section as the particle code draws it: its material, its index
// range and the display list the device records for it (kept with the mesh).
struct FParticleMeshSection
{
    UMaterial* Material = nullptr;
    UBOOL      IsStrip = 0;
    INT        FirstIndex = 0;
    INT        NumPrimitives = 0;
    INT        MinIndex = 0;
    INT        MaxIndex = 0;
    void**     DisplayList = nullptr;
};

// A static mesh's render data: its box, the streams (vertices, then the
// texture-coordinate sets), its indices and its sections.
struct FParticleStaticMesh
{
    FBox                          BoundingBox = FBox(0);
    TArray<FVertexStream*>        Streams;
    FIndexBuffer*                 IndexBuffer = nullptr;
    TArray<FParticleMeshSection>  Sections;
    // The colours the section lists read per vertex (recorded lists take
    // them from the draw); none when the lists carry their own.
    FVertexStream*                ListColors = nullptr;
};

// A skeletal mesh skinned for its owner this frame: the skin stream, the
// first level of detail's smooth indices and sections.
struct FParticleSkinnedMesh
{
    FVertexStream*                SkinStream = nullptr;
    FIndexBuffer*                 IndexBuffer = nullptr;
    TArray<FParticleMeshSection>  Sections;
};

// Where mesh emitters find the render data of their meshes. The mesh
// classes answer here once they exist; until then (null) a mesh emitter
// draws nothing and keeps its extent.
class FParticleMeshSource
{
public:
    virtual ~FParticleMeshSource() {}
    // The render data, its section lists made first: asked for at draw time only.
    virtual const FParticleStaticMesh* StaticMesh(UStaticMesh* Mesh) = 0;
    // The mesh's box, without making its lists (which take its indices);
    // not valid when the mesh gives no render data.
    virtual FBox StaticMeshBounds(UStaticMesh* Mesh)
    {
        const FParticleStaticMesh* const Data = StaticMesh(Mesh);
        return Data ? Data->BoundingBox : FBox(0);
    }
    // Computes the owner's current skinned frame of Mesh; null when the
    // mesh is not skeletal.
    virtual const FParticleSkinnedMesh* SkinnedFrame(UMesh* Mesh, AActor* Owner) = 0;
    virtual FBox MeshBounds(UMesh* Mesh) = 0;
};
extern FParticleMeshSource* GParticleMeshSource;

// Static-mesh particles: each live particle replays the mesh's section
// display lists under its own transform and colour.
class UMeshEmitter : public ENGINE_SUPER(UMeshEmitter)
{
    DECLARE_ENGINE_CLASS(UMeshEmitter)

    void PostEditChange() override;
    void Initialize(INT NewMaxParticles) override;
    void UpdateParticles(FLOAT DeltaTime) override;
    INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                        FRenderInterface* RI) override;
};

// Animated-mesh particles: one skinned pose shared by all particles, a
// playlist of animations, and particles that fly along emitter points.
class UAnimMeshEmitter : public ENGINE_SUPER(UAnimMeshEmitter)
{
    DECLARE_ENGINE_CLASS(UAnimMeshEmitter)

    void PostEditChange() override;
    void Initialize(INT NewMaxParticles) override;
    void UpdateParticles(FLOAT DeltaTime) override;
    void UpdateParticle(FLOAT DeltaTime, INT Index) override;
    INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                        FRenderInterface* RI) override;
    UBOOL UseOldLocation() override { return FollowDirection; }
    UBOOL UseSpecificUpdate() override { return SpawnLocations.Num() > 0; }

    // Plays of the playlist entry Index: a byte above 128 counts 256 minus it, a missing one 1.
    INT RepeatCount(INT Index) const;

private:
    void StepPlaylist(FLOAT DeltaTime);
    FMatrix ParticleTransform(FDynamicActor* Actor, INT i) const;
};

// A key point that particles spawn at and travel along.
class AParticleEmitterPoint : public ENGINE_SUPER(AParticleEmitterPoint)
{
    DECLARE_ENGINE_CLASS(AParticleEmitterPoint)

    // The next point of the path, or null where the path ends (also a point that links to itself).
    AParticleEmitterPoint* Next() const { return NextKeyPoint != this ? NextKeyPoint : nullptr; }
};

// Sprite vertices as the device reads them: four per particle, host order.
struct FSpriteParticleVertex1
{
    FVector Position;
    FColor  Color;
    FLOAT   U, V;

    static INT GetComponents(FVertexComponent* C)
    {
        C[0] = { CT_Float3, FVF_Position };
        C[1] = { CT_Color, FVF_Specular };
        C[2] = { CT_Float2, FVF_TexCoord0 };
        return 3;
    }
};
static_assert(sizeof(FSpriteParticleVertex1) == 24, "one-colour sprite vertex");

struct FSpriteParticleVertex2
{
    FVector Position;
    FColor  Color2;     // alpha: the blend towards the next frame
    FColor  Color;
    FLOAT   U, V;
    FLOAT   U2, V2;

    static INT GetComponents(FVertexComponent* C)
    {
        C[0] = { CT_Float3, FVF_Position };
        C[1] = { CT_Color, FVF_Diffuse };
        C[2] = { CT_Color, FVF_Specular };
        C[3] = { CT_Float2, FVF_TexCoord0 };
        C[4] = { CT_Float2, FVF_TexCoord1 };
        return 5;
    }
};
static_assert(sizeof(FSpriteParticleVertex2) == 36, "two-colour sprite vertex");

// Beam and spark vertices: position, colour and one texture coordinate.
struct FBeamVertex
{
    FVector Position;
    FColor  Color;
    FLOAT   U, V;

    static INT GetComponents(FVertexComponent* C)
    {
        C[0] = { CT_Float3, FVF_Position };
        C[1] = { CT_Color, FVF_Diffuse };
        C[2] = { CT_Float2, FVF_TexCoord0 };
        return 3;
    }
};
static_assert(sizeof(FBeamVertex) == 24, "beam vertex");
typedef FBeamVertex FSparkVertex;

// The dynamic vertex stream every particle kind hands the device: a fresh
// cache id each time, so the device never reuses an earlier frame's data.
template<class T> class FParticleVertexStream : public FVertexStream
{
public:
    TArray<T> Vertices;
    QWORD     CacheId;

    FParticleVertexStream() : CacheId(MakeCacheID(CID_RenderVertices)) { CheckReUse = 0; }
    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return (INT)sizeof(T); }
    INT GetSize() override { return Vertices.Num() * (INT)sizeof(T); }
    INT GetComponents(FVertexComponent* Components) override { return T::GetComponents(Components); }
    void GetStreamData(void* Dest) override
    {
        if (Vertices.Num())
            appMemcpy(Dest, &Vertices(0), GetSize());
    }
    void GetRawStreamData(void** Dest, INT FirstVertex) override { *Dest = &Vertices(FirstVertex); }
};

// The spark stream holds no vertices either: the device's copy calls the
// emitter, which writes the segments of NumParticles live sparks.
class FSparkVertexStream : public FParticleVertexStream<FSparkVertex>
{
public:
    USparkEmitter* Emitter;
    INT            NumParticles;

    FSparkVertexStream(USparkEmitter* InEmitter, INT InNumParticles)
        : Emitter(InEmitter), NumParticles(InNumParticles) {}
    INT GetSize() override { return NumParticles * Emitter->VerticesPerParticle * (INT)sizeof(FSparkVertex); }
    void GetStreamData(void* Dest) override { Emitter->FillSegments(Dest, NumParticles); }
};

// The sprite streams hold no vertices: the device's copy calls the
// emitter's FillVertexBuffer, bounded by the stream's size.
// The two differ only in their vertex and the format they ask for.
template<class T, INT Format> class TSpriteParticleVertexStream : public FParticleVertexStream<T>
{
public:
    USpriteEmitter*      Emitter;
    INT                  NumParticles;
    const FParticleView& View;

    TSpriteParticleVertexStream(USpriteEmitter* InEmitter, INT InNumParticles, const FParticleView& InView)
        : Emitter(InEmitter), NumParticles(InNumParticles), View(InView) {}
    INT GetSize() override { return NumParticles * 4 * (INT)sizeof(T); }
    void GetStreamData(void* Dest) override { Emitter->FillVertexBuffer(Dest, View, Format, NumParticles); }
};

// One colour per vertex.
class FSpriteParticleVertexStream1 : public TSpriteParticleVertexStream<FSpriteParticleVertex1, 1>
{
public:
    using TSpriteParticleVertexStream::TSpriteParticleVertexStream;
};

// Two colours per vertex, for blending between animation frames.
class FSpriteParticleVertexStream2 : public TSpriteParticleVertexStream<FSpriteParticleVertex2, 2>
{
public:
    using TSpriteParticleVertexStream::TSpriteParticleVertexStream;
};

/*-----------------------------------------------------------------------------
    Trail emitters: every live particle keeps a ring of points and is drawn
    as a strip of quads along them, all strips of an emitter in one draw.
-----------------------------------------------------------------------------*/

struct FTrailPoint
{
    FIELDS_FTrailPoint(ENGINE_FIELD_DECL)
};

struct FTrailParticleState
{
    FIELDS_FTrailParticleState(ENGINE_FIELD_DECL)
};

struct FTrailVertex
{
    FVector Position;
    FColor  Diffuse;
    FLOAT   U, V;

    static INT GetComponents(FVertexComponent* C)
    {
        C[0] = { CT_Float3, FVF_Position };
        C[1] = { CT_Color, FVF_Diffuse };
        C[2] = { CT_Float2, FVF_TexCoord0 };
        return 3;
    }
};
static_assert(sizeof(FTrailVertex) == 24, "trail vertex");

class UTrailEmitter : public ENGINE_SUPER(UTrailEmitter)
{
    DECLARE_ENGINE_CLASS(UTrailEmitter)
    DECLARE_ENGINE_NATIVES(UTrailEmitter)

    // 16-bit indices: one draw's vertices stay within this.
    enum { MaxDrawVertices = 65536, MaxPoints = MaxDrawVertices / 4 };

    void PostEditChange() override;
    void Initialize(INT NewMaxParticles) override;
    void CleanUp() override;
    void SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags,
                       const FVector& LocalLocationOffset) override;
    void UpdateParticle(FLOAT DeltaTime, INT Index) override;
    INT RenderParticles(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                        FRenderInterface* RI) override;
    UBOOL UseSpecificUpdate() override { return 1; }
    virtual FColor SetInitialPointColor(FColor C);

    // Writes the strips of the first MaxTrails drawable trails; the index
    // list of the same strips, vertex numbers running on across them.
    void FillVertices(FTrailVertex* Out, const FParticleView& View, INT MaxTrails);
    void FillIndices(WORD* Out, INT MaxTrails);

    // The point j steps older than the newest of slot Index.
    FTrailPoint& Point(INT Index, INT j)
    {
        const FTrailParticleState& S = TrailInfo(Index);
        const INT Ring = MaxPointsPerTrail;
        return TrailData(Index * Ring + ((S.HeadIndex - j) % Ring + Ring) % Ring);
    }

private:
    // The settings' minimums, applied whenever the rings are sized.
    void ApplyMinimums();
    UBOOL HasTrail(INT Index) const;
    FLOAT Now() const;
    FColor Scaled(FColor C, FLOAT f) const;
    void Stamp(FTrailPoint& P, INT Index, const FVector& Location, FLOAT At);
    void LayPoints(INT Index, FTrailParticleState& S, FLOAT At);
    void ShadePoints(INT Index, const FTrailParticleState& S, FLOAT At);
};

// The trail stream holds no vertices: the device's copy generates them.
class FTrailEmitterVertexStream : public FParticleVertexStream<FTrailVertex>
{
public:
    UTrailEmitter*       Emitter;
    INT                  NumVerts;
    INT                  NumTrails;
    const FParticleView& View;

    FTrailEmitterVertexStream(UTrailEmitter* InEmitter, INT InNumVerts, INT InNumTrails, const FParticleView& InView)
        : Emitter(InEmitter), NumVerts(InNumVerts), NumTrails(InNumTrails), View(InView) {}
    INT GetSize() override { return NumVerts * (INT)sizeof(FTrailVertex); }
    void GetStreamData(void* Dest) override { Emitter->FillVertices((FTrailVertex*)Dest, View, NumTrails); }
};

class FTrailEmitterIndexBuffer : public FIndexBuffer
{
public:
    WORD*          ptrGCNData = nullptr;
    UTrailEmitter* Emitter;
    INT            NumIndices;
    INT            NumTrails;
    QWORD          CacheId;

    FTrailEmitterIndexBuffer(UTrailEmitter* InEmitter, INT InNumIndices, INT InNumTrails)
        : Emitter(InEmitter), NumIndices(InNumIndices), NumTrails(InNumTrails),
          CacheId(MakeCacheID(CID_RenderIndices)) {}
    ~FTrailEmitterIndexBuffer() override;
    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetSize() override { return NumIndices * (INT)sizeof(WORD); }
    void GetContents(void* Dest) override { Emitter->FillIndices((WORD*)Dest, NumTrails); }
    void GetContentsPtr(WORD** Out) override;
    INT GetIndexSize() override { return (INT)sizeof(WORD); }
};

/*-----------------------------------------------------------------------------
    Ribbon trails: script appends sections (pairs of world positions), which
    fade over SectionFadeTime and are drawn as one strip through buffers
    that all trails share.
-----------------------------------------------------------------------------*/

struct FTrailSection
{
    FIELDS_FTrailSection(ENGINE_FIELD_DECL)
};

class ATrail : public ENGINE_SUPER(ATrail)
{
    DECLARE_ENGINE_CLASS(ATrail)
    DECLARE_ENGINE_NATIVES(ATrail)

    // The shared index list bounds one strip to this many sections.
    enum { MaxSections = 200, MaxIndices = 2 * MaxSections };

    UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override;

    virtual void Init();
    virtual void AddFirstSection(FVector& V0, FVector& V1);
    virtual void AddOneSection(FVector& V0, FVector& V1, INT Cut);
    virtual void AddUserSection(FVector& V0, FVector& V1);
    virtual void AddSmoothSection(FVector& V0, FVector& V1, INT Steps);
    virtual void AddCut();
    virtual void Render(FDynamicActor* Actor, const FParticleView& View, FRenderInterface* RI);
    virtual void UpdateTrail();
    void RefreshBoundingBox();
    // Writes two vertices per live section, oldest first.
    void FillVertexBuffer(void* Dest);

    // The ring entry of the k-th live section, oldest first.
    FTrailSection& Section(INT k) { return SectionTable((FirstSectionInd + k) % MaxNbrSection); }

private:
    // Whether Init has sized the ring to MaxNbrSection entries.
    UBOOL HasRing() const { return MaxNbrSection > 0 && SectionTable.Num() == MaxNbrSection; }
    void AddCutPair(FVector& V0, FVector& V1);
    void TouchRenderData();
};

// The buffers all ribbon trails share, made at engine start.
class FTrailIndexBuffer : public FIndexBuffer
{
public:
    WORD* IndexTable = nullptr;
    QWORD CacheId = 0;

    ~FTrailIndexBuffer() override;
    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetSize() override { return ATrail::MaxIndices * (INT)sizeof(WORD); }
    void GetContents(void* Dest) override { appMemcpy(Dest, IndexTable, GetSize()); }
    void GetContentsPtr(WORD** Out) override { *Out = IndexTable; }
    INT GetIndexSize() override { return (INT)sizeof(WORD); }
};

class FTrailVertexStream : public FVertexStream
{
public:
    ATrail* Trail = nullptr;
    QWORD   CacheId = 0;
    INT     Revision = 0;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return 24; }
    INT GetSize() override { return Trail ? Trail->CurSectionNbr * 2 * 24 : 0; }
    INT GetComponents(FVertexComponent* C) override { return FTrailVertex::GetComponents(C); }
    void GetStreamData(void* Dest) override
    {
        if (Trail)
            Trail->FillVertexBuffer(Dest);
    }
    // Trails are drawn only through the dynamic stream.
    void GetRawStreamData(void** Dest, INT FirstVertex) override {}
};

extern FTrailIndexBuffer*  GTrailIndexBuffer;
extern FTrailVertexStream* GTrailVertexBuffer;
// Make the shared trail buffers when missing; free them.
void TrailGlobalInit();
void TrailGlobalRelease();

/*-----------------------------------------------------------------------------
    Fluid surfaces: a square grid of heights stepped at a fixed rate by a
    damped wave equation, disturbed by touching actors, noise, oscillators
    and plings; it advances only when drawn (Render calls Update).
-----------------------------------------------------------------------------*/

class UFluidSurfacePrimitive;
class FFluidSurfaceVertexStreamDyn;
class FFluidSurfaceVertexStreamSta;
class FFluidSurfaceIndexBuffer;

class AFluidSurfaceInfo : public ENGINE_SUPER(AFluidSurfaceInfo)
{
    DECLARE_ENGINE_CLASS(AFluidSurfaceInfo)
    DECLARE_ENGINE_NATIVES(AFluidSurfaceInfo)

    // Vertices along an axis; indices stay within 16 bits.
    enum { MaxGridSize = 255 };
    // Steps one update may run; the rest of a long frame is dropped.
    enum { MaxStepsPerUpdate = 1024 };

    void PostLoad() override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;
    void PostEditChange() override;
    UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override;
    void PostEditMove() override;
    void Spawned() override;
    UBOOL ShouldTrace(AActor* Other, DWORD TraceFlags) override;
    UPrimitive* GetPrimitive() override;

    void Init();
    void Update();
    void UpdateSimulation(FLOAT DeltaTime);
    void Pling(const FVector& Position, FLOAT Strength, FLOAT Radius);
    void Render(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights, FRenderInterface* RI);

    void InitVertexBufferDyn(void* Dest);
    void FillVertexBufferDyn(void* Dest);
    void InitVertexBufferSta(void* Dest);
    void FillIndexBuffer(void* Dest);

    // The buffer disturbances go to, and the one drawn (a step older).
    TArray<FLOAT>& Newest() { return LatestVerts ? Verts0 : Verts1; }
    TArray<FLOAT>& Shown() { return LatestVerts ? Verts1 : Verts0; }
    UBOOL IsInterior(INT X, INT Y) const { return X >= 1 && Y >= 1 && X <= FluidXSize - 2 && Y <= FluidYSize - 2; }
    UBOOL IsClamped(INT i) const;

private:
    // Sizes, spacing and rate a step can use without dividing by zero or looping forever.
    void ApplyMinimums();
    void GatherOscillators();
    void TouchRipples();
    void Noise(FLOAT DeltaTime);
    void DriveOscillators(FLOAT DeltaTime);
    void WaveStep(FLOAT DeltaTime);
    void AddHeight(INT X, INT Y, FLOAT Amount);
    void SetLighting(const FParticleView& View, FDynamicLight** Lights, FRenderInterface* RI);
    void SetSkinMaterial(FRenderInterface* RI);
    void DrawGrid(FRenderInterface* RI);
    void DrawBoundingBox(FRenderInterface* RI);
    void ReleaseRenderData();
};

// The render interface that recorded the surfaces' display lists, which
// destroys them again.
extern FRenderInterface* GFluidDisplayListInterface;

class AFluidSurfaceOscillator : public ENGINE_SUPER(AFluidSurfaceOscillator)
{
    DECLARE_ENGINE_CLASS(AFluidSurfaceOscillator)

    void Destroy() override;
    void PostEditChange() override;
};

// Vertex formats of the surface: positions change every frame, the rest
// is built once.
struct FFluidSurfaceVertexDyn
{
    FVector Position;
};
static_assert(sizeof(FFluidSurfaceVertexDyn) == 12, "dynamic fluid vertex");

struct FFluidSurfaceVertexSta
{
    FVector Normal;
    FColor  Color;
    FLOAT   U, V;
};
static_assert(sizeof(FFluidSurfaceVertexSta) == 24, "static fluid vertex");

// The three render resources of a surface, each owning a table it
// refills from the surface on InitFromFluid.
template<class TVertex> class FFluidSurfaceVertexStream : public FVertexStream
{
public:
    BYTE*              VertexTable = nullptr;
    AFluidSurfaceInfo* Fluid;
    QWORD              CacheId;
    INT                Revision = 0;

    explicit FFluidSurfaceVertexStream(AFluidSurfaceInfo* InFluid)
        : Fluid(InFluid), CacheId(MakeCacheID(CID_RenderVertices)) {}
    ~FFluidSurfaceVertexStream() override
    {
        if (VertexTable)
            appFree(VertexTable);
    }
    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return (INT)sizeof(TVertex); }
    INT GetSize() override { return Fluid->FluidXSize * Fluid->FluidYSize * (INT)sizeof(TVertex); }
    void GetStreamData(void* Dest) override
    {
        if (VertexTable)
            appMemcpy(Dest, VertexTable, GetSize());
    }
    void GetRawStreamData(void** Dest, INT FirstVertex) override
    {
        *Dest = VertexTable ? VertexTable + FirstVertex * sizeof(TVertex) : nullptr;
    }
    virtual void InitFromFluid() = 0;
};

// Positions: refilled from the shown heights whenever the device reads them.
class FFluidSurfaceVertexStreamDyn : public FFluidSurfaceVertexStream<FFluidSurfaceVertexDyn>
{
public:
    using FFluidSurfaceVertexStream::FFluidSurfaceVertexStream;
    INT GetComponents(FVertexComponent* C) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
    void InitFromFluid() override;
};

// Normals, colours and texture coordinates, built once.
class FFluidSurfaceVertexStreamSta : public FFluidSurfaceVertexStream<FFluidSurfaceVertexSta>
{
public:
    using FFluidSurfaceVertexStream::FFluidSurfaceVertexStream;
    INT GetComponents(FVertexComponent* C) override;
    void InitFromFluid() override;
};

class FFluidSurfaceIndexBuffer : public FIndexBuffer
{
public:
    BYTE*              IndexTable = nullptr;
    AFluidSurfaceInfo* Fluid;
    QWORD              CacheId;

    explicit FFluidSurfaceIndexBuffer(AFluidSurfaceInfo* InFluid)
        : Fluid(InFluid), CacheId(MakeCacheID(CID_RenderIndices)) {}
    ~FFluidSurfaceIndexBuffer() override;
    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetSize() override;
    void GetContents(void* Dest) override;
    void GetContentsPtr(WORD** Out) override { *Out = (WORD*)IndexTable; }
    INT GetIndexSize() override { return (INT)sizeof(WORD); }
    virtual void InitFromFluid();
};

// A render table of Size bytes (Old resized, or a new one); running out of
// memory is reported and fatal.
void* ParticleAllocOrFail(void* Old, INT Size, const char* Tag, const char* Operation);

// What the rest of the engine asks of emitters and trails. An emitter
// actor's emitters add their draw passes to F (MDF_Transparent, MDF_Glow
// only): 0 for an actor that is no emitter.
UBOOL EmitterDrawFlags(AActor* Actor, DWORD& F);
// A trail's material; none for an actor that is no trail.
UMaterial* TrailMaterialOf(AActor* Actor);
// The shared particle material, made with the engine object.
URevPartMat* CreateParticleMaterial();
// Classes whose unnamed objects take recycled names, once a map is up.
void SetParticleArbitraryNameClasses();
// What an emitter lacks to draw anything ("particle texture", "particle
// mesh", ...), null when it lacks nothing.
const TCHAR* MissingParticleAsset(UParticleEmitter* Emitter);
