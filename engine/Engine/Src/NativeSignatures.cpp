/*=============================================================================
    NativeSignatures.cpp: the shapes of the engine's natives called by
    number (ScriptNativeSignatures.h), for the code check. A row without a
    shape reads what the native's loaded declaration names.
=============================================================================*/
#include "EngineNatives.h"

static const FNativeSignature GEngineBodySignatures[] =
{
    // Colours.
    { 549, "Actor", "c=cc" },               // Subtract_ColorColor
    { 550, "Actor", "c=fc" },               // Multiply_FloatColor
    { 551, "Actor", "c=cc" },               // Add_ColorColor
    { 552, "Actor", "c=cf" },               // Multiply_ColorFloat

    // Iterators: the base class and the out actor first.
    { 304, "Actor", "*=o&o?n" },            // AllActors
    { 305, "Actor", "*=o&o" },              // ChildActors
    { 306, "Actor", "*=o&o" },              // BasedActors
    { 307, "Actor", "*=o&o" },              // TouchingActors
    { 309, "Actor", "*=o&o&v&vv?v?v&o?i" }, // TraceActors
    { 310, "Actor", "*=o&of?v" },           // RadiusActors
    { 311, "Actor", "*=o&of?v" },           // VisibleActors
    { 312, "Actor", "*=o&of?v?u" },         // VisibleCollidingActors
    { 313, "Actor", "*=o&o?n" },            // DynamicActors
    { 321, "Actor", "*=o&of?v" },           // CollidingActors
    { 308, "ZoneInfo", "*=o&o" },           // ZoneActors

    // Traces, spawning, the timer and warp zones.
    { 277, "Actor", "o=&v&vv?v?u?v&o?i" },  // Trace
    { 548, "Actor", "u=v?v?i" },            // FastTrace
    { 278, "Actor", "o=oon?v?r?o" },        // Spawn
    { 279, "Actor", "u=" },                 // Destroy
    { 280, "Actor", "=fu" },                // SetTimer
    { 314, "WarpZoneInfo", "=&v&v&r" },     // Warp
    { 315, "WarpZoneInfo", "=&v&v&r" },     // UnWarp

    // Movement, collision and ownership.
    { 262, "Actor", "=?u?u?u" },            // SetCollision
    { 266, "Actor", "u=v" },                // Move
    { 267, "Actor", "u=v" },                // SetLocation
    { 272, "Actor", "=o" },                 // SetOwner
    { 283, "Actor", "u=ff" },               // SetCollisionSize
    { 298, "Actor", "=o?v" },               // SetBase
    { 299, "Actor", "u=r" },                // SetRotation
    { 1130, "Actor", "v=v" },               // ToWorldFrame

    // Physics.
    { 3969, "Actor", "u=v" },               // MoveSmooth
    { 3970, "Actor", "=b" },                // SetPhysics
    { 3971, "Actor", "=f" },                // AutonomousPhysics

    // Animation and the latent natives.
    { 256, "Actor", "=f" },                 // Sleep
    { 259, "Actor", "u=n?f?f?i" },          // PlayAnim
    { 260, "Actor", "u=n?f?f?i" },          // LoopAnim
    { 261, "Actor", "=?i" },                // FinishAnim
    { 263, "Actor", "u=n" },                // HasAnim
    { 282, "Actor", "u=?i" },               // IsAnimating
    { 294, "Actor", "u=nf?i" },             // TweenAnim
    { 301, "Actor", "=" },                  // FinishInterpolation

    // Sound, force feedback, content names and errors.
    { 233, "Actor", "=s" },                 // Error
    { 264, "Actor", "i=o?s?f?b" },          // PlaySound
    { 539, "Actor", "s=ssi" },              // GetMapName
    { 545, "Actor", "=ssi&s&s" },           // GetNextSkin
    { 547, "Actor", "s=?u" },               // GetURLMap
    { 566, "Actor", "=s" },                 // PlayFeedbackEffect
    { 567, "Actor", "=?s" },                // StopFeedbackEffect
    { 568, "Actor", "=sff" },               // ChangeSpringFeedbackEffect
    { 569, "Actor", "=s?f?f?f" },           // ChangeBaseParamsFeedbackEffect
    { 1617, "Actor", "=" },                 // AddOneVoice

    // Controller moves, reachability and the controller list.
    { 500, "Controller", "=v?o?u?u" },      // MoveTo
    { 502, "Controller", "=o?o?o?u?u" },    // MoveToward
    { 508, "Controller", "=" },             // FinishRotation
    { 520, "Controller", "u=o" },           // actorReachable
    { 521, "Controller", "u=v" },           // pointReachable
    { 523, "Controller", "v=ff" },          // EAdjustJump
    { 526, "Controller", "u=v" },           // PickWallAdjust
    { 527, "Controller", "=" },             // WaitForLanding
    { 529, "Controller", "=" },             // AddController
    { 530, "Controller", "=" },             // RemoveController
    { 517, "Controller", "o=o?u" },         // FindPathToward
    { 518, "Controller", "o=v" },           // FindPathTo
    { 525, "Controller", "o=" },            // FindRandomDest
    { 540, "Controller", "o=&f" },          // FindBestInventoryPath
    { 1421, "AIController", "=o" },         // LockNavPoint
    { 1549, "AIController", "=ouu" },       // UpdatePlayerLocation
    { 524, "PlayerController", "i=f" },     // FindStairRotation
    { 544, "PlayerController", "=" },       // ResetKeyboard

    // Sight, hearing and targets.
    { 510, "AIController", "=v?o?f" },      // WaitToSeeEnemy
    { 512, "Actor", "=f?b" },               // MakeNoise
    { 514, "Controller", "u=o" },           // LineOfSightTo
    { 531, "Controller", "o=&f&fvv?f" },    // PickTarget
    { 532, "Actor", "u=" },                 // PlayerCanSeeMe
    { 533, "Controller", "u=o" },           // CanSee
    { 534, "Controller", "o=&f&fvv" },      // PickAnyTarget

    // The canvas.
    { 464, "Canvas", "=s&f&f" },            // StrLen
    { 465, "Canvas", "=s?u" },              // DrawText
    { 466, "Canvas", "=offffff" },          // DrawTile
    { 467, "Canvas", "=ouu?f?f" },          // DrawActor
    { 468, "Canvas", "=offffff" },          // DrawTileClipped
    { 469, "Canvas", "=s?u" },              // DrawTextClipped
    { 470, "Canvas", "=s&f&f" },            // TextSize
    { 480, "Canvas", "=iiiiovr?i?u" },      // DrawPortal

    // The polls of the latent natives: the state machine runs them, code may not.
    { 302, "Actor", "!" },                  // FinishInterpolation's poll
    { 384, "Actor", "!" },                  // Sleep's poll
    { 385, "Actor", "!" },                  // FinishAnim's poll
    { 501, "Controller", "!" },             // MoveTo's poll
    { 503, "Controller", "!" },             // MoveToward's poll
    { 509, "Controller", "!" },             // FinishRotation's poll
    { 511, "AIController", "!" },           // WaitToSeeEnemy's poll
    { 528, "Controller", "!" },             // WaitForLanding's poll

    // The content cache: lists and records read their loaded declarations.
    { 800, "CacheManager", "=" },           // InitCache
    { 801, "CacheManager", "u=s" },         // IsFirstSetContent
    { 802, "CacheManager", "u=s" },         // IsLaterSetContent
    { 803, "CacheManager", "u=s" },         // IsSecondSetContent
    { 804, "CacheManager", nullptr },       // GetGameTypeList
    { 805, "CacheManager", nullptr },       // GetMapList
    { 806, "CacheManager", nullptr },       // GetWeaponList
    { 807, "CacheManager", nullptr },       // GetVehicleList
    { 808, "CacheManager", nullptr },       // GetCrosshairList
    { 809, "CacheManager", nullptr },       // GetMutatorList
    { 810, "CacheManager", nullptr },       // GetAnnouncerList
    { 811, "CacheManager", "=&A?u" },       // GetTeamSymbolList
    { 818, "CacheManager", nullptr },       // GetGameRecord
    { 819, "CacheManager", nullptr },       // GetMapRecord
    { 830, "CacheManager", "u=s" },         // IsDefaultContent
    { 880, "CacheManager", nullptr },       // GetMutatorRecord
    { 881, "CacheManager", nullptr },       // GetWeaponRecord
    { 882, "CacheManager", nullptr },       // GetVehicleRecord
    { 883, "CacheManager", nullptr },       // GetAnnouncerRecord

    // Play info.
    { 700, "PlayInfo", "u=" },              // Clear
    { 701, "PlayInfo", "u=o" },             // AddClass
    { 702, "PlayInfo", "u=o" },             // RemoveClass
    { 703, "PlayInfo", "u=" },              // PopClass
    { 704, "PlayInfo", "u=sssbbs?s?s?u?u" }, // AddSetting
    { 705, "PlayInfo", "u=" },              // SaveSettings
    { 706, "PlayInfo", "u=is?s" },          // StoreSetting
    { 707, "PlayInfo", nullptr },           // GetSettings
    { 708, "PlayInfo", "i=s" },             // FindIndex
    { 709, "PlayInfo", "=b" },              // Sort

    // The AI pattern's wait for a goal and the polls of its three waits.
    { 1410, "Pattern", "=oii" },            // WaitForGoal
    { 1414, "Pattern", "!" },               // WaitForGoal's poll
    { 1415, "Pattern", "!" },               // SleepSound's poll
    { 1416, "Pattern", "!" },               // WaitForResult's poll
};

// Called by the registration of the natives themselves (NativesTables.cpp),
// which every program that runs the engine's script holds.
BYTE RegisterEngineNativeSignatures()
{
    return GRegisterNativeSignatures(GEngineBodySignatures, ARRAY_COUNT(GEngineBodySignatures));
}
