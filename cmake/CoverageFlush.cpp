// Linked into every program of the coverage build. A program writes its
// coverage counts as it exits; one that SIGTERM or SIGINT ends (the run stops
// its development host with SIGTERM) would leave none. Here such a signal
// writes them first, then ends the program as it would have. A program that
// handles the signal itself keeps its own handler.
#include <csignal>
#include <initializer_list>

extern "C" void __gcov_dump();

namespace
{
    void WriteCountsAndDie(const int Signal)
    {
        __gcov_dump();
        std::signal(Signal, SIG_DFL);
        std::raise(Signal);
    }

    __attribute__((constructor)) void InstallCountWriters()
    {
        for (const int Signal : {SIGTERM, SIGINT})
        {
            struct sigaction Old;
            if (sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_DFL)
                std::signal(Signal, WriteCountsAndDie);
        }
    }
}
