/*=============================================================================
    Widgets_Draw.cpp: drawing images and rectangle shapes: the quad set-up
    they share, materials, blending and bounding boxes.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

namespace
{
// The set-up every image and rectangle quad shares; undone by the destructor.
class QuadFrame
{
public:
    // Construction only selects the widget type. Begin must follow exactly once before any Quad,
    // because the destructor always pops the matrix that Begin pushes.
    QuadFrame(Render& render, MatrixStack& matrices, WidgetType type) : m_render(render), m_matrices(matrices)
    {
        m_render.SetType(type);
        // Depth used when there is no display stack to supply one.
        m_z = 1.0f;
    }
    // Moves the origin to the rectangle's top-left corner, so quads are given in local coordinates
    // starting at (0, 0).
    void Begin(const RotationState& state, const Rect& rect)
    {
        const DisplayStack* display = DisplayStack::ms_singleton;
        const MaskMode mask = display ? display->GetMaskMode() : NOMASK;
        m_render.ApplyMaskMode(mask);
        m_matrices.Push();
        m_matrices.Translate(float(rect.m_left), float(rect.m_top), 0.0f);
        const float angle = state.GetAngle();
        // Rotation comes after the translation, so the state's origin is measured from the
        // rectangle's corner. Angles within epsilon of zero skip the matrix work.
        if (angle > FLOAT_EPSILON || angle < -FLOAT_EPSILON)
            m_matrices.Rotate(float(state.GetOrigin().x), float(state.GetOrigin().y), 0.0f, angle);
        // Has to come after the translation and rotation, since it hands the finished matrix to
        // the renderer.
        m_render.SetTransformMatrix();
        // Only content drawn through a mask takes m_useMaskZ; every other mode, plain drawing
        // included, takes m_setMaskZ.
        if (display)
            m_z = mask == USEMASK ? display->m_useMaskZ : display->m_setMaskZ;
    }
    ~QuadFrame()
    {
        m_render.ResetTransformMatrix();
        m_matrices.Pop();
    }
    QuadFrame(const QuadFrame&) = delete;
    QuadFrame& operator=(const QuadFrame&) = delete;

    // Vertices clockwise from the top-left corner.
    void Quad(Material* material, const float (&x)[4], const float (&y)[4], const ScreenColor* colors, const float* u = nullptr,
              const float* v = nullptr)
    {
        m_render.BeginQuad(material);
        for (int i = 0; i < 4; ++i)
            m_render.SetVertex(i, x[i], y[i], m_z);
        for (int i = 0; i < 4; ++i)
            m_render.SetColor(i, colors[i]);
        // Texture coordinates are sent only when both arrays are given; rectangle shapes leave
        // them out and pass a null material.
        if (u && v)
            for (int i = 0; i < 4; ++i)
                m_render.SetUV(i, u[i], v[i]);
        m_render.EndQuad();
    }

private:
    Render& m_render;
    MatrixStack& m_matrices;
    float m_z;
};

// Combines a widget's colour with the colour currently on the display stack, so tinting set
// further up reaches each vertex. Without a stack the colour is used as it is.
ScreenColor WithDisplayColor(const ScreenColor& color)
{
    const DisplayStack* display = DisplayStack::ms_singleton;
    return display ? display->GetColor().Modulate(color) : color;
}

bool HasDrawableTexture(const Material* material)
{
    // A texture that failed to load has no size: its coordinates would divide by zero.
    return material && material->GetTexture() && material->GetTexture()->IsValid();
}
} // namespace

// ----------------------------------------------------------------------------
// Images.
// ----------------------------------------------------------------------------
void Image::Draw()
{
    const ImageState* state = static_cast<const ImageState*>(m_state);
    if (!state)
        return;
    const DisplayStack* display = DisplayStack::ms_singleton;
    // A material on the display stack overrides the image's own, so an image without a material
    // can still draw.
    Material* material = display && display->GetMaterial() ? display->GetMaterial() : m_material;
    if (!material)
        return;
    const ImageStateProperties& p = state->m_properties;
    // The shadow goes first so that the image covers it. It is the same material shifted by the
    // offset, with one colour at all four corners: a rectangle at left 10 with an offset of 3
    // casts its shadow at 13.
    if (p.m_shadowOffsetX != 0 || p.m_shadowOffsetY != 0)
    {
        Rect shadow = state->GetRect();
        shadow.SetPosition(shadow.m_left + p.m_shadowOffsetX, shadow.m_top + p.m_shadowOffsetY);
        const ScreenColor shadows[4] = {p.m_shadowColor, p.m_shadowColor, p.m_shadowColor, p.m_shadowColor};
        RenderMaterial(*state, material, BLENDING_ONLY_ALPHA, shadow, shadows);
    }
    ScreenColor colors[4];
    // The four corners keep separate colours, which permits gradients across the image.
    for (int i = 0; i < 4; ++i)
        colors[i] = WithDisplayColor(p.m_colors[i]);
    RenderMaterial(*state, material, BlendingMode(m_properties.m_blendingMode), state->GetRect(), colors);
}

void Image::RenderMaterial(const ImageState& state, Material* material, BlendingMode mode, Rect rect, const ScreenColor* colors)
{
    Render* render = Render::ms_singleton;
    MatrixStack* matrices = MatrixStack::ms_singleton;
    // Tested before the frame exists, so an early return leaves no matrix or render state to undo.
    if (!HasDrawableTexture(material) || !render || !matrices)
        return;
    QuadFrame frame(*render, *matrices, GetType());
    render->ApplyBlendingMode(mode);
    render->ApplyAddressingMode(AddressingMode(m_properties.m_addressingModeU), AddressingMode(m_properties.m_addressingModeV));
    frame.Begin(state, rect);
    const ImageStateProperties& p = state.m_properties;
    float w = float(rect.GetWidth()), h = float(rect.GetHeight());
    // Actual size takes the material region's width and height; the position still comes from the
    // rectangle.
    if (p.m_actualSize)
    {
        w = float(material->GetRegion().GetWidth());
        h = float(material->GetRegion().GetHeight());
    }
    // The state's offset and tiling are mapped into the material's region of the texture. With a
    // region offset of 0.5, region tiling of 0.25, state offset 0 and tiling 1, u runs from 0.5 to
    // 0.75.
    float u = p.m_offsetX + material->GetRegionOffsetX(), du = p.m_tilingX * material->GetRegionTilingX();
    // Flipping starts at the region's far edge and steps backwards: the same region then runs from
    // 0.75 to 0.5. The state's own offset and tiling play no part on a flipped axis.
    if (p.m_flipHorizontal)
    {
        u = material->GetRegionTilingX() + material->GetRegionOffsetX();
        du = -material->GetRegionTilingX();
    }
    float v = p.m_offsetY + material->GetRegionOffsetY(), dv = p.m_tilingY * material->GetRegionTilingY();
    if (p.m_flipVertical)
    {
        v = material->GetRegionTilingY() + material->GetRegionOffsetY();
        dv = -material->GetRegionTilingY();
    }
    const float x[4] = {0, w, w, 0}, y[4] = {0, 0, h, h};
    const float us[4] = {u, u + du, u + du, u}, vs[4] = {v, v, v + dv, v + dv};
    frame.Quad(material, x, y, colors, us, vs);
}

// Gives the natural size of the image's own material, ignoring any override on the display stack.
// Without a material the box is a default Rect.
void Image::GetAreaBoundingBox(Rect* r) const
{
    if (!r)
        return;
    *r = Rect();
    if (m_material)
        r->SetSize(m_material->GetRegion().GetWidth(), m_material->GetRegion().GetHeight());
}

// With no state the box is left untouched. For a sized state only right and bottom are written, so
// the caller's left and top stand; actual size replaces the whole box.
void Image::GetUntransformedBoundingBox(Rect& r) const
{
    const ImageState* state = static_cast<const ImageState*>(m_state);
    if (!state)
        return;
    if (state->m_properties.m_actualSize)
        return GetAreaBoundingBox(&r);
    r.m_right = state->GetRect().GetWidth();
    r.m_bottom = state->GetRect().GetHeight();
}

// The end states are edited in place for the duration of the blend and then put back, which is why
// their constness is cast away.
void Image::Interpolate(const StateInterpolationInstruction* instruction)
{
    // Actual-size states blend as if their rectangle had the material's natural size.
    ImageState* ends[2] = {const_cast<ImageState*>(static_cast<const ImageState*>(instruction->m_from)),
                           const_cast<ImageState*>(static_cast<const ImageState*>(instruction->m_to))};
    Rect saved[2];
    bool changed[2] = {};
    Rect natural;
    GetAreaBoundingBox(&natural);
    for (int i = 0; i < 2; ++i)
    {
        // A state that serves as both ends is saved and changed once, so the rectangle restored
        // afterwards is the original one.
        if (!ends[i] || !ends[i]->m_properties.m_actualSize || (i == 1 && ends[1] == ends[0]))
            continue;
        saved[i] = ends[i]->GetRect();
        Rect sized = natural;
        sized.SetPosition(saved[i].m_left, saved[i].m_top);
        ends[i]->SetRect(sized);
        // Cleared so that the blend treats the state as an ordinary sized rectangle; the flag is
        // set again below.
        ends[i]->m_properties.m_actualSize = false;
        changed[i] = true;
    }
    // Must run between the two loops, while both ends hold comparable rectangles.
    Widget::Interpolate(instruction);
    for (int i = 0; i < 2; ++i)
        if (changed[i])
        {
            ends[i]->SetRect(saved[i]);
            ends[i]->m_properties.m_actualSize = true;
        }
}

// ----------------------------------------------------------------------------
// Rectangle shapes.
// ----------------------------------------------------------------------------
void RectShape::Draw()
{
    Render* render = Render::ms_singleton;
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (!m_state || !render || !matrices)
        return;
    // Drawing reads from a local copy, so the widget's current state is not modified.
    RectShapeState state;
    state.CopyFrom(m_state);
    const Rect rect = state.GetRect();
    QuadFrame frame(*render, *matrices, GetType());
    render->ApplyBlendingMode(BlendingMode(m_properties.m_blendingMode));
    frame.Begin(state, rect);
    const float W = float(rect.GetWidth()), H = float(rect.GetHeight());
    // Without an outline the weight counts as zero, which lets the fill cover the whole rectangle.
    const float w = m_properties.m_isOutlined ? float(state.m_properties.m_outlineWeight) : 0.0f;
    if (m_properties.m_isFilled)
    {
        // The fill is inset by the outline weight so the two do not overlap: 100 by 40 with weight
        // 2 fills 2 to 98 across and 2 to 38 down.
        const ScreenColor fill = WithDisplayColor(state.GetColor());
        const ScreenColor colors[4] = {fill, fill, fill, fill};
        frame.Quad(nullptr, {w, W - w, W - w, w}, {w, w, H - w, H - w}, colors);
    }
    if (!m_properties.m_isOutlined)
        return;
    const ScreenColor o = state.m_properties.m_outlineColor;
    const ScreenColor outline[4] = {o, o, o, o};
    // Top and bottom strips span the full width, while the side strips run only between them, from
    // 2 to 38 in the same example. Each corner is thus drawn once, and a translucent outline does
    // not blend twice there.
    frame.Quad(nullptr, {0, W, W, 0}, {0, 0, w, w}, outline);                   // top
    frame.Quad(nullptr, {W - w, W, W, W - w}, {w, w, H - w, H - w}, outline);   // right
    frame.Quad(nullptr, {0, W, W, 0}, {H - w, H - w, H, H}, outline);           // bottom
    frame.Quad(nullptr, {0, w, w, 0}, {H - w, H - w, w, w}, outline);           // left
}

} // namespace tuffa
