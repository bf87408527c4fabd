/*=============================================================================
    LoadingScript.cpp: the loading screen's script for every map without
    one of its own, "LoadingData/loading_script_default.txt": text layers
    drawn with the canvas's tiny stock font, the game's name at twice the
    font's size and a line saying the level loads, below the corner where
    the loading screen prints its version and memory lines.

    A script names at least one texture; the layers here are texts and use
    none, so the texture line names a file that is never loaded.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

const char* const ContentLoadingScript = "../LoadingData/loading_script_default.txt";

std::string LoadingScriptText()
{
    // Each text block ends on its "Text=" line; y counts in the script's 480 lines.
    const char* const Lines[] = {
        "; The loading screen of a map that has no script of its own.",
        "unused.tpl",
        "[Timeline]",
        "DrawText 0",
        "Color=16769144",
        "X1=240",
        "Y1=300",
        "ZoomXY=2",
        "Text=\"ASHGROVE\"",
        "DrawText 1",
        "Color=13421772",
        "X1=240",
        "Y1=340",
        "ZoomXY=1",
        "Text=\"Loading the level...\"",
        "startframe=1.0",
    };
    std::string Text;
    for (const char* Line : Lines)
        Text += std::string(Line) + "\r\n";
    return Text;
}

UBOOL WriteLoadingScript(std::vector<FContentFile>& Written)
{
    GFileManager->MakeDirectory("../LoadingData", 1);
    if (!WriteContentBytes(ContentLoadingScript, LoadingScriptText()))
        return 0;
    Written.push_back({ "", ContentLoadingScript });
    return 1;
}
