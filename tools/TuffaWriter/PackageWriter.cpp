// Writes UI package files from a description (see PackageWriter.h).
#include "PackageWriter.h"

namespace tuffa_writer
{

// Bitwise CRC-32 with the reflected polynomial, starting from all ones and inverted at the end; an
// empty name gives 0. Bytes are hashed as they stand, so names that differ only in case get
// different values, and a reference matches only when it is spelled like the definition.
uint32_t Crc(const std::string& name)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : name)
    {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

namespace
{
// An element described without keyframes is written with a single state.
bool IsSingle(const WElement& e) { return e.single || (e.keyframes.empty() && e.keyframeCount < 0); }

// These types carry the tail that Element writes after the widget: neighbours, the default flag
// and handlers.
bool IsFocusableType(int32_t w) { return w == 2 || w == 3 || w == 4 || w == 5 || w == 9 || w == 10 || w == 12; }

int ElementIndex(int32_t w)
{
    switch (w)
    {
    case 2: return 57;
    case 3: case 9: case 10: case 12: return 6;
    case 4: return 7;
    case 5: return 8;
    default: return 5;
    }
}

// The table has 14 entries and no check of its own, so w must be 0 to 13; PoolCounts tests that
// before it calls CountElement.
int WidgetIndex(int32_t w)
{
    static const int Indices[14] = {25, 26, 56, 27, 28, 29, 17, 20, 18, 21, 22, 24, 23, 19};
    return Indices[w];
}

int StateIndex(int32_t w)
{
    switch (w)
    {
    case 11: return 12;
    case 6: return 15;
    case 7: return 16;
    case 13: return 14;
    case 8: return 13;
    default: return 11;
    }
}

// Types 0 to 15 fill slots 39 to 54 in order; CountCommands keeps other types out, as they would
// index foreign slots.
int CommandIndex(int32_t type) { return type == 14 ? 53 : type == 15 ? 54 : 39 + type; }

void CountCommands(std::array<int32_t, 58>& counts, const WState& state)
{
    for (const WCommand& c : state.commands)
        if (c.type >= 0 && c.type < 16)
            ++counts[CommandIndex(c.type)];
}

// Slot 37 counts the lists that hold something, slots 30 to 34 the actions by type. A list with
// one action of type 0 and two of type 3 adds 1 to slot 37, 1 to slot 30 and 2 to slot 33; an
// empty list adds nothing.
void CountActions(std::array<int32_t, 58>& counts, const std::vector<WAction>& actions)
{
    if (!actions.empty())
        ++counts[37];
    for (const WAction& a : actions)
        if (a.type >= 0 && a.type < 5)
            ++counts[30 + a.type];
}

void CountElement(std::array<int32_t, 58>& counts, const WElement& e)
{
    ++counts[ElementIndex(e.widget)];
    ++counts[WidgetIndex(e.widget)];
    // This is the widget's own state, on top of the one counted for each keyframe below: three
    // keyframes make four states.
    ++counts[StateIndex(e.widget)];
    if (IsSingle(e))
    {
        ++counts[36];   // the temporary keyframe that carries the one state
        CountCommands(counts, e.singleState);
        if (!e.keyframes.empty())
            CountActions(counts, e.keyframes.front().actions);
    }   // the widget's state copies them from the pools
    else if (!e.keyframes.empty())
    {
        ++counts[38];
        // The first keyframe's commands are counted here for the widget's own state and again in
        // the loop for the keyframe, so three commands there add six.
        CountCommands(counts, e.keyframes.front().state);
        for (const WKeyframe& k : e.keyframes)
        {
            ++counts[36];
            ++counts[StateIndex(e.widget)];
            CountCommands(counts, k.state);
            CountActions(counts, k.actions);
        }
    }
    for (const auto& handler : e.handlers)
    {
        ++counts[35];
        for (const auto& actions : handler)
            CountActions(counts, actions);
    }
}

// Appends the package's nested records to one ByteWriter. Call order is file order, so moving a
// call moves the field. Write puts the header and the tables into the same w.
class PackageBytes
{
public:
    explicit PackageBytes(bool bigEndian) : w(bigEndian) {}

    // An explicit areaId wins over the hash of the area name. With neither, the flag is 0 and no
    // id follows.
    void Link(const WLink& l)
    {
        w.S32(l.strategy);
        w.Str8(l.file);
        const bool hasArea = !l.area.empty() || l.areaId;
        w.U8(hasArea ? 1 : 0);
        if (hasArea)
            w.U32(l.areaId ? l.areaId : Crc(l.area));
        w.U8(l.duplicated ? 1 : 0);
    }

    // An empty name is a single 0 byte; any other is a 1 and the name's hash.
    void Tag(const std::string& name)
    {
        w.U8(name.empty() ? 0 : 1);
        if (!name.empty())
            w.U32(Crc(name));
    }

    // The type decides what follows: type 4 has a priority and no link, type 0 a link and a frame,
    // type 3 a link, the top-level flag and a priority. Other types end after the link.
    void Action(const WAction& a)
    {
        w.S32(a.type);
        if (a.type == 4)
            return w.U8(uint8_t(a.priority));
        Link(a.link);
        if (a.type == 0)
            w.S32(a.frame);
        if (a.type == 3)
        {
            w.U8(a.topLevel);
            w.U8(uint8_t(a.priority));
        }
    }

    void Actions(const std::vector<WAction>& actions, bool unsignedCount)
    {
        if (unsignedCount)
            w.U32(uint32_t(actions.size()));
        else
            w.S32(int32_t(actions.size()));
        for (const WAction& a : actions)
            Action(a);
    }

    // Each form of state opens with these fields. RectPart adds the four edges, TextBasePart
    // builds on RectPart, and State's default case adds position and scale.
    void Rotation(const WState& s)
    {
        w.U16(s.flags);
        w.U32(s.color);
        w.F32(s.angle);
        w.S16(0);
        w.S16(0);
    }

    void RectPart(const WState& s)
    {
        Rotation(s);
        w.S16(s.left);
        w.S16(s.right);
        w.S16(s.top);
        w.S16(s.bottom);
    }

    void TextBasePart(const WState& s)
    {
        RectPart(s);
        w.F32(s.relativeOffsetY);
        w.S16(0);
    }

    // The payload's size depends on the type and is not written, so a changed width here shifts
    // all that follows. The field count goes out in three forms: U16 for types 6 and 7, S16 for 13
    // and S32 for 15.
    void Command(const WCommand& c)
    {
        w.S32(c.type);
        switch (c.type)
        {
        case 0:
            // The second string follows only a family that is not empty; the widget's font family
            // below keeps the same rule.
            w.Str8(c.fontFamily);
            if (!c.fontFamily.empty())
                w.Str8("");     // a family of this package
            break;
        case 1: case 8: w.U8(c.rgb[0]); w.U8(c.rgb[1]); w.U8(c.rgb[2]); break;
        case 2: case 3: case 4: case 5: case 9: case 10: w.U8(c.byteValue); break;
        case 6: case 7: w.U16(c.count); break;
        case 11: case 12: w.F32(c.value); break;
        case 13: w.S16(int16_t(c.count)); break;
        case 14:
            w.U8(c.hasLink ? 1 : 0);
            if (c.hasLink)
                Link(c.link);
            w.S32(1);
            w.F32(c.scaleX);
            w.F32(c.scaleY);
            break;
        case 15: w.S32(int32_t(c.count)); break;
        default: break;    // no record
        }
    }

    // The record does not name its own form, so widget must be the type that Element wrote for the
    // element holding this state.
    void State(int32_t widget, const WState& s)
    {
        switch (widget)
        {
        case 11: return RectPart(s);
        case 6:
            RectPart(s);
            w.U16(s.flagsEx);
            w.U32(s.shadowColor);
            w.U8(0);
            w.U8(0);
            w.F32(s.tilingX);
            w.F32(s.tilingY);
            w.F32(0.0f);
            w.F32(0.0f);
            w.U8(s.flipHorizontal);
            w.U8(0);
            w.U8(0);
            for (int i = 0; i < 4; ++i)
                w.U32(s.color);
            return;
        case 7:
            RectPart(s);
            w.U8(1);
            w.U32(s.shadowColor);
            return;
        case 8:
            TextBasePart(s);
            w.U16(s.flagsEx);
            w.U32(s.shadowColor);
            w.U16(s.height);
            w.U8(0);
            w.U8(0);
            w.S16(s.leading);
            w.S16(0);
            return;
        case 13:
            TextBasePart(s);
            w.U32(uint32_t(s.commands.size()));
            for (const WCommand& c : s.commands)
                Command(c);
            return;
        default:
            Rotation(s);
            w.S16(s.x);
            w.S16(s.y);
            w.F32(s.scaleX);
            w.F32(s.scaleY);
        }
    }

    void Keyframe(int32_t widget, const WKeyframe& k)
    {
        w.S32(k.frame);
        w.S32(k.kind);
        State(widget, k.state);
        Actions(k.actions, true);
    }

    void AreaInstance(const WElement& e)
    {
        w.Str16(e.text);
        w.U8(0);
        w.U8(e.hasLink ? 1 : 0);
        if (e.hasLink)
            Link(e.link);
        w.U32(0);
        w.U8(e.dropZone);
    }

    // The part that depends on the type, written after the keyframes. Types 0 to 5 share
    // AreaInstance and some add to it; type 11 has no case and writes nothing.
    void Widget(const WElement& e)
    {
        switch (e.widget)
        {
        case 0: case 1: return AreaInstance(e);
        case 2:
            AreaInstance(e);
            // No count goes before these tags; the number of them is part of the format.
            for (const std::string& entry : e.entries)
                Tag(entry);
            return;
        case 3: AreaInstance(e); return w.U8(e.draggable);
        case 4: case 5: AreaInstance(e); return w.U8(0);
        case 6:
            w.U8(e.material.empty() ? 0 : 1);
            if (!e.material.empty())
            {
                w.U32(Crc(e.material));
                w.Str8("");
            }
            w.S32(0);
            w.S32(0);
            w.S32(0);
            return;
        case 7: w.U8(1); w.U8(0); return w.S32(0);
        case 8: case 13:
            w.Str16(e.text);
            w.S32(e.alignX);
            w.S32(e.alignY);
            w.U8(e.wrapping);
            w.U8(e.clipping);
            w.U8(e.ellipsis);
            w.U8(0);
            Tag(e.slider);
            // Types 8 and 13 share the fields above; only 8 names a font family here, while 13 can
            // set one through its state's commands.
            if (e.widget == 8)
            {
                w.Str8(e.fontFamily);
                if (!e.fontFamily.empty())
                    w.Str8("");     // a family of this package
                w.U8(0);
                w.U8(0);
                w.U8(0);
            }
            return;
        case 9:
            w.S32(0);
            w.U8(0);
            w.U8(e.hasLink ? 1 : 0);
            if (e.hasLink)
                Link(e.link);
            return w.U8(0);
        case 10:
            w.U8(0);
            for (int i = 0; i < 4; ++i)
                w.U8(0);
            w.U8(e.listSlots);
            w.S32(0);
            Tag(e.slider);
            for (int i = 0; i < 3; ++i)
            {
                w.U8(e.listLinks[i] ? 1 : 0);
                if (e.listLinks[i])
                    Link(e.listBoxLinks[i]);
            }
            return;
        case 12:
            w.S32(e.sliderMin);
            w.S32(e.sliderMax);
            w.S32(e.sliderMargin);
            w.S32(e.sliderOrientation);
            w.S32(e.sliderDirection);
            w.U8(e.sliderInteger);
            for (int i = 0; i < 4; ++i)
            {
                w.U8(e.sliderHasLinks[i] ? 1 : 0);
                if (e.sliderHasLinks[i])
                    Link(e.sliderLinks[i]);
            }
            return;
        default: return;
        }
    }

    void Element(const WElement& e)
    {
        w.S32(e.widget);
        w.U32(Crc(e.name));
        w.U8(e.hidden);
        w.U8(e.duplicatable);
        w.S32(0);
        w.U8(IsSingle(e) ? 1 : 0);
        // A keyframeCount of 0 or more replaces the real number in the file but not the records
        // below: 5 with an empty list, and single unset, writes a count of 5 and no keyframe.
        w.S32(e.keyframeCount >= 0 ? e.keyframeCount : int32_t(e.keyframes.size()));
        // A single element always gets one keyframe record. Without keyframes, the default
        // description gives flag 1, count 0 and a record at frame 0 made from singleState.
        if (IsSingle(e))
            Keyframe(e.widget, e.keyframes.empty() ? WKeyframe{0, 0, e.singleState, {}} : e.keyframes.front());
        else
            for (const WKeyframe& k : e.keyframes)
                Keyframe(e.widget, k);
        Widget(e);
        if (!IsFocusableType(e.widget))
            return;
        for (const std::string& n : e.neighbours)
            Tag(n);
        w.U8(e.isDefault);
        w.S32(int32_t(e.handlers.size()));
        for (const auto& handler : e.handlers)
        {
            w.S32(1);
            for (const auto& actions : handler)
                Actions(actions, false);
        }
    }

    void Area(const WArea& a)
    {
        w.S32(a.type);
        w.U32(a.id ? a.id : Crc(a.name));
        w.S32(a.fps);
        w.S32(a.startFrame);
        w.S32(int32_t(a.elements.size()));
        for (const WElement& e : a.elements)
            Element(e);
        for (int16_t v : a.box)
            w.S16(v);
        if (a.type == 2 || a.type == 3)
        {
            // Type 2 has 5 timings and type 3 has 10, with no count in the file. Missing ones
            // become ten times their position, so type 2 with two given ends in 20, 30, 40;
            // surplus ones are dropped.
            const size_t n = a.type == 2 ? 5 : 10;
            for (size_t i = 0; i < n; ++i)
                w.S32(i < a.timings.size() ? a.timings[i] : int32_t(i * 10));
        }
        if (a.type == 4)
        {
            w.S16(a.hotX);
            w.S16(a.hotY);
        }
    }

    ByteWriter w;
};
} // namespace

// Tallies the objects of each kind that the content calls for. It walks the description and not
// the written bytes, because Write puts the counts before the areas; a new record kind has to be
// counted here as well as written.
std::array<int32_t, 58> PoolCounts(const WPackage& p)
{
    std::array<int32_t, 58> counts = {};
    // Types 0 and 1 trade places: type 0 counts in slot 1 and type 1 in slot 0.
    static const int AreaIndices[5] = {1, 0, 2, 3, 4};
    for (const WArea& a : p.areas)
    {
        if (a.type >= 0 && a.type < 5)
            ++counts[AreaIndices[a.type]];
        for (const WElement& e : a.elements)
            if (e.widget >= 0 && e.widget < 14)
                CountElement(counts, e);
    }
    if (p.stringTablePresence == 1)
        counts[55] = int32_t(p.strings.size());
    return counts;
}

std::vector<uint8_t> Write(const WPackage& p, bool bigEndian)
{
    PackageBytes out(bigEndian);
    ByteWriter& w = out.w;
    // Exactly five bytes are taken from magic, with no length in front.
    w.Raw(p.magic, 5);
    // The default is 0xAB123456 in the file's order: 56 34 12 AB when little-endian. Bytes given
    // in byteOrderWord go out unchanged, whatever bigEndian says, and may be of another length.
    if (p.byteOrderWord.empty())
        w.U32(0xAB000000u | 0x00123456u);
    else
        w.Raw(reinterpret_cast<const char*>(p.byteOrderWord.data()), p.byteOrderWord.size());
    w.U32(uint32_t(p.version));
    w.U8(0);
    w.Str8(p.name);
    for (int16_t v : p.display)
        w.S16(v);
    // The material count fills two fields in a row; dropping one would shift everything after it.
    w.U32(uint32_t(p.materials.size()));
    w.U32(uint32_t(p.materials.size()));
    for (const WMaterial& m : p.materials)
    {
        w.U32(Crc(m.name));
        w.Str8(m.texture);
        for (int16_t v : m.region)
            w.S16(v);
    }
    w.U32(0);   // substitutions
    w.U32(uint32_t(p.fonts.size()));
    for (const WPackageFont& f : p.fonts)
    {
        w.S32(f.type);
        w.Str8(f.name);
        w.Str8(f.file);
    }
    w.U32(uint32_t(p.families.size()));
    for (size_t i = 0; i < p.families.size(); ++i)
    {
        // Families past the end of familyFonts get an empty font name, and then the extra string
        // below is left out.
        const std::string font = i < p.familyFonts.size() ? p.familyFonts[i] : std::string();
        w.U32(Crc(p.families[i]));
        w.Str8(p.families[i]);
        w.Str8(font);
        if (!font.empty())
            w.Str8("");     // this package's own font
    }
    for (int32_t count : PoolCounts(p))
        w.S32(count);
    w.U32(uint32_t(p.areas.size()));
    for (const WArea& a : p.areas)
        out.Area(a);
    // The presence byte is written as given, but only the value 1 brings a table, the same test
    // PoolCounts uses for slot 55.
    w.U8(p.stringTablePresence);
    if (p.stringTablePresence == 1)
    {
        w.U32(Crc(p.stringTableName));
        w.S32(int32_t(p.strings.size()));
        for (const auto& s : p.strings)
        {
            w.U32(s.first);
            w.Str16(s.second);
        }
    }
    w.Str8(p.defaultMaterial);
    return w.m_bytes;
}

} // namespace tuffa_writer
