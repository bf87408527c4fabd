/*=============================================================================
    Trail.cpp: ribbons that script builds section by section. Sections sit
    in a ring of at most 200 entries, fade over SectionFadeTime when the
    ribbon is drawn, and leave the ring once faded. Every trail draws
    through the one index list and vertex stream the engine makes at start.
=============================================================================*/
#include "MaterialClasses.h"
#include "ParticleClasses.h"
#include "RenderInterface.h"

// Script adds sections through the natives at the end, each call passing through AddUserSection,
// AddSmoothSection or AddCut into the ring in SectionTable. FirstSectionInd and CurSectionNbr mark
// the part of the ring in use, oldest section first. Tick only gathers time, and UpdateTrail later
// spends it on fading the sections and dropping the oldest. Render runs that update, points the
// shared stream at its own trail and draws one triangle strip, whose vertices FillVertexBuffer
// writes. Init has to come first, since it sizes the ring and chooses how fading shows.
FTrailIndexBuffer*  GTrailIndexBuffer = nullptr;
FTrailVertexStream* GTrailVertexBuffer = nullptr;

namespace
{
    // Seconds of fading between rebuilds of the ribbon's box.
    constexpr FLOAT BoxRefreshTime = 5.f;
    // The smoothing spring: critically damped, smoothing time 1.
    constexpr FLOAT SpringOmega = 2.f;

    FVector Midpoint(const FTrailSection& S)
    {
        return (S.Vertex[0] + S.Vertex[1]) * 0.5f;
    }
}

/*-----------------------------------------------------------------------------
    Shared buffers.
-----------------------------------------------------------------------------*/

FTrailIndexBuffer::~FTrailIndexBuffer()
{
    if (IndexTable)
        appFree(IndexTable);
}

// Runs from every trail's Init, so each global is tested on its own and made only once. The index
// buffer reaches its global after its table is filled.
void TrailGlobalInit()
{
    if (!GTrailIndexBuffer)
    {
        FTrailIndexBuffer* const Buffer = new FTrailIndexBuffer;
        Buffer->IndexTable = (WORD*)ParticleAllocOrFail(nullptr, Buffer->GetSize(), "FTrailIndexBuffer", "Malloc");
        // A plain sequence: a strip needs no index generation.
        for (INT i = 0; i < ATrail::MaxIndices; i++)
            Buffer->IndexTable[i] = (WORD)i;
        Buffer->CacheId = MakeCacheID(CID_RenderIndices);
        GTrailIndexBuffer = Buffer;
    }
    if (!GTrailVertexBuffer)
    {
        GTrailVertexBuffer = new FTrailVertexStream;
        GTrailVertexBuffer->CheckReUse = 0;
        GTrailVertexBuffer->CacheId = MakeCacheID(CID_RenderVertices);
    }
}

void TrailGlobalRelease()
{
    delete GTrailIndexBuffer;
    delete GTrailVertexBuffer;
    // Cleared pointers make Render draw nothing and let a later TrailGlobalInit build both buffers
    // again.
    GTrailIndexBuffer = nullptr;
    GTrailVertexBuffer = nullptr;
}

/*-----------------------------------------------------------------------------
    Building the ribbon.
-----------------------------------------------------------------------------*/

UBOOL ATrail::Tick(FLOAT DeltaTime, ELevelTick TickType)
{
    // The sum waits until the ribbon is drawn or its ring is full, so a ribbon unseen for a while
    // fades in one large step.
    CurrentDeltaTime += DeltaTime;
    return 1;
}

void ATrail::Init()
{
    TrailGlobalInit();
    UpdateTransparenceFlags();
    // The shared index list bounds the ring; an empty ring would take no section at all.
    MaxNbrSection = Clamp(MaxNbrSection, 1, (INT)MaxSections);
    // All slots exist from the start, and CurSectionNbr, not the array's length, tells how many
    // hold a section.
    SectionTable.Empty(MaxNbrSection);
    SectionTable.AddZeroed(MaxNbrSection);
    CurSectionNbr = 0;
    FirstSectionInd = 0;
    IsCut = BlackFade = GreyFade = 0;
    CurSpeed[0] = CurSpeed[1] = FVector(0.f, 0.f, 0.f);
    BoundingBox = FBox(0);
    BoundingBoxRefreshTime = BoxRefreshTime;
    // Texture V gained per unit of travel: a TileLenght of 50 gives 0.02, so 25 units cover half a
    // tile.
    TileSpeed = 1.f / TileLenght;
    if (!TrailMaterial)
        return;
    // The blend's setting is read by name: the class comes with the material classes.
    UClass* const FinalBlend = FindObject<UClass>(OUTER_Any, "FinalBlend");
    if ((FinalBlend || TrailMaterial->MaterialType) && TrailMaterial->IsA(MTF_FinalBlend, FinalBlend))
    {
        UByteProperty* const Blend = FindField<UByteProperty>(TrailMaterial->GetClass(), "FrameBufferBlending");
        // A material class without this property reads as 0, which leaves both fade flags off and
        // lets alpha do the fading.
        const BYTE Value = Blend ? *((BYTE*)TrailMaterial + Blend->Offset) : 0;
        BlackFade = Value == 4 || Value == 6;
        GreyFade = Value == 1;
    }
    else if (UShader* const Shader = Cast<UShader>(TrailMaterial))
        GreyFade = Shader->OutputBlending == 2;
}

// Adding a section or rebuilding the box bumps the revision; fading or dropping sections by itself
// does not.
void ATrail::TouchRenderData()
{
    if (ActorRenderData)
        ActorRenderData->Revision++;
}

void ATrail::AddFirstSection(FVector& V0, FVector& V1)
{
    if (!HasRing())
        return;
    FirstSectionInd = 0;
    FTrailSection& S = SectionTable(0);
    S.Vertex[0] = V0;
    S.Vertex[1] = V1;
    S.Color = CurrentColor;
    S.TexCoordV = 0.f;
    S.Fade = 1.f;
    // The box only grows as sections arrive. Space left behind by dropped ones is given back when
    // RefreshBoundingBox rebuilds it.
    BoundingBox += V0;
    BoundingBox += V1;
    TouchRenderData();
    CurSectionNbr++;
}

void ATrail::AddOneSection(FVector& V0, FVector& V1, INT Cut)
{
    if (!HasRing() || CurSectionNbr <= 0)
        return;
    if (CurSectionNbr >= MaxNbrSection && SectionFadeTime > 0.f)
        UpdateTrail();
    // A ring that is still full drops the new section instead of overwriting one in use.
    if (CurSectionNbr >= MaxNbrSection)
        return;
    // Position of the new section before wrapping: with 200 slots, a first index of 198 and 3
    // sections, n is 201, so the previous section is in slot 0 and the new one goes to slot 1.
    const INT n = FirstSectionInd + CurSectionNbr;
    const FTrailSection& Previous = SectionTable((n - 1) % MaxNbrSection);
    FTrailSection& S = SectionTable(n % MaxNbrSection);
    const FLOAT D = ((V0 + V1) * 0.5f - Midpoint(Previous)).Size();
    const FLOAT PreviousV = Previous.TexCoordV;
    S.Vertex[0] = V0;
    S.Vertex[1] = V1;
    S.Color = CurrentColor;
    // V follows the distance between midpoints, so unevenly spaced sections do not stretch the
    // texture: from 1.5, 25 units at 0.02 lead to 2.0. A cut starts again at 0.
    S.TexCoordV = Cut ? 0.f : PreviousV + D * TileSpeed;
    S.Fade = Cut ? 0.f : 1.f;
    BoundingBox += V0;
    BoundingBox += V1;
    TouchRenderData();
    CurSectionNbr++;
}

// After a cut: an invisible section at the new start, then the section itself.
void ATrail::AddCutPair(FVector& V0, FVector& V1)
{
    FVector M = (V0 + V1) * 0.5f;
    AddOneSection(M, M, 1);
    AddOneSection(V0, V1, 0);
    IsCut = 0;
}

void ATrail::AddUserSection(FVector& V0, FVector& V1)
{
    // The empty ring is handled first because AddOneSection measures from a previous section and
    // refuses to work without one.
    if (CurSectionNbr == 0)
        AddFirstSection(V0, V1);
    else if (IsCut)
        AddCutPair(V0, V1);
    else
        AddOneSection(V0, V1, 0);
}

void ATrail::AddCut()
{
    if (CurSectionNbr <= 0 || !HasRing())
        return;
    // Both edges meet at the midpoint, so the ribbon closes to a point with Fade 0. Together with
    // the invisible section that AddCutPair lays at the new start, this hides the gap although the
    // strip runs on through it.
    FVector M = Midpoint(Section(CurSectionNbr - 1));
    AddOneSection(M, M, 1);
    IsCut = 1;
    // The next smooth section starts from rest instead of carrying on the motion from before the
    // cut.
    CurSpeed[0] = CurSpeed[1] = FVector(0.f, 0.f, 0.f);
}

// Eases the two edges from the newest section towards (V0, V1) along a
// critically damped spring; its velocities carry over to the next call.
void ATrail::AddSmoothSection(FVector& V0, FVector& V1, INT Steps)
{
    const INT P = Clamp(Steps, 2, 10);
    if (CurSectionNbr == 0)
    {
        AddFirstSection(V0, V1);
        return;
    }
    if (IsCut)
    {
        AddCutPair(V0, V1);
        return;
    }
    // One call covers one unit of smoothing time whatever P is; more steps only make the curve
    // finer and use more of the ring.
    const FLOAT Dt = 1.f / P;
    const FLOAT x = SpringOmega * Dt;
    // Approximates exp(-x) without calling it: with P = 4, x is 0.5 and e comes to 0.606.
    const FLOAT e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const FVector Target[2] = { V0, V1 };
    FVector C[2] = { Section(CurSectionNbr - 1).Vertex[0], Section(CurSectionNbr - 1).Vertex[1] };
    for (INT Step = 0; Step < P; Step++)
    {
        for (INT k = 0; k < 2; k++)
        {
            const FVector d = C[k] - Target[k];
            // From rest with P = 4, t is half of d, so the first step leaves 1.5 * 0.606, about
            // 0.91 of the distance. After a whole call from rest about 0.41 remains, so the edges
            // trail behind the target.
            const FVector t = (CurSpeed[k] + d * SpringOmega) * Dt;
            CurSpeed[k] = (CurSpeed[k] - t * SpringOmega) * e;
            C[k] = Target[k] + (d + t) * e;
        }
        AddOneSection(C[0], C[1], 0);
    }
}

/*-----------------------------------------------------------------------------
    Fading and drawing.
-----------------------------------------------------------------------------*/

void ATrail::UpdateTrail()
{
    if (!(CurrentDeltaTime > 0.f) || !HasRing())
        return;
    // Share of full visibility lost in this pass: half a second with a SectionFadeTime of 2 takes
    // 0.25 from each section.
    const FLOAT s = CurrentDeltaTime / SectionFadeTime;
    BoundingBoxRefreshTime -= CurrentDeltaTime;
    if (BoundingBoxRefreshTime <= 0.f)
        RefreshBoundingBox();
    // A leading run of faded sections shrinks to one: the invisible start.
    INT F = 0;
    // Taken before the loop because CurSectionNbr shrinks inside it; Index likewise walks on by
    // itself while FirstSectionInd moves.
    const INT Count = CurSectionNbr;
    for (INT k = 0, Index = FirstSectionInd; k < Count; k++, Index = (Index + 1) % MaxNbrSection)
    {
        FTrailSection& S = SectionTable(Index);
        if (S.Fade > s)
        {
            S.Fade -= s;
            F |= 2;
            continue;
        }
        S.Fade = 0.f;
        // Bit 1 of F records a faded section and bit 2 a visible one, so F == 1 means that only
        // faded ones came before. Fades of 0, 0.1, 0.1 and 0.8 with s = 0.25 drop the first two
        // and keep the third as the invisible start. Faded sections behind a visible one, such as
        // cuts, stay.
        if (F == 1)
        {
            FirstSectionInd = (FirstSectionInd + 1) % MaxNbrSection;
            CurSectionNbr--;
        }
        F |= 1;
    }
    // A lone invisible section shows nothing, so the ring empties and the next section goes
    // through AddFirstSection.
    if (CurSectionNbr == 1 && Section(0).Fade == 0.f)
        CurSectionNbr = FirstSectionInd = 0;
    CurrentDeltaTime = 0.f;
}

void ATrail::RefreshBoundingBox()
{
    BoundingBox = FBox(0);
    for (INT k = 0; k < CurSectionNbr && HasRing(); k++)
    {
        BoundingBox += Section(k).Vertex[0];
        BoundingBox += Section(k).Vertex[1];
    }
    BoundingBoxRefreshTime = BoxRefreshTime;
    TouchRenderData();
}

void ATrail::Render(FDynamicActor* Actor, const FParticleView& View, FRenderInterface* RI)
{
    UpdateTrail();
    if (CurSectionNbr < 2 || !GTrailVertexBuffer || !GTrailIndexBuffer)
        return;
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    RI->EnableLighting(0, 1, 0, nullptr, View.RendMap == 7, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    RI->SetMaterial(TrailMaterial, nullptr, nullptr, nullptr);
    // The stream is shared, so it must be pointed at this trail before the device is given it.
    GTrailVertexBuffer->Trail = this;
    const INT First = RI->SetDynamicStream(VS_FixedFunction, GTrailVertexBuffer);
    RI->SetDynamicIndexBuffer(GTrailIndexBuffer, First);
    // Each section gives two vertices: 3 sections make 6 vertices, indices 0 to 5 and 4 triangles.
    RI->DrawPrimitive(PT_TriangleStrip, 0, 2 * CurSectionNbr - 2, 0, 2 * CurSectionNbr - 1);
}

// Writes two vertices per section, oldest first, so Dest needs room for 2 * CurSectionNbr of them.
void ATrail::FillVertexBuffer(void* Dest)
{
    FTrailVertex* Out = (FTrailVertex*)Dest;
    for (INT k = 0; k < CurSectionNbr && HasRing(); k++)
    {
        const FTrailSection& S = Section(k);
        FColor C = S.Color;
        auto Scale = [&](BYTE Value, FLOAT Add) { return (BYTE)Min(appTrunc(Value * S.Fade + Add), 255); };
        if (BlackFade)
            C = FColor(Scale(C.R, 0.f), Scale(C.G, 0.f), Scale(C.B, 0.f), C.A);
        else if (GreyFade)
        {
            // Colours move towards 128 as the section fades: a channel of 200 at Fade 0.25 becomes
            // 50 + 96 = 146, and at Fade 0 every channel is 128.
            const FLOAT Grey = 128.f * (1.f - S.Fade);
            C = FColor(Scale(C.R, Grey), Scale(C.G, Grey), Scale(C.B, Grey), C.A);
        }
        else
            C.A = Scale(C.A, 0.f);
        *Out++ = { S.Vertex[0], C, 0.f, S.TexCoordV };
        *Out++ = { S.Vertex[1], C, 1.f, S.TexCoordV };
    }
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

void ATrail::execInit(FFrame& Stack, void* const Result)
{
    P_FINISH;
    Init();
}

void ATrail::execAddSection(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, V0);
    P_GET_STRUCT(FVector, V1);
    P_FINISH;
    AddUserSection(V0, V1);
}

void ATrail::execAddSmoothSection(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, V0);
    P_GET_STRUCT(FVector, V1);
    P_GET_INT(Steps);
    P_FINISH;
    AddSmoothSection(V0, V1, Steps);
}

void ATrail::execAddCut(FFrame& Stack, void* const Result)
{
    P_FINISH;
    AddCut();
}
