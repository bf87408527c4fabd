/*=============================================================================
    MenuFiles.cpp: the user interface's data on the disc: System/Tuffa.ini,
    the UI packages and the menu font in tuffa/, written by the UI engine's
    writers, and each UI package's pictures as engine textures in
    Textures/tfm_<package>.qtx, written by the engine's package saver.

    The front-end map "MenuOut" loads the main set: the title page
    "P_PressA", which waits for the validate key, the profile page, the
    keyboard page on which a new profile is named, the main menu "Main"
    and the new-game page, whose save-slot buttons are dragged onto its
    drop zone to start a game; its message box (saving a new profile) comes
    from the package "Common". Every other map loads the in-game set, the
    page "HUD" of Hud.tfb for viewport 0, with a frame picture in its
    corner and an empty aiming group, and the pause page with its quit
    confirmation. Pages are wired to their handlers by the ini; a button
    that leads to another page pushes it on its pointer release, as the
    package's own actions say. Each page's backdrop carries its animation:
    it stops a few frames after the page is pushed (the menus take no input
    while their top page plays), and the title page's goes on to the
    profile page once the title starts it again.

    The pictures are plain white textures that their widgets tint, and the
    font's page is one too: each glyph draws as a block of the text's
    colour, standing for its letter.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "GCTex.h"

#include "FontWriter.h"
#include "PackageWriter.h"

#include <cstdio>

using namespace tuffa_writer;

const FColor MenuBackdropColor(40, 60, 120, 255);
const FColor MenuButtonColor(230, 140, 30, 255);
const FColor MenuTitleColor(250, 230, 120, 255);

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
        { "menufont.tga", "MENUFONT", 32 },
    };
    const FMenuPicture HudPictures[] = {
        { "hudframe.tga", "HUDFRAME", 32 },
    };
    const FMenuPicture CommonPictures[] = {
        { "boxframe.tga", "BOXFRAME", 32 },
    };

    // A UI colour word: alpha in the top byte, red in the low one.
    uint32_t ColorWord(FColor C) { return (uint32_t)C.A << 24 | (uint32_t)C.B << 16 | (uint32_t)C.G << 8 | C.R; }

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

    WElement Text(const char* Name, const char16_t* Words, int16_t Left, int16_t Top, int16_t Right, int16_t Bottom)
    {
        WElement Result = SingleElement(8, Name, Left, Top, Right, Bottom);
        Result.text = Words;
        Result.fontFamily = "Menu";
        Result.singleState.color = ColorWord(MenuTitleColor);
        Result.singleState.height = MENU_FontSize;
        return Result;
    }

    // A button instance at (X, Y) drawn by the button area Face; a page
    // named by Leads is pushed on its pointer release.
    WElement Button(const char* Name, int16_t X, int16_t Y, const char* Face, const char* Leads = nullptr)
    {
        WElement Result;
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

    WElement Title() { return Text("Title", u"ASHGROVE", 120, 80, 520, 120); }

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

    std::string MenusPackage()
    {
        WPackage Package;
        Package.name = "Menus";
        for (const FMenuPicture& Picture : MenusPictures)
            Package.materials.push_back(Material(Picture));
        Package.fonts = { { 0, "MenuFont", "MenuFont.tff" } };
        Package.families = { "Menu" };
        Package.familyFonts = { "MenuFont" };

        const auto Screen = [](const char* Page, std::vector<std::pair<int32_t, std::vector<WAction>>> Marks = {}) {
            return Backdrop(Page, "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, std::move(Marks));
        };
        WElement PressA = SingleElement(6, "PressA", MENU_ButtonX, MENU_ButtonY, MENU_ButtonX + 200, MENU_ButtonY + 60);
        PressA.material = "BUTTON";
        PressA.singleState.color = ColorWord(MenuButtonColor);
        // Started again by the validate key, the title goes on to the profiles.
        const WArea PressAPage =
            Area(0, "P_PressA", { Screen("P_PressA", { { MENU_TitleLeaves, { Push("P_Profile"), Stop("P_PressA") } } }),
                                  Title(), PressA });
        const WArea ProfilePage =
            Area(0, "P_Profile", { Screen("P_Profile"), Text("Heading", u"PROFILES", 120, 80, 520, 120),
                                   Button("Button_NewProfile", MENU_ButtonX, MENU_ButtonY, "ButtonFace", "P_Keyboard") });
        std::vector<WElement> Keyboard = { Screen("P_Keyboard"), Text("NameValue", u"", 120, 80, 520, 120) };
        for (WElement& Key : LetterKeys())
            Keyboard.push_back(std::move(Key));
        Keyboard.push_back(Button("Valid", MENU_ButtonX, MENU_ValidY, "ButtonFace"));
        // The main menu is also reached by a branch that plays it from frame 100.
        WElement Play = Button("Button_Play", MENU_ButtonX, MENU_ButtonY, "ButtonFace", "P_NewGame");
        Play.isDefault = 1;
        const WArea MainPage = Area(0, "Main", { Screen("Main", { { 101, { Stop("Main") } } }), Title(), Play });
        WElement Zone;
        Zone.widget = 0;
        Zone.name = "Ainst_DropZone";
        Zone.single = true;
        Zone.singleState.x = MENU_DropZoneX;
        Zone.singleState.y = MENU_DropZoneY;
        Zone.hasLink = true;
        Zone.link.area = "DropZone";
        Zone.dropZone = 1;
        std::vector<WElement> NewGame = { Screen("P_NewGame"), Zone };
        const char* const Slots[] = { "Button_Slot1", "Button_Slot2", "Button_Slot3" };
        for (int i = 0; i < 3; i++)
        {
            WElement Slot = Button(Slots[i], MENU_SlotX, int16_t(MENU_SlotTop + i * MENU_SlotStep), "SlotFace");
            Slot.draggable = 1;
            NewGame.push_back(std::move(Slot));
        }
        WElement ZoneFace = SingleElement(6, "Face", 0, 0, MENU_DropZoneW, MENU_DropZoneH);
        ZoneFace.material = "BUTTON";
        ZoneFace.singleState.color = ColorWord(MenuTitleColor);
        Package.areas = { ButtonArea("ButtonFace", "BUTTON", 200, 60, MenuButtonColor),
                          ButtonArea("KeyFace", "BUTTON", MENU_KeySize, MENU_KeySize, MenuButtonColor),
                          ButtonArea("SlotFace", "BUTTON", MENU_SlotW, MENU_SlotH, MenuButtonColor),
                          Area(1, "DropZone", { ZoneFace }, { 0, MENU_DropZoneW, 0, MENU_DropZoneH }),
                          MainPage,
                          PressAPage,
                          ProfilePage,
                          Area(0, "P_Keyboard", std::move(Keyboard)),
                          Area(0, "P_NewGame", std::move(NewGame)) };
        return Bytes(Write(Package, false));
    }

    // The message boxes the front end opens: saving a new profile.
    std::string CommonPackage()
    {
        WPackage Package;
        Package.name = "Common";
        for (const FMenuPicture& Picture : CommonPictures)
            Package.materials.push_back(Material(Picture));
        WElement Panel = SingleElement(6, "Panel", 40, 120, 600, 380);
        Panel.material = "BOXFRAME";
        Panel.singleState.color = ColorWord(FColor(30, 30, 30, 255));
        Package.areas = { ButtonArea("BoxButton", "BOXFRAME", MENU_BoxButtonW, MENU_BoxButtonH, MenuButtonColor),
                          Area(0, "MsgBox_Save",
                               { Panel, Button("Binst_Save", MENU_BoxSaveX, MENU_BoxButtonY, "BoxButton"),
                                 Button("Binst_CWS", MENU_BoxSaveX + 180, MENU_BoxButtonY, "BoxButton"),
                                 Button("Binst_Cancel", MENU_BoxSaveX + 360, MENU_BoxButtonY, "BoxButton") }) };
        return Bytes(Write(Package, false));
    }

    std::string HudPackage()
    {
        WPackage Package;
        Package.name = "Hud";
        for (const FMenuPicture& Picture : HudPictures)
            Package.materials.push_back(Material(Picture));
        WElement Frame = SingleElement(6, "Frame", 8, 8, 72, 40);
        Frame.material = "HUDFRAME";
        Frame.singleState.color = ColorWord(FColor(200, 200, 200, 255));
        // The aiming group the HUD sets up its reticle from: empty, so
        // nothing of it is drawn.
        WElement Scope;
        Scope.widget = 0;
        Scope.name = "Ainst_Scope";
        Scope.single = true;
        Scope.hasLink = true;
        Scope.link.area = "Scope";
        // The pause page and its quit confirmation.
        const FColor PauseColor(20, 20, 40, 255);
        const WArea Pause = Area(0, "Pause_Main_00",
                                 { Backdrop("Pause_Main_00", "HUDFRAME", PauseColor, 120, 100, 520, 380),
                                   Button("B_Quit", MENU_PauseQuitX, MENU_PauseQuitY, "PauseButton", "Pause_Quit_00") });
        const WArea Quit = Area(0, "Pause_Quit_00",
                                { Backdrop("Pause_Quit_00", "HUDFRAME", PauseColor, 120, 100, 520, 380),
                                  Button("BInst_Yes", MENU_PauseYesX, MENU_PauseYesY, "PauseButton"),
                                  Button("BInst_No", MENU_PauseYesX + 200, MENU_PauseYesY, "PauseButton") });
        Package.areas = { Area(1, "Scope", {}), Area(0, "HUD", { Frame, Scope }),
                          ButtonArea("PauseButton", "HUDFRAME", MENU_PauseButtonW, MENU_PauseButtonH,
                                     FColor(200, 200, 200, 255)),
                          Pause, Quit };
        return Bytes(Write(Package, false));
    }

    // Blocks for the capitals and a space, every glyph over the whole white page.
    std::string MenuFont()
    {
        WFont Font;
        Font.name = "MenuFont";
        Font.size = MENU_FontSize;
        Font.pageNames = { "menufont.tga" };
        WGlyph Space;
        Space.c = ' ';
        Space.width = 0;
        Space.advance = 6;
        Font.table[' '] = 0;
        Font.glyphs.push_back(Space);
        for (char C = 'A'; C <= 'Z'; C++)
        {
            WGlyph Glyph;
            Glyph.c = (uint16_t)C;
            Glyph.width = 10;
            Glyph.height = MENU_FontSize;
            Glyph.top = MENU_FontSize;
            Glyph.advance = 13;
            Glyph.u1 = Glyph.v1 = 0.0f;
            Glyph.u2 = Glyph.v2 = 1.0f;
            Font.table[(uint16_t)C] = (uint16_t)Font.glyphs.size();
            Font.glyphs.push_back(Glyph);
        }
        return Bytes(WriteFont(Font, false));
    }

    // A white texture, its texels tiled as the console's GPU reads them.
    UBOOL AddPicture(UPackage* Package, const FMenuPicture& Picture)
    {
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
    return "[MAIN]\r\nPACKAGE=Common.tfb\r\nPACKAGE=Menus.tfb\r\nPAGE=P_PressA\r\nVISIBLE=1\r\n\r\n"
           "[INGAME]\r\nPACKAGE=Hud.tfb\r\nPAGE=HUD\r\nVISIBLE=1\r\n\r\n"
           "[INGAMETUTO]\r\nPACKAGE=Hud.tfb\r\nPAGE=HUD\r\nVISIBLE=1\r\n\r\n"
           "[MENU_PAGES_LIST]\r\nPAGE=P_PressA\r\nPAGE=P_Profile\r\nPAGE=P_Keyboard\r\nPAGE=Main\r\nPAGE=P_NewGame\r\n"
           "PAGE=MsgBox_Save\r\nPAGE=Pause_Main_00\r\nPAGE=Pause_Quit_00\r\n\r\n"
           "[HUD_PAGES_LIST]\r\nPAGE=HUD\r\n\r\n"
           "[PAGE_P_PressA]\r\nHANDLER=StartPageHandler\r\n\r\n"
           "[PAGE_P_Profile]\r\nHANDLER=ProfilePageHandler\r\n\r\n"
           "[PAGE_P_Keyboard]\r\nHANDLER=VirtualKeyboardPageHandler\r\nEVENT=Valid,ValidKeyboardEventHandler\r\n\r\n"
           "[PAGE_P_NewGame]\r\nHANDLER=NewGamePageHandler\r\nHANDLER=ButtonDragPageHandler\r\n"
           "HANDLER=AreaDropPageHandler\r\nEVENT=Button_Slot1,NewGameEventHandler\r\n"
           "EVENT=Button_Slot2,NewGameEventHandler\r\nEVENT=Button_Slot3,NewGameEventHandler\r\n\r\n"
           "[PAGE_MsgBox_Save]\r\nHANDLER=MsgBoxPageHandler\r\nEVENT=Binst_Save,MsgBoxEventHandler\r\n"
           "EVENT=Binst_CWS,MsgBoxEventHandler\r\nEVENT=Binst_Cancel,MsgBoxEventHandler\r\n\r\n"
           "[PAGE_Pause_Quit_00]\r\nEVENT=BInst_Yes,PauseQuitEventHandler\r\nEVENT=BInst_No,PauseQuitEventHandler\r\n\r\n"
           "[PAGE_HUD]\r\nHANDLER=TutorialPageHandler\r\n";
}

std::vector<std::pair<std::string, std::string>> MenuPackageFiles()
{
    return { { "../tuffa/Menus.tfb", MenusPackage() },
             { "../tuffa/MenuFont.tff", MenuFont() },
             { "../tuffa/Common.tfb", CommonPackage() },
             { "../tuffa/Hud.tfb", HudPackage() } };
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
