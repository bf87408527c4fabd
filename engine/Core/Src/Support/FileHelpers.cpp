/*=============================================================================
    FileHelpers.cpp: whole-file load and save, screenshot bitmaps, touching
    a file, temporary names, and the Core's file-related globals.
=============================================================================*/
#include "CorePrivate.h"

INT GPlatform = 1;
FArchiveDummySave GArchiveDummySave;
TArray<FEdLoadError> GEdLoadErrors;

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

// Reads everything Reader holds into Result, then closes and deletes the
// reader; the result is the reader's Close.
static UBOOL ReadWholeFile(FArchive* Reader, TArray<BYTE>& Result)
{
    const INT Size = Reader->TotalSize();
    Result.Empty();
    if (Size > 0)
    {
        Result.Add(Size);
        Reader->Serialize(Result.GetData(), Size);
    }
    else if (Size < 0)
        Reader->SetError();             // a reader that cannot tell its size read nothing
    const UBOOL bClosed = Reader->Close();
    delete Reader;
    return bClosed;
}

UBOOL appLoadFileToArray(TArray<BYTE>& Result, const char* Filename, FFileManager* FileManager, DWORD ReadFlags, UBOOL Log)
{
    FArchive* Reader = FileManager->CreateFileReader(Filename, ReadFlags, Log ? GLog : nullptr);
    if (!Reader)
        return 0;
    return ReadWholeFile(Reader, Result);
}

// Narrows 16-bit text after its byte-order mark; bLowFirst for FF FE files.
static void NarrowWideText(FString& Result, const BYTE* Data, INT Chars, UBOOL bLowFirst)
{
    for (INT i = 0; i < Chars; i++)
    {
        const BYTE* Pair = Data + i * 2;
        const INT Code = bLowFirst ? Pair[0] | (Pair[1] << 8) : (Pair[0] << 8) | Pair[1];
        Result[i] = (TCHAR)(Code < 256 ? Code : 127);
    }
}

UBOOL appLoadFileToString(FString& Result, const char* Filename, FFileManager* FileManager, DWORD ReadFlags, UBOOL Log)
{
    FArchive* Reader = FileManager->CreateFileReader(Filename, ReadFlags, Log ? GLog : nullptr);
    if (!Reader)
        return 0;
    TArray<BYTE> Bytes;
    const UBOOL bRead = ReadWholeFile(Reader, Bytes);

    const INT Size = Bytes.Num();
    const BYTE* Data = Bytes.GetData();
    const UBOOL bLowFirst = Size >= 2 && Data[0] == 0xFF && Data[1] == 0xFE;
    const UBOOL bHighFirst = Size >= 2 && Data[0] == 0xFE && Data[1] == 0xFF;
    const UBOOL bWide = Size % 2 == 0 && (bLowFirst || bHighFirst);
    const INT Chars = bWide ? (Size - 2) / 2 : Size;

    Result.Empty(Chars + 1);
    Result.Add(Chars + 1);
    if (bWide)
        NarrowWideText(Result, Data + 2, Chars, bLowFirst);
    else if (Chars > 0)
        appMemcpy(Result.GetData(), Data, Chars);
    Result[Chars] = 0;
    return bRead;
}

/*-----------------------------------------------------------------------------
    Saving.
-----------------------------------------------------------------------------*/

// Writes Count bytes to a new writer of Filename; 1 only when the writer
// opened and closed without error. A failed write leaves no partial file.
static UBOOL WriteWholeFile(const void* Bytes, INT Count, const char* Filename, FFileManager* FileManager,
                            DWORD WriteFlags, FOutputDevice* Error)
{
    FArchive* Writer = FileManager->CreateFileWriter(Filename, WriteFlags, Error);
    if (!Writer)
        return 0;
    if (Count > 0)
        Writer->Serialize(const_cast<void*>(Bytes), Count);
    const UBOOL bWritten = Writer->Close();
    delete Writer;
    if (!bWritten && !(WriteFlags & FILEWRITE_Append))
        FileManager->Delete(Filename, 0, 0);
    return bWritten;
}

// A save over an existing file: the new text goes to "<name>.tmp", which
// replaces the file only once it is complete.
static UBOOL ReplaceWholeFile(const void* Bytes, INT Count, const char* Filename, FFileManager* FileManager,
                              DWORD WriteFlags, FOutputDevice* Error)
{
    const FString Temp = FString(Filename) + ".tmp";
    if (!WriteWholeFile(Bytes, Count, *Temp, FileManager, WriteFlags, Error))
        return 0;
    if (FileManager->Move(Filename, *Temp, 1, 0, 0))
        return 1;
    FileManager->Delete(*Temp, 0, 0);
    return 0;
}

UBOOL appSaveStringToFile(const FString& String, const char* Filename, FFileManager* FileManager, DWORD WriteFlags, UBOOL Log)
{
    if (!String.Len())
        return 0;
    FOutputDevice* Error = Log ? GLog : nullptr;
    const UBOOL bReplaces = !(WriteFlags & (FILEWRITE_Append | FILEWRITE_NoReplaceExisting))
        && FileManager->FileSize(Filename) >= 0;
    if (bReplaces)
        return ReplaceWholeFile(*String, String.Len(), Filename, FileManager, WriteFlags, Error);
    return WriteWholeFile(*String, String.Len(), Filename, FileManager, WriteFlags, Error);
}

/*-----------------------------------------------------------------------------
    Bitmaps.
-----------------------------------------------------------------------------*/

enum
{
    BITMAP_FILE_HEADER = 14,
    BITMAP_INFO_HEADER = 40,
    BITMAP_HEADERS     = BITMAP_FILE_HEADER + BITMAP_INFO_HEADER,
};

static BYTE* PutWord(BYTE* Out, WORD Value)
{
    Out[0] = (BYTE)Value;
    Out[1] = (BYTE)(Value >> 8);
    return Out + 2;
}

static BYTE* PutDword(BYTE* Out, DWORD Value)
{
    for (INT i = 0; i < 4; i++)
        Out[i] = (BYTE)(Value >> (i * 8));
    return Out + 4;
}

// Both headers of a 24-bit uncompressed bitmap, little-endian field by field.
static void BuildBitmapHeaders(BYTE* Out, INT Width, INT Height, DWORD PixelBytes)
{
    Out[0] = 'B';
    Out[1] = 'M';
    BYTE* P = PutDword(Out + 2, BITMAP_HEADERS + PixelBytes);
    P = PutWord(P, 0);
    P = PutWord(P, 0);
    P = PutDword(P, BITMAP_HEADERS);
    P = PutDword(P, BITMAP_INFO_HEADER);
    P = PutDword(P, (DWORD)Width);
    P = PutDword(P, (DWORD)Height);         // positive: rows stored bottom-up
    P = PutWord(P, 1);                      // planes
    P = PutWord(P, 24);                     // bits per pixel
    P = PutDword(P, 0);                     // no compression
    P = PutDword(P, PixelBytes);
    for (INT i = 0; i < 4; i++)
        P = PutDword(P, 0);                 // resolutions and colour counts
}

INT appCreateBitmap(const char* Pattern, INT Width, INT Height, const DWORD* Data, FFileManager* FileManager)
{
    if (Width < 0 || Height < 0)
        return -1;
    const QWORD RowBytes = ((QWORD)Width * 3 + 3) & ~(QWORD)3;
    const QWORD PixelBytes = RowBytes * (QWORD)Height;
    if (PixelBytes > (QWORD)(MAXINT - BITMAP_HEADERS))
        return -1;                          // the size fields cannot hold it

    const FString Filename = FString(Pattern) + ".bmp";
    FArchive* Writer = FileManager->CreateFileWriter(*Filename, 0, GNull);
    if (!Writer)
        return -1;

    BYTE Headers[BITMAP_HEADERS];
    BuildBitmapHeaders(Headers, Width, Height, (DWORD)PixelBytes);
    Writer->Serialize(Headers, BITMAP_HEADERS);

    TArray<BYTE> Row;
    Row.AddZeroed((INT)RowBytes);           // padding bytes stay zero
    for (INT Y = Height - 1; Y >= 0 && !Writer->IsError(); Y--)
    {
        const DWORD* Pixels = Data + (size_t)Y * Width;
        for (INT X = 0; X < Width; X++)
            appMemcpy(&Row(X * 3), &Pixels[X], 3);
        Writer->Serialize(Row.GetData(), (INT)RowBytes);
    }
    const UBOOL bWritten = Writer->Close();
    delete Writer;
    if (bWritten)
        return 0;
    FileManager->Delete(*Filename, 0, 0);
    return -1;
}

/*-----------------------------------------------------------------------------
    Touching and temporary names.
-----------------------------------------------------------------------------*/

UBOOL appUpdateFileModTime(const char* Filename)
{
    FArchive* Writer = GFileManager->CreateFileWriter(Filename, FILEWRITE_Append, GNull);
    if (!Writer)
        return 0;
    delete Writer;
    return 1;
}

UBOOL appCreateTempFilename(const char* Path, char* Result256)
{
    // Room for the longest counter: 8 hex digits and ".tmp".
    if (appStrlen(Path) + 8 + 4 >= PACKAGE_PATH_MAX)
    {
        Result256[0] = 0;
        return 0;
    }
    static DWORD Counter = 0;
    do
        appSnprintf(Result256, PACKAGE_PATH_MAX, "%s%04X.tmp", Path, ++Counter);
    while (GFileManager->FileSize(Result256) > 0);
    return 1;
}
