/*=============================================================================
    Package.h: UI packages and what they hold besides elements: areas, area
    links, textures, materials, font families and string tables.

    A package owns its areas (pages are areas), materials, font families,
    substituted fonts, string table and file name, and deletes them in that
    order. An area is a list of elements drawn in order with a clock of its
    own; ticking a stopped area still refreshes its elements. An area link
    refers to an area, possibly of another package, first by file name and
    area identifier (its tags) and, once solved, by pointer.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"
#include "FileName.h"

namespace tuffa
{

// Content is held as lists of plain pointers that a package or table owns, and other objects refer
// to it by pointer, id or name. Package implements DisplayConfiguration, the interface Area points
// to, so an area can read the display size without knowing about packages. Values that describe an
// object sit in a separate properties object, apart from its running state such as time and
// visibility. A link begins with tags, is resolved against the current package and the bank, and
// from then on gives its area directly. Most setters here only store what they are given, so the
// caller keeps to the ownership rules.
class Element;
class Font;
class TimingStrategy;
struct TimingStrategyType;

// Package has this as its second base, so converting a Package pointer to this type can change the
// address. Let the compiler convert it; a detour through void* would give a wrong pointer.
class DisplayConfiguration
{
public:
    virtual ~DisplayConfiguration() {}
    virtual int GetDisplayWidth() const = 0;
    virtual int GetDisplayHeight() const = 0;
    virtual int GetDisplayOffsetX() const = 0;
    virtual int GetDisplayOffsetY() const = 0;
};

// Converts to and from int32_t implicitly, which is what lets two types be compared with ==. A
// default one is AREA (1), not the zero value, which is PAGE.
struct AreaType
{
    // NB_TYPES is a count and not a kind of area. The values also serve as indices from 0 to 4, so
    // they must stay without gaps.
    enum : int32_t { PAGE = 0, AREA = 1, BUTTON = 2, CHECK_BOX = 3, CURSOR = 4, NB_TYPES = 5 };
    constexpr AreaType(int32_t value = AREA) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

// ----------------------------------------------------------------------------
// Textures and materials.
// ----------------------------------------------------------------------------
class Texture : public Acceptor
{
    TUFFA_ACCEPTS(Texture)
public:
    virtual bool Load(const FileName* file) = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Both sides must be non-zero: a texture of 64 by 0 is invalid.
    virtual bool IsValid() const { return GetWidth() != 0 && GetHeight() != 0; }
};

class MaterialProperties : public PropertyObject
{
public:
    Rect m_region;
    // Writing this field directly skips the usage count that Material::SetTexture keeps, so the
    // old texture would stay in use and the new one would go uncounted.
    Texture* m_texture = nullptr;
};

class Material : public NamedObject
{
    TUFFA_POOLED_CLASS(Material)
    TUFFA_ACCEPTS(Material)
public:
    ~Material() override;

    Texture* GetTexture() const { return m_properties.m_texture; }
    // Moves one usage from the old texture to the new one.
    void SetTexture(Texture* texture);
    const Rect& GetRegion() const { return m_properties.m_region; }
    // Stores the rectangle unchecked; it is not cut to the size of the texture.
    void SetRegion(const Rect& region) { m_properties.m_region = region; }
    int GetTextureWidth() const;
    int GetTextureHeight() const;
    float GetRegionOffsetX() const;
    float GetRegionOffsetY() const;
    float GetRegionTilingX() const;
    float GetRegionTilingY() const;
    // The shared texture named relative to the package file (the package file itself when empty).
    Texture* LoadTexture(const FileName* packageFile, const char* name);
    // Deliberately empty: a material takes nothing from the default material.
    void ApplyDefaultMaterial(Material*) {}
    void CopyFrom(const EngineObject* other) override;

    MaterialProperties m_properties;
};

// ----------------------------------------------------------------------------
// Fonts families and strings.
// ----------------------------------------------------------------------------
class FontFamilyProperties : public PropertyObject
{
public:
    // A plain pointer. Neither the family nor its properties declares a destructor, so deleting a
    // family leaves the font alone, and the font must live at least as long as the family.
    Font* m_font = nullptr;
    string m_name;
};

class FontFamily : public NamedObject
{
    TUFFA_ACCEPTS(FontFamily)
public:
    Font* GetFont() const { return m_properties.m_font; }
    void SetFont(Font* font) { m_properties.m_font = font; }
    const string& GetName() const { return m_properties.m_name; }
    void SetName(const string& name) { m_properties.m_name = name; }
    void CopyFrom(const EngineObject* other) override;

    FontFamilyProperties m_properties;
};

class StringResourceProperties : public PropertyObject
{
public:
    ustring m_string;
};

class StringResource : public EngineObject
{
    TUFFA_POOLED_CLASS(StringResource)
    TUFFA_ACCEPTS(StringResource)
public:
    Id GetId() const { return m_id; }
    void SetId(Id id) { m_id = id; }
    const ustring& GetString() const { return m_properties.m_string; }
    void SetString(const ustring& text) { m_properties.m_string = text; }

    StringResourceProperties m_properties;
    // Lies outside the properties, so assigning m_properties from another resource changes the
    // text and keeps this id.
    Id m_id;
};

class StringTable : public EngineObject
{
    TUFFA_ACCEPTS(StringTable)
public:
    ~StringTable() override { DeleteContent(); }
    StringResource* GetStringResource(const Id& id) const;
    // The table takes ownership. Nothing checks for null, a repeated id or a resource already in
    // the list, and one appended twice would be deleted twice.
    void AppendStringResource(StringResource* resource) { m_resources.push_back(resource); }
    // Can be called before the destructor, which calls it again, so it has to leave the list
    // empty.
    void DeleteContent();
    Id GetId() const { return m_id; }
    void SetId(Id id) { m_id = id; }

    Vector<StringResource*> m_resources;   // owned
    Id m_id;
};

// ----------------------------------------------------------------------------
// Areas.
// ----------------------------------------------------------------------------
class AreaProperties : public PropertyObject
{
public:
    uint16_t m_timePerFrame = 100;      // milliseconds per frame: 10 frames a second
    Rect m_staticBox;
};

class Area : public NamedObject
{
    TUFFA_POOLED_CLASS(Area)
    TUFFA_ACCEPTS(Area)
public:
    static const Rect ms_defaultStaticBox;

    Area();
    ~Area() override;

    void CopyFrom(const EngineObject* other) override;
    virtual void SetPlaying(bool playing, bool force);
    virtual void Tick(unsigned int deltaMs);
    virtual void Draw();
    // Virtual because Page keeps plain pointers to the selected, hovered, pressed and capturing
    // focusables. Erasing from m_elements directly would bypass the Page override and could leave
    // those pointers dangling.
    virtual Element* RemoveElement(Element* element);
    // Returns a reference, so an override must answer with an object that outlives the call, not a
    // temporary made from an enumerator.
    virtual const AreaType& GetType() const;
    virtual bool IsKindOf(const AreaType& type) const;
    // Compares only the value that GetType answers. Use IsKindOf where a derived kind should pass
    // too, as with CheckBox, which derives from Button.
    bool IsExactType(const AreaType& type) const { return GetType() == type; }

    // The element goes to the end of the list, so it is drawn after, and therefore over, those
    // already there. The area now owns it; the same element must not be appended twice.
    void AppendElement(Element* element) { m_elements.push_back(element); }
    int FindElementIndex(const Element* element) const;
    Element* FindElement(Id id) const;
    void ReserveNbElement(int n);
    int GetNbElements() const { return int(m_elements.size()); }
    // No bounds check: the index must be from 0 to GetNbElements() - 1. An index of -1 turns into
    // the largest size_t, far outside the list.
    Element* GetElement(int index) const { return m_elements[size_t(index)]; }

    void SetVisible(bool visible, bool elementsToo);
    bool IsVisible() const { return m_bVisible; }
    bool IsPlaying() const { return m_bPlaying; }
    void SetTime(unsigned int timeMs, bool runActions, bool force);
    uint32_t GetTime() const { return m_time; }
    uint16_t GetTimePerFrame() const { return m_properties.m_timePerFrame; }
    // Leaves m_time as it is, so the current frame moves: at 600 ms an area is at frame 6 with 100
    // ms per frame, and at frame 12 with 50.
    void SetTimePerFrame(uint16_t ms) { m_properties.m_timePerFrame = ms; }

    void GetStaticBox(Rect& out) const { out = m_properties.m_staticBox; }
    void SetStaticBox(const Rect& box) { m_properties.m_staticBox = box; }
    // A box with all four edges zero means that no fixed size was given. An empty box elsewhere,
    // such as one with every edge at 5, still counts as fixed.
    bool IsSizeDynamic() const { return m_properties.m_staticBox.IsZero(); }
    void GetBoundingBox(Rect& out, bool ignoreEmpty) const;

    DisplayConfiguration* GetDisplayConfiguration() const { return m_displayConfiguration; }

    AreaProperties m_properties;
    // Not owned. If it points at a package, the area must not use it after that package is gone.
    DisplayConfiguration* m_displayConfiguration = nullptr;
    Vector<Element*> m_elements;    // owned, in drawing order
    // The two flags have no initialiser here, unlike m_time, so the constructor has to set them;
    // otherwise a new area would read indeterminate values.
    bool m_bVisible : 1;
    bool m_bPlaying : 1;
    // In milliseconds; 32 bits wrap round after about 49.7 days.
    uint32_t m_time = 0;
};

// ----------------------------------------------------------------------------
// Area links.
// ----------------------------------------------------------------------------
class Package;

class AreaLinkTags : public Acceptor
{
    TUFFA_ACCEPTS(AreaLinkTags)
public:
    AreaLinkTags();
    ~AreaLinkTags() override;
    // A member-wise copy would leave two objects owning one file name. Copies are made by
    // constructing an empty object and assigning to it, and the assignment has to give the target
    // a file name of its own.
    AreaLinkTags(const AreaLinkTags&) = delete;
    AreaLinkTags& operator=(const AreaLinkTags& other);

    // Const, so the tags survive a call and can be tried again. The package and area come back
    // through the two reference parameters, and the result tells whether to use them.
    bool Resolve(Package*& outPackage, Area*& outArea, Package* current, const List<Package*>& bank) const;
    string GetPackageFileName() const;
    void SetPackageFileName(const char* name);

    FileName* m_packageFileName;    // owned
    Id m_areaId;
};

class AreaLink : public EngineObject
{
    TUFFA_ACCEPTS(AreaLink)
public:
    // One value for the whole program, not one for each package, so changing it affects whatever
    // code reads it afterwards.
    static bool ms_defaultIsUsingDuplicatedArea;

    AreaLink();
    ~AreaLink() override;
    AreaLink(const AreaLink&) = delete;
    AreaLink& operator=(const AreaLink&) = delete;

    // Takes the package along with the area because an area holds no pointer to its package, and
    // the linked one may belong to another package.
    void SetArea(Package* package, Area* area);
    Area* GetArea() const { return m_pArea; }
    Package* GetPackage() const { return m_pPackage; }
    void SetTimingStrategy(const TimingStrategyType& type);
    TimingStrategy* GetTimingStrategy() const { return m_pTimingStrategy; }
    void CopyFrom(const EngineObject* other) override;
    void DeleteLinkTags();

    TimingStrategy* m_pTimingStrategy = nullptr;
    Area* m_pArea = nullptr;
    Package* m_pPackage = nullptr;
    AreaLinkTags* m_pLinkTags = nullptr;   // owned
    // These three bit-fields have no initialiser, unlike the pointers above, so the constructor
    // must set each of them.
    bool m_isUsingDuplicatedArea : 1;
    bool m_isAlreadyDuplicated : 1;
    bool m_forceFocusableDuplication : 1;
};

// ----------------------------------------------------------------------------
// Packages.
// ----------------------------------------------------------------------------
// One area copy and the package that holds it.
struct DuplicatedArea
{
    // Kept beside the area because taking the copy out again goes through Package::RemoveArea.
    Package* m_package;
    Area* m_area;
};

class PackageProperties : public PropertyObject
{
public:
    int16_t m_displayWidth = 640;
    int16_t m_displayHeight = 480;
    int16_t m_displayOffsetX = 0;
    int16_t m_displayOffsetY = 0;
};

class Package : public EngineObject, public DisplayConfiguration
{
    TUFFA_ACCEPTS(Package)
public:
    Package();
    ~Package() override;
    // The package owns most of its content through plain pointers, and a copy would delete the
    // same objects a second time.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const string& GetName() const { return m_name; }
    void SetName(const string& name) { m_name = name; }
    void SetFileName(const string& name);
    const FileName* GetFileName() const { return m_fileName; }

    int GetDisplayWidth() const override { return m_properties.m_displayWidth; }
    int GetDisplayHeight() const override { return m_properties.m_displayHeight; }
    int GetDisplayOffsetX() const override { return m_properties.m_displayOffsetX; }
    int GetDisplayOffsetY() const override { return m_properties.m_displayOffsetY; }

    void AppendArea(Area* area);
    Area* RemoveArea(Area* area);
    Area* FindArea(Id id) const;
    Material* FindMaterial(Id id) const;
    // Takes ownership and checks neither for null nor for an id already in use.
    void AppendMaterial(Material* material) { m_materials.push_back(material); }

    void AppendFontFamily(FontFamily* family) { m_fontFamilies.push_back(family); }
    int GetNbFontFamilies() const { return int(m_fontFamilies.size()); }
    FontFamily* GetFontFamily(int index) const { return m_fontFamilies[size_t(index)]; }
    FontFamily* GetFontFamily(const string& name) const;
    void AddFontSubst(const char* name, Font* font);
    Font* GetFontSubst(const char* name) const;
    Font* GetFont(const char* name) const;
    void SetDefaultMaterial(Material* material);
    Material* GetDefaultMaterial() const { return m_pDefaultMaterial; }
    StringTable* GetStringTable() const { return m_stringTable; }
    // Only replaces the pointer. The former table is not deleted here, so a caller that swaps
    // tables must fetch the old one first and dispose of it.
    void SetStringTable(StringTable* table) { m_stringTable = table; }

    Vector<Area*> m_areas;                  // owned, in file order
    Vector<Material*> m_materials;          // owned
    // Holds counted references that are dropped after the destructor body has run, so these fonts
    // outlast the areas and families deleted in it.
    Vector<RefPtr<Font>> m_fonts;
    // Unlike m_fonts, the entries are plain pointers: erasing or overwriting one releases nothing
    // by itself.
    Map<string, Font*> m_fontSubsts;        // the fonts are owned
    PackageProperties m_properties;
    string m_name;
    FileName* m_fileName;                   // owned
    // Not among the things the package owns, so a material set here needs another owner, such as
    // m_materials.
    Material* m_pDefaultMaterial = nullptr;
    StringTable* m_stringTable = nullptr;   // owned
    Vector<FontFamily*> m_fontFamilies;     // owned
};

// The first package of the bank whose file name the given file name equals.
Package* FindPackageByFileName(const List<Package*>& bank, const FileName* fileName);

} // namespace tuffa
