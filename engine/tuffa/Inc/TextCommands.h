/*=============================================================================
    TextCommands.h: the sixteen text-command kinds of rich texts, as packages
    store them: property commands carry one value of the style, the
    text-string command a character count, the area-instance command an
    area link with its alignment and scales. Each kind has its own pool.
=============================================================================*/
#pragma once

#include "TextCommand.h"
#include "Package.h"

namespace tuffa
{

class TextPropertyCommand : public TextCommand {};
class TextObjectCommand : public TextCommand {};

struct TextRgb
{
    uint8_t r = 255, g = 255, b = 255;
};

// One property command holding one value with its initial value.
#define TUFFA_VALUE_COMMAND(Class, Base, Kind, ValueType, Initial)                \
    class Class : public Base                                                     \
    {                                                                             \
        TUFFA_POOLED_CLASS(Class)                                                 \
        TUFFA_ACCEPTS(Class)                                                      \
    public:                                                                       \
        const TextCommandType& GetType() const override;                          \
        bool IsKindOf(const TextCommandType& type) const override { return type == Kind; } \
        void SetDefaultValues() override { m_value = Initial; }                   \
        void CopyFrom(const EngineObject* other) override { m_value = static_cast<const Class*>(other)->m_value; } \
        void Interpolate(TInterpolationInstruction* ins) override { CopyFrom(ins->m_from); } \
        ValueType m_value = Initial;                                              \
    };
#include "TextCommandKinds.inl"
#undef TUFFA_VALUE_COMMAND

class AreaInstanceTextCommandProperties : public PropertyObject
{
public:
    int32_t m_verticalAlignment = 1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};

class AreaInstanceTextCommand : public TextObjectCommand
{
    TUFFA_POOLED_CLASS(AreaInstanceTextCommand)
    TUFFA_ACCEPTS(AreaInstanceTextCommand)
public:
    AreaInstanceTextCommand();
    const TextCommandType& GetType() const override;
    bool IsKindOf(const TextCommandType& type) const override { return type == TextCommandType::AREA_INSTANCE; }
    void SetDefaultValues() override { m_properties = AreaInstanceTextCommandProperties(); }
    void CopyFrom(const EngineObject* other) override;
    void Interpolate(TInterpolationInstruction* ins) override { CopyFrom(ins->m_from); }

    AreaLink m_areaLink;
    AreaInstanceTextCommandProperties m_properties;
};

// The engine's maker of every kind.
class BaseTextCommandFactory : public TextCommandFactory
{
public:
    TextCommand* MakeTextCommand(const TextCommandType& type) override;
};

} // namespace tuffa
