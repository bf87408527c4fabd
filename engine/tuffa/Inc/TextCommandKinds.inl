// TextCommandKinds.inl: the single-value text commands, in stored kind order
// (the area-instance command, kind 14, has a class of its own). The font
// command holds its family directly; every other one keeps its value in a
// properties object named after it (<Class>Properties, field as given).
TUFFA_DIRECT_COMMAND(FontTextCommand, TextPropertyCommand, TextCommandType::FONT, FontFamily*, nullptr)
TUFFA_VALUE_COMMAND(ColorTextCommand, TextPropertyCommand, TextCommandType::COLOR, TextRgb, m_value, TextRgb())
TUFFA_VALUE_COMMAND(OpacityTextCommand, TextPropertyCommand, TextCommandType::OPACITY, uint8_t, m_value, 255)
TUFFA_VALUE_COMMAND(BoldTextCommand, TextPropertyCommand, TextCommandType::BOLD, bool, m_value, false)
TUFFA_VALUE_COMMAND(ItalicTextCommand, TextPropertyCommand, TextCommandType::ITALIC, bool, m_value, false)
TUFFA_VALUE_COMMAND(UnderlineTextCommand, TextPropertyCommand, TextCommandType::UNDERLINE, bool, m_value, false)
TUFFA_VALUE_COMMAND(TextStringTextCommand, TextObjectCommand, TextCommandType::TEXT_STRING, uint16_t, m_characterCount, 0)
TUFFA_VALUE_COMMAND(FontHeightTextCommand, TextPropertyCommand, TextCommandType::FONT_HEIGHT, float, m_value, 10.0f)
TUFFA_VALUE_COMMAND(ShadowColorTextCommand, TextPropertyCommand, TextCommandType::SHADOW_COLOR, TextRgb, m_value, TextRgb())
TUFFA_VALUE_COMMAND(ShadowOffsetXTextCommand, TextPropertyCommand, TextCommandType::SHADOW_OFFSET_X, int8_t, m_value, 0)
TUFFA_VALUE_COMMAND(ShadowOffsetYTextCommand, TextPropertyCommand, TextCommandType::SHADOW_OFFSET_Y, int8_t, m_value, 0)
TUFFA_VALUE_COMMAND(OffsetXTextCommand, TextPropertyCommand, TextCommandType::OFFSET_X, float, m_value, 0.0f)
TUFFA_VALUE_COMMAND(OffsetYTextCommand, TextPropertyCommand, TextCommandType::OFFSET_Y, float, m_value, 0.0f)
TUFFA_VALUE_COMMAND(TrackingTextCommand, TextPropertyCommand, TextCommandType::TRACKING, int16_t, m_value, 0)
TUFFA_VALUE_COMMAND(InterpolationTextCommand, TextPropertyCommand, TextCommandType::INTERPOLATION, int32_t, m_value, 0)
