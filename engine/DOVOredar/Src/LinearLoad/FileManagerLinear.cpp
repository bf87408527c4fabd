/*=============================================================================
    FileManagerLinear.cpp: the manager that hands out a recorder or a
    replayer in place of the content archive.
=============================================================================*/
#include "DOVOredar.h"
#include "GCNMain.h"
#include "LinearLoad.h"

FFileManagerLinear::FFileManagerLinear(FFileManager* InFM, const char* InLinearFile, FArchiveFileReaderLoadLinearFactory& InFactory)
    : FM(InFM), ReaderFactory(InFactory)
{
    appStrncpy(LinearFile, InLinearFile, ARRAY_COUNT(LinearFile));
}

FArchive* FFileManagerLinear::CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error)
{
    // Before the first phase names its linear file there is none to record to or read from.
    const UBOOL Intercepted = LinearFile[0] && Src[0] && appStricmp(Filename, LinearFile) == 0;
    const char* const Name = GLinearLoad && Intercepted && Src[0] ? Src : Filename;
    FArchive* const Reader = FM->CreateFileReader(Name, Flags, Error);
    if (!Intercepted)
        return Reader;
    if (GLinearSave)
    {
        // The host is checked whether or not the archive is there: a recording
        // without one must not pass for a run that had nothing to record.
        FArchive* const Writer = FM->CreateFileWriter(Src, 1, Error);
        if (!Writer)
        {
            delete Reader;
            GError->Logf("Linear recording needs the development host: %s", Src);
            return nullptr;
        }
        if (!Reader)
        {
            delete Writer;
            return nullptr;
        }
        return ReaderFactory.CreateFileReaderSaveLinear(*Reader, *Writer);
    }
    if (!Reader)
        return nullptr;
    if (GLinearLoad)
    {
        FArchiveFileReaderLoadLinear* const Archive = (FArchiveFileReaderLoadLinear*)ReaderFactory.CreateFileReaderLoadLinear(*Reader);
        if (!Archive->CheckMagic())
            appFailAssert("wrong magic number in linear archive", "FFileManagerLinear", 240);
        return Archive;
    }
    return Reader;
}
