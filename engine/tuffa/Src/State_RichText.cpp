/*=============================================================================
    State_RichText.cpp: the rich-text state: its text commands, copied and
    blended.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// Keeps a rich-text state's own list of commands and brings it in line with the lists of other
// states. Copying and blending work slot by slot: a command whose type matches is reused, one of
// another type is deleted and remade by the factory, and the result is filled from the source. The
// base class part is handled before the commands. The list deletes what it holds, so a command
// must not be shared between two states.
static TextCommand* MakeCommandOf(const TextCommandType& type)
{
    Factory* factory = Factory::S();
    return factory ? factory->MakeTextCommand(type) : nullptr;
}

RichTextState::~RichTextState()
{
    for (size_t i = m_commands.size(); i-- > 0;)
        delete m_commands[i];
    m_commands.clear();
}

// Takes ownership of the command. A null is accepted and stays in the list as an empty slot, which
// is why the loops here test each pointer.
void RichTextState::AddCommand(TextCommand* command)
{
    m_commands.push_back(command);
    if (command && command->GetType() == TextCommandType::INTERPOLATION)
        m_hasInternalInterpolation = true;
}

void RichTextState::SetDefaultValues()
{
    TextBaseState::SetDefaultValues();
    for (TextCommand* command : m_commands)
        if (command && TextCommand::IsPropertyCommand(command->GetType()))
            command->SetDefaultValues();
}

// Shrinking deletes commands from the back; growing adds null slots that the callers fill by type.
void RichTextState::ResizeCommands(size_t count)
{
    while (m_commands.size() > count)
    {
        delete m_commands.back();
        m_commands.pop_back();
    }
    m_commands.resize(count, nullptr);
}

void RichTextState::CopyFrom(const EngineObject* other)
{
    TextBaseState::CopyFrom(other);
    const RichTextState* source = static_cast<const RichTextState*>(other);
    const size_t count = source->m_commands.size();
    ResizeCommands(count);
    // kept trails i, so the list closes up. If the factory makes nothing for slot 1 of 3, the
    // command of slot 2 lands at index 1 and the list ends with 2 entries.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const TextCommand* from = source->m_commands[i];
        TextCommand*& entry = m_commands[i];
        if (!from)
            continue;
        if (entry && entry->GetType() != from->GetType())
            DeleteAndClear(entry);
        if (!entry)
            entry = MakeCommandOf(from->GetType());
        if (entry)
        {
            entry->CopyFrom(from);
            m_commands[kept++] = entry;
        }
    }
    m_commands.resize(kept);    // a command the factory could not make leaves no hole
    m_hasInternalInterpolation = source->HasInternalInterpolation();
}

void RichTextState::Interpolate(const TInterpolationInstruction* ins)
{
    // Kind 0 holds the start state, so the base part is copied rather than blended; the commands
    // receive the same kind below.
    if (ins->m_kind != 0)
        TextBaseState::Interpolate(ins);
    else
        TextBaseState::CopyFrom(ins->m_from);
    InterpolateCommands(*ins);
}

void RichTextState::InterpolateCommands(const TInterpolationInstruction& ins)
{
    const RichTextState* from = static_cast<const RichTextState*>(ins.m_from);
    const RichTextState* to = static_cast<const RichTextState*>(ins.m_to);
    const size_t c = std::min(from->m_commands.size(), to->m_commands.size());
    if (c != m_commands.size())
        ResizeCommands(from->m_commands.size());
    TextCommand::TInterpolationInstruction commandIns;
    commandIns.m_ratio = ins.m_ratio;
    commandIns.m_kind = ins.m_kind;
    for (size_t j = 0; j < c && j < m_commands.size(); ++j)
    {
        const TextCommand* f = from->m_commands[j];
        const TextCommand* t = to->m_commands[j];
        if (!f || !t)
            continue;
        TextCommand*& entry = m_commands[j];
        // The slot takes the type of the start command, so both the plain copy and the blend below
        // work on an object of the right class.
        if (entry && entry->GetType() != f->GetType())
            DeleteAndClear(entry);
        if (!entry)
            entry = MakeCommandOf(f->GetType());
        if (!entry)
            continue;
        if (t->GetType() != f->GetType())
        {
            entry->CopyFrom(f);     // unlike commands do not blend: hold the earlier one
            continue;
        }
        commandIns.m_from = f;
        commandIns.m_to = t;
        entry->Interpolate(&commandIns);
    }
}

} // namespace tuffa
