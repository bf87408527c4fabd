// Identifiers, reference counting and class pools.
#include "TuffaTestHost.h"

using namespace tuffa;

// The values stored packages name their objects by: the standard CRC-32 of
// the name's bytes.
TEST(TuffaId, HashIsTheStandardCrc32OfTheBytes)
{
    static const struct { const char* name; uint32_t crc; } Cases[] = {
        {"", 0x00000000u},          {"a", 0xE8B7BE43u},        {"123456789", 0xCBF43926u},
        {"MainMenu", 0x0FF1920Bu},  {"mainmenu", 0x56B55F63u}, {"page_1000", 0x33E3BFCDu},
        {"\xE9t\xE9", 0xCBF7D413u},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(Id::Hash(c.name).GetValue(), c.crc) << c.name;
    EXPECT_EQ(Id::Hash(""), Id());
    EXPECT_NE(Id::Hash("MainMenu"), Id::Hash("mainmenu"));
}

TEST(TuffaId, WideHashUsesLowBytesAndStopsAtAZeroLowByte)
{
    EXPECT_EQ(Id::Hash(u"MainMenu"), Id::Hash("MainMenu"));
    EXPECT_EQ(Id::Hash(u"ab\u0100cd"), Id::Hash("ab"));
    EXPECT_EQ(Id::Hash(u"\u0141"), Id::Hash("A"));     // only the low byte 0x41 counts
    // Longer than one piece of the bytes hashed at a time.
    std::u16string wide(100, u'x');
    EXPECT_EQ(Id::Hash(wide.c_str()), Id::Hash(std::string(100, 'x').c_str()));
}

namespace
{
struct FCounted : RefCounted
{
    explicit FCounted(int* deaths) : Deaths(deaths) {}
    ~FCounted() override { ++*Deaths; }
    int* Deaths;
};
} // namespace

TEST(TuffaRefCounting, LastReleaseDestroys)
{
    int deaths = 0;
    FCounted* object = new FCounted(&deaths);
    {
        RefPtr<FCounted> a(object);
        RefPtr<FCounted> b = a;
        EXPECT_EQ(object->GetRefCount(), 2u);
        b = nullptr;
        EXPECT_EQ(object->GetRefCount(), 1u);
        const auto& same = a;
        a = same;  // self-assignment keeps it alive
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);

    FCounted* unheld = new FCounted(&deaths);
    unheld->DecRefCount();      // a count of 0 also dies
    EXPECT_EQ(deaths, 2);
}

namespace
{
struct FPooled
{
    TUFFA_POOLED_CLASS(FPooled)
public:
    uint64_t Payload[3] = {};
};
} // namespace
TUFFA_DEFINE_POOL(FPooled)

TEST(TuffaPool, SlotsAreConsecutiveAndBlocksGoBackWhole)
{
    MemoryPoolImpl& pool = FPooled::ms_pool;
    pool.AllocateChunk(0, nullptr);
    EXPECT_FALSE(pool.IsEnabled());     // an empty chunk neither makes a block nor enables
    EXPECT_EQ(pool.GetNbChunks(), 0u);

    FPooled* heapMade = new FPooled();
    pool.AllocateChunk(2, nullptr);
    ASSERT_TRUE(pool.IsEnabled());
    FPooled* a = new FPooled();
    FPooled* b = new FPooled();
    EXPECT_EQ(reinterpret_cast<uint8_t*>(b) - reinterpret_cast<uint8_t*>(a), ptrdiff_t(sizeof(FPooled)));
    FPooled* overflow = new FPooled();  // the block is full: the heap serves
    EXPECT_FALSE(pool.ContainsObject(overflow));

    pool.AllocateChunk(1, nullptr);
    FPooled* c = new FPooled();
    EXPECT_EQ(pool.GetNbChunks(), 2u);
    pool.Enable(false);

    delete heapMade;        // made while off: back to the heap though a block exists
    delete overflow;
    delete a;
    EXPECT_EQ(pool.GetNbChunks(), 2u);
    delete b;               // the first block's last object frees that block alone
    EXPECT_EQ(pool.GetNbChunks(), 1u);
    EXPECT_TRUE(pool.ContainsObject(c));
    delete c;
    EXPECT_EQ(pool.m_chunks, nullptr);
    EXPECT_FALSE(pool.ContainsObject(c));
}

TEST(TuffaPool, PooledVectorsComeFromTheirPool)
{
    auto& pool = PooledVector<Keyframe*>::ms_pool;
    pool.AllocateChunk(1, nullptr);
    auto* list = new PooledVector<Keyframe*>();
    EXPECT_TRUE(pool.ContainsObject(list));
    pool.Enable(false);
    delete list;
    EXPECT_EQ(pool.GetNbChunks(), 0u);
}

namespace
{
void* GHookedBlock = nullptr;
int GHookedMallocs = 0;
void* CountingMalloc(size_t size, const char* tag)
{
    ++GHookedMallocs;
    return GHookedBlock = DefaultMalloc(size, tag);
}
} // namespace

TEST(TuffaMemory, HostHooksServeEveryAllocation)
{
    SetMemoryHooks(CountingMalloc, nullptr);
    Vector<int> values(3, 7);
    EXPECT_EQ(GHookedMallocs, 1);
    EXPECT_EQ(static_cast<void*>(values.data()), GHookedBlock);
    SetMemoryHooks(nullptr, nullptr);
}

namespace
{
struct FKindVisitor : ConstVisitor
{
    void VisitPackage(const Package*) override { Seen.push_back("package"); }
    void VisitArea(const Area*) override { Seen.push_back("area"); }
    void VisitRectState(const RectState*) override { Seen.push_back("rect"); }
    void VisitTextState(const TextState*) override { Seen.push_back("text"); }
    void VisitMaterial(const Material*) override { Seen.push_back("material"); }
    std::vector<std::string> Seen;
};
} // namespace

TEST(TuffaVisitor, EachClassCallsItsOwnOperation)
{
    tuffa_test::FTuffaWorld world;
    FKindVisitor visitor;
    const Package package;
    const Area area;
    const TextBaseState textBase;   // visited as a rectangle state
    const TextState text;
    const Material material;
    for (const Acceptor* object : std::initializer_list<const Acceptor*>{&package, &area, &textBase, &text, &material})
        object->Accept(visitor);
    EXPECT_EQ(visitor.Seen, (std::vector<std::string>{"package", "area", "rect", "text", "material"}));
}
