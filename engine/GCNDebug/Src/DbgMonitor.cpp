/*=============================================================================
    DbgMonitor.cpp: the crash monitor's error handler, thread and pages.
=============================================================================*/
#include "DbgMonitorPrivate.h"

#include "ax/ax.h"
#include "os/os.h"
#include "os/os_system.h"

#include <execinfo.h>
#include <semaphore.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <thread>

namespace dbgmonitor
{
    FDbgMonitorAction s_action = nullptr;
    uint32_t*         s_main_stack_end = nullptr;
}

namespace
{
    using namespace dbgmonitor;

    struct FHook { int Signal; INT Kind; bool OnlyWithoutDebugger; };
    constexpr FHook Hooks[] = { { SIGSEGV, 2, false }, { SIGBUS, 5, false }, { SIGILL, 6, true }, { SIGTRAP, 12, true } };
    enum { ErrorKinds = 17 };

    struct sigaction OriginalErrorHandler[ErrorKinds];
    bool             Hooked[ErrorKinds] = {};
    sem_t            Wake;
    std::atomic<bool> Installed{false};
    std::atomic<bool> Crashed{false};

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

    // Runs on the faulting thread: saves the crash, wakes the monitor and parks.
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
        void* Frames[64];
        const int Found = backtrace(Frames, 64);
        // Keep what lies beyond the faulting address: the callers.
        int First = Found;
        for (int i = 0; i < Found; i++)
            if ((uintptr_t)Frames[i] == Saved.Rip)
            {
                First = i + 1;
                break;
            }
        Saved.TraceCount = 0;
        for (int i = First; i < Found; i++)
            Saved.Trace[Saved.TraceCount++] = (uintptr_t)Frames[i];
        s_error = Kind;
        s_context = &Saved;
        RestoreHandlers();
        sem_post(&Wake);
        for (;;)
            pause();
    }

    // Formats into 80 characters (a cut text ends in a line end), writes it
    // to the debug output and onto the page.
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
        for (const char* P = Line; *P; P++)
            c += *P == '\n';
    }

    void ExceptionLine(INT Page)
    {
        myOSReport(Page, "\nUnhandled exception %d%s\n", (int)s_error, s_stack_overflowed ? "; stack overflowed !" : "");
    }

    void RawPage()
    {
        c = 0;
        ExceptionLine(0);
        const FDbgContext* const Context = s_context;
        if (!Context)
            return;
        myOSReport(0, "------------- Context 0x%016" PRIxPTR " -------------\n", (uintptr_t)Context);
        for (INT i = 0; i < 16; i++)
            myOSReport(0, "%-4s = 0x%016" PRIxPTR " (%20" PRIdPTR ")\n", RegisterNames[i], Context->Registers[i], (intptr_t)Context->Registers[i]);
        myOSReport(0, "RIP  = 0x%016" PRIxPTR "       EFL  = 0x%016" PRIxPTR "\n", Context->Rip, Context->Flags);
        myOSReport(0, "ERR  = 0x%016" PRIxPTR "       ADDR = 0x%016" PRIxPTR "\n", Context->Error, Context->FaultAddress);
        if (s_error == 2)
        {
            // In two lines' worth, so that neither part is cut.
            myOSReport(0, "\nInstruction at 0x%" PRIxPTR " (read from SRR0)", Context->Rip);
            myOSReport(0, " attempted to access invalid address 0x%" PRIxPTR " (read from DAR)\n", Context->FaultAddress);
        }
    }

    void SymbolicPage()
    {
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

    void MonitorLoop()
    {
        // The sound stops (here rather than in the handler: taking the audio
        // model's lock is not safe inside a signal handler).
        AXRegisterCallback(nullptr);
        if (s_action)
            s_action();
        s_stack_overflowed = GCNDbgCheckStackOverflow();
        RawPage();
        LookUpTrace();
        SymbolicPage();
        if (MonitorWait)
            MonitorWait();
        else
        {
            // The console stays on these screens until it is switched off;
            // a host has nobody looking at them, so the program ends here
            // with a failure status once they are written out.
            OSReport("Crash monitor: program stopped\n");
            std::fflush(stdout);
            _exit(3);
        }
        for (;;)
        {
            OSYieldThread();
            usleep(10000);
        }
    }

    void DbgMonitor()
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
    // backtrace loads its unwinder on first use: not inside a crash.
    void* Warm[2];
    backtrace(Warm, 2);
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
    std::thread(DbgMonitor).detach();
}

void GetContextBacktrace(uintptr_t* Out, INT Count, const FDbgContext* Context)
{
    INT Stored = 0;
    if (Context && Count > 0)
    {
        Out[Stored++] = Context->Rip;
        for (INT i = 0; i < Context->TraceCount && Stored < Count; i++)
        {
            if (Context->Trace[i] == 0 || Context->Trace[i] == DBG_EndOfTrace)
                break;
            Out[Stored++] = Context->Trace[i];
        }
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
