/*=============================================================================
    CompressCommandlets.cpp: files into ".qz2" copies for download and back,
    through the file manager's compressed copy. Every failure is fatal.
=============================================================================*/
#include "IpDrvPrivate.h"
#include "FileManagerHost.h"

// Each command takes its file names from the command line and hands the work to
// GFileManager->Copy, whose result code picks the error message. Compressing goes through every
// wildcard and every file it matches; decompressing handles one name. No error branch returns, so
// the code after each relies on GError->Logf not coming back.
static const char* const CompressedExtension = ".qz2";

INT UCompressCommandlet::Main(const char* Parms)
{
    FString Wildcard;
    if (!ParseToken(Parms, Wildcard, 0))
        GError->Logf("Source file(s) not specified");
    do
    {
        // Options are skipped; continue in a do-while still runs the condition, so the next token
        // is read.
        if ((*Wildcard)[0] == '-')
            continue;
        const INT Slash = Wildcard.InStr("/", 1);
        const FString Dir = Slash == INDEX_NONE ? FString() : Wildcard.Left(Slash + 1);
        const TArray<FString> Files = GFileManager->FindFiles(*Wildcard, 1, 0);
        if (!Files.Num())
            GError->Logf("Source %s not found", *Wildcard);
        for (INT i = 0; i < Files.Num(); i++)
        {
            const FString Source = Dir + Files(i);
            // Source and destination are the same plain name; the sixth argument selects
            // compression here and decompression, as 2, below.
            const DWORD Code = GFileManager->Copy(*Source, *Source, 1, 1, 0, 1, nullptr);
            if (Code == COPY_ReadFail)
                GError->Logf("Error occurred opening %s", *Source);
            else if (Code == COPY_WriteFail)
                GError->Logf("Error occurred creating %s%s", *Source, CompressedExtension);
            else if (Code != COPY_OK)
                GError->Logf("Error occurred compressing %s", *Source);
            // An empty source compresses to nothing: 0%, not a division by zero.
            const INT SourceSize = GFileManager->FileSize(*Source);
            const INT PackedSize = GFileManager->FileSize(*(Source + CompressedExtension));
            // Widened to 64 bits before the multiplication, which would overflow an INT for files
            // above about 21 MB; 300 of 1200 bytes gives 25.
            const INT Percent = SourceSize > 0 ? (INT)((QWORD)Max(PackedSize, 0) * 100 / (QWORD)SourceSize) : 0;
            GWarn->Logf("Compressed %s -> %s%s (%d%%)", *Source, *Source, CompressedExtension, Percent);
        }
    } while (ParseToken(Parms, Wildcard, 0));
    return 0;
}

INT UDecompressCommandlet::Main(const char* Parms)
{
    FString Source;
    if (!ParseToken(Parms, Source, 0))
        GError->Logf("Compressed file not specified");
    if (Source.Len() < 4 || appStricmp(*Source.Right(4), CompressedExtension))
        GError->Logf("Compressed files must end in %s", CompressedExtension);
    // "Level.pkg.qz2" becomes "Level.pkg".
    const FString Dest = Source.LeftChop(4);
    const DWORD Code = GFileManager->Copy(*Dest, *Dest, 1, 1, 0, 2, nullptr);
    if (Code == COPY_WriteFail)
        GError->Logf("Error occurred creating %s", *Dest);
    else if (Code == COPY_ReadFail)
        GError->Logf("Error occurred opening %s%s", *Dest, CompressedExtension);
    else if (Code != COPY_OK)
        GError->Logf("Error occurred decompressing %s", *Dest);
    GWarn->Logf("Decompressed %s -> %s", *Source, *Dest);
    return 0;
}
