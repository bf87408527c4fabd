/*=============================================================================
    HudSetUp.cpp: the HUD's set-up: the names Init looks up, the resting
    state of every group, the lookups by name and the localised strings.
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

// Keys and names are cut to this many bytes before they are hashed.
static constexpr INT MAX_KEY_LENGTH = 1024;

// ----------------------------------------------------------------------------
// Localisation.
// ----------------------------------------------------------------------------
static tuffa::Id LocalizationTableId()
{
    // The table's name is hashed on the first call and the result is kept, as every localised
    // lookup needs it.
    static const tuffa::Id Table = tuffa::Id::Hash(tuffa::TextBase::LOCALIZATION_TABLE);
    return Table;
}

static tuffa::StringResourceExternalId ResourceOf(const FString& Key)
{
    // The extra byte leaves room for the terminating zero. Keys that differ only beyond the limit
    // end up with the same identifier.
    char Bytes[MAX_KEY_LENGTH + 1];
    appStrncpy(Bytes, *Key, MAX_KEY_LENGTH + 1);
    // A string is identified by two hashes together, the table's and the key's.
    return { LocalizationTableId().GetValue(), tuffa::Id::Hash(Bytes).GetValue() };
}

// The string of a key, or null; a key the table lacks is logged, once.
static const tuffa::StringResource* FindLocalized(const FString& Key)
{
    // Mixed into the key's hash below, this tag keeps reports about keys apart from those about
    // page groups, which pass through the same FirstReportOf.
    enum { KIND_Key = 0x6B657920 };     // "key "
    tuffa::StringServer* const Server = tuffa::StringServer::ms_singleton;
    const tuffa::StringResourceExternalId Id = ResourceOf(Key);
    const tuffa::StringResource* const Resource = Server ? Server->FindStringResource(Id) : nullptr;
    // Without a string server nothing is logged: the key cannot be called missing when there is no
    // table to search.
    if (!Resource && Server && FirstReportOf(Id.m_stringResourceId ^ KIND_Key))
        GLog->Logf("HUD: the string table %s has no string for the key \"%s\": its text shows without it",
                   tuffa::TextBase::LOCALIZATION_TABLE, *Key);
    return Resource;
}

void SetLocalizedStringKey(tuffa::Text* Text, FString& Key)
{
    if (!Text)
        return;
    // Called for its log line alone, so the result is dropped. The text receives the identifier,
    // not the string, and receives it even when the lookup finds nothing.
    FindLocalized(Key);
    Text->SetStringResource(ResourceOf(Key));
}

tuffa::ustring GetLocalizedWString(FString& Key)
{
    const tuffa::StringResource* const Resource = FindLocalized(Key);
    // A missing key gives an empty string, which the caller cannot tell from an entry that is
    // itself empty.
    return Resource ? Resource->GetString() : tuffa::ustring();
}

tuffa::ustring HudNumber(int Value)
{
    // Sixteen bytes are enough for a 32-bit value: the longest, -2147483648, takes 11 characters
    // and the terminating zero.
    char Bytes[16];
    appSnprintf(Bytes, sizeof(Bytes), "%d", Value);
    return tuffa::StringUtil::ToUnicode(Bytes);
}

// Expands %d, %i and %% by hand, so a translated string cannot make the code read arguments that
// do not exist. With the arguments 3, 5 and 0, "%d/%d" becomes "3/5" and the unused 0 does no
// harm.
tuffa::ustring FormatLocalizedInts(const tuffa::ustring& Format, const int (&Args)[3])
{
    // The result fits the 1024-character buffer the texts were sized for.
    static constexpr size_t MAX_LENGTH = 1023;
    tuffa::ustring Result;
    INT Used = 0;
    for (size_t i = 0; i < Format.size(); i++)
    {
        if (Format[i] != u'%')
        {
            Result += Format[i];
            continue;
        }
        // Takes the character after the percent sign and moves past it. A percent sign at the very
        // end gives a zero, which matches no conversion and so falls to the last branch.
        const char16_t Conversion = i + 1 < Format.size() ? Format[++i] : u'\0';
        // A fourth number, or a conversion with a width such as %02d, also reaches the last
        // branch. The whole format then comes back unexpanded, and what was built so far is
        // dropped.
        if (Conversion == u'%')
            Result += u'%';
        else if ((Conversion == u'd' || Conversion == u'i') && Used < 3)
            Result += HudNumber(Args[Used++]);
        else
            return Format;  // anything else would read arguments nobody passed
    }
    // The cut is made on the finished text, after the numbers are in, so a long value may be
    // shortened too.
    if (Result.size() > MAX_LENGTH)
        Result.resize(MAX_LENGTH);
    return Result;
}

float GetSeconds(ULevel* Level)
{
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    // Without a level or its info the time comes from another clock. Subtract only times read from
    // the same one, since the two need not start together.
    return Info ? Info->TimeSeconds : (float)appSeconds();
}

// ----------------------------------------------------------------------------
// Lookups.
// ----------------------------------------------------------------------------
template <class TWidget>
static TWidget* WidgetOf(const tuffa::Area* Area, const char* Name, tuffa::WidgetType Kind)
{
    // Follows the name to an element, then to its widget, and gives null as soon as either is
    // absent.
    tuffa::Element* const Element = Area ? tuffa::Util::FindElementInArea(Area, Name) : nullptr;
    tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    // The kind is checked before the cast, so a name that belongs to another sort of widget gives
    // null, just like a name the area lacks.
    return Widget && Widget->IsKindOf(Kind) ? static_cast<TWidget*>(Widget) : nullptr;
}

tuffa::AreaInstance* HUDImplementation::RetrieveAreaInstanceInArea(tuffa::Area* Area, const char* Name)
{
    return WidgetOf<tuffa::AreaInstance>(Area, Name, tuffa::WidgetType::AREA_INSTANCE);
}

tuffa::AreaInstance* HUDImplementation::RetrieveAreaInstance(tuffa::Page* Page, const char* Name)
{
    // A page is itself an area, so the lookup inside an area serves for the page as well.
    return RetrieveAreaInstanceInArea(Page, Name);
}

tuffa::Area* HUDImplementation::RetrieveAreaInArea(tuffa::Area* Area, const char* Name)
{
    // Gives the area the widget links to, not the widget. Null therefore means one of two things:
    // no such widget, or a widget that links to nothing.
    return LinkedArea(RetrieveAreaInstanceInArea(Area, Name));
}

tuffa::Area* HUDImplementation::RetrieveArea(tuffa::Page* Page, const char* Name)
{
    return RetrieveAreaInArea(Page, Name);
}

tuffa::RectShape* HUDImplementation::RetrieveRectShape(tuffa::Area* Area, const char* Name)
{
    return WidgetOf<tuffa::RectShape>(Area, Name, tuffa::WidgetType::RECT_SHAPE);
}

tuffa::Image* HUDImplementation::RetrieveImage(tuffa::Area* Area, const char* Name)
{
    return WidgetOf<tuffa::Image>(Area, Name, tuffa::WidgetType::IMAGE);
}

tuffa::Text* HUDImplementation::RetrieveText(tuffa::Area* Area, const char* Name)
{
    return WidgetOf<tuffa::Text>(Area, Name, tuffa::WidgetType::TEXT);
}

tuffa::Area* HUDImplementation::ScopeArea() const
{
    // Read from the widget at each call rather than stored, so the answer follows the link when it
    // changes. ScopeCursorArea works the same way.
    return LinkedArea(m_pScope);
}

tuffa::Area* HUDImplementation::ScopeCursorArea() const
{
    return LinkedArea(m_pScopeGunCursor);
}

// ----------------------------------------------------------------------------
// Set-up.
// ----------------------------------------------------------------------------
HUDImplementation::~HUDImplementation()
{
    // The page may already be gone with its package: only the handler learns that this HUD is.
    if (m_pSubtitlesHandler)
        m_pSubtitlesHandler->m_pHud = nullptr;
}

// The groups of the page the set-up looks up: those the page lacks are
// logged in one line, once a run, and the HUD goes on without them.
static void ReportMissingGroups(const tuffa::Page* Page)
{
    // This list is separate from the names used by the set-up methods: a group added there is
    // reported as missing only if it is added here too. Ainst_Subtitles, which InitSubtitles
    // merely hides, is not listed.
    static const char* const Groups[] = {
        "Ainst_Lifebar", "Ainst_Armure", "Ainst_Katanabar", "Ainst_LifebarNPC", "Ainst_KatanabarNPC",
        "Ainst_StaminabarNPC", "Ainst_ComboSword", "Ainst_MainObjective", "Ainst_SecondaryObjectives", "Ainst_Chrono",
        "Ainst_SwordCounter", "Ainst_TextSave", "Ainst_MessageWarning", "Ainst_MessageReculer", "AInst_Inventaire",
        "Ainst_FreezeTimeBar", "Text_PickWeapon", "Text_PickAmmo", "Text_PickGrenade", "Text_Vuvered", "Text_PickKey",
        "Text_PickJacket", "Ainst_Scope", "ainst_Lock", "Ainst_Sniper", "Ainst_GunFight", "Ainst_SubtitlesNew",
    };
    enum { KIND_Groups = 0x67727073 };  // "grps"
    // A HUD without a page logs no list, as there is nothing to search.
    if (!Page)
        return;
    FString Missing;
    // The test is for the name alone. An element of the right name but the wrong widget kind
    // passes here, although the typed lookups give null for it.
    for (const char* Group : Groups)
        if (!tuffa::Util::FindElementInArea(Page, Group))
            Missing += FString(Missing.Len() ? ", " : "") + Group;
    // The checksum covers the joined names, so the same gaps are logged once for all the HUDs that
    // have them, while a page lacking a different set gets its own line.
    if (Missing.Len() && FirstReportOf(appMemCrc(*Missing, Missing.Len(), KIND_Groups)))
        GLog->Logf("HUD: the page lacks %s: the HUD goes on without them", *Missing);
}

bool HUDImplementation::Init(ULevel* Level)
{
    // Scope set-up comes last because it is the one step of the four that can fail as written in
    // this file: the gauges, objectives and inventory are ready by then. The inventory step must
    // also fill m_pInventory before it sets up the freeze shot.
    const bool bResult = InitGauges() && InitObjectives() && InitInventory() && InitScope();
    // Hit feedback and subtitles are set up even after a failure above, and neither affects the
    // result returned.
    InitGunFight();
    InitSubtitles(Level);
    ReportMissingGroups(m_pPage);
    // Without the reticle the HUD works on without its aiming operations.
    if (!bResult)
        GLog->Logf("HUD loading error");
    return bResult;
}

bool HUDImplementation::IsVisible()
{
    return m_pPage && m_pPage->IsVisible();
}

void HUDImplementation::SetVisible(bool bVisible)
{
    // With false, the page's own flag changes and its elements are not forced along, as they would
    // be through Show. Groups resting hidden thus stay hidden when the HUD comes back.
    if (m_pPage)
        m_pPage->SetVisible(bVisible, false);
}

// A bar's mask as loaded; only its edges are used later.
static void SaveMask(tuffa::Area* Bar, tuffa::RectShapeState& Saved)
{
    // A bar without a mask leaves Saved as it was. The state is copied, so later moves of the mask
    // do not alter it.
    if (const tuffa::RectShapeState* const Mask = RectShapeStateOf(HUDImplementation::RetrieveRectShape(Bar, "rect_mask")))
        Saved = *Mask;
}

bool HUDImplementation::InitGauges()
{
    // Area and Saved are references to members, so the loop below writes straight into the HUD.
    struct FBar { const char* Name; tuffa::Area*& Area; tuffa::RectShapeState& Saved; };
    const FBar Bars[] = {
        { "Ainst_Lifebar", m_pLife, m_InitialLifeState },
        { "Ainst_Armure", m_pArmor, m_InitialArmorState },
        { "Ainst_Katanabar", m_pStamina, m_InitialStaminaState },
        { "Ainst_LifebarNPC", m_pNPCLife, m_InitialNPCLifeState },
        { "Ainst_KatanabarNPC", m_pNPCKatana, m_InitialNPCKatanaState },
        { "Ainst_StaminabarNPC", m_pNPCStamina, m_InitialNPCStaminaState },
    };
    for (const FBar& Bar : Bars)
    {
        // The area is stored first because the two calls below read it through the same reference.
        // Both accept null, so a missing bar does not stop the rest.
        Bar.Area = RetrieveArea(m_pPage, Bar.Name);
        Show(Bar.Area, false);
        SaveMask(Bar.Area, Bar.Saved);
    }
    // The three flags are cleared to agree with the bars just hidden.
    m_bLifeOn = m_bArmorOn = m_bKatanaOn = 0;
    m_pComboBar = RetrieveArea(m_pPage, "Ainst_ComboSword");
    // The combo bar is made visible instead of hidden, and without touching its elements, which
    // keep the visibility they were loaded with.
    if (m_pComboBar)
        m_pComboBar->SetVisible(true, false);
    m_pComboBarStep = RetrieveAreaInstanceInArea(m_pComboBar, "Ainst_Niv1");
    return true;
}

bool HUDImplementation::InitObjectives()
{
    m_pPrimaryObjective = RetrieveArea(m_pPage, "Ainst_MainObjective");
    m_pPrimaryObjectiveText = RetrieveText(m_pPrimaryObjective, "Txt_Objectif1");
    m_pSecondaryObjective = RetrieveArea(m_pPage, "Ainst_SecondaryObjectives");
    m_pSecondaryObjectiveText = RetrieveText(m_pSecondaryObjective, "Txt_Objectif1");
    EngineOmbrix::SetJapaneseFontHeight(m_pPrimaryObjective, "Txt_Objectif1", 22.0f);
    EngineOmbrix::SetJapaneseFontHeight(m_pSecondaryObjective, "Txt_Objectif1", 22.0f);
    ResetObjectiveText();
    m_pChrono = RetrieveArea(m_pPage, "Ainst_Chrono");
    m_pTutoCounter = RetrieveArea(m_pPage, "Ainst_SwordCounter");
    m_pCheckPoint = RetrieveArea(m_pPage, "Ainst_TextSave");
    m_pWarningMessage = RetrieveArea(m_pPage, "Ainst_MessageWarning");
    m_pWarningMessageText = RetrieveText(m_pWarningMessage, "Txt_Message");
    m_pMoveBackWarningMessage = RetrieveArea(m_pPage, "Ainst_MessageReculer");
    m_pMoveBackWarningMessageText = RetrieveText(m_pMoveBackWarningMessage, "Element1");
    // Hiding waits until the lookups are done: most of these setters take no area, so they depend
    // on the members filled above.
    SetObjectiveVisible(m_pPrimaryObjective, false);
    SetObjectiveVisible(m_pSecondaryObjective, false);
    SetChronoVisible(false);
    SetTutoCounterVisible(false);
    SetCheckPointVisible(false);
    SetWarningMessageVisible(false);
    SetMoveBackWarningMessageVisible(false);
    return true;
}

bool HUDImplementation::InitFreezeShot()
{
    // The mask lies two levels down: the inventory holds the FreezeShot group, and that group
    // holds the mask.
    m_pFreezeShotArea = RetrieveAreaInArea(m_pInventory, "FreezeShot");
    m_pInventoryFreezeShotMask = RetrieveRectShape(m_pFreezeShotArea, "FreezeShotMask");
    // InitInventory ignores this failure, so the rest of the inventory is set up without a freeze
    // shot.
    if (!m_pFreezeShotArea || !m_pInventoryFreezeShotMask)
        return false;
    if (const tuffa::RectShapeState* const Mask = RectShapeStateOf(m_pInventoryFreezeShotMask))
        m_pInventoryInitialFreezeShotState = *Mask;
    // The group is parked at frame 0 with its clock stopped.
    StopAt(m_pFreezeShotArea, 0);
    return true;
}

// The freeze time bar's two pictures at frame 0 (full) and frame 100 (empty).
static void SaveFreezeTimeBarStates(HUDImplementation& Hud)
{
    // Left and Right point at the live states of the pictures, not at copies. Moving the time line
    // changes what they point at, which is how the same two pointers give both the full and the
    // empty picture.
    const tuffa::ImageState* const Left = ImageStateOf(Hud.m_pFreezeTimeBarElmLeftImage);
    const tuffa::ImageState* const Right = ImageStateOf(Hud.m_pFreezeTimeBarElmRightImage);
    if (!Left || !Right)
        return;
    Hud.m_pFreezeTimeBarElmLeftPartInit = *Left;
    Hud.m_pFreezeTimeBarElmRightPartInit = *Right;
    // Frame 100 is turned into time by the element's own frame duration. The first false skips the
    // actions on the way, since this is a brief visit to read positions.
    if (Hud.m_pFreezeTimeBarElm)
        Hud.m_pFreezeTimeBarElm->SetTime(100u * Hud.m_pFreezeTimeBarElm->GetTimePerFrame(), false, false);
    Hud.m_pFreezeTimeBarElmLeftPartEnd = *Left;
    Hud.m_pFreezeTimeBarElmRightPartEnd = *Right;
    // Back to the start, or the bar would be left showing its empty state.
    if (Hud.m_pFreezeTimeBarElm)
        Hud.m_pFreezeTimeBarElm->SetTime(0, false, false);
}

bool HUDImplementation::InitInventory()
{
    m_pInventory = RetrieveArea(m_pPage, "AInst_Inventaire");
    m_pInventoryGrenadeCount = RetrieveText(m_pInventory, "Txt_Grenade");
    m_pInventoryAmmoCountInfo = RetrieveAreaInArea(m_pInventory, "AmmoCountInfo");
    m_pAmmoCountInfoAmmoCharge = RetrieveText(m_pInventoryAmmoCountInfo, "Txt_AmmoLeft");
    m_pAmmoCountInfoAmmoClip = RetrieveText(m_pInventoryAmmoCountInfo, "Txt_ClipContent");
    // Runs after m_pInventory is found, since the freeze shot is searched for inside it.
    InitFreezeShot();

    m_pFreezeTimeBar = RetrieveArea(m_pPage, "Ainst_FreezeTimeBar");
    if (m_pFreezeTimeBar)
    {
        m_pFreezeTimeBarElm = RetrieveAreaInArea(m_pFreezeTimeBar, "Ainst_FreezeTimeElm");
        Show(m_pFreezeTimeBar, false);
        // The rewind has to precede SaveFreezeTimeBarStates, which takes whatever is on display
        // first as the full bar.
        RewindAndStopNested(m_pFreezeTimeBar);
        m_pFreezeTimeBarElmLeftImage = RetrieveImage(m_pFreezeTimeBarElm, "FreezeTime_bar");
        m_pFreezeTimeBarElmRightImage = RetrieveImage(m_pFreezeTimeBarElm, "FreezeTime_bar1");
        SaveFreezeTimeBarStates(*this);
    }
    m_pInventorySlotInfo = RetrieveAreaInstanceInArea(m_pInventory, "SlotInfo");

    m_pWeaponPickedUp = RetrieveArea(m_pPage, "Text_PickWeapon");
    m_pWeaponPickedUpText = RetrieveText(m_pWeaponPickedUp, "Txt_NameWeapon");
    m_pAmmoPickedUp = RetrieveArea(m_pPage, "Text_PickAmmo");
    m_pAmmoPickedUpTextCount = RetrieveText(m_pAmmoPickedUp, "Txt_Nb_AmmoGot");
    m_pAmmoPickedUpTextWeapon = RetrieveText(m_pAmmoPickedUp, "Txt_NameWeapon");
    m_pGrenadePickedUp = RetrieveArea(m_pPage, "Text_PickGrenade");
    m_pGrenadePickedUpTextCount = RetrieveText(m_pGrenadePickedUp, "Txt_Nb_AmmoGot");
    m_pGrenadePickedUpTextWeapon = RetrieveText(m_pGrenadePickedUp, "Txt_NameWeapon");
    m_pVuveredGained = RetrieveArea(m_pPage, "Text_Vuvered");
    m_pVuveredGainedText = RetrieveText(m_pVuveredGained, "Txt_Nb_Vuvered");
    m_pKeyPickedUp = RetrieveArea(m_pPage, "Text_PickKey");
    m_pJacketPickedUp = RetrieveArea(m_pPage, "Text_PickJacket");
    m_pJacketPickedUpText = RetrieveText(m_pJacketPickedUp, "Txt_JacketDesc");
    // The pick-up notices rest hidden; Show skips those the page lacks.
    for (tuffa::Area* Notice : { m_pWeaponPickedUp, m_pAmmoPickedUp, m_pGrenadePickedUp, m_pVuveredGained,
                                 m_pKeyPickedUp, m_pJacketPickedUp })
        Show(Notice, false);

    for (INT Weapon = 0; Weapon < NB_WEAPONS; Weapon++)
        for (INT Slot = 0; Slot < NB_SLOTS; Slot++)
            m_pInventoryWeaponImages[Slot * NB_WEAPONS + Weapon] = tuffa::Util::FindAreaInPackage(
                m_pPackage, *FString::Printf("A_Weapon%02d_Slot%02d", Weapon, Slot));
    // These names count slots from 1, unlike the weapon pictures above: slot 0 is
    // A_WeaponSelected_Slot01.
    for (INT Slot = 0; Slot < NB_SLOTS; Slot++)
        m_pInventorySlotImages[Slot] =
            tuffa::Util::FindAreaInPackage(m_pPackage, *FString::Printf("A_WeaponSelected_Slot%02d", Slot + 1));
    m_pInventoryKeyInfo = RetrieveAreaInstanceInArea(m_pInventory, "KeyInfo");
    m_pKey = tuffa::Util::FindAreaInPackage(m_pPackage, "A_InventoryKeyPass");
    if (m_pInventory)
    {
        Show(m_pInventory, true);
        // Unlike the other groups, the inventory rests visible, held still at frame 50.
        StopAt(m_pInventory, 50);
    }
    return true;
}

static tuffa::Point StatePosition(const tuffa::Widget* Widget)
{
    // With no widget or no state the result is a default Point, so missing parts need no special
    // case.
    tuffa::Point Position;
    if (const tuffa::State* const State = Widget ? Widget->GetState() : nullptr)
        State->GetPosition(Position);
    return Position;
}

bool HUDImplementation::InitScope()
{
    // The same element is needed twice: the widget, whose link ScopeArea follows, and the area
    // behind it, in which the parts are searched for.
    m_pScope = RetrieveAreaInstance(m_pPage, "Ainst_Scope");
    tuffa::Area* const Reticle = RetrieveArea(m_pPage, "Ainst_Scope");
    // Leaving here also skips the lock and sniper groups, although they sit on the page and not in
    // the reticle. This is the failure that makes Init return false.
    if (!m_pScope || !Reticle)
        return false;

    m_pScopeGunCursor = RetrieveAreaInstanceInArea(Reticle, "ainst_middle");
    // Starting positions are recorded during set-up, before the cursor and its parts are moved, so
    // they describe the layout as loaded.
    m_ScopeGunCursorInitPos = StatePosition(m_pScopeGunCursor);
    tuffa::Area* const Cursor = ScopeCursorArea();
    // Testing Cursor in the condition means no turn of the loop runs without one. The parts are
    // named CursorPart00 to CursorPart03.
    for (INT i = 0; Cursor && i < 4; i++)
    {
        m_pScopeGunCursorPart[i] = RetrieveAreaInstanceInArea(Cursor, *FString::Printf("CursorPart%02d", i));
        m_ScopeGunCursorPartInitPos[i] = StatePosition(m_pScopeGunCursorPart[i]);
    }
    // The weapon cursors and interaction frames are taken from the package the cursor's link
    // names, not from m_pPackage, so without a cursor none of them is looked up.
    tuffa::Package* const CursorPackage = m_pScopeGunCursor ? m_pScopeGunCursor->GetAreaLink().GetPackage() : nullptr;
    for (INT i = 0; CursorPackage && i < NB_WEAPONS; i++)
        m_pWeaponCursorImages[i] = tuffa::Util::FindAreaInPackage(CursorPackage, *FString::Printf("A_Weapon%02d_Cursor", i));
    m_pScopeInteractionInfo = RetrieveAreaInstanceInArea(Reticle, "ainst_Interaction");
    if (CursorPackage)
    {
        m_pScopeInteraction = tuffa::Util::FindAreaInPackage(CursorPackage, "A_Action_Cadre");
        m_pScopeInteractionNoUse = tuffa::Util::FindAreaInPackage(CursorPackage, "A_Action_CadreRed");
    }
    m_pActivePointerIronSight = RetrieveAreaInArea(Reticle, "ainst_IronSight");
    Show(m_pActivePointerIronSight, false);

    m_pLockFX = RetrieveAreaInstance(m_pPage, "ainst_Lock");
    // The four lock pictures are handled like the cursor parts: found by number, with their loaded
    // positions kept.
    for (INT i = 0; m_pLockFX && i < 4; i++)
    {
        m_pLockFXPart[i] = RetrieveImage(LinkedArea(m_pLockFX), *FString::Printf("LockPart%02d", i));
        m_pLockFXPartInitPos[i] = StatePosition(m_pLockFXPart[i]);
    }
    // The cursor is hidden and its clock stopped only after its parts have been found and
    // measured.
    if (Cursor)
    {
        Show(Cursor, false);
        Cursor->SetPlaying(false, false);
    }
    m_pSniper = RetrieveArea(m_pPage, "Ainst_Sniper");
    if (m_pSniper)
    {
        m_pSniperVisibleMask = RetrieveRectShape(m_pSniper, "Cache_Snipe");
        m_pSniperCrosshair = RetrieveImage(m_pSniper, "Scope_Zoom");
        Show(m_pSniper, false);
        m_pSniper->SetPlaying(false, false);
    }
    SetStabCursorVisible(false);
    return true;
}

bool HUDImplementation::InitGunFight()
{
    m_pGunFight = RetrieveArea(m_pPage, "Ainst_GunFight");
    // The area alone does not tell its package, so the widget is fetched as well and the group is
    // used only if its link names one.
    const tuffa::AreaInstance* const Widget = RetrieveAreaInstance(m_pPage, "Ainst_GunFight");
    if (m_pGunFight && Widget && Widget->GetAreaLink().GetPackage())
    {
        m_pHitSplashScreen = tuffa::Util::FindElementInArea(m_pGunFight, "SpashScreen");
        for (INT i = 0; i < NB_HIT_ARROWS; i++)
            m_pHitArrow[i] = RetrieveAreaInArea(m_pGunFight, *FString::Printf("AInst_Arrow%02d", i));
    }
    // The splash screen decides the result. Without it the method leaves before hiding anything,
    // and Init carries on regardless.
    if (!m_pHitSplashScreen)
        return false;
    SetHitSplashScreenVisible(false);
    SetAllHitArrowHidden();
    return true;
}

void HUDImplementation::InitSubtitles(ULevel* Level)
{
    // Stored before the early return below, so the level is known even when the page has no
    // subtitle group.
    m_pCurLevel = Level;
    // This other subtitle group is hidden and no pointer to it is kept; the lines come from the
    // group found next.
    Show(RetrieveArea(m_pPage, "Ainst_Subtitles"), false);
    m_pSubtitles = RetrieveArea(m_pPage, "Ainst_SubtitlesNew");
    if (!m_pSubtitles)
        return;
    for (INT i = 0; i < NB_SUBTITLE_LINES; i++)
    {
        // Lines are numbered from 0, so the index in the name is also the index in
        // m_pSubtitlesText.
        const FString Name = FString::Printf("Txt_Subtitles%i", i);
        m_pSubtitlesText[i] = RetrieveText(m_pSubtitles, *Name);
        EngineOmbrix::SetJapaneseFontHeight(m_pSubtitles, *Name, 26.0f);
    }
    Show(m_pSubtitles, false);
}
