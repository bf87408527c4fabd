/*=============================================================================
    Util.cpp: lookups by identifier and name, the resolution after a page is
    read, unique names, and the authoring names of the stored enumerations.
=============================================================================*/
#include "TuffaPrivate.h"

#include <cstdarg>
#include <cstdio>
#include <strings.h>

namespace tuffa
{

// The authoring names of every enumeration stored in packages; keep each row in the stored order.
const char* const Util::ms_tagTables[NB_TAG_TYPES][MAX_TAGS] = {
    {"Page", "Area", "Button", "CheckBox", "Cursor"},
    {"None", "Linear", "Square", "Root", "Sin", "Circle", "CircleDecel"},
    {"AREAINST", "AUTONOMOUSAREAINST", "PAGEINST", "BUTTONINST", "CHECKBOXINST", "RADIOBUTTONINST", "IMAGE",
     "RECTSHAPE", "TEXT", "EDITBOX", "LIST", "PLACEHOLDER", "SLIDER", "RICHTEXT"},
    {"LEFT", "CENTER", "RIGHT", "JUSTIFY"},
    {"UP", "DOWN", "LEFT", "RIGHT"},
    {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER"},
    {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER", "CHKENABLED", "CHKPRESSED", "CHKDISABLED", "CHKSELECTED",
     "CHKOVER"},
    {"GotoFrame", "Stop", "Continue", "PushPage", "PopPage"},
    {"Pixmap", "Vector", "External"},
    {"Top and Bottom", "Left and Right"},
    {"Horizontal", "Vertical"},
    {"Ascending", "Descending"},
    {"No time change", "Independent time", "Synchronized with page", "Event triggered"},
    {"Normal", "Negative", "Plain Color", "Plain Alpha", "Silhouette", "Burn", "Burn 2X", "Burn 4X", "Dodge",
     "Dodge 2X", "Dodge 4X", "Darken", "Darken 2X", "Darken 4X", "Lighten", "Lighten 2X", "Lighten 4X", "Add",
     "Ghost", "Invert", "Multiply", "Modulate", "Only Alpha", "Custom1", "Custom2", "Custom3", "Custom4"},
    {"Wrap", "Mirror", "Clamp", "Border"},
    {"NOMASK", "SETMASK", "USEMASK"},
    {"TGA", "TGA32", "DXT3"},
    {"CLIENTDEFINED", "ACTIONEVENTHANDLER"},
    {"SetFocus", "KillFocus", "Activate", "Escape", "KeyDown", "KeyUp", "MouseDown", "MouseUp", "MouseDblClick",
     "MouseMove", "MouseEnter", "MouseLeave"},
    {"Enabled", "Pressed", "Disabled", "Selected", "Over"},
    {"Unchecked - Enabled", "Unchecked - Pressed", "Unchecked - Disabled", "Unchecked - Selected",
     "Unchecked - Over", "Checked - Enabled", "Checked - Pressed", "Checked - Disabled", "Checked - Selected",
     "Checked - Over"},
    {"Font", "Color", "Opacity", "Bold", "Italic", "Underline", "TextString", "FontHeight", "ShadowColor",
     "ShadowOffsetX", "ShadowOffsetY", "OffsetX", "OffsetY", "Tracking", "AreaInstance", "Interpolation"},
    {"TOP", "CENTER", "BOTTOM"},
};

// Names in use per row of ms_tagTables, in the same row order. Shorter rows are filled up with
// null pointers, so GetType must stop at this count or strcasecmp would receive null. A name added
// to a row needs its count raised here.
const int Util::ms_nbTypes[NB_TAG_TYPES] = {5, 7, 14, 4, 4, 5, 10, 5, 3, 2, 2, 2, 4, 27, 4, 3, 3, 2, 12, 5, 10, 16, 3};

// ----------------------------------------------------------------------------
// Lookups.
// ----------------------------------------------------------------------------
Area* Util::FindArea(const Package* package, Id id) { return package ? package->FindArea(id) : nullptr; }
// The cast checks nothing, so the caller must pass the id of a page.
Page* Util::FindPage(const Package* package, Id id) { return static_cast<Page*>(FindArea(package, id)); }
Cursor* Util::FindCursor(const Package* package, Id id) { return static_cast<Cursor*>(FindArea(package, id)); }
Element* Util::FindElement(const Area* area, Id id) { return area ? area->FindElement(id) : nullptr; }
// Unlike FocusableOrNull below, this does not test the element's kind; the id must belong to a
// focusable.
Focusable* Util::FindFocusable(const Area* area, Id id) { return static_cast<Focusable*>(FindElement(area, id)); }
// Lookups by name go through the hash, so names are never compared as text here; names with equal
// hashes find the same object.
Area* Util::FindArea(const Package* package, const char* name) { return FindArea(package, Id::Hash(name)); }
Page* Util::FindPage(const Package* package, const char* name) { return FindPage(package, Id::Hash(name)); }
Cursor* Util::FindCursor(const Package* package, const char* name) { return FindCursor(package, Id::Hash(name)); }
Element* Util::FindElement(const Area* area, const char* name) { return FindElement(area, Id::Hash(name)); }
Focusable* Util::FindFocusable(const Area* area, const char* name) { return FindFocusable(area, Id::Hash(name)); }

Material* Util::FindMaterialInPackage(const Package* package, const char* name)
{
    return package ? package->FindMaterial(Id::Hash(name)) : nullptr;
}

Package* Util::FindPackage(const List<Package*>& bank, const FileName* fileName)
{
    return FindPackageByFileName(bank, fileName);
}

// Compares without regard to case. A null name is treated as an empty one, because strcasecmp
// needs two strings.
Package* Util::FindPackage(const List<Package*>& bank, const char* name)
{
    for (Package* package : bank)
        if (strcasecmp(package->GetName().c_str(), name ? name : "") == 0)
            return package;
    return nullptr;
}

// Looks for the same object, not an equal id or name. The package must not be null.
bool Util::IsMaterialInPackage(const Package* package, const Material* material)
{
    for (const Material* each : package->m_materials)
        if (each == material)
            return true;
    return false;
}

bool Util::IsFontFamilyInPackage(const Package* package, const FontFamily* family)
{
    for (const FontFamily* each : package->m_fontFamilies)
        if (each == family)
            return true;
    return false;
}

// The hint is tried first to save the search through the bank. It may be null and need not be in
// the bank; the loop skips it, as it has already been searched.
template <class T, class Holds>
static Package* FindOwner(const List<Package*>& bank, Package* hint, const T* object, Holds holds)
{
    if (hint && holds(hint, object))
        return hint;
    for (Package* package : bank)
        if (package != hint && holds(package, object))
            return package;
    return nullptr;
}

Package* Util::FindMaterialOwner(const List<Package*>& bank, Package* hint, const Material* material)
{
    return FindOwner(bank, hint, material, IsMaterialInPackage);
}

Package* Util::FindFontFamilyOwner(const List<Package*>& bank, Package* hint, const FontFamily* family)
{
    return FindOwner(bank, hint, family, IsFontFamilyInPackage);
}

// Turns an authoring name into its stored value, ignoring case: in the row LEFT, CENTER, RIGHT,
// JUSTIFY, "right" gives 2. An unknown name, a null tag or a type out of range gives -1.
int Util::GetType(TTagType type, const char* tag)
{
    if (type < 0 || type >= NB_TAG_TYPES || !tag)
        return -1;
    for (int i = 0; i < ms_nbTypes[type]; ++i)
        if (strcasecmp(ms_tagTables[type][i], tag) == 0)
            return i;
    return -1;
}

// ----------------------------------------------------------------------------
// Resolution after a page is read.
// ----------------------------------------------------------------------------
// Neighbour tags bind only focusables: a tag naming any other element cuts the link.
static Focusable* FocusableOrNull(Element* element)
{
    return element && element->IsKindOf(ElementType::FOCUSABLE) ? static_cast<Focusable*>(element) : nullptr;
}

void Util::ResolveNeighbors(Page* page)
{
    for (Element* element : page->m_elements)
    {
        Focusable* focusable = FocusableOrNull(element);
        if (!focusable)
            continue;
        for (int direction = 0; direction < 4; ++direction)
        {
            const Id tag = focusable->GetNeighborTag(direction);
            // An empty tag leaves the neighbour as it is, while a tag that names no focusable sets
            // it to null.
            if (tag != Id())
                focusable->SetNeighbor(direction, FocusableOrNull(page->FindElement(tag)));
        }
    }
}

// Each widget is cast to its concrete class first and then converted to IScrollable, so the
// compiler can adjust the pointer to that base. A new scrollable widget type needs a case here, or
// its slider tag is never resolved.
static IScrollable* ScrollableOf(Widget* widget)
{
    switch (int32_t(widget->GetType()))
    {
    case WidgetType::LIST_BOX: return static_cast<ListBox*>(widget);
    case WidgetType::TEXT:
    case WidgetType::RICH_TEXT: return static_cast<TextBase*>(widget);
    default: return nullptr;
    }
}

void Util::ResolveSliderLinks(Area* area)
{
    for (Element* element : area->m_elements)
    {
        Widget* widget = element->GetWidget();
        IScrollable* scrollable = widget ? ScrollableOf(widget) : nullptr;
        // Without a tag the current slider link is left alone.
        if (!scrollable || scrollable->GetSliderLinkTag() == Id())
            continue;
        // Only a focusable whose widget is a slider can drive it.
        Focusable* slider = FocusableOrNull(area->FindElement(scrollable->GetSliderLinkTag()));
        if (slider && !slider->IsWidgetKindOf(WidgetType::SLIDER))
            slider = nullptr;
        // Null is passed on purpose when the tag finds no slider, so that no earlier link
        // survives.
        scrollable->SetSlider(slider);
    }
}

// Picks the first enabled focusable marked as default, or else the first enabled one. A disabled
// default is passed over: with A enabled and B default but disabled, A is chosen. With no enabled
// focusable there is nothing to choose.
void Util::SelectDefaultElement(Page* page)
{
    page->SetSelected(nullptr);
    Focusable* chosen = nullptr;
    Focusable* firstEnabled = nullptr;
    for (Element* element : page->m_elements)
    {
        Focusable* focusable = FocusableOrNull(element);
        if (!focusable || !focusable->IsEnabled())
            continue;
        if (!firstEnabled)
            firstEnabled = focusable;
        if (!chosen && focusable->IsDefault())
            chosen = focusable;
    }
    if (!chosen)
        chosen = firstEnabled;
    if (chosen)
        page->SetSelected(chosen);
    // Read back from the page, so the focus goes to what the page holds as selected.
    Focusable* selected = page->GetSelected();
    if (!selected)
        return;
    // Other elements that still report themselves selected lose the focus before the chosen one
    // receives it, so that two are not shown selected together.
    for (Element* element : page->m_elements)
    {
        Focusable* focusable = FocusableOrNull(element);
        if (focusable && focusable != selected && focusable->IsSelected())
            focusable->KillFocus();
    }
    selected->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
}

// ----------------------------------------------------------------------------
// Unique names.
// ----------------------------------------------------------------------------
void Util::SplitName(string* base, int* number, const string& name)
{
    // Scans back over the trailing digits: "Button12" splits into "Button" and 12, "Page" into
    // "Page" and 0. Leading zeros are lost, so "a07" gives 7.
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    int value = 0;
    for (size_t i = digits; i < name.size(); ++i)
        value = value * 10 + (name[i] - '0');     // wraps like the console on absurd lengths
    // Either output may be null when the caller needs only the other.
    if (number)
        *number = value;
    if (base)
        *base = name.substr(0, digits);
}

// Keeps the name if it is free or already belongs to self, which lets an object be assigned its
// own name again. Otherwise it counts up from the trailing number: if "Button" and "Button1" are
// taken the result is "Button2", and a taken "Button7" is followed by "Button8".
template <class T, class Find>
static string UniqueName(const string& name, const T* self, Find find)
{
    const T* holder = find(name);
    if (!holder || holder == self)
        return name;
    string base;
    int number = 0;
    Util::SplitName(&base, &number, name);
    for (;;)
    {
        ++number;
        string candidate = base + StringUtil::FormatString("%d", number);
        const T* other = find(candidate);
        if (!other || other == self)
            return candidate;
    }
}

// The test goes through the hashed lookup, so a name whose hash is already used counts as taken
// even if its text differs. With a null package nothing is found and the name comes back
// unchanged.
string Util::GenerateUniqueAreaName(const Package* package, const string& name, const Area* self)
{
    return UniqueName(name, self, [package](const string& n) { return Util::FindArea(package, n.c_str()); });
}

string Util::GenerateUniqueMaterialName(const Package* package, const string& name, const Material* self)
{
    return UniqueName(name, self, [package](const string& n) { return Util::FindMaterialInPackage(package, n.c_str()); });
}

// The id is the hash of the unique name, not of the name asked for. The returned string is the one
// that belongs to this id, so the caller should keep it in place of its own.
string Util::AssignId(Area* area, const Package* package, const string& name)
{
    string unique = GenerateUniqueAreaName(package, name, area);
    area->SetId(Id::Hash(unique.c_str()));
    return unique;
}

string Util::AssignId(Material* material, const Package* package, const string& name)
{
    string unique = GenerateUniqueMaterialName(package, name, material);
    material->SetId(Id::Hash(unique.c_str()));
    return unique;
}

// ----------------------------------------------------------------------------
// Strings.
// ----------------------------------------------------------------------------
const char* StringUtil::FormatString(const char* format, ...)
{
    // All calls share this buffer: the result holds only until the next call, so copy it first, as
    // UniqueName does by appending it to a string. Longer output is cut to fit.
    static char buffer[BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// The result points into fileName's own buffer, so it is valid only while that string lives
// unchanged. "menu.dat" gives "dat"; without a dot the result is an empty string.
const char* StringUtil::FindExtension(const string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == string::npos ? "" : fileName.c_str() + dot + 1;
}

ustring StringUtil::ToUnicode(const char* text)
{
    ustring result;
    // Each byte becomes one character, with no decoding of multi-byte sequences. The unsigned type
    // matters: where char is signed, byte 0xE9 would become 0xFFE9 instead of 0x00E9. A null text
    // gives an empty string.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
        result.push_back(char16_t(*p));
    return result;
}

ustring StringUtil::ToUnicode(const char16_t* text)
{
    return text ? ustring(text) : ustring();
}

int StringUtil::GetNbCharInLine(const char16_t* text, int line)
{
    if (!text || line < 0)
        return 0;
    int current = 0, count = 0;
    for (const char16_t* p = text; *p; ++p)
    {
        if (*p < 0x20)
        {
            // The wanted line is complete at its break, so the rest of the text is not read.
            if (current == line)
                return count;
            ++current;
            continue;
        }
        if (current == line)
            ++count;
    }
    // The last line has no break to close it and is answered here; a line number past the end
    // gives 0.
    return current == line ? count : 0;
}

} // namespace tuffa
