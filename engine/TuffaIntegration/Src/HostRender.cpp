/*=============================================================================
    HostRender.cpp: the UI engine's drawing on the engine's render interface:
    pages and quads in screen space, their materials, clamping and blending.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"
#include "MaterialClasses.h"
#include "RenderResources.h"
#include "TempMaterials.h"

UFinalBlend* RenderOmbrix::m_currentMaterial = nullptr;
UProxyBitmapMaterial* RenderOmbrix::m_whiteMaterial = nullptr;
FSolidColorTexture RenderOmbrix::m_whiteTexture(FColor(255, 255, 255, 255));

RenderOmbrix::RenderOmbrix()
{
    for (FCanvasVertex& Vertex : m_vertex)
        Vertex = FCanvasVertex(FVector(0, 0, 0), FColor(0, 0, 0, 0), 0.0f, 0.0f);
}

RenderOmbrix::~RenderOmbrix()
{
    Desinit();
}

void RenderOmbrix::Desinit()
{
    delete m_canvasUtil;
    m_canvasUtil = nullptr;
    m_addressingModeU = m_addressingModeV = tuffa::ADDRESSING_WRAP;
    m_type = tuffa::WidgetType::NB_TYPES;
}

void RenderOmbrix::Flush()
{
    if (m_canvasUtil)
        m_canvasUtil->Flush();
}

static UViewport* FirstViewport()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    return Host ? Host->GetViewport(0) : nullptr;
}

void RenderOmbrix::BeginRendering()
{
    UViewport* const Viewport = FirstViewport();
    if (!m_canvasUtil && Viewport && Viewport->RI)
        m_canvasUtil = new FCanvasUtil(&Viewport->RenderTarget, Viewport->RI);
    if (TempMaterial(m_currentMaterial))
        m_currentMaterial->Material = nullptr;
    TempProxyMaterial(m_whiteMaterial, &m_whiteTexture);
}

void RenderOmbrix::EndRendering()
{
    Flush();
}

void RenderOmbrix::BeginPageRendering()
{
    FMenuTextLog::BeginPage();
    tuffa::MatrixStack* const Matrices = tuffa::MatrixStack::ms_singleton;
    const tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Matrices)
        return;
    Matrices->Push();
    UViewport* const Viewport = FirstViewport();
    if (!Viewport || !Display || Display->m_displayWidth <= 0 || Display->m_displayHeight <= 0)
        return;
    const FLOAT ScaleX = (FLOAT)Viewport->SizeX / Display->m_displayWidth;
    const FLOAT ScaleY = (FLOAT)Viewport->SizeY / Display->m_displayHeight;
    if (m_fRatioX == 1.0f && m_fRatioY == 1.0f)
        Matrices->Translate(0, 0, 0);
    else if (m_fRatioX == 0.5f)
        Matrices->Translate((FLOAT)(Viewport->SizeX / 4), 0, 0);
    else if (m_fRatioY == 0.5f)
        Matrices->Translate(0, (FLOAT)(Viewport->SizeY / 4), 0);
    Matrices->Scale(ScaleX * m_fRatioX, ScaleY * m_fRatioY, 1.0f);
}

void RenderOmbrix::EndPageRendering()
{
    if (tuffa::MatrixStack* const Matrices = tuffa::MatrixStack::ms_singleton)
        Matrices->Pop();
}

void RenderOmbrix::SetInnerMaterial(UMaterial* Material)
{
    if (!m_currentMaterial || m_currentMaterial->Material == Material)
        return;
    Flush();
    m_currentMaterial->Material = Material;
}

static void SetClamp(UMaterial* Material, BYTE U, BYTE V)
{
    if (UBitmapMaterial* const Bitmap = Cast<UBitmapMaterial>(Material))
    {
        Bitmap->UClampMode = U;
        Bitmap->VClampMode = V;
    }
}

void RenderOmbrix::BeginQuad(tuffa::Material* Material)
{
    if (!m_currentMaterial)
        return;
    if (!Material)
    {
        SetInnerMaterial(m_whiteMaterial);
        return;
    }
    TextureOmbrix* const Texture = static_cast<TextureOmbrix*>(Material->GetTexture());
    SetInnerMaterial(Texture ? Texture->m_pUMaterial : nullptr);
    UMaterial* const Inner = m_currentMaterial->Material;
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Inner || !Display)
        return;
    if (Display->m_lastAddressingModeU == m_addressingModeU && Display->m_lastAddressingModeV == m_addressingModeV)
        return;
    Flush();
    const BYTE U = m_addressingModeU == tuffa::ADDRESSING_CLAMP ? 1 : 0;
    const BYTE V = m_addressingModeV == tuffa::ADDRESSING_CLAMP ? 1 : 0;
    if (UShader* const Shader = Cast<UShader>(Inner))
    {
        SetClamp(Shader->Diffuse, U, V);
        SetClamp(Shader->Opacity, U, V);
    }
    else
        SetClamp(Inner, U, V);
    Display->m_lastAddressingModeU = m_addressingModeU;
    Display->m_lastAddressingModeV = m_addressingModeV;
}

void RenderOmbrix::SetVertex(int Index, float X, float Y, float Z)
{
    if (Index >= 0 && Index < 4)
        m_vertex[Index].Position = FVector(X, Y, Z);
}

void RenderOmbrix::SetColor(int Index, const tuffa::ScreenColor& Color)
{
    if (Index >= 0 && Index < 4)
        m_vertex[Index].Diffuse = FColor(Color.m_channels.r, Color.m_channels.g, Color.m_channels.b, Color.m_channels.a);
}

void RenderOmbrix::SetUV(int Index, float U, float V)
{
    if (Index < 0 || Index >= 4)
        return;
    m_vertex[Index].U = U;
    m_vertex[Index].V = V;
}

void RenderOmbrix::EndQuad()
{
    MatrixStackOmbrix* const Matrices = static_cast<MatrixStackOmbrix*>(tuffa::MatrixStack::ms_singleton);
    const FLOAT Depth = m_vertex[0].Position.Z * 1000.0f;
    for (FCanvasVertex& Vertex : m_vertex)
    {
        Vertex.Position.Z = Depth;
        if (Matrices)
            Vertex.Position = Matrices->Current().TransformFVector(Vertex.Position);
    }
    if (m_canvasUtil && m_currentMaterial && m_currentMaterial->Material)
        m_canvasUtil->DrawQuad(m_vertex[0], m_vertex[1], m_vertex[2], m_vertex[3], m_currentMaterial);
}

void RenderOmbrix::ApplyMaskMode(tuffa::MaskMode Mode)
{
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Display || !Display->m_isMaskModeDirty)
        return;
    Flush();
    if (m_currentMaterial && Mode >= tuffa::NOMASK && Mode <= tuffa::USEMASK)
    {
        m_currentMaterial->ZWrite = Mode == tuffa::SETMASK;
        m_currentMaterial->ZTest = Mode != tuffa::NOMASK;
        m_currentMaterial->AlphaTest = 0;
    }
    Display->m_isMaskModeDirty = false;
}

void RenderOmbrix::ApplyBlendingMode(tuffa::BlendingMode Mode)
{
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Display || Display->m_lastBlendingMode == Mode)
        return;
    Flush();
    if (m_currentMaterial)
    {
        BYTE Code = 2;
        switch (Mode)
        {
        case tuffa::BLENDING_DARKEN: Code = 5; break;
        case tuffa::BLENDING_LIGHTEN: Code = 6; break;
        case tuffa::BLENDING_GHOST: Code = 7; break;
        case tuffa::BLENDING_MODULATE: Code = 1; break;
        default: break;
        }
        m_currentMaterial->FrameBufferBlending = Code;
    }
    Display->m_lastBlendingMode = Mode;
}

void RenderOmbrix::ApplyAddressingMode(tuffa::AddressingMode U, tuffa::AddressingMode V)
{
    m_addressingModeU = U;
    m_addressingModeV = V;
}

// ----------------------------------------------------------------------------
// Matrix stack.
// ----------------------------------------------------------------------------
MatrixStackOmbrix::MatrixStackOmbrix()
{
    for (FMatrix& Matrix : m_matrixStack)
        Matrix = FMatrix::Identity;
}

void MatrixStackOmbrix::Push()
{
    // Nesting comes from package data: a seventeenth level is refused, not written past the end.
    if (m_stackIndex + 1 >= MAX_MATRICES)
        return;
    m_matrixStack[m_stackIndex + 1] = m_matrixStack[m_stackIndex];
    m_stackIndex++;
}

void MatrixStackOmbrix::Pop()
{
    if (m_stackIndex > 0)
        m_stackIndex--;
}

void MatrixStackOmbrix::Translate(float x, float y, float z)
{
    m_matrixStack[m_stackIndex] = FTranslationMatrix(FVector(x, y, z)) * m_matrixStack[m_stackIndex];
}

void MatrixStackOmbrix::Scale(float x, float y, float z)
{
    m_matrixStack[m_stackIndex] = FScaleMatrix(FVector(x, y, z)) * m_matrixStack[m_stackIndex];
}

void MatrixStackOmbrix::Rotate(float x, float y, float z, float angle)
{
    const FRotator Turn(0, (INT)(angle * 182.04445f), 0);
    m_matrixStack[m_stackIndex] = FTranslationMatrix(FVector(-x, -y, -z)) * FRotationMatrix(Turn) *
                                  FTranslationMatrix(FVector(x, y, z)) * m_matrixStack[m_stackIndex];
}
