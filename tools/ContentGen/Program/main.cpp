/*=============================================================================
    main.cpp: ashgrove-content [-v] [-map-checks] [-undrawn Name,...]
    [-gallery] [-effects] [-bare-render-room] [-lamp-render-room]
    [-floor-render-room] [-streamed]
    [disc directory]:
    writes the built-in content
    (default data/disc) and lists the files it wrote; with -undrawn the
    start map keeps the named actors undrawn (a run on it shows what stands
    behind them); with -gallery its player starts looking at the gallery in
    its west half; with -effects the west half glows and shines god rays
    and the view is bent and blurred by the screen effects; with
    -bare-render-room the map RenderRoom keeps its show pieces undrawn;
    with -lamp-render-room it is lit by its light-mapped lamp alone, over a
    floor of one colour, its player looking along the line under the lamp;
    with -floor-render-room its BSP is its west floor alone, unlit;
    with -streamed the start map streams its textures by place (and the
    generator prints what it streams); with -map-checks it prints the map
    checks the maps' actors and path reviews report as they are made.

    ashgrove-content --known-profile-script [name]: prints the remote script
        of the front end on a flash memory holding that profile (see
        FMenuScript::KnownProfile).
    ashgrove-content --front-end-script [name]: prints the remote script
    (ASHGROVE_SCRIPT) that walks the generated front end from 3 s on to a
    new game: the title, a new profile of that name (default "ash"; its
    letters in either case, '<' for the delete key) typed on the keyboard
    and saved, the main page, its chapters and
    back, and save slot 1 dropped on the new-game page, which starts the
    tutorial level; in the level the pause menu, whose quit goes back to
    the front end's main page, and there the credits, watched as they
    scroll, and A back to the title.

    ashgrove-content --chapter-not-on-disc-script [name]: prints the remote
    script that walks the front end from 3 s on to the first act's
    chapters, chooses the second (closed, then opened by the development
    builds' unlock code) and the third, closing the box that tells each
    travel failed on a disc that lacks their levels, and goes back to a new
    game in save slot 1.

    ashgrove-content --chapter-end-not-on-disc-script [name]: prints the
    remote script that starts a new game in save slot 1 with a new profile
    of that name (default "camp") and walks the tutorial to its exit, whose
    travel fails on a disc that lacks the second chapter's level; the box
    that tells it is closed by its OK, the player quits to the main page
    and loads save slot 1.

    ashgrove-content --campaign-script [name]: prints the remote script
    that plays the campaign from 3 s on with a new profile of that name
    (default "camp"): a new game in save slot 1, the tutorial walked to its
    exit and so on to the second chapter, walked to its exit and on to the
    third, quit from there to the main page, and the first act's chapters,
    each pointed at.
    ashgrove-content --campaign-again-script [name]: the same profile in a
    second run: chosen on the profile page, the first act's chapters
    pointed at and all opened by the development builds' unlock code, the
    second started from its button and walked to its exit
    (back to the chapters), then save slot 1 loaded and its chapter's guard
    shot down, on to the next chapter.

    ashgrove-content --split-screen-script [players] [name]: prints the
    remote script that walks the front end from 3 s on into a split-screen
    match of that many players (2 to 4, default 2) on the multiplayer
    set-up pages, with a new profile of that name (default "mp").
    ashgrove-content --team-match-script [players] [name]: the same into
    the team game (3 or 4 players, default 3), the first player switching
    to the other team on his team page.
    ashgrove-content --killer-match-script [players] [name]: the same into
    the killer game, which only four players may play.
    ashgrove-content --pause-quit-script seconds: the remote script that,
    that many seconds on, presses remote 0's pause button and answers the
    pause page's quit and its confirmation (back to the front end), to
    follow one of those roads.
=============================================================================*/
#include "ContentGen.h"
#include "MenuScript.h"
#include "MultiplayerScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--front-end-script") == 0)
    {
        FMenuScript Script(3.0);
        Script.NewGame(argc >= 3 ? argv[2] : "ash");
        Script.At += 2.0;       // the level loads
        Script.PauseMenu();
        Script.At += 2.0;       // the front end loads again, on its main page
        Script.Credits();
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--known-profile-script") == 0)
    {
        FMenuScript Script(3.0);
        Script.KnownProfile(argc >= 3 ? argv[2] : "ash");
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--chapter-not-on-disc-script") == 0)
    {
        FMenuScript Script(3.0);
        Script.Profile(argc >= 3 ? argv[2] : "ash");
        Script.ChapterNotOnDisc();
        Script.NewGameInSlot1();
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--chapter-end-not-on-disc-script") == 0)
    {
        FMenuScript Script(3.0);
        Script.Profile(argc >= 3 ? argv[2] : "camp");
        Script.NewGameInSlot1();
        Script.At += 1.0;
        Script.Walk(5.0);       // the tutorial to its exit: the travel on is tried and refused
        Script.CloseBox();
        Script.QuitToFrontEnd();
        Script.At += 3.0;       // the front end loads again, on its main page
        Script.LoadGameInSlot(1);
        Script.At += 3.0;       // the slot is read and its level loads
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--campaign-script") == 0)
    {
        // A level's load takes some of the clock's time, the more so on a
        // busy host: each step after one waits a few seconds, and the walk
        // is held through the tutorial and the second chapter, so that the
        // player walks on whenever each comes up.
        FMenuScript Script(3.0);
        Script.Profile(argc >= 3 ? argv[2] : "camp");
        Script.NewGameInSlot1();
        Script.At += 1.0;
        Script.Walk(10.0);      // the tutorial to its exit, on to the second chapter, to its exit, on to the third
        Script.At += 2.0;
        Script.QuitToFrontEnd();
        Script.At += 3.0;       // the front end loads again, on its main page
        Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        Script.ActChapters(1, 5);
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--campaign-again-script") == 0)
    {
        FMenuScript Script(3.0);
        Script.Press("A");
        Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        Script.ActChapters(1, 5);
        Script.Press("1");      // the development builds' unlock code opens every chapter
        Script.Press("2");
        Script.StartChapter(2);
        Script.At += 1.0;
        Script.Walk(6.0);       // to its exit: back to the front end's chapters
        Script.At += 4.0;
        Script.Press("MINUS");
        Script.LoadGameInSlot(1);
        Script.At += 3.0;       // the slot is read and its level loads
        Script.Fire(8);         // the guard falls: on to the next chapter
        Script.At += 4.0;
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--split-screen-script") == 0 || std::strcmp(argv[1], "--team-match-script") == 0 ||
                      std::strcmp(argv[1], "--killer-match-script") == 0))
    {
        const EMatchGame Game = std::strcmp(argv[1], "--team-match-script") == 0     ? EMatchGame::Teams
                                : std::strcmp(argv[1], "--killer-match-script") == 0 ? EMatchGame::Killer
                                                                                     : EMatchGame::Deathmatch;
        const int Fewest = Game == EMatchGame::Killer ? 4 : Game == EMatchGame::Teams ? 3 : 2;
        const int Players = argc >= 3 ? std::atoi(argv[2]) : Fewest;
        if (Players < Fewest || Players > 4)
        {
            std::fprintf(stderr, Game == EMatchGame::Killer ? "ashgrove-content: a killer match has 4 players\n"
                                 : Game == EMatchGame::Teams ? "ashgrove-content: a team match has 3 or 4 players\n"
                                                             : "ashgrove-content: a split-screen match has 2 to 4 players\n");
            return 1;
        }
        FMenuScript Script(3.0);
        SplitScreenMatch(Script, Players, argc >= 4 ? argv[3] : "mp", Game);
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--pause-quit-script") == 0)
    {
        FMenuScript Script(std::atof(argv[2]));
        Script.QuitToFrontEnd();
        std::printf("%s\n", Script.Text.c_str());
        return 0;
    }
    const char* Root = "data/disc";
    UBOOL bVerbose = 0;
    for (int i = 1; i < argc; i++)
    {
        if (std::strcmp(argv[i], "-v") == 0)
            bVerbose = 1;
        else if (std::strcmp(argv[i], "-map-checks") == 0)
            SetContentMapChecks(1);
        else if (std::strcmp(argv[i], "-undrawn") == 0 && i + 1 < argc)
        {
            std::vector<std::string> Names;
            for (std::string List = argv[++i]; !List.empty();)
            {
                const size_t Comma = List.find(',');
                Names.push_back(List.substr(0, Comma));
                List = Comma == std::string::npos ? "" : List.substr(Comma + 1);
            }
            SetContentUndrawnActors(Names);
        }
        else if (std::strcmp(argv[i], "-gallery") == 0)
            SetContentGalleryView(1);
        else if (std::strcmp(argv[i], "-bare-render-room") == 0)
            SetContentBareRenderRoom(1);
        else if (std::strcmp(argv[i], "-lamp-render-room") == 0)
            SetContentLampRenderRoom(1);
        else if (std::strcmp(argv[i], "-floor-render-room") == 0)
            SetContentFloorRenderRoom(1);
        else if (std::strcmp(argv[i], "-effects") == 0)
            SetContentGalleryEffects(1);
        else if (std::strcmp(argv[i], "-streamed") == 0)
            SetContentStreamedStartMap(1);
        else
            Root = argv[i];
    }
    StartContentObjectSystem(NewDiscWriterFiles(Root), bVerbose);
    std::vector<FContentFile> Written;
    const UBOOL bOk = WriteContent(Written);
    for (const FContentFile& File : Written)
    {
        // Paths are relative to the System folder.
        const bool bUp = File.Path.compare(0, 3, "../") == 0;
        std::printf("%s/%s%s\n", Root, bUp ? "" : "System/", File.Path.c_str() + (bUp ? 3 : 0));
    }
    if (!bOk)
    {
        std::fprintf(stderr, "ashgrove-content: writing the content failed\n");
        return 1;
    }
    if (const INT Errors = ContentErrorCount())
    {
        std::fprintf(stderr, "ashgrove-content: %d error%s while the content was made\n", Errors, Errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
