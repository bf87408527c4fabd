/*=============================================================================
    MenuParts.h: the pieces the generated UI packages are built of (areas,
    buttons, texts, backdrops with their animation), shared by the files
    that write the packages' pages.
=============================================================================*/
#pragma once

#include "ContentGen.h"
#include "PackageWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace menu_parts
{
    using namespace tuffa_writer;

    // A UI colour word: alpha in the top byte, red in the low one.
    uint32_t ColorWord(FColor C);
    WArea Area(int32_t Type, const char* Name, std::vector<WElement> Elements, std::array<int16_t, 4> Box);
    // A button's look: one picture of the package, W x H, tinted.
    WArea ButtonArea(const char* Name, const char* Material, int16_t W, int16_t H, FColor Color);
    // Keyframe actions: stopping an area where it is, pushing a page of this package.
    WAction Stop(const char* AreaName);
    WAction Push(const char* Page);
    WAction Pop();
    // A page's backdrop picture carrying the page's animation (see MenuFiles.cpp).
    WElement Backdrop(const char* Page, const char* Material, FColor Color, int16_t Left, int16_t Top, int16_t Right,
                      int16_t Bottom, std::vector<std::pair<int32_t, std::vector<WAction>>> Marks);
    // A text of the menu font Height units high, in Color.
    WElement Text(const char* Name, const char16_t* Words, int16_t Left, int16_t Top, int16_t Right, int16_t Bottom,
                  uint16_t Height, FColor Color);
    // A rich text's commands: the menu font, MENU_FontSize high, in the
    // title's colour, over its first Count characters.
    std::vector<WCommand> TitleFontCommands(uint16_t Count);
    // A button's look, W x H, whose colour shows its state: normal, pressed,
    // disabled, selected (the menus' title colour) and under the pointer.
    WArea StateButtonArea(const char* Name, const char* Material, int16_t W, int16_t H);
    // A button's look with the label its instance gives, Height units high, from (Left, Top).
    WArea LabelledButtonArea(const char* Name, const char* Material, int16_t W, int16_t H, int16_t Left, int16_t Top,
                             uint16_t Height);
    // A button instance at (X, Y) drawn by the area Face with Label; Leads is pushed on its pointer release.
    WElement Button(const char* Name, int16_t X, int16_t Y, const char* Face, const char* Leads, const char16_t* Label);
    // An area instance at (X, Y) showing the area Linked (none when empty).
    WElement HudInstance(const char* Name, const std::string& Linked, int16_t X, int16_t Y);
}

// The labels on the buttons and keys.
extern const FColor MenuLabelColor;

// The pause page and the pages it leads to, in the in-game package "Hud":
// the options and their sound and fire button pages, the statistics and
// the quit confirmation, with the looks of their buttons.
std::vector<tuffa_writer::WArea> PauseMenuAreas();
// The split-screen pause page and its quit confirmation (PauseMenuFiles.cpp).
std::vector<tuffa_writer::WArea> MultiPauseAreas();
// The chapters' pages of the package "Menus" (ChapterMenuFiles.cpp): one
// for each act with its chapters' buttons and the statistics panel, with
// the looks and panels they share; the load page, around the zone Zone the
// slots are dropped on; the pages' sections of the UI ini; and the texts
// their panels look up, in a package's string table.
enum { MENU_Acts = 3 };
std::vector<tuffa_writer::WArea> ChapterPageAreas();
tuffa_writer::WArea LoadGamePage(const tuffa_writer::WElement& Zone);
std::string ChapterPageIniSections();
void AddChapterStrings(tuffa_writer::WPackage& Package);
// The profile page of the package "Menus" with its list's item look and its panel.
std::vector<tuffa_writer::WArea> ProfilePageAreas();
// The front end's option pages of the package "Menus", as the UI ini lists them, and their sections.
std::vector<tuffa_writer::WArea> FrontEndOptionAreas();
std::string FrontEndOptionPageList();
std::string FrontEndOptionIniSections();
