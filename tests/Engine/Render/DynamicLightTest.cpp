// Light records and light maps: the animation effects, the point, spot and
// directional intensity, the bitmap smoothing, and a surface's composed map.
#include "ModelTestSupport.h"

namespace
{

class DynamicLights : public LevelWorld
{
protected:
    FMemMark* Mark = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Mark = NewSceneMark();
    }
    void TearDown() override
    {
        DropSceneMark(Mark);
        LevelWorld::TearDown();
    }

    // A white light of the type and period, as bright as it goes.
    AActor* Light(BYTE Type, BYTE Period = 0, BYTE Effect = 0)
    {
        AActor* const A = Spawn();
        A->LightType = Type;
        A->LightPeriod = Period;
        A->LightEffect = Effect;
        A->LightBrightness = 255.f;
        A->LightSaturation = 255;         // grey: no hue
        A->LightRadius = 3.f;
        return A;
    }
    static FLOAT Red(AActor* A, FLOAT Time)
    {
        A->Level->TimeSeconds = Time;
        FDynamicLight L(A);
        return L.Color.X;
    }
};

TEST_F(DynamicLights, AnimationPeriodsAndStates)
{
    // A pulse of period 0 runs as period 1.
    for (const FLOAT T : { 0.01f, 0.3f, 1.7f })
        EXPECT_FLOAT_EQ(Red(Light(2, 0), T), Red(Light(2, 1), T)) << T;
    // A blink of period 255 counts a period of 256: at 1.825 s it is still on
    // (a period of 255 would have turned it off).
    EXPECT_GT(Red(Light(3, 255), 1.825f), 0.f);
    EXPECT_EQ(Red(Light(3, 255), 2.f), 0.f);
    // A flicker of period 255 never leaves its state.
    AActor* const Flicker = Light(4, 255);
    FDynamicLight F(Flicker);
    for (INT i = 0; i < 20; i++)
    {
        F.Update();
        EXPECT_EQ(F.Color.X, 0.f);
    }
    // Alternating lights share one toggle that flips when time moves on.
    Info->TimeSeconds = 10.f;
    FDynamicLight A(Light(5)), B(Light(5));
    B.Update();
    EXPECT_EQ(A.Color.X, B.Color.X);
    Info->TimeSeconds = 10.5f;
    A.Update();
    B.Update();
    EXPECT_EQ(A.Color.X, B.Color.X);
}

TEST_F(DynamicLights, AlternateFlipsOncePerTick)
{
    Info->TimeSeconds = 20.f;
    FDynamicLight A(Light(5));
    const FLOAT First = A.Color.X;
    A.Update();
    EXPECT_EQ(A.Color.X, First);
    Info->TimeSeconds = 20.5f;
    A.Update();
    EXPECT_NE(A.Color.X, First);
}

TEST_F(DynamicLights, FadeWithLifeAndClampedColour)
{
    AActor* const Fade = Light(7);
    AActor* const Default = (AActor*)Fade->GetClass()->GetDefaultObject();
    const FLOAT SavedLife = Default->LifeSpan;
    Default->LifeSpan = 0.f;
    EXPECT_EQ(Red(Fade, 0.f), 0.f);
    Default->LifeSpan = 30.f;
    struct FCase { FLOAT Life; FLOAT Factor; };
    for (const FCase& C : { FCase{ 30.f, 1.f }, FCase{ 20.f, 1.f }, FCase{ 10.f, 0.5f }, FCase{ 0.f, 0.f } })
    {
        Fade->LifeSpan = C.Life;
        // Full red is 1.0003 (the colour's lift), clamped to 1.
        EXPECT_NEAR(Red(Fade, 0.f), Min(1.0003f * C.Factor, 1.f), 1e-5f) << C.Life;
    }
    Default->LifeSpan = SavedLife;

    AActor* const Bright = Light(1);
    Bright->LightBrightness = 100000.f;
    FDynamicLight L(Bright);
    EXPECT_LE(L.Color.X, 1.f);
    EXPECT_LE(L.Color.Y, 1.f);
    EXPECT_LE(L.Color.Z, 1.f);
}

TEST_F(DynamicLights, SampleIntensityByEffect)
{
    // A directional light shining down -Z.
    AActor* const Sun = Light(1, 0, 2);
    Sun->Rotation = FRotator(-16384, 0, 0);
    FDynamicLight S(Sun);
    EXPECT_NEAR(S.SampleIntensity(FVector(0, 0, 0), FVector(0, 0, 1), 0), 2.f, 1e-4f);
    EXPECT_EQ(S.SampleIntensity(FVector(0, 0, 0), FVector(0, 0, -1), 0), 0.f);
    EXPECT_EQ(S.Radius, 0.f);

    // A spot light at the origin shining along +X with a narrow cone.
    AActor* const Spot = Light(1, 0, 1);
    Spot->LightCone = 32;
    FDynamicLight L(Spot);
    // Radius 25 x (3 + 1) = 100; curve 128: a = 0.5 + 128 x 0.013671875 = 2.25,
    // b = 0.45 + 0.05 x 2.25 = 0.5625, k = 8 / 225^2 = 1.5802e-4. The cone
    // 32 / 256 = 0.125 opens to the cosine c0 = 0.875.
    // On the axis at 20: 1 / (0.5625 + 400 k) = 1.59818, x ((1 - 0.875) / 0.125)^2 = 1.
    EXPECT_NEAR(L.SampleIntensity(FVector(20, 0, 0), FVector(-1, 0, 0), 128), 1.59818f, 1e-4f);
    // At (20, 10, 0): cos = 20 / sqrt(500) = 0.894427; 0.894427 / (0.5625 + 500 k)
    // = 1.394249, x ((0.894427 - 0.875) / 0.125)^2 = 0.024155 gives 0.033678.
    EXPECT_NEAR(L.SampleIntensity(FVector(20, 10, 0), FVector(-1, 0, 0), 128), 0.033678f, 2e-5f);
    // The cone's edge at 20 along the axis is 20 tan(acos 0.875) = 11.066 across:
    // 11.0 is just inside (cos 0.87622, a sliver of light), 11.2 just outside.
    const FLOAT Edge = L.SampleIntensity(FVector(20, 11.f, 0), FVector(-1, 0, 0), 128);
    EXPECT_GT(Edge, 0.f);
    EXPECT_LT(Edge, 1e-3f);
    EXPECT_EQ(L.SampleIntensity(FVector(20, 11.2f, 0), FVector(-1, 0, 0), 128), 0.f);
    EXPECT_EQ(L.SampleIntensity(FVector(20, 20, 0), FVector(-1, 0, 0), 128), 0.f);     // outside the cone
    EXPECT_EQ(L.SampleIntensity(FVector(-20, 0, 0), FVector(1, 0, 0), 128), 0.f);     // behind the light
    // A point light falls off as c / (b + k d^2) and faces only the side it lights.
    FDynamicLight P(Light(1));
    struct FFalloff { FLOAT Distance; BYTE Curve; FLOAT Intensity; };
    static const FFalloff Falloffs[] = {
        // curve 128 (b 0.5625, k 1.5802e-4): 1 / (0.5625 + 0.0158) and 1 / (0.5625 + 0.2528)
        { 10.f, 128, 1.729199f }, { 40.f, 128, 1.226483f },
        // curve 0: a = 0.5, b = 0.475, k = 8 / 50^2 = 0.0032: 1 / 0.795 and 1 / 5.595
        { 10.f, 0, 1.257862f }, { 40.f, 0, 0.178731f },
    };
    for (const FFalloff& F : Falloffs)
        EXPECT_NEAR(P.SampleIntensity(FVector(F.Distance, 0, 0), FVector(-1, 0, 0), F.Curve), F.Intensity, 1e-4f)
            << F.Distance << " " << (INT)F.Curve;
    // Tilted 60 degrees away from the light, the cosine halves it: 0.5 / 0.795.
    EXPECT_NEAR(P.SampleIntensity(FVector(10, 0, 0), FVector(-0.5f, 0.8660254f, 0), 0), 0.628931f, 1e-4f);
    EXPECT_EQ(P.SampleIntensity(FVector(10, 0, 0), FVector(1, 0, 0), 128), 0.f);
}

TEST(LightingTables, KernelSumsPerPattern)
{
    struct FCase { INT Pattern, Row, Texel; BYTE Value; };
    static const FCase Cases[] = {
        { 0x7F, 1, 0, 114 }, { 0x7F, 0, 3, 70 }, { 0x7F, 2, 2, 70 },
        { 0x04, 1, 0, 51 }, { 0x04, 1, 1, 31 }, { 0x04, 0, 0, 31 }, { 0x04, 1, 2, 0 },
        { 0x40, 1, 3, 31 }, { 0x00, 1, 0, 0 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(LightingTables[C.Pattern][C.Row][C.Texel], C.Value) << C.Pattern << " " << C.Row << " " << C.Texel;
    for (INT P = 0; P < 128; P++)
        for (INT M = 0; M < 4; M++)
            EXPECT_EQ(LightingTables[P][3][M], 0);
}

FLightBitmap Bitmap(std::initializer_list<BYTE> Rows)
{
    FLightBitmap B;
    for (const BYTE R : Rows)
        B.Bits.AddItem(R);
    B.Stride = 1;
    B.SizeX = 8;
    B.SizeY = (INT)Rows.size();
    B.MaxX = 7;
    B.MaxY = B.SizeY - 1;
    return B;
}

TEST_F(DynamicLights, SmoothingInteriorAndEdgeRows)
{
    FLightBitmap Lit = Bitmap({ 0xFF, 0xFF, 0xFF });
    const BYTE* const S = SmoothLightBitmap(&Lit, 0, 0, 7, 2);
    EXPECT_EQ(S[8 + 3], 254);
    EXPECT_EQ(S[0], 254);       // edge texels repeat themselves
    FLightBitmap Half = Bitmap({ 0xFF, 0x00 });
    const BYTE* const H = SmoothLightBitmap(&Half, 0, 0, 7, 1);
    EXPECT_EQ(H[3], 184);
    EXPECT_EQ(H[8 + 3], 70);
    // No bitmap, or a single row, is lit throughout.
    const BYTE* const Full = SmoothLightBitmap(nullptr, 2, 3, 5, 3);
    for (INT i = 0; i < 4; i++)
        EXPECT_EQ(Full[i], 255);
}

// A 4 x 4 light map on a floor surface of the level's model; the zone is the level's.
class LightMaps : public DynamicLights
{
protected:
    UModel* M = nullptr;
    FLightMap Map;

    void SetUp() override
    {
        DynamicLights::SetUp();
        M = NewModel();
        Level->Model = M;
        const INT iSurf = AddSurface(M);
        M->Surfs(iSurf).PolyFlags = 0;
        M->Surfs(iSurf).Plane = FPlane(0.f, 0.f, 1.f, 0.f);
        Map.Level = Level;
        Map.iSurf = iSurf;
        Map.iZone = 0;
        Map.SizeX = Map.SizeY = 4;
        Map.LightMapBase = FVector(0.f, 0.f, 0.f);
        Map.LightMapX = FVector(1.f, 0.f, 0.f);
        Map.LightMapY = FVector(0.f, 1.f, 0.f);
    }
    std::vector<FColor> Compose()
    {
        std::vector<FColor> Out(16, FColor(9, 9, 9, 9));
        LightMapTextureData(Map, Out.data(), 16);
        return Out;
    }
};

TEST_F(LightMaps, BaseColourFromTheZoneAmbient)
{
    M->Surfs(0).PolyFlags = 0x200;
    for (const FColor& C : Compose())
        EXPECT_EQ(C, FColor(0, 0, 0, 0));
    M->Surfs(0).PolyFlags = 0;
    Info->AmbientBrightness = 255;
    for (const FColor& C : Compose())
        EXPECT_EQ(C.A, 127);
}

TEST_F(LightMaps, MergedBitmapsAddUpAndSaturate)
{
    AActor* const Sun = Light(1, 0, 2);
    Sun->Rotation = FRotator(-16384, 0, 0);
    FLightBitmap B = Bitmap({ 0x0F, 0x0F, 0x0F, 0x0F });
    B.MaxX = 3;
    B.LightActor = Sun;
    Map.Bitmaps.AddItem(B);
    // A directional light lights the whole map; every covered texel has full alpha.
    for (const FColor& C : Compose())
    {
        EXPECT_EQ(C.A, 255);
        EXPECT_GT(C.R, 200);
    }
    // Colour (1, 1, 1) at illumination 128 saturates.
    FDynamicLight White(Sun);
    White.Color = FPlane(1.f, 1.f, 1.f, 1.f);
    BYTE Illum[1] = { 128 };
    FColor Dest[1] = { FColor(0, 0, 0, 0) };
    MergeLightMap(Illum, 0, 0, 0, 0, &White, Dest, 1);
    EXPECT_EQ(Dest[0], FColor(255, 255, 255, 255));
    // Half colour doubles the illumination: about 2 e c.
    White.Color = FPlane(0.25f, 0.5f, 0.f, 0.f);
    Dest[0] = FColor(10, 0, 0, 0);
    Illum[0] = 100;
    MergeLightMap(Illum, 0, 0, 0, 0, &White, Dest, 1);
    EXPECT_NEAR(Dest[0].R, 60, 1);
    EXPECT_NEAR(Dest[0].G, 100, 1);
    EXPECT_EQ(Dest[0].B, 0);
    // A light that is going away adds nothing to the ambient base.
    Sun->bDeleteMe = 1;
    for (const FColor& C : Compose())
        EXPECT_EQ(C, FColor(0, 0, 0, 127));
    Sun->bDeleteMe = 0;
}

}

namespace
{

// Bitmaps come from packages: one whose rectangle leaves the map, or whose
// rows do not hold it, adds nothing.
TEST_F(LightMaps, BitmapsThatDoNotFitAddNothing)
{
    AActor* const Sun = Light(1, 0, 2);
    Sun->Rotation = FRotator(-16384, 0, 0);
    struct FCase { INT MaxX, MaxY, Stride, Bytes; };
    for (const FCase& C : { FCase{ 4, 3, 1, 4 }, FCase{ 3, 4, 1, 5 }, FCase{ 3, 3, 1, 2 }, FCase{ 3, 1, 0, 4 } })
    {
        FLightBitmap B = Bitmap({ 0xFF, 0xFF, 0xFF, 0xFF });
        B.MaxX = C.MaxX;
        B.MaxY = C.MaxY;
        B.SizeY = C.MaxY + 1;
        B.Stride = C.Stride;
        B.Bits.Empty();
        for (INT i = 0; i < C.Bytes; i++)
            B.Bits.AddItem(0xFF);
        B.LightActor = Sun;
        Map.Bitmaps.Empty();
        Map.Bitmaps.AddItem(B);
        for (const FColor& Texel : Compose())
            EXPECT_EQ(Texel, FColor(0, 0, 0, 127)) << C.MaxX << " " << C.MaxY << " " << C.Stride << " " << C.Bytes;
    }
}

}

namespace
{

// A light's editor icon follows its kind; glowing lights take the "Ch"
// set before transparent ones take the "Mv" set. Editing or loading a
// light picks it again.
TEST_F(DynamicLights, EditorIconFollowsTheLightsKind)
{
    UGameEngine* const Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass(), UObject::GetTransientPackage());
    UTexture** const Slots[] = {
        &Engine->SunIconTex,   &Engine->DynSpotLightIconTex,   &Engine->SpotLightIconTex,   &Engine->DynLightIconTex,
        &Engine->LightIconTex, &Engine->SunIconChTex,          &Engine->DynSpotLightIconChTex,
        &Engine->SpotLightIconChTex, &Engine->DynLightIconChTex, &Engine->LightIconChTex, &Engine->SunIconMvTex,
        &Engine->DynSpotLightIconMvTex, &Engine->SpotLightIconMvTex, &Engine->DynLightIconMvTex, &Engine->LightIconMvTex,
    };
    for (UTexture** Slot : Slots)
        *Slot = ConstructObject<UTexture>(UTexture::StaticClass(), UObject::GetTransientPackage());
    UEngine* const SavedEngine = GEngine;
    GEngine = Engine;

    struct FCase { BYTE Effect; bool bDynamic, bGlow, bTransparent; UTexture* Icon; };
    const FCase Cases[] = {
        { 2, true, false, false, Engine->SunIconTex },        { 1, true, false, false, Engine->DynSpotLightIconTex },
        { 1, false, false, false, Engine->SpotLightIconTex }, { 0, true, false, false, Engine->DynLightIconTex },
        { 0, false, false, false, Engine->LightIconTex },     { 5, false, true, true, Engine->LightIconChTex },
        { 2, false, false, true, Engine->SunIconMvTex },      { 1, true, true, false, Engine->DynSpotLightIconChTex },
        { 0, true, false, true, Engine->DynLightIconMvTex },
    };
    for (const FCase& C : Cases)
    {
        AActor* const A = Spawn();
        A->LightEffect = C.Effect;
        A->bDynamicLight = C.bDynamic;
        A->bIsGlow = C.bGlow;
        A->bIsTransparent = C.bTransparent;
        UpdateLightTexture(A);
        EXPECT_EQ(A->Texture, C.Icon) << (INT)(&C - Cases);
    }

    ALight* const Light = Spawn<ALight>();
    Light->LightEffect = 1;
    Light->PostEditChange();
    EXPECT_EQ(Light->Texture, Engine->SpotLightIconTex);
    Light->LightEffect = 2;
    Light->PostLoad();
    EXPECT_EQ(Light->Texture, Engine->SunIconTex);

    // Without an engine there are no icons to take.
    GEngine = nullptr;
    Light->LightEffect = 0;
    Light->PostEditChange();
    EXPECT_EQ(Light->Texture, Engine->SunIconTex);
    GEngine = SavedEngine;
}

}

namespace
{

// The light map as a texture: its own size and revision, one clamped
// RGBA8 level that the device cannot read in place, and texels composed
// on each read into rows as far apart as the reader asks.
TEST_F(LightMaps, TheTextureViewComposesIntoTheReadersRows)
{
    Map.Revision = 7;
    Map.SizeX = 3;
    Info->AmbientBrightness = 255;
    FLightMapTextureView View(Map);
    EXPECT_EQ(View.GetCacheId(), 0u);
    EXPECT_EQ(View.GetRevision(), 7);
    EXPECT_EQ(View.GetWidth(), 3);
    EXPECT_EQ(View.GetHeight(), 4);
    EXPECT_EQ(View.GetFirstMip(), 0);
    EXPECT_EQ(View.GetNumMips(), 1);
    EXPECT_EQ(View.GetFormat(), TEXF_RGBA8);
    EXPECT_EQ(View.GetRawTextureData(0), nullptr);
    EXPECT_EQ(View.GetUClamp(), TC_Clamp);
    EXPECT_EQ(View.GetVClamp(), TC_Clamp);
    EXPECT_EQ(View.GetUTexture(), nullptr);

    // Rows 5 texels apart, whatever format is asked: the gap keeps what it held.
    std::vector<FColor> Out(20, FColor(9, 9, 9, 9));
    View.GetTextureData(0, Out.data(), 5 * sizeof(FColor), TEXF_DXT1, 0);
    for (INT y = 0; y < 4; y++)
        for (INT x = 0; x < 5; x++)
            EXPECT_EQ(Out[y * 5 + x].A, x < 3 ? 127 : 9) << x << ", " << y;
}

}
