/*=============================================================================
    MenuFiles.cpp: the user interface's data on the disc: System/Tuffa.ini,
    the UI packages and the menu font in tuffa/, written by the UI engine's
    writers, and each UI package's pictures as engine textures in
    Textures/tfm_<package>.qtx, written by the engine's package saver.

    The main menu set shows the page "Main" of Menus.tfb: a backdrop
    picture, a title in the menu font and a button; every other map loads
    the in-game set, the page "HUD" of Hud.tfb for viewport 0, with a frame
    picture in its corner and an empty aiming group. Each set's page names one page handler. The
    pictures are plain white textures that their widgets tint, and the
    font's page is one too: each glyph draws as a block of the text's
    colour, standing for its letter.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "GCTex.h"

#include "FontWriter.h"
#include "PackageWriter.h"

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

    WArea Area(int32_t Type, const char* Name, std::vector<WElement> Elements)
    {
        WArea Result;
        Result.type = Type;
        Result.name = Name;
        Result.elements = std::move(Elements);
        return Result;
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

        WElement Face = SingleElement(6, "Face", 0, 0, 200, 60);
        Face.material = "BUTTON";
        Face.singleState.color = ColorWord(MenuButtonColor);
        WElement Backdrop = SingleElement(6, "Backdrop", 0, 0, 640, 480);
        Backdrop.material = "BACKDROP";
        Backdrop.singleState.color = ColorWord(MenuBackdropColor);
        WElement Title = SingleElement(8, "Title", 120, 80, 520, 120);
        Title.text = u"ASHGROVE";
        Title.fontFamily = "Menu";
        Title.singleState.color = ColorWord(MenuTitleColor);
        Title.singleState.height = MENU_FontSize;
        WElement Play;
        Play.widget = 3;
        Play.name = "Button_Play";
        Play.single = true;
        Play.singleState.x = 220;
        Play.singleState.y = 300;
        Play.hasLink = true;
        Play.link.area = "ButtonFace";
        Play.isDefault = 1;
        Package.areas = { Area(2, "ButtonFace", { Face }), Area(0, "Main", { Backdrop, Title, Play }) };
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
        Package.areas = { Area(1, "Scope", {}), Area(0, "HUD", { Frame, Scope }) };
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
    return "[MAIN]\r\nPACKAGE=Menus.tfb\r\nPAGE=Main\r\nVISIBLE=1\r\n\r\n"
           "[INGAME]\r\nPACKAGE=Hud.tfb\r\nPAGE=HUD\r\nVISIBLE=1\r\n\r\n"
           "[MENU_PAGES_LIST]\r\nPAGE=Main\r\n\r\n"
           "[HUD_PAGES_LIST]\r\nPAGE=HUD\r\n\r\n"
           "[PAGE_Main]\r\nHANDLER=StartPageHandler\r\n\r\n"
           "[PAGE_HUD]\r\nHANDLER=TutorialPageHandler\r\n";
}

std::vector<std::pair<std::string, std::string>> MenuPackageFiles()
{
    return { { "../tuffa/Menus.tfb", MenusPackage() },
             { "../tuffa/MenuFont.tff", MenuFont() },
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
