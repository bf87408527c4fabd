/*=============================================================================
    RunWatch.h: the run's watch: the log lines that tell a run check what
    the program did, beside the program and outside the product.

    The program calls it through these four and nothing else; the product's
    packages never include it. What a product package must hand over as it
    works (the views drawn, the menus' texts) goes through the small
    observer hooks those packages declare, which RunWatchFillHooks fills;
    until then, and in a build without the watch (ASHGROVE_RUN_WATCH off),
    the hooks are empty and the product pays nothing.

    What it tells, once each:
      - on the start map: the map, its map check, its projectors and its
        navigation points, and each player and its HUD actor;
      - after each frame: the players' pawns, their moves, shots and
        views, the AI, the other pawns and thrown actors, the game's own
        controllers, the soft bodies and the rigid-body kit, the animation
        stage's dancers and scenes, the level played when it changes and
        a played-back demo's course;
      - at the end of the main loop: every kind of actor of the level the
        run ends in, what the last frame showed (the actors seen, the HUD's
        texts), the viewports and their page stacks, and that level's
        frames and their rate;
      - on every menu frame shown: the top page and its texts; what the
        menus' sliders, lists and offers took;
      - on every start-up movie frame shown: the movie and the frame;
      - the frame after each opening of the HOME menu: how long it stood,
        what it drew and which remotes it read;
      - after a crash: the crash monitor's pages, each frame buffer it
        shows and the run's bound ending it.
    Main thread only, but for the crash monitor's, on its own thread.
=============================================================================*/
#pragma once

#include "Core.h"

class UEngine;

// Fills the product's observer hooks: before the engine is made, so that
// the first menu set loaded is watched too.
void RunWatchFillHooks();
// The engine has come up on its start map.
void RunWatchStarted(UEngine* Engine);
// After each frame of the main loop, Frame the frames run so far.
void RunWatchFrame(UEngine* Engine, INT Frame);
// The main loop has ended (not after an exit during the start-up).
void RunWatchEnded(UEngine* Engine);
