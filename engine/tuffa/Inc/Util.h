/*=============================================================================
    Util.h: lookups by name or identifier, link resolution after a page is
    read, default selection, unique names for copies and the tag tables;
    and small string helpers. Lookups by name hash the name: they match
    case-sensitively.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

class FileName;

class Util
{
public:
    enum TTagType : int32_t
    {
        AREA_TYPES, INTERPOLATION_KINDS, WIDGET_TYPES, HORIZONTAL_ALIGNMENTS, DIRECTIONS, BUTTON_STATES,
        CHECK_BOX_STATES, ACTION_TYPES, FONT_TYPES, LIST_HEADER_POSITIONS, SLIDER_ORIENTATIONS, SLIDER_DIRECTIONS,
        TIMING_STRATEGIES, BLENDING_MODES, ADDRESSING_MODES, MASK_MODES, TEXTURE_FORMATS, EVENT_HANDLER_TYPES,
        EVENTS, BUTTON_STATE_NAMES, CHECK_BOX_STATE_NAMES, TEXT_COMMAND_TYPES, VERTICAL_ALIGNMENTS, NB_TAG_TYPES
    };
    static constexpr int MAX_TAGS = 30;
    static const char* const ms_tagTables[NB_TAG_TYPES][MAX_TAGS];
    static const int ms_nbTypes[NB_TAG_TYPES];

    static Area* FindArea(const Package* package, Id id);
    static Page* FindPage(const Package* package, Id id);
    static Cursor* FindCursor(const Package* package, Id id);
    static Element* FindElement(const Area* area, Id id);
    static Focusable* FindFocusable(const Area* area, Id id);
    static Area* FindArea(const Package* package, const char* name);
    static Page* FindPage(const Package* package, const char* name);
    static Cursor* FindCursor(const Package* package, const char* name);
    static Element* FindElement(const Area* area, const char* name);
    static Focusable* FindFocusable(const Area* area, const char* name);
    static Area* FindAreaInPackage(const Package* package, const char* name) { return FindArea(package, name); }
    static Element* FindElementInArea(const Area* area, const char* name) { return FindElement(area, name); }
    static Material* FindMaterialInPackage(const Package* package, const char* name);
    static Package* FindPackage(const List<Package*>& bank, const FileName* fileName);
    static Package* FindPackage(const List<Package*>& bank, const char* name);
    static bool IsMaterialInPackage(const Package* package, const Material* material);
    static bool IsFontFamilyInPackage(const Package* package, const FontFamily* family);
    static Package* FindMaterialOwner(const List<Package*>& bank, Package* hint, const Material* material);
    static Package* FindFontFamilyOwner(const List<Package*>& bank, Package* hint, const FontFamily* family);
    static int GetType(TTagType type, const char* tag);

    static void ResolveNeighbors(Page* page);
    static void ResolveSliderLinks(Area* area);
    static void SelectDefaultElement(Page* page);

    static string AssignId(Area* area, const Package* package, const string& name);
    static string AssignId(Material* material, const Package* package, const string& name);
    static string GenerateUniqueAreaName(const Package* package, const string& name, const Area* self);
    static string GenerateUniqueMaterialName(const Package* package, const string& name, const Material* self);
    static void SplitName(string* base, int* number, const string& name);
};

class StringUtil
{
public:
    static constexpr int BUFFER_SIZE = 8192;

    // Formats into one static buffer, overwritten by the next call.
    static const char* FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static const char* FindExtension(const string& fileName);
    static ustring ToUnicode(const char* text);
    static ustring ToUnicode(const char16_t* text);
    static int GetNbCharInLine(const char16_t* text, int line);
};

} // namespace tuffa
