/*=============================================================================
    TuffaHost.h: the game's host classes of the UI engine.

    Each is named after the UI engine class it implements, with the suffix
    Ombrix. File names are 8-bit paths with "/" separators that compare
    without regard to case and treat "\" and "/" alike; files are read
    through the engine's file manager. The key mapper tells the widgets
    which UI key codes mean which action. The factories make the host's
    pages, images, rectangle shapes and textures, the pooled ones from
    their class pools, which the package reader sizes from the package's
    counts; a pool that is full or off hands out heap blocks instead.

    Drawing (RenderOmbrix, MatrixStackOmbrix), engine textures and fonts
    are the rendering adapter's; until it lands they draw and load nothing,
    and the package lists them as empty places.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

// UI key codes fed to the page stacks.
enum ETuffaKeyCode : INT
{
    TUFFA_KEY_Backspace = 8,
    TUFFA_KEY_Escape = 27,
    TUFFA_KEY_Left = 37,
    TUFFA_KEY_Up = 38,
    TUFFA_KEY_Right = 39,
    TUFFA_KEY_Down = 40,
    TUFFA_KEY_Accept = 0x600,
    TUFFA_KEY_Back = 0x601,
    TUFFA_KEY_Button2 = 0x602,
    TUFFA_KEY_Button3 = 0x603,
    TUFFA_KEY_Pause = 0x605,
    TUFFA_KEY_Home = 0x606,
    TUFFA_KEY_Button6 = 0x607,
    TUFFA_KEY_Button7 = 0x608,
};

class FileNameOmbrix : public tuffa::FileName
{
public:
    void SetIdentifier(const char* identifier) override;
    // Resolves a name against the folder of base's identifier; leading "../" climb.
    void SetIdentifier(const tuffa::FileName* base, const char* relativeIdentifier) override;
    tuffa::string GetIdentifier() const override { return m_fileName; }
    tuffa::FileType GetFileType() const override;
    bool IsEqual(const char* identifier) const override;
    void Normalize() override;

    tuffa::string m_fileName;
};

class FileReaderOmbrix : public tuffa::FileReaderImplementation
{
public:
    ~FileReaderOmbrix() override { Close(); }
    bool Open(const tuffa::FileName* fileName) override;
    void Close() override;
    uint32_t Read(void* buffer, uint32_t size) override;
    uint32_t GetFileSize() override;

    FArchive* m_pFileReader = nullptr;
};

class FileFactoryOmbrix : public tuffa::FileFactory
{
public:
    tuffa::FileName* MakeFileName(tuffa::FileCategory) override { return new FileNameOmbrix(); }
    tuffa::FileReaderImplementation* MakeFileReaderImplementation(tuffa::FileCategory) override
    {
        return new FileReaderOmbrix();
    }
};

class KeyMapperOmbrix : public tuffa::KeyMapper
{
public:
    bool IsMatchingKeyEditBox(int action, const tuffa::KeyInput& key) override;
    bool IsMatchingKeyButtonInstance(int, const tuffa::KeyInput&) override { return false; }
    bool IsMatchingKeyListBox(int action, const tuffa::KeyInput& key) override;
    bool IsMatchingKeySlider(int action, const tuffa::KeyInput& key) override;
};

// The host's widgets: drawn under the display stack's colour, images with
// their drop shadow, rectangle shapes blanked while they write the mask.
class ImageOmbrix : public tuffa::Image
{
    TUFFA_POOLED_CLASS(ImageOmbrix)
public:
    void Draw() override;
};

class RectShapeOmbrix : public tuffa::RectShape
{
    TUFFA_POOLED_CLASS(RectShapeOmbrix)
public:
    void Draw() override;
};

// A widget colour under the display stack's colour, channel by channel
// (display x widget) / 256; the display stack is left as it was.
tuffa::ScreenColor ModulateByDisplayColor(const tuffa::ScreenColor& Color);

// A UI texture drawn with an engine shader or texture of the UI package's
// texture package "tfm_<package>.qtx"; sized by that material.
class TextureOmbrix : public tuffa::Texture
{
    TUFFA_POOLED_CLASS(TextureOmbrix)
public:
    bool Load(const tuffa::FileName* file) override;
    int GetWidth() const override;
    int GetHeight() const override;

    // The engine object name of a UI image file name: upper case, no folder, extension or space.
    static FString TextureName(const char* Identifier);
    // Passes the engine material of every texture the UI's material manager
    // holds (its images' pictures and its fonts' glyph pages) to Ar: nothing
    // else refers to them, so the collector's walk must reach them here.
    static void SerializeMaterials(FArchive& Ar);

    UMaterial* m_pUMaterial = nullptr;
};

// Large textures loaded for the menus since the last map load; after
// maxNumberOfTuffaTexture256InFast of them, main-menu loads retry later in Main memory.
extern INT numberOfTuffaTexture256InFast;
constexpr INT maxNumberOfTuffaTexture256InFast = 4;

// The UI's bitmap font: glyph pages are engine textures; always drawn with
// normal blending, and not at all in a transparent colour.
class PixmapFontOmbrix : public tuffa::PixmapFont
{
public:
    void DrawString(const char16_t* text, int x, int y, const Style& style, float spaceExtra, int count) override;

protected:
    tuffa::BlendingMode GetGlyphBlendingMode() const override { return tuffa::BLENDING_NORMAL; }
};

class TuffaHandler;

// The game's page: the menu buttons of the UI ini (the page each leads to,
// its screen animations and sound), the button being dragged, the head
// piece, and the per-frame tick of its buttons' event handlers.
class PageOmbrix : public tuffa::Page
{
    TUFFA_POOLED_CLASS(PageOmbrix)
public:
    struct ButtonInfo
    {
        tuffa::Focusable* button = nullptr;
        tuffa::Page* pageToPush = nullptr;
        tuffa::Area* screenAnim = nullptr;
        tuffa::Area* backScreenAnim = nullptr;
        signed char soundPlayIndex = -1;
        signed char soundStopIndex = -1;
        INT soundID = -1;
    };

    // Finds the screen-animation holders, the head piece and the dragging frame.
    void Init();
    void PushHandlerOnElementType(TuffaHandler* HandlerManager, const char* szHandlerName,
                                  tuffa::WidgetType widgetTypeToPushOn, tuffa::ElementType elementToParse);
    void AddPageButtonInfos(const ButtonInfo& Info) { m_buttonInfos.AddItem(Info); }
    void SetScreenAnimation(bool applyToBack, bool applyToFront, bool play, tuffa::ButtonInstance* button);
    void StopScreenAnimations();
    ButtonInfo* GetDraggingButtonInfo();
    tuffa::Area* GetButtonScreenAnim(tuffa::Focusable* Button) const;
    tuffa::Area* GetScreenAnim() const;
    // Clearing it keeps the page to push, so the host can still push the page of the button just dropped.
    void SetDraggingButton(tuffa::ButtonInstance* Button);
    tuffa::Page* GetPageToPush() const { return m_nextPageToPush; }
    void SwitchSelected(tuffa::Focusable* ToDisable, tuffa::Focusable* ToEnable1, tuffa::Focusable* ToEnable2);
    // Enables or disables every page handler and every event handler on its focusables.
    void SetEnabled(bool bEnabled);
    void Tick(unsigned int ms) override;
    void Draw() override;

    tuffa::AreaInstance* m_backScreenAnim = nullptr;
    tuffa::AreaInstance* m_screenAnim = nullptr;
    tuffa::Element* m_DraggingAnim = nullptr;
    tuffa::ButtonInstance* m_pDraggingButton = nullptr;
    tuffa::Page* m_nextPageToPush = nullptr;
    TArray<ButtonInfo> m_buttonInfos;
    tuffa::Text* m_headPiece = nullptr;
    bool m_bValidateOptionChange = false;

private:
    const ButtonInfo* FindButtonInfo(const tuffa::Widget* Button) const;
    void PlayScreenAnimation(bool applyToBack, bool applyToFront, const ButtonInfo* Info);
};

class AreaFactoryOmbrix : public tuffa::AreaFactory
{
public:
    tuffa::Page* MakePage() override { return new PageOmbrix(); }
};

class WidgetFactoryOmbrix : public tuffa::WidgetFactory
{
public:
    tuffa::Image* MakeImage() override { return new ImageOmbrix(); }
    tuffa::RectShape* MakeRectShape() override { return new RectShapeOmbrix(); }
    tuffa::Texture* MakeTexture() override { return new TextureOmbrix(); }
};

// Page pushes and pops of the keyframes go to the host's per-viewport stacks.
class ActionPushPageOmbrix : public tuffa::ActionPushPage
{
public:
    void Execute() override;
};

class ActionPopPageOmbrix : public tuffa::ActionPopPage
{
public:
    void Execute() override;
};

class ActionFactoryOmbrix : public tuffa::ActionFactory
{
public:
    tuffa::ActionPushPage* MakeActionPushPage() const override { return new ActionPushPageOmbrix(); }
    tuffa::ActionPopPage* MakeActionPopPage() const override { return new ActionPopPageOmbrix(); }
};

class SerializerFactoryOmbrix : public tuffa::SerializerFactory
{
};

// Sizes and switches the host classes' pools in place of the engine classes'.
class BinaryLoadVisitorOmbrix : public tuffa::BinaryLoadVisitor
{
public:
    using tuffa::BinaryLoadVisitor::BinaryLoadVisitor;
    void AllocateImagePoolChunk(int count) override;
    void AllocateRectShapePoolChunk(int count) override;
    void AllocateTexturePoolChunk(int count) override;
    void AllocatePagePoolChunk(int count) override;
    void EnableImagePool(bool enabled) override;
    void EnableRectShapePool(bool enabled) override;
    void EnableTexturePool(bool enabled) override;
    void EnablePagePool(bool enabled) override;
};

// Only binary packages are read; nothing is saved.
class VisitorFactoryOmbrix : public tuffa::VisitorFactory
{
public:
    tuffa::BinaryLoadVisitor* MakeBinaryLoadVisitor(tuffa::Package* package, const tuffa::FileName* root,
                                                    tuffa::List<tuffa::Package*>& bank) override
    {
        return new BinaryLoadVisitorOmbrix(package, root, bank);
    }
};

class FontFactoryOmbrix : public tuffa::FontFactory
{
public:
    tuffa::Font* MakeFont(const tuffa::FontType& type) override;
};

class FCanvasUtil;
class UFinalBlend;
class UProxyBitmapMaterial;
class FSolidColorTexture;

// The UI's quads as quads of the engine's canvas utility, all drawn with one
// blend material whose inner material is each quad's texture; the UI's mask,
// blending and addressing modes become that material's settings. Quads are
// placed by the matrix stack, and a page is scaled to its viewport (half
// size and centred on a split screen).
class RenderOmbrix : public tuffa::Render
{
public:
    static RenderOmbrix* S() { return static_cast<RenderOmbrix*>(ms_singleton); }
    RenderOmbrix();
    ~RenderOmbrix() override;

    void ApplyMaskMode(tuffa::MaskMode Mode) override;
    void ApplyBlendingMode(tuffa::BlendingMode Mode) override;
    void ApplyAddressingMode(tuffa::AddressingMode U, tuffa::AddressingMode V) override;
    void SetTransformMatrix() override {}
    void ResetTransformMatrix() override {}
    void BeginRendering() override;
    void EndRendering() override;
    void BeginPageRendering() override;
    void EndPageRendering() override;
    void BeginQuad(tuffa::Material* Material) override;
    void EndQuad() override;
    void SetType(const tuffa::WidgetType& Type) override { m_type = Type; }
    void SetVertex(int Index, float X, float Y, float Z) override;
    void SetColor(int Index, const tuffa::ScreenColor& Color) override;
    void SetUV(int Index, float U, float V) override;
    void BeginText(const tuffa::Widget* Text) override;
    void EndText() override;
    // Logs, once for each font and character, that a text asked for a glyph the font lacks.
    void OnMissingGlyph(const tuffa::Font& Font, char16_t Char) override;
    // Drops the canvas utility; the next draw makes it again.
    void Desinit();

    // Where the glyphs of one text widget went on the screen (its pixels,
    // X0 and Y0 inclusive, X1 and Y1 not) in the frame last drawn.
    struct FDrawnText
    {
        const tuffa::Widget* Text;
        INT X0, Y0, X1, Y1;
    };
    // The next text drawn starts a new frame's list; the UI calls this once a frame.
    void StartTextFrame() { m_bNewTextFrame = true; }
    // The text's place in the frame last drawn; null when it drew no glyph there.
    const FDrawnText* FindDrawnText(const tuffa::Widget* Text) const;

    FCanvasUtil* m_canvasUtil = nullptr;
    FCanvasVertex m_vertex[4];
    FLOAT m_fRatioX = 1.0f;
    FLOAT m_fRatioY = 1.0f;
    tuffa::AddressingMode m_addressingModeU = tuffa::ADDRESSING_WRAP;
    tuffa::AddressingMode m_addressingModeV = tuffa::ADDRESSING_WRAP;
    tuffa::WidgetType m_type = tuffa::WidgetType::NB_TYPES;
    // A fixed list: a frame's texts past it go unrecorded, they are still drawn.
    enum { MAX_DRAWN_TEXTS = 64 };
    FDrawnText m_drawnTexts[MAX_DRAWN_TEXTS];
    INT m_numDrawnTexts = 0;
    FDrawnText* m_drawingText = nullptr;
    // The texts whose drawing another text's drawing interrupted (a rich
    // text drawing an area inline), resumed by EndText.
    enum { MAX_NESTED_TEXTS = 4 };
    FDrawnText* m_outerTexts[MAX_NESTED_TEXTS] = {};
    INT m_numOuterTexts = 0;
    bool m_bNewTextFrame = true;

    // Shared by every renderer; garbage collection clears them and the next BeginRendering remakes them.
    static UFinalBlend* m_currentMaterial;
    static UProxyBitmapMaterial* m_whiteMaterial;
    static FSolidColorTexture m_whiteTexture;

private:
    void Flush();
    void SetInnerMaterial(UMaterial* Material);
};

// The UI's transform stack as engine matrices (row vectors: A * B applies A
// first). It holds 16 matrices; a push on the last or a pop on the first is refused.
class MatrixStackOmbrix : public tuffa::MatrixStack
{
public:
    enum { MAX_MATRICES = 16 };
    MatrixStackOmbrix();
    void GetCurrentMatrix(void*& matrix) override { matrix = &m_matrixStack[m_stackIndex]; }
    void Push() override;
    void Pop() override;
    void Translate(float x, float y, float z) override;
    void Scale(float x, float y, float z) override;
    // By angle degrees about the axis out of the screen through (x, y, z).
    void Rotate(float x, float y, float z, float angle) override;
    const FMatrix& Current() const { return m_matrixStack[m_stackIndex]; }

    FMatrix m_matrixStack[MAX_MATRICES];
    uint32_t m_stackIndex = 0;
};
