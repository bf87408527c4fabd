/*=============================================================================
    MenuFiles.cpp: the user interface's data on the disc: System/Tuffa.ini,
    the UI packages and the menu font in tuffa/, written by the UI engine's
    writers, and each UI package's pictures as engine textures in
    Textures/tfm_<package>.qtx, written by the engine's package saver.

    The front-end map "MenuOut" loads the main set: the title page
    "P_PressA", which waits for the validate key, the profile page, the
    keyboard page on which a new profile is named (its case and delete
    keys beside the letters), the main menu "Main" (the current profile's
    name on its banner, its chapters button open once the tutorial was
    played) and the new-game page, whose save-slot buttons are dragged
    onto its drop zone to start a game (its head-piece names the button
    pointed at), and the credits page its credits button leads to, whose
    rich text scrolls up on the page's clock until any key takes the front
    end back to its map; its message box (saving a new profile) comes from the
    package "Common". Every other map loads the in-game set, the page "HUD"
    of Hud.tfb for viewport 0, with a frame picture in its corner, the
    health, armour and sword bars, the inventory's weapon slot and
    ammunition figures, the reticle, the objective and the warning message
    (keys of its string table), the hit feedback, the subtitles, and the
    pause page with its quit confirmation, and the message boxes of
    "Common" (a checkpoint that cannot be read); the tutorial level's set adds
    the tutorial page, whose panel shows an area of the package by name.
    The split-screen maps load the split-screen set of the package
    HudMulti.tfb: a HUD page for each viewport with the score,
    kill message and killer-mode groups, and the scoreboard pages. Pages
    are wired to their handlers by the ini; a button
    that leads to another page pushes it on its pointer release, as the
    package's own actions say. Each page's backdrop carries its animation:
    it stops a few frames after the page is pushed (the menus take no input
    while their top page plays), and the title page's goes on to the
    profile page once the title starts it again.

    The pictures are plain white textures that their widgets tint; the
    font's page is the console's ROM font at half its size, as the canvas's
    small stock font has it, so that texts show their letters in their
    colour.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "GCTex.h"
#include "MultiplayerMenus.h"

#include "FontWriter.h"
#include "MenuParts.h"
#include "PauseMenu.h"
#include "PackageWriter.h"

#include <cstdio>

using namespace tuffa_writer;

const char* const HudObjectiveKey = "HUD_Objective_ReachTheBox";
const char* const TutorialTipKey = "HUD_Tutorial_Tip";
const char16_t* const TutorialStyleWords[7] = { u"bold ", u"italic ", u"underlined ", u"shadowed ",
                                                u"raised ", u"spaced ", u"faded " };
const char* const HudTutorialTipArea = "A_TutoTip";
const char* const HudMessageKey = "HUD_Message_Welcome";
const char* const HudSubtitleKey = "HUD_Subtitle_Guide";
const char* const HudTutorialArea = "A_Tuto_Look";
const char* const HudTutorialGlyph = "A_Glyph_ButtonA";
const char16_t* const TutorialHintLead = u"Press ";
const char16_t* const TutorialHintWords = u" to aim, then move the pointer to look around.";
const FColor TutorialHintFrom(250, 200, 60, 255);
const FColor TutorialHintTo(120, 220, 255, 255);
const FHudString HudStrings[HUD_Strings] = {
    { HudObjectiveKey, u"Objective: reach the box ahead" },
    { ChapterGuardObjectiveKey, u"Objective: beat the guard ahead" },
    { HudMessageKey, u"Welcome, player %d" },
    // Two lines of the guide's speech: the second from 3 s on, on two lines.
    { TutorialTipKey, u"and this tip from the table." },
    { HudSubtitleKey, u"Guide: welcome to the grove.{3}Guide: mind the vent\\\\on your left." },
};

// What the credits page shows, a line each, as it scrolls.
const char16_t* const CreditsLines[CREDITS_Lines] = {
    u"ASHGROVE", u"A TALE OF SWORD AND FIRE", u"", u"GAME DESIGN", u"THE GROVE STUDIO", u"",
    u"ENGINE AND TOOLS", u"THE GROVE ENGINE TEAM", u"", u"MENUS AND HUD", u"THE GROVE INTERFACE TEAM", u"",
    u"SOUND AND MUSIC", u"THE GROVE AUDIO TEAM", u"", u"THANK YOU FOR PLAYING",
};

const FColor MenuBackdropColor(40, 60, 120, 255);
const FColor MenuButtonColor(230, 140, 30, 255);
const FColor MenuTitleColor(250, 230, 120, 255);
// The labels on the buttons and keys: dark on their orange.
const FColor MenuLabelColor(20, 24, 60, 255);

namespace
{
    // One picture of a UI package: its UI file name, the engine texture it
    // becomes and its size.
    struct FMenuPicture
    {
        const char* File;
        const char* Texture;
        INT Size;
    };

    const FMenuPicture MenusPictures[] = {
        { "backdrop.tga", "BACKDROP", 64 },
        { "button.tga", "BUTTON", 32 },
        { "menufont.tga", "MENUFONT", FONT_SmallPage },
    };
    const FMenuPicture HudPictures[] = {
        { "hudframe.tga", "HUDFRAME", 32 },
        { "menufont.tga", "MENUFONT", FONT_SmallPage },
    };
    // The boxes' frame and the menu font's page for their texts.
    const FMenuPicture CommonPictures[] = {
        { "boxframe.tga", "BOXFRAME", 32 },
        { "menufont.tga", "MENUFONT", FONT_SmallPage },
    };
    // The split-screen HUD and scoreboards: the HUD's frame and the menu
    // font's page for their texts.
    const FMenuPicture HudMultiPictures[] = {
        { "hudframe.tga", "HUDFRAME", 32 },
        { "menufont.tga", "MENUFONT", FONT_SmallPage },
    };
    // The split-screen set-up's pages: plain pictures of their own, and the menu font's page.
    const FMenuPicture MultiplayerPictures[] = {
        { "mpbackdrop.tga", "MPBACKDROP", 64 },
        { "mpbutton.tga", "MPBUTTON", 32 },
        { "menufont.tga", "MENUFONT", FONT_SmallPage },
    };

}

// The pieces other files' pages are built of too (MenuParts.h).
namespace menu_parts
{
    // A UI colour word: alpha in the top byte, red in the low one.
    uint32_t ColorWord(FColor C) { return (uint32_t)C.A << 24 | (uint32_t)C.B << 16 | (uint32_t)C.G << 8 | C.R; }

    std::vector<WCommand> TitleFontCommands(uint16_t Count)
    {
        WCommand Font, Height, Color, Run;
        Font.type = 0;
        Font.fontFamily = "Menu";
        Height.type = 7;
        Height.count = MENU_FontSize;
        Color.type = 1;
        Color.rgb = { MenuTitleColor.R, MenuTitleColor.G, MenuTitleColor.B };
        Run.count = Count;
        return { Font, Height, Color, Run };
    }

    struct FMenuPackage
    {
        const char* Name;
        const FMenuPicture* Pictures;
        size_t NumPictures;
    };
    const FMenuPackage TexturePackages[] = {
        { "Menus", MenusPictures, ARRAY_COUNT(MenusPictures) },
        { "Hud", HudPictures, ARRAY_COUNT(HudPictures) },
        { "Common", CommonPictures, ARRAY_COUNT(CommonPictures) },
        { "HudMulti", HudMultiPictures, ARRAY_COUNT(HudMultiPictures) },
        { "Multiplayer", MultiplayerPictures, ARRAY_COUNT(MultiplayerPictures) },
    };

    std::string Bytes(const std::vector<uint8_t>& Data) { return std::string(Data.begin(), Data.end()); }

    WMaterial Material(const FMenuPicture& Picture)
    {
        WMaterial Result;
        Result.name = Picture.Texture;
        Result.texture = Picture.File;
        Result.region = { 0, 0, (int16_t)Picture.Size, (int16_t)Picture.Size };
        return Result;
    }

    WArea Area(int32_t Type, const char* Name, std::vector<WElement> Elements,
               std::array<int16_t, 4> Box = { 0, 100, 0, 100 })
    {
        WArea Result;
        Result.type = Type;
        Result.name = Name;
        Result.elements = std::move(Elements);
        Result.box = Box;
        return Result;
    }

    // A button's look: one picture of the package, W x H, tinted.
    // A package of the menus' pictures that draws its texts in the menu font.
    template<size_t N> WPackage MenuFontPackage(const char* Name, const FMenuPicture (&Pictures)[N])
    {
        WPackage Package;
        Package.name = Name;
        for (const FMenuPicture& Picture : Pictures)
            Package.materials.push_back(Material(Picture));
        Package.fonts = { { 0, "MenuFont", "MenuFont.tff" } };
        Package.families = { "Menu" };
        Package.familyFonts = { "MenuFont" };
        return Package;
    }

    WArea ButtonArea(const char* Name, const char* Material, int16_t W, int16_t H, FColor Color)
    {
        WElement Face = SingleElement(6, "Face", 0, 0, W, H);
        Face.material = Material;
        Face.singleState.color = ColorWord(Color);
        return Area(2, Name, { Face }, { 0, W, 0, H });
    }

    // Keyframe actions: stopping an area where it is, pushing a page of this package.
    WAction Stop(const char* AreaName)
    {
        WAction Result;
        Result.type = 1;
        Result.link.area = AreaName;
        return Result;
    }
    WAction Push(const char* Page)
    {
        WAction Result;
        Result.type = 3;
        Result.link.area = Page;
        return Result;
    }
    // Takes the top page off the stack.
    WAction Pop()
    {
        WAction Result;
        Result.type = 4;
        return Result;
    }

    // The frame at which a pushed page's animation stops, so that it takes input.
    enum { PAGE_IntroEnd = 2 };

    // A page's backdrop picture, which carries the page's animation: from
    // frame 0 it stops at PAGE_IntroEnd, and Marks are later keyframes with
    // their actions.
    WElement Backdrop(const char* Page, const char* Material, FColor Color, int16_t Left, int16_t Top,
                      int16_t Right, int16_t Bottom, std::vector<std::pair<int32_t, std::vector<WAction>>> Marks = {})
    {
        WElement Result;
        Result.widget = 6;
        Result.name = "Backdrop";
        Result.material = Material;
        WState State;
        State.left = Left;
        State.top = Top;
        State.right = Right;
        State.bottom = Bottom;
        State.color = ColorWord(Color);
        Marks.insert(Marks.begin(), { PAGE_IntroEnd, { Stop(Page) } });
        Marks.insert(Marks.begin(), { 0, {} });
        for (auto& [Frame, Actions] : Marks)
        {
            WKeyframe Key;
            Key.frame = Frame;
            Key.state = State;
            Key.actions = std::move(Actions);
            Result.keyframes.push_back(std::move(Key));
        }
        return Result;
    }

    // A text of the menu font Height units high (MENU_FontSize: the font's
    // own size; twice that for headings), in Color.
    WElement Text(const char* Name, const char16_t* Words, int16_t Left, int16_t Top, int16_t Right, int16_t Bottom,
                  uint16_t Height = MENU_FontSize, FColor Color = MenuTitleColor)
    {
        WElement Result = SingleElement(8, Name, Left, Top, Right, Bottom);
        Result.text = Words;
        Result.fontFamily = "Menu";
        Result.singleState.color = ColorWord(Color);
        Result.singleState.height = Height;
        Result.singleState.leading = (int16_t)Height;
        return Result;
    }

    // A heading at the top of a page.
    WElement Heading(const char* Name, const char16_t* Words)
    {
        return Text(Name, Words, 60, 30, 600, 70, MENU_HeadingSize);
    }

    // A button's look with the label its instance gives, Height units high,
    // from (Left, Top) of the button.
    WArea LabelledButtonArea(const char* Name, const char* Material, int16_t W, int16_t H, int16_t Left, int16_t Top,
                             uint16_t Height)
    {
        WArea Result = ButtonArea(Name, Material, W, H, MenuButtonColor);
        Result.elements.push_back(Text("Label", u"", Left, Top, W, H, Height, MenuLabelColor));
        return Result;
    }

    // A button instance at (X, Y) drawn by the button area Face with the
    // label Label; a page named by Leads is pushed on its pointer release.
    WElement Button(const char* Name, int16_t X, int16_t Y, const char* Face, const char* Leads = nullptr,
                    const char16_t* Label = u"")
    {
        WElement Result;
        Result.text = Label;
        Result.widget = 3;
        Result.name = Name;
        Result.single = true;
        Result.singleState.x = X;
        Result.singleState.y = Y;
        Result.hasLink = true;
        Result.link.area = Face;
        if (Leads)
        {
            std::array<std::vector<WAction>, 12> Events;
            Events[7] = { Push(Leads) };        // pointer release
            Result.handlers.push_back(Events);
        }
        return Result;
    }

    // An area instance at (X, Y) showing the area Linked (none when empty).
    WElement HudInstance(const char* Name, const std::string& Linked, int16_t X, int16_t Y)
    {
        WElement Result;
        Result.widget = 0;
        Result.name = Name;
        Result.single = true;
        Result.singleState.x = X;
        Result.singleState.y = Y;
        Result.hasLink = !Linked.empty();
        Result.link.area = Linked;
        return Result;
    }
}

using namespace menu_parts;

namespace
{
    WElement Title() { return Text("Title", u"ASHGROVE", 200, 80, 600, 130, MENU_HeadingSize * 2); }

    // The main page's three placed words, between its banner and its first
    // row of buttons, each in a box of its own far wider and higher than
    // the word: one at the box's top left, one in its middle both ways, one
    // at its bottom right (each of the texts' alignments drawn).
    std::vector<WElement> PlacedWords()
    {
        WElement Near = Text("Txt_PlacedNear", u"NEAR", 210, 228, 340, 292);
        WElement Middle = Text("Txt_PlacedMiddle", u"MID", 350, 228, 490, 292);
        Middle.alignX = 1;
        Middle.alignY = 1;
        WElement Far = Text("Txt_PlacedFar", u"FAR", 500, 228, 630, 292);
        Far.alignX = 2;
        Far.alignY = 2;
        return { Near, Middle, Far };
    }

    // The keyboard's letter keys, "Letter15" to "Letter40", in two rows;
    // the page's handler labels them.
    std::vector<WElement> LetterKeys()
    {
        std::vector<WElement> Keys;
        for (int i = 0; i < 26; i++)
        {
            char Name[16];
            std::snprintf(Name, sizeof(Name), "Letter%d", i + 15);
            Keys.push_back(Button(Name, int16_t(MENU_KeyLeft + (i % 13) * MENU_KeyStep),
                                  int16_t(MENU_KeyTop + (i / 13) * MENU_KeyStep), "KeyFace"));
        }
        return Keys;
    }

#include "MultiplayerPages.inl"

    // The credits page: its backdrop carries the page's clock, which the
    // page's handler starts as it enters and which stops where the scroll
    // ends; the rich text "Txt_Credits" rises through its box on that
    // clock, linearly, drawing only the lines wholly inside the box.
    WArea CreditsPage()
    {
        WElement Screen = SingleElement(6, "Backdrop", 0, 0, 640, 480);
        Screen.material = "BACKDROP";
        Screen.singleState.color = ColorWord(MenuBackdropColor);
        Screen.single = false;
        for (const int32_t Frame : { 0, (int32_t)CREDITS_ScrollFrames })
        {
            WKeyframe Key;
            Key.frame = Frame;
            Key.state = Screen.singleState;
            if (Frame)
                Key.actions = { Stop("Credits") };
            Screen.keyframes.push_back(std::move(Key));
        }
        WElement Credits;
        Credits.widget = 13;
        Credits.name = "Txt_Credits";
        for (const char16_t* Line : CreditsLines)
            Credits.text += std::u16string(Line) + u"\n";
        Credits.text.pop_back();
        Credits.wrapping = 1;
        Credits.clipping = 1;
        for (const float Offset : { 0.0f, CREDITS_Scroll })
        {
            WKeyframe Key;
            Key.frame = Offset > 0.0f ? CREDITS_ScrollFrames : 0;
            Key.kind = 1;
            Key.state.flags = 0x40;         // the relative vertical offset blends
            Key.state.left = CREDITS_Left;
            Key.state.top = CREDITS_Top;
            Key.state.right = CREDITS_Right;
            Key.state.bottom = CREDITS_Top + CREDITS_ShownLines * MENU_FontSize;
            Key.state.relativeOffsetY = Offset;
            Key.state.commands = TitleFontCommands((uint16_t)Credits.text.size());
            Credits.keyframes.push_back(std::move(Key));
        }
        return Area(0, "Credits", { Screen, Heading("Heading", u"CREDITS"), Credits });
    }

    std::string MenusPackage()
    {
        WPackage Package = MenuFontPackage("Menus", MenusPictures);

        const auto Screen = [](const char* Page, std::vector<std::pair<int32_t, std::vector<WAction>>> Marks = {}) {
            return Backdrop(Page, "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, std::move(Marks));
        };
        WElement PressA = SingleElement(6, "PressA", MENU_ButtonX, MENU_ButtonY, MENU_ButtonX + 200, MENU_ButtonY + 60);
        PressA.material = "BUTTON";
        PressA.singleState.color = ColorWord(MenuButtonColor);
        // Started again by the validate key, the title goes on to the profiles.
        const WArea PressAPage = Area(
            0, "P_PressA",
            { Screen("P_PressA", { { MENU_TitleLeaves, { Push("P_Profile"), Stop("P_PressA") } } }), Title(),
              Text("Subtitle", u"A tale of sword and fire", 200, 150, 600, 180), PressA,
              Text("PressALabel", u"PRESS A", MENU_ButtonX + 60, MENU_ButtonY + 16, MENU_ButtonX + 200,
                   MENU_ButtonY + 60, MENU_HeadingSize, MenuLabelColor) });
        // The name typed shows at its own height; the keys' labels are the handler's.
        // The back key plays the keyboard's animation on to where it leaves for the profiles.
        std::vector<WElement> Keyboard = { Screen("P_Keyboard", { { MENU_KeyboardLeaves, { Pop() } } }),
                                           Heading("Heading", u"NAME YOUR PROFILE"),
                                           Text("NameValue", u"", 120, 100, 520, 140, MENU_HeadingSize) };
        for (WElement& Key : LetterKeys())
            Keyboard.push_back(std::move(Key));
        Keyboard.push_back(Button("Button_Case", MENU_KeyCaseX, MENU_KeyToolsY, "SlotFace", nullptr, u"ABC"));
        Keyboard.push_back(Button("Button_Delete", MENU_KeyDeleteX, MENU_KeyToolsY, "SlotFace", nullptr, u"DELETE"));
        Keyboard.push_back(Button("Valid", MENU_ButtonX, MENU_ValidY, "ButtonFace", nullptr, u"OK"));
        // The main menu is also reached by a branch that plays it from frame 100.
        WElement Play = Button("Button_Play", MENU_ButtonX, MENU_ButtonY, "ButtonFace", "P_NewGame", u"NEW GAME");
        Play.isDefault = 1;
        // Its handler names the current profile and its completion on the
        // banner, and opens the chapters only once the tutorial was played.
        WArea MainPage =
            Area(0, "Main", { Screen("Main", { { 101, { Stop("Main") } } }), Title(),
                              HudInstance("Ainst_AnimDirigeable", "ProfileBanner", 60, 180), Play,
                              Button("ButtonChapters", MENU_ButtonX, MENU_ValidY, "ButtonFace", "Chapters", u"CHAPTERS"),
                              Button("ButtonLoadGame", MENU_CreditsX, MENU_ButtonY, "ButtonFace", "P_LoadGame", u"LOAD GAME"),
                              MultiplayerEntryButton(),
                              Button("Button_Options", OPTIONS_MainX, MENU_ValidY, "ButtonFace", "Options", u"OPTIONS"),
                              Button("Button_Credits", MENU_CreditsX, MENU_ValidY, "ButtonFace", "Credits", u"CREDITS") });
        for (WElement& Word : PlacedWords())
            MainPage.elements.push_back(std::move(Word));
        // The acts, each open once one of its levels was played, each leading
        // to its chapters. A chapter's end comes back to this page by a branch
        // that plays it from frame 10: it stops just after.
        std::vector<WElement> Acts = { Screen("Chapters", { { 11, { Stop("Chapters") } } }), Heading("Heading", u"ACTS") };
        const char16_t* const ActLabels[] = { u"ACT 1", u"ACT 2", u"ACT 3" };
        for (int i = 0; i < MENU_Acts; i++)
        {
            const std::string Name = "Button_Act" + std::to_string(i + 1);
            const std::string Act = "Act" + std::to_string(i + 1);
            Acts.push_back(Button(Name.c_str(), MENU_ButtonX, int16_t(MENU_ActTop + i * MENU_ActStep), "ButtonFace",
                                  Act.c_str(), ActLabels[i]));
        }
        WElement Zone;
        Zone.widget = 0;
        Zone.name = "Ainst_DropZone";
        Zone.single = true;
        Zone.singleState.x = MENU_DropZoneX;
        Zone.singleState.y = MENU_DropZoneY;
        Zone.hasLink = true;
        Zone.link.area = "DropZone";
        Zone.dropZone = 1;
        // Its head-piece text ("Text" of "Area_Headpiece" of "Background") names the button pointed at.
        std::vector<WElement> NewGame = { Screen("P_NewGame"), Heading("Heading", u"NEW GAME"),
                                          HudInstance("Background", "NewGameBackground", 0, 0), Zone };
        const char* const Slots[] = { "Button_Slot1", "Button_Slot2", "Button_Slot3" };
        const char16_t* const SlotLabels[] = { u"SLOT 1", u"SLOT 2", u"SLOT 3" };
        for (int i = 0; i < 3; i++)
        {
            WElement Slot = Button(Slots[i], MENU_SlotX, int16_t(MENU_SlotTop + i * MENU_SlotStep), "SlotFace", nullptr,
                                   SlotLabels[i]);
            Slot.draggable = 1;
            NewGame.push_back(std::move(Slot));
        }
        WElement ZoneFace = SingleElement(6, "Face", 0, 0, MENU_DropZoneW, MENU_DropZoneH);
        ZoneFace.material = "BUTTON";
        ZoneFace.singleState.color = ColorWord(MenuTitleColor);
        const WElement ZoneLabel = Text("Label", u"DROP A SLOT HERE", 20, MENU_DropZoneH / 2 - 10, MENU_DropZoneW,
                                        MENU_DropZoneH, MENU_FontSize, MenuLabelColor);
        Package.areas = { LabelledButtonArea("ButtonFace", "BUTTON", 200, 60, 20, 16, MENU_HeadingSize),
                          LabelledButtonArea("KeyFace", "BUTTON", MENU_KeySize, MENU_KeySize, 14, 8, MENU_HeadingSize),
                          LabelledButtonArea("SlotFace", "BUTTON", MENU_SlotW, MENU_SlotH, 20, 12, MENU_HeadingSize),
                          Area(1, "DropZone", { ZoneFace, ZoneLabel }, { 0, MENU_DropZoneW, 0, MENU_DropZoneH }),
                          Area(1, "NewGameBackground", { HudInstance("Area_Headpiece", "Headpiece", 340, 80) }),
                          Area(1, "Headpiece", { Text("Text", u"", 0, 0, 260, 40, MENU_HeadingSize) }, { 0, 260, 0, 40 }),
                          Area(1, "ProfileBanner",
                               { Text("Txt_ProfileName", u"", 0, 0, 300, 40, MENU_HeadingSize),
                                 Text("Txt_GameCompletionPercent", u"", 340, 0, 520, 40, MENU_HeadingSize) },
                               { 0, 520, 0, 40 }),
                          MainPage,
                          PressAPage,
                          Area(0, "P_Keyboard", std::move(Keyboard)),
                          Area(0, "Chapters", std::move(Acts)),
                          Area(0, "P_NewGame", std::move(NewGame)),
                          LoadGamePage(Zone),
                          CreditsPage() };
        for (WArea& Area : ChapterPageAreas())
            Package.areas.push_back(std::move(Area));
        for (WArea& Area : ProfilePageAreas())
            Package.areas.push_back(std::move(Area));
        for (WArea& Area : FrontEndOptionAreas())
            Package.areas.push_back(std::move(Area));
        return Bytes(Write(Package, false));
    }

    // A yes/no box: no where the save box has its save, yes where it has cancel.
    WArea YesNoBox(const char* Name, const WElement& Panel, const WElement& Message)
    {
        return Area(0, Name, { Panel, Message, Button("Binst_No", MENU_BoxSaveX, MENU_BoxButtonY, "BoxButton", nullptr, u"NO"),
                               Button("Binst_Yes", MENU_BoxSaveX + 360, MENU_BoxButtonY, "BoxButton", nullptr, u"YES") });
    }

    // What the boxes the front end opens say, by their action's number
    // (the key "P_MENUMSGBOX.MENU.MENUMSGBOX000NN" of the localisation table).
    struct FBoxText
    {
        int Action;
        const char16_t* Text;
    };
    const FBoxText BoxTexts[] = {
        { 4, u"Save the new profile?" },
        { 6, u"Too many profiles." },
        { 11, u"That name exists. Overwrite it?" },
        { 16, u"This profile cannot be read." },
        { 20, u"Play on without saving?" },
        { 32, u"<X> could not be read." },
        { 37, u"<X> more blocks are needed." },
        { 38, u"No file is free." },
        { 41, u"Delete this profile?" },
        { 51, u"Really overwrite it?" },
        { 53, u"The checkpoint is damaged: it was not loaded." },
        { 54, u"The flash memory is damaged: checkpoints are off." },
        { 55, u"<X> more blocks are needed for checkpoints." },
        { 56, u"No file is free for checkpoints." },
        { 58, u"The saved level is damaged." },
        { 59, u"The flash memory is damaged: the level was not saved." },
    };

    // The boxes' texts as strings of a package's table.
    void AddBoxTexts(WPackage& Package)
    {
        for (const FBoxText& Box : BoxTexts)
        {
            char Key[64];
            std::snprintf(Key, sizeof(Key), "P_MENUMSGBOX.MENU.MENUMSGBOX000%02d", Box.Action);
            Package.strings.push_back({ Crc(Key), Box.Text });
        }
    }

    // The message boxes the front end opens: saving a new profile, the
    // question (and its confirmation) before a stored one is overwritten,
    // and the notices closed by their OK (a level that could not be read).
    // Each box's text is the string of its action, which the box's handler
    // sets on the text "Text" of the area its "Ainst_Text" shows.
    std::string CommonPackage()
    {
        WPackage Package = MenuFontPackage("Common", CommonPictures);
        Package.stringTablePresence = 1;
        Package.stringTableName = "IngameLocalization";
        AddBoxTexts(Package);
        // The profile page's hint, which its text names by its key ("##" and the key).
        Package.strings.push_back({ Crc(MENU_ProfileHintKey), u"No profile yet: make a new one, 8 letters at most." });
        AddMultiplayerStrings(Package);
        AddChapterStrings(Package);
        WElement Panel = SingleElement(6, "Panel", 40, 120, 600, 380);
        Panel.material = "BOXFRAME";
        Panel.singleState.color = ColorWord(FColor(30, 30, 30, 255));
        const WElement Message = HudInstance("Ainst_Text", "BoxText", 70, 170);
        const auto BoxButton = [](const char* Name, int16_t X, const char16_t* Label) {
            return Button(Name, X, MENU_BoxButtonY, "BoxButton", nullptr, Label);
        };
        Package.areas = { LabelledButtonArea("BoxButton", "BOXFRAME", MENU_BoxButtonW, MENU_BoxButtonH, 10, 12,
                                             MENU_HeadingSize),
                          Area(1, "BoxText", { Text("Text", u"", 0, 0, 500, 40, MENU_HeadingSize) }, { 0, 500, 0, 40 }),
                          Area(0, "MsgBox_Save",
                               { Panel, Message, BoxButton("Binst_Save", MENU_BoxSaveX, u"SAVE"),
                                 BoxButton("Binst_CWS", MENU_BoxSaveX + 180, u"DON'T SAVE"),
                                 BoxButton("Binst_Cancel", MENU_BoxSaveX + 360, u"CANCEL") }),
                          YesNoBox("MsgBox_Yes_No", Panel, Message),
                          YesNoBox("MsgBox_Confirmation_Yes_No", Panel, Message),
                          Area(0, "MsgBox_Ok", { Panel, Message, BoxButton("Binst_Ok", MENU_BoxOkX, u"OK") }) };
        return Bytes(Write(Package, false));
    }

    /*-------------------------------------------------------------------------
        The split-screen package: one HUD page for each of the four
        viewports, "HudMulti0" to "HudMulti3", each with its own score,
        kill message, power icon and killer-mode groups (the HUD of a
        viewport shows, hides and plays them on its own), the kill and power
        pictures and the killer mode's result pictures they link to, and
        the three scoreboard pages (dead, pause, game over) of each kind of
        game with a line of name, score, kills and deaths for each player,
        framed in the team games.
    -------------------------------------------------------------------------*/
    const FColor HudMultiColor(200, 200, 200, 255);

    WElement MultiText(const char* Name, int16_t Left, int16_t Top, int16_t Right, int16_t Bottom)
    {
        return Text(Name, u"", Left, Top, Right, Bottom);
    }

    WElement HudPicture(const char* Name, int16_t Size)
    {
        WElement Result = SingleElement(6, Name, 0, 0, Size, Size);
        Result.material = "HUDFRAME";
        Result.singleState.color = ColorWord(HudMultiColor);
        return Result;
    }

    // A viewport's groups: the page's element, the group it shows and the group's own elements.
    struct FHudMultiGroup
    {
        const char* Element;
        const char* Group;
        int16_t X, Y;
        std::vector<WElement> (*Elements)();
    };
    const FHudMultiGroup HudMultiGroups[] = {
        { "Text_PlayerScore", "PlayerScore", 520, 16, [] { return std::vector<WElement>{ MultiText("Score", 0, 0, 100, 20) }; } },
        { "Text_Team1Score", "Team1Score", 520, 40, [] { return std::vector<WElement>{ MultiText("Score", 0, 0, 100, 20) }; } },
        { "Text_Team2Score", "Team2Score", 520, 64, [] { return std::vector<WElement>{ MultiText("Score", 0, 0, 100, 20) }; } },
        { "Text_KillList01", "KillList01", 200, 16,
          [] { return std::vector<WElement>{ MultiText("Txt_PlayerName", 0, 0, 120, 20),
                                             MultiText("Txt_NamePlayerKilled", 160, 0, 280, 20),
                                             HudInstance("KillPicto", "A_KillPicto01", 124, 0) }; } },
        { "Text_KillList02", "KillList02", 200, 40,
          [] { return std::vector<WElement>{ MultiText("Txt_NamePlayerKilled", 40, 0, 160, 20),
                                             HudInstance("KillPicto", "A_KillPicto01", 0, 0) }; } },
        { "AInst_PowerIcon", "PowerIcon", 16, 400, [] { return std::vector<WElement>{ HudPicture("Picture", 32) }; } },
        { "Ainst_KillerChrono", "KillerChrono", 280, 420,
          [] { return std::vector<WElement>{ MultiText("T_Time_Chrono", 0, 0, 80, 20) }; } },
        { "Text_Killer_Objective", "A_Text_KillerObjective_Complete", 220, 200, nullptr },
        { "Ainst_KillerObjective", "KillerObjective", 16, 444,
          [] { return std::vector<WElement>{ MultiText("ObjectiveText", 0, 0, 400, 20) }; } },
        { "Ainst_KillerShootToHangUp", "KillerShoot", 220, 240, [] { return std::vector<WElement>{ HudPicture("Picture", 32) }; } },
        { "Text_Killer_Points", "KillerPoints", 400, 420,
          [] { return std::vector<WElement>{ MultiText("Txt_NbPoint", 0, 0, 100, 20) }; } },
        { "Ainst_ObjectiveDecompte", "Countdown", 300, 160, [] { return std::vector<WElement>{ HudPicture("Picture", 32) }; } },
        { "Ainst_Sonar", "Sonar", 560, 400, [] { return std::vector<WElement>{ HudPicture("Picture", 32) }; } },
        { "Ainst_Phone", "Phone", 16, 320, [] { return std::vector<WElement>{ MultiText("Txt_Text2", 0, 0, 200, 20) }; } },
        { "Ainst_KoScreen", "KO", 0, 0, [] { return std::vector<WElement>{ HudPicture("Picture", 64) }; } },
        { "Ainst_SuddenDeath", "SuddenDeath", 260, 60, [] { return std::vector<WElement>{ HudPicture("Picture", 32) }; } },
    };

    // The scoreboard page's line texts, in the order name, score, kills, deaths.
    const char* const ScoreboardColumns[] = { "Txt_PlayerName_%d", "Txt_Score_Player_%d", "Txt_Kill_%d", "Txt_Deaths_%d" };

    WArea ScoreboardPage(const char* Name, bool bTeams)
    {
        std::vector<WElement> Elements = { Backdrop(Name, "HUDFRAME", FColor(20, 20, 40, 255), 80, 80, 560, 400) };
        for (int Line = 0; Line < MENU_ScoreboardLines; Line++)
        {
            const int16_t Top = int16_t(MENU_ScoreboardTop + Line * MENU_ScoreboardStep);
            if (bTeams)
            {
                // Line 0's frame carries no number.
                char Frame[32] = "CadreTitre";
                if (Line > 0)
                    std::snprintf(Frame, sizeof(Frame), "CadreTitre%d", Line);
                WElement Shape = SingleElement(7, Frame, 96, Top, 544, int16_t(Top + MENU_ScoreboardStep - 4));
                Shape.singleState.color = ColorWord(HudMultiColor);
                Elements.push_back(std::move(Shape));
            }
            for (int Column = 0; Column < 4; Column++)
            {
                char Text[32];
                std::snprintf(Text, sizeof(Text), ScoreboardColumns[Column], Line);
                const int16_t Left = int16_t(Column == 0 ? 104 : 304 + (Column - 1) * 80);
                WElement Cell = MultiText(Text, Left, Top, int16_t(Left + (Column == 0 ? 190 : 70)),
                                          int16_t(Top + MENU_FontSize + 4));
                // A name too long for its column ends in "...".
                Cell.ellipsis = Column == 0;
                Elements.push_back(std::move(Cell));
            }
        }
        return Area(0, Name, std::move(Elements));
    }

    /*-------------------------------------------------------------------------
        The in-game HUD page "HUD": the frame in its corner, the health bar
        (a red bar whose mask covers what is lost), the inventory's panel
        with the ammunition figures (clip and what is left), the reticle in
        the middle, the objective and the warning message in panels of
        their own, and the hit feedback (a splash over the screen and four
        arrows), hidden until the player is hit. Every text stands on a
        plain panel, so that what it draws shows against one colour. The
        objective and the message are keys of the string table the HUD's
        texts are looked up in.
    -------------------------------------------------------------------------*/
    const FColor HudPanelColor(30, 30, 40, 255);
    const FColor HudBarColor(200, 40, 40, 255);
    const FColor HudMaskColor(70, 20, 20, 255);

    WElement HudPanel(const char* Name, int16_t Right, int16_t Bottom, FColor Color = HudPanelColor)
    {
        WElement Result = SingleElement(6, Name, 0, 0, Right, Bottom);
        Result.material = "HUDFRAME";
        Result.singleState.color = ColorWord(Color);
        return Result;
    }

    WElement HudText(const char* Name, const char16_t* Words, int16_t Left, int16_t Top, int16_t Right)
    {
        return Text(Name, Words, Left, Top, Right, int16_t(Top + MENU_FontSize + 4));
    }

    // The timing strategy of a HUD group's link ("Event triggered"), and the
    // frame where a group's hide sequence ends.
    enum { HUD_SynchronizedWithPage = 2, HUD_EventTriggered = 3, HUD_FadedFrame = 14 };

    // A group of the HUD page, played by the HUD: its clock runs only once
    // the HUD starts it, and stops where the group's keyframes say.
    WElement HudGroup(const char* Name, const std::string& Linked, int16_t X, int16_t Y)
    {
        WElement Result = HudInstance(Name, Linked, X, Y);
        Result.link.strategy = HUD_EventTriggered;
        return Result;
    }

    // Element of a group the HUD shows and hides by its sequences: shown
    // from frame ShownFrom, the group's clock stops a frame later with the
    // element as it stands; hidden from frame 10, the element fades out
    // over four frames and the clock stops at HUD_FadedFrame, every channel
    // of its colour gone. Before ShownFrom the element is faded: a group
    // the HUD shows without playing its show sequence stays unseen.
    WElement UntilHidden(WElement Element, const char* Group, int32_t ShownFrom = 0)
    {
        Element.single = false;
        WKeyframe Faded;
        Faded.state = Element.singleState;
        Faded.state.flags = 0x1;
        Faded.state.color = 0;
        WKeyframe Key;
        Key.state = Element.singleState;
        Key.frame = ShownFrom;
        Element.keyframes.clear();
        if (ShownFrom > 0)
            Element.keyframes.push_back(Faded);
        Element.keyframes.push_back(Key);
        Key.frame = ShownFrom + 1;
        Key.actions = { Stop(Group) };
        Element.keyframes.push_back(Key);
        Key.frame = 10;
        Key.actions.clear();
        Element.keyframes.push_back(Key);
        Faded.frame = HUD_FadedFrame;
        Faded.kind = 1;                 // a linear blend of the colour from frame 10
        Faded.actions = { Stop(Group) };
        Element.keyframes.push_back(Faded);
        return Element;
    }

    // The groups of the HUD page: the element that plays each and the group's own elements.
    std::vector<WArea> HudGroups()
    {
        WElement Bar = SingleElement(6, "Bar", 70, 8, 150, 20);
        Bar.material = "HUDFRAME";
        Bar.singleState.color = ColorWord(HudBarColor);
        WElement Mask = SingleElement(7, "rect_mask", 70, 8, 150, 20);
        Mask.singleState.color = ColorWord(HudMaskColor);
        // The reticle: a cross of two bars, the upright one the centre the iron sight replaces.
        WElement Cross = SingleElement(6, "img_centerNormal", 7, 0, 9, 16);
        Cross.material = "HUDFRAME";
        Cross.singleState.color = ColorWord(FColor(240, 240, 240, 255));
        WElement Across = SingleElement(6, "img_across", 0, 7, 16, 9);
        Across.material = "HUDFRAME";
        Across.singleState.color = ColorWord(FColor(240, 240, 240, 255));
        WElement Splash = SingleElement(6, "SpashScreen", 0, 0, 640, 480);
        Splash.material = "HUDFRAME";
        Splash.singleState.color = ColorWord(FColor(200, 0, 0, 80));
        // A hit flashes the screen red.
        std::vector<WElement> GunFight = { UntilHidden(Splash, "GunFight") };
        std::vector<WArea> Groups;
        const int16_t ArrowPlaces[4][2] = { { 304, 40 }, { 40, 224 }, { 584, 224 }, { 304, 424 } };
        // Each arrow's sign: ahead, left, right, behind.
        const char16_t* const ArrowSigns[4] = { u"^", u"<", u">", u"v" };
        for (int i = 0; i < 4; i++)
        {
            char Name[32], Group[32];
            std::snprintf(Name, sizeof(Name), "AInst_Arrow%02d", i);
            std::snprintf(Group, sizeof(Group), "HitArrow%02d", i);
            GunFight.push_back(HudGroup(Name, Group, ArrowPlaces[i][0], ArrowPlaces[i][1]));
            // Hidden until shown: an instance draws its area's elements whatever the area's own flag.
            // Shown, it points where the hit came from.
            WElement Arrow = HudPanel("Arrow", 32, 16, HudBarColor);
            Arrow.hidden = 1;
            WElement Sign = Text("Txt_Arrow", ArrowSigns[i], 12, 1, 32, 16);
            Sign.hidden = 1;
            Groups.push_back(Area(1, Group, { UntilHidden(Arrow, Group), UntilHidden(Sign, Group) }, { 0, 32, 0, 16 }));
        }
        Groups.push_back(Area(1, "LifeBar", { HudPanel("Panel", 160, 28), HudText("Txt_Health", u"HEALTH", 8, 5, 66),
                                              Bar, Mask }, { 0, 160, 0, 28 }));
        Groups.push_back(Area(1, "AmmoCount", { HudText("Txt_ClipContent", u"", 0, 0, 30),
                                                HudText("Txt_Slash", u"/", 32, 0, 42),
                                                HudText("Txt_AmmoLeft", u"", 46, 0, 90) }, { 0, 90, 0, 18 }));
        // The weapon of the selected slot above the ammunition.
        WElement AmmoPanel = HudPanel("Panel", 170, 60);
        AmmoPanel.singleState.top = 32;
        Groups.push_back(Area(1, "Inventory", { AmmoPanel, HudText("Txt_Ammo", u"AMMO", 8, 37, 52),
                                                HudGroup("AmmoCountInfo", "AmmoCount", 60, 37),
                                                HudText("Txt_Grenade", u"", 150, 37, 168),
                                                HudInstance("SlotInfo", "", 0, 0) },
                              { 0, 170, 0, 60 }));
        Groups.push_back(Area(1, "Scope", { Cross, Across }, { 0, 16, 0, 16 }));
        Groups.push_back(Area(1, "MainObjective", { HudPanel("Panel", 320, 28), HudText("Txt_Objectif1", u"", 8, 5, 312) },
                              { 0, 320, 0, 28 }));
        // The warning message's show sequence starts at frame 1: at frame 0
        // the message is faded.
        Groups.push_back(Area(1, "MessageWarning",
                              { UntilHidden(HudPanel("Panel", 320, 28), "MessageWarning", 1),
                                UntilHidden(HudText("Txt_Message", u"", 8, 5, 312), "MessageWarning", 1) },
                              { 0, 320, 0, 28 }));
        Groups.push_back(Area(1, "GunFight", std::move(GunFight), { 0, 640, 0, 480 }));
        return Groups;
    }

    /*-------------------------------------------------------------------------
        What the HUD shows of the player beyond health and ammunition: the
        armour and sword bars under the health bar, the weapon of each slot
        and the selected slot (areas the inventory's slot links to), the
        subtitles' four lines low in the middle, and the tutorial page whose
        panel shows an area chosen by name.
    -------------------------------------------------------------------------*/
    const FColor HudArmorColor(60, 110, 200, 255);
    const FColor HudSwordColor(60, 170, 80, 255);
    const FColor HudSlotColor(70, 70, 110, 255);

    // The weapons by their number, as the inventory's slots name them.
    const char16_t* const HudWeaponNames[11] = { u"PISTOL", u"KATANA", u"SHOTGUN", u"RIFLE", u"SNIPER", u"SMG",
                                                 u"GRENADES", u"MACHINE GUN", u"REVOLVER", u"CROSSBOW", u"FREEZER" };

    // A bar of the HUD: its panel, its label, the bar and the mask over what is lost.
    WArea HudBar(const char* Name, const char16_t* Label, FColor Color)
    {
        WElement Bar = SingleElement(6, "Bar", 70, 8, 150, 20);
        Bar.material = "HUDFRAME";
        Bar.singleState.color = ColorWord(Color);
        WElement Mask = SingleElement(7, "rect_mask", 70, 8, 150, 20);
        Mask.singleState.color = ColorWord(HudMaskColor);
        return Area(1, Name, { HudPanel("Panel", 160, 28), HudText("Txt_Gauge", Label, 8, 5, 66), Bar, Mask },
                    { 0, 160, 0, 28 });
    }

    // The remote's A button as the tutorial's texts show it among their
    // words: its letter on an orange key.
    // Its key pulses bright and back over the hint's first second, on the
    // hint's own clock (its link is synchronised with the hint).
    WArea TutorialGlyph()
    {
        WElement Key = HudPanel("Key", HUD_GlyphSize, HUD_GlyphSize, MenuButtonColor);
        Key.single = false;
        for (const auto& [Frame, Color] : { std::pair{ 0, MenuButtonColor }, std::pair{ 5, FColor(255, 230, 120, 255) },
                                            std::pair{ 10, MenuButtonColor } })
        {
            WKeyframe Pulse;
            Pulse.frame = Frame;
            Pulse.kind = Frame ? 1 : 0;
            Pulse.state = Key.singleState;
            Pulse.state.flags = 0x1;
            Pulse.state.color = ColorWord(Color);
            Key.keyframes.push_back(Pulse);
        }
        return Area(1, HudTutorialGlyph,
                    { Key, Text("Txt_Glyph", u"A", 4, 1, HUD_GlyphSize, HUD_GlyphSize, MENU_FontSize, MenuLabelColor) },
                    { 0, HUD_GlyphSize, 0, HUD_GlyphSize });
    }

    WCommand RunOf(const std::u16string& Words)
    {
        WCommand Result;
        Result.type = 6;
        Result.count = (uint16_t)Words.size();
        return Result;
    }

    WCommand ColorOf(FColor Color)
    {
        WCommand Result;
        Result.type = 1;
        Result.rgb = { Color.R, Color.G, Color.B };
        return Result;
    }

    // The tutorial's hint "Txt_TutoHint", a rich text wrapped in its box:
    // "Press", the A button's glyph, then what it does in the hint's
    // colour, which the panel's clock turns from TutorialHintFrom to
    // TutorialHintTo over its first HUD_HintFrames frames.
    WElement TutorialHint()
    {
        WElement Result;
        Result.widget = 13;
        Result.name = "Txt_TutoHint";
        Result.text = std::u16string(TutorialHintLead) + TutorialHintWords;
        Result.wrapping = 1;
        for (const FColor Color : { TutorialHintFrom, TutorialHintTo })
        {
            WKeyframe Key;
            Key.frame = Result.keyframes.empty() ? 0 : HUD_HintFrames;
            Key.kind = 1;
            Key.state.left = 8;
            Key.state.top = 28;
            Key.state.right = 232;
            Key.state.bottom = 70;
            WCommand Font;
            Font.type = 0;
            Font.fontFamily = "Menu";
            WCommand Height;
            Height.type = 7;
            Height.count = MENU_FontSize;
            WCommand Glyph;
            Glyph.type = 14;
            Glyph.hasLink = true;
            Glyph.link.area = HudTutorialGlyph;
            Glyph.link.strategy = HUD_SynchronizedWithPage;
            Key.state.commands = { Font, Height, ColorOf(FColor(240, 240, 240, 255)), RunOf(TutorialHintLead), Glyph,
                                   ColorOf(Color), RunOf(TutorialHintWords) };
            Result.keyframes.push_back(std::move(Key));
        }
        return Result;
    }

    WCommand ValueOf(int32_t Type, uint8_t Byte)
    {
        WCommand Result;
        Result.type = Type;
        Result.byteValue = Byte;
        return Result;
    }

    WCommand CountOf(int32_t Type, uint16_t Count)
    {
        WCommand Result;
        Result.type = Type;
        Result.count = Count;
        return Result;
    }

    WCommand OffsetOf(int32_t Type, float Value)
    {
        WCommand Result;
        Result.type = Type;
        Result.value = Value;
        return Result;
    }

    // The tip the style line ends with: a text that names its string in the
    // HUD's string table.
    WArea TutorialTip()
    {
        const std::string Key = std::string("##") + TutorialTipKey;
        const std::u16string Words(Key.begin(), Key.end());
        return Area(1, HudTutorialTipArea,
                    { Text("Txt_Tip", Words.c_str(), 0, 0, 240, MENU_FontSize + 4, MENU_FontSize,
                           FColor(200, 230, 255, 255)) },
                    { 0, 240, 0, MENU_FontSize + 4 });
    }

    // The tutorial's style line "Txt_TutoStyles", a rich text wrapped in its
    // box: each word of TutorialStyleWords in its style (bold, italic,
    // underlined, with a shadow below it, raised by a negative offset,
    // spaced out, half transparent), then
    // the tip of the string table drawn inline. Its two keyframes differ in
    // every value that blends, so the panel's clock moves the shadow, the
    // raise, the spacing and the fade towards the second over its first
    // HUD_HintFrames frames, along the linear curve its first command names.
    WElement TutorialStyles()
    {
        WElement Result;
        Result.widget = 13;
        Result.name = "Txt_TutoStyles";
        for (const std::u16string_view Word : TutorialStyleWords)
            Result.text += Word;
        Result.wrapping = 1;
        for (const bool Last : { false, true })
        {
            WKeyframe Key;
            Key.frame = Last ? HUD_HintFrames : 0;
            Key.kind = 1;
            Key.state.left = 8;
            Key.state.top = 72;
            Key.state.right = 312;
            Key.state.bottom = 112;
            WCommand Font;
            Font.type = 0;
            Font.fontFamily = "Menu";
            WCommand Shadow = ColorOf(Last ? FColor(90, 20, 20, 255) : FColor(0, 0, 0, 255));
            Shadow.type = 8;
            WCommand Tip;
            Tip.type = 14;
            Tip.hasLink = true;
            Tip.link.area = HudTutorialTipArea;
            Tip.link.strategy = HUD_SynchronizedWithPage;
            auto Run = [](int Word) { return CountOf(6, (uint16_t)std::char_traits<char16_t>::length(TutorialStyleWords[Word])); };
            Key.state.commands = {
                CountOf(15, 1), Font, CountOf(7, Last ? MENU_FontSize : MENU_FontSize - 2),
                ColorOf(FColor(240, 240, 240, 255)), ValueOf(2, 255),
                ValueOf(3, 1), Run(0), ValueOf(3, 0),
                ValueOf(4, 1), Run(1), ValueOf(4, 0),
                ValueOf(5, 1), Run(2), ValueOf(5, 0),
                Shadow, ValueOf(9, Last ? 1 : 3), ValueOf(10, uint8_t(Last ? -1 : -3)), Run(3),
                ValueOf(9, 0), ValueOf(10, 0),
                OffsetOf(12, Last ? -2.0f : -6.0f), Run(4), OffsetOf(12, 0.0f),
                CountOf(13, Last ? 2 : 5), Run(5), CountOf(13, 0),
                ValueOf(2, Last ? 128 : 255), Run(6), ValueOf(2, 255),
                OffsetOf(11, Last ? 4.0f : 12.0f), Tip };
            Result.keyframes.push_back(std::move(Key));
        }
        return Result;
    }

    void AddHudFeedback(WPackage& Package, std::vector<WElement>& Page)
    {
        Package.areas.push_back(HudBar("ArmorBar", u"ARMOR", HudArmorColor));
        Package.areas.push_back(HudBar("SwordBar", u"SWORD", HudSwordColor));
        Page.push_back(HudGroup("Ainst_Armure", "ArmorBar", 80, 38));
        Page.push_back(HudGroup("Ainst_Katanabar", "SwordBar", 80, 68));
        for (int Slot = 0; Slot < 2; Slot++)
        {
            for (int Weapon = 0; Weapon < 11; Weapon++)
            {
                char Name[32];
                std::snprintf(Name, sizeof(Name), "A_Weapon%02d_Slot%02d", Weapon, Slot);
                const std::u16string Label = std::u16string(Slot == 0 ? u"1 " : u"2 ") + HudWeaponNames[Weapon];
                Package.areas.push_back(Area(1, Name, { HudPanel("Panel", 170, 28, HudSlotColor),
                                                        HudText("Txt_Weapon", Label.c_str(), 8, 5, 162) },
                                             { 0, 170, 0, 28 }));
            }
            char Name[32];
            std::snprintf(Name, sizeof(Name), "A_WeaponSelected_Slot%02d", Slot + 1);
            const char16_t* const Label = Slot == 0 ? u"SLOT 1" : u"SLOT 2";
            Package.areas.push_back(
                Area(1, Name, { HudPanel("Panel", 170, 28, HudSlotColor), HudText("Txt_Weapon", Label, 8, 5, 162) },
                     { 0, 170, 0, 28 }));
        }
        std::vector<WElement> Lines;
        for (int i = 0; i < 4; i++)
        {
            const std::string Name = "Txt_Subtitles" + std::to_string(i);
            Lines.push_back(Text(Name.c_str(), u"", 0, int16_t(i * 18), 400, int16_t(i * 18 + MENU_FontSize + 4),
                                 MENU_FontSize, FColor(240, 240, 240, 255)));
        }
        Package.areas.push_back(Area(1, "Subtitles", std::move(Lines), { 0, 400, 0, 72 }));
        Page.push_back(HudGroup("Ainst_SubtitlesNew", "Subtitles", 120, 330));
        // The tutorial's panel, empty until the level's script names what it
        // shows: its title, and its hint in rich text (TutorialHint).
        Package.areas.push_back(TutorialGlyph());
        // Its title fades in over the panel's first half second.
        WElement Title = HudText("Txt_TutoTitle", u"TUTORIAL: LOOK AROUND", 8, 6, 312);
        Title.single = false;
        for (const uint8_t Alpha : { 0, 255 })
        {
            WKeyframe Key;
            Key.frame = Alpha ? 5 : 0;
            Key.kind = 1;
            Key.state = Title.singleState;
            Key.state.flags = 0x1;
            Key.state.color = (Key.state.color & 0x00FFFFFFu) | (uint32_t)Alpha << 24;
            Title.keyframes.push_back(Key);
        }
        Package.areas.push_back(TutorialTip());
        Package.areas.push_back(Area(1, HudTutorialArea,
                                     { HudPanel("Panel", 320, 116, HudSlotColor), Title, TutorialHint(), TutorialStyles() },
                                     { 0, 320, 0, 116 }));
        // The panel slides in from the left as the tutorial page starts, easing out.
        WElement Panel = HudInstance("Ainst_TutoContent", "", 160, 140);
        Panel.single = false;
        for (const int16_t X : { -340, 160 })
        {
            WKeyframe Key;
            Key.frame = X < 0 ? 0 : 4;
            Key.kind = 3;
            Key.state = Panel.singleState;
            Key.state.flags = 0x2;
            Key.state.x = X;
            Panel.keyframes.push_back(Key);
        }
        Package.areas.push_back(Area(0, "P_Tutorial", { Panel }));
    }

    std::string HudPackage()
    {
        WPackage Package = MenuFontPackage("Hud", HudPictures);
        Package.stringTablePresence = 1;
        Package.stringTableName = "IngameLocalization";
        for (const FHudString& String : HudStrings)
            Package.strings.push_back({ Crc(String.Key), String.Text });
        // In a level the boxes' pages come from "Common", loaded after this
        // package: a string is looked up in the first table of its name, so
        // their texts stand in this one.
        AddBoxTexts(Package);
        WElement Frame = SingleElement(6, "Frame", 8, 8, 72, 40);
        Frame.material = "HUDFRAME";
        Frame.singleState.color = ColorWord(FColor(200, 200, 200, 255));
        // The HUD finds its hit feedback through a link that names this package.
        WElement GunFight = HudGroup("Ainst_GunFight", "GunFight", 0, 0);
        GunFight.link.file = "Hud.tfb";
        WArea Hud = Area(0, "HUD", { Frame, HudGroup("Ainst_Lifebar", "LifeBar", 80, 8),
                                     HudGroup("AInst_Inventaire", "Inventory", 462, 408),
                                     HudGroup("Ainst_MainObjective", "MainObjective", 300, 8),
                                     HudGroup("Ainst_MessageWarning", "MessageWarning", 8, 440),
                                     HudGroup("Ainst_Scope", "Scope", 312, 232),
                                     GunFight });
        Package.areas = HudGroups();
        AddHudFeedback(Package, Hud.elements);
        Package.areas.push_back(Hud);
        for (WArea& Page : PauseMenuAreas())
            Package.areas.push_back(std::move(Page));
        return Bytes(Write(Package, false));
    }

    std::string HudMultiPackage()
    {
        WPackage Package = MenuFontPackage("HudMulti", HudMultiPictures);

        // The pictures the groups link to, shared by the viewports.
        Package.areas = { Area(1, "Scope", {}) };
        for (int i = 1; i <= MENU_HudMultiIcons; i++)
            for (const char* Kind : { "A_KillPicto%02d", "A_PowerPicto%02d" })
            {
                char Name[32];
                std::snprintf(Name, sizeof(Name), Kind, i);
                Package.areas.push_back(Area(1, Name, { HudPicture("Picture", 32) }, { 0, 32, 0, 32 }));
            }
        for (const char* Result : { "A_Text_KillerObjective_Complete", "A_Text_KillerObjective_Complete1" })
            Package.areas.push_back(Area(1, Result, { HudPicture("Picture", 64) }, { 0, 64, 0, 64 }));

        for (int Viewport = 0; Viewport < MENU_HudMultiPages; Viewport++)
        {
            char Page[32];
            std::snprintf(Page, sizeof(Page), "HudMulti%d", Viewport);
            WElement Frame = SingleElement(6, "Frame", 8, 8, 72, 40);
            Frame.material = "HUDFRAME";
            Frame.singleState.color = ColorWord(HudMultiColor);
            std::vector<WElement> Elements = { Frame, HudGroup("Ainst_Scope", "Scope", 0, 0) };
            for (const FHudMultiGroup& Group : HudMultiGroups)
            {
                std::string Linked = Group.Group;
                if (Group.Elements)
                {
                    Linked += "_" + std::to_string(Viewport);
                    Package.areas.push_back(Area(1, Linked.c_str(), Group.Elements()));
                }
                Elements.push_back(HudGroup(Group.Element, Linked, Group.X, Group.Y));
            }
            Package.areas.push_back(Area(0, Page, std::move(Elements)));
        }
        for (const char* Kind : { "Dead", "Pause", "GameOver" })
            for (const bool bTeams : { false, true })
            {
                const std::string Name = std::string(Kind) + (bTeams ? "_ScoreBoard_Multi_TDM00" : "_ScoreBoard_Multi_DM00");
                Package.areas.push_back(ScoreboardPage(Name.c_str(), bTeams));
            }
        for (WArea& Page : MultiPauseAreas())
            Package.areas.push_back(std::move(Page));
        return Bytes(Write(Package, false));
    }

    // The console's ROM font at half its size, as the canvas's small stock
    // font has it: every printable ASCII character, on the page of the
    // picture "menufont.tga" (AddPicture bakes it).
    std::string MenuFont()
    {
        WFont Font;
        Font.name = "MenuFont";
        Font.size = MENU_FontSize;
        Font.pageNames = { "menufont.tga" };
        TArray<FFontCharacter> Glyphs;
        if (!RomFontGlyphs(2, Glyphs))
            return std::string();
        const float Page = (float)FONT_SmallPage;
        for (INT Char = 0; Char < Glyphs.Num(); Char++)
        {
            const FFontCharacter& Cell = Glyphs(Char);
            if (Cell.PageIndex != 0)
                continue;
            WGlyph Glyph;
            Glyph.c = (uint16_t)Char;
            Glyph.width = (uint8_t)Cell.CellWidth;
            Glyph.height = Glyph.top = (uint8_t)Cell.CellHeight;
            Glyph.advance = (uint8_t)Cell.CellWidth;
            Glyph.u1 = Cell.CellU / Page;
            Glyph.v1 = Cell.CellV / Page;
            Glyph.u2 = (Cell.CellU + Cell.CellWidth) / Page;
            Glyph.v2 = (Cell.CellV + Cell.CellHeight) / Page;
            Font.table[(uint16_t)Char] = (uint16_t)Font.glyphs.size();
            Font.glyphs.push_back(Glyph);
        }
        return Bytes(WriteFont(Font, false));
    }

    // A white texture, or the font's page, its texels tiled as the console's GPU reads them.
    UBOOL AddPicture(UPackage* Package, const FMenuPicture& Picture)
    {
        if (appStricmp(Picture.File, "menufont.tga") == 0)
        {
            TArray<FFontCharacter> Glyphs;
            UTexture* const Page = BakeRomFontPage(Package, Picture.Texture, 2, Picture.Size, Glyphs);
            if (Page)
                Page->SetFlags(ObjectFlags_Standalone);
            return Page != nullptr;
        }
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), Package, FName(Picture.Texture),
                                                            ObjectFlags_Public | ObjectFlags_Standalone);
        if (!Texture)
            return 0;
        Texture->Format = TEXF_RGBA8;
        Texture->Init(Picture.Size, Picture.Size);
        std::vector<BYTE> Linear((size_t)Picture.Size * Picture.Size * 4, 255);
        TArray<BYTE>& Texels = Texture->Mips(0)->DataArray;
        const INT Tiled = GCTex::ComputeNeededSizeForDolphinFormat(32, Picture.Size, Picture.Size, 1);
        Texels.Empty(Tiled);
        Texels.AddZeroed(Tiled);
        return GCTex::ConvertImageToDolphinFormat2(Texels.GetData(), 32, Linear.data(), (INT)Linear.size(), Picture.Size,
                                                   Picture.Size) != 0;
    }
}

std::string TuffaIniText()
{
    return "[MAIN]\r\nPACKAGE=Common.tfb\r\nPACKAGE=Multiplayer.tfb\r\nPACKAGE=Menus.tfb\r\nPAGE=P_PressA\r\nVISIBLE=1\r\n\r\n"
           "[INGAME]\r\nPACKAGE=Hud.tfb\r\nPACKAGE=Common.tfb\r\nPAGE=HUD\r\nVISIBLE=1\r\n\r\n"
           "[INGAMETUTO]\r\nPACKAGE=Hud.tfb\r\nPACKAGE=Common.tfb\r\nPAGE=HUD\r\nTUTO_PAGE=P_Tutorial\r\nVISIBLE=1\r\n\r\n"
           "[MENU_PAGES_LIST]\r\nPAGE=P_PressA\r\nPAGE=P_Profile\r\nPAGE=P_Keyboard\r\nPAGE=Main\r\nPAGE=P_NewGame\r\n"
           "PAGE=Chapters\r\nPAGE=Act1\r\nPAGE=Act2\r\nPAGE=Act3\r\nPAGE=P_LoadGame\r\nPAGE=Credits\r\n"
           "PAGE=MsgBox_Save\r\nPAGE=MsgBox_Yes_No\r\nPAGE=MsgBox_Confirmation_Yes_No\r\nPAGE=MsgBox_Ok\r\n"
           "PAGE=Pause_Main_00\r\nPAGE=Pause_Quit_00\r\n" + FrontEndOptionPageList() +
           PauseMenuPageList() +
           // The split-screen scoreboards.
           "PAGE=Dead_ScoreBoard_Multi_DM00\r\nPAGE=Dead_ScoreBoard_Multi_TDM00\r\nPAGE=Pause_ScoreBoard_Multi_DM00\r\n"
           "PAGE=Pause_ScoreBoard_Multi_TDM00\r\nPAGE=GameOver_ScoreBoard_Multi_DM00\r\n"
           "PAGE=GameOver_ScoreBoard_Multi_TDM00\r\n\r\n"
           "[HUD_PAGES_LIST]\r\nPAGE=HUD\r\nPAGE=HudMulti0\r\nPAGE=HudMulti1\r\nPAGE=HudMulti2\r\nPAGE=HudMulti3\r\n\r\n"
           "[PAGE_P_PressA]\r\nHANDLER=StartPageHandler\r\n\r\n"
           "[PAGE_P_Profile]\r\nHANDLER=ProfilePageHandler\r\nEVENT=ValidateChoice,ValidateProfileEventHandler\r\n\r\n"
           "[PAGE_Main]\r\nHANDLER=ChaptersMainPageHandler\r\n\r\n"
           "[PAGE_Credits]\r\nHANDLER=CreditsPageHandler\r\n\r\n"
           "[PAGE_Chapters]\r\nHANDLER=ActPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n" + ChapterPageIniSections() +
           "[PAGE_P_LoadGame]\r\nHANDLER=LoadGamePageHandler\r\nHANDLER=ButtonDragPageHandler\r\n"
           "HANDLER=AreaDropPageHandler\r\nEVENT=Button_Slot1,LoadSavedGameEventHandler\r\n"
           "EVENT=Button_Slot2,LoadSavedGameEventHandler\r\nEVENT=Button_Slot3,LoadSavedGameEventHandler\r\n\r\n"
           "[PAGE_P_Keyboard]\r\nHANDLER=VirtualKeyboardPageHandler\r\nEVENT=Valid,ValidKeyboardEventHandler\r\n"
           "EVENT=Button_Case,SwitchKeyboardEventHandler\r\nEVENT=Button_Delete,DeleteKeyboardEventHandler\r\n\r\n"
           "[PAGE_P_NewGame]\r\nHANDLER=NewGamePageHandler\r\nHANDLER=ButtonDragPageHandler\r\n"
           "HANDLER=AreaDropPageHandler\r\nHANDLER=HeadPiecePageHandler\r\nEVENT=Button_Slot1,NewGameEventHandler\r\n"
           "EVENT=Button_Slot2,NewGameEventHandler\r\nEVENT=Button_Slot3,NewGameEventHandler\r\n\r\n"
           "[PAGE_MsgBox_Save]\r\nHANDLER=MsgBoxPageHandler\r\nEVENT=Binst_Save,MsgBoxEventHandler\r\n"
           "EVENT=Binst_CWS,MsgBoxEventHandler\r\nEVENT=Binst_Cancel,MsgBoxEventHandler\r\n\r\n"
           "[PAGE_MsgBox_Yes_No]\r\nHANDLER=MsgBoxPageHandler\r\nEVENT=Binst_Yes,MsgBoxEventHandler\r\n"
           "EVENT=Binst_No,MsgBoxEventHandler\r\n\r\n"
           "[PAGE_MsgBox_Confirmation_Yes_No]\r\nHANDLER=MsgBoxPageHandler\r\nEVENT=Binst_Yes,MsgBoxEventHandler\r\n"
           "EVENT=Binst_No,MsgBoxEventHandler\r\n\r\n"
           "[PAGE_MsgBox_Ok]\r\nHANDLER=MsgBoxPageHandler\r\nEVENT=Binst_Ok,MsgBoxEventHandler\r\n\r\n"
           "[PAGE_Pause_Quit_00]\r\nEVENT=BInst_Yes,PauseQuitEventHandler\r\nEVENT=BInst_No,PauseQuitEventHandler\r\n\r\n" +
           PauseMenuIniSections() + FrontEndOptionIniSections() +
           "[PAGE_HUD]\r\nHANDLER=TutorialPageHandler\r\n"
           // The split-screen sets: the last page listed is viewport 0's.
           "\r\n[INGAMEMP]\r\nPACKAGE=HudMulti.tfb\r\nPAGE=HudMulti3\r\nPAGE=HudMulti2\r\nPAGE=HudMulti1\r\n"
           "PAGE=HudMulti0\r\nVISIBLE=1\r\n\r\n"
           "[INGAMEMPHORIZ]\r\nPACKAGE=HudMulti.tfb\r\nPAGE=HudMulti1\r\nPAGE=HudMulti0\r\nVISIBLE=1\r\n\r\n"
           "[INGAMEMPVERT]\r\nPACKAGE=HudMulti.tfb\r\nPAGE=HudMulti1\r\nPAGE=HudMulti0\r\nVISIBLE=1\r\n" +
           MultiplayerIniText();
}

std::vector<std::pair<std::string, std::string>> MenuPackageFiles()
{
    return { { "../tuffa/Menus.tfb", MenusPackage() },
             { "../tuffa/MenuFont.tff", MenuFont() },
             { "../tuffa/Common.tfb", CommonPackage() },
             { "../tuffa/Hud.tfb", HudPackage() },
             { "../tuffa/HudMulti.tfb", HudMultiPackage() },
             { "../tuffa/Multiplayer.tfb", MultiplayerPackage() } };
}

UBOOL WriteMenuTextures(std::vector<FContentFile>& Written)
{
    GFileManager->MakeDirectory("../Textures", 1);
    for (const FMenuPackage& Menu : TexturePackages)
    {
        const FString Name = FString("tfm_") + Menu.Name;
        UPackage* const Package = UObject::CreatePackage(nullptr, *Name);
        if (!Package)
            return 0;
        Package->PackageFlags |= 0x100;     // texels already in the console's layout
        for (size_t i = 0; i < Menu.NumPictures; i++)
            if (!AddPicture(Package, Menu.Pictures[i]))
                return 0;
        const FString Path = FString::Printf("../Textures/%s.qtx", *Name);
        if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, *Path, GWarn, nullptr))
            return 0;
        Written.push_back({ *Name, *Path });
    }
    return 1;
}

UBOOL WriteMenuData(std::vector<FContentFile>& Written)
{
    if (!appSaveStringToFile(FString(TuffaIniText().c_str()), "Tuffa.ini"))
        return 0;
    Written.push_back({ "", "Tuffa.ini" });
    GFileManager->MakeDirectory("../tuffa", 1);
    for (const auto& [Path, Bytes] : MenuPackageFiles())
    {
        if (!WriteContentBytes(Path, Bytes))
            return 0;
        Written.push_back({ "", Path });
    }
    return WriteMenuTextures(Written);
}
