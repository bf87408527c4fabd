/*=============================================================================
    PackageWriter.h: writes UI package files for the content generator's
    menus, tests, benchmarks and fuzz seeds from a C++ description, in
    either byte order, with the pool counts the description needs. Only what
    the callers vary is described; everything else is written with its
    default.
=============================================================================*/
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tuffa_writer
{

// Multi-byte values in the file's order; bytes and 8-bit text as they are.
class ByteWriter
{
public:
    explicit ByteWriter(bool bigEndian) : m_bigEndian(bigEndian) {}

    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void S32(int32_t v) { U32(uint32_t(v)); }
    void S16(int16_t v) { U16(uint16_t(v)); }
    void F32(float f) { uint32_t bits; std::memcpy(&bits, &f, 4); U32(bits); }
    void Str8(const std::string& s) { U32(uint32_t(s.size())); m_bytes.insert(m_bytes.end(), s.begin(), s.end()); }
    void Str16(const std::u16string& s) { U32(uint32_t(s.size())); for (char16_t c : s) U16(uint16_t(c)); }
    void Raw(const char* bytes, size_t n) { m_bytes.insert(m_bytes.end(), bytes, bytes + n); }

    std::vector<uint8_t> m_bytes;

private:
    void Put(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(uint8_t(m_bigEndian ? v >> (8 * (n - 1 - i)) : v >> (8 * i)));
    }
    bool m_bigEndian;
};

uint32_t Crc(const std::string& name);   // the identifier of a name

struct WLink
{
    int32_t strategy = 0;
    std::string file;           // empty: this package
    std::string area;           // empty: no area
    uint32_t areaId = 0;        // when set, the area's identifier as it is
    bool duplicated = false;
};

struct WAction
{
    int32_t type = 0;           // 0 goto, 1 stop, 2 continue, 3 push, 4 pop
    WLink link;
    int32_t frame = 0;
    uint8_t topLevel = 0;
    int8_t priority = 0;
};

struct WCommand
{
    int32_t type = 6;
    uint16_t count = 0;         // text string
    float value = 0;            // offsets
    std::array<uint8_t, 3> rgb = {1, 2, 3};     // colours: red, green, blue
    uint8_t byteValue = 1;      // opacity, bold, italic, underline, shadow offsets
    std::string fontFamily;     // font: a font family of this package (empty: none)
    bool hasLink = false;       // area instance: the area it draws
    WLink link;
    float scaleX = 1, scaleY = 1;
};

// Every state field the tests vary; the kind comes from the widget type.
struct WState
{
    uint16_t flags = 0;
    uint32_t color = 0xFFFFFFFF;
    float angle = 0;
    int16_t x = 0, y = 0;                                   // position (scale states)
    float scaleX = 1, scaleY = 1;
    int16_t left = 0, right = 20, top = 0, bottom = 20;
    uint16_t flagsEx = 0;
    uint32_t shadowColor = 0xFFFFFFFF;
    uint16_t height = 10;
    int16_t leading = 10;
    float tilingX = 1, tilingY = 1;
    uint8_t flipHorizontal = 0;
    float relativeOffsetY = 0;                              // texts and rich texts
    std::vector<WCommand> commands;
};

struct WKeyframe
{
    int32_t frame = 0;
    int32_t kind = 0;
    WState state;
    std::vector<WAction> actions;
};

struct WElement
{
    int32_t widget = 6;
    std::string name;
    uint8_t hidden = 0;
    uint8_t duplicatable = 0;
    bool single = false;
    int32_t keyframeCount = -1;     // -1: the number of keyframes
    WState singleState;
    std::vector<WKeyframe> keyframes;
    // widgets
    std::u16string text;
    bool hasLink = false;
    WLink link;
    uint8_t dropZone = 0;                   // area instances: a zone buttons are dropped on
    uint8_t draggable = 0;                  // button instances
    std::array<std::string, 4> entries;     // page instances
    std::string material;                   // images: a material of this package
    std::string slider;                     // texts and list boxes
    std::string fontFamily;                 // texts: a font family of this package
    int32_t alignX = 0, alignY = 0;         // texts and rich texts: alignments
    uint8_t wrapping = 0;                   // texts and rich texts
    uint8_t clipping = 0;                   // texts and rich texts
    uint8_t ellipsis = 0;                   // texts and rich texts
    std::array<bool, 3> listLinks = {};     // list boxes: item, header, footer
    std::array<WLink, 3> listBoxLinks;
    uint8_t listSlots = 3;                  // list boxes: items shown at once
    // sliders: range, track margin, whole steps, and the areas of the step
    // buttons before and after the track, the knob and the track
    int32_t sliderMin = 0, sliderMax = 10, sliderMargin = 0;
    int32_t sliderOrientation = 0, sliderDirection = 0;    // 0 horizontal / ascending
    uint8_t sliderInteger = 0;
    std::array<bool, 4> sliderHasLinks = {};
    std::array<WLink, 4> sliderLinks;
    // focusables
    std::array<std::string, 4> neighbours;
    uint8_t isDefault = 0;
    std::vector<std::array<std::vector<WAction>, 12>> handlers;
};

// An element of one state, standing in the box (Left, Top) to (Right, Bottom).
inline WElement SingleElement(int32_t Widget, const char* Name, int16_t Left, int16_t Top, int16_t Right,
                              int16_t Bottom)
{
    WElement Result;
    Result.widget = Widget;
    Result.name = Name;
    Result.single = true;
    Result.singleState.left = Left;
    Result.singleState.top = Top;
    Result.singleState.right = Right;
    Result.singleState.bottom = Bottom;
    return Result;
}

struct WArea
{
    int32_t type = 1;
    std::string name;
    uint32_t id = 0;            // when set, the identifier as it is
    int32_t fps = 10;
    int32_t startFrame = 0;
    std::vector<WElement> elements;
    std::array<int16_t, 4> box = {0, 100, 0, 100};
    std::vector<int32_t> timings;
    int16_t hotX = 0, hotY = 0;
};

struct WMaterial
{
    std::string name;
    std::string texture;
    std::array<int16_t, 4> region = {0, 0, 0, 0};   // left, top, right, bottom
};

// A pixmap font the package loads from a font file beside it.
struct WPackageFont
{
    int32_t type = 0;           // 0 pixmap (an external font's size record is not written)
    std::string name;
    std::string file;
};

struct WPackage
{
    std::string name = "test";
    std::array<int16_t, 4> display = {640, 480, 0, 0};
    std::vector<WMaterial> materials;
    std::vector<WPackageFont> fonts;
    std::vector<std::string> families;
    std::vector<std::string> familyFonts;   // the font of each family (missing or empty: none)
    std::vector<WArea> areas;
    uint8_t stringTablePresence = 0;
    std::string stringTableName = "strings";
    std::vector<std::pair<uint32_t, std::u16string>> strings;
    std::string defaultMaterial;
    int32_t version = 21;
    const char* magic = "TUFFA";
    // Byte-order word as stored; empty: the writer's own.
    std::vector<uint8_t> byteOrderWord;
};

std::vector<uint8_t> Write(const WPackage& package, bool bigEndian);
// The 58 pool counts the description needs.
std::array<int32_t, 58> PoolCounts(const WPackage& package);

} // namespace tuffa_writer
