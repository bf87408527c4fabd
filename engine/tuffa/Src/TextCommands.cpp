#include "TuffaPrivate.h"

namespace tuffa
{

#define TUFFA_VALUE_COMMAND(Class, Base, Kind, ValueType, Initial)                \
    TUFFA_DEFINE_POOL(Class)                                                      \
    const TextCommandType& Class::GetType() const                                 \
    {                                                                             \
        static const TextCommandType type(Kind);                                  \
        return type;                                                              \
    }
#include "TextCommandKinds.inl"
#undef TUFFA_VALUE_COMMAND

TUFFA_DEFINE_POOL(AreaInstanceTextCommand)

AreaInstanceTextCommand::AreaInstanceTextCommand()
{
    InitializeLink(m_areaLink);
}

const TextCommandType& AreaInstanceTextCommand::GetType() const
{
    static const TextCommandType type(TextCommandType::AREA_INSTANCE);
    return type;
}

void AreaInstanceTextCommand::CopyFrom(const EngineObject* other)
{
    const AreaInstanceTextCommand* source = static_cast<const AreaInstanceTextCommand*>(other);
    m_areaLink.CopyFrom(&source->m_areaLink);
    m_properties = source->m_properties;
}

float TextCommandFactor(const TextCommandInterpolationInstruction& ins)
{
    const Interpolator* interpolator = Interpolator::ms_singleton;
    return interpolator ? interpolator->GetFactor(ins.m_ratio, ins.m_kind) : ins.m_ratio;
}

void AreaInstanceTextCommand::Interpolate(TInterpolationInstruction* ins)
{
    CopyFrom(ins->m_from);
    if (ins->m_kind == 0)
        return;
    const auto& to = static_cast<const AreaInstanceTextCommand*>(ins->m_to)->m_properties;
    const float s = TextCommandFactor(*ins);
    m_properties.m_scaleX = BlendTextValue(m_properties.m_scaleX, to.m_scaleX, s);
    m_properties.m_scaleY = BlendTextValue(m_properties.m_scaleY, to.m_scaleY, s);
}

TextCommand* BaseTextCommandFactory::MakeTextCommand(const TextCommandType& type)
{
    switch (int32_t(type))
    {
    case TextCommandType::FONT: return new FontTextCommand();
    case TextCommandType::COLOR: return new ColorTextCommand();
    case TextCommandType::OPACITY: return new OpacityTextCommand();
    case TextCommandType::BOLD: return new BoldTextCommand();
    case TextCommandType::ITALIC: return new ItalicTextCommand();
    case TextCommandType::UNDERLINE: return new UnderlineTextCommand();
    case TextCommandType::TEXT_STRING: return new TextStringTextCommand();
    case TextCommandType::FONT_HEIGHT: return new FontHeightTextCommand();
    case TextCommandType::SHADOW_COLOR: return new ShadowColorTextCommand();
    case TextCommandType::SHADOW_OFFSET_X: return new ShadowOffsetXTextCommand();
    case TextCommandType::SHADOW_OFFSET_Y: return new ShadowOffsetYTextCommand();
    case TextCommandType::OFFSET_X: return new OffsetXTextCommand();
    case TextCommandType::OFFSET_Y: return new OffsetYTextCommand();
    case TextCommandType::TRACKING: return new TrackingTextCommand();
    case TextCommandType::AREA_INSTANCE: return new AreaInstanceTextCommand();
    case TextCommandType::INTERPOLATION: return new InterpolationTextCommand();
    default: return nullptr;
    }
}

} // namespace tuffa
