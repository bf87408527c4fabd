/*=============================================================================
    os_script.cpp: reading the run's script.
=============================================================================*/
#include "os/os_script.h"
#include "os/os_test.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace
{
    struct FScript
    {
        std::mutex  Lock;
        bool        bRead = false;
        std::string Text;
        uint32_t    Generation = 1;
        OSTime      Start = 0;
        bool        bStartSet = false;
    };

    FScript& Script()
    {
        static FScript* Instance = new FScript;   // never destroyed: read at exit too
        return *Instance;
    }

    // The script's text, from the environment on first use.
    std::string ScriptText(FScript& S)
    {
        if (!S.bRead)
        {
            S.bRead = true;
            const char* const Env = std::getenv("ASHGROVE_SCRIPT");
            if (Env && *Env)
            {
                std::ifstream File(Env, std::ios::binary);
                if (File)
                {
                    std::ostringstream All;
                    All << File.rdbuf();
                    S.Text = All.str();
                }
                else
                    S.Text = Env;
            }
        }
        return S.Text;
    }

    // "2.5s" or "r120" as ticks; false when it is neither.
    bool ParseTime(const std::string& Word, OSTime& Ticks)
    {
        if (Word.size() < 2)
            return false;
        const bool bRetraces = Word[0] == 'r';
        const std::string Number = bRetraces ? Word.substr(1) : Word.substr(0, Word.size() - 1);
        if (!bRetraces && Word.back() != 's')
            return false;
        if (Number.empty())
            return false;
        char* End = nullptr;
        errno = 0;
        const double Value = std::strtod(Number.c_str(), &End);
        if (errno != 0 || End != Number.c_str() + Number.size() || !(Value >= 0.0) || Value > 1.0e6)
            return false;
        const double Seconds = bRetraces ? Value / 60.0 : Value;
        Ticks = (OSTime)(Seconds * (double)OS_TIMER_CLOCK);
        return true;
    }
}

std::vector<OSScriptLine> OSScriptLines(const char* Family)
{
    FScript& S = Script();
    std::string Text;
    OSTime Origin = 0;
    {
        std::lock_guard<std::mutex> Guard(S.Lock);
        Text = ScriptText(S);
        Origin = S.Start;
    }
    std::vector<OSScriptLine> Lines;
    if (!Family || Text.empty())
        return Lines;
    int32_t Number = 0;
    size_t Start = 0;
    while (Start <= Text.size())
    {
        size_t End = Text.find_first_of(";\n", Start);
        if (End == std::string::npos)
            End = Text.size();
        const std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        Number++;
        std::istringstream In(Line);
        std::vector<std::string> Words;
        for (std::string Word; In >> Word;)
            Words.push_back(Word);
        if (Words.empty() || Words[0][0] == '#')
            continue;
        OSScriptLine Parsed{0, Number, {}};
        size_t First = 0;
        if (Words[0] == "at")
        {
            if (Words.size() < 3 || !ParseTime(Words[1], Parsed.At))
            {
                // Every family reads the script: only the first reader reports.
                if (Family[0] && Words.size() >= 3 && Words[2] == Family)
                    OSReport("script: line %d: cannot read the time \"%s\"\n", (int)Number,
                             Words.size() > 1 ? Words[1].c_str() : "");
                continue;
            }
            Parsed.At += Origin;
            First = 2;
        }
        if (Words[First] != Family)
            continue;
        Parsed.Words.assign(Words.begin() + (long)First + 1, Words.end());
        Lines.push_back(std::move(Parsed));
    }
    return Lines;
}

uint32_t OSScriptGeneration(void)
{
    FScript& S = Script();
    std::lock_guard<std::mutex> Guard(S.Lock);
    return S.Generation;
}

void OSTestSetScript(const char* Text)
{
    FScript& S = Script();
    std::lock_guard<std::mutex> Guard(S.Lock);
    S.bRead = true;
    S.Text = Text ? Text : "";
    S.Generation++;
}

void OSScriptSetStart(OSTime Start)
{
    FScript& S = Script();
    std::lock_guard<std::mutex> Guard(S.Lock);
    S.bStartSet = true;
    if (S.Start == Start)
        return;
    S.Start = Start;
    S.Generation++;
}

bool OSScriptHasStart(void)
{
    FScript& S = Script();
    std::lock_guard<std::mutex> Guard(S.Lock);
    return S.bStartSet;
}

OSTime OSScriptStart(void)
{
    FScript& S = Script();
    std::lock_guard<std::mutex> Guard(S.Lock);
    return S.Start;
}
