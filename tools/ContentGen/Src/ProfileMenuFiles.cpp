/*=============================================================================
    ProfileMenuFiles.cpp: the profile page "P_Profile" of the package
    "Menus". Its list box "ProfileNumberChoice" numbers the profiles stored
    on the flash memory (each item a button look with its number as the
    label), between its step buttons up and down, its scroll bar
    "ProfileScroll" beside it; the panel beside them names the profile chosen and its
    completion, its validate button plays as that profile, and its new
    profile button leads to the keyboard. On a fresh flash memory the list
    and the panel are empty and the hint says so.
=============================================================================*/
#include "MenuParts.h"
#include "PauseMenu.h"

using namespace menu_parts;

namespace menu_parts
{
    WArea StateButtonArea(const char* Name, const char* Material, int16_t W, int16_t H)
    {
        WArea Result = ButtonArea(Name, Material, W, H, MenuButtonColor);
        WElement& Face = Result.elements.front();
        const FColor Looks[5] = { MenuButtonColor, FColor(170, 90, 20, 255), FColor(110, 110, 120, 255), MenuTitleColor,
                                  FColor(245, 180, 80, 255) };
        Face.single = false;
        Face.keyframes.clear();
        for (int State = 0; State < 5; State++)
        {
            WKeyframe Key;
            Key.frame = State * 10;         // the button's timing of that state
            Key.state = Face.singleState;   // held, not blended, until the next state's
            Key.state.color = ColorWord(Looks[State]);
            Face.keyframes.push_back(Key);
        }
        return Result;
    }
}

namespace
{
    // A step button of the list: a bar as wide as the items, marked with Sign.
    WArea StepArea(const char* Name, const char16_t* Sign)
    {
        WArea Result = StateButtonArea(Name, "BUTTON", PROFILE_ItemW, PROFILE_StepH);
        Result.elements.push_back(
            Text("Sign", Sign, 44, 5, PROFILE_ItemW, PROFILE_StepH, MENU_FontSize, MenuLabelColor));
        return Result;
    }

    // The list's scroll bar: a vertical slider whose first position is at
    // the top, as long as the item slots; its knob shows the first profile drawn.
    WElement ScrollBar()
    {
        WElement Result;
        Result.widget = 12;
        Result.name = "ProfileScroll";
        Result.single = true;
        Result.singleState.x = PROFILE_ScrollX;
        Result.singleState.y = PROFILE_ListY + PROFILE_StepH;
        Result.sliderMin = 0;
        Result.sliderMax = 0;
        Result.sliderInteger = 1;
        Result.sliderOrientation = 1;
        Result.sliderDirection = 1;
        Result.sliderHasLinks = { false, false, true, true };
        Result.sliderLinks[2].area = "ProfileScrollKnob";
        Result.sliderLinks[3].area = "ProfileScrollTrack";
        return Result;
    }
}

std::vector<WArea> ProfilePageAreas()
{
    WElement List = HudInstance("ProfileNumberChoice", "", PROFILE_ListX, PROFILE_ListY);
    List.widget = 10;
    List.listLinks = { true, true, true };
    List.listBoxLinks[0].area = "ProfileItem";
    List.listBoxLinks[0].duplicated = true;     // each profile its own copy of the look
    List.listBoxLinks[1].area = "ProfileListUp";
    List.listBoxLinks[2].area = "ProfileListDown";
    List.listSlots = PROFILE_Slots;
    List.slider = "ProfileScroll";
    const WArea Page = Area(
        0, "P_Profile",
        { Backdrop("P_Profile", "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, {}),
          Text("Heading", u"PROFILES", 60, 30, 600, 70, MENU_HeadingSize, MenuTitleColor),
          Text("Text_NoProfile", u"##" MENU_ProfileHintKey, 60, 120, 600, 150, MENU_FontSize, MenuTitleColor), List,
          ScrollBar(), HudInstance("Ainst_ProfileInfo", "ProfileInfo", PROFILE_InfoX, PROFILE_ListY),
          Button("Button_NewProfile", MENU_ButtonX, MENU_ButtonY, "ButtonFace", "P_Keyboard", u"NEW PROFILE"),
          Button("ValidateChoice", MENU_ButtonX, MENU_ValidY, "ButtonFace", nullptr, u"PLAY") },
        { 0, 100, 0, 100 });
    WArea Item = StateButtonArea("ProfileItem", "BUTTON", PROFILE_ItemW, PROFILE_ItemH);
    Item.elements.push_back(Text("Label", u"", 16, 6, PROFILE_ItemW, PROFILE_ItemH, MENU_HeadingSize, MenuLabelColor));
    const WArea Info = Area(1, "ProfileInfo",
                            { Text("Text_Name", u"", 0, 0, 260, 28, MENU_HeadingSize, MenuTitleColor),
                              Text("Text_Completion", u"", 0, 40, 260, 60, MENU_FontSize, MenuTitleColor) },
                            { 0, 260, 0, 60 });
    const int16_t TrackH = PROFILE_Slots * PROFILE_ItemH;
    return { Item,
             Info,
             StepArea("ProfileListUp", u"UP"),
             StepArea("ProfileListDown", u"DOWN"),
             ButtonArea("ProfileScrollTrack", "BUTTON", PROFILE_ScrollW, TrackH, FColor(20, 30, 70, 255)),
             StateButtonArea("ProfileScrollKnob", "BUTTON", PROFILE_ScrollW, PROFILE_KnobH),
             Page };
}
