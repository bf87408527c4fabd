/*=============================================================================
    HostFiles.cpp: the host's file names (8-bit paths, either separator,
    compared without case) and files read through the engine's file manager.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

#include <cstring>

// ----------------------------------------------------------------------------
// File names.
// ----------------------------------------------------------------------------
static bool IsSeparator(char C)
{
    return C == '\\' || C == '/';
}

static bool StartsWithParent(const tuffa::string& Name)
{
    // The size test comes first so that Name[2] exists. A bare ".." therefore does not count as a
    // parent step, and what does match is three characters long, the same three that SetIdentifier
    // erases.
    return Name.size() > 2 && Name[0] == '.' && Name[1] == '.' && IsSeparator(Name[2]);
}

void FileNameOmbrix::SetIdentifier(const char* Identifier)
{
    // A null identifier becomes the empty name, so m_fileName is never built from a null pointer.
    m_fileName = Identifier ? Identifier : "";
    Normalize();
}

void FileNameOmbrix::SetIdentifier(const tuffa::FileName* Base, const char* RelativeIdentifier)
{
    // Resolves the relative name against the folder of Base. With Base "ui/menus/main.tfb" and
    // "../fonts/a.tfm", Dir starts as "ui/menus", the parent step cuts it to "ui" and leaves
    // "fonts/a.tfm", and the result is "ui/fonts/a.tfm". A null Base gives an empty Dir, and a
    // name without parent steps then stands as it is.
    tuffa::string Dir = Base ? Base->GetIdentifier() : tuffa::string();
    const size_t Cut = Dir.find_last_of("\\/");
    if (Cut != tuffa::string::npos)
        Dir.resize(Cut);
    tuffa::string Rel = RelativeIdentifier ? RelativeIdentifier : "";
    // Kept as the answer for the case where the loop gives up: the name then stays exactly as the
    // caller passed it, parent steps included, apart from its separators.
    m_fileName = Rel;
    bool bGaveUp = false;
    // Each turn takes one folder off Dir and one parent step off Rel, so the two stay in step. It
    // ends when Rel has no leading parent step or Dir has no separator left to cut at.
    while (StartsWithParent(Rel))
    {
        const size_t Up = Dir.find_last_of("\\/");
        if (Up == tuffa::string::npos)
        {
            bGaveUp = true;
            break;
        }
        Dir.resize(Up);
        Rel.erase(0, 3);
    }
    if (!bGaveUp)
    {
        // A name that brings its own leading separator is joined without another: "ui/menus" and
        // "/x.dds" give "ui/menus/x.dds", not a doubled slash.
        if (!Rel.empty() && IsSeparator(Rel[0]))
            m_fileName = Dir + Rel;
        else
            m_fileName = Dir.empty() ? Rel : Dir + "/" + Rel;
    }
    Normalize();
}

void FileNameOmbrix::Normalize()
{
    // Stored names hold forward slashes only. Both SetIdentifier overloads end here, and
    // TextureOmbrix::TextureName, which looks for '/' first, benefits from it.
    for (char& C : m_fileName)
        if (C == '\\')
            C = '/';
}

tuffa::FileType FileNameOmbrix::GetFileType() const
{
    // The type comes from the extension alone, without regard to case; the file is not opened. No
    // extension, or one not in the table, gives UNKNOWN.
    struct FExtension { const char* Text; tuffa::FileType Type; };
    static const FExtension Extensions[] = {
        { "tfm", tuffa::PACKAGE_TFM }, { "tfb", tuffa::PACKAGE_TFB }, { "dds", tuffa::TEXTURE_DDS },
        { "tga", tuffa::TEXTURE_TGA }, { "mft", tuffa::FONT_TFT },
    };
    const char* const Extension = tuffa::StringUtil::FindExtension(m_fileName);
    if (!Extension)
        return tuffa::UNKNOWN;
    for (const FExtension& E : Extensions)
        if (appStricmp(Extension, E.Text) == 0)
            return E.Type;
    return tuffa::UNKNOWN;
}

bool FileNameOmbrix::IsEqual(const char* Identifier) const
{
    const char* const Other = Identifier ? Identifier : "";
    const size_t Length = std::strlen(Other);
    // Besides being a quick way out, equal lengths are what lets the loop below index both strings
    // with one counter.
    if (Length != m_fileName.size())
        return false;
    if (appStricmp(m_fileName.c_str(), Other) == 0)
        return true;
    for (size_t i = 0; i < Length; i++)
        if (m_fileName[i] != Other[i] && !(IsSeparator(m_fileName[i]) && IsSeparator(Other[i])))
            return false;
    return true;
}

// ----------------------------------------------------------------------------
// Files through the engine's file manager.
// ----------------------------------------------------------------------------
bool FileReaderOmbrix::Open(const tuffa::FileName* FileName)
{
    // The reader object is owned here, so an earlier one is deleted before it is replaced. It also
    // means that a failed Open leaves no file open, not the previous one.
    Close();
    if (!GFileManager || !FileName)
        return false;
    m_pFileReader = GFileManager->CreateFileReader(FileName->GetIdentifier().c_str(), 0, GNull);
    return m_pFileReader != nullptr;
}

void FileReaderOmbrix::Close()
{
    delete m_pFileReader;
    // Cleared so that a second Close, or a Read after closing, meets null and not a deleted
    // reader.
    m_pFileReader = nullptr;
}

uint32_t FileReaderOmbrix::Read(void* Buffer, uint32_t Size)
{
    if (!m_pFileReader || Size == 0)
        return 0;
    // The reader asks for what the file header promised: never past the end.
    const INT Left = m_pFileReader->TotalSize() - m_pFileReader->Tell();
    // Left is tested for zero or less before the cast, since a negative value would turn into a
    // huge unsigned one. With a 100 byte file at position 90, a request for 32 bytes gives Left 10
    // and reads 10.
    const uint32_t Count = Left <= 0 ? 0 : (Size < (uint32_t)Left ? Size : (uint32_t)Left);
    if (Count)
        m_pFileReader->Serialize(Buffer, (INT)Count);
    // After an archive error the count is 0 even if bytes were asked for, so the caller must not
    // use the buffer beyond the returned count.
    return m_pFileReader->IsError() ? 0 : Count;
}

uint32_t FileReaderOmbrix::GetFileSize()
{
    // 0 stands both for an empty file and for no open file.
    return m_pFileReader ? (uint32_t)m_pFileReader->TotalSize() : 0;
}

// ----------------------------------------------------------------------------
// Keys: the UI key code that means each widget action (-1: none).
// ----------------------------------------------------------------------------
static bool MatchesRow(const INT* Row, INT Count, int Action, const tuffa::KeyInput& Key)
{
    // The action is the index into the row and the entry is the key code. Negative entries are
    // refused before the comparison, so an action marked -1 does not match even a key whose code
    // is -1.
    return Action >= 0 && Action < Count && Row[Action] >= 0 && Row[Action] == Key.m_keyCode;
}

bool KeyMapperOmbrix::IsMatchingKeyEditBox(int Action, const tuffa::KeyInput& Key)
{
    // The order of the entries is the order of the edit box actions, so an entry can't be moved
    // alone: action 3 matches key code 37. Actions 2 and 9 share code 8, so one key press can
    // match both.
    static const INT Row[] = { 0, TUFFA_KEY_Accept, 8, 37, 39, 38, 40, 36, 35, 8, 46 };
    return MatchesRow(Row, ARRAY_COUNT(Row), Action, Key);
}

bool KeyMapperOmbrix::IsMatchingKeyListBox(int Action, const tuffa::KeyInput& Key)
{
    // Action 6 has no key here; the slider's row differs from this one only in giving that action
    // TUFFA_KEY_Accept.
    static const INT Row[] = { 38, 40, 37, 39, 36, 35, -1, 8 };
    return MatchesRow(Row, ARRAY_COUNT(Row), Action, Key);
}

bool KeyMapperOmbrix::IsMatchingKeySlider(int Action, const tuffa::KeyInput& Key)
{
    static const INT Row[] = { 38, 40, 37, 39, 36, 35, TUFFA_KEY_Accept, 8 };
    return MatchesRow(Row, ARRAY_COUNT(Row), Action, Key);
}
