// Reading UI package files: byte orders, records, references, duplication and bad input.
#include <sstream>

#include "PackageSamples.h"
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
// Turns a state into text. The kinds are not exclusive: a state that is of several kinds passes
// several checks and adds a part for each, and each cast is guarded by the check before it.
// Hexadecimal output is switched back after each colour, or the numbers that follow would be
// printed in hex too.
std::string DumpState(const State* s)
{
    std::ostringstream out;
    out << "flags " << s->m_interpolationFlags << " color " << std::hex << s->GetColor().GetValue() << std::dec;
    if (s->IsKindOf(StateType::ROTATION_STATE))
        out << " angle " << static_cast<const RotationState*>(s)->GetAngle();
    if (s->IsKindOf(StateType::SCALE_STATE))
    {
        const ScaleState* scale = static_cast<const ScaleState*>(s);
        // ScaleState has m_properties of its own that hides the one in PosState, so the position
        // has to be asked for by its class name.
        out << " pos " << scale->PosState::m_properties.m_pos.x << "," << scale->PosState::m_properties.m_pos.y
            << " scale " << scale->m_properties.m_scaleX << "," << scale->m_properties.m_scaleY;
    }
    if (s->IsKindOf(StateType::RECT_STATE))
    {
        const Rect& r = static_cast<const RectState*>(s)->GetRect();
        out << " rect " << r.m_left << "," << r.m_right << "," << r.m_top << "," << r.m_bottom;
    }
    if (s->IsKindOf(StateType::IMAGE_STATE))
    {
        const auto& p = static_cast<const ImageState*>(s)->m_properties;
        out << " tiling " << p.m_tilingX << "," << p.m_tilingY << " flip " << p.m_flipHorizontal << " corner "
            << std::hex << p.m_colors[3].GetValue() << std::dec;
    }
    if (s->IsKindOf(StateType::TEXT_STATE))
    {
        const auto& p = static_cast<const TextState*>(s)->m_properties;
        out << " height " << p.m_height << " leading " << p.m_leading << " shadow " << std::hex
            << p.m_shadowColor.GetValue() << std::dec;
    }
    if (s->IsKindOf(StateType::RICH_TEXT_STATE))
    {
        const RichTextState* rich = static_cast<const RichTextState*>(s);
        for (unsigned i = 0; i < rich->GetCommandCount(); ++i)
            out << " cmd " << int32_t(rich->GetCommand(i)->GetType());
    }
    return out.str();
}

// Writes a package as text so that two loads can be compared with one string comparison. No
// addresses are printed, since they differ between loads: for a texture it says only whether there
// is one. Things left out, such as neighbours and links, are not covered by such a comparison and
// need checks of their own.
std::string Dump(const Package& package)
{
    std::ostringstream out;
    out << package.GetName() << " " << package.GetDisplayWidth() << "x" << package.GetDisplayHeight() << "\n";
    for (const Material* m : package.m_materials)
        out << "material " << m->GetId().GetValue() << " " << m->GetRegion().m_right << " " << (m->GetTexture() != nullptr) << "\n";
    for (const Area* a : package.m_areas)
    {
        Rect box;
        a->GetStaticBox(box);
        out << "area " << int32_t(a->GetType()) << " " << a->GetId().GetValue() << " tpf " << a->GetTimePerFrame()
            << " time " << a->GetTime() << " box " << box.m_right << "\n";
        for (const Element* e : a->m_elements)
        {
            out << " element " << e->GetId().GetValue() << " widget " << int32_t(e->GetWidgetType()) << " visible "
                << e->IsVisible() << " current " << e->GetCurrentKeyframe() << " state " << DumpState(e->GetWidget()->GetState()) << "\n";
            if (e->IsWidgetKindOf(WidgetType::TEXT) || e->IsWidgetKindOf(WidgetType::RICH_TEXT))
            {
                const ustring& text = static_cast<const TextBase*>(e->GetWidget())->GetStringStr();
                out << "  text";
                // Characters are written as numbers, so code units outside plain ASCII compare
                // exactly and a line break cannot upset the layout.
                for (char16_t c : text)
                    out << " " << unsigned(c);
                out << "\n";
            }
            // An element with a single state has no keyframes and adds nothing here; its state is
            // already in the line above.
            for (int k = 0; k < e->GetNbKeyframe(); ++k)
            {
                const Keyframe* kf = e->GetKeyframe(k);
                out << "  key " << kf->GetFrame() << " kind " << kf->GetInterpolationKind() << " " << DumpState(kf->GetState());
                for (int i = 0; i < kf->GetNbActions(); ++i)
                    out << " action " << int32_t(kf->GetAction(i)->GetType());
                out << "\n";
            }
        }
    }
    if (const StringTable* table = package.GetStringTable())
        for (const StringResource* r : table->m_resources)
            out << "string " << r->GetId().GetValue() << " " << r->GetString().size() << "\n";
    return out.str();
}

// Bank has two jobs: it holds the packages that links may lead to in later loads, and it owns them
// until TearDown. A test that does not push its package into Bank has to delete it itself.
class LoadFixture : public ::testing::Test
{
protected:
    FTuffaWorld World;
    List<Package*> Bank;

    FLoadResult Load(const WPackage& description, bool bigEndian = true, const char* name = "ui/test.tfb")
    {
        return LoadBytes(Write(description, bigEndian), name, Bank);
    }
    void TearDown() override
    {
        for (Package* p : Bank)
            delete p;
        Bank.clear();
    }
};
} // namespace

namespace
{
template <class T>
bool FromPool(const T* object)
{
    // The pool is picked by the static type of the pointer, not by the object's real class, so
    // callers cast to the exact class before they ask.
    return T::ms_pool.ContainsObject(object);
}
} // namespace

TEST_F(LoadFixture, BothByteOrdersLoadToIdenticalObjects)
{
    const WPackage description = RichDescription();
    // Both loads are done before either package goes into Bank, so the second cannot find anything
    // in the first.
    FLoadResult big = Load(description, true);
    FLoadResult little = Load(description, false);
    ASSERT_EQ(big.Error, loadpackageerrors::SUCCESS);
    ASSERT_EQ(little.Error, loadpackageerrors::SUCCESS);
    Bank.push_back(big.MyPackage);
    Bank.push_back(little.MyPackage);
    EXPECT_EQ(Dump(*big.MyPackage), Dump(*little.MyPackage));

    // The dumps are equal, so the details below are checked on the little-endian package alone.
    Package& p = *little.MyPackage;
    EXPECT_EQ(p.GetName(), "menus");
    EXPECT_EQ(p.GetDisplayOffsetY(), 16);
    EXPECT_EQ(p.GetDefaultMaterial(), p.m_materials[0]);
    EXPECT_EQ(p.GetFileName()->GetIdentifier(), "ui/test.tfb");
    const Element* image = p.m_areas[0]->m_elements[0];
    const ImageState* second = static_cast<const ImageState*>(image->GetKeyframe(1)->GetState());
    EXPECT_FLOAT_EQ(second->GetAngle(), 12.75f);
    EXPECT_EQ(second->GetColor(), ScreenColor(0x01, 0x02, 0x03, 0x04));
    // The file's reference to a material must have become a pointer to the package's own object,
    // not to another copy of it.
    EXPECT_EQ(static_cast<const Image*>(image->GetWidget())->GetMaterial(), p.m_materials[0]);
    const Text* text = static_cast<const Text*>(p.m_areas[0]->m_elements[1]->GetWidget());
    EXPECT_EQ(text->GetStringStr(), ustring(u"H\u00E9llo \u20AC\n"));
    EXPECT_FLOAT_EQ(static_cast<const TextState*>(text->GetState())->m_properties.m_height, 12.0f);
    EXPECT_EQ(p.GetStringTable()->GetStringResource(Id(9))->GetString(), ustring(u"\u00C9quipe"));
    // The file's count of string resources sized their pool: each came from it.
    for (const StringResource* resource : p.GetStringTable()->m_resources)
        EXPECT_TRUE(FromPool(resource)) << resource->GetId().GetValue();
    // Every element was brought to time 0 after reading.
    EXPECT_FLOAT_EQ(static_cast<const ImageState*>(image->GetWidget()->GetState())->m_properties.m_tilingX, 2.5f);
}

TEST_F(LoadFixture, HeaderErrors)
{
    WPackage p;
    // Each failing row has one field wrong and the others sound, so the error must come from that
    // field. The last two rows show that unusual byte-order words are accepted.
    struct FCase { const char* Magic; int32_t Version; std::vector<uint8_t> Word; bool Big; LoadErrorId Error; };
    const FCase Cases[] = {
        {"TUFFa", 21, {}, true, loadpackageerrors::INVALID_HEADER},
        {"TUFFA", 20, {}, true, loadpackageerrors::INVALID_VERSION},
        {"TUFFA", 22, {}, false, loadpackageerrors::INVALID_VERSION},
        {"TUFFA", 21, {0x12, 0xAB, 0xAB, 0x34}, true, loadpackageerrors::INVALID_BINARY_FORMAT},
        {"TUFFA", 21, {0xAB, 0x00, 0x00, 0xAB}, true, loadpackageerrors::SUCCESS},    // both ends: big-endian
        {"TUFFA", 21, {0x00, 0x00, 0x00, 0xAB}, false, loadpackageerrors::SUCCESS},
    };
    for (const FCase& c : Cases)
    {
        // The description is used again in each round, so the three fields are all set anew.
        p.magic = c.Magic;
        p.version = c.Version;
        p.byteOrderWord = c.Word;
        FLoadResult r = Load(p, c.Big);
        EXPECT_EQ(r.Error, c.Error) << c.Magic << " " << c.Version;
        delete r.MyPackage;
    }
    List<Package*> none;
    // This path is not in the in-memory file system, so Open has to fail, and it must leave no
    // half-made file reader behind.
    TestFileName missing;
    missing.SetIdentifier("ui/missing.tfb");
    Package* package = Factory::S()->MakePackage();
    BinaryLoadVisitor reader(package, &missing, none);
    EXPECT_EQ(reader.Open(&missing), loadpackageerrors::OPEN_FILE_FAILED);
    EXPECT_EQ(reader.m_fileReader, nullptr);
    delete package;
}

TEST_F(LoadFixture, RecordQuirks)
{
    WPackage p;
    WElement flagged;
    flagged.hidden = 2;                         // flag (!=0): hidden
    flagged.single = true;
    // If the count of 99 were used, the reader would look for keyframes that do not follow and
    // lose its place in the file.
    flagged.keyframeCount = 99;                 // ignored for a single state
    flagged.singleState.flipHorizontal = 2;     // flag (=1): false
    flagged.singleState.left = 7;
    WElement framed;
    // Frames 4096 and 4097 are expected back as 0 and 1, the remainders after taking away 4096.
    framed.keyframes = {WKeyframe{4096, 0, {}, {}}, WKeyframe{4097, 0, {}, {}}};
    WElement rich;
    rich.widget = 13;
    rich.single = true;
    // The second command shows whether the reader kept its place. Had it read any bytes for type
    // 16, the character count of 4 would come out wrong.
    rich.singleState.commands = {WCommand{16}, WCommand{6, 4}};
    WArea area;
    area.name = "area";
    // Both this area and the empty one start at frame 10. The one with elements ends at time 0,
    // while the empty one keeps its start time: 10 frames at 100 each give 1000.
    area.startFrame = 10;
    area.elements = {flagged, framed, rich};
    WArea empty;
    empty.name = "empty";
    empty.startFrame = 10;
    WArea cursor;
    cursor.type = 4;
    cursor.name = "cursor";
    // The draw offset is the negative of the hot spot, so (3, 5) becomes (-3, -5).
    cursor.hotX = 3;
    cursor.hotY = 5;
    WArea checkBox;
    checkBox.type = 3;
    checkBox.name = "check";
    // Ten different values, so reading the last as 10 shows that the whole run was read in order.
    checkBox.timings = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    p.areas = {area, empty, cursor, checkBox};
    p.stringTablePresence = 2;      // flag (=1): no table, and none follows

    FLoadResult r = Load(p, false);
    ASSERT_EQ(r.Error, loadpackageerrors::SUCCESS);
    Package& package = *r.MyPackage;
    const Area* first = package.m_areas[0];
    const Element* e = first->m_elements[0];
    EXPECT_FALSE(e->IsVisible());
    EXPECT_EQ(e->GetCurrentKeyframe(), Element::SINGLE_STATE);
    EXPECT_EQ(e->GetNbKeyframe(), 0);
    const ImageState* state = static_cast<const ImageState*>(e->GetWidget()->GetState());
    EXPECT_FALSE(state->m_properties.m_flipHorizontal);
    EXPECT_EQ(state->GetRect().m_left, 7);
    EXPECT_EQ(first->m_elements[1]->GetKeyframe(0)->GetFrame(), 0);
    EXPECT_EQ(first->m_elements[1]->GetKeyframe(1)->GetFrame(), 1);
    const RichTextState* rich16 = static_cast<const RichTextState*>(first->m_elements[2]->GetWidget()->GetState());
    ASSERT_EQ(rich16->GetCommandCount(), 1u);      // type 16 made nothing and read nothing
    EXPECT_EQ(static_cast<const TextStringTextCommand*>(rich16->GetCommand(0))->m_properties.m_characterCount, 4);
    EXPECT_EQ(first->GetTime(), 0u);
    EXPECT_EQ(package.m_areas[1]->GetTime(), 1000u);
    EXPECT_EQ(static_cast<const Cursor*>(package.m_areas[2])->m_properties.m_drawOffset, Point(-3, -5));
    EXPECT_EQ(static_cast<const CheckBox*>(package.m_areas[3])->m_timings[9], 10);
    EXPECT_EQ(package.GetStringTable(), nullptr);
    Bank.push_back(r.MyPackage);
}

TEST_F(LoadFixture, ReferencesResolveOrAreCut)
{
    WPackage shared;
    WArea button;
    button.type = 2;
    button.name = "button";
    shared.areas = {button};

    WPackage main;
    WArea page;
    page.type = 0;
    page.name = "page";
    WElement external;
    external.widget = 3;
    external.name = "external";
    external.hasLink = true;
    // The first value is the timing strategy, checked as type 1 once the link is resolved. The
    // link leads to an area in another package.
    external.link = WLink{1, "shared.tfb", "button", false};
    WElement wrongKind;
    wrongKind.widget = 0;
    wrongKind.name = "wrong";
    wrongKind.hasLink = true;
    // The link finds its page, but a widget of this type cannot show one. It therefore counts as
    // invalid rather than unresolved and is cut.
    wrongKind.link = WLink{0, "", "page", false};
    WElement pageInstance;
    pageInstance.widget = 2;
    pageInstance.name = "embed";
    pageInstance.hasLink = true;
    pageInstance.link = WLink{0, "", "page", false};
    WArea holder;
    holder.name = "holder";
    holder.elements = {external, wrongKind, pageInstance};
    main.areas = {page, holder};

    // The shared package is not in the bank yet. The load still succeeds, with one link
    // unresolved, and that link holds neither an area nor a package.
    FLoadResult early = Load(main, true, "ui/main.tfb");
    ASSERT_EQ(early.Error, loadpackageerrors::SUCCESS);
    EXPECT_EQ(early.Unresolved, 1);
    const Area* holderArea = early.MyPackage->m_areas[1];
    const AreaLink& earlyLink = static_cast<const AreaInstance*>(holderArea->m_elements[0]->GetWidget())->m_areaLink;
    EXPECT_EQ(earlyLink.GetArea(), nullptr);
    EXPECT_EQ(earlyLink.GetPackage(), nullptr);
    delete early.MyPackage;

    FLoadResult sharedLoad = Load(shared, true, "ui/shared.tfb");
    ASSERT_EQ(sharedLoad.Error, loadpackageerrors::SUCCESS);
    // Must come before the second load of the main package, because links are looked up in the
    // bank during loading.
    Bank.push_back(sharedLoad.MyPackage);
    FLoadResult late = Load(main, false, "ui/main.tfb");
    ASSERT_EQ(late.Error, loadpackageerrors::SUCCESS);
    Bank.push_back(late.MyPackage);
    EXPECT_EQ(late.Unresolved, 0);
    // The wrong kind of link stays invalid even though its target exists.
    EXPECT_EQ(late.Invalid, 1);
    const Area* lateHolder = late.MyPackage->m_areas[1];
    const AreaLink& resolved = static_cast<const AreaInstance*>(lateHolder->m_elements[0]->GetWidget())->m_areaLink;
    EXPECT_EQ(resolved.GetArea(), sharedLoad.MyPackage->m_areas[0]);
    EXPECT_EQ(resolved.GetPackage(), sharedLoad.MyPackage);
    EXPECT_EQ(resolved.GetTimingStrategy()->GetType(), TimingStrategyType(1));
    const AreaLink& cut = static_cast<const AreaInstance*>(lateHolder->m_elements[1]->GetWidget())->m_areaLink;
    EXPECT_EQ(cut.GetArea(), nullptr);
    const PageInstance* embed = static_cast<const PageInstance*>(lateHolder->m_elements[2]->GetWidget());
    EXPECT_EQ(embed->GetPage(), late.MyPackage->m_areas[0]);     // not flagged for a copy: the page itself
    // The names read from the file are of use only until a link is settled. They must be gone from
    // the resolved link, the cut one and the page instance alike.
    for (const Element* e : lateHolder->m_elements)
        EXPECT_EQ(static_cast<const AreaInstance*>(e->GetWidget())->m_areaLink.m_pLinkTags, nullptr);
}

TEST_F(LoadFixture, PageInstancesGetNamedCopiesWithTheirOwnNeighbours)
{
    FLoadResult r = Load(TwoInstancesOfOnePage());
    ASSERT_EQ(r.Error, loadpackageerrors::SUCCESS);
    Package& package = *r.MyPackage;
    // Two areas come from the file, the page at 0 and its holder at 1. The two copies are added
    // behind them at 2 and 3.
    ASSERT_EQ(package.m_areas.size(), 4u);
    const Area* source = package.m_areas[0];
    const Area* first = package.m_areas[2];
    const Area* second = package.m_areas[3];
    // A copy's id is the hash of the source's id with a suffix, and from the second copy on a
    // number is added so that the ids stay different.
    EXPECT_EQ(first->GetId(), Id::Hash("1000_copy"));
    EXPECT_EQ(second->GetId(), Id::Hash("1000_copy1"));
    const Area* holder = package.m_areas[1];
    EXPECT_EQ(static_cast<const PageInstance*>(holder->m_elements[0]->GetWidget())->GetPage(), first);
    EXPECT_EQ(static_cast<const PageInstance*>(holder->m_elements[1]->GetWidget())->GetPage(), second);

    const Focusable* up = static_cast<const Focusable*>(first->m_elements[0]);
    const Focusable* down = static_cast<const Focusable*>(first->m_elements[1]);
    // The focusable is a new object with the same id as its source. Its neighbour must be the one
    // in the same copy: if it still pointed into the source page, moving the focus would leave the
    // copy.
    EXPECT_NE(up, source->m_elements[0]);
    EXPECT_EQ(up->GetId(), source->m_elements[0]->GetId());
    EXPECT_EQ(up->GetNeighbor(Focusable::DOWN), down);
    EXPECT_EQ(first->m_elements[2], source->m_elements[2]);    // shared
    EXPECT_EQ(up->GetNbEventHandlers(), 1);
    // The instance's entry element has to be moved over to the copy as well, for the same reason.
    EXPECT_EQ(static_cast<const PageInstance*>(holder->m_elements[0]->GetWidget())->m_entryElements[1], down);

    // Every pooled object came from its pool: the counts covered the copies too.
    for (const Area* area : package.m_areas)
    {
        // Page has a pool of its own, so the area's kind decides which pool is asked.
        EXPECT_TRUE(area->IsKindOf(AreaType::PAGE) ? FromPool(static_cast<const Page*>(area)) : FromPool(area));
        for (const Element* e : area->m_elements)
        {
            // Page focusables are picked out first, by their exact type, because they come from
            // their own pool and not from the one for focusables.
            if (e->GetType() == ElementType::PAGE_FOCUSABLE)
                EXPECT_TRUE(FromPool(static_cast<const PageFocusable*>(e)));
            else
                EXPECT_TRUE(e->IsKindOf(ElementType::FOCUSABLE) ? FromPool(static_cast<const Focusable*>(e)) : FromPool(e));
            for (int k = 0; k < e->GetNbKeyframe(); ++k)
                EXPECT_TRUE(FromPool(e->GetKeyframe(k))) << area->GetId().GetValue() << " " << e->GetId().GetValue() << " " << k;
        }
    }
    // The pool is open only while a package is being loaded.
    EXPECT_FALSE(Keyframe::ms_pool.IsEnabled());

    // Removing the copies leaves the shared image alive in its source area.
    DuplicateAreaManager::ms_singleton->RemoveDuplicatedAreas(&package);
    EXPECT_EQ(package.m_areas.size(), 2u);
    EXPECT_EQ(source->m_elements[2]->GetWidgetType(), WidgetType::IMAGE);
    Bank.push_back(r.MyPackage);
}

TEST_F(LoadFixture, DeletingAPackageWithCopiesDestroysSharedElementsOnce)
{
    // The source page and both copies hold the same image element, so the delete below must not
    // destroy it three times.
    FLoadResult r = Load(TwoInstancesOfOnePage(), false);
    ASSERT_EQ(r.Error, loadpackageerrors::SUCCESS);
    delete r.MyPackage;
    EXPECT_EQ(Element::ms_pool.GetNbChunks(), 0u);  // every element went back exactly once
    EXPECT_EQ(Keyframe::ms_pool.GetNbChunks(), 0u);
}

// ----------------------------------------------------------------------------
// Bad input.
// ----------------------------------------------------------------------------
TEST_F(LoadFixture, EveryTruncationFailsCleanly)
{
    const std::vector<uint8_t> bytes = Write(TwoInstancesOfOnePage(), true);
    // Tries each length from 0 up to one byte short of the whole file, which would load.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        FLoadResult r = LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(cut)), "ui/cut.tfb", Bank);
        EXPECT_NE(r.Error, loadpackageerrors::SUCCESS) << "cut at " << cut;
        delete r.MyPackage;
        // These two stop the test at once, because a chunk left behind or a pool left open would
        // spoil the checks of all later cuts.
        ASSERT_EQ(Element::ms_pool.GetNbChunks(), 0u) << "cut at " << cut;
        ASSERT_FALSE(Element::ms_pool.IsEnabled()) << "cut at " << cut;
    }
}

TEST_F(LoadFixture, BadValuesFailTheBody)
{
    struct FCase { const char* What; void (*Spoil)(WPackage&); };
    static const FCase Cases[] = {
        {"fps 0", [](WPackage& p) { p.areas[0].fps = 0; }},
        {"fps -5", [](WPackage& p) { p.areas[0].fps = -5; }},
        {"area type 5", [](WPackage& p) { p.areas[0].type = 5; }},
        {"widget type 14", [](WPackage& p) { p.areas[0].elements[0].widget = 14; }},
        {"no keyframes", [](WPackage& p) {
            // The count is a field of its own next to the list, so both have to be emptied for a
            // file that truly says zero. The next case changes just the count, so it no longer
            // agrees with the keyframes that follow.
            p.areas[0].elements[1].keyframes.clear();
            p.areas[0].elements[1].keyframeCount = 0;
        }},
        {"keyframe count lies", [](WPackage& p) { p.areas[0].elements[1].keyframeCount = 100000; }},
        {"action type 7", [](WPackage& p) { p.areas[0].elements[1].keyframes[0].actions[0].type = 7; }},
        {"strategy 4", [](WPackage& p) { p.areas[1].elements[0].link.strategy = 4; }},
        {"duplication cycle", [](WPackage& p) {
            // An element that shows page 1000 is put into page 1000 itself and asks for a copy.
            // Copying the page would call for another copy inside it, without end, so the load has
            // to fail.
            WElement self;
            self.widget = 2;
            self.hasLink = true;
            self.link = WLink{0, "", "", 1000, true};
            p.areas[0].elements.push_back(self);
        }},
    };
    for (const FCase& c : Cases)
    {
        // The lambdas change the description, so each case starts from a new one.
        WPackage p = TwoInstancesOfOnePage();
        c.Spoil(p);
        FLoadResult r = Load(p);
        EXPECT_EQ(r.Error, loadpackageerrors::INVALID_BINARY_FORMAT) << c.What;
        delete r.MyPackage;
        EXPECT_EQ(Element::ms_pool.GetNbChunks(), 0u) << c.What;
        // Requests for copies collected before the failure must be dropped, or the next load would
        // find links of a package that no longer exists.
        EXPECT_EQ(DuplicateAreaManager::ms_singleton->GetNbAreasToDuplicate(), 0u) << c.What;
    }

    std::vector<uint8_t> bytes = Write(TwoInstancesOfOnePage(), true);
    bytes[15] = 0x7F;   // the package name's length: far past the end
    FLoadResult r = LoadBytes(bytes, "ui/long.tfb", Bank);
    EXPECT_EQ(r.Error, loadpackageerrors::INVALID_BINARY_FORMAT);
}

TEST_F(LoadFixture, ScratchBufferGrowsOnlyForLongerStrings)
{
    List<Package*> none;
    TestFileName file;
    file.SetIdentifier("x.tfb");
    Package package;
    BinaryLoadVisitor reader(&package, &file, none);
    // A small request gets 1024 bytes. A larger one gets exactly what it asks for, here 5001, and
    // the buffer does not shrink again for a later small request.
    char* first = reader.RequestBuffer(10);
    EXPECT_EQ(reader.m_currentBufferSize, 1024);
    reader.RequestBuffer(5001);
    EXPECT_EQ(reader.m_currentBufferSize, 5001);
    reader.RequestBuffer(10);
    EXPECT_EQ(reader.m_currentBufferSize, 5001);
    (void)first;
}

TEST_F(LoadFixture, LinksReadIntoASingleStateAreForgottenWithIt)
{
    // The one state is read through a temporary keyframe, which may carry actions.
    WElement carrier;
    carrier.single = true;
    // The action's link asks for a copy of "target". It is put on the manager's list while the
    // temporary keyframe exists, and has to be taken off when that keyframe goes, or the manager
    // would be left with a dead link.
    carrier.keyframes = {WKeyframe{0, 0, {}, {WAction{1, WLink{0, "", "target", 0, true}}}}};
    WArea area;
    area.name = "area";
    area.elements = {carrier};
    WArea target;
    target.name = "target";
    WPackage p;
    p.areas = {area, target};
    FLoadResult r = Load(p, false);
    ASSERT_EQ(r.Error, loadpackageerrors::SUCCESS);
    Bank.push_back(r.MyPackage);
    EXPECT_EQ(DuplicateAreaManager::ms_singleton->GetNbAreasToDuplicate(), 0u);
    EXPECT_EQ(r.MyPackage->m_areas.size(), 2u);     // nothing was copied for the dead link
}

TEST(TuffaFileReaderBuffered, AReadOfTheWholeFileLeavesNothingToRead)
{
    FTuffaWorld world;
    // The file is exactly as long as the first read, so the second read starts at the very end. It
    // must return 0 rather than stale bytes from the buffer.
    TestFileReader::ms_files["ui/five.tfb"] = {'T', 'U', 'F', 'F', 'A'};
    TestFileName name;
    name.SetIdentifier("ui/five.tfb");
    FileReaderBuffered reader(new TestFileReader());
    ASSERT_TRUE(reader.Open(&name));
    char bytes[8] = {};
    EXPECT_EQ(reader.Read(bytes, 5), 5u);
    EXPECT_EQ(reader.Read(bytes, 4), 0u);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);

    List<Package*> bank;
    FLoadResult r = LoadBytes({'T', 'U', 'F', 'F', 'A'}, "ui/magic.tfb", bank);
    EXPECT_EQ(r.Error, loadpackageerrors::INVALID_BINARY_FORMAT);   // no byte-order word after the magic
}

// The keyframe list is sorted by the frames read, whatever order the file holds them in: a gauge of
// 41 steps written in order, and a few frames written out of order with two sharing a frame.
TEST_F(LoadFixture, KeyframesAreSortedByTheFramesRead)
{
    struct FCase
    {
        const char* Name;
        std::vector<int32_t> Written;
        std::vector<int32_t> Sorted;        // the frames in list order
        std::vector<int16_t> Widths;        // the widths in list order (written i has width i + 1)
    };
    // The widths tell which written keyframe ended up where. Frame 7 was written first with width
    // 1 and moves to fourth place. The two at frame 3 were written third and fourth and keep that
    // order, with widths 3 and 4, so the sort must be stable.
    std::vector<FCase> Cases = {
        {"out of order", {7, 0, 3, 3, 12}, {0, 3, 3, 7, 12}, {2, 3, 4, 1, 5}},
        {"41 in order", {}, {}, {}},
    };
    // Fills the second case with frames 0 to 40 and widths 1 to 41, where sorting must change
    // nothing.
    for (int32_t f = 0; f <= 40; ++f)
    {
        Cases[1].Written.push_back(f);
        Cases[1].Sorted.push_back(f);
        Cases[1].Widths.push_back(int16_t(f + 1));
    }
    for (const FCase& c : Cases)
    {
        SCOPED_TRACE(c.Name);
        WElement bar;
        bar.widget = 6;
        bar.name = "Bar";
        for (size_t i = 0; i < c.Written.size(); ++i)
        {
            WKeyframe key{c.Written[i], 0, {}, {}};
            // The right edge serves as a mark, one more than the place the keyframe was written
            // in.
            key.state.right = int16_t(i + 1);
            bar.keyframes.push_back(key);
        }
        WArea area;
        area.name = "gauge";
        area.elements = {bar};
        WPackage p;
        p.areas = {area};
        FLoadResult r = Load(p);
        ASSERT_EQ(r.Error, loadpackageerrors::SUCCESS);
        // Handed to Bank before the next assertion, so the package is freed even if the test stops
        // there.
        Bank.push_back(r.MyPackage);
        Area* gauge = r.MyPackage->m_areas[0];
        Element* e = gauge->m_elements[0];
        ASSERT_EQ(e->GetNbKeyframe(), int(c.Sorted.size()));
        for (size_t k = 0; k < c.Sorted.size(); ++k)
        {
            EXPECT_EQ(e->GetKeyframe(int(k))->GetFrame(), c.Sorted[k]) << "keyframe " << k;
            const auto* state = static_cast<const RectState*>(e->GetKeyframe(int(k))->GetState());
            EXPECT_EQ(state->GetRect().m_right, c.Widths[k]) << "keyframe " << k;
        }
        // Played frame by frame, the element steps through its keyframes in frame order.
        const unsigned short tpf = gauge->GetTimePerFrame();
        int last = -1;
        for (int32_t frame = 0; frame <= c.Sorted.back(); ++frame)
        {
            // Time is the frame number times the area's time per frame, so each step lands exactly
            // on a frame.
            e->SetTime(unsigned(frame) * tpf, tpf, false, true);
            const int current = e->GetCurrentKeyframe();
            // The index may stay or rise but must not fall back. The lower check alone would also
            // pass if the element never moved, so the last index is checked after the loop.
            ASSERT_GE(current, last) << "frame " << frame;
            EXPECT_LE(e->GetKeyframe(current)->GetFrame(), frame);
            last = current;
        }
        EXPECT_EQ(last, int(c.Sorted.size()) - 1);
        const auto* shown = static_cast<const RectState*>(e->GetWidget()->GetState());
        // At the last frame the widget shows the last keyframe's own state, with width 5 in the
        // first case and 41 in the second.
        EXPECT_EQ(shown->GetRect().m_right, c.Widths.back());
    }
}
