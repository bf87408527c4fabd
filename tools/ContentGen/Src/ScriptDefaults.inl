// ScriptDefaults.inl: class defaults the script of a class would give, set
// before its package is written: SCRIPT_DEFAULT(Class, Property, text form).
// Each row is passed on to the subclasses at once, so a subclass's own row
// comes after its parent's.

SCRIPT_DEFAULT("Actor",      "Role",          "4")
SCRIPT_DEFAULT("Actor",      "DrawType",      "1")
SCRIPT_DEFAULT("Actor",      "DrawScale",     "1.0")
SCRIPT_DEFAULT("Actor",      "DrawScale3D",   "(X=1.0,Y=1.0,Z=1.0)")
SCRIPT_DEFAULT("Actor",      "CollisionRadius", "22.0")
SCRIPT_DEFAULT("Actor",      "CollisionHeight", "22.0")
SCRIPT_DEFAULT("Actor",      "Mass",          "100.0")
SCRIPT_DEFAULT("Actor",      "bMovable",      "True")
SCRIPT_DEFAULT("LevelInfo",  "TimeDilation",  "1.0")
// The level's model is world geometry: it blocks whatever collides with the world.
SCRIPT_DEFAULT("LevelInfo",  "bWorldGeometry", "True")
SCRIPT_DEFAULT("LevelInfo",  "Title",         "Untitled")
SCRIPT_DEFAULT("GameInfo",   "GameName",      "Game")
SCRIPT_DEFAULT("GameInfo",   "PlayerControllerClassName", "Engine.PlayerController")
SCRIPT_DEFAULT("Triggers",   "bCollideActors", "True")
SCRIPT_DEFAULT("PhysicsVolume", "Gravity",          "(X=0.0,Y=0.0,Z=-950.0)")
SCRIPT_DEFAULT("PhysicsVolume", "GroundFriction",   "8.0")
SCRIPT_DEFAULT("PhysicsVolume", "TerminalVelocity", "2500.0")
SCRIPT_DEFAULT("Pawn",          "Health",           "100")
// Its full health, whose share of it its bars and beacons show.
SCRIPT_DEFAULT("Pawn",          "HealthMax",        "100")
// A pawn walks at up to 440 units a second and gets there quickly.
SCRIPT_DEFAULT("Pawn",          "GroundSpeed",      "440.0")
SCRIPT_DEFAULT("Pawn",          "AccelRate",        "2048.0")
// It jumps about 47 units high and crouches to half its height.
SCRIPT_DEFAULT("Pawn",          "JumpZ",            "300.0")
SCRIPT_DEFAULT("Pawn",          "bCanCrouch",       "True")
SCRIPT_DEFAULT("Pawn",          "CrouchRadius",     "22.0")
SCRIPT_DEFAULT("Pawn",          "CrouchHeight",     "11.0")
// Its eyes are 16 above its middle, 6 under its top; looking through its
// own pawn, a player does not see that pawn.
SCRIPT_DEFAULT("Pawn",          "BaseEyeHeight",    "16.0")
SCRIPT_DEFAULT("Pawn",          "EyeHeight",        "16.0")
SCRIPT_DEFAULT("Pawn",          "bOwnerNoSee",      "True")
SCRIPT_DEFAULT("ParticleEmitter", "SpawnFromOtherEmitter",       "-1")
SCRIPT_DEFAULT("ParticleEmitter", "AddLocationFromOtherEmitter", "-1")
SCRIPT_DEFAULT("ParticleEmitter", "AddVelocityFromOtherEmitter", "-1")
SCRIPT_DEFAULT("ParticleEmitter", "Opacity",                     "1.0")
SCRIPT_DEFAULT("ParticleEmitter", "ColorMultiplierRange",
               "(X=(Min=1.0,Max=1.0),Y=(Min=1.0,Max=1.0),Z=(Min=1.0,Max=1.0))")
SCRIPT_DEFAULT("Mover",         "bIsAMover",        "True")
// Vehicles stall only far above any map.
SCRIPT_DEFAULT("LevelInfo",  "StallZ",        "1000000.0")
// The path builder's scout: arrival allows for its full height, the taller test size.
SCRIPT_DEFAULT("Scout",         "CollisionHeight",  "95.0")
// A scattered decoration shows its static mesh.
SCRIPT_DEFAULT("DecoVolumeObject", "DrawType", "8")
// A shadow image is a small square render target.
SCRIPT_DEFAULT("ShadowBitmapMaterial", "USize",  "128")
SCRIPT_DEFAULT("ShadowBitmapMaterial", "VSize",  "128")
SCRIPT_DEFAULT("ShadowBitmapMaterial", "UClamp", "128")
SCRIPT_DEFAULT("ShadowBitmapMaterial", "VClamp", "128")
SCRIPT_DEFAULT("ShadowBitmapMaterial", "UBits",  "7")
SCRIPT_DEFAULT("ShadowBitmapMaterial", "VBits",  "7")
// Replication: every actor is sent at the usual rate and with its movement;
// pawns go out as dumb proxies (placed where the server says), player
// controllers as the autonomous proxies of their own players.
SCRIPT_DEFAULT("Actor",      "NetPriority",        "1.0")
SCRIPT_DEFAULT("Actor",      "NetUpdateFrequency", "100.0")
SCRIPT_DEFAULT("Actor",      "bReplicateMovement", "True")
SCRIPT_DEFAULT("Pawn",       "RemoteRole",         "1")
SCRIPT_DEFAULT("Pawn",       "NetPriority",        "2.0")
SCRIPT_DEFAULT("PlayerController", "RemoteRole",   "3")
// A pawn is seen at its full sight distance and heard at the loudness of
// its noises; a player's controller is a player's (its pawn is seen as one).
SCRIPT_DEFAULT("Pawn",             "Visibility",     "128")
SCRIPT_DEFAULT("Pawn",             "SoundDampening", "1.0")
// A pawn comes with some armour, which the player's HUD shows.
SCRIPT_DEFAULT("Pawn",             "ArmorMax",       "100.0")
SCRIPT_DEFAULT("Pawn",             "Armor",          "60.0")
SCRIPT_DEFAULT("PlayerController", "bIsPlayer",      "True")
// An AI's pawn moves at its full speed unless its mind slows it down: a
// move starts at MaxDesiredSpeed, and a pawn left at 0 never gets going.
SCRIPT_DEFAULT("Pawn",             "DesiredSpeed",    "1.0")
SCRIPT_DEFAULT("Pawn",             "MaxDesiredSpeed", "1.0")
// A volume says it is one: play's start lists the volumes by it, so that an
// actor placed inside one is touching it (and in it, for a physics volume)
// before its first step.
SCRIPT_DEFAULT("Volume",           "bIsAVolume",      "True")
// A missing material draws the engine's default texture.
SCRIPT_DEFAULT("Material",   "DefaultMaterial", "Texture'Engine.DefaultTexture'")
