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

// The host's widgets; drawing them is the rendering adapter's.
class ImageOmbrix : public tuffa::Image
{
    TUFFA_POOLED_CLASS(ImageOmbrix)
};

class RectShapeOmbrix : public tuffa::RectShape
{
    TUFFA_POOLED_CLASS(RectShapeOmbrix)
};

// A UI texture over an engine texture package; loads nothing yet.
class TextureOmbrix : public tuffa::Texture
{
    TUFFA_POOLED_CLASS(TextureOmbrix)
public:
    bool Load(const tuffa::FileName* file) override;
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

    int m_width = 0;
    int m_height = 0;
};

// The game's page: what its buttons push, whether it takes input.
class PageOmbrix : public tuffa::Page
{
    TUFFA_POOLED_CLASS(PageOmbrix)
public:
    // Wires the page's buttons and handlers once its package is read.
    void Init();
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }
    // The page a pressed button leads to, or the one set by BranchTo*.
    tuffa::Page* GetPageToPush() const { return m_nextPageToPush; }

    tuffa::Page* m_nextPageToPush = nullptr;
    bool m_bEnabled = true;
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

class ActionFactoryOmbrix : public tuffa::ActionFactory
{
public:
    tuffa::ActionPushPage* MakeActionPushPage() const override { return new tuffa::ActionPushPage(); }
    tuffa::ActionPopPage* MakeActionPopPage() const override { return new tuffa::ActionPopPage(); }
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

// The renderer adapter: the split-screen ratios and the draw calls.
class RenderOmbrix : public tuffa::Render
{
public:
    static RenderOmbrix* S() { return static_cast<RenderOmbrix*>(ms_singleton); }
    void ApplyMaskMode(tuffa::MaskMode) override {}
    void ApplyBlendingMode(tuffa::BlendingMode) override {}
    void ApplyAddressingMode(tuffa::AddressingMode, tuffa::AddressingMode) override {}
    void SetTransformMatrix() override {}
    void ResetTransformMatrix() override {}
    void BeginQuad(tuffa::Material*) override {}
    void EndQuad() override {}
    void SetVertex(int, float, float, float) override {}
    void SetColor(int, const tuffa::ScreenColor&) override {}
    void SetUV(int, float, float) override {}
    // Drops what the adapter holds for the current menu set.
    static void Desinit() {}

    FLOAT m_fRatioX = 1.0f;
    FLOAT m_fRatioY = 1.0f;
};

class MatrixStackOmbrix : public tuffa::MatrixStack
{
public:
    void GetCurrentMatrix(void*& matrix) override { matrix = nullptr; }
    void Push() override {}
    void Pop() override {}
    void Translate(float, float, float) override {}
    void Scale(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
};

// Names the host places that still have no body.
void ListTuffaIntegrationEmptySlots(TArray<FString>& Names);
