/*=============================================================================
    ProfileMenuFiles.cpp: the profile page "P_Profile" of the package
    "Menus". Its list box "ProfileNumberChoice" numbers the profiles stored
    on the flash memory (each item a button look with its number as the
    label), the panel beside it names the profile chosen and its
    completion, its validate button plays as that profile, and its new
    profile button leads to the keyboard. On a fresh flash memory the list
    and the panel are empty and the hint says so.
=============================================================================*/
#include "MenuParts.h"
#include "PauseMenu.h"

using namespace menu_parts;

std::vector<WArea> ProfilePageAreas()
{
    WElement List = HudInstance("ProfileNumberChoice", "", PROFILE_ListX, PROFILE_ListY);
    List.widget = 10;
    List.listLinks = { true, false, false };
    List.listBoxLinks[0].area = "ProfileItem";
    const WArea Page = Area(
        0, "P_Profile",
        { Backdrop("P_Profile", "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, {}),
          Text("Heading", u"PROFILES", 60, 30, 600, 70, MENU_HeadingSize, MenuTitleColor),
          Text("Text_NoProfile", u"##" MENU_ProfileHintKey, 60, 120, 600, 150, MENU_FontSize, MenuTitleColor), List,
          HudInstance("Ainst_ProfileInfo", "ProfileInfo", PROFILE_InfoX, PROFILE_ListY),
          Button("Button_NewProfile", MENU_ButtonX, MENU_ButtonY, "ButtonFace", "P_Keyboard", u"NEW PROFILE"),
          Button("ValidateChoice", MENU_ButtonX, MENU_ValidY, "ButtonFace", nullptr, u"PLAY") },
        { 0, 100, 0, 100 });
    WArea Item = LabelledButtonArea("ProfileItem", "BUTTON", PROFILE_ItemW, PROFILE_ItemH, 16, 6, MENU_HeadingSize);
    const WArea Info = Area(1, "ProfileInfo",
                            { Text("Text_Name", u"", 0, 0, 260, 28, MENU_HeadingSize, MenuTitleColor),
                              Text("Text_Completion", u"", 0, 40, 260, 60, MENU_FontSize, MenuTitleColor) },
                            { 0, 260, 0, 60 });
    return { Item, Info, Page };
}
