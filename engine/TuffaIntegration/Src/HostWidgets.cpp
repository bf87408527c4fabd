/*=============================================================================
    HostWidgets.cpp: the host's images and rectangle shapes drawn in the
    display's colour, and the mask a shape writes.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

// Draws images and rectangle shapes with their own colours multiplied by the display's current
// colour, which ModulateByDisplayColor works out on the display's colour stack. An image draws its
// shadow first and then itself, with a colour for each corner. A shape is drawn normally unless
// the display is writing a mask, in which case it is drawn with a zero colour so that only its
// area counts.
tuffa::ScreenColor ModulateByDisplayColor(const tuffa::ScreenColor& Color)
{
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Display)
        return Color;
    // The stack does the multiplication, so the colour is pushed, changed, read and popped; the
    // display ends as it began. Without a display the colour comes back unchanged.
    Display->PushColor();
    Display->ModulateColor(Color);
    const tuffa::ScreenColor Result = Display->GetColor();
    Display->PopColor();
    return Result;
}

void ImageOmbrix::Draw()
{
    const tuffa::ImageState* const State = static_cast<const tuffa::ImageState*>(m_state);
    const tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    // A material set on the display takes the place of the image's own.
    tuffa::Material* const Material = Display && Display->GetMaterial() ? Display->GetMaterial() : m_material;
    if (!State || !Material)
        return;
    const tuffa::ImageStateProperties& P = State->m_properties;
    // Needs an offset as well as some alpha, since a shadow with no offset would lie right under
    // the image.
    if ((P.m_shadowOffsetX != 0 || P.m_shadowOffsetY != 0) && P.m_shadowColor.m_channels.a != 0)
    {
        // A copy of the state's box, moved whole: with an offset of 3, left 10 and right 50 become
        // 13 and 53. It is drawn before the image, which then covers it.
        tuffa::Rect Shadow = State->GetRect();
        Shadow.m_left = int16_t(Shadow.m_left + P.m_shadowOffsetX);
        Shadow.m_right = int16_t(Shadow.m_right + P.m_shadowOffsetX);
        Shadow.m_top = int16_t(Shadow.m_top + P.m_shadowOffsetY);
        Shadow.m_bottom = int16_t(Shadow.m_bottom + P.m_shadowOffsetY);
        const tuffa::ScreenColor Shadows[4] = { P.m_shadowColor, P.m_shadowColor, P.m_shadowColor, P.m_shadowColor };
        RenderMaterial(*State, Material, tuffa::BLENDING_ONLY_ALPHA, Shadow, Shadows);
    }
    tuffa::ScreenColor Colors[4];
    bool bAnyColor = false;
    for (INT i = 0; i < 4; i++)
    {
        Colors[i] = ModulateByDisplayColor(P.m_colors[i]);
        // The image is skipped only if all four corner colours come out as zero; one corner with
        // any value is enough to draw it.
        bAnyColor = bAnyColor || Colors[i].GetValue() != 0;
    }
    if (bAnyColor)
        RenderMaterial(*State, Material, tuffa::BlendingMode(m_properties.m_blendingMode), State->GetRect(), Colors);
}

void RectShapeOmbrix::Draw()
{
    // Tested before the mask case, so a shape that is fully transparent writes no mask either.
    if (!m_state || ModulateByDisplayColor(m_state->GetColor()).m_channels.a == 0)
        return;
    tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!Display || Display->GetMaskMode() != tuffa::SETMASK)
    {
        tuffa::RectShape::Draw();
        return;
    }
    // Writing the mask: the shape's own colours must not show.
    Display->PushColor();
    // The shape is still drawn, because its quads are what mark the mask in the depth buffer.
    // ApplyMaskMode turns the alpha test off, so transparent pixels are not rejected by it.
    Display->SetColor(tuffa::ScreenColor(0, 0, 0, 0));
    tuffa::RectShape::Draw();
    // Restores the colour for the widgets drawn after this one.
    Display->PopColor();
}
