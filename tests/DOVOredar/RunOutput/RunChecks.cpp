/*=============================================================================
    RunChecks.cpp: the .checks file's directives judged on the run's logs.
=============================================================================*/
#include "RunChecks.h"

#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace RunOutput
{
namespace
{
    // A compiled basic regular expression; Fault says why one would not compile.
    class FPattern
    {
    public:
        explicit FPattern(const std::string& Text)
        {
            const int Status = regcomp(&Compiled, Text.c_str(), 0);
            if (Status == 0)
            {
                bCompiled = true;
                return;
            }
            char Why[256];
            regerror(Status, &Compiled, Why, sizeof(Why));
            Fault = "bad pattern \"" + Text + "\": " + Why;
        }
        ~FPattern()
        {
            if (bCompiled)
                regfree(&Compiled);
        }
        FPattern(const FPattern&) = delete;
        FPattern& operator=(const FPattern&) = delete;

        bool Ok() const { return bCompiled; }
        const std::string& Why() const { return Fault; }

        // Whether Line matches; Captures gets each group's text.
        bool Match(const std::string& Line, std::vector<std::string>* Captures = nullptr) const
        {
            regmatch_t Groups[10];
            if (regexec(&Compiled, Line.c_str(), 10, Groups, 0) != 0)
                return false;
            if (Captures)
            {
                Captures->clear();
                for (size_t i = 1; i <= Compiled.re_nsub && i < 10; i++)
                    Captures->push_back(Groups[i].rm_so < 0 ? std::string()
                                                            : Line.substr(Groups[i].rm_so, Groups[i].rm_eo - Groups[i].rm_so));
            }
            return true;
        }

    private:
        regex_t Compiled {};
        bool bCompiled = false;
        std::string Fault;
    };

    std::vector<std::string> SplitLines(const std::string& Text)
    {
        std::vector<std::string> Lines;
        std::istringstream In(Text);
        for (std::string Line; std::getline(In, Line);)
        {
            if (!Line.empty() && Line.back() == '\r')
                Line.pop_back();
            Lines.push_back(Line);
        }
        return Lines;
    }

    std::string Join(const std::vector<std::string>& Words, size_t From, size_t To)
    {
        std::string Text;
        for (size_t i = From; i < To && i < Words.size(); i++)
            Text += (Text.empty() ? "" : " ") + Words[i];
        return Text;
    }

    bool ReadDouble(const std::string& Text, double& Value)
    {
        char* End = nullptr;
        Value = std::strtod(Text.c_str(), &End);
        return !Text.empty() && End && !*End;
    }

    bool Compare(double A, const std::string& Op, double B)
    {
        if (Op == "<")
            return A < B;
        if (Op == ">")
            return A > B;
        if (Op == "<=")
            return A <= B;
        if (Op == ">=")
            return A >= B;
        if (Op == "==")
            return A == B;
        if (Op == "!=")
            return A != B;
        return false;
    }

    bool IsOperator(const std::string& Op)
    {
        return Op == "<" || Op == ">" || Op == "<=" || Op == ">=" || Op == "==" || Op == "!=";
    }

    std::string Number(double Value)
    {
        char Text[64];
        std::snprintf(Text, sizeof(Text), "%g", Value);
        return Text;
    }

    // The checks of one file as they are judged: the logs read, the view of
    // the current one, the variables the lets bound.
    class FCollector
    {
    public:
        FCollector(const std::string& InMap, const FCheckContext& InContext) : Map(InMap), Context(InContext) {}

        void Line(const std::string& Text, size_t Number);
        std::vector<FCheckVerdict> Finish();

    private:
        struct FLog
        {
            bool bRead = false;
            std::vector<std::string> Lines;
        };

        std::string Map;
        const FCheckContext& Context;
        std::map<std::string, FLog> Logs;
        std::vector<std::string> LogOrder;      // every log the file named, once
        std::string Current;                    // the log the checks read
        size_t From = 0;                        // the view: lines From to To of Current, or the Section's
        size_t To = 0;
        bool bSection = false;
        std::vector<std::string> Section;
        std::map<std::string, std::string> Variables;
        std::vector<FCheckVerdict> Verdicts;

        FLog& LogOf(const std::string& Name);
        void Use(const std::string& Name);
        std::vector<std::string> View() const;
        std::string Expand(const std::string& Word, bool& bBound) const;
        void Verdict(const std::string& Check, bool bOk, const std::string& Detail);
        bool Directive(const std::vector<std::string>& W, std::string& Fault);
        void Check(const std::vector<std::string>& W);
        void Probe(const std::string& Name, const std::vector<std::string>& Args, const std::string& Message);
        bool ValueCheck(const std::vector<std::string>& W, std::string& Detail, std::string& Message);
        bool ShotBurst(const std::vector<std::string>& Lines, const std::vector<std::string>& Args, std::string& Detail);
    };

    FCollector::FLog& FCollector::LogOf(const std::string& Name)
    {
        FLog& Log = Logs[Name];
        if (!Log.bRead)
        {
            std::string Text;
            Log.bRead = true;
            if (Context.ReadLog(Name, Text))
                Log.Lines = SplitLines(Text);
            LogOrder.push_back(Name);
        }
        return Log;
    }

    void FCollector::Use(const std::string& Name)
    {
        Current = Name;
        From = 0;
        To = LogOf(Name).Lines.size();
        bSection = false;
    }

    std::vector<std::string> FCollector::View() const
    {
        if (bSection)
            return Section;
        const auto It = Logs.find(Current);
        if (It == Logs.end())
            return {};
        return std::vector<std::string>(It->second.Lines.begin() + From, It->second.Lines.begin() + To);
    }

    // ${var} from the lets, then $NAME or ${NAME} from the environment; bBound
    // turns false when a variable has no value.
    std::string FCollector::Expand(const std::string& Word, bool& bBound) const
    {
        std::string Out;
        for (size_t i = 0; i < Word.size(); i++)
        {
            if (Word[i] != '$' || i + 1 == Word.size())
            {
                Out += Word[i];
                continue;
            }
            size_t Start = i + 1, End;
            const bool bBraced = Word[Start] == '{';
            if (bBraced)
            {
                End = Word.find('}', Start);
                if (End == std::string::npos)
                {
                    Out += Word.substr(i);
                    break;
                }
                Start++;
            }
            else
            {
                End = Start;
                while (End < Word.size() && (std::isupper((unsigned char)Word[End]) || Word[End] == '_' ||
                                             (End > Start && std::isdigit((unsigned char)Word[End]))))
                    End++;
                if (End == Start)
                {
                    Out += '$';     // a pattern's end of line
                    continue;
                }
            }
            const std::string Name = Word.substr(Start, End - Start);
            const auto It = Variables.find(Name);
            const char* const Env = std::getenv(Name.c_str());
            if (It != Variables.end())
                Out += It->second;
            else if (Env)
                Out += Env;
            else if (bBraced || (Name != "MATCH" && Name != "SECTION"))
                bBound = false;
            else
                Out += "$" + Name;     // the collector's own, filled in later
            i = bBraced ? End : End - 1;
        }
        return Out;
    }

    void FCollector::Verdict(const std::string& Check, bool bOk, const std::string& Detail)
    {
        Verdicts.push_back({ Map + "." + Check, bOk, Detail });
    }

    void FCollector::Line(const std::string& Text, size_t LineNumber)
    {
        const size_t First = Text.find_first_not_of(" \t");
        if (First == std::string::npos || Text[First] == '#')
            return;
        // The driver's steps are shell words, not the collector's.
        if (Text.compare(First, 3, "do ") == 0 || Text.compare(First, 8, "runeach ") == 0)
            return;
        std::string Fault;
        const std::vector<std::string> W = SplitCheckWords(Text, Fault);
        if (!Fault.empty() || W.empty())
        {
            Verdict("Line" + std::to_string(LineNumber), false, Fault.empty() ? "an empty line" : Fault);
            return;
        }
        if (!Directive(W, Fault))
            Check(W);
        else if (!Fault.empty())
            Verdict("Line" + std::to_string(LineNumber), false, Fault);
    }

    // The directives that judge nothing: the driver's lines and the view's.
    bool FCollector::Directive(const std::vector<std::string>& W, std::string& Fault)
    {
        const std::string& Kind = W[0];
        if (Kind == "run" || Kind == "log")
        {
            if (W.size() < 2)
                Fault = Kind + " names no log";
            else if (Kind == "log" || Current.empty())
                Use(W[1]);
            else
                LogOf(W[1]);
            return true;
        }
        if (Kind == "whole")
        {
            Use(Current);
            return true;
        }
        if (Kind == "from" || Kind == "section")
        {
            if (W.size() != 3 || (Kind == "from" && W[1] != "first" && W[1] != "last"))
            {
                Fault = Kind + " takes two words";
                return true;
            }
            bool bBound = true;
            const std::vector<std::string> Lines = View();
            if (Kind == "from")
            {
                const FPattern At(Expand(W[2], bBound));
                if (!At.Ok())
                    Fault = At.Why();
                size_t Found = Lines.size();
                for (size_t i = 0; At.Ok() && i < Lines.size(); i++)
                    if (At.Match(Lines[i]) && (Found == Lines.size() || W[1] == "last"))
                        Found = i;
                Section.assign(Lines.begin() + Found, Lines.end());
            }
            else
            {
                const FPattern On(Expand(W[1], bBound)), Off(Expand(W[2], bBound));
                Fault = !On.Ok() ? On.Why() : !Off.Ok() ? Off.Why() : "";
                bool bOn = false;
                Section.clear();
                for (size_t i = 0; Fault.empty() && i < Lines.size(); i++)
                {
                    if (On.Match(Lines[i]))
                        bOn = true;
                    else if (Off.Match(Lines[i]))
                        bOn = false;
                    if (bOn)
                        Section.push_back(Lines[i]);
                }
            }
            bSection = true;
            return true;
        }
        return false;
    }

    // The words of a check: its kind, its name, then Fixed words, then the message.
    void FCollector::Check(const std::vector<std::string>& W)
    {
        static const std::map<std::string, size_t> FixedWords = {
            { "need", 1 },  { "absent", 1 }, { "count", 3 }, { "distinct", 3 }, { "let", 3 },    { "value", 4 },
            { "order", 2 }, { "sequence", 2 }, { "differ", 1 }, { "same", 2 },  { "verdict", 0 }, { "call", 1 },
            { "probe", 1 },
        };
        const auto Kind = FixedWords.find(W[0]);
        if (Kind == FixedWords.end())
        {
            Verdict(W.size() > 1 ? W[1] : W[0], false, "no check is called \"" + W[0] + "\"");
            return;
        }
        if (W.size() < 2 + Kind->second + 1)
        {
            Verdict(W.size() > 1 ? W[1] : W[0], false, W[0] + " has too few words (or no message)");
            return;
        }
        const std::string& Name = W[1];
        bool bBound = true;
        std::vector<std::string> X;     // the words, expanded
        for (const std::string& Word : W)
            X.push_back(Expand(Word, bBound));
        if (W[0] == "verdict")
        {
            // Searched in every log the file reads: the map's scripts log it
            // in whichever run of the map judged it.
            const std::string Ok = "Check " + Map + "." + Name + ": ok";
            for (const std::string& Log : LogOrder)
                for (const std::string& L : Logs[Log].Lines)
                    if (L.find(Ok) != std::string::npos)
                    {
                        Verdict(Name, true, L.substr(L.find(Ok) + Ok.size()));
                        return;
                    }
            Verdict(Name, false, Join(X, 2, X.size()) + " (no \"" + Ok + "\" line in its logs)");
            return;
        }
        if (W[0] == "call" || W[0] == "probe")
        {
            const auto Dashes = std::find(X.begin() + 2, X.end(), "--");
            const std::string Message = Join(X, Dashes - X.begin() + 1, X.size());
            if (Dashes == X.end() || Message.empty())
            {
                Verdict(Name, false, W[0] + " has no \"-- <message>\"");
                return;
            }
            std::vector<std::string> Args(X.begin() + 2, Dashes);
            if (!bBound)
            {
                Verdict(Name, false, Message + " (a variable of its words has no value)");
                return;
            }
            if (W[0] == "probe")
            {
                Probe(Name, Args, Message);
                return;
            }
            if (std::find(Args.begin(), Args.end(), "$SECTION") != Args.end())
            {
                std::ofstream Out(Context.SectionFile, std::ios::binary | std::ios::trunc);
                for (const std::string& L : View())
                    Out << L << '\n';
                std::replace(Args.begin(), Args.end(), std::string("$SECTION"), Context.SectionFile);
            }
            const int Status = Context.Call(Args);
            Verdict(Name, Status == 0, Status == 0 ? "" : Message + " (the check's status " + std::to_string(Status) + ")");
            return;
        }
        std::string Message = Join(X, 2 + Kind->second, X.size());
        if (!bBound)
        {
            Verdict(Name, false, Message + " (a variable of its words has no value)");
            return;
        }
        const FPattern Pattern(W[0] == "count" || W[0] == "distinct" ? X[4] : W[0] == "let" ? X[4]
                               : W[0] == "value" ? X[3] : X[2]);
        if (!Pattern.Ok())
        {
            Verdict(Name, false, Pattern.Why());
            return;
        }
        const std::vector<std::string> Lines = View();
        std::vector<std::string> Captures;
        std::string Detail;
        bool bOk = false;
        if (W[0] == "need" || W[0] == "absent")
        {
            auto Found = std::find_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return Pattern.Match(L); });
            bOk = (Found != Lines.end()) == (W[0] == "need");
            if (Found != Lines.end())
                Detail = *Found;
            if (!bOk && W[0] == "absent")
            {
                std::string Said = Message;
                const size_t At = Said.find("$MATCH");
                Verdict(Name, false, At == std::string::npos ? Said + ": " + Detail : Said.replace(At, 6, Detail));
                return;
            }
        }
        else if (W[0] == "count" || W[0] == "distinct")
        {
            std::set<std::string> Seen;
            size_t Count = 0;
            for (const std::string& L : Lines)
                if (Pattern.Match(L, &Captures))
                {
                    Count++;
                    Seen.insert(Captures.empty() ? L : Captures[0]);
                }
            double Want = 0.0;
            const double Found = W[0] == "count" ? (double)Count : (double)Seen.size();
            bOk = IsOperator(X[2]) && ReadDouble(X[3], Want) && Compare(Found, X[2], Want);
            Detail = Number(Found) + " " + X[2] + " " + X[3];
        }
        else if (W[0] == "let")
        {
            const bool bLast = X[3] == "last";
            for (const std::string& L : Lines)
                if (Pattern.Match(L, &Captures) && (!bOk || bLast))
                {
                    bOk = true;
                    for (size_t i = 0; i < Captures.size(); i++)
                        Variables[X[2] + (i ? std::to_string(i + 1) : "")] = Captures[i];
                    Detail = X[2] + " = " + (Captures.empty() ? L : Captures[0]);
                    if (Captures.empty())
                        Variables[X[2]] = L;
                }
            bOk = bOk && (X[3] == "first" || bLast);
        }
        else if (W[0] == "value")
            bOk = ValueCheck(X, Detail, Message);
        else if (W[0] == "order")
        {
            const FPattern After(X[3]);
            bool bFirst = false;
            for (const std::string& L : Lines)
            {
                bOk = bOk || (bFirst && After.Ok() && After.Match(L));
                bFirst = bFirst || Pattern.Match(L);
            }
        }
        else if (W[0] == "sequence")
        {
            std::string Joined = " ";
            for (const std::string& L : Lines)
                if (Pattern.Match(L, &Captures) && !Captures.empty())
                    Joined += Captures[0] + " ";
            const FPattern Over(X[3]);
            bOk = Over.Ok() && Over.Match(Joined);
            Detail = "\"" + Joined + "\"";
        }
        else if (W[0] == "differ")
        {
            for (const std::string& L : Lines)
                if (Pattern.Match(L, &Captures) && Captures.size() >= 2)
                {
                    bOk = Captures[0] != Captures[1];
                    Detail = Captures[0] + " against " + Captures[1];
                }
        }
        else if (W[0] == "same")
        {
            const auto Gather = [&](const std::vector<std::string>& From) {
                std::vector<std::string> All;
                for (const std::string& L : From)
                    if (Pattern.Match(L, &Captures))
                        All.push_back(Captures.empty() ? L : Captures[0]);
                return All;
            };
            const std::vector<std::string> Mine = Gather(Lines), Theirs = Gather(LogOf(X[3]).Lines);
            bOk = !Mine.empty() && Mine == Theirs;
            Detail = std::to_string(Mine.size()) + " lines against " + std::to_string(Theirs.size());
            for (size_t i = 0; !bOk && i < std::max(Mine.size(), Theirs.size()); i++)
                if (i >= Mine.size() || i >= Theirs.size() || Mine[i] != Theirs[i])
                {
                    Detail += "; line " + std::to_string(i + 1) + ": \"" + (i < Mine.size() ? Mine[i] : "") +
                              "\" against \"" + (i < Theirs.size() ? Theirs[i] : "") + "\"";
                    break;
                }
        }
        Verdict(Name, bOk, bOk ? Detail : Message + (Detail.empty() ? "" : " (" + Detail + ")"));
    }

    // value <N> <sel> "<re>" <op> <x> [<op> <x>] <message>: the message is what follows the comparisons.
    bool FCollector::ValueCheck(const std::vector<std::string>& X, std::string& Detail, std::string& Message)
    {
        size_t At = 4;
        std::vector<std::pair<std::string, double>> Tests;
        for (double Bound = 0.0; At + 1 < X.size() && IsOperator(X[At]) && ReadDouble(X[At + 1], Bound); At += 2)
            Tests.push_back({ X[At], Bound });
        Message = Join(X, At, X.size());
        if (Tests.empty() || Message.empty())
        {
            Detail = "no comparison or no message";
            return false;
        }
        const FPattern Pattern(X[3]);
        std::vector<double> Values;
        std::vector<std::string> Captures;
        double Value = 0.0;
        for (const std::string& L : View())
            if (Pattern.Match(L, &Captures) && !Captures.empty() && ReadDouble(Captures.back(), Value))
                Values.push_back(Value);
        if (Values.empty())
        {
            Detail = "none";
            return false;
        }
        const std::string& Sel = X[2];
        const auto Holds = [&](double V) {
            return std::all_of(Tests.begin(), Tests.end(), [&](const auto& T) { return Compare(V, T.first, T.second); });
        };
        const auto [Min, Max] = std::minmax_element(Values.begin(), Values.end());
        if (Sel == "all" || Sel == "any")
        {
            const size_t Held = std::count_if(Values.begin(), Values.end(), Holds);
            Detail = std::to_string(Held) + " of " + std::to_string(Values.size()) + " values hold";
            return Sel == "all" ? Held == Values.size() : Held > 0;
        }
        const double Taken = Sel == "first" ? Values.front() : Sel == "last" ? Values.back() : Sel == "min" ? *Min
                             : Sel == "max" ? *Max : *Max - *Min;
        Detail = Sel + " " + Number(Taken);
        return (Sel == "first" || Sel == "last" || Sel == "min" || Sel == "max" || Sel == "span") && Holds(Taken);
    }

    // A pawn of the pawn yard whose modes ran through Modes ("1 3 2 1") and
    // ended where each test (x>-900, z<30) holds.
    bool PawnModes(const std::vector<std::string>& Lines, const std::vector<std::string>& Args, std::string& Detail)
    {
        if (Args.size() < 3)
        {
            Detail = "pawn-modes takes modes and tests";
            return false;
        }
        const FPattern Mode("^Pawn \\([A-Za-z0-9_]*\\): physics \\([0-9]*\\) at ");
        const FPattern End("^Pawn \\([A-Za-z0-9_]*\\) at (\\([-0-9.]*\\), \\([-0-9.]*\\), \\([-0-9.]*\\)), physics ");
        std::map<std::string, std::string> Modes, Ends;
        std::vector<std::string> C;
        for (const std::string& L : Lines)
        {
            if (Mode.Match(L, &C))
                Modes[C[0]] += " " + C[1];
            else if (End.Match(L, &C))
                Ends[C[0]] = C[1] + " " + C[2] + " " + C[3];
        }
        for (auto& [Pawn, Seen] : Modes)
        {
            if ((Seen + " ").find(" " + Args[1] + " ") == std::string::npos || !Ends.count(Pawn))
                continue;
            double Place[3] = {};
            std::istringstream(Ends[Pawn]) >> Place[0] >> Place[1] >> Place[2];
            bool bHolds = true;
            for (size_t i = 2; i < Args.size(); i++)
            {
                const std::string& T = Args[i];
                const size_t Op = T.find_first_of("<>=!", 1);
                const size_t Num = T.find_first_not_of("<>=!", Op);
                double Bound = 0.0;
                const int Axis = T[0] == 'x' ? 0 : T[0] == 'y' ? 1 : 2;
                bHolds = bHolds && Op == 1 && Num != std::string::npos && ReadDouble(T.substr(Num), Bound) &&
                         Compare(Place[Axis], T.substr(Op, Num - Op), Bound);
            }
            if (bHolds)
            {
                Detail = Pawn + " ended at (" + Ends[Pawn] + ")";
                return true;
            }
        }
        Detail = "no pawn of modes " + Args[1] + " did";
        return false;
    }

    // The first shot's sound in the mix at the time the log gives it: the
    // sound file's time 0 on the clock, then the shot's window in the file,
    // its 0.15 s and as long again for the mixer to take it up.
    bool FCollector::ShotBurst(const std::vector<std::string>& Lines, const std::vector<std::string>& Args,
                               std::string& Detail)
    {
        const FPattern Start("^Sound file: starts at \\([0-9.]*\\) s of the clock$");
        const FPattern Shot("^Sound GunShot: played by .* at \\([0-9.]*\\) s of the clock$");
        std::vector<std::string> C;
        double Began = -1.0, Fired = -1.0;
        for (const std::string& L : Lines)
        {
            if (Began < 0.0 && Start.Match(L, &C))
                Began = std::atof(C[0].c_str());
            if (Fired < 0.0 && Shot.Match(L, &C))
                Fired = std::atof(C[0].c_str());
        }
        if (Began < 0.0 || Fired < 0.0)
        {
            Detail = Began < 0.0 ? "the log does not say where its sound file starts" : "the log holds no shot's sound";
            return false;
        }
        char Window[2][32];
        std::snprintf(Window[0], sizeof(Window[0]), "%.3f", Fired - Began);
        std::snprintf(Window[1], sizeof(Window[1]), "%.3f", Fired - Began + 0.3);
        Detail = std::string("the shot at ") + Window[0] + " s into the sound";
        return Context.Call({ Args[1], Args[2], "1", "2", "burst", Window[0], Window[1] }) == 0;
    }

    void FCollector::Probe(const std::string& Name, const std::vector<std::string>& Args, const std::string& Message)
    {
        std::string Detail;
        bool bOk = false;
        const std::vector<std::string> Lines = View();
        const std::string Kind = Args.empty() ? "" : Args[0];
        if (Kind == "view-eyes")
            bOk = ViewFollowsEyes(Lines, Detail);
        else if (Kind == "jump")
            bOk = PawnJumped(Lines, Detail);
        else if (Kind == "rounds")
            bOk = ShotsCostRounds(Lines, Detail);
        else if (Kind == "pawn-modes")
            bOk = PawnModes(Lines, Args, Detail);
        else if (Kind == "shot-burst" && Args.size() == 3)
            bOk = ShotBurst(Lines, Args, Detail);
        else
            Detail = "no probe is called \"" + Kind + "\"";
        Verdict(Name, bOk, bOk ? Detail : Message + " (" + Detail + ")");
    }

    std::vector<FCheckVerdict> FCollector::Finish()
    {
        // A file of no checks would pass whatever its runs did.
        if (Verdicts.empty())
            Verdicts.push_back({ Map + ".Checks", false, "the map's checks file holds no check" });
        // A check the content's scripts or the watch judged and found false.
        for (const std::string& Log : LogOrder)
            for (const std::string& L : Logs[Log].Lines)
            {
                const size_t At = L.find("Check ");
                const size_t Failed = At == std::string::npos ? At : L.find(": FAILED", At);
                if (Failed != std::string::npos && L.find(' ', At + 6) == Failed + 1)
                    Verdicts.push_back({ L.substr(At + 6, Failed - At - 6), false, Log + ": " + L.substr(At) });
            }
        for (const std::string& Log : LogOrder)
            if (Logs[Log].Lines.empty())
                Verdicts.push_back({ Map + ".Log", false, "the log " + Log + " is missing or empty" });
        return Verdicts;
    }
}

    std::vector<std::string> SplitCheckWords(const std::string& Line, std::string& Fault)
    {
        std::vector<std::string> Words;
        size_t i = 0;
        while (i < Line.size())
        {
            if (Line[i] == ' ' || Line[i] == '\t')
            {
                i++;
                continue;
            }
            std::string Word;
            if (Line[i] != '"')
            {
                while (i < Line.size() && Line[i] != ' ' && Line[i] != '\t')
                    Word += Line[i++];
                Words.push_back(Word);
                continue;
            }
            for (i++; i < Line.size() && Line[i] != '"'; i++)
            {
                if (Line[i] == '\\' && i + 1 < Line.size() && (Line[i + 1] == '"' || Line[i + 1] == '\\'))
                    i++;
                Word += Line[i];
            }
            if (i >= Line.size())
            {
                Fault = "an unclosed quote";
                return {};
            }
            i++;
            Words.push_back(Word);
        }
        return Words;
    }

    std::vector<FCheckVerdict> CollectChecks(const std::string& Map, const std::string& Checks,
                                             const FCheckContext& Context)
    {
        FCollector Collector(Map, Context);
        const std::vector<std::string> Lines = SplitLines(Checks);
        for (size_t i = 0; i < Lines.size(); i++)
            Collector.Line(Lines[i], i + 1);
        return Collector.Finish();
    }

    bool ViewFollowsEyes(const std::vector<std::string>& Lines, std::string& Detail)
    {
        const FPattern View("^Player 0: view from (\\([-0-9.]*\\), \\([-0-9.]*\\), \\([-0-9.]*\\)), .*pawn [A-Za-z0-9_]* "
                            "at (\\([-0-9.]*\\), \\([-0-9.]*\\), \\([-0-9.]*\\))");
        std::vector<std::string> C;
        size_t Count = 0, Crouched = 0;
        for (const std::string& L : Lines)
        {
            if (!View.Match(L, &C))
                continue;
            char Rise[32];
            std::snprintf(Rise, sizeof(Rise), "%.1f", std::atof(C[2].c_str()) - std::atof(C[5].c_str()));
            const std::string Dz = Rise;
            if (C[0] != C[3] || C[1] != C[4] || (Dz != "16.0" && Dz != "5.0"))
            {
                Detail = "a view off its pawn's eyes: " + L;
                return false;
            }
            Count++;
            Crouched += Dz == "5.0";
        }
        Detail = std::to_string(Count) + " views, " + std::to_string(Crouched) + " crouched";
        return Count > 2 && Crouched > 0;
    }

    bool PawnJumped(const std::vector<std::string>& Lines, std::string& Detail)
    {
        const FPattern Takes("^Player 0: pawn [A-Za-z0-9_]* takes physics \\([12]\\) at (.*, .*, \\([0-9.-]*\\)), frame ");
        std::vector<std::string> C;
        bool bFloor = false, bUp = false;
        double Floor = 0.0;
        for (const std::string& L : Lines)
        {
            if (!Takes.Match(L, &C))
                continue;
            const double Z = std::atof(C[1].c_str());
            if (C[0] == "1" && bUp)
            {
                Detail = "landed at Z " + C[1] + " after rising above the floor at Z " + Number(Floor);
                return true;
            }
            if (C[0] == "1")
            {
                bFloor = true;
                Floor = Z;
            }
            else if (bFloor && Z > Floor)
                bUp = true;
        }
        Detail = bUp ? "it rose but never landed" : "it never fell from above the floor";
        return false;
    }

    bool ShotsCostRounds(const std::vector<std::string>& Lines, std::string& Detail)
    {
        const FPattern Holds("^Player 0: pawn .* holds .* with \\([0-9]*\\) rounds, ");
        const FPattern Shot("^Player 0: shot of .*, ammunition \\([0-9]*\\), ");
        std::vector<std::string> C;
        long Rounds = -1, Shots = 0, Left = -1;
        for (const std::string& L : Lines)
        {
            if (Rounds < 0 && Holds.Match(L, &C))
                Rounds = std::atol(C[0].c_str());
            if (L.rfind("Player 0: shot of ", 0) == 0)
                Shots++;
            if (Shot.Match(L, &C))
                Left = std::atol(C[0].c_str());
        }
        Detail = std::to_string(Shots) + " shots, " + std::to_string(Rounds) + " rounds, " +
                 (Left < 0 ? std::string("none") : std::to_string(Left)) + " left";
        return Shots >= 1 && Rounds >= 0 && Left == Rounds - Shots;
    }
}
