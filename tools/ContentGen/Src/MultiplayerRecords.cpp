/*=============================================================================
    MultiplayerRecords.cpp: the content cache's records of what the
    split-screen set-up offers beside the maps: the match's game types (the
    split-screen deathmatch, the killer game of four players and the team
    game of three players or more), the player's weapon, each with the name
    the configuration page shows, and the crosshairs of the game's
    crosshair pack, whose lines the engine's own exporter writes.
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "MultiplayerMenus.h"
#include "Engine.h"

#include <stdexcept>
#include <string>

const char* const ContentCrosshairClass = "PlayerCrosshairs";

namespace
{
    // What the exporter says of each line goes to the generator's log, not
    // among its warnings.
    class FExportLog : public FFeedbackContext
    {
    public:
        void Serialize(const TCHAR* Text, EName Event) override { GLog->Serialize(Text, Event); }
        INT YesNof(const TCHAR* Fmt, ...) override { return 0; }
        void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override {}
        void EndSlowTask() override {}
        UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override { return 1; }
        void SetContext(FContextSupplier* InSupplier) override {}
    };

    // The pack's record lines as the export of its package writes them.
    std::string CrosshairCacheRecords()
    {
        UPackage* const Package = FindObject<UPackage>(nullptr, ContentGamePackage);
        UClass* const Pack = Package ? FindObject<UClass>(Package, ContentCrosshairClass) : nullptr;
        if (!Pack)
            return "";
        FExportLog Quiet;
        FFeedbackContext* const Warn = GWarn;
        GWarn = &Quiet;
        FString Lines;
        const UBOOL bWritten =
            ((UCacheManager*)UCacheManager::StaticClass()->GetDefaultObject())->CreatePackageEntry(Pack, Lines);
        GWarn = Warn;
        return bWritten ? std::string(*Lines) : std::string();
    }
}

void MakeCrosshairPack()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentCrosshairClass))
        return;
    // A white dot ringed in red and a red cross on white, beside the gun in
    // the weapons' package; only the pack's defaults name them. Two, so
    // that the pack's record lines have a line between them.
    UPackage* const Weapons = UObject::CreatePackage(nullptr, ContentWeaponPackage);
    UTexture* const Dot = MakeCellTexture(Weapons, "CrosshairDot", FColor(255, 255, 255), FColor(220, 40, 40), 4, 1);
    UTexture* const Cross = MakeCellTexture(Weapons, "CrosshairCross", FColor(220, 40, 40), FColor(255, 255, 255), 8, 0);
    if (!Dot || !Cross)
        throw std::runtime_error("No texture for a crosshair");
    UClass* const Pack = ContentScript::MakeScriptClass(Package, ContentCrosshairClass, UCrosshairPack::StaticClass());
    UCrosshairPack* const Defaults = (UCrosshairPack*)Pack->GetDefaultObject();
    const struct { const char* Name; UTexture* Texture; } Items[] = { { "DOT", Dot }, { "CROSS", Cross } };
    for (const auto& Each : Items)
    {
        Each.Texture->SetFlags(ObjectFlags_Standalone);
        FCrosshairItem& Item = Defaults->Crosshair(Defaults->Crosshair.AddZeroed());
        Item.FriendlyName = Each.Name;
        Item.CrosshairTexture = Each.Texture;
    }
}

std::string MultiplayerCacheRecords()
{
    std::string Text = std::string("Game=(ClassName=\"") + ContentMultiplayerGameClass +
                       "\",GameAcronym=\"DM\",MapListClassName=\"GameContent.MPMapList\",MapPrefix=\"M\","
                       "FallbackName=\"DEATHMATCH\",FallbackDesc=\"Each for himself\",TeamGame=0)\n"
                       "Game=(ClassName=\"" + ContentKillerGameClass +
                       "\",GameAcronym=\"KIL\",MapListClassName=\"GameContent.MPMapList\",MapPrefix=\"M\","
                       "FallbackName=\"KILLER\",FallbackDesc=\"Each his own target\",TeamGame=0)\n"
                       "Game=(ClassName=\"" + ContentTeamGameClass +
                       "\",GameAcronym=\"TDM\",MapListClassName=\"GameContent.MPMapList\",MapPrefix=\"M\","
                       "FallbackName=\"TEAMS\",FallbackDesc=\"Team against team\",TeamGame=1)\n"
                       "Weapon=(ClassName=\"GameContent.PlayerGun\",FallbackName=\"GUN\",FallbackDesc=\"A round a shot\")";
    const std::string Crosshairs = CrosshairCacheRecords();
    return Crosshairs.empty() ? Text : Text + "\n" + Crosshairs;
}
