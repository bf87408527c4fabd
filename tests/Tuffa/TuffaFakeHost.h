/*=============================================================================
    TuffaFakeHost.h: the host fakes the UI engine's tests, fuzz target and
    benchmarks share (no test framework in here).

    FTuffaWorld builds the engine's singletons over small fakes (file names
    compared ignoring case, in-memory files, textures of a given size) and
    tears them down in reverse order. LoadBytes runs one package load as
    the engine does.
=============================================================================*/
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "Tuffa.h"

namespace tuffa_test
{
using namespace tuffa;

// A file name held as plain text. Identifiers keep the case they were given: only IsEqual and the
// extension test ignore case, so GetIdentifier returns the exact spelling that was set.
class TestFileName : public FileName
{
public:
    void SetIdentifier(const char* identifier) override { m_identifier = identifier ? identifier : ""; }
    // Resolves a name beside the base file by keeping the base's text up to its last slash. With
    // base "ui/main.tfb" and name "skin.tfm" the result is "ui/skin.tfm". A base without a slash,
    // or a null one, adds no folder, and a null name counts as empty.
    void SetIdentifier(const FileName* base, const char* name) override
    {
        std::string dir = base ? std::string(base->GetIdentifier().c_str()) : std::string();
        const size_t slash = dir.find_last_of('/');
        dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
        m_identifier = dir + (name ? name : "");
    }
    string GetIdentifier() const override { return string(m_identifier.c_str()); }
    // Only a ".tfm" ending, in either case, gives PACKAGE_TFM; other endings and names of four
    // characters or fewer fall back to PACKAGE_TFB.
    FileType GetFileType() const override
    {
        const std::string ext = m_identifier.size() > 4 ? m_identifier.substr(m_identifier.size() - 4) : "";
        return strcasecmp(ext.c_str(), ".tfm") == 0 ? PACKAGE_TFM : PACKAGE_TFB;
    }
    bool IsEqual(const char* identifier) const override
    {
        return strcasecmp(m_identifier.c_str(), identifier ? identifier : "") == 0;
    }
    void Normalize() override {}

    std::string m_identifier;
};

// A texture without pixels. Its static members are shared by all instances: a test sets ms_width
// and ms_height before a load, then reads ms_loads for the files asked for and ms_live for the
// instances not yet destroyed.
class TestTexture : public Texture
{
public:
    static inline int ms_width = 64;
    static inline int ms_height = 32;
    static inline int ms_live = 0;
    static inline std::vector<std::string> ms_loads;

    TestTexture() { ++ms_live; }
    ~TestTexture() override { --ms_live; }
    // Copies the static size at the time of the call, so changing it later affects only later
    // loads. Setting ms_width to 0 makes the load fail, yet the request is still recorded.
    bool Load(const FileName* file) override
    {
        ms_loads.push_back(file->GetIdentifier().c_str());
        m_width = ms_width;
        m_height = ms_height;
        return m_width != 0;
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

    int m_width = 0;
    int m_height = 0;
};

// Files held in memory by identifier.
class TestFileReader : public FileReaderImplementation
{
public:
    // The key is matched exactly, case included, unlike TestFileName::IsEqual, so a file must be
    // opened by the spelling it was stored under.
    static inline std::map<std::string, std::vector<uint8_t>> ms_files;

    // Points into ms_files without copying, so the entry must stay in the map, unchanged, until
    // Close. Adding other files meanwhile is fine, since a std::map keeps its elements in place.
    bool Open(const FileName* name) override
    {
        const auto it = ms_files.find(name->GetIdentifier().c_str());
        m_file = it == ms_files.end() ? nullptr : &it->second;
        m_position = 0;
        return m_file != nullptr;
    }
    void Close() override { m_file = nullptr; }
    // Gives at most what is left: with 10 bytes and the position at 8, asking for 4 returns 2, and
    // the next call returns 0. The position never passes the size of an unchanged file, so the
    // unsigned subtraction cannot wrap.
    uint32_t Read(void* destination, uint32_t n) override
    {
        if (!m_file)
            return 0;
        const uint32_t count = std::min<uint32_t>(n, uint32_t(m_file->size()) - m_position);
        if (count == 0)
            return 0;
        std::memcpy(destination, m_file->data() + m_position, count);
        m_position += count;
        return count;
    }
    uint32_t GetFileSize() override { return m_file ? uint32_t(m_file->size()) : 0; }

    const std::vector<uint8_t>* m_file = nullptr;
    uint32_t m_position = 0;
};

class TestFileFactory : public FileFactory
{
public:
    FileName* MakeFileName(FileCategory) override { return new TestFileName(); }
    FileReaderImplementation* MakeFileReaderImplementation(FileCategory) override { return new TestFileReader(); }
};

// The host's makers: plain engine classes, from their pools when on.
class TestWidgetFactory : public WidgetFactory
{
public:
    Texture* MakeTexture() override { return new TestTexture(); }
    Image* MakeImage() override { return new Image(); }
    RectShape* MakeRectShape() override { return new RectShape(); }
};

class TestAreaFactory : public AreaFactory
{
public:
    Page* MakePage() override { return new Page(); }
};

class TestActionFactory : public ActionFactory
{
public:
    ActionPushPage* MakeActionPushPage() const override { return new ActionPushPage(); }
    ActionPopPage* MakeActionPopPage() const override { return new ActionPopPage(); }
};

// The engine's singletons over the fakes, for one test.
class FTuffaWorld
{
public:
    // The default argument is evaluated at each call, so each world gets a new text command
    // factory. A test passes its own to replace it.
    explicit FTuffaWorld(TextCommandFactory* textCommands = new TextCommandFactory())
    {
        FileFactory::ms_singleton = new TestFileFactory();
        Factory::CreateSingleton(new PackageFactory(), new TestAreaFactory(), new ElementFactory(),
                                 new KeyframeFactory(), new StateFactory(), new TestWidgetFactory(), new VisitorFactory(),
                                 new TestActionFactory(), new SerializerFactory(), textCommands, new StringFactory(),
                                 new LoadingPostProcessFactory());
        Interpolator::ms_singleton = new Interpolator();
        // The engine makes the display stack, strategies, strings, duplication and materials.
        Engine::ms_singleton = new Engine();
        // These records are static and outlive a world, so they are emptied here. The texture size
        // and ms_live are not reset: a test that changes the size must put it back itself.
        TestTexture::ms_loads.clear();
        TestFileReader::ms_files.clear();
    }
    // The engine goes first, while the interpolator and the factories it was built over still
    // exist.
    ~FTuffaWorld()
    {
        Reset(Engine::ms_singleton);
        Reset(Interpolator::ms_singleton);
        Factory::DeleteSingleton();
        Reset(FileFactory::ms_singleton);
    }
    // A copy would run the teardown a second time on the same global singletons.
    FTuffaWorld(const FTuffaWorld&) = delete;
    FTuffaWorld& operator=(const FTuffaWorld&) = delete;

private:
    // Takes the pointer by reference so that the singleton itself becomes null and not a copy of
    // it.
    template <class T> static void Reset(T*& p) { delete p; p = nullptr; }
};

// One load as the engine runs it: a package, a reader, the header, the body.
struct FLoadResult
{
    Package* MyPackage = nullptr;
    LoadErrorId Error = loadpackageerrors::SUCCESS;
    int32_t Unresolved = 0;
    int32_t Invalid = 0;
};

// Needs a live FTuffaWorld, since the package and reader come from the Factory singleton. On
// success the caller receives the package; on failure MyPackage stays null and the package is
// already deleted.
inline FLoadResult LoadBytes(const std::vector<uint8_t>& bytes, const char* name, List<Package*>& bank)
{
    // The bytes replace any file of that name and stay in memory until the next world is built, so
    // later loads in the same test can open them too.
    TestFileReader::ms_files[name] = bytes;
    TestFileName file;
    file.SetIdentifier(name);
    FLoadResult result;
    Package* package = Factory::S()->MakePackage();
    BinaryLoadVisitor* reader = Factory::S()->MakeBinaryLoadVisitor(package, &file, bank);
    result.Error = reader->Open(&file);
    if (result.Error == loadpackageerrors::SUCCESS)
    {
        package->Accept(*reader);
        reader->Close();
        // Errors come from two places: Open reports a bad start and skips the body, while an error
        // met during the body is known only after Accept.
        result.Error = reader->GetLoadError();
    }
    // Copied before the reader is deleted, and on failed loads as well.
    result.Unresolved = reader->m_nbUnresolvedLinks;
    result.Invalid = reader->m_nbInvalidLinks;
    delete reader;
    if (result.Error != loadpackageerrors::SUCCESS)
        delete package;
    else
        result.MyPackage = package;
    return result;
}

} // namespace tuffa_test
