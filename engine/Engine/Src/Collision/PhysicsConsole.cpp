/*=============================================================================
    PhysicsConsole.cpp: the rigid-body kit's console commands (RAG, KDRAW,
    KTEST, KMAT), the kit's debug visualisation per kind of actor, and the
    debug renderer that turns the kit's debug output into the engine's
    temporary lines and spheres.
=============================================================================*/
#include "PhysicsKitEntry.h"
#include "PhysicsKit.h"
#include "UnEngine.h"

// Handles the kit's console commands and draws its debug output. KExecCommandNovodex picks a
// handler by the first word; the handlers change kit parameters, one actor's physics record or a
// material. NovodexSetRenderDebug decides which actors and shapes the kit visualises, and
// renderData turns the resulting points, lines and triangles into entries in the engine's
// temporary line batch. Everything reaches the kit through the global KNovodexData or the current
// scene, either of which may be absent, so each path tests before use.
PHY_clNovodexDebugRenderer NovodexDebugRenderer;

namespace
{

const char NoKitMessage[] = "Cannot execute Novodex debugging options (No KNovodexData).";

// Null until the kit's data exists; both callers test for that.
NxPhysicsSDK* KitSDK()
{
    return KNovodexData ? KNovodexData->PhysicsSDK : nullptr;
}

// Flips one visualisation parameter between 0 and 1; with visualisation off,
// drawing is first switched on for every actor.
UBOOL ToggleVisualisation(NxParameter Parameter)
{
    NxPhysicsSDK* const Sdk = KitSDK();
    if (!Sdk)
        return 0;
    if (Sdk->getParameter(NX_VISUALIZATION_SCALE) == 0.f)
        NovodexSetRenderDebug(3);
    // Subtracting from 1 turns 0 into 1 and 1 into 0, so the kit itself holds the state and no
    // copy is kept here.
    return Sdk->setParameter(Parameter, 1.f - Sdk->getParameter(Parameter)) ? 1 : 0;
}

struct FDrawToggle
{
    const char* Word;
    NxParameter Parameter;
};

// ExecDraw tries these words in order, so a new switch needs only a new row.
const FDrawToggle DrawToggles[] = {
    { "PIVOT", NX_VISUALIZE_ACTOR_AXES },
    { "MASS", NX_VISUALIZE_BODY_AXES },
    { "INERTIE", NX_VISUALIZE_BODY_MASS_AXES },
    { "JAXE", NX_VISUALIZE_JOINT_LOCAL_AXES },
    { "JLIM", NX_VISUALIZE_JOINT_LIMITS },
    { "LSPEED", NX_VISUALIZE_BODY_LIN_VELOCITY },
    { "ASPEED", NX_VISUALIZE_BODY_ANG_VELOCITY },
    { "LACC", NX_VISUALIZE_BODY_LIN_ACCEL },
    { "AACC", NX_VISUALIZE_BODY_ANG_ACCEL },
    { "LFORCE", NX_VISUALIZE_BODY_LIN_FORCE },
    { "AFORCE", NX_VISUALIZE_BODY_ANG_FORCE },
    { "SHAPE", NX_VISUALIZE_COLLISION_SHAPES },
    { "NORMAL", NX_VISUALIZE_COLLISION_FNORMALS },
    { "CONTACT", NX_VISUALIZE_CONTACT_POINT },
    { "SPHERE", NX_VISUALIZE_COLLISION_SPHERES },
    { "AABB", NX_VISUALIZE_COLLISION_SAP },
    { "CCD", NX_VISUALIZE_COLLISION_SKELETONS },
};

UBOOL ExecDraw(const char* Str, FOutputDevice* Ar)
{
    if (!KNovodexData)
    {
        Ar->Log(NoKitMessage);
        return 0;
    }
    if (ParseCommand(&Str, "COLLISION"))
    {
        // Flips the lowest bit alone and leaves the other draw options as they are.
        KNovodexData->DebugDrawOpt ^= 1;
        return 1;
    }
    const struct
    {
        const char* Word;
        char Mode;
    } Modes[] = { { "OFF", 0 }, { "STAT", 1 }, { "DYN", 2 }, { "ALL", 3 } };
    for (const auto& Mode : Modes)
        if (ParseCommand(&Str, Mode.Word))
        {
            NovodexSetRenderDebug(Mode.Mode);
            return 1;
        }
    for (const FDrawToggle& Toggle : DrawToggles)
        if (ParseCommand(&Str, Toggle.Word))
            return ToggleVisualisation(Toggle.Parameter);
    return 0;
}

// The first live actor of that name that has a kit actor.
AActor* KitActorNamed(const FString& Name)
{
    for (TObjectIterator<AActor> It; It; ++It)
        if (!It->bDeleteMe && It->getNxActor() && appStricmp(It->GetName(), *Name) == 0)
            return *It;
    return nullptr;
}

// Edits the named actor's physics record in place. Parse writes its target only when the key is
// present, so values not named on the line keep their current setting. Returns 0 when no kit actor
// of that name, or no record, is found.
UBOOL ExecTest(const char* Str, FOutputDevice* Ar)
{
    if (!KNovodexData)
    {
        Ar->Log(NoKitMessage);
        return 0;
    }
    FString Name;
    AActor* const Actor = Parse(Str, "Name=", Name) ? KitActorNamed(Name) : nullptr;
    KParams* const P = Actor ? Actor->KinemParamsPtr : nullptr;
    if (!P)
        return 0;
    INT Value;
    if (Parse(Str, "Enable=", Value))
        Actor->KEnabled = Value & 1;
    if (Parse(Str, "Upright=", Value))
        P->bKStayUpright = Value;
    if (Parse(Str, "Rotate=", Value))
        P->bKAllowRotate = Value & 1;
    Parse(Str, "Mass=", P->KMass);
    Parse(Str, "SleepLin=", P->KSleepLinearSpeed);
    Parse(Str, "SleepAng=", P->KSleepAngularSpeed);
    Parse(Str, "MaxAng=", P->KMaxAngularSpeed);
    Parse(Str, "VelDrop=", P->KVelDropBelowThreshold);
    Parse(Str, "DampLin=", P->KLinearDamping);
    Parse(Str, "DampAng=", P->KAngularDamping);
    Parse(Str, "COMX=", P->KCOMOffset.X);
    Parse(Str, "COMY=", P->KCOMOffset.Y);
    Parse(Str, "COMZ=", P->KCOMOffset.Z);
    // The six values are the upper triangle of a symmetric matrix stored row by row, so entries 0,
    // 3 and 5 are its diagonal.
    Parse(Str, "TensorX=", P->KInertiaTensor[0]);
    Parse(Str, "TensorY=", P->KInertiaTensor[3]);
    Parse(Str, "TensorZ=", P->KInertiaTensor[5]);
    // Starting from zero means an axis not named adds nothing, and a line without any speed skips
    // the call altogether.
    FVector Linear(0.f, 0.f, 0.f), Angular(0.f, 0.f, 0.f);
    Parse(Str, "SPEEDX=", Linear.X);
    Parse(Str, "SPEEDY=", Linear.Y);
    Parse(Str, "SPEEDZ=", Linear.Z);
    Parse(Str, "SPEEDRX=", Angular.X);
    Parse(Str, "SPEEDRY=", Angular.Y);
    Parse(Str, "SPEEDRZ=", Angular.Z);
    if (!Linear.IsZero() || !Angular.IsZero())
        Actor->KAddSpeeds(Linear, Angular);
    // The lines above change only the engine's record; this passes it on to the kit, so it has to
    // come after all of them.
    P->UpdateToNovodex();
    return 1;
}

UBOOL ExecMaterial(const char* Str)
{
    // Only the kit's own twenty materials can be picked.
    INT Type = -1;
    NxScene* const Scene = NovodexScene();
    NxMaterial* Material = nullptr;
    // The range is tested before the cast to 16 bits, since the starting value of -1 would
    // otherwise become index 65535.
    if (Parse(Str, "TYPE=", Type) && Type >= 0 && Type < NOVODEX_NUM_MATERIALS && Scene)
        Material = Scene->getMaterialFromIndex((NxU16)Type);
    FLOAT Value;
    if (Material && Parse(Str, "DYN=", Value))
        Material->setDynamicFriction(Value);
    if (Material && Parse(Str, "STAT=", Value))
        Material->setStaticFriction(Value);
    if (Material && Parse(Str, "BOUNCE=", Value))
        Material->setRestitution(Value);
    // The command counts as handled even when no material matched and nothing was changed.
    return 1;
}

// The kit packs alpha, red, green and blue from the highest byte down. 0xFFFF8000 becomes red 255,
// green 128, blue 0 and alpha 255.
FColor KitColour(NxU32 C)
{
    return FColor((BYTE)(C >> 16), (BYTE)(C >> 8), (BYTE)C, (BYTE)(C >> 24));
}

// Kit units to engine units, so 0.5 becomes 50.
FVector FromKit(const NxVec3& V)
{
    return FVector(V.x * 100.f, V.y * 100.f, V.z * 100.f);
}

// The three arrays are read in parallel, so each line must add exactly one entry to each.
void AddLine(FTempLineBatcher& Lines, const NxVec3& A, const NxVec3& B, NxU32 Colour)
{
    Lines.LineStart.AddItem(FromKit(A));
    Lines.LineEnd.AddItem(FromKit(B));
    Lines.LineColor.AddItem(KitColour(Colour));
}

} // namespace

// Returns non-zero when the command was dealt with here. ParseCommand moves Str past a word only
// when it matches, so each failed test leaves the text whole for the next.
UBOOL KExecCommandNovodex(const char* Cmd, FOutputDevice* Ar)
{
    const char* Str = Cmd;
    if (ParseCommand(&Str, "RAG"))
    {
        // The ragdolls' mass changes, but the line stays open to others.
        Parse(Str, "Mass=", g_fRagdollTotalMass);
        return 0;
    }
    if (ParseCommand(&Str, "KDRAW"))
        return ExecDraw(Str, Ar);
    if (ParseCommand(&Str, "KTEST"))
        return ExecTest(Str, Ar);
    if (ParseCommand(&Str, "KMAT"))
        return ExecMaterial(Str);
    return 0;
}

// Takes a mask, 1 for static and 2 for dynamic, with 0 turning drawing off. Flags are set on the
// actors the scene holds now; ones created later are not touched by this call.
void NovodexSetRenderDebug(char t)
{
    NxPhysicsSDK* const Sdk = KitSDK();
    if (!Sdk)
        return;
    // Set before the scene is looked up, so the scale changes even when there is no scene.
    Sdk->setParameter(NX_VISUALIZATION_SCALE, t ? 0.1f : 0.f);
    NxScene* const Scene = NovodexScene();
    if (!Scene)
        return;
    for (NxU32 i = 0; i < Scene->getNbActors(); i++)
    {
        NxActor* const Kit = Scene->getActors()[i];
        if (Kit->isDynamic())
        {
            if (t & 2)
                Kit->raiseBodyFlag(NX_BF_VISUALIZATION);
            else
                Kit->clearBodyFlag(NX_BF_VISUALIZATION);
        }
        // Kinematic bodies are driven rather than simulated, so their shapes go with the static
        // group, although their body flag above follows the dynamic bit.
        const bool bMoving = Kit->isDynamic() && !Kit->readBodyFlag(NX_BF_KINEMATIC);
        const bool bShown = bMoving ? (t & 2) != 0 : (t & 1) != 0;
        for (NxU32 s = 0; s < Kit->getNbShapes(); s++)
        {
            NxShape* const Shape = Kit->getShapes()[s];
            bool bShape = bShown;
            NxTriangleMeshDesc Mesh;
            // Meshes set up as height fields, those whose vertical axis is not 255, stay hidden in
            // every mode.
            if (Shape->getType() == NX_SHAPE_MESH && Shape->getTriangleMesh()
                && Shape->getTriangleMesh()->saveToDesc(Mesh) && Mesh.heightFieldVerticalAxis != 255)
                bShape = false;
            Shape->setFlag(NX_SF_VISUALIZATION, bShape);
        }
    }
}

// Copies the kit's debug shapes into the engine's batch, converting units and colours. Without a
// batch the data is dropped.
void PHY_clNovodexDebugRenderer::renderData(const NxDebugRenderable& Data) const
{
    FTempLineBatcher* const Lines = GTempLineBatcher;
    if (!Lines)
        return;
    for (NxU32 i = 0; i < Data.getNbPoints(); i++)
    {
        const NxDebugPoint& P = Data.getPoints()[i];
        // The four sphere arrays must also grow together. Each point becomes a coarse sphere with
        // a radius of 50 engine units, or 0.5 in kit units.
        Lines->SphereBase.AddItem(FromKit(P.p));
        Lines->SphereColor.AddItem(KitColour(P.color));
        Lines->SphereRadius.AddItem(50.f);
        Lines->SphereNumDivisions.AddItem(6);
    }
    for (NxU32 i = 0; i < Data.getNbLines(); i++)
    {
        const NxDebugLine& L = Data.getLines()[i];
        AddLine(*Lines, L.p0, L.p1, L.color);
    }
    for (NxU32 i = 0; i < Data.getNbTriangles(); i++)
    {
        const NxDebugTriangle& T = Data.getTriangles()[i];
        // A triangle is drawn as its three edges, unfilled, with the last one closing the loop.
        AddLine(*Lines, T.p0, T.p1, T.color);
        AddLine(*Lines, T.p1, T.p2, T.color);
        AddLine(*Lines, T.p2, T.p0, T.color);
    }
}
