/*=============================================================================
    ErrorTrap.h: test helpers for the fatal-error path and for reading what
    the engine logged.

    FErrorTrap installs, for its scope, an error device whose Serialize throws
    FTestFatalError carrying the message, so a test can expect a fatal error:

        FErrorTrap Trap;
        EXPECT_THROW(appByteSwap(&Value, 3), FTestFatalError);
        // or: EXPECT_FATAL("Tried to Byte Swap", appByteSwap(&Value, 3));

    FLogCapture / FWarnCapture redirect GLog / GWarn to a list of lines for
    their scope. Both restore the previous device on destruction; nest them
    freely, but destroy in reverse order (scopes do that). FNameTableScope
    brings the name table up for its scope when it is not running, for
    event names and their flags.

    Note: Log/Logf with an event other than NAME_Log or NAME_Init are dropped
    while GSys is null (the start-up gate), so tests that expect, say,
    NAME_Warning lines must run with the system object up, or inside an
    FFakeSystemScope, which only makes GSys non-null for the gate.
=============================================================================*/
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Core.h"

// What a fatal error becomes under FErrorTrap: what() is the message text.
struct FTestFatalError : public std::runtime_error
{
    explicit FTestFatalError(const char* Text) : std::runtime_error(Text ? Text : "") {}
};

class FThrowingErrorDevice : public FOutputDeviceError
{
public:
    void Serialize(const TCHAR* Text, EName Event) override
    {
        throw FTestFatalError(Text);
    }
    void HandleError() override {}
};

class FErrorTrap
{
public:
    FErrorTrap() : Saved(GError) { GError = &Device; }
    ~FErrorTrap() { GError = Saved; }
    FErrorTrap(const FErrorTrap&) = delete;
    FErrorTrap& operator=(const FErrorTrap&) = delete;

private:
    FThrowingErrorDevice Device;
    FOutputDeviceError*  Saved;
};

// Expects Statement to raise a fatal error whose text contains Substring.
#define EXPECT_FATAL(Substring, Statement)                                              \
    do {                                                                                \
        FErrorTrap FatalTrap_;                                                          \
        try { Statement; ADD_FAILURE() << "no fatal error from: " #Statement; }         \
        catch (const FTestFatalError& Error_)                                           \
        {                                                                               \
            EXPECT_NE(std::string(Error_.what()).find(Substring), std::string::npos)    \
                << "fatal error was: " << Error_.what();                                \
        }                                                                               \
    } while (0)

/*-----------------------------------------------------------------------------
    Line capture.
-----------------------------------------------------------------------------*/

struct FCapturedLine
{
    std::string Text;
    EName Event;
};

// Shared by both capture devices: every Serialize call is one line.
struct FLineList
{
    std::vector<FCapturedLine> Lines;

    void Add(const TCHAR* Text, EName Event) { Lines.push_back({Text ? Text : "", Event}); }
    void Clear() { Lines.clear(); }
    size_t Num() const { return Lines.size(); }
    // 1 when some line contains Substring.
    bool Contains(const char* Substring) const
    {
        for (const FCapturedLine& Line : Lines)
            if (Line.Text.find(Substring) != std::string::npos)
                return true;
        return false;
    }
    // All lines, each followed by "\n".
    std::string Joined() const
    {
        std::string All;
        for (const FCapturedLine& Line : Lines)
            All += Line.Text + "\n";
        return All;
    }
};

class FLineOutputDevice : public FOutputDevice, public FLineList
{
public:
    void Serialize(const TCHAR* Text, EName Event) override { Add(Text, Event); }
};

// A feedback context that records lines and answers every question with yes.
class FLineFeedbackContext : public FFeedbackContext, public FLineList
{
public:
    void Serialize(const TCHAR* Text, EName Event) override { Add(Text, Event); }
    INT YesNof(const TCHAR* Fmt, ...) override { return 1; }
    void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override {}
    void EndSlowTask() override {}
    UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override { return 1; }
    void SetContext(FContextSupplier* InSupplier) override {}
};

class FLogCapture : public FLineOutputDevice
{
public:
    FLogCapture() : Saved(GLog) { GLog = this; }
    ~FLogCapture() { GLog = Saved; }
    FLogCapture(const FLogCapture&) = delete;
    FLogCapture& operator=(const FLogCapture&) = delete;

private:
    FOutputDevice* Saved;
};

class FWarnCapture : public FLineFeedbackContext
{
public:
    FWarnCapture() : Saved(GWarn) { GWarn = this; }
    virtual ~FWarnCapture() { GWarn = Saved; }
    FWarnCapture(const FWarnCapture&) = delete;
    FWarnCapture& operator=(const FWarnCapture&) = delete;

private:
    FFeedbackContext* Saved;
};

// Makes the system object "exist" for the logging start-up gate: GSys points
// at an empty stand-in that nothing may look into. Restored on destruction.
class FFakeSystemScope
{
public:
    FFakeSystemScope() : Saved(GSys) { GSys = reinterpret_cast<USystem*>(&Storage); }
    ~FFakeSystemScope() { GSys = Saved; }
    FFakeSystemScope(const FFakeSystemScope&) = delete;
    FFakeSystemScope& operator=(const FFakeSystemScope&) = delete;

private:
    USystem* Saved;
    alignas(16) BYTE Storage[16] = {};
};

// Starts the name table for its scope unless it is running already; a table
// that was running is left as it was.
class FNameTableScope
{
public:
    FNameTableScope() : bStarted(!FName::GetInitialized())
    {
        if (bStarted)
            FName::StaticInit();
    }
    ~FNameTableScope()
    {
        if (bStarted)
            FName::StaticExit();
    }
    FNameTableScope(const FNameTableScope&) = delete;
    FNameTableScope& operator=(const FNameTableScope&) = delete;

private:
    UBOOL bStarted;
};
