/*=============================================================================
    Actor.h: the actor base class's native structure and registration.

    AActor mirrors its script class field for field (ActorFields.inl). This
    header fixes the layout, the two small structs the actor embeds and the
    registration; the actor's behaviour (transforms, collision, spawning,
    ticking, natives) joins the class with the actor and level code.

    Teardown: the implicit destructor runs Destroy once (through
    ConditionalDestroy), then releases the nine dynamic arrays in the reverse
    of their declaration order, then runs UObject's destructor.
=============================================================================*/
#pragma once

// Types the actor only points to; their owners declare them.
class UStaticMesh;
class UStaticMeshInstance;
class UMesh;
class UMeshInstance;
class UModel;
class UMaterial;
class UConvexVolume;
class USound;
class USoundSet;
class USortingPlaneInfo;
class ULevel;
class FDynamicActor;
class FDynamicLight;
class FOctreeNode;
class FProjectorRenderInfo;
class FStaticProjectorInfo;
class KParams;

// Where a location lies: its zone, the leaf of the level model and the zone's number.
struct FPointRegion
{
    FIELDS_FPointRegion(ENGINE_FIELD_DECL)
};

// The animation state that replication carries.
struct FAnimRep
{
    FIELDS_FAnimRep(ENGINE_FIELD_DECL)
};

// How an actor is drawn.
enum EDrawType
{
    DT_None = 0, DT_Sprite = 1, DT_Mesh = 2, DT_Brush = 3, DT_RopeSprite = 4, DT_VerticalSprite = 5,
    DT_Terraform = 6, DT_SpriteAnimOnce = 7, DT_StaticMesh = 8, DT_DrawType = 9, DT_Particle = 10,
    DT_AntiPortal = 11, DT_FluidSurface = 12, DT_Verlet = 13, DT_NovoWhip = 14, DT_Trail = 15, DT_MAX = 16,
};

// An actor's role here and on the other side of a connection.
enum ENetRole
{
    ROLE_None = 0, ROLE_DumbProxy = 1, ROLE_SimulatedProxy = 2, ROLE_AutonomousProxy = 3,
    ROLE_Authority = 4, ROLE_MAX = 5,
};

enum ERenderStyle
{
    STY_None = 0, STY_Normal = 1, STY_Masked = 2, STY_Translucent = 3, STY_Modulated = 4, STY_Alpha = 5,
    STY_Additive = 6, STY_Subtractive = 7, STY_Particle = 8, STY_AlphaZ = 9, STY_MAX = 10,
};

class AActor : public ENGINE_SUPER(AActor)
{
    DECLARE_ENGINE_CLASS(AActor)
    DECLARE_ENGINE_NATIVES(AActor)
};
