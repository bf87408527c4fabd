// Interpolation curves, shared textures and string tables.
#include <cmath>

#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

TEST(TuffaInterpolator, TablesOfThreeHundredSamples)
{
    // With 300 samples, index i stands for the ratio i ÷ 300, so 150 is read at 0.5: table 2
    // squares it to 0.25 and table 4 takes the sine of an eighth of a turn. Table 3 at 75 gives
    // the square root of 0.25. Table 6 is checked at its first sample as table 5 read backwards
    // from its last.
    Interpolator interpolator;
    ASSERT_EQ(interpolator.m_nbSamples, 300u);
    EXPECT_EQ(interpolator.m_sampleTable[0], nullptr);
    EXPECT_FLOAT_EQ(interpolator.m_sampleTable[1][150], 0.5f);
    EXPECT_FLOAT_EQ(interpolator.m_sampleTable[2][150], 0.25f);
    EXPECT_FLOAT_EQ(interpolator.m_sampleTable[3][75], 0.5f);
    EXPECT_FLOAT_EQ(interpolator.m_sampleTable[4][150], float(std::sin(3.14159265358979 / 4)));
    EXPECT_FLOAT_EQ(interpolator.m_sampleTable[6][0], 1.0f - interpolator.m_sampleTable[5][299]);
}

TEST(TuffaInterpolator, FactorsPerKind)
{
    Interpolator interpolator;
    struct FCase { float Ratio; int32_t Kind; float Factor; };
    // A table read of 0.3333 would use sample 99 and give 0.33, so the linear row shows the
    // difference. In the last row 0.9999999 × 300 must end at index 299, since 300 lies past the
    // array.
    static const FCase Cases[] = {
        {0.5f, 1, 0.5f}, {0.3333f, 1, 0.3333f},     // linear bypasses the table
        {0.5f, 2, 0.25f},
        {0.5f, 0, 0.5f}, {0.5f, 7, 0.5f}, {0.5f, -3, 0.5f},   // no curve: linear
        {0.9999999f, 2, interpolator.m_sampleTable[2][299]},  // never past the table
    };
    for (const FCase& c : Cases)
        EXPECT_FLOAT_EQ(interpolator.GetFactor(c.Ratio, c.Kind), c.Factor) << c.Ratio << " kind " << c.Kind;
}

TEST(TuffaMaterialManager, MaterialsOnOneFileShareItsTexture)
{
    FTuffaWorld world;
    TestFileName package;
    package.SetIdentifier("ui/menus.tfb");
    // The number of live textures is compared with this starting count, so textures that exist
    // already do not disturb the result.
    const int before = TestTexture::ms_live;

    Material* a = new Material();
    Material* b = new Material();
    a->SetTexture(a->LoadTexture(&package, "back.tga"));
    b->SetTexture(b->LoadTexture(&package, "back.tga"));
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    // The texture's name replaces the package's file name and keeps its folder. One entry in the
    // load list means the second material was served without another load.
    EXPECT_EQ(TestTexture::ms_loads, std::vector<std::string>{"ui/back.tga"});
    EXPECT_EQ(TestTexture::ms_live, before + 1);

    // The texture must outlive the first material, because the second one still uses it. The last
    // delete frees it and also empties the manager's record.
    delete a;
    EXPECT_EQ(TestTexture::ms_live, before + 1);
    delete b;
    EXPECT_EQ(TestTexture::ms_live, before);
    EXPECT_EQ(MaterialManager::ms_singleton->GetNbTextures(), 0u);
}

TEST(TuffaMaterial, RegionInTextureCoordinates)
{
    FTuffaWorld world;
    TestFileName package;
    package.SetIdentifier("ui/menus.tfb");
    Material material;
    material.SetTexture(material.LoadTexture(&package, ""));
    EXPECT_EQ(TestTexture::ms_loads.back(), "ui/menus.tfb");   // no name: the package file
    // A Rect takes left, right, top, bottom. The offsets are 16 ÷ 64 and 8 ÷ 32, the tilings 32 ÷
    // 64 and 16 ÷ 32, on a texture of 64 by 32.
    material.SetRegion(Rect(16, 48, 8, 24));
    EXPECT_FLOAT_EQ(material.GetRegionOffsetX(), 0.25f);
    EXPECT_FLOAT_EQ(material.GetRegionOffsetY(), 0.25f);
    EXPECT_FLOAT_EQ(material.GetRegionTilingX(), 0.5f);
    EXPECT_FLOAT_EQ(material.GetRegionTilingY(), 0.5f);
    material.SetTexture(nullptr);
}

TEST(TuffaStringServer, OnlyTheFirstTableOfAnIdIsSearched)
{
    FTuffaWorld world;
    StringTable first, second;
    first.SetId(Id::Hash("Menus"));
    second.SetId(Id::Hash("Menus"));
    StringResource* title = new StringResource();
    title->SetId(Id::Hash("Title"));
    title->SetString(u"Start");
    second.AppendStringResource(title);

    StringServer& server = *StringServer::ms_singleton;
    server.RegisterStringTable(&first);
    server.RegisterStringTable(&second);
    StringResourceExternalId id{Id::Hash("Menus").GetValue(), Id::Hash("Title").GetValue()};
    // The empty table was registered first under the same id, so the search ends there and the
    // second table's title stays hidden until the first is unregistered.
    EXPECT_EQ(server.FindStringResource(id), nullptr);
    server.UnRegisterStringTable(&first);
    EXPECT_EQ(server.FindStringResource(id), title);
    // The tables are locals declared after the world and so destroyed before it; they leave the
    // server while they still exist.
    server.UnRegisterStringTable(&second);
}
