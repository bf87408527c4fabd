/*=============================================================================
    HudScripts.cpp: what the game's HUD actor shows of the player beyond
    health and ammunition, as the game's script: each tick the armour and
    sword bars and the weapon in the inventory's slot; on entering a level
    the guide's line of speech with its subtitles and, in the tutorial
    level, the tutorial's panel; and the start map's steam vent, which
    scalds the player's pawn a little every few seconds from its left and
    flashes the hit on the player's HUD (its splash and its arrow) for a
    moment; and, with them, the split-screen match's killer-mode HUD
    (KillerHudScripts.cpp).
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"

const char* const ContentHazardClass = "SteamVent";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_NotEqualObject   = UObjectNatives::NotEqual_ObjectObject,
        N_GreaterFloatFloat = UObjectNatives::Greater_FloatFloat,
        N_DivideFloatFloat = UObjectNatives::Divide_FloatFloat,
        N_SetTimer         = AActorNatives::SetTimer,
        N_DynamicActors    = AActorNatives::DynamicActors,
        N_SubtractVectorVector = UObjectNatives::Subtract_VectorVector,
        N_VSize            = UObjectNatives::VSize,
        N_AddIntInt        = UObjectNatives::Add_IntInt,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
    };

    // The vent's tuning: its timer's beat, a scald of a few points every
    // few beats, the hit's splash on the player's HUD for the beat after it
    // and its arrow, pointing left (0 ahead, 1 left, 2 right, 3 behind),
    // until the beat before the next scald.
    const FLOAT VentBeat = 0.5f;
    const INT   VentBeatsToScald = 7;
    const INT   VentDamage = 5;
    const INT   VentArrow = 1;
    // How far it reaches: over the start map's floor ahead of the player start.
    const FLOAT VentReach = 1500.f;

    UProperty* Field(UStruct* Owner, const char* Name) { return RequiredField(Owner, Name); }

    UFunction* HudNative(const char* Name, std::initializer_list<std::pair<const char*, char>> Parms)
    {
        return DeclareNative(AHUD_BaseHud::StaticClass(), Name, Parms);
    }

    // Code: Of.Member, a value of Size bytes, its end labelled End.
    void Member(FScriptAssembler& A, UProperty* Of, const char* End, BYTE Size, UProperty* Field_)
    {
        A.Context().Local(Of).ContextMember(End, Size).Instance(Field_).Label(End);
    }

    // SteamVent: an unseen actor of the start map that counts the beats of
    // its looping timer (its PostBeginPlay sets it) in Beats. Each Timer()
    // counts one; at VentBeatsToScald it scalds every player's pawn within
    // its reach, shows the hit on that player's HUD (the splash and the
    // arrow) and counts again from 0; a beat later it takes the splash off
    // again, and a beat before the next scald the arrow.
    void MakeSteamVent()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentHazardClass))
            return;
        UClass* const Vent = MakeScriptClass(Package, ContentHazardClass, AInfo::StaticClass());
        UIntProperty* const Beats = NewField<UIntProperty>(Vent, "Beats");
        UField** Tail = &Vent->Children;
        while (*Tail)
            Tail = &(*Tail)->Next;
        *Tail = Beats;
        Beats->Next = nullptr;
        FArchive NoArchive;
        Vent->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Vent, 1);
        SetDefault(Vent, "bHidden", "True");
        {
            FFunctionBuilder F(Vent, "PostBeginPlay", 0);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Native(N_SetTimer).FloatConst(VentBeat).True().EndParms();
            A.Return().Nothing();
            A.Into(Function);
        }
        UFunction* const Splash = HudNative("StartDrawHitSplashScreen", {});
        UFunction* const Unsplash = HudNative("StopDrawHitSplashScreen", {});
        UFunction* const Arrow = HudNative("StartDrawHitArrow", { { "Arrow", 'i' } });
        UFunction* const Unarrow = HudNative("StopDrawHitArrow", { { "Arrow", 'i' } });
        FFunctionBuilder F(Vent, "Timer", 0);
        UObjectProperty* const C = F.AddObject("C", APlayerController::StaticClass(), Local);
        UObjectProperty* const P = F.AddObject("P", APawn::StaticClass(), Local);
        UObjectProperty* const H = F.AddObject("H", AHUD_BaseHud::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Let().Instance(Beats).Native(N_AddIntInt).Instance(Beats).IntOne().EndParms();
        A.JumpIfNot("Counted").Native(N_EqualEqualIntInt).Instance(Beats).IntConst(VentBeatsToScald).EndParms();
        A.Let().Instance(Beats).IntZero();
        A.Label("Counted");
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(APlayerController::StaticClass()).Local(C);
        A.NameConst(NAME_None).EndParms().WordTo("Pop");
        A.Let().Local(H).DynamicCast(AHUD_BaseHud::StaticClass());
        Member(A, C, "Hud", sizeof(UObject*), Field(APlayerController::StaticClass(), "myHUD"));
        A.JumpIfNot("Scald").Native(N_NotEqualObject).Local(H).NoObject().EndParms();
        A.JumpIfNot("Splashed").Native(N_EqualEqualIntInt).Instance(Beats).IntOne().EndParms();
        A.Context().Local(H).ContextMember("Unsplashed", 0).Final(Unsplash).EndParms().Label("Unsplashed");
        A.Label("Splashed");
        A.JumpIfNot("Scald").Native(N_EqualEqualIntInt).Instance(Beats).IntConst(VentBeatsToScald - 1).EndParms();
        A.Context().Local(H).ContextMember("Unpointed", 0).Final(Unarrow).IntConst(VentArrow).EndParms();
        A.Label("Unpointed");
        A.Label("Scald").JumpIfNot("Next").Native(N_EqualEqualIntInt).Instance(Beats).IntZero().EndParms();
        A.Let().Local(P);
        Member(A, C, "Pawn", sizeof(UObject*), Field(AController::StaticClass(), "Pawn"));
        A.JumpIfNot("Next").Native(N_NotEqualObject).Local(P).NoObject().EndParms();
        A.JumpIfNot("Next").Native(N_GreaterFloatFloat).FloatConst(VentReach).Native(N_VSize);
        A.Native(N_SubtractVectorVector);
        Member(A, P, "At", sizeof(FVector), Field(AActor::StaticClass(), "Location"));
        A.Instance(Field(AActor::StaticClass(), "Location")).EndParms().EndParms().EndParms();
        A.Context().Local(P).ContextMember("Hurt", 0).Virtual("TakeDamage").IntConst(VentDamage).NoObject();
        A.Instance(Field(AActor::StaticClass(), "Location")).VectorConst(0.f, 0.f, 0.f).NoObject().EndParms();
        A.Label("Hurt");
        A.JumpIfNot("Next").Native(N_NotEqualObject).Local(H).NoObject().EndParms();
        A.Context().Local(H).ContextMember("Splash", 0).Final(Splash).EndParms().Label("Splash");
        A.Context().Local(H).ContextMember("Point", 0).Final(Arrow).IntConst(VentArrow).EndParms().Label("Point");
        A.Label("Next").Op(EX_IteratorNext);
        A.Label("Pop").Op(EX_IteratorPop);
        A.Return().Nothing();
        A.Into(Function);
    }
}

UFunction* MakeHudGaugesAndInventory()
{
    UFunction* const UpdateArmor = HudNative("UpdateArmorBar", { { "ArmorPercent", 'f' } });
    UFunction* const UpdateStamina = HudNative("UpdateStaminaBar", { { "Percent", 'f' } });
    UFunction* const WeaponChange =
        HudNative("SetHudWeaponChangeInfo", { { "WeaponName", 'y' }, { "WeaponSlot", 'i' } });
    MakeSteamVent();
    MakeKillerHudDriver();

    // UpdateHudGaugesAndInventory(), each tick of the game's HUD: the
    // armour bar filled to the pawn's share of its armour, the sword's
    // stamina bar full (the player's sword does not tire), and the
    // inventory's first slot showing the pawn's weapon.
    UClass* const Hud = AHUD_GCHud::StaticClass();
    FFunctionBuilder F(Hud, "UpdateHudGaugesAndInventory", 0);
    UObjectProperty* const PC = F.AddObject("PC", AController::StaticClass(), Local);
    UObjectProperty* const Pawn = F.AddObject("P", APawn::StaticClass(), Local);
    UObjectProperty* const Weapon = F.AddObject("W", AWP_Root::StaticClass(), Local);
    UFunction* const Function = F.Finish();

    UProperty* const ArmorMax = Field(APawn::StaticClass(), "ArmorMax");
    FScriptAssembler A;
    A.Let().Local(PC).Instance(Field(AHUD::StaticClass(), "PlayerOwner"));
    A.JumpIfNot("Done").Native(N_NotEqualObject).Local(PC).NoObject().EndParms();
    A.Let().Local(Pawn);
    Member(A, PC, "Owned", sizeof(UObject*), Field(AController::StaticClass(), "Pawn"));
    A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Pawn).NoObject().EndParms();
    A.JumpIfNot("Stamina").Native(N_GreaterFloatFloat);
    Member(A, Pawn, "MaxKnown", sizeof(FLOAT), ArmorMax);
    A.FloatConst(0.f).EndParms();
    A.Final(UpdateArmor).Native(N_DivideFloatFloat);
    Member(A, Pawn, "Armor", sizeof(FLOAT), Field(APawn::StaticClass(), "Armor"));
    Member(A, Pawn, "ArmorMax", sizeof(FLOAT), ArmorMax);
    A.EndParms().EndParms();
    A.Label("Stamina").Final(UpdateStamina).FloatConst(1.f).EndParms();
    A.Let().Local(Weapon).DynamicCast(AWP_Root::StaticClass());
    Member(A, Pawn, "Weapon", sizeof(UObject*), Field(APawn::StaticClass(), "Weapon"));
    A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Weapon).NoObject().EndParms();
    A.Final(WeaponChange);
    Member(A, Weapon, "Name", sizeof(BYTE), Field(AWP_Root::StaticClass(), "WeaponName"));
    A.IntZero().EndParms();
    A.Label("Done").Return().Nothing();
    A.Into(Function);
    return Function;
}

void MakeHudEntryFeedback(FScriptAssembler& A)
{
    UFunction* const Subtitle = HudNative("StartShowSubTitle", { { "strToDisplay", 's' } });
    UFunction* const Tutorial = HudNative("StartDrawTutorial", { { "TutorialName", 's' } });
    A.Final(Subtitle).StringConst(HudSubtitleKey).EndParms();
    // Only the tutorial level's menu set has the tutorial's page: elsewhere this shows nothing.
    A.Final(Tutorial).StringConst(HudTutorialArea).EndParms();
}
