/*=============================================================================
    Display.h: the drawing context and the host's drawing interfaces.

    DisplayStack holds the display of the page being drawn and stacks of
    labels, materials, colours and mask modes. Each stack has ten entries;
    nesting comes from package data, so a push beyond the tenth is only
    counted (the top stays the tenth entry) and the matching pop uncounts it.

    Mask depths: SETMASK drawing writes the mask at m_setMaskZ, which steps
    down by m_deltaZ per mask; USEMASK drawing clips at m_useMaskZ. Each
    nesting level divides the step by ten.

    Render, MatrixStack and KeyMapper are implemented by the host.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"

namespace tuffa
{

class Font;
class Material;
class TextDrawInfo;
class Widget;
struct WidgetType;

enum MaskMode : int32_t { NOMASK = 0, SETMASK = 1, USEMASK = 2, NB_MASKMODE = 3 };

enum BlendingMode : int32_t
{
    BLENDING_NORMAL, BLENDING_NEGATIVE, BLENDING_PLAINCOLOR, BLENDING_PLAINALPHA, BLENDING_SILHOUETTE,
    BLENDING_BURN, BLENDING_BURN2X, BLENDING_BURN4X, BLENDING_DODGE, BLENDING_DODGE2X, BLENDING_DODGE4X,
    BLENDING_DARKEN, BLENDING_DARKEN2X, BLENDING_DARKEN4X, BLENDING_LIGHTEN, BLENDING_LIGHTEN2X,
    BLENDING_LIGHTEN4X, BLENDING_ADD, BLENDING_GHOST, BLENDING_INVERT, BLENDING_MULTIPLY, BLENDING_MODULATE,
    BLENDING_ONLY_ALPHA, BLENDING_CUSTOM1, BLENDING_CUSTOM2, BLENDING_CUSTOM3, BLENDING_CUSTOM4, NB_BLENDING
};
static_assert(NB_BLENDING == 27, "blending modes are stored in packages");

enum AddressingMode : int32_t
{
    ADDRESSING_WRAP, ADDRESSING_MIRROR, ADDRESSING_CLAMP, ADDRESSING_BORDER, NB_ADDRESSINGMODE
};

class DisplayStack : public Singleton<DisplayStack>
{
    TUFFA_HEAP_OPERATORS
public:
    static constexpr int DEPTH = 10;

    DisplayStack();

    // Labels set by area instances for the texts inside them.
    void PushLabel();
    void PopLabel();
    void SetLabel(const ustring* label, TextDrawInfo* drawInfo);
    const ustring* GetLabel() const { return m_labels[m_currentLabel]; }
    TextDrawInfo* GetLabelDrawInfo() const { return m_labelDrawInfos[m_currentLabel]; }

    void PushMaterial();
    void PopMaterial();
    void SetMaterial(Material* material) { m_materials[m_currentMaterial] = material; }
    Material* GetMaterial() const { return m_materials[m_currentMaterial]; }

    void PushColor();
    void PopColor();
    void SetColor(const ScreenColor& color) { m_colors[m_currentColor] = color; }
    const ScreenColor& GetColor() const { return m_colors[m_currentColor]; }
    // The top colour modulated channel by channel by the given one.
    void ModulateColor(const ScreenColor& color) { SetColor(GetColor().Modulate(color)); }

    void SetMaskMode(MaskMode mode);
    void PushMaskMode();
    void PopMaskMode();
    MaskMode GetMaskMode() const { return m_maskModes[m_currentMaskMode]; }
    MaskMode GetLastMaskMode() const { return m_lastMaskModes[m_currentMaskMode]; }

    void SetDisplay(int16_t width, int16_t height, int16_t offsetX, int16_t offsetY);

    uint8_t m_currentLabel;
    const ustring* m_labels[DEPTH];
    TextDrawInfo* m_labelDrawInfos[DEPTH];
    uint8_t m_currentMaterial;
    Material* m_materials[DEPTH];
    int16_t m_displayWidth;
    int16_t m_displayHeight;
    int16_t m_displayOffsetX;
    int16_t m_displayOffsetY;
    uint8_t m_currentColor;
    ScreenColor m_colors[DEPTH];
    uint8_t m_currentMaskMode;
    MaskMode m_maskModes[DEPTH];
    MaskMode m_lastMaskModes[DEPTH];
    float m_setMaskZ;
    float m_useMaskZ;
    float m_deltaZ;
    float m_setMaskZs[DEPTH];
    bool m_isMaskModeDirty;
    int32_t m_lastBlendingMode;
    int32_t m_lastAddressingModeU;
    int32_t m_lastAddressingModeV;

    // Pushes beyond the tenth entry, per stack: counted, not stored.
    uint32_t m_labelOverflow = 0;
    uint32_t m_materialOverflow = 0;
    uint32_t m_colorOverflow = 0;
    uint32_t m_maskModeOverflow = 0;
};

class Render : public Singleton<Render>
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~Render() {}
    virtual void ApplyMaskMode(MaskMode mode) = 0;
    virtual void ApplyBlendingMode(BlendingMode mode) = 0;
    virtual void ApplyAddressingMode(AddressingMode u, AddressingMode v) = 0;
    virtual void SetTransformMatrix() = 0;
    virtual void ResetTransformMatrix() = 0;
    virtual void BeginRendering() {}
    virtual void EndRendering() {}
    virtual void BeginPageRendering() {}
    virtual void EndPageRendering() {}
    virtual void BeginQuad(Material* material) = 0;
    virtual void EndQuad() = 0;
    virtual void SetType(const WidgetType& /*type*/) {}
    // Bracket the glyphs one text widget draws, so that the host can tell
    // where on its screen each text went.
    virtual void BeginText(const Widget* /*text*/) {}
    virtual void EndText() {}
    // A text asked the font for a character it has no glyph of; the text
    // is drawn without it. The host may say so.
    virtual void OnMissingGlyph(const Font& /*font*/, char16_t /*c*/) {}
    virtual void SetVertex(int index, float x, float y, float z) = 0;
    virtual void SetColor(int index, const ScreenColor& color) = 0;
    virtual void SetUV(int index, float u, float v) = 0;
};

class MatrixStack : public Singleton<MatrixStack>
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~MatrixStack() {}
    virtual void GetCurrentMatrix(void*& matrix) = 0;
    virtual void Push() = 0;
    virtual void Pop() = 0;
    virtual void Translate(float x, float y, float z) = 0;
    virtual void Scale(float x, float y, float z) = 0;
    // A rotation by the angle about the point (x, y, z).
    virtual void Rotate(float x, float y, float z, float angle) = 0;
};

class KeyMapper : public Singleton<KeyMapper>
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~KeyMapper() {}
    virtual bool IsMatchingKeyEditBox(int action, const KeyInput& key) = 0;
    virtual bool IsMatchingKeyButtonInstance(int action, const KeyInput& key) = 0;
    virtual bool IsMatchingKeyListBox(int action, const KeyInput& key) = 0;
    virtual bool IsMatchingKeySlider(int action, const KeyInput& key) = 0;
};

} // namespace tuffa
