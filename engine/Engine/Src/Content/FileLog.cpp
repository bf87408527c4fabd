/*=============================================================================
    FileLog.cpp: script's own text logs, and the two questions the
    statistics logger asks natively.

    A log lives in "../UserLogs/" under its final name plus ".tmp" while it
    is open, so a log that was never closed keeps the temporary name. The
    script's name becomes one plain file name there: path and extension
    separators turn into '_', and only a few text extensions are kept.
=============================================================================*/
#include "Level.h"

namespace
{
    const char* const UserLogFolder = "../UserLogs";

    // Append, as the platform writer is asked for a log (its 0x04 bit is the writer's own).
    constexpr DWORD LogWriteFlags = FILEWRITE_Append | 0x04;

    // The name script gave, as one file name inside the log folder.
    FString PlainLogName(const FString& Name)
    {
        FString Plain = Name;
        for (INT i = 0; i < Plain.Len(); i++)
        {
            TCHAR& C = Plain[i];
            if (C == '\\' || C == '.' || C == ':' || C == '/')
                C = '_';
        }
        return Plain;
    }

    // A text extension keeps its own letter case; any other, or none, is "log".
    FString LogExtension(const FString& Ext)
    {
        const char* const Kept[] = { "log", "txt", "html", "htm" };
        for (const char* K : Kept)
            if (appStricmp(*Ext, K) == 0)
                return Ext;
        return FString("log");
    }
}

void AFileLog::FinishLog()
{
    if (!LogAr)
        return;
    delete LogAr;               // flushes and closes the file
    LogAr = nullptr;
    GFileManager->Move(*LogFileName, *TempFileName, 1, 0, 0);
}

void AFileLog::Destroy()
{
    FinishLog();
    Super::Destroy();
}

void AFileLog::execOpenLog(FFrame& Stack, void* const Result)
{
    P_GET_STR(FName);
    P_GET_STR_OPTX(FExt, "");
    P_GET_UBOOL_OPTX(bOverwrite, 0);
    P_FINISH;

    FinishLog();
    GFileManager->MakeDirectory(UserLogFolder, 0);
    LogFileName = FString::Printf("%s/%s.%s", UserLogFolder, *PlainLogName(FName), *LogExtension(FExt));
    TempFileName = LogFileName + ".tmp";
    if (GFileManager->FileSize(*TempFileName) != -1)
        GFileManager->Delete(*TempFileName, 0, 0);
    if (GFileManager->FileSize(*LogFileName) != -1)
    {
        if (bOverwrite)
            GFileManager->Delete(*LogFileName, 0, 0);
        else
            GFileManager->Move(*TempFileName, *LogFileName, 1, 0, 0);   // the old log goes on under the open name
    }
    LogAr = GFileManager->CreateFileWriter(*TempFileName, LogWriteFlags, GNull);
}

void AFileLog::execCloseLog(FFrame& Stack, void* const Result)
{
    P_FINISH;
    FinishLog();
}

void AFileLog::execLogf(FFrame& Stack, void* const Result)
{
    P_GET_STR(LogString);
    P_FINISH;
    if (!LogAr)
        return;
    // One byte a character and the line end, no terminating zero; the line
    // is written whole, however long.
    FString Line = LogString + "\r\n";
    LogAr->Serialize(&Line[0], Line.Len());
}

void AGameStats::execGetMapFileName(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FString*)Result = XLevel ? XLevel->URL.Map : FString();
}

void AGameStats::execGetStatsIdentifier(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AController, Controller);
    P_FINISH;
    *(FString*)Result = "\t\t";
}
