/*=============================================================================
    MenuFiles.cpp: the user interface's data on the disc: System/Tuffa.ini
    and the UI packages in tuffa/, written by the UI engine's package
    writer.

    The main menu set shows the page "Main" of Menus.tfb; every other map
    loads the in-game set, the page "HUD" of Hud.tfb for viewport 0.
=============================================================================*/
#include "ContentGen.h"

#include "PackageWriter.h"

std::string TuffaIniText()
{
    return "[MAIN]\r\nPACKAGE=Menus.tfb\r\nPAGE=Main\r\nVISIBLE=1\r\n\r\n"
           "[INGAME]\r\nPACKAGE=Hud.tfb\r\nPAGE=HUD\r\nVISIBLE=1\r\n";
}

// A package of one empty page.
static std::string OnePagePackage(const char* Package, const char* Page)
{
    tuffa_writer::WPackage Description;
    Description.name = Package;
    tuffa_writer::WArea Area;
    Area.type = 0;
    Area.name = Page;
    Description.areas = { Area };
    const std::vector<uint8_t> Bytes = tuffa_writer::Write(Description, false);
    return std::string(Bytes.begin(), Bytes.end());
}

std::vector<std::pair<std::string, std::string>> MenuPackageFiles()
{
    return { { "../tuffa/Menus.tfb", OnePagePackage("Menus", "Main") }, { "../tuffa/Hud.tfb", OnePagePackage("Hud", "HUD") } };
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
    return 1;
}
