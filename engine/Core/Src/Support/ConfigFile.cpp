/*=============================================================================
    ConfigFile.cpp: the ini text grammar, Combine, and the written form.
=============================================================================*/
#include "CorePrivate.h"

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

// An ini file is text: a zero byte or a control character other than a tab
// or a line end means the file was damaged, and the keys about it are lost.
// The first such byte is reported with the file's name.
static void ReportDamagedText(const char* Filename, const FString& Text)
{
    const INT Size = Text.Num() - 1;    // every byte read; the text itself ends at the first zero
    for (INT i = 0; i < Size; i++)
    {
        const BYTE C = (BYTE)Text(i);
        if (C >= 0x20 || C == '\t' || C == '\r' || C == '\n')
            continue;
        if (C == 0)
            GWarn->Logf("Ini file %s is damaged: a zero byte at offset %i ends its text, and nothing after it is read",
                        Filename, i);
        else
            GWarn->Logf("Ini file %s is damaged: the byte 0x%02X at offset %i is not text, and its line may be lost",
                        Filename, C, i);
        return;
    }
}

void FConfigFile::Read(const char* Filename)
{
    Empty();
    FString Text;
    if (!appLoadFileToString(Text, Filename, GFileManager, 0, 0))
        return;
    ReportDamagedText(Filename, Text);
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
    if (!appLoadFileToString(Text, Filename, GFileManager, 0, 0))
        return;
    ReportDamagedText(Filename, Text);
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
