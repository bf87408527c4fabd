/*=============================================================================
    BinaryLoad.cpp: the binary package reader: opening a package, its header
    and byte order, its dependencies, and the primitive reads, each checked
    against the bytes left.
=============================================================================*/
#include "TuffaPrivate.h"

#include <cstring>

namespace tuffa
{

using namespace loadpackageerrors;

// Loading runs in two stages: Open builds reader, archive and serializer and checks the header,
// then VisitPackage reads the body in file order and runs the link and duplication passes. The
// stages share m_serializer and m_readArchive, so the body fails at once if Open has not
// succeeded. A failure in the body is remembered, and loops and later checks test it through
// Failed() instead of passing codes upward. References that cannot be found are only counted and
// do not stop the load. Package and root file name are borrowed, while the buffer and dependency
// name are freed here.
BinaryLoadVisitor::BinaryLoadVisitor(Package* package, const FileName* rootFileName, List<Package*>& packageBank)
    : m_package(package), m_rootFileName(rootFileName), m_packageBank(packageBank)
{
}

BinaryLoadVisitor::~BinaryLoadVisitor()
{
    Close();
    Free(m_currentBuffer);
    delete m_packageDependency;
}

// ----------------------------------------------------------------------------
// Opening and the header.
// ----------------------------------------------------------------------------
LoadErrorId BinaryLoadVisitor::Open(const FileName* fileName)
{
    FileFactory* files = FileFactory::ms_singleton;
    m_fileReader = files ? files->MakeFileReader(FILE_CATEGORY_PACKAGE) : nullptr;
    if (!m_fileReader)
        return OPEN_FILE_FAILED;
    m_readArchive = new ReadFileArchive(fileName, m_fileReader);
    if (!m_readArchive || !m_readArchive->Open())
    {
        // The archive was built on the reader, so it is deleted first.
        DeleteAndClear(m_readArchive);
        DeleteAndClear(m_fileReader);
        return OPEN_FILE_FAILED;
    }
    m_serializer = Factory::S() ? Factory::S()->MakeReadSerializer() : nullptr;
    if (!m_serializer)
    {
        Close();
        return OUT_OF_MEMORY;
    }
    m_serializer->SetArchive(m_readArchive);
    const LoadErrorId code = ReadHeader();
    if (code != SUCCESS)
    {
        Close();
        return code;
    }
    // The package takes its file name only after the header has passed, so a rejected file leaves
    // the name as it was.
    m_package->SetFileName(fileName->GetIdentifier());
    return SUCCESS;
}

LoadErrorId BinaryLoadVisitor::ReadHeader()
{
    // Five bytes are read into six zeroed ones, so comparing six also checks that the identifier
    // ends after the fifth.
    char magic[6] = {};
    m_serializer->ReadBuffer(magic, 5);
    if (std::memcmp(magic, BinaryHeader::IDENT_STRING, 6) != 0)
        return INVALID_HEADER;
    // The order is decided from the stored bytes: the mark first means big-endian, last little-endian.
    uint32_t word = 0;
    *m_serializer >> word;
    if ((word >> 24) != BinaryHeader::BYTE_ORDER_MARK)
    {
        // A mark in the word's top byte keeps the present serializer, one in the lowest byte calls
        // for the inverting one, and anything else is rejected.
        if ((word & 0xFF) != BinaryHeader::BYTE_ORDER_MARK)
            return INVALID_BINARY_FORMAT;
        // Made before the old serializer is deleted, so running out of memory leaves a valid
        // pointer for Close. The new one gets the same archive and carries on after the word just
        // read.
        ReadSerializer* inverted = Factory::S()->MakeInvertByteReadSerializer();
        if (!inverted)
            return OUT_OF_MEMORY;
        delete m_serializer;
        m_serializer = inverted;
        m_serializer->SetArchive(m_readArchive);
    }
    // Can be read only now, because its value depends on the byte order settled above.
    uint32_t version = 0;
    *m_serializer >> version;
    if (version != BinaryHeader::VERSION)
        return INVALID_VERSION;
    char spare = 0;
    *m_serializer >> spare;
    if (m_readArchive->HasRunShort())
        return INVALID_HEADER;      // a file shorter than its header
    return SUCCESS;
}

// Takes things down in reverse order of creation. The pointers are cleared, so the destructor can
// call this again after a failed Open has already done so.
void BinaryLoadVisitor::Close()
{
    DeleteAndClear(m_serializer);
    if (m_readArchive && m_readArchive->IsOpen())
        m_readArchive->Close();
    DeleteAndClear(m_readArchive);
    DeleteAndClear(m_fileReader);
}

// Hands out one shared buffer that grows but does not shrink. Old contents are not kept, and the
// next request may free or overwrite them, so callers copy their data out first. If allocation
// fails, the size is set to 0 and a later call tries again.
char* BinaryLoadVisitor::RequestBuffer(int size)
{
    const int wanted = size >= MIN_BUFFER_SIZE ? size : MIN_BUFFER_SIZE;
    if (wanted > m_currentBufferSize)
    {
        Free(m_currentBuffer);
        m_currentBuffer = static_cast<char*>(Malloc(size_t(wanted), nullptr));
        m_currentBufferSize = m_currentBuffer ? wanted : 0;
    }
    m_isCurrentBufferFree = false;
    return m_currentBuffer;
}

// Forms the name relative to the root file and looks it up in the bank. One FileName object is
// reused, so each call replaces the previous name.
Package* BinaryLoadVisitor::GetDependency(const string& name)
{
    if (!m_packageDependency)
        m_packageDependency = MakeFileNameOf(FILE_CATEGORY_PACKAGE);
    if (!m_packageDependency)
        return nullptr;
    m_packageDependency->SetIdentifier(m_rootFileName, name.c_str());
    return Util::FindPackage(m_packageBank, m_packageDependency);
}

// ----------------------------------------------------------------------------
// Primitive reads: every count and length is checked against the bytes left.
// ----------------------------------------------------------------------------
bool BinaryLoadVisitor::Fits(uint64_t bytes)
{
    if (Failed())
        return false;
    if (bytes > m_readArchive->GetBytesLeft())
    {
        Fail();
        return false;
    }
    return true;
}

bool BinaryLoadVisitor::ReadCount(uint32_t& count, uint32_t minBytesEach)
{
    count = ReadUInt();
    // Multiplies in 64 bits: 0x40000000 records of 16 bytes would wrap to 0 in 32 bits and pass.
    // Counts above INT32_MAX are refused because callers cast them to int. On failure the count
    // becomes 0, so a loop over it does nothing.
    if (int32_t(count) < 0 || !Fits(uint64_t(count) * minBytesEach))
    {
        Fail();
        count = 0;
        return false;
    }
    return true;
}

// In these reads the value starts at zero, so a read that stores nothing gives 0 and not garbage.
// They do not call Fits; VisitPackage asks HasRunShort once after the body instead.
uint8_t BinaryLoadVisitor::ReadByte() { uint8_t v = 0; *m_serializer >> v; return v; }
int8_t BinaryLoadVisitor::ReadSByte() { int8_t v = 0; *m_serializer >> v; return v; }
int32_t BinaryLoadVisitor::ReadInt() { int32_t v = 0; *m_serializer >> v; return v; }
uint32_t BinaryLoadVisitor::ReadUInt() { uint32_t v = 0; *m_serializer >> v; return v; }
int16_t BinaryLoadVisitor::ReadShort() { int16_t v = 0; *m_serializer >> v; return v; }
uint16_t BinaryLoadVisitor::ReadUShort() { uint16_t v = 0; *m_serializer >> v; return v; }
float BinaryLoadVisitor::ReadFloat() { float v = 0; *m_serializer >> v; return v; }
ScreenColor BinaryLoadVisitor::ReadColor() { return ScreenColor::FromValue(ReadUInt()); }
Id BinaryLoadVisitor::ReadId() { return Id(ReadUInt()); }

string BinaryLoadVisitor::ReadString8()
{
    const uint32_t length = ReadUInt();
    // Checked before the buffer is requested, so a corrupt length cannot cause a huge allocation.
    // The upper limit keeps length + 1 within int. An empty result can also mean failure, which
    // Failed() tells apart.
    if (!Fits(length) || length >= uint32_t(INT32_MAX))
        return string();
    char* buffer = RequestBuffer(int(length + 1));
    if (!buffer)
        return Fail(), string();
    buffer[length] = 0;
    m_serializer->ReadBuffer(buffer, length);
    string text(buffer, length);
    m_isCurrentBufferFree = true;
    return text;
}

ustring BinaryLoadVisitor::ReadString16()
{
    const uint32_t count = ReadUInt();
    // The length counts 16-bit units, so 10 units need 20 bytes in the file and 22 in the buffer
    // with the closing zero. The largest count let through is 1073741821, whose 2147483644 bytes
    // still fit in an int.
    if (!Fits(uint64_t(count) * 2) || count >= uint32_t(INT32_MAX / 2 - 1))
        return ustring();
    char* buffer = RequestBuffer(int(2 * (count + 1)));
    if (!buffer)
        return Fail(), ustring();
    char16_t* units = reinterpret_cast<char16_t*>(buffer);
    units[count] = 0;
    // This call is given units, not bytes, so that a serializer for the other byte order can swap
    // each one.
    m_serializer->ReadBuffer(units, count);
    ustring text(units, count);     // keeps every unit, zeros included
    m_isCurrentBufferFree = true;
    return text;
}

Id BinaryLoadVisitor::ReadOptionalTag()
{
    // The id is in the file only when the flag is set; reading it regardless would shift
    // everything after it.
    return ReadFlagNonZero() ? ReadId() : Id();
}

Material* BinaryLoadVisitor::ReadMaterialReference()
{
    // Id and owner are both read before any lookup, so a missing material leaves the reader at the
    // right place. An empty owner means the package being loaded.
    const Id id = ReadId();
    const string owner = ReadString8();
    Package* package = owner.empty() ? m_package : GetDependency(owner);
    Material* material = package ? package->FindMaterial(id) : nullptr;
    if (!material)
        ++m_nbUnresolvedLinks;
    return material;
}

Font* BinaryLoadVisitor::LoadFont()
{
    const string name = ReadString8();
    // An empty name ends the record: no owner follows, and nothing is counted as unresolved.
    if (name.empty())
        return nullptr;
    const string owner = ReadString8();
    Package* package = owner.empty() ? m_package : GetDependency(owner);
    Font* font = package ? package->GetFont(name.c_str()) : nullptr;
    if (!font)
        ++m_nbUnresolvedLinks;
    return font;
}

FontFamily* BinaryLoadVisitor::LoadFontFamily()
{
    const string name = ReadString8();
    if (name.empty())
        return nullptr;
    const string owner = ReadString8();
    Package* package = owner.empty() ? m_package : GetDependency(owner);
    FontFamily* family = package ? package->GetFontFamily(name) : nullptr;
    if (!family)
        ++m_nbUnresolvedLinks;
    return family;
}

// ----------------------------------------------------------------------------
// Pools.
// ----------------------------------------------------------------------------
template <class T> static MemoryPoolImpl* PoolOf() { return &T::ms_pool; }
// Must stand before the macro expansions below, because a specialization has to be declared before
// its first use. The null it returns makes them skip textures.
template <> MemoryPoolImpl* PoolOf<Texture>() { return nullptr; }   // textures are the host's

// Each entry in PoolList.inl becomes one Allocate and one Enable method; entries without a pool
// get methods that do nothing.
#define TUFFA_POOL(Name, Class, Index)                                            \
    void BinaryLoadVisitor::Allocate##Name##PoolChunk(int count)                  \
    {                                                                             \
        if (MemoryPoolImpl* pool = PoolOf<Class>(); pool && count > 0)            \
            pool->AllocateChunk(uint32_t(count), nullptr);                        \
    }                                                                             \
    void BinaryLoadVisitor::Enable##Name##Pool(bool enabled)                      \
    {                                                                             \
        if (MemoryPoolImpl* pool = PoolOf<Class>())                               \
            pool->Enable(enabled);                                                \
    }
#include "PoolList.inl"
#undef TUFFA_POOL

void BinaryLoadVisitor::SizePools(const uint32_t* counts, bool duplication)
{
// Entries with a negative Index have no count and are skipped; the inner conditional keeps their
// subscript valid for the compiler. In the duplication pass, string resources get no extra chunk.
#define TUFFA_POOL(Name, Class, Index)                                            \
    if (Index >= 0 && !(duplication && Index == InstanceCountVisitor::STRING_RESOURCE)) \
        Allocate##Name##PoolChunk(int(counts[Index >= 0 ? Index : 0]));
#include "PoolList.inl"
#undef TUFFA_POOL
}

void BinaryLoadVisitor::SizePoolsFromFile()
{
    // All counts are read and checked before any pool is sized, so a bad one leaves the pools as
    // they were.
    uint32_t counts[NB_POOL_COUNTS] = {};
    for (uint32_t& count : counts)
    {
        const int32_t value = ReadInt();
        // Every pooled object read takes at least a byte of the file.
        if (value < 0 || !Fits(uint32_t(value)))
            return Fail();
        count = uint32_t(value);
    }
    SizePools(counts, false);
}

// The pools of single-state elements' temporary states and their text commands.
static MemoryPoolImpl* const GStatePools[] = {
    &ScaleState::ms_pool, &RectState::ms_pool, &TextState::ms_pool, &RichTextState::ms_pool,
    &ImageState::ms_pool, &RectShapeState::ms_pool, &FontTextCommand::ms_pool, &ColorTextCommand::ms_pool,
    &OpacityTextCommand::ms_pool, &BoldTextCommand::ms_pool, &ItalicTextCommand::ms_pool,
    &UnderlineTextCommand::ms_pool, &TextStringTextCommand::ms_pool, &FontHeightTextCommand::ms_pool,
    &ShadowColorTextCommand::ms_pool, &ShadowOffsetXTextCommand::ms_pool, &ShadowOffsetYTextCommand::ms_pool,
    &OffsetXTextCommand::ms_pool, &OffsetYTextCommand::ms_pool, &TrackingTextCommand::ms_pool,
    &AreaInstanceTextCommand::ms_pool,
};
// The list has 21 pools, and SwitchStatePools writes m_savedStatePools once for each. The limit
// has to follow the size of that array.
static_assert(sizeof(GStatePools) / sizeof(GStatePools[0]) <= 22, "one saved flag per pool");

// Switching off saves each pool's flag, and switching on restores it, so a pool that was disabled
// before stays disabled. Calls have to alternate, off first: a second off in a row would save the
// disabled flags over the real ones.
void BinaryLoadVisitor::SwitchStatePools(bool enabled)
{
    for (size_t i = 0; i < sizeof(GStatePools) / sizeof(GStatePools[0]); ++i)
    {
        if (!enabled)
            m_savedStatePools[i] = GStatePools[i]->IsEnabled();
        GStatePools[i]->Enable(enabled && m_savedStatePools[i]);
    }
}

// Disables each pool before releasing its chunks. Only empty chunks go, so objects already loaded
// stay where they are.
void BinaryLoadVisitor::SwitchAllPoolsOff()
{
#define TUFFA_POOL(Name, Class, Index)                                            \
    Enable##Name##Pool(false);                                                    \
    if (MemoryPoolImpl* pool = PoolOf<Class>())                                   \
        pool->ReleaseEmptyChunks();
#include "PoolList.inl"
#undef TUFFA_POOL
}

// ----------------------------------------------------------------------------
// The package body and the passes after it.
// ----------------------------------------------------------------------------
void BinaryLoadVisitor::VisitPackage(Package* package)
{
    m_nbUnresolvedLinks = m_nbInvalidLinks = 0;
    m_bodyError = SUCCESS;
    DuplicateAreaManager* duplicates = DuplicateAreaManager::ms_singleton;
    // The manager is shared between loads, so entries left by an earlier package are dropped
    // before this one adds its own.
    if (duplicates)
        duplicates->ClearAreasToDuplicate();
    if (!m_serializer || !m_readArchive)
        return Fail();

    package->SetName(ReadString8());
    package->m_properties.m_displayWidth = ReadShort();
    package->m_properties.m_displayHeight = ReadShort();
    package->m_properties.m_displayOffsetX = ReadShort();
    package->m_properties.m_displayOffsetY = ReadShort();
    uint32_t nbMaterials = 0, nbTextures = 0;
    // A material record takes at least 16 bytes.
    if (!ReadCount(nbMaterials, 16) || !ReadCount(nbTextures, 0) || !Fits(nbTextures))
        return EndBody();
    // The chunk is sized before the first material is made, from a count already checked: 1000
    // materials need at least 16000 bytes left in the file.
    AllocateMaterialPoolChunk(int(nbMaterials));
    AllocateTexturePoolChunk(int(nbTextures));
    package->m_materials.reserve(nbMaterials);
    for (uint32_t i = 0; i < nbMaterials && !Failed(); ++i)
    {
        Material* material = Factory::S()->MakeMaterial();
        // Fail comes first because EndBody looks at Failed() to decide whether to clear the
        // duplication list.
        if (!material)
            return Fail(), EndBody();
        package->AppendMaterial(material);
        material->Accept(*this);
    }
    EnableMaterialPool(false);
    EnableTexturePool(false);
    ReadFonts();
    // The counts for the remaining pools stand between the fonts and the areas, so they are read
    // here, before any area is made.
    SizePoolsFromFile();
    uint32_t nbAreas = 0;
    if (Failed() || !ReadCount(nbAreas, 28))
        return EndBody();
    package->m_areas.reserve(nbAreas);
    for (uint32_t i = 0; i < nbAreas && !Failed(); ++i)
    {
        Area* area = Factory::S()->MakeArea(AreaType(ReadInt()));
        if (!area)
            return Fail(), EndBody();
        package->AppendArea(area);
        area->Accept(*this);
    }
    // After a failure the flag is not read at all, so no string table is made from leftover bytes.
    if (!Failed() && ReadFlagIsOne())
    {
        StringTable* table = Factory::S()->MakeStringTable();
        if (!table)
            return Fail(), EndBody();
        package->SetStringTable(table);
        table->Accept(*this);
    }
    const string defaultMaterial = ReadString8();
    if (!defaultMaterial.empty())
        package->SetDefaultMaterial(Util::FindMaterialInPackage(package, defaultMaterial.c_str()));
    // Catches a file that ended during the unchecked primitive reads, before the link passes work
    // on values that were not there.
    if (!Failed() && m_readArchive->HasRunShort())
        Fail();
    if (!Failed())
        FinishPackage(package);
    EndBody();
}

// The order matters: links are solved first, since duplication follows them to find the areas to
// copy, and the last solver runs on the copies. Without a duplication manager the package is
// complete after the first two passes.
void BinaryLoadVisitor::FinishPackage(Package* package)
{
    LinkSolverVisitor solver(package, m_packageBank);
    package->Accept(solver);
    m_nbUnresolvedLinks += solver.m_nbUnresolvedLinks;
    InvalidLinkSolverVisitor invalid;
    package->Accept(invalid);
    m_nbInvalidLinks += invalid.m_nbInvalidLinks;

    DuplicateAreaManager* duplicates = DuplicateAreaManager::ms_singleton;
    if (!duplicates)
        return;
    // A trial run of the duplication: finder feeds countWalk, which uses countProcess to add up in
    // counter what the copies will need. Nothing is cloned yet, so the pools can be sized first.
    InstanceCountVisitor counter;
    AreaCloningCountProcess countProcess(&counter);
    DuplicateRecursiveVisitor countWalk(&countProcess);
    DuplicateAreaVisitor finder(&countWalk);
    package->Accept(finder);
    // Arises when an area contains itself through its instances, directly or further down. It is
    // tested before the counts are used and before anything is copied.
    if (countWalk.HasCycle())
        return Fail();      // the copies would never end
    SizePools(counter.m_counts, true);
    if (!duplicates->PerformAreaDuplication(package, false))
        return Fail();
    PostDuplicationLinkSolverVisitor post(package);
    package->Accept(post);
    m_nbUnresolvedLinks += post.m_nbUnresolvedLinks;
}

// Called on the exits of VisitPackage once reading has begun, after success as well as failure, so
// the pools do not stay enabled beyond the load.
void BinaryLoadVisitor::EndBody()
{
    if (Failed() && DuplicateAreaManager::ms_singleton)
        DuplicateAreaManager::ms_singleton->ClearAreasToDuplicate();   // their links die with the package
    SwitchAllPoolsOff();
}

} // namespace tuffa
