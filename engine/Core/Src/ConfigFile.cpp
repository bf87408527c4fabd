/*=============================================================================
    ConfigFile.cpp: the ini text grammar, Combine, and the written form.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    Whole-file text. Stand-ins for the file helpers until those land in Core;
    same contract: UTF-16 text with a byte-order mark becomes 8-bit text
    (code points of 256 and above turn into 127), a write stores the bytes of
    the string, and an empty string writes nothing. A save succeeds only when
    the writer closes without error.
-----------------------------------------------------------------------------*/

static UBOOL appLoadFileToString(FString& Result, const char* Filename, FFileManager* FileManager, DWORD ReadFlags, UBOOL Log)
{
    FArchive* Reader = FileManager->CreateFileReader(Filename, ReadFlags, Log ? GLog : nullptr);
    if (!Reader)
        return 0;
    const INT Size = Reader->TotalSize();
    TArray<BYTE> Bytes;
    if (Size > 0)
    {
        Bytes.Add(Size);
        Reader->Serialize(Bytes.GetData(), Size);
    }
    const UBOOL bClosed = Reader->Close();
    delete Reader;

    const BYTE* Data = Bytes.GetData();
    const UBOOL bWide = Size >= 2 && Size % 2 == 0
        && ((Data[0] == 0xFF && Data[1] == 0xFE) || (Data[0] == 0xFE && Data[1] == 0xFF));
    const INT Chars = bWide ? (Size - 2) / 2 : (Size > 0 ? Size : 0);
    Result.Empty(Chars + 1);
    Result.Add(Chars + 1);
    for (INT i = 0; i < Chars; i++)
    {
        if (!bWide)
        {
            Result[i] = (char)Data[i];
            continue;
        }
        const BYTE* Pair = Data + 2 + i * 2;
        const INT Code = Data[0] == 0xFF ? Pair[0] | (Pair[1] << 8) : (Pair[0] << 8) | Pair[1];
        Result[i] = (char)(Code < 256 ? Code : 127);
    }
    Result[Chars] = 0;
    return bClosed;
}

static UBOOL appSaveStringToFile(const FString& String, const char* Filename, FFileManager* FileManager, DWORD WriteFlags, UBOOL Log)
{
    if (!String.Len())
        return 0;
    FArchive* Writer = FileManager->CreateFileWriter(Filename, WriteFlags, Log ? GLog : nullptr);
    if (!Writer)
        return 0;
    Writer->Serialize(const_cast<char*>(*String), String.Len());
    // A write that failed on the way (disk full) is a failed save, not a success.
    const UBOOL bWritten = Writer->Close();
    delete Writer;
    return bWritten;
}

/*-----------------------------------------------------------------------------
    Helpers.
-----------------------------------------------------------------------------*/

// The Len characters at Start as a string; the parser works on ranges of the text.
static FString RangeToString(const char* Start, INT Len)
{
    FString Result;
    if (Len <= 0)
        return Result;
    Result.Add(Len + 1);
    appMemcpy(Result.GetData(), Start, Len);
    Result[Len] = 0;
    return Result;
}

static UBOOL IsLineEnd(char C)
{
    return C == '\r' || C == '\n';
}

// The section of that name, made empty at the end of the list when missing.
static FConfigSection* FindOrAddSection(FConfigFile& File, const FString& Name)
{
    if (FConfigSection* Section = File.Find(Name))
        return Section;
    return File.Set(Name, FConfigSection());
}

enum EIniCommand { INI_Set, INI_Add, INI_Remove };

// One key line of a section. Read keeps every pair; Combine applies the line's command.
static void ApplyKeyLine(FConfigSection& Section, const char* Line, INT Len, UBOOL bCombine)
{
    const char* Equals = (const char*)memchr(Line, '=', Len);
    if (!Equals)
        return;

    EIniCommand Command = INI_Set;
    if (bCombine && (Line[0] == '+' || Line[0] == '-'))
    {
        Command = Line[0] == '+' ? INI_Add : INI_Remove;
        Line++;
        Len--;
    }

    const char* Value = Equals + 1;
    INT ValueLen = (INT)(Line + Len - Value);
    while (ValueLen > 0 && Value[ValueLen - 1] == ' ')
        ValueLen--;
    if (ValueLen > 0 && Value[0] == '"' && Value[ValueLen - 1] == '"')
    {
        // A lone double quote is both the opening and the closing one.
        Value += ValueLen > 1 ? 1 : 0;
        ValueLen = ValueLen > 1 ? ValueLen - 2 : 0;
    }

    const FString Key = RangeToString(Line, (INT)(Equals - Line));
    const FString Text = RangeToString(Value, ValueLen);
    if (!bCombine)
    {
        Section.Add(Key, Text);
        return;
    }
    switch (Command)
    {
    case INI_Add:
        if (!Section.FindPair(Key, Text))
            Section.Add(Key, Text);
        break;
    case INI_Remove:
        Section.RemovePair(Key, Text);
        break;
    case INI_Set:
        if (FString* Existing = Section.Find(Key))
            *Existing = Text;
        else
            Section.Add(Key, Text);
        break;
    }
}

/*-----------------------------------------------------------------------------
    Reading.
-----------------------------------------------------------------------------*/

void FConfigFile::ParseText(const char* Text, UBOOL bCombine)
{
    FConfigSection* Current = nullptr;
    const char* Ptr = Text;
    for (;;)
    {
        while (IsLineEnd(*Ptr))
            Ptr++;
        if (!*Ptr)
            return;
        const char* Line = Ptr;
        while (*Ptr && !IsLineEnd(*Ptr))
            Ptr++;
        const INT Len = (INT)(Ptr - Line);

        if (Line[0] == '[' && Len >= 2 && Line[Len - 1] == ']')
            Current = FindOrAddSection(*this, RangeToString(Line + 1, Len - 2));
        else if (Current)
            ApplyKeyLine(*Current, Line, Len, bCombine);
    }
}

void FConfigFile::Read(const char* Filename)
{
    Empty();
    FString Text;
    if (appLoadFileToString(Text, Filename, GFileManager, 0, 0))
        ParseText(*Text, 0);
}

void FConfigFile::ReadFromString(const FString& Text)
{
    Empty();
    ParseText(*Text, 0);
}

void FConfigFile::Combine(const char* Filename)
{
    FString Text;
    if (appLoadFileToString(Text, Filename, GFileManager, 0, 0))
        ParseText(*Text, 1);
}

/*-----------------------------------------------------------------------------
    Writing.
-----------------------------------------------------------------------------*/

void FConfigFile::WriteToString(FString& Text) const
{
    const char* Quote = Quotes ? "\"" : "";
    Text = "";
    for (TConstIterator SectionIt(*this); SectionIt; ++SectionIt)
    {
        Text += "[";
        Text += SectionIt.Key();
        Text += "]\n";
        for (FConfigSection::TConstIterator It(SectionIt.Value()); It; ++It)
        {
            Text += It.Key();
            Text += "=";
            Text += Quote;
            Text += It.Value();
            Text += Quote;
            Text += "\n";
        }
        Text += "\n";
    }
}

UBOOL FConfigFile::Write(const char* Filename)
{
    if (!Dirty || NoSave)
        return 1;
    FString Text;
    WriteToString(Text);
    // Dirty stays set when the save fails, so the next flush tries again.
    const UBOOL bSaved = appSaveStringToFile(Text, Filename, GFileManager, 0, 1);
    if (bSaved)
        Dirty = 0;
    return bSaved;
}
