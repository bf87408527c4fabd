/*=============================================================================
    DbgMonitor.cpp: the crash monitor's error handler, thread and pages.
=============================================================================*/
#include "DbgMonitorPrivate.h"

#include "ax/ax.h"
#include "os/os.h"
#include "os/os_script.h"
#include "os/os_thread.h"
#include "wpad/wpad.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace dbgmonitor
{
    FDbgMonitorAction s_action = nullptr;
    uint32_t*         s_main_stack_end = nullptr;
}

FDbgWatch GDbgWatch = {};

namespace
{
    using namespace dbgmonitor;

    struct FHook { int Signal; INT Kind; bool OnlyWithoutDebugger; };
    constexpr FHook Hooks[] = { { SIGSEGV, 2, false }, { SIGBUS, 5, false }, { SIGILL, 6, true }, { SIGTRAP, 12, true } };
    enum { ErrorKinds = 17 };

    // The remote's reads come once a sample of it: 200 a second.
    constexpr OSTime POLL_MICROSECONDS = 5000;
    // How long the monitor waits for each suspended thread to stop at its
    // next pump point; one blocked elsewhere is left where it is.
    constexpr uint32_t STOP_WAIT_MICROSECONDS = 50000;

    struct sigaction OriginalErrorHandler[ErrorKinds];
    bool             Hooked[ErrorKinds] = {};
    sem_t            Wake;
    std::atomic<bool> Installed{false};
    std::atomic<bool> Crashed{false};
    OSThread         DbgThread;

    INT          s_error = 0;
    FDbgContext  s_context_store;
    FDbgContext* s_context = nullptr;
    INT          s_stack_overflowed = 0;
    uintptr_t    CrashBackTrace[DBG_BacktraceSize];
    FSymbolicEntry SymbolicBacktrace[DBG_SymbolCount];
    std::vector<std::string> Pages[2];
    INT          c = 0;
    uintptr_t    LoadAddress = 0;
    void (*MonitorWait)() = nullptr;
    const char* const self_filename = "/proc/self/exe";     // the program's own file

    const char* const RegisterNames[16] = { "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp",
                                            "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15" };
    const int GregIndex[16] = { REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP,
                                REG_R8, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15 };

    void RestoreHandlers()
    {
        for (const FHook& Hook : Hooks)
            if (Hooked[Hook.Kind])
            {
                sigaction(Hook.Signal, &OriginalErrorHandler[Hook.Kind], nullptr);
                Hooked[Hook.Kind] = false;
            }
    }

    // Runs on the faulting thread: saves the crash, puts the handlers of
    // before back, wakes the monitor and parks.
    void ErrorHandler(int Signal, siginfo_t* Info, void* RawContext)
    {
        if (Crashed.exchange(true))
        {
            for (;;)
                pause();
        }
        INT Kind = 0;
        for (const FHook& Hook : Hooks)
            if (Hook.Signal == Signal)
                Kind = Hook.Kind;
        const ucontext_t* const Context = (const ucontext_t*)RawContext;
        FDbgContext& Saved = s_context_store;
        for (INT i = 0; i < 16; i++)
            Saved.Registers[i] = (uintptr_t)Context->uc_mcontext.gregs[GregIndex[i]];
        Saved.Rip = (uintptr_t)Context->uc_mcontext.gregs[REG_RIP];
        Saved.Flags = (uintptr_t)Context->uc_mcontext.gregs[REG_EFL];
        Saved.Error = (uintptr_t)Context->uc_mcontext.gregs[REG_ERR];
        Saved.FaultAddress = (uintptr_t)Info->si_addr;
        s_error = Kind;
        s_context = &Saved;
        RestoreHandlers();
        sem_post(&Wake);
        for (;;)
            pause();
    }

    // A pipe the frame words are read through: the kernel answers a bad
    // address with an error where a plain read would fault.
    struct FProbePipe
    {
        int Ends[2] = { -1, -1 };
        FProbePipe()
        {
            if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0)
                Ends[0] = Ends[1] = -1;
        }
    };

    // One word at Address through the probe pipe; false where nothing can be read.
    bool ReadWord(uintptr_t Address, uintptr_t& Word)
    {
        static const FProbePipe Probe;
        const int* const ProbePipe = Probe.Ends;
        if (ProbePipe[1] < 0 || Address % sizeof(uintptr_t))
            return false;
        if (syscall(SYS_write, ProbePipe[1], (const void*)Address, sizeof(Word)) != (long)sizeof(Word))
            return false;
        return syscall(SYS_read, ProbePipe[0], &Word, sizeof(Word)) == (long)sizeof(Word);
    }

    // Formats into 80 characters (a cut text ends in a line end), writes it
    // to the debug output and draws it on the page from the current line.
    void myOSReport(INT Page, const char* Format, ...) __attribute__((format(printf, 2, 3)));
    void myOSReport(INT Page, const char* Format, ...)
    {
        char Line[DBG_LineSize];
        va_list Args;
        va_start(Args, Format);
        const int Wanted = std::vsnprintf(Line, sizeof(Line), Format, Args);
        va_end(Args);
        if (Wanted >= (int)sizeof(Line))
            Line[sizeof(Line) - 2] = '\n';
        OSReport("%s", Line);
        Pages[Page].push_back(Line);
        ScreenPrint(c, Line);
        if (GDbgWatch.Print)
            GDbgWatch.Print(Page, c, Line);
        for (const char* P = Line; *P; P++)
            c += *P == '\n';
    }

    void ExceptionLine(INT Page)
    {
        myOSReport(Page, "\nUnhandled exception %d%s\n", (int)s_error, s_stack_overflowed ? "; stack overflowed !" : "");
    }

    // The page into the current frame buffer, then on the screen.
    void ShowPage(INT Page)
    {
        void* const Buffer = ScreenPageCopy();
        if (Buffer && GDbgWatch.PageCopied)
            GDbgWatch.PageCopied(Page, Buffer);
        ScreenFlip();
    }

    void RawPage()
    {
        ScreenPageBegin(true);
        c = 0;
        ExceptionLine(0);
        const FDbgContext* const Context = s_context;
        if (Context)
        {
            myOSReport(0, "------------- Context 0x%016" PRIxPTR " -------------\n", (uintptr_t)Context);
            for (INT i = 0; i < 16; i++)
                myOSReport(0, "%-4s = 0x%016" PRIxPTR " (%20" PRIdPTR ")\n", RegisterNames[i], Context->Registers[i],
                           (intptr_t)Context->Registers[i]);
            myOSReport(0, "RIP  = 0x%016" PRIxPTR "       EFL  = 0x%016" PRIxPTR "\n", Context->Rip, Context->Flags);
            myOSReport(0, "ERR  = 0x%016" PRIxPTR "       ADDR = 0x%016" PRIxPTR "\n", Context->Error, Context->FaultAddress);
            myOSReport(0, "\nAddress:      Back Chain    LR Save\n");
            FDbgFrame Frames[DBG_FrameLines];
            const INT Count = GCNDbgWalkFrames(Context, Frames, DBG_FrameLines);
            for (INT i = 0; i < Count; i++)
                myOSReport(0, "0x%016" PRIxPTR ":   0x%016" PRIxPTR "    0x%016" PRIxPTR "\n", Frames[i].Address,
                           Frames[i].BackChain, Frames[i].ReturnAddress);
            if (s_error == 2)
            {
                // In two lines: as one it would not fit a line, and the
                // address accessed would be cut away.
                myOSReport(0, "\nInstruction at 0x%" PRIxPTR " (read from SRR0)\n", Context->Rip);
                myOSReport(0, " attempted to access invalid address 0x%" PRIxPTR " (read from DAR)\n", Context->FaultAddress);
            }
        }
        ShowPage(0);
    }

    void SymbolicPage()
    {
        ScreenPageBegin(false);
        c = 0;
        ExceptionLine(1);
        const FDbgContext* const Context = s_context;
        if (Context)
        {
            myOSReport(1, "engine v %s %s stamped %s\n\n", appGetEditorVersion(), self_filename, __DATE__ " " __TIME__);
            for (INT i = 0; i < 16; i += 4)
                myOSReport(1, "%-4s = %016" PRIxPTR " %016" PRIxPTR " %016" PRIxPTR " %016" PRIxPTR "\n", RegisterNames[i],
                           Context->Registers[i], Context->Registers[i + 1], Context->Registers[i + 2], Context->Registers[i + 3]);
            myOSReport(1, "RIP  = %016" PRIxPTR " EFL  = %016" PRIxPTR "\n", Context->Rip, Context->Flags);
            myOSReport(1, "ERR  = %016" PRIxPTR " ADDR = %016" PRIxPTR "\n", Context->Error, Context->FaultAddress);
            myOSReport(1, "\n");
        }
        for (INT i = 0; i < (INT)DBG_BacktraceSize && CrashBackTrace[i] != DBG_EndOfTrace; i++)
        {
            const FSymbolicEntry& Entry = SymbolicBacktrace[i];
            const uintptr_t Address = CrashBackTrace[i];
            if (Entry.Start)
                myOSReport(1, "%016" PRIxPTR "+%04" PRIxPTR ":%s\n", Entry.Start, Address - LoadAddress - Entry.Start, Entry.Name);
            else
                myOSReport(1, "%016" PRIxPTR "\n", Address);
        }
        ShowPage(1);
    }

    void LookUpTrace()
    {
        GetContextBacktrace(CrashBackTrace, DBG_BacktraceSize, s_context);
        for (FSymbolicEntry& Entry : SymbolicBacktrace)
            Entry = FSymbolicEntry();
        if (fn_iFindSymbolTable(self_filename) < 0)
        {
            OSReport("found no symbol table\n");
            return;
        }
        // Link-time addresses; a return address points after its call, so
        // the call itself is looked up.
        uintptr_t Addresses[DBG_BacktraceSize];
        LoadAddress = GCNDbgLoadAddress();
        INT Count = 0;
        for (; Count < (INT)DBG_BacktraceSize && CrashBackTrace[Count] != DBG_EndOfTrace; Count++)
            Addresses[Count] = CrashBackTrace[Count] - LoadAddress - (Count ? 1 : 0);
        fn_vLookupSymbolicBacktrace(Addresses, Count, SymbolicBacktrace);
    }

    // Every other thread of the active list, forwards then backwards from
    // this one, is suspended; each is given a moment to stop.
    void SuspendOthers()
    {
        OSThread* const Self = OSGetCurrentThread();
        std::vector<OSThread*> Suspended;
        for (bool bNext : { true, false })
            for (OSThread* Thread = OSStandInActiveLink(Self, bNext); Thread; Thread = OSStandInActiveLink(Thread, bNext))
            {
                OSSuspendThread(Thread);
                Suspended.push_back(Thread);
            }
        for (OSThread* Thread : Suspended)
            OSStandInWaitStopped(Thread, STOP_WAIT_MICROSECONDS);
    }

    // Whether the run's time bound has come, counted from the main loop's
    // start (the program's before it).
    bool RunBoundPassed(INT Seconds)
    {
        return GCNRunBoundPassed(Seconds, (DOUBLE)(OSGetTime() - OSScriptStart()) / (DOUBLE)OS_TIMER_CLOCK);
    }

    [[noreturn]] void Stop()
    {
        if (GDbgWatch.Stopped)
            GDbgWatch.Stopped();
        OSReport("Crash monitor: program stopped\n");
        std::fflush(nullptr);
        _exit(3);
    }

    // Each release of B on remote 1 shows the other page, until the run's bound.
    [[noreturn]] void PollRemote()
    {
        WPADSetDataFormat(0, WPAD_FMT_CORE);
        const INT Bound = GCNRunBoundSeconds(appCmdLine());
        uint16_t old_button = 0;
        for (;;)
        {
            WPADStatus Status{};
            WPADRead(0, &Status);
            if (Status.err == WPAD_ERR_NONE)
            {
                if ((old_button & WPAD_BUTTON_B) && !(Status.button & WPAD_BUTTON_B))
                    ScreenFlip();
                old_button = Status.button;
            }
            else
                old_button = 0;
            if (RunBoundPassed(Bound))
                Stop();
            OSSleepTicks(OSMicrosecondsToTicks(POLL_MICROSECONDS));
        }
    }

    [[noreturn]] void MonitorLoop()
    {
        // The sound stops (here rather than in the handler: taking the audio
        // model's lock is not safe inside a signal handler).
        AIRegisterDMACallback(nullptr);
        AXRegisterCallback(nullptr);
        if (s_action)
            s_action();
        SuspendOthers();
        ScreenBegin();
        s_stack_overflowed = GCNDbgCheckStackOverflow();
        RawPage();
        LookUpTrace();
        SymbolicPage();
        if (MonitorWait)
            MonitorWait();
        PollRemote();
    }

    void* DbgMonitor(void*)
    {
        while (sem_wait(&Wake) != 0)
        {
        }
        MonitorLoop();
    }
}

void dbgmonitor::Install()
{
    if (Installed.exchange(true))
        return;
    sem_init(&Wake, 0, 0);
    uintptr_t Word = 0;
    ReadWord((uintptr_t)&Word, Word);       // the probe pipe is made now, not in a crash
    const bool Debugger = DBIsDebuggerPresent() != 0;
    for (const FHook& Hook : Hooks)
    {
        if (Hook.OnlyWithoutDebugger && Debugger)
            continue;
        struct sigaction Action{};
        Action.sa_sigaction = ErrorHandler;
        Action.sa_flags = SA_SIGINFO;
        sigemptyset(&Action.sa_mask);
        if (sigaction(Hook.Signal, &Action, &OriginalErrorHandler[Hook.Kind]) == 0)
            Hooked[Hook.Kind] = true;
    }
    // The monitor waits on a semaphore rather than suspending itself: only
    // that can be woken from a signal handler.
    static BYTE DbgThreadStack[4096];
    OSCreateThread(&DbgThread, &DbgMonitor, nullptr, DbgThreadStack + sizeof(DbgThreadStack), sizeof(DbgThreadStack), 1,
                   OS_THREAD_ATTR_DETACH);
    OSResumeThread(&DbgThread);
}

INT GCNDbgWalkFrames(const FDbgContext* Context, FDbgFrame* Out, INT Count)
{
    if (!Context)
        return 0;
    // A frame lies above the one it calls, within reach of one stack.
    constexpr uintptr_t MaxStep = 64u << 20;
    INT Found = 0;
    uintptr_t Frame = Context->Registers[FDbgContext::RBP];
    while (Found < Count && Frame != 0 && Frame != DBG_EndOfTrace)
    {
        FDbgFrame& F = Out[Found];
        if (!ReadWord(Frame, F.BackChain) || !ReadWord(Frame + sizeof(uintptr_t), F.ReturnAddress))
            break;
        F.Address = Frame;
        Found++;
        if (F.BackChain <= Frame || F.BackChain - Frame > MaxStep)
            break;
        Frame = F.BackChain;
    }
    return Found;
}

void GetContextBacktrace(uintptr_t* Out, INT Count, const FDbgContext* Context)
{
    INT Stored = 0;
    if (Context && Count > 0)
    {
        Out[Stored++] = Context->Rip;
        FDbgFrame Frames[DBG_BacktraceSize];
        const INT Walked = GCNDbgWalkFrames(Context, Frames, Min<INT>(Count - 1, DBG_BacktraceSize));
        for (INT i = 0; i < Walked && Frames[i].ReturnAddress != 0 && Frames[i].ReturnAddress != DBG_EndOfTrace; i++)
            Out[Stored++] = Frames[i].ReturnAddress;
    }
    for (INT i = Stored; i < Count; i++)
        Out[i] = DBG_EndOfTrace;
}

void GCNDbgMarkStackEnd(uint32_t* End)
{
    End[0] = DBG_StackGuard;
    for (INT i = 1; i <= (INT)DBG_StackFillWords; i++)
        End[i] = DBG_StackFill;
    s_main_stack_end = End;
}

const std::vector<std::string>& GCNDbgPage(INT Page)
{
    return Pages[Page ? 1 : 0];
}

void GCNDbgSetMonitorWait(void (*Wait)())
{
    MonitorWait = Wait;
}
