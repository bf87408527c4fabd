/*=============================================================================
    HostRender.cpp: the UI engine's drawing on the engine's render interface:
    pages and quads in screen space, their materials, clamping and blending.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"
#include "Engine.h"
#include "TempMaterials.h"

// Turns the UI's pages, quads and texts into canvas quads on the first viewport. BeginRendering
// prepares the canvas and materials, BeginPageRendering pushes the page's scale on the matrix
// stack, and each quad then goes through BeginQuad, the vertex setters and EndQuad, which
// transforms and submits it. All quads are drawn with one shared blend material, so code that
// changes its state or its texture flushes the canvas first. The display stack remembers the modes
// last applied, which saves needless flushes. BeginText and EndText bracket the quads of a text so
// that its box on screen can be recorded.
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
    // Can run twice, as it does when a caller uses it before the destructor: deleting the null
    // pointer left by the first run does nothing.
    delete m_canvasUtil;
    m_canvasUtil = nullptr;
    m_addressingModeU = m_addressingModeV = tuffa::ADDRESSING_WRAP;
    m_type = tuffa::WidgetType::NB_TYPES;
    m_numDrawnTexts = 0;
    // Points into m_drawnTexts, whose count was just reset, so it must not outlive that reset.
    m_drawingText = nullptr;
}

void RenderOmbrix::Flush()
{
    if (m_canvasUtil)
        m_canvasUtil->Flush();
}

static UViewport* FirstViewport()
{
    // Null when the engine singleton does not exist yet, so callers have to test the result.
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    return Host ? Host->GetViewport(0) : nullptr;
}

void RenderOmbrix::BeginRendering()
{
    UViewport* const Viewport = FirstViewport();
    // The canvas is made once and kept until Desinit. If the viewport or its render interface is
    // not there yet, nothing is made and the next BeginRendering tries again; until then EndQuad
    // draws nothing.
    if (!m_canvasUtil && Viewport && Viewport->RI)
        m_canvasUtil = new FCanvasUtil(&Viewport->RenderTarget, Viewport->RI);
    // SetInnerMaterial skips a material that is already set, so clearing it here makes the first
    // textured quad of the frame set its own anew.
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
    // Pushed before the checks below, because EndPageRendering pops whether or not this method
    // returned early. Moving it after them would unbalance the stack.
    Matrices->Push();
    UViewport* const Viewport = FirstViewport();
    if (!Viewport || !Display || Display->m_displayWidth <= 0 || Display->m_displayHeight <= 0)
        return;
    // Viewport pixels per display unit: a 1280 wide viewport over a 640 wide display gives 2.
    const FLOAT ScaleX = (FLOAT)Viewport->SizeX / Display->m_displayWidth;
    const FLOAT ScaleY = (FLOAT)Viewport->SizeY / Display->m_displayHeight;
    // A ratio of 0.5 halves the page along that axis, and a quarter of the viewport as offset
    // centres it. At 1280 wide the offset is 320 and the page covers 640 pixels, from 320 to 960.
    if (m_fRatioX == 1.0f && m_fRatioY == 1.0f)
        Matrices->Translate(0, 0, 0);
    else if (m_fRatioX == 0.5f)
        Matrices->Translate((FLOAT)(Viewport->SizeX / 4), 0, 0);
    else if (m_fRatioY == 0.5f)
        Matrices->Translate(0, (FLOAT)(Viewport->SizeY / 4), 0);
    // The stack puts each new transform in front of the earlier ones, so points are scaled first
    // and then moved. That keeps the offset above in viewport pixels; calling Scale before
    // Translate would scale the offset too.
    Matrices->Scale(ScaleX * m_fRatioX, ScaleY * m_fRatioY, 1.0f);
}

void RenderOmbrix::EndPageRendering()
{
    if (tuffa::MatrixStack* const Matrices = tuffa::MatrixStack::ms_singleton)
        Matrices->Pop();
}

void RenderOmbrix::SetInnerMaterial(UMaterial* Material)
{
    // Keeping quads of the same material in one batch depends on this early return.
    if (!m_currentMaterial || m_currentMaterial->Material == Material)
        return;
    // Queued quads were submitted with m_currentMaterial itself, so they must go out before its
    // inner material changes, or they would be drawn with the new one.
    Flush();
    m_currentMaterial->Material = Material;
}

static void SetClamp(UMaterial* Material, BYTE U, BYTE V)
{
    // Cast gives null for a null material and for one that is not a bitmap, so a shader without an
    // opacity map needs no test at the call.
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
    // Quads without a UI material, such as plain shapes, take the white texture. They return
    // before the addressing modes, which matter only to a real texture.
    if (!Material)
    {
        SetInnerMaterial(m_whiteMaterial);
        return;
    }
    TextureOmbrix* const Texture = static_cast<TextureOmbrix*>(Material->GetTexture());
    // A missing texture sets a null inner material, and EndQuad then drops the quad.
    SetInnerMaterial(Texture ? Texture->m_pUMaterial : nullptr);
    UMaterial* const Inner = m_currentMaterial->Material;
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Inner || !Display)
        return;
    if (Display->m_lastAddressingModeU == m_addressingModeU && Display->m_lastAddressingModeV == m_addressingModeV)
        return;
    // The clamp modes are written into the texture objects, which queued quads may still use, so
    // those are drawn first.
    Flush();
    // 1 for clamping and 0 for any other mode: clamp in U with wrap in V gives 1 and 0.
    const BYTE U = m_addressingModeU == tuffa::ADDRESSING_CLAMP ? 1 : 0;
    const BYTE V = m_addressingModeV == tuffa::ADDRESSING_CLAMP ? 1 : 0;
    // A shader holds no clamp mode of its own; the modes go to its diffuse and opacity textures,
    // which have to agree.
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
    // A quad has four corners; SetColor and SetUV ignore an index outside 0 to 3 in the same way.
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

static void AddToDrawnText(RenderOmbrix::FDrawnText& Drawn, const FCanvasVertex (&Quad)[4]);

void RenderOmbrix::EndQuad()
{
    MatrixStackOmbrix* const Matrices = static_cast<MatrixStackOmbrix*>(tuffa::MatrixStack::ms_singleton);
    // The whole quad lies at its first corner's depth, times 1000: 0.25 becomes 250. It is read
    // before the loop, because the loop overwrites that corner.
    const FLOAT Depth = m_vertex[0].Position.Z * 1000.0f;
    for (FCanvasVertex& Vertex : m_vertex)
    {
        Vertex.Position.Z = Depth;
        // The corners are transformed in place, so every position has to be set again before the
        // next EndQuad; one left over would be transformed twice.
        if (Matrices)
            Vertex.Position = Matrices->Current().TransformFVector(Vertex.Position);
    }
    if (!m_canvasUtil || !m_currentMaterial || !m_currentMaterial->Material)
        return;
    m_canvasUtil->DrawQuad(m_vertex[0], m_vertex[1], m_vertex[2], m_vertex[3], m_currentMaterial);
    // Called after the transform, so the recorded box is in the viewport's pixels and not in page
    // units.
    if (m_drawingText)
        AddToDrawnText(*m_drawingText, m_vertex);
}

// Grows the text's box by a quad, in whole pixels that hold its corners.
static void AddToDrawnText(RenderOmbrix::FDrawnText& Drawn, const FCanvasVertex (&Quad)[4])
{
    for (const FCanvasVertex& Vertex : Quad)
    {
        const INT X = appFloor(Vertex.Position.X), Y = appFloor(Vertex.Position.Y);
        // An empty box has X1 equal to X0, as BeginText leaves it, and the first corner then
        // replaces the zeros. Without this, every box would stretch to the screen's origin.
        const bool bFirst = Drawn.X1 <= Drawn.X0;
        Drawn.X0 = bFirst ? X : Min(Drawn.X0, X);
        Drawn.Y0 = bFirst ? Y : Min(Drawn.Y0, Y);
        // The right and bottom edges are exclusive: a corner at 10.2, 5.7 gives X from 10 to 11
        // and Y from 5 to 6.
        Drawn.X1 = bFirst ? X + 1 : Max(Drawn.X1, X + 1);
        Drawn.Y1 = bFirst ? Y + 1 : Max(Drawn.Y1, Y + 1);
    }
}

void RenderOmbrix::BeginText(const tuffa::Widget* Text)
{
    // The list is emptied at the first text of a new frame and not at the frame's end, so
    // FindDrawnText can still answer for the previous frame until then.
    if (m_bNewTextFrame)
    {
        m_numDrawnTexts = 0;
        m_numOuterTexts = 0;
    }
    m_bNewTextFrame = false;
    // Deeper nestings than the list holds are counted, their outer texts not kept.
    if (m_numOuterTexts < MAX_NESTED_TEXTS)
        m_outerTexts[m_numOuterTexts] = m_drawingText;
    m_numOuterTexts++;
    // A text drawn more than once in a frame keeps one entry, and its box grows over all its
    // quads.
    m_drawingText = const_cast<FDrawnText*>(FindDrawnText(Text));
    if (m_drawingText || m_numDrawnTexts >= MAX_DRAWN_TEXTS)
        return;
    // When the list is full this point is not reached and m_drawingText stays null: the text is
    // still drawn, but no box is kept for it.
    m_drawingText = &m_drawnTexts[m_numDrawnTexts++];
    *m_drawingText = { Text, 0, 0, 0, 0 };
}

void RenderOmbrix::OnMissingGlyph(const tuffa::Font& Font, char16_t Char)
{
    enum { KIND_Glyph = 0x676C7966 };   // "glyf"
    const char* const Name = Font.GetName();
    // The CRC of the font's name seeds the CRC of the character, so each pair of font and
    // character is its own subject and is logged once, not at every frame.
    if (!FirstReportOf(appMemCrc(&Char, sizeof(Char), appMemCrc(Name, (INT)strlen(Name), KIND_Glyph))))
        return;
    const char Shown[2] = { Char >= 32 && Char < 127 ? (char)Char : '?', 0 };
    GLog->Logf("Font %s has no glyph for '%s' (U+%04X): its texts show without it", Font.GetName(), Shown, (INT)Char);
}

void RenderOmbrix::EndText()
{
    // An EndText without its BeginText records nothing and keeps the count from going below zero.
    if (m_numOuterTexts <= 0)
    {
        m_drawingText = nullptr;
        return;
    }
    --m_numOuterTexts;
    // Goes back to the enclosing text, whose further quads then grow its own box again. An outer
    // text too deep to have been kept comes back as null and records no more.
    m_drawingText = m_numOuterTexts < MAX_NESTED_TEXTS ? m_outerTexts[m_numOuterTexts] : nullptr;
}

const RenderOmbrix::FDrawnText* RenderOmbrix::FindDrawnText(const tuffa::Widget* Text) const
{
    for (INT i = 0; i < m_numDrawnTexts; i++)
        if (m_drawnTexts[i].Text == Text)
            return &m_drawnTexts[i];
    // Null means that the text has no entry: it was not drawn, or the list was full.
    return nullptr;
}

void RenderOmbrix::ApplyMaskMode(tuffa::MaskMode Mode)
{
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Display || !Display->m_isMaskModeDirty)
        return;
    // Flushed before the depth states change, for the same reason as in SetInnerMaterial.
    Flush();
    if (m_currentMaterial && Mode >= tuffa::NOMASK && Mode <= tuffa::USEMASK)
    {
        // The mask lives in the depth buffer. SETMASK writes and tests depth, USEMASK tests
        // without writing, and NOMASK does neither.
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
        // Modes without a case of their own, plain alpha blending among them, use 2.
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
    // Only stored here; BeginQuad puts them into the texture at the next quad that has one.
    m_addressingModeU = U;
    m_addressingModeV = V;
}

// ----------------------------------------------------------------------------
// Matrix stack.
// ----------------------------------------------------------------------------
MatrixStackOmbrix::MatrixStackOmbrix()
{
    // Level 0 is the base that Pop does not remove, so drawing outside any page finds an identity
    // matrix.
    for (FMatrix& Matrix : m_matrixStack)
        Matrix = FMatrix::Identity;
}

void MatrixStackOmbrix::Push()
{
    // Nesting comes from package data: a seventeenth level is refused, not written past the end.
    if (m_stackIndex + 1 >= MAX_MATRICES)
        return;
    // The new level starts as a copy of its parent, so nested transforms add to the parent's and
    // Pop restores it untouched.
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
    // Multiplied on the left, so the newest transform acts first on a point. After Translate by
    // 100 and Scale by 2, an x of 10 becomes 20 and then 120.
    m_matrixStack[m_stackIndex] = FTranslationMatrix(FVector(x, y, z)) * m_matrixStack[m_stackIndex];
}

void MatrixStackOmbrix::Scale(float x, float y, float z)
{
    m_matrixStack[m_stackIndex] = FScaleMatrix(FVector(x, y, z)) * m_matrixStack[m_stackIndex];
}

void MatrixStackOmbrix::Rotate(float x, float y, float z, float angle)
{
    // The engine counts 65536 units to a full turn, hence 182.04445 to a degree: 90 degrees
    // becomes 16384.
    const FRotator Turn(0, (INT)(angle * 182.04445f), 0);
    // Moves the pivot to the origin, turns, and moves it back before the current matrix applies;
    // without the two moves the turn would swing around the page's origin.
    m_matrixStack[m_stackIndex] = FTranslationMatrix(FVector(-x, -y, -z)) * FRotationMatrix(Turn) *
                                  FTranslationMatrix(FVector(x, y, z)) * m_matrixStack[m_stackIndex];
}
