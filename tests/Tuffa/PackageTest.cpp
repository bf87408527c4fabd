// Packages, areas and area links.
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
// Reports its destruction through a counter owned by the test, so that counter must outlive the
// font.
struct FNamedFont : ExternalFont
{
    FNamedFont(const char* name, int* deaths) : Deaths(deaths) { SetName(name); }
    ~FNamedFont() override { ++*Deaths; }
    int* Deaths;
};

// The id is the hash of the name's exact bytes, so lookups through it are case-sensitive. The
// result is a bare pointer that the tests hand on to a package.
Area* NamedArea(const char* name)
{
    Area* area = new Area();
    area->SetId(Id::Hash(name));
    return area;
}
} // namespace

TEST(TuffaPackage, AreasAndRemoval)
{
    // Declared before the other locals, so it is destroyed after them.
    FTuffaWorld world;
    Package package;
    Area* menu = NamedArea("menu");
    package.AppendArea(menu);
    EXPECT_EQ(menu->GetDisplayConfiguration(), static_cast<DisplayConfiguration*>(&package));
    EXPECT_EQ(package.FindArea(Id::Hash("menu")), menu);
    EXPECT_EQ(package.FindArea(Id::Hash("Menu")), nullptr);

    Area stranger;
    Package other;
    other.AppendArea(&stranger);
    // Asking the wrong package changes nothing: the result is null and the area still points at
    // the package that holds it. Removal by its real holder is what clears that pointer.
    EXPECT_EQ(package.RemoveArea(&stranger), nullptr);
    EXPECT_EQ(stranger.GetDisplayConfiguration(), static_cast<DisplayConfiguration*>(&other));
    other.RemoveArea(&stranger);
    EXPECT_EQ(stranger.GetDisplayConfiguration(), nullptr);
}

TEST(TuffaPackage, FontSubstitutionsComeFirstAndMatchCase)
{
    FTuffaWorld world;
    int deaths = 0;
    {
        // The inner block ends the package's life before the last count is checked.
        Package package;
        FNamedFont* listed = new FNamedFont("Title", &deaths);
        package.m_fonts.push_back(RefPtr<Font>(listed));
        FNamedFont* subst = new FNamedFont("Other", &deaths);
        package.AddFontSubst("Title", subst);
        FNamedFont* late = new FNamedFont("Late", &deaths);
        package.AddFontSubst("Title", late);    // an existing substitution stays
        // The refused font was not taken over by the package, so the test still has to delete it.
        // That is the one death counted inside the block.
        delete late;

        EXPECT_EQ(package.GetFontSubst("Title"), subst);
        // "Title" is known both as a substitution and as a listed font, and the substitution wins.
        // "TITLE" misses the case-sensitive substitutions and falls through to the list.
        EXPECT_EQ(package.GetFont("Title"), subst);
        EXPECT_EQ(package.GetFontSubst("title"), nullptr);
        EXPECT_EQ(package.GetFont("TITLE"), listed);    // the list ignores case
        EXPECT_EQ(package.GetFont("none"), nullptr);
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 3);   // the listed font's last holder and the owned substitution
}

TEST(TuffaArea, StoppedTickKeepsTimeButRefreshesElements)
{
    FTuffaWorld world;
    Area area;
    Element* element = new Element();
    TestWidget* widget = new TestWidget(new ImageState());
    element->SetWidget(widget);
    area.AppendElement(element);

    area.Tick(40);
    EXPECT_EQ(area.GetTime(), 40u);
    area.SetPlaying(false, false);
    area.Tick(40);
    EXPECT_EQ(area.GetTime(), 40u);
    // The second entry is 40 again, not 80: a stopped area still passes its elements the time at
    // which it stands.
    EXPECT_EQ(widget->m_relativeTimes, (std::vector<unsigned>{40, 40}));
}

TEST(TuffaArea, BoundingBoxes)
{
    FTuffaWorld world;
    Area area;
    // Starts with non-zero sides, so the checks show that an empty area overwrites the result
    // instead of leaving it alone.
    Rect out(1, 2, 3, 4);
    area.SetStaticBox(Rect(0, 0, 0, 0));
    area.GetBoundingBox(out, true);
    EXPECT_EQ(out, Rect());
    area.GetBoundingBox(out, false);
    EXPECT_EQ(out, Rect());

    // Rect takes left, right, top, bottom. Including the origin therefore pulls 10 and 20 down to
    // 0 and leaves 30 and 25 as they are. The all-zero static box set earlier counts as none, so
    // the element's own box comes through.
    Element* element = new Element();
    RectState* state = new RectState();
    state->SetRect(Rect(10, 30, 20, 25));
    element->SetWidget(new TestWidget(state));
    area.AppendElement(element);
    area.GetBoundingBox(out, true);
    EXPECT_EQ(out, Rect(10, 30, 20, 25));
    area.GetBoundingBox(out, false);
    EXPECT_EQ(out, Rect(0, 30, 0, 25));     // the origin is always included

    // A static box with a size is returned as it stands when the flag is true, here larger than
    // the element's box.
    area.SetStaticBox(Rect(0, 100, 0, 50));
    area.GetBoundingBox(out, true);
    EXPECT_EQ(out, Rect(0, 100, 0, 50));
}

TEST(TuffaAreaLinkTags, ResolveAgainstCurrentAndBank)
{
    FTuffaWorld world;
    Package current, loaded;
    current.SetFileName(string("ui/main.tfb"));
    loaded.SetFileName(string("ui/shared.tfb"));
    Area* target = NamedArea("button");
    loaded.AppendArea(target);
    List<Package*> bank{&loaded};

    AreaLinkTags tags;
    Package* package = &current;
    // Preset to a real area to show that empty tags succeed and still reset both outputs to null.
    Area* area = target;
    EXPECT_TRUE(tags.Resolve(package, area, &current, bank));   // no file, no area
    EXPECT_EQ(package, nullptr);
    EXPECT_EQ(area, nullptr);

    // The bank's file is "ui/shared.tfb", so file names match without regard to case, unlike area
    // ids.
    tags.SetPackageFileName("UI/Shared.tfb");
    tags.m_areaId = Id::Hash("button");
    EXPECT_TRUE(tags.Resolve(package, area, &current, bank));
    EXPECT_EQ(package, &loaded);
    EXPECT_EQ(area, target);

    // The file is found but holds no such area, and that alone makes Resolve fail.
    tags.m_areaId = Id::Hash("missing");
    EXPECT_FALSE(tags.Resolve(package, area, &current, bank));
    tags.SetPackageFileName("ui/unloaded.tfb");
    EXPECT_FALSE(tags.Resolve(package, area, &current, List<Package*>{}));
}

TEST(TuffaAreaLink, SetAreaRecordsTagsAndCopiesKeepThem)
{
    FTuffaWorld world;
    Package package;
    package.SetFileName(string("ui/main.tfb"));
    Area* page = NamedArea("page");
    package.AppendArea(page);

    AreaLink link;
    // SetArea fills in the tags object already attached to the link, so it has to be there before
    // the call.
    link.m_pLinkTags = new AreaLinkTags();
    link.SetTimingStrategy(TimingStrategyType(2));
    link.SetArea(&package, page);
    EXPECT_EQ(link.m_pLinkTags->GetPackageFileName(), "ui/main.tfb");
    EXPECT_EQ(link.m_pLinkTags->m_areaId, Id::Hash("page"));

    AreaLink copy;
    copy.CopyFrom(&link);
    ASSERT_NE(copy.m_pLinkTags, nullptr);
    // The copy gets a tags object of its own with equal contents, so later changes to one link's
    // tags do not reach the other.
    EXPECT_NE(copy.m_pLinkTags, link.m_pLinkTags);
    EXPECT_EQ(copy.m_pLinkTags->m_areaId, Id::Hash("page"));
    EXPECT_EQ(copy.GetArea(), page);
    EXPECT_EQ(copy.GetTimingStrategy()->GetType(), TimingStrategyType(2));

    AreaLink untagged;
    // Copying from a link without tags drops the tags the destination had, rather than keeping
    // stale ones.
    copy.CopyFrom(&untagged);
    EXPECT_EQ(copy.m_pLinkTags, nullptr);
    // Types read from a package outside 0 to 3 answer as type 0.
    link.SetTimingStrategy(TimingStrategyType(9));
    EXPECT_EQ(link.GetTimingStrategy()->GetType(), TimingStrategyType(0));
}

TEST(TuffaTexture, FailedLoadIsNotValid)
{
    TestTexture texture;
    EXPECT_FALSE(texture.IsValid());
}
