// The HUD tests' world: a HUD page written with the UI package writer,
// loaded through the game's host engine and pushed on viewport 0's stack,
// a HUD over it, and a level whose information actor holds the clock the
// subtitles read. Any group of the page can be left out by its name.
#pragma once

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "PackageWriter.h"
#include "TuffaUIWorld.h"

namespace hudtest
{
using namespace tuffa_writer;

// An area instance playing an area of the same package (none when Area is empty).
inline WElement Instance(const char* Name, const char* Area = "", int16_t X = 0, int16_t Y = 0)
{
    // Widget kind 0 is the area instance.
    WElement E;
    E.widget = 0;
    E.name = Name;
    // An empty name leaves the instance without a link, ready for an operation of the HUD to fill,
    // as with SlotInfo and Ainst_Niv1.
    E.hasLink = *Area != 0;
    E.link.area = Area;
    // The element has one fixed state in place of keyframes.
    E.single = true;
    E.singleState.x = X;
    E.singleState.y = Y;
    return E;
}

// The box is given here as left, right, top, bottom, while SingleElement takes left, top, right,
// bottom. The reordering happens in this call, so a box of 1, 5, 2, 6 is passed on as 1, 2, 5, 6.
inline WElement Widget(int32_t Kind, const char* Name, int16_t L = 0, int16_t R = 20, int16_t T = 0, int16_t B = 20)
{
    return SingleElement(Kind, Name, L, T, R, B);
}

inline WElement Shape(const char* Name, int16_t L = 0, int16_t R = 20, int16_t T = 0, int16_t B = 20)
{
    return Widget(7, Name, L, R, T, B);
}

inline WElement Picture(const char* Name, int16_t L = 0, int16_t R = 20, int16_t T = 0, int16_t B = 20)
{
    return Widget(6, Name, L, R, T, B);
}

// A text field with the default 20 by 20 box and no text of its own.
inline WElement Label(const char* Name)
{
    return Widget(8, Name);
}

// The box is in the order left, right, top, bottom, as for the widgets. The type keeps its
// default, which only the pages change, to 0.
inline WArea Group(const char* Name, std::vector<WElement> Elements = {}, std::array<int16_t, 4> Box = { 0, 100, 0, 100 })
{
    WArea A;
    A.name = Name;
    A.elements = std::move(Elements);
    A.box = Box;
    return A;
}

// A picture that is one rectangle at frame 0 and another from frame 100 on.
inline WElement Bar(const char* Name, std::array<int16_t, 4> Full, std::array<int16_t, 4> Empty)
{
    WElement E;
    E.widget = 6;
    E.name = Name;
    // The keyframes are added in rising frame order. Between them the look is blended evenly, so a
    // left edge going from 0 to 40 stands at 20 halfway.
    for (const auto& [Frame, R] : { std::pair{ 0, Full }, std::pair{ 100, Empty } })
    {
        WKeyframe K;
        K.frame = Frame;
        K.state.left = R[0];
        K.state.right = R[1];
        K.state.top = R[2];
        K.state.bottom = R[3];
        E.keyframes.push_back(K);
    }
    return E;
}

// The localised strings the tests show, by key.
inline const std::vector<std::pair<std::string, std::u16string>>& Strings()
{
    // In the subtitles a tag in braces holds the second at which the next segment starts, and two
    // backslashes, written as four here, part the lines of a segment. OBJ_NONE is a key whose
    // string is empty, which is not the same as a key the table lacks.
    static const std::vector<std::pair<std::string, std::u16string>> Table = {
        { "OBJ_FIND", u"Find the key" },
        { "OBJ_NONE", u"" },
        { "WARN_TWO", u"Wait %d of %d seconds, 100%%" },
        { "WARN_TEXT", u"Name %s" },
        { "WARN_FOUR", u"%d %d %d %d" },
        { "SUB_TWO", u"First line{3}Second\\\\Third" },
        { "SUB_LONG", u"0123456789012345678901234567890123456789" },
        { "SUB_FIVE", u"A\\\\B\\\\C\\\\D\\\\E" },
        { "SUB_TAGS", u"One{2}Two{5}Three" },
        { "SUB_NOTAG", u"One{}Two" },
        { "SUB_OPEN", u"One{3" },
        { "ACTION", u"Cut" },
    };
    return Table;
}

// The HUD page "HUD" and the areas it plays; groups named in Without are left off the page.
inline WPackage HudPackage(const std::set<std::string>& Without = {})
{
    WPackage P;
    P.name = "hud";
    P.stringTablePresence = 1;
    P.stringTableName = "IngameLocalization";
    // The package stores the checksum of each key and not the key itself, so a string is found
    // only by hashing the same key again.
    for (const auto& [Key, Text] : Strings())
        P.strings.push_back({ Crc(Key), Text });

    // Pairs the instance's name on the page with the area it plays. The HUD finds a group by the
    // first, and the Area helper finds the second.
    struct FGroup { const char* Element; WArea Area; };
    std::vector<FGroup> Groups;
    // The six bars share one layout, a mask from 10 to 111. An odd width makes the rounding of a
    // half value visible. The prefixed name is a temporary, which lives long enough because Group
    // copies it.
    for (const char* Bar : { "Ainst_Lifebar", "Ainst_Armure", "Ainst_Katanabar", "Ainst_LifebarNPC", "Ainst_KatanabarNPC",
                             "Ainst_StaminabarNPC" })
        Groups.push_back({ Bar, Group((std::string("G_") + Bar).c_str(), { Shape("rect_mask", 10, 111) }) });
    // The step instance starts without an area, since DisplayCombo links the picture.
    Groups.push_back({ "Ainst_ComboSword", Group("ComboSword", { Instance("Ainst_Niv1") }) });
    Groups.push_back({ "Ainst_MainObjective", Group("MainObjective", { Label("Txt_Objectif1") }) });
    // Uses the same label name as the main objective, so a label has to be looked up within its
    // group and not across the package.
    Groups.push_back({ "Ainst_SecondaryObjectives", Group("SecondaryObjectives", { Label("Txt_Objectif1") }) });
    Groups.push_back({ "Ainst_Chrono", Group("Chrono", { Label("T_Time_Chrono") }) });
    Groups.push_back({ "Ainst_SwordCounter", Group("SwordCounter", { Label("Txt_Action"), Label("Nb_OKPlayer"), Label("Nb_Total") }) });
    Groups.push_back({ "Ainst_TextSave", Group("TextSave", { Picture("Saved") }) });
    Groups.push_back({ "Ainst_MessageWarning", Group("MessageWarning", { Label("Txt_Message") }) });
    Groups.push_back({ "Ainst_MessageReculer", Group("MessageReculer", { Label("Element1") }) });
    // AmmoCountInfo and FreezeShot play areas added further down. SlotInfo and KeyInfo stay empty
    // until a weapon, slot or key picture is linked.
    Groups.push_back({ "AInst_Inventaire", Group("Inventaire", { Label("Txt_Grenade"), Instance("AmmoCountInfo", "AmmoCountInfo"),
                                                                 Instance("FreezeShot", "FreezeShot"), Instance("SlotInfo"),
                                                                 Instance("KeyInfo") }) });
    Groups.push_back({ "Ainst_FreezeTimeBar", Group("FreezeTimeBar", { Instance("Ainst_FreezeTimeElm", "FreezeTimeElm") }) });
    Groups.push_back({ "Text_PickWeapon", Group("PickWeapon", { Label("Txt_NameWeapon") }) });
    Groups.push_back({ "Text_PickAmmo", Group("PickAmmo", { Label("Txt_Nb_AmmoGot"), Label("Txt_NameWeapon") }) });
    Groups.push_back({ "Text_PickGrenade", Group("PickGrenade", { Label("Txt_Nb_AmmoGot"), Label("Txt_NameWeapon") }) });
    Groups.push_back({ "Text_Vuvered", Group("Vuvered", { Label("Txt_Nb_Vuvered") }) });
    Groups.push_back({ "Text_PickKey", Group("PickKey", { Picture("Key") }) });
    Groups.push_back({ "Text_PickJacket", Group("PickJacket", { Label("Txt_JacketDesc") }) });
    // The cursor's offset of 5, 20 is read back by a test as its resting place, so the two have to
    // change together.
    Groups.push_back({ "Ainst_Scope", Group("Scope", { Instance("ainst_middle", "Cursor", 5, 20), Instance("ainst_Interaction"),
                                                       Instance("ainst_IronSight", "IronSight"), Picture("img_centerNormal"),
                                                       Instance("ainst_stab", "Stab") },
                                            { 0, 64, 0, 48 }) });
    // The parts go clockwise from the top left corner: top left, top right, bottom right, bottom
    // left.
    Groups.push_back({ "ainst_Lock", Group("Lock", { Picture("LockPart00", 1, 5, 2, 6), Picture("LockPart01", 30, 34, 2, 6),
                                                     Picture("LockPart02", 30, 34, 12, 16), Picture("LockPart03", 1, 5, 12, 16) },
                                           { 0, 40, 0, 20 }) });
    Groups.push_back({ "Ainst_Sniper", Group("Sniper", { Shape("Cache_Snipe", 0, 100, 0, 50), Picture("Scope_Zoom") }) });
    Groups.push_back({ "Ainst_GunFight", Group("GunFight", { Picture("SpashScreen"), Instance("AInst_Arrow00", "Arrow0"),
                                                             Instance("AInst_Arrow01", "Arrow1"), Instance("AInst_Arrow02", "Arrow2"),
                                                             Instance("AInst_Arrow03", "Arrow3") }) });
    // The old and the new subtitle groups are both on the page, so a test can see that the old one
    // is hidden.
    Groups.push_back({ "Ainst_Subtitles", Group("OldSubtitles", { Label("Txt_Subtitles") }) });
    Groups.push_back({ "Ainst_SubtitlesNew", Group("Subtitles", { Label("Txt_Subtitles0"), Label("Txt_Subtitles1"),
                                                                  Label("Txt_Subtitles2"), Label("Txt_Subtitles3") }) });

    WArea Page = Group("HUD");
    // Type 0 marks the area as a page, which FindPage can then find by its name.
    Page.type = 0;
    for (FGroup& G : Groups)
    {
        // Only the instance is left out. The elements keep the order of Groups, so with nothing
        // left out element 0 is Ainst_Lifebar.
        if (!Without.count(G.Element))
            Page.elements.push_back(Instance(G.Element, G.Area.name.c_str()));
        // The area goes into the package even when its instance is left off, so a lacking group
        // means one the page does not hold.
        P.areas.push_back(G.Area);
    }
    // The page is copied into the package, so it is added only once its elements are complete.
    P.areas.push_back(Page);

    // The areas the groups play and the pictures the operations link.
    P.areas.push_back(Group("AmmoCountInfo", { Label("Txt_AmmoLeft"), Label("Txt_ClipContent") }));
    WArea Freeze = Group("FreezeShot", { Shape("FreezeShotMask") });
    // A resting angle other than 0 shows whether the gauge turns from the authored angle or from
    // zero.
    Freeze.elements[0].singleState.angle = 30.f;
    P.areas.push_back(Freeze);
    // The two parts shrink to different sizes, so a mix-up of left and right would show in the
    // rectangles.
    P.areas.push_back(Group("FreezeTimeElm", { Bar("FreezeTime_bar", { 0, 100, 0, 10 }, { 40, 60, 2, 8 }),
                                               Bar("FreezeTime_bar1", { 100, 200, 0, 10 }, { 150, 154, 4, 6 }) }));
    P.areas.push_back(Group("Cursor", { Instance("CursorPart00", "", 10, 10), Instance("CursorPart01", "", 10, 10),
                                        Instance("CursorPart02", "", 10, 10), Instance("CursorPart03", "", 10, 10) }));
    for (const char* Name : { "IronSight", "Stab", "Arrow0", "Arrow1", "Arrow2", "Arrow3" })
        P.areas.push_back(Group(Name, { Picture("Picture") }));
    // Just a few of the pictures exist. The weapon ones include both ends of the table: slot 0
    // with weapon 0 and slot 1 with weapon 10.
    for (const char* Name : { "A_Combo1_Niv2_Finnish", "A_Combo3_Niv3_Finnish", "A_Weapon00_Slot00", "A_Weapon10_Slot01",
                              "A_WeaponSelected_Slot01", "A_WeaponSelected_Slot02", "A_InventoryKeyPass", "A_Weapon03_Cursor",
                              "A_Action_Cadre", "A_Action_CadreRed" })
        P.areas.push_back(Group(Name, { Picture("Picture") }));
    return P;
}

// The string is built from the whole range of bytes, so zero bytes within the package are kept.
inline std::string Bytes(const WPackage& Package)
{
    const std::vector<uint8_t> Data = Write(Package, false);
    return std::string(Data.begin(), Data.end());
}

inline std::u16string Str(const tuffa::Text* Text)
{
    return Text ? std::u16string(Text->GetStringStr().begin(), Text->GetStringStr().end()) : u"<none>";
}
} // namespace hudtest

// The UI subsystem up with the game's host engine, and a level clock.
class HudWorld : public TuffaUIWorld
{
protected:
    void SetUp() override
    {
        TuffaUIWorld::SetUp();
        // The level is created after the base set-up.
        Level = NewObject<ULevel>();
        Info = (ALevelInfo*)UObject::StaticConstructObject(ALevelInfo::StaticClass(), Level, NAME_None, 0, nullptr, GError);
        // The information actor becomes the level's first actor, the place where Unreal keeps it.
        Level->Actors.AddItem(Info);
        // The clock starts at 100 and not at 0, so a subtitle time counted from zero and not from
        // the start would be noticed.
        Info->TimeSeconds = 100.f;
    }

    void TearDown() override
    {
        // The HUD goes before the base tears down, since it points to a page and package loaded
        // through the host. A test that made none, or deleted its own, leaves a null here, which
        // delete accepts.
        delete Hud;
        TuffaUIWorld::TearDown();
    }

    // Loads a package written from the description and answers it.
    tuffa::Package* LoadPackage(const tuffa_writer::WPackage& Description, const char* File)
    {
        // The bytes are filed under the folder and name joined, the same path that the host is
        // asked for next.
        Files.Files[std::string("../tuffa/") + File] = hudtest::Bytes(Description);
        return Host->LoadPackage("../tuffa/", File);
    }

    // A HUD set up over the page "HUD" of the described package, as the UI subsystem makes it.
    HUDImplementation* MakeHud(const tuffa_writer::WPackage& Description = hudtest::HudPackage())
    {
        // Meant for one call a test: a second one would overwrite Hud without freeing the first.
        tuffa::Package* const Package = LoadPackage(Description, "hud.tfb");
        // ASSERT cannot be used here, because it returns without a value and this method has to
        // answer one.
        EXPECT_NE(Package, nullptr);
        Page = tuffa::Util::FindPage(Package, "HUD");
        EXPECT_NE(Page, nullptr);
        Host->PushPage(Page, 0, false, 0);
        Hud = new HUDImplementation();
        // The page and the package have to be set before Init, which looks its groups up in them.
        Hud->m_pPage = Page;
        Hud->m_pPackage = Package;
        // The answer is kept and not checked, since some tests leave groups out to make Init fail.
        bInit = Hud->Init(Level);
        return Hud;
    }

    // Searches the HUD's own package, so it can be called only after MakeHud. It goes by the name
    // of the area, such as "Cursor", and not of the instance that plays it.
    tuffa::Area* Area(const char* Name) const { return tuffa::Util::FindAreaInPackage(Hud->m_pPackage, Name); }

    ULevel* Level = nullptr;
    ALevelInfo* Info = nullptr;
    // Belongs to the loaded package, so the fixture does not free it.
    tuffa::Page* Page = nullptr;
    // Owned by the fixture and freed in TearDown. A test that deletes it must set it to null.
    HUDImplementation* Hud = nullptr;
    bool bInit = false;
};
