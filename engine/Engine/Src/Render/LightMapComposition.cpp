/*=============================================================================
    LightMapComposition.cpp: a surface's light map from the shadow bitmaps
    of its lights (see LevelRender.h).
=============================================================================*/
#include "ActorServices.h"
#include "BspLayouts.h"
#include "Model.h"
#include "RenderResources.h"
#include "LevelRender.h"
#include "SceneNode.h"

namespace
{
enum : BYTE { EFFECT_Spot = 1, EFFECT_Directional = 2 };
enum : DWORD { PF_TwoSidedSurface = 0x00000100u, PF_NoAmbient = 0x00000200u };

// Kernel rows above, on and below a texel: left, centre, right weights of 320 in all.
constexpr INT KernelWeights[3][3] = { { 24, 40, 24 }, { 40, 64, 40 }, { 24, 40, 24 } };

struct FLightingTables
{
    BYTE Table[128][4][4] = {};

    // Texel m of a pattern's four is bit m + 2; its neighbours are bits m + 1 and m + 3.
    constexpr FLightingTables()
    {
        for (INT P = 0; P < 128; P++)
            for (INT Row = 0; Row < 3; Row++)
                for (INT M = 0; M < 4; M++)
                {
                    INT Sum = 0;
                    for (INT k = 0; k < 3; k++)
                        Sum += KernelWeights[Row][k] * ((P >> (M + 1 + k)) & 1);
                    Table[P][Row][M] = (BYTE)(255 * Sum / 320);
                }
    }
};
constexpr FLightingTables GLightingTables;

// Adds four bytes that cannot carry into one another as one word.
inline void AddWord(BYTE* Dest, const BYTE* Src)
{
    DWORD A, B;
    appMemcpy(&A, Dest, 4);
    appMemcpy(&B, Src, 4);
    A += B;
    appMemcpy(Dest, &A, 4);
}

BYTE* SceneBytes(INT Count)
{
    return (BYTE*)GSceneMem.PushBytes(Max(Count, 1), 16);
}

// An 8-bit value stored from a float: v - 0.5 truncated toward zero.
inline BYTE StoreByte(FLOAT V)
{
    return (BYTE)Clamp<INT>((INT)(V - 0.5f), 0, 255);
}

// The 18 texel bits around source byte j of a row: two to the left, its own
// eight, eight to the right; the row's ends repeat their edge texel.
DWORD TexelWindow(const BYTE* Row, INT j, INT Stride)
{
    const DWORD Left = j > 0 ? (Row[j - 1] >> 6) & 3 : (Row[0] & 1) * 3;
    const DWORD Right = j + 1 < Stride ? Row[j + 1] : ((Row[j] >> 7) & 1) * 3;
    return Left | ((DWORD)Row[j] << 2) | (Right << 10);
}

FVector SpotAxis(AActor* LightActor)
{
    FRotator R = LightActor->Rotation;
    if (APawn* const Pawn = Cast<APawn>(LightActor); Pawn && Pawn->Controller)
        R = Pawn->Controller->Rotation;
    return (GMath.UnitCoords / R).XAxis;
}

void IlluminateDirectional(BYTE* Out, const BYTE* Shadow, INT ShadowStride, const FBspSurf& Surf,
                           const FDynamicLight& Light, INT W, INT H)
{
    FLOAT C = FVector(Surf.Plane) | -Light.Direction;
    C = (Surf.PolyFlags & PF_TwoSidedSurface) ? Abs(C) : Max(C, 0.f);
    for (INT y = 0; y < H; y++)
        for (INT x = 0; x < W; x++)
            Out[y * W + x] = StoreByte(Shadow[y * ShadowStride + x] * C);
}

// The ramp's fixed point: about min(255, 2 e c) for entry e and channel c.
void RampChannel(FLOAT C, BYTE* Entries)
{
    const DWORD Scaled = (DWORD)appSaturateToInt(256.f * C);
    const INT Shift = (INT)((32 - appCeilLogTwo(Scaled)) & 0xFF);
    const FLOAT Unit = Shift >= 32 ? 0.f : (FLOAT)(1ull << Shift);
    const DWORD Step = (DWORD)appSaturateToInt(C * Unit - 0.5f);
    DWORD Acc = 0;
    for (INT e = 0; e < 256; e++, Acc += Step)
    {
        const DWORD V = Shift > 0 ? Acc >> (Shift - 1) : (Acc ? 255u : 0u);
        Entries[e * 4] = (BYTE)Min<DWORD>(255, V);
    }
}

inline BYTE AddSaturated(BYTE A, BYTE B)
{
    return (BYTE)Min<INT>(255, A + B);
}

// The bitmap's rectangle lies in the map, and its rows (when it has more
// than one) hold the rectangle: bitmaps come from the package.
UBOOL BitmapFits(const FLightMap& Map, const FLightBitmap& B)
{
    if (B.MinX < 0 || B.MinY < 0 || B.MinX > B.MaxX || B.MinY > B.MaxY || B.MaxX >= Map.SizeX || B.MaxY >= Map.SizeY)
        return 0;
    if (B.MinY == B.MaxY)
        return 1;
    return B.Stride >= 0 && B.SizeY >= B.MaxY - B.MinY + 1 && B.Stride * 8 >= B.MaxX - B.MinX + 1
           && (QWORD)B.Bits.Num() >= (QWORD)B.Stride * (QWORD)B.SizeY;
}

AActor* ZoneInfoOf(ULevel* Level, UModel* Model, INT iZone)
{
    AActor* const Zone = iZone >= 0 && iZone < MODEL_MaxZones ? (AActor*)Model->Zones[iZone].ZoneActor : nullptr;
    return Zone ? Zone : (Level->Actors.Num() ? Level->Actors(0) : nullptr);
}

// Half the zone's ambient colour, or nothing on a surface that takes no ambient.
FColor BaseColor(const FBspSurf& Surf, AActor* Zone)
{
    AZoneInfo* const Info = Cast<AZoneInfo>(Zone);
    if ((Surf.PolyFlags & PF_NoAmbient) || !Info)
        return FColor(0, 0, 0, 0);
    const FPlane Ambient = FGetHSV(Info->AmbientHue, Info->AmbientSaturation, Info->AmbientBrightness);
    auto Channel = [](FLOAT V) { return (BYTE)Clamp(appFloor(255.f * V * 0.5f), 0, 255); };
    return FColor(Channel(Ambient.X), Channel(Ambient.Y), Channel(Ambient.Z), Channel(Ambient.W));
}
}

const BYTE (&LightingTables)[128][4][4] = GLightingTables.Table;

BYTE* SmoothLightBitmap(FLightBitmap* Bitmap, INT MinX, INT MinY, INT MaxX, INT MaxY)
{
    if (!Bitmap || MinY == MaxY)
    {
        const INT Count = (MaxX - MinX + 1) * (MaxY - MinY + 1);
        BYTE* const Lit = SceneBytes(Count);
        appMemset(Lit, 255, Count);
        return Lit;
    }
    const INT W = Bitmap->Stride * 8, H = Bitmap->SizeY;
    BYTE* const Out = SceneBytes(W * H);
    appMemset(Out, 0, W * H);
    for (INT i = 0; i < H; i++)
    {
        const BYTE* const Row = &Bitmap->Bits(i * Bitmap->Stride);
        BYTE* const Rows[3] = { Out + Max(i - 1, 0) * W, Out + i * W, Out + Min(i + 1, H - 1) * W };
        for (INT j = 0; j < Bitmap->Stride; j++)
        {
            const DWORD Window = TexelWindow(Row, j, Bitmap->Stride);
            const BYTE (&P0)[4][4] = LightingTables[Window & 0x7F];
            const BYTE (&P1)[4][4] = LightingTables[(Window >> 4) & 0x7F];
            for (INT r = 0; r < 3; r++)
            {
                AddWord(Rows[r] + j * 8, P0[r]);
                AddWord(Rows[r] + j * 8 + 4, P1[r]);
            }
        }
    }
    return Out;
}

BYTE* Illuminate(BYTE* ShadowMap, FBspSurf& Surf, FLightMap* LightMap, FLightBitmap* Bitmap, INT MinX, INT MinY,
                 INT MaxX, INT MaxY, FDynamicLight* Light)
{
    const INT W = MaxX - MinX + 1, H = MaxY - MinY + 1;
    const INT ShadowStride = Bitmap ? Bitmap->Stride * 8 : W;
    BYTE* const Out = SceneBytes(W * H);
    AActor* const LightActor = Light->Actor;
    // A directional light covers the whole map; its loop keeps to the rectangle the output has room for.
    if (LightActor->LightEffect == EFFECT_Directional)
    {
        IlluminateDirectional(Out, ShadowMap, ShadowStride, Surf, *Light, W, H);
        return Out;
    }
    const FVector N(Surf.Plane);
    const BYTE Curve = LightActor->LightrAttenuationCurve;
    const UBOOL bSpot = LightActor->LightEffect == EFFECT_Spot;
    const FVector Axis = bSpot ? SpotAxis(LightActor) : FVector(0.f, 0.f, 0.f);
    const FLOAT C0 = 1.f - LightActor->LightCone / 256.f;
    for (INT y = MinY; y <= MaxY; y++)
    {
        FVector V = LightMap->LightMapBase + LightMap->LightMapX * (MinX + 0.5f) + LightMap->LightMapY * (y + 0.5f)
                    - Light->Position;
        for (INT x = MinX; x <= MaxX; x++, V += LightMap->LightMapX)
        {
            const FLOAT S = ShadowMap[(y - MinY) * ShadowStride + (x - MinX)];
            const FLOAT DistSquared = V.SizeSquared();
            const FLOAT Dist = appSqrt(DistSquared);
            const FLOAT Cos = Dist > 0.f ? (N | -V) / Dist : 0.f;
            const FLOAT G = Min(0.5f * LightPointIntensity(Cos, DistSquared, Curve, Light->Radius), 1.f);
            FLOAT Value = S * G;
            if (bSpot)
            {
                const FLOAT Along = V | Axis;
                Value = Along > 0.f && Square(Along) > Square(C0) * DistSquared
                            ? Value * Square((Along / Dist - C0) / (1.f - C0))
                            : 0.f;
            }
            Out[(y - MinY) * W + (x - MinX)] = StoreByte(Value);
        }
    }
    return Out;
}

void MergeLightMap(BYTE* IlluminationMap, INT MinX, INT MinY, INT MaxX, INT MaxY, FDynamicLight* Light, FColor* Dest,
                   INT DestStride)
{
    BYTE Ramp[256 * 4];
    RampChannel(Light->Color.X, Ramp + 0);
    RampChannel(Light->Color.Y, Ramp + 1);
    RampChannel(Light->Color.Z, Ramp + 2);
    for (INT e = 0; e < 256; e++)
        Ramp[e * 4 + 3] = 255;
    const INT W = MaxX - MinX + 1;
    for (INT y = MinY; y <= MaxY; y++)
        for (INT x = MinX; x <= MaxX; x++)
        {
            const BYTE* const Entry = Ramp + IlluminationMap[(y - MinY) * W + (x - MinX)] * 4;
            FColor& C = Dest[y * DestStride + x];
            C = FColor(AddSaturated(C.R, Entry[0]), AddSaturated(C.G, Entry[1]), AddSaturated(C.B, Entry[2]),
                       AddSaturated(C.A, Entry[3]));
        }
}

void LightMapTextureData(FLightMap& Map, void* Dest, INT Stride)
{
    ULevel* const Level = Map.Level;
    UModel* const Model = Level ? Level->Model : nullptr;
    if (!Model || Map.iSurf < 0 || Map.iSurf >= Model->Surfs.Num() || Map.SizeX <= 0 || Map.SizeY <= 0)
        return;
    FBspSurf& Surf = Model->Surfs(Map.iSurf);
    FMemMark Whole(GSceneMem);
    // Sized by the map itself, so no size of map can overrun it.
    const INT Count = Map.SizeX * Map.SizeY;
    FColor* const Texels = (FColor*)GSceneMem.PushBytes(sizeof(FColor) * Count, 16);
    const FColor Base = BaseColor(Surf, ZoneInfoOf(Level, Model, Map.iZone));
    for (INT i = 0; i < Count; i++)
        Texels[i] = Base;
    for (FLightBitmap& Bitmap : Map.Bitmaps)
    {
        if (!Bitmap.LightActor || Bitmap.LightActor->bDeleteMe || !BitmapFits(Map, Bitmap))
            continue;
        FMemMark Mark(GSceneMem);
        FDynamicLight* const Light = Bitmap.LightActor->GetLightRenderData();
        BYTE* const Shadow = SmoothLightBitmap(&Bitmap, Bitmap.MinX, Bitmap.MinY, Bitmap.MaxX, Bitmap.MaxY);
        BYTE* const illum =
            Illuminate(Shadow, Surf, &Map, &Bitmap, Bitmap.MinX, Bitmap.MinY, Bitmap.MaxX, Bitmap.MaxY, Light);
        MergeLightMap(illum, Bitmap.MinX, Bitmap.MinY, Bitmap.MaxX, Bitmap.MaxY, Light, Texels, Map.SizeX);
        Mark.Pop();
    }
    for (INT y = 0; y < Map.SizeY; y++)
        appMemcpy((BYTE*)Dest + y * Stride, Texels + y * Map.SizeX, Map.SizeX * 4);
    for (AActor* const Light : Map.DynamicLights)
        if (Light)
            Light->GetLightRenderData();
    Whole.Pop();
}

INT FLightMapTextureView::GetRevision()
{
    return LightMap.Revision;
}

INT FLightMapTextureView::GetWidth()
{
    return LightMap.SizeX;
}

INT FLightMapTextureView::GetHeight()
{
    return LightMap.SizeY;
}

void FLightMapTextureView::GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat,
                                          INT bFlags)
{
    LightMapTextureData(LightMap, Dest, DestStride);
}
