// Scripted textures: one redraw per revision through the client's
// RenderTexture event, sizes script may and may not set, a target the
// device cannot bind, the detached picture, the drawing natives inside and
// outside a redraw, and the portal that keeps the player's field of view.
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DrawProbe.h"
#include "ModelTestSupport.h"
#include "SceneTestSupport.h"
#include "NativeCalls.h"

namespace
{

// A device that says which cache identifiers it holds a copy of.
class UCachingRenderDevice : public URecordingRenderDevice
{
    DECLARE_CLASS(UCachingRenderDevice, URecordingRenderDevice, 0, Engine)
public:
    std::set<QWORD> Cached;
    UCachingRenderDevice() {}
    UBOOL ResourceCached(QWORD CacheId) override { return Cached.count(CacheId) ? 1 : 0; }
};
IMPLEMENT_CLASS(UCachingRenderDevice)

// An interface that, like the console's, draws only into the viewport's own target.
class FScreenOnlyRenderInterface : public FRecordingRenderInterface
{
public:
    INT SetRenderTarget(FRenderTarget* RenderTarget) override
    {
        FRecordingRenderInterface::SetRenderTarget(RenderTarget);
        return 0;
    }
};


// What the client saw when its RenderTexture event ran, and what it draws then.
struct FClientCall
{
    UScriptedTexture* Texture;
    UViewport* RenderViewport;
    FRenderTarget* BoundTarget;
};
std::vector<FClientCall> GClientCalls;
std::function<void(UScriptedTexture*)> GClientDraws;
FRecordingRenderInterface* GClientRI = nullptr;

class ATextureClient : public AActor
{
    DECLARE_CLASS(ATextureClient, AActor, 0, Engine)
public:
    ATextureClient() {}
    void StaticConstructor() {}
    void execRenderTexture(FFrame& Stack, void* const Result)
    {
        UScriptedTexture* const Texture = *(UScriptedTexture**)Stack.Locals;
        GClientCalls.push_back({ Texture, Texture->RenderViewport, GClientRI ? GClientRI->State.RenderTarget : nullptr });
        if (GClientDraws)
            GClientDraws(Texture);
    }
};
IMPLEMENT_CLASS(ATextureClient)

// What the portal's level view saw while it rendered.
struct FPortalView
{
    FLOAT PlayerFov;
    INT NodeType;
    FRenderTarget* Target;
};
std::vector<FPortalView> GPortalViews;
AViewFovPlayer* GPortalPlayer = nullptr;


// A colour as the four bytes an int constant lays down.
INT ColorBits(FColor Color)
{
    INT Bits;
    std::memcpy(&Bits, &Color, sizeof(Bits));
    return Bits;
}

class ScriptedTextureWorld : public SceneWorld, public FNativeCalls
{
protected:
    FRecordingRenderInterface RI;
    UCachingRenderDevice* Device = nullptr;
    AViewFovPlayer* Player = nullptr;
    UTexture* Page = nullptr;
    UFont* Font = nullptr;

    static void SetUpTestSuite()
    {
        SceneWorld::SetUpTestSuite();
        if (!FirstSuiteSetUp<ScriptedTextureWorld>())
            return;
        AddNativeEvent(ATextureClient::StaticClass(), "RenderTexture",
                       static_cast<Native>(&ATextureClient::execRenderTexture), sizeof(UScriptedTexture*));
        HashNativeEvents(ATextureClient::StaticClass());
    }

    void SetUp() override
    {
        SceneWorld::SetUp();
        Player = SeatFovPlayer(&RI);
        Viewport->RenderTarget = FViewportRenderTarget(Viewport);
        Device = NewObject<UCachingRenderDevice>();
        Viewport->RenDev = Device;
        GPortalPlayer = Player;
        GPortalViews.clear();
        GClientCalls.clear();
        GClientDraws = nullptr;
        GClientRI = &RI;
        // An actor in every view of the level records the views it is drawn in.
        Level->Model = NewModel();
        ShowInEveryView(Spawn<ALevelTestActor>());
        UDrawProbeInstance::OnRender = [](const FDrawProbeCall& Call) {
            FLevelSceneNode* const Node = Call.SceneNode;
            GPortalViews.push_back({ GPortalPlayer->FovAngle, (INT)Node->m_eType, Node->RenderTarget });
        };
        MakeDriver(UScriptedTexture::StaticClass());
        Page = NewObject<UTexture>();
        Page->USize = Page->UClamp = 128;
        Page->VSize = Page->VClamp = 16;
        Font = NewFont(Page);
    }

    void TearDown() override
    {
        UDrawProbeInstance::OnRender = nullptr;
        GClientDraws = nullptr;
        GClientRI = nullptr;
        Viewport->RI = nullptr;
        Viewport->RenDev = nullptr;
        SceneWorld::TearDown();
    }

    // Glyphs of 128 characters on Page: each 4 pixels wide and 10 high, 'Q' 14 high.
    UFont* NewFont(UTexture* OnPage)
    {
        UFont* const Made = NewObject<UFont>();
        for (INT c = 0; c < 128; c++)
        {
            FFontCharacter Glyph{};
            Glyph.CellU = c;
            Glyph.CellWidth = 4;
            Glyph.CellHeight = c == 'Q' ? 14 : 10;
            Made->Characters.AddItem(Glyph);
        }
        Made->Textures.AddItem(OnPage);
        return Made;
    }

    // A texture of Width x Height whose target the device holds once drawn.
    UScriptedTexture* NewTexture(INT Width, INT Height, AActor* Client = nullptr)
    {
        UScriptedTexture* const Texture = NewObject<UScriptedTexture>();
        Texture->USize = Texture->UClamp = Width;
        Texture->VSize = Texture->VClamp = Height;
        Texture->Client = Client;
        return Texture;
    }

    void HoldCopy(UScriptedTexture* Texture)
    {
        Texture->GetRenderInterface();
        Device->Cached.insert(Texture->RenderTarget->CacheId);
    }

    void SetSize(UScriptedTexture* Texture, INT Width, INT Height)
    {
        Call(Texture, &UScriptedTexture::execSetSize, [&](FScriptAssembler& A) { A.IntConst(Width).IntConst(Height); });
    }

    // TextSize's answer, XL and YL starting at -1.
    std::pair<INT, INT> TextSize(UScriptedTexture* Texture, const char* Text, UFont* InFont)
    {
        std::vector<UProperty*> Outs;
        UFunction* const Function = MakeFunctionWithLocals(UScriptedTexture::StaticClass(),
                                                           UIntProperty::StaticClass(), { "XL", "YL" }, Outs);
        UProperty* const XL = Outs[0];
        UProperty* const YL = Outs[1];
        std::vector<BYTE> Locals(Function->PropertiesSize + 16, 0);
        *(INT*)(Locals.data() + XL->Offset) = -1;
        *(INT*)(Locals.data() + YL->Offset) = -1;
        FScriptAssembler A;
        A.StringConst(Text);
        if (InFont)
            A.ObjectConst(InFont);
        else
            A.NoObject();
        A.Local(XL).Local(YL).EndParms().Stop();
        A.IntoArguments(Function);
        FFrame Stack(Texture, Function, Function->Script.GetData(), Locals.data());
        Texture->execTextSize(Stack, nullptr);
        return { *(INT*)(Locals.data() + XL->Offset), *(INT*)(Locals.data() + YL->Offset) };
    }

    void DrawText(UScriptedTexture* Texture, INT X, INT Y, const char* Text, UFont* InFont, FColor Color)
    {
        Call(Texture, &UScriptedTexture::execDrawText, [&](FScriptAssembler& A) {
            A.IntConst(X).IntConst(Y).StringConst(Text);
            if (InFont)
                A.ObjectConst(InFont);
            else
                A.NoObject();
            A.IntConst(ColorBits(Color));
        });
    }

    void DrawTile(UScriptedTexture* Texture, UMaterial* Material, FColor Color)
    {
        Call(Texture, &UScriptedTexture::execDrawTile, [&](FScriptAssembler& A) {
            A.FloatConst(10).FloatConst(20).FloatConst(30).FloatConst(40).FloatConst(0).FloatConst(0)
             .FloatConst(1).FloatConst(1).ObjectConst(Material).IntConst(ColorBits(Color));
        });
    }

    // The first vertex of each canvas batch the interface pulled.
    std::vector<FCanvasVertex> FirstVertices() const
    {
        std::vector<FCanvasVertex> Out;
        for (const std::vector<BYTE>& Bytes : RI.StreamBytes)
            if (Bytes.size() >= sizeof(FCanvasVertex))
                Out.push_back(*(const FCanvasVertex*)Bytes.data());
        return Out;
    }

    size_t Count(const std::string& Prefix) const { return RI.CallsStartingWith(Prefix).size(); }
};

} // namespace

TEST_F(ScriptedTextureWorld, ARevisionIsDrawnOnceIntoTheTextureThroughItsClient)
{
    ATextureClient* const Client = Spawn<ATextureClient>();
    UScriptedTexture* const Texture = NewTexture(64, 32, Client);
    HoldCopy(Texture);
    Texture->Revision = 1;

    Texture->PreSetMaterial(Viewport);
    Texture->PreSetMaterial(Viewport);
    ASSERT_EQ(GClientCalls.size(), 1u) << "two uses at one revision draw once";
    EXPECT_EQ(GClientCalls[0].Texture, Texture);
    EXPECT_EQ(GClientCalls[0].RenderViewport, Viewport) << "the natives draw during the event";
    EXPECT_EQ(GClientCalls[0].BoundTarget, Texture->RenderTarget);
    EXPECT_EQ(RI.CallsStartingWith("Clear"), std::vector<std::string>{ "Clear 1 0,0,0,0 1 1 1 00000000" });
    EXPECT_EQ(RI.Calls.front(), "PushState");
    EXPECT_EQ(RI.Calls.back(), "PopState");
    EXPECT_TRUE(RI.Stack.empty());
    EXPECT_FALSE(Texture->RenderViewport);
    EXPECT_EQ(Texture->OldRevision, 1);

    // The target answers the texture's size and revision.
    FScriptedRenderTarget* const Target = Texture->RenderTarget;
    EXPECT_EQ(Target->GetWidth(), 64);
    EXPECT_EQ(Target->GetHeight(), 32);
    EXPECT_EQ(Target->GetRevision(), 1);
    EXPECT_EQ(Target->GetFormat(), TEXF_RGBA8);
    EXPECT_EQ(Target->GetCacheId() & 0xFF, 0xE0u);
    EXPECT_EQ(Texture->GetRenderInterface(), Target);

    // A device that lost its copy, and a new size, each draw once more.
    Device->Cached.clear();
    Texture->PreSetMaterial(Viewport);
    EXPECT_EQ(GClientCalls.size(), 2u);
    Device->Cached.insert(Target->CacheId);
    SetSize(Texture, 100, 50);
    EXPECT_EQ(Texture->USize, 100);
    EXPECT_EQ(Texture->UClamp, 100);
    EXPECT_EQ(Texture->VSize, 50);
    EXPECT_EQ(Texture->VClamp, 50);
    EXPECT_EQ(Texture->UBits, 7);
    EXPECT_EQ(Texture->VBits, 6);
    Texture->PreSetMaterial(Viewport);
    Texture->PreSetMaterial(Viewport);
    EXPECT_EQ(GClientCalls.size(), 3u);

    // So does an edit, which takes the clamps as the size.
    Texture->UClamp = 16;
    Texture->VClamp = 8;
    Texture->PostEditChange();
    EXPECT_EQ(Texture->USize, 16);
    EXPECT_EQ(Texture->VSize, 8);
    Texture->PreSetMaterial(Viewport);
    EXPECT_EQ(GClientCalls.size(), 4u);
}

// Sizes come from script: nothing is drawn at 0, and a size no texture can
// have is refused whole, leaving the texture as it was.
TEST_F(ScriptedTextureWorld, EmptySizesAreNeverDrawnAndImpossibleOnesAreRefused)
{
    ATextureClient* const Client = Spawn<ATextureClient>();
    for (const auto& [W, H] : { std::pair{ 0, 32 }, std::pair{ 32, 0 }, std::pair{ -4, 32 } })
    {
        UScriptedTexture* const Texture = NewTexture(W, H, Client);
        Texture->Revision = 1;
        Texture->PreSetMaterial(Viewport);
        EXPECT_EQ(Count("SetRenderTarget"), 0u) << W << " x " << H;
        EXPECT_EQ(Texture->OldRevision, 0) << W << " x " << H;
    }
    EXPECT_TRUE(GClientCalls.empty());

    UScriptedTexture* const Texture = NewTexture(64, 64, Client);
    const struct { INT W, H; bool bTaken; BYTE Bits; } Cases[] = {
        { 0, 0, true, 0 }, { 1024, 1024, true, 10 }, { 1, 1, true, 0 }, { 100, 3, true, 7 },
        { -1, 16, false, 6 }, { 16, -1, false, 6 }, { INT_MIN, INT_MIN, false, 6 },
        { 1025, 16, false, 6 }, { 16, 1 << 20, false, 6 }, { INT_MAX, INT_MAX, false, 6 },
    };
    for (const auto& C : Cases)
    {
        Texture->USize = Texture->UClamp = Texture->VSize = Texture->VClamp = 64;
        Texture->UBits = Texture->VBits = 6;
        const INT Revision = Texture->Revision;
        SetSize(Texture, C.W, C.H);
        EXPECT_EQ(Texture->USize, C.bTaken ? C.W : 64) << C.W << " x " << C.H;
        EXPECT_EQ(Texture->VClamp, C.bTaken ? C.H : 64) << C.W << " x " << C.H;
        EXPECT_EQ(Texture->Revision, Revision + (C.bTaken ? 1 : 0)) << C.W << " x " << C.H;
        EXPECT_EQ(Texture->UBits, C.Bits) << C.W << " x " << C.H;
    }
}

// A target the device cannot bind (the console draws only into the
// viewport's own) makes the texture invalid for good; the pushed state is
// popped and nothing is cleared or drawn.
TEST_F(ScriptedTextureWorld, ATargetTheDeviceCannotBindMakesTheTextureInvalidForGood)
{
    FScreenOnlyRenderInterface ScreenOnly;
    Viewport->RI = &ScreenOnly;
    GClientRI = &ScreenOnly;
    ATextureClient* const Client = Spawn<ATextureClient>();
    UScriptedTexture* const Texture = NewTexture(64, 64, Client);
    Texture->Revision = 1;
    Texture->PreSetMaterial(Viewport);
    EXPECT_EQ(Texture->Invalid, 1);
    EXPECT_TRUE(GClientCalls.empty());
    EXPECT_TRUE(ScreenOnly.CallsStartingWith("Clear").empty());
    EXPECT_TRUE(ScreenOnly.Stack.empty());
    EXPECT_EQ(ScreenOnly.Calls.back(), "PopState");
    EXPECT_FALSE(Texture->RenderViewport);

    ScreenOnly.Reset();
    SetSize(Texture, 32, 32);
    Texture->PreSetMaterial(Viewport);
    EXPECT_TRUE(ScreenOnly.Calls.empty()) << "never tried again";

    // Nor does script draw into it, even while its viewport is set.
    Texture->RenderViewport = Viewport;
    DrawText(Texture, 0, 0, "A", Font, FColor(255, 255, 255, 255));
    DrawTile(Texture, Page, FColor(255, 255, 255, 255));
    Call(Texture, &UScriptedTexture::execDrawPortal, [](FScriptAssembler& A) {
        A.IntConst(0).IntConst(0).IntConst(8).IntConst(8).NoObject().VectorConst(0, 0, 0).RotationConst(0, 0, 0)
         .Nothing().Nothing();
    });
    EXPECT_TRUE(ScreenOnly.Calls.empty());
    EXPECT_TRUE(GPortalViews.empty());
    EXPECT_EQ(TextSize(Texture, "AB", Font), std::make_pair(8, 14)) << "measuring still works";
    Texture->RenderViewport = nullptr;
}

// Without a client the texture shows its default material at half alpha
// and "Detached client" centred in black.
TEST_F(ScriptedTextureWorld, ATextureWithoutAClientShowsItsDefaultMaterialAndTheDetachedText)
{
    UFont* Default = (UFont*)UObject::StaticFindObject(UFont::StaticClass(), OUTER_Any, "DefaultFont");
    if (!Default)
        Default = (UFont*)UObject::StaticConstructObject(UFont::StaticClass(), UObject::GetTransientPackage(),
                                                         FName("DefaultFont", FNAME_Add), 0, nullptr, GError);
    Default->Characters = Font->Characters;
    Default->Textures = Font->Textures;
    UTexture* const Picture = NewObject<UTexture>();
    Picture->USize = Picture->UClamp = 32;
    Picture->VSize = Picture->VClamp = 8;
    UScriptedTexture* const Texture = NewTexture(100, 50);
    Texture->DefaultMaterial = Picture;
    Texture->Revision = 1;
    Texture->PreSetMaterial(Viewport);

    // The tile, then the text measured and drawn, one batch on the font's page.
    ASSERT_EQ(RI.StreamBytes.size(), 2u);
    ASSERT_EQ(RI.Materials.size(), 2u);
    EXPECT_EQ(RI.Materials[0], Picture);
    EXPECT_EQ(RI.Materials[1], Page);
    const FCanvasVertex* const Tile = (const FCanvasVertex*)RI.StreamBytes[0].data();
    EXPECT_EQ(Tile[0].Position, FVector(0, 0, 0));
    EXPECT_EQ(Tile[0].Diffuse, FColor(255, 255, 255, 128));
    ASSERT_EQ(RI.StreamBytes[1].size(), 2 * 15 * 6 * sizeof(FCanvasVertex));
    const FCanvasVertex* const Text = (const FCanvasVertex*)RI.StreamBytes[1].data();
    EXPECT_EQ(Text[0].Position, FVector(0, 0, 0));
    EXPECT_EQ(Text[0].Diffuse, FColor(0, 0, 0, 0));
    // 15 glyphs of 4 pixels: X = 50 - 30, Y = 25 - 8.
    EXPECT_EQ(Text[15 * 6].Position, FVector(20, 17, 0));
    EXPECT_EQ(Text[15 * 6].Diffuse, FColor(0, 0, 0, 255));
    EXPECT_TRUE(RI.Stack.empty());
}

// The drawing natives draw only while the texture is drawn; a missing font
// draws and measures nothing.
TEST_F(ScriptedTextureWorld, DrawingNativesWorkOnlyDuringARedraw)
{
    UScriptedTexture* const Texture = NewTexture(64, 64);
    DrawText(Texture, 3, 4, "AB", Font, FColor(1, 2, 3, 4));
    DrawTile(Texture, Page, FColor(1, 2, 3, 4));
    EXPECT_EQ(TextSize(Texture, "AB", Font), std::make_pair(-1, -1)) << "outside a redraw XL and YL stay";
    EXPECT_TRUE(RI.Calls.empty());

    ATextureClient* const Client = Spawn<ATextureClient>();
    Texture->Client = Client;
    Texture->Revision = 1;
    std::pair<INT, INT> Measured, Empty, NoFont;
    GClientDraws = [&](UScriptedTexture* T) {
        DrawText(T, 3, 4, "AB", Font, FColor(1, 2, 3, 4));
        DrawText(T, 3, 4, "AB", nullptr, FColor(1, 2, 3, 4));
        DrawTile(T, Page, FColor(5, 6, 7, 8));
        Measured = TextSize(T, "ABC", Font);
        Empty = TextSize(T, "", Font);
        NoFont = TextSize(T, "ABC", nullptr);
    };
    Texture->PreSetMaterial(Viewport);
    ASSERT_EQ(GClientCalls.size(), 1u);
    EXPECT_EQ(Measured, std::make_pair(12, 14)) << "YL is the height of 'Q'";
    EXPECT_EQ(Empty, std::make_pair(0, 14));
    EXPECT_EQ(NoFont, std::make_pair(-1, -1));
    const std::vector<FCanvasVertex> V = FirstVertices();
    ASSERT_GE(V.size(), 2u);
    EXPECT_EQ(V[0].Position, FVector(3, 4, 0));
    EXPECT_EQ(V[0].Diffuse, FColor(1, 2, 3, 4));
    EXPECT_EQ(V[1].Position, FVector(10, 20, 0)) << "the tile from (X, Y) to (X + XL, Y + YL)";
    EXPECT_EQ(V[1].Diffuse, FColor(5, 6, 7, 8));

    // A remapped font without 'Q' measures the height of 'X'.
    Font->IsRemapped = 1;
    Font->CharRemap.Set('A', 'A');
    Font->Characters('X').CellHeight = 11;
    Texture->RenderViewport = Viewport;
    EXPECT_EQ(TextSize(Texture, "", Font).second, 11);
    Texture->RenderViewport = nullptr;
}

// A portal draws the level from its camera into a rectangle of the
// texture's target, at 90 degrees unless told, after resetting the
// rectangle's depth, and gives the player his field of view back.
TEST_F(ScriptedTextureWorld, APortalDrawsTheLevelAtItsFieldOfViewAndKeepsThePlayers)
{
    UScriptedTexture* const Texture = NewTexture(128, 128);
    Texture->GetRenderInterface();
    Call(Texture, &UScriptedTexture::execDrawPortal, [](FScriptAssembler& A) {
        A.IntConst(10).IntConst(20).IntConst(100).IntConst(50).NoObject().VectorConst(0, 0, 100)
         .RotationConst(0, 16384, 0).Nothing().Nothing();
    });
    EXPECT_TRUE(GPortalViews.empty()) << "outside a redraw";

    Texture->RenderViewport = Viewport;
    Call(Texture, &UScriptedTexture::execDrawPortal, [](FScriptAssembler& A) {
        A.IntConst(10).IntConst(20).IntConst(100).IntConst(50).NoObject().VectorConst(0, 0, 100)
         .RotationConst(0, 16384, 0).Nothing().Nothing();
    });
    ASSERT_EQ(GPortalViews.size(), 1u);
    EXPECT_EQ(GPortalViews[0].PlayerFov, 90.f);
    EXPECT_EQ(GPortalViews[0].NodeType, (INT)qnr_ESceneNodeType_ScriptedPortal);
    EXPECT_EQ(GPortalViews[0].Target, Texture->RenderTarget);
    EXPECT_EQ(Player->FovAngle, 75.f);
    EXPECT_GE(Count("SetViewport 10 20 100 50"), 1u);
    EXPECT_TRUE(RI.Stack.empty());

    // The depth reset: a black proxy through a final blend that writes depth and leaves the colour.
    ASSERT_FALSE(RI.Materials.empty());
    UFinalBlend* const Blend = Cast<UFinalBlend>(RI.Materials.front());
    ASSERT_TRUE(Blend);
    EXPECT_EQ(Blend->FrameBufferBlending, 7);
    EXPECT_TRUE(Blend->ZWrite);
    EXPECT_FALSE(Blend->ZTest);
    UProxyBitmapMaterial* const Black = Cast<UProxyBitmapMaterial>(Blend->Material);
    ASSERT_TRUE(Black);
    ASSERT_TRUE(Black->TextureInterface);
    EXPECT_EQ(Black->USize, 4);
    const std::vector<FCanvasVertex> V = FirstVertices();
    ASSERT_FALSE(V.empty());
    EXPECT_EQ(V[0].Position.X, 10.f);
    EXPECT_EQ(V[0].Diffuse, FColor(0, 0, 0, 255));

    GPortalViews.clear();
    Call(Texture, &UScriptedTexture::execDrawPortal, [](FScriptAssembler& A) {
        A.IntConst(0).IntConst(0).IntConst(64).IntConst(64).NoObject().VectorConst(0, 0, 0).RotationConst(0, 0, 0)
         .IntConst(40).False();
    });
    ASSERT_EQ(GPortalViews.size(), 1u);
    EXPECT_EQ(GPortalViews[0].PlayerFov, 40.f);
    EXPECT_EQ(Player->FovAngle, 75.f);
    Texture->RenderViewport = nullptr;
}

// Script reaches the five natives by their names, and they are the texture's own.
TEST_F(ScriptedTextureWorld, TheNativesAreBoundByName)
{
    const struct { const char* Name; Native Body; } Rows[] = {
        { "intUScriptedTextureexecSetSize", static_cast<Native>(&UScriptedTexture::execSetSize) },
        { "intUScriptedTextureexecDrawText", static_cast<Native>(&UScriptedTexture::execDrawText) },
        { "intUScriptedTextureexecTextSize", static_cast<Native>(&UScriptedTexture::execTextSize) },
        { "intUScriptedTextureexecDrawTile", static_cast<Native>(&UScriptedTexture::execDrawTile) },
        { "intUScriptedTextureexecDrawPortal", static_cast<Native>(&UScriptedTexture::execDrawPortal) },
    };
    for (const auto& Row : Rows)
    {
        Native* const Found = FindEngineUScriptedTextureNative(Row.Name);
        ASSERT_TRUE(Found) << Row.Name;
        EXPECT_TRUE(*Found == Row.Body) << Row.Name;
    }
    EXPECT_FALSE(FindEngineUScriptedTextureNative("intUScriptedTextureexecsetsize")) << "names match with case";
    EXPECT_EQ(UScriptedTexture::StaticClass()->GetSuperClass(), UBitmapMaterial::StaticClass());
}
