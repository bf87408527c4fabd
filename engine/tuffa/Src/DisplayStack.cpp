/*=============================================================================
    DisplayStack.cpp: the display stack: labels, materials, colours and mask
    modes pushed and popped while a page draws, ten deep.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

DisplayStack::DisplayStack()
    : m_currentLabel(0), m_labels{}, m_labelDrawInfos{}, m_currentMaterial(0), m_materials{},
      m_displayWidth(640), m_displayHeight(480), m_displayOffsetX(0), m_displayOffsetY(0),
      m_currentColor(0), m_currentMaskMode(0), m_setMaskZ(1.0f), m_useMaskZ(1.0f), m_deltaZ(0.01f),
      m_setMaskZs{}, m_isMaskModeDirty(true), m_lastBlendingMode(-1), m_lastAddressingModeU(-1),
      m_lastAddressingModeV(-1)
{
    // All levels get neutral values, and the base level at index 0 is in use from the start, so
    // the top can be read before the first push.
    for (int i = 0; i < DEPTH; ++i)
    {
        m_colors[i] = ScreenColor();
        m_maskModes[i] = NOMASK;
        m_lastMaskModes[i] = NOMASK;
    }
}

// One step up a ten-entry stack: false when it is full, and the push is only counted.
static bool StepUp(uint8_t& index, uint32_t& overflow)
{
    // With ten levels the index stops at 9. Twelve pushes from the base move it nine times and
    // count three. The first three pops then only lower the count, and the fourth moves to 8, so
    // pushes and pops stay paired.
    if (overflow || index + 1 >= DisplayStack::DEPTH)
    {
        ++overflow;
        return false;
    }
    ++index;
    return true;
}

// One step down: false when the pop only uncounts an overflowed push, or the stack is at its base.
static bool StepDown(uint8_t& index, uint32_t& overflow)
{
    if (overflow)
    {
        --overflow;
        return false;
    }
    if (index == 0)
        return false;
    --index;
    return true;
}

void DisplayStack::PushLabel()
{
    const uint8_t from = m_currentLabel;
    if (!StepUp(m_currentLabel, m_labelOverflow))
        return;
    // A new level starts as a copy of the one below, so drawing goes on unchanged until SetLabel
    // replaces the top.
    m_labels[m_currentLabel] = m_labels[from];
    m_labelDrawInfos[m_currentLabel] = m_labelDrawInfos[from];
}

void DisplayStack::PopLabel()
{
    StepDown(m_currentLabel, m_labelOverflow);
}

void DisplayStack::SetLabel(const ustring* label, TextDrawInfo* drawInfo)
{
    // Only the pointers are kept, so the label and its draw data must outlive their time on the
    // stack.
    m_labels[m_currentLabel] = label;
    m_labelDrawInfos[m_currentLabel] = drawInfo;
}

void DisplayStack::PushMaterial()
{
    const uint8_t from = m_currentMaterial;
    if (StepUp(m_currentMaterial, m_materialOverflow))
        m_materials[m_currentMaterial] = m_materials[from];
}

void DisplayStack::PopMaterial()
{
    StepDown(m_currentMaterial, m_materialOverflow);
}

void DisplayStack::PushColor()
{
    const uint8_t from = m_currentColor;
    if (StepUp(m_currentColor, m_colorOverflow))
        m_colors[m_currentColor] = m_colors[from];
}

void DisplayStack::PopColor()
{
    StepDown(m_currentColor, m_colorOverflow);
}

void DisplayStack::SetMaskMode(MaskMode mode)
{
    const MaskMode top = GetMaskMode();
    if (top == mode || (mode == USEMASK && top == NOMASK))
        return;     // nothing to use yet
    m_lastMaskModes[m_currentMaskMode] = top;
    m_maskModes[m_currentMaskMode] = mode;
    if (mode == SETMASK)
    {
        // The mask is set at the current depth and later content uses that same depth, while the
        // next mask gets a new one. From 1.0 with a step of 0.01, the use depth becomes 1.0 and
        // the set depth 0.99.
        m_useMaskZ = m_setMaskZ;
        m_setMaskZ -= m_deltaZ;
    }
    m_isMaskModeDirty = true;
}

void DisplayStack::PushMaskMode()
{
    const uint8_t from = m_currentMaskMode;
    if (m_maskModeOverflow || from + 1 >= DEPTH)
    {
        ++m_maskModeOverflow;       // too deep: the top keeps serving
        return;
    }
    // Masks inside this level take steps a tenth as large, 0.001 instead of 0.01. A push that was
    // only counted must not get here, because its pop returns before undoing the scaling.
    m_deltaZ *= 0.1f;
    if (m_maskModes[from] == NOMASK)
        m_setMaskZs[from] = m_setMaskZ;
    else if (m_maskModes[from] == USEMASK)
    {
        // The outer depth, say 0.99, is saved, and nested masks start from the depth in use, 1.0.
        m_setMaskZs[from] = m_setMaskZ;
        m_setMaskZ = m_useMaskZ;
    }
    m_currentMaskMode = uint8_t(from + 1);
    m_maskModes[m_currentMaskMode] = m_maskModes[from];
    m_lastMaskModes[m_currentMaskMode] = NOMASK;
    m_isMaskModeDirty = true;
}

void DisplayStack::PopMaskMode()
{
    if (!StepDown(m_currentMaskMode, m_maskModeOverflow))
        return;
    m_deltaZ /= 0.1f;
    const MaskMode mode = GetMaskMode();
    if (mode == NOMASK)
        m_useMaskZ = m_setMaskZ;
    else if (mode == USEMASK)
    {
        // One nested mask has moved the set depth from 1.0 to 0.999. That becomes the depth in
        // use, and the saved 0.99 returns as the next set depth. The use depth must be taken
        // first, before the set depth is overwritten.
        m_useMaskZ = m_setMaskZ;
        m_setMaskZ = m_setMaskZs[m_currentMaskMode];
    }
    m_isMaskModeDirty = true;
}

void DisplayStack::SetDisplay(int16_t width, int16_t height, int16_t offsetX, int16_t offsetY)
{
    m_displayWidth = width;
    m_displayHeight = height;
    m_displayOffsetX = offsetX;
    m_displayOffsetY = offsetY;
}

} // namespace tuffa
