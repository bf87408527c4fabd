// Actor render records and sprites: transforms and bounds by draw type, the
// draw dispatch to the rooms' own drawers (a probe mesh and a recording
// trail), the sprite quad and its blend, and the pawn's corona.
#include <map>

#include "DrawProbe.h"
#include "SceneTestSupport.h"

namespace
{

// A pawn whose script class carries the corona flag.
class ACoronaTestPawn : public APawn
{
    DECLARE_CLASS(ACoronaTestPawn, APawn, 0, Engine)
    DWORD bDrawCorona = 0;
    ACoronaTestPawn() {}
    // Registers the C++ member as a property of the class, so that code which looks up bDrawCorona
    // by name can find it.
    void StaticConstructor()
    {
        UObject* const Memory = StaticAllocateObject(UBoolProperty::StaticClass(), GetClass(),
                                                     FName("bDrawCorona", FNAME_Add), ObjectFlags_Public, nullptr,
                                                     GError, nullptr, nullptr);
        // Constructs the property in the memory allocated above. The offset ties it to the member,
        // and the mask selects the lowest bit, so writing 1 to the DWORD sets the flag.
        UBoolProperty* const Flag =
            new(Memory) UBoolProperty(EC_CppProperty, (INT)offsetof(ACoronaTestPawn, bDrawCorona), "Display", 0);
        Flag->BitMask = 1;
    }
};

// A trail that records its draws instead of drawing.
class ARecordingTrail : public ATrail
{
    DECLARE_CLASS(ARecordingTrail, ATrail, 0, Engine)
    ARecordingTrail() {}
    void Render(FDynamicActor*, const FParticleView&, FRenderInterface*) override;
};

// A log shared by the recording trail and the probe mesh, in drawing order. It is global because
// neither drawer can reach the fixture; SetUp empties it.
std::vector<std::string> GDrawn;

void ARecordingTrail::Render(FDynamicActor*, const FParticleView&, FRenderInterface*)
{
    GDrawn.push_back("Trail");
}
// Textures of 64 x 32 texels (the second masked) and a shader, made for each test.
UMaterial* GMaterials[3];

// The accessors read pointers that SetUp fills, so they may be used inside a test body but not in
// a static table.
UMaterial* Texture64x32() { return GMaterials[0]; }
UMaterial* MaskedTexture() { return GMaterials[1]; }
UMaterial* Shader() { return GMaterials[2]; }

// Sets just the size and the masked flag, which are enough for the sprite's quad and blend; no
// texel data is filled in.
UTexture* NewTexture64x32(UBOOL bMasked)
{
    UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), UObject::GetTransientPackage());
    Texture->USize = 64;
    Texture->VSize = 32;
    Texture->bMasked = bMasked;
    return Texture;
}

// The frame buffer blending, depth write, alpha test and alpha reference of
// the sprite's final blend, which the last draw was given.
std::vector<INT> SpriteBlend(const FRecordingRenderInterface& RI)
{
    // Gives an empty list if nothing was drawn or the last material is no final blend, as with a
    // shader. Callers must check for that before indexing.
    UFinalBlend* const Blend = RI.Materials.empty() ? nullptr : Cast<UFinalBlend>(RI.Materials.back());
    if (!Blend)
        return {};
    return { Blend->FrameBufferBlending, (INT)Blend->ZWrite, (INT)Blend->AlphaTest, Blend->AlphaRef };
}

class ActorRecords : public SceneWorld
{
protected:
    FRecordingRenderInterface RI;

    void SetUp() override
    {
        SceneWorld::SetUp();
        ACoronaTestPawn::StaticClass();
        ARecordingTrail::StaticClass();
        GDrawn.clear();
        GMaterials[0] = NewTexture64x32(0);
        GMaterials[1] = NewTexture64x32(1);
        GMaterials[2] = ConstructObject<UShader>(UShader::StaticClass(), UObject::GetTransientPackage());
        // The hook is static and serves all probe instances, so the actor's name in the entry
        // tells whose mesh was drawn.
        UDrawProbeInstance::OnRender = [](const FDrawProbeCall& Call) {
            GDrawn.push_back("Mesh " + std::string(Call.Record->Actor->GetName()));
        };
    }
    void TearDown() override
    {
        // The static hook would otherwise stay in force after this fixture is gone.
        UDrawProbeInstance::OnRender = nullptr;
        SceneWorld::TearDown();
    }

    // A static mesh of local box (-1,-2,-3)-(1,2,3) and sphere radius 4, no sections.
    static UStaticMesh* BoxMesh()
    {
        UStaticMesh* const Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        // The three extents differ, so a rotation that mixes up axes shows in the bounds. The
        // corners are about 3.74 from the centre, inside the sphere.
        Mesh->BoundingBox = FBox(FVector(-1, -2, -3), FVector(1, 2, 3));
        Mesh->BoundingSphere = FSphere(FVector(0, 0, 0), 4.f);
        return Mesh;
    }

    // Looking along +X from the origin: screen right is +Y, screen down is -Z.
    FCameraSceneNode Node() { return FCameraSceneNode(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(0, 0, 0), 90.f); }

    // Rebuilds the vertices of the n-th recorded stream from its raw bytes. If fewer streams were
    // recorded, at() throws and the test fails instead of reading stray memory.
    std::vector<FSpriteVertex> SpriteVertices(size_t n) const
    {
        const std::vector<BYTE>& Bytes = RI.StreamBytes.at(n);
        std::vector<FSpriteVertex> Out(Bytes.size() / sizeof(FSpriteVertex));
        memcpy(Out.data(), Bytes.data(), Out.size() * sizeof(FSpriteVertex));
        return Out;
    }

    // Cuts each entry at its first space, leaving the call's name without its arguments. An entry
    // without a space is kept whole.
    static std::vector<std::string> Names(const std::vector<std::string>& Calls)
    {
        std::vector<std::string> Out;
        for (const std::string& C : Calls)
            Out.push_back(C.substr(0, C.find(' ')));
        return Out;
    }
};

void ExpectNear(const FVector& A, const FVector& B, const char* What)
{
    EXPECT_NEAR(A.X, B.X, 1e-3f) << What;
    EXPECT_NEAR(A.Y, B.Y, 1e-3f) << What;
    EXPECT_NEAR(A.Z, B.Z, 1e-3f) << What;
}

} // namespace

IMPLEMENT_CLASS(ACoronaTestPawn)
IMPLEMENT_CLASS(ARecordingTrail)

TEST_F(ActorRecords, SpriteIsACameraFacingQuadOfTheTexturesSize)
{
    ALevelTestActor* const A = Spawn<ALevelTestActor>(FVector(500, 0, 0));
    A->Texture = Texture64x32();
    A->DrawScale = 1.f;
    A->DrawScale3D = FVector(1, 1, 1);
    A->Style = STY_Normal;
    FCameraSceneNode View = Node();
    DrawSprite(A, &View, &RI);
    const std::vector<FSpriteVertex> V = SpriteVertices(0);
    ASSERT_EQ(V.size(), 4u);
    // At scale 1 the half sizes are 64 / 2 = 32 and 32 / 2 = 16. The corners run clockwise on
    // screen from the top left, the order in which a fan makes the two triangles 0-1-2 and 0-2-3.
    ExpectNear(V[0].Position, FVector(500, -32, 16), "V0");
    ExpectNear(V[1].Position, FVector(500, 32, 16), "V1");
    ExpectNear(V[2].Position, FVector(500, 32, -16), "V2");
    ExpectNear(V[3].Position, FVector(500, -32, -16), "V3");
    const FLOAT UV[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for (INT i = 0; i < 4; i++)
    {
        EXPECT_EQ(V[i].U, UV[i][0]);
        EXPECT_EQ(V[i].V, UV[i][1]);
        EXPECT_EQ(V[i].Diffuse, FColor(255, 255, 255, 255));
    }
    // Compares the order of the calls by name. The stream, transform, material and indices must
    // all be in place before DrawPrimitive uses them.
    EXPECT_EQ(Names(RI.Calls), (std::vector<std::string>{ "SetDynamicStream", "SetTransform", "EnableLighting",
                                                            "SetMaterial", "SetIndexBuffer", "DrawPrimitive" }));
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].Type, PT_TriangleFan);
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 2);
    UFinalBlend* const Blend = Cast<UFinalBlend>(RI.Materials.back());
    ASSERT_TRUE(Blend) << "a texture is drawn through the sprite's final blend";
    EXPECT_EQ(Blend->Material, Texture64x32());
    // With equal ids, a renderer that caches streams could show one sprite's vertices in place of
    // another's.
    FSpriteVertexStream One, Two;
    EXPECT_NE(One.GetCacheId(), Two.GetCacheId()) << "every sprite has its own cache id";
}

TEST_F(ActorRecords, SpriteBlendComesFromTheTextureFlagsThenTheStyle)
{
    // Settings lists what SpriteBlend returns: blending, depth write, alpha test, alpha reference.
    // The order of the rows matters, because the final blend keeps its values between draws. The
    // 127 set by the masked rows is still there afterwards, and the normal style shows the 5 left
    // by the subtractive one.
    struct FCase { UMaterial* Texture; BYTE Style; std::vector<INT> Settings; };
    const FCase Cases[] = {
        { MaskedTexture(), STY_Additive, { 0, 1, 1, 127 } },       // the texture's flag wins
        { Texture64x32(), STY_Masked, { 0, 1, 1, 127 } },
        { Texture64x32(), STY_Translucent, { 4, 0, 0, 127 } },      // the alpha reference kept
        { Texture64x32(), STY_Modulated, { 1, 0, 0, 127 } },
        { Texture64x32(), STY_Additive, { 6, 0, 0, 127 } },
        { Texture64x32(), STY_Subtractive, { 5, 0, 0, 127 } },
        { Texture64x32(), STY_Normal, { 5, 0, 0, 127 } },           // keeps the last sprite's blend
    };
    ALevelTestActor* const A = Spawn<ALevelTestActor>(FVector(500, 0, 0));
    FCameraSceneNode View = Node();
    for (const FCase& C : Cases)
    {
        A->Texture = C.Texture;
        A->Style = C.Style;
        DrawSprite(A, &View, &RI);
        EXPECT_EQ(SpriteBlend(RI), C.Settings) << "style " << (INT)C.Style;
        EXPECT_EQ(Cast<UFinalBlend>(RI.Materials.back())->Material, C.Texture);
    }
    // A shader brings its own blending, so it is passed on without the final blend around it.
    A->Texture = Shader();
    DrawSprite(A, &View, &RI);
    EXPECT_EQ(RI.Materials.back(), Shader()) << "a shader is drawn as it is";
}

TEST_F(ActorRecords, RecordsDispatchByDrawTypeAndAlwaysPostRender)
{
    FCameraSceneNode View = Node();
    ALevelTestActor* const A = Spawn<ALevelTestActor>(FVector(10, 20, 30));
    // A distinctive time: finding it in LastRenderTime shows that the closing step ran even though
    // nothing was drawn.
    Info->TimeSeconds = 12.5f;

    A->DrawType = DT_Particle;      // not an emitter: turned off
    A->GetActorRenderData()->Render(&View, nullptr, nullptr, &RI);
    EXPECT_EQ(A->DrawType, DT_None);
    EXPECT_EQ(A->LastRenderTime, 12.5f);

    A->DrawType = DT_Mesh;          // no mesh: a box at its place, nothing drawn
    // The bounds are worked out when the record is built, so the old record must go before the new
    // draw type can show in them.
    A->ClearRenderData();
    FDynamicActor* const D = A->GetActorRenderData();
    // Without a mesh there is no extent, so both corners coincide with the actor's location.
    EXPECT_EQ(D->BoundingBox.Min, FVector(10, 20, 30));
    EXPECT_EQ(D->BoundingBox.Max, FVector(10, 20, 30));
    D->Render(&View, nullptr, nullptr, &RI);

    A->DrawType = DT_Sprite;        // a sprite without a texture takes the fluid-surface path
    A->GetActorRenderData()->Render(&View, nullptr, nullptr, &RI);
    A->DrawType = DT_Trail;         // not a trail: nothing drawn
    A->GetActorRenderData()->Render(&View, nullptr, nullptr, &RI);
    ARecordingTrail* const Trail = (ARecordingTrail*)Level->SpawnActor(ARecordingTrail::StaticClass(), NAME_None,
                                                                        FVector(10, 20, 30), FRotator(0, 0, 0),
                                                                        nullptr, 1);
    ASSERT_TRUE(Trail);
    Trail->DrawType = DT_Trail;
    Trail->GetActorRenderData()->Render(&View, nullptr, nullptr, &RI);
    // A single entry covers all the draws so far: the actor that merely had its type set to
    // DT_Trail added nothing.
    EXPECT_EQ(GDrawn, (std::vector<std::string>{ "Trail" }));
    EXPECT_TRUE(RI.Draws.empty());

    A->DrawType = DT_StaticMesh;
    // 16384 units of yaw are 90 degrees.
    A->Rotation = FRotator(0, 16384, 0);
    A->StaticMesh = BoxMesh();
    A->ClearRenderData();
    FDynamicActor* const S = A->GetActorRenderData();
    // A quarter turn swaps the box's X and Y extents.
    ExpectNear(S->BoundingBox.Min, FVector(8, 19, 27), "static mesh box min");
    // The turned half extents (2, 1, 3) around (10, 20, 30) reach from (8, 19, 27) to (12, 21,
    // 33).
    ExpectNear(S->BoundingBox.Max, FVector(12, 21, 33), "static mesh box max");
    // Turning leaves the radius alone, and at unit scale the determinant is 1.
    EXPECT_NEAR(S->BoundingSphere.W, 4.f, 1e-4f);
    EXPECT_NEAR(S->Determinant, 1.f, 1e-4f);
    // Discards the earlier calls, so that index 1 below refers to this draw.
    RI.Reset();
    S->Render(&View, nullptr, nullptr, &RI);
    A->StaticMesh = nullptr;
    // The static mesh's drawer placed it by its record (its sections are none).
    EXPECT_EQ(Names(RI.Calls).at(1), "SetTransform");
}

TEST_F(ActorRecords, PawnCoronaGrowsWithDistanceUpTo2500Units)
{
    struct FCase { FLOAT Dist; FLOAT k; };
    // At 100 units k is a fifth of its value at 5000, which lies beyond the 2500 limit and so
    // shows the largest size.
    const FCase Cases[] = { { 100.f, 0.176f }, { 5000.f, 0.88f } };
    for (const FCase& C : Cases)
    {
        // Each case reads stream 0, so the streams of the previous case must be gone.
        RI.Reset();
        ACoronaTestPawn* const P = (ACoronaTestPawn*)Level->SpawnActor(ACoronaTestPawn::StaticClass(), NAME_None,
                                                                      FVector(C.Dist, 0, 0), FRotator(0, 0, 0),
                                                                      nullptr, 1);
        ASSERT_TRUE(P);
        P->bDrawCorona = 1;
        P->CollisionHeight = 44.f;
        P->CollisionRadius = 25.f;
        P->Texture = Texture64x32();
        P->Mesh = NewDrawProbeMesh();
        P->DrawType = DT_Mesh;
        P->Style = STY_Normal;
        // This scale and the normal style differ from what the corona draws with, so the checks
        // below would notice values that were not put back.
        P->DrawScale = 2.f;
        FCameraSceneNode View = Node();
        P->GetActorRenderData()->Render(&View, nullptr, nullptr, &RI);
        const std::vector<FSpriteVertex> V = SpriteVertices(0);
        ASSERT_EQ(V.size(), 4u);
        // Half-width 0.45k x 32, half-height k x 16, pushed 0.8 x radius away from the eye.
        EXPECT_NEAR(V[1].Position.Y - V[0].Position.Y, 0.45f * C.k * 64.f, 1e-3f) << C.Dist;
        // For the near case the quad is 0.45 x 0.176 x 64 = 5.07 wide and 0.176 x 32 = 5.63 high.
        // The pawn's own scale of 2 has no part in it.
        EXPECT_NEAR(V[0].Position.Z - V[3].Position.Z, C.k * 32.f, 1e-3f) << C.Dist;
        // The push is 0.8 x 25 = 20 units, so the near corona lies at X = 120.
        EXPECT_NEAR(V[0].Position.X, C.Dist + 20.f, 1e-2f) << C.Dist;
        // Stops here if the last draw had no final blend, since the next line indexes the list.
        ASSERT_FALSE(SpriteBlend(RI).empty());
        EXPECT_EQ(SpriteBlend(RI)[0], 6) << "additive";
        // The corona is drawn as a sprite of the pawn itself with borrowed settings. Style, scale,
        // draw type and location must all be back afterwards, or the pawn would be drawn wrongly
        // from then on.
        EXPECT_EQ(P->Style, STY_Normal) << "restored";
        EXPECT_EQ(P->DrawScale, 2.f);
        EXPECT_EQ(P->DrawType, DT_Mesh);
        EXPECT_EQ(P->Location, FVector(C.Dist, 0, 0));
        // The corona comes in addition to the mesh, which still reaches its own drawer.
        EXPECT_EQ(GDrawn.back(), std::string("Mesh ") + P->GetName());
        P->Mesh = nullptr;
    }
}
