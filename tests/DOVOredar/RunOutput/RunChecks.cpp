/*=============================================================================
    RunChecks.cpp: the .checks file's directives judged on the run's logs.
=============================================================================*/
#include "RunChecks.h"

#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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
        // Flags of 0 select basic syntax: \( \) capture, while bare parentheses are literal
        // characters. That is why the patterns below can match printed coordinates such as "(1.0,
        // 2.0, 3.0)" with plain brackets. Matching is case-sensitive and finds the pattern
        // anywhere in a line unless it is anchored with ^ or $.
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
            // A failed regcomp leaves nothing that regfree may release, so the flag guards the
            // call.
            if (bCompiled)
                regfree(&Compiled);
        }
        // regex_t owns memory that regfree releases; a copy would release it a second time.
        FPattern(const FPattern&) = delete;
        FPattern& operator=(const FPattern&) = delete;

        bool Ok() const { return bCompiled; }
        const std::string& Why() const { return Fault; }

        // Whether Line matches; Captures gets each group's text.
        bool Match(const std::string& Line, std::vector<std::string>* Captures = nullptr) const
        {
            // Slot 0 is the whole match and slots 1 to 9 are groups, so a tenth group of a pattern
            // would not be captured. The pattern must have compiled: patterns built from the
            // checks file are tested with Ok() before they get here.
            regmatch_t Groups[10];
            if (regexec(&Compiled, Line.c_str(), 10, Groups, 0) != 0)
                return false;
            if (Captures)
            {
                // Captures changes only on a match. Callers reuse one vector over many lines and
                // may read it only after a true result; it is then empty if the pattern has no
                // group.
                Captures->clear();
                // A group that took no part in the match has rm_so below 0 and is stored as an
                // empty string, so the later groups keep their indices.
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

    // Both "\n" and "\r\n" endings give the same lines, so a pattern ending in $ works on either.
    // A final newline adds no empty line, and an empty text gives no lines at all, which Finish
    // later reports as a missing or empty log.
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

    // Joins words From up to but not including To with single spaces. Both ends may lie past the
    // last word: the result is then shorter or empty, which callers use to detect an absent
    // message.
    std::string Join(const std::vector<std::string>& Words, size_t From, size_t To)
    {
        std::string Text;
        for (size_t i = From; i < To && i < Words.size(); i++)
            Text += (Text.empty() ? "" : " ") + Words[i];
        return Text;
    }

    // The whole word must be a number: "3x" and "" are refused. Value is written even on failure
    // ("3x" leaves 3 in it), so it counts only when the result is true.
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
        // An unknown operator holds for no pair of numbers, so a mistyped one cannot make a check
        // pass.
        return false;
    }

    bool IsOperator(const std::string& Op)
    {
        return Op == "<" || Op == ">" || Op == "<=" || Op == ">=" || Op == "==" || Op == "!=";
    }

    // Six significant digits, for messages and command arguments; comparisons use the full value.
    // So a value of 4.9999999 is shown as 5 and still fails ">= 5".
    std::string Number(double Value)
    {
        char Text[64];
        std::snprintf(Text, sizeof(Text), "%g", Value);
        return Text;
    }

    // A bound a value must keep: "<op> <x>", or "within <x> <tolerance>"
    // (|value - x| <= tolerance).
    struct FBound
    {
        // One of the six comparison signs, or the word "within"; Tolerance is used only by the
        // latter.
        std::string Op;
        double Value = 0.0;
        double Tolerance = 0.0;

        bool Holds(double V) const
        {
            return Op == "within" ? std::fabs(V - Value) <= Tolerance : Compare(V, Op, Value);
        }
        std::string Text() const
        {
            // The words come in the other order than in the checks file: "within 10 0.5" is shown
            // as "within 0.5 of 10".
            return Op == "within" ? "within " + Number(Tolerance) + " of " + Number(Value) : Op + " " + Number(Value);
        }
    };

    // Looks like a bound's operator, even a mistyped one ("=>", "~"): a
    // word of these signs alone is never taken for the message's first.
    bool LooksLikeOperator(const std::string& Word)
    {
        return !Word.empty() && Word.find_first_not_of("<>=!~") == std::string::npos;
    }

    // The bounds from X[At] on, up to the message: At ends on the message's
    // first word. A bound whose number cannot be parsed, a within without
    // its tolerance (or with a negative one) and an operator-like word
    // after the bounds are faults: a bound is never dropped into the message.
    bool ReadBounds(const std::vector<std::string>& X, size_t& At, std::vector<FBound>& Bounds, std::string& Fault)
    {
        // For "value N last <re> >= 2 < 5 too fast" the caller passes At = 4; the loop takes ">=
        // 2" and "< 5", moving At to 6 and 8, and stops on "too". A message whose first word is
        // "within" would be read as a bound.
        while (At < X.size())
        {
            const std::string& Op = X[At];
            FBound Bound;
            Bound.Op = Op;
            if (Op == "within")
            {
                if (At + 1 >= X.size() || !ReadDouble(X[At + 1], Bound.Value))
                {
                    Fault = "the bound \"within " + (At + 1 < X.size() ? X[At + 1] : "") + "\" cannot be parsed";
                    return false;
                }
                if (At + 2 >= X.size() || !ReadDouble(X[At + 2], Bound.Tolerance))
                {
                    Fault = "the bound \"within " + X[At + 1] + "\" has no tolerance";
                    return false;
                }
                if (Bound.Tolerance < 0.0)
                {
                    Fault = "the bound \"within " + X[At + 1] + " " + X[At + 2] + "\" has a negative tolerance";
                    return false;
                }
                Bounds.push_back(Bound);
                At += 3;
                continue;
            }
            // The first word that is neither "within" nor made of operator signs starts the
            // message; At stays on it for the caller.
            if (!LooksLikeOperator(Op))
                break;
            // Words such as "=>" get past LooksLikeOperator but not IsOperator, so they become a
            // fault here instead of the message's first word.
            if (!IsOperator(Op) || At + 1 >= X.size() || !ReadDouble(X[At + 1], Bound.Value))
            {
                Fault = "the bound \"" + Op + " " + (At + 1 < X.size() ? X[At + 1] : "") + "\" cannot be parsed";
                return false;
            }
            Bounds.push_back(Bound);
            At += 2;
        }
        // Without this an empty list would reach HoldsAll, which is true for no bounds, and the
        // check would accept whatever value it got.
        if (Bounds.empty())
        {
            Fault = "no bound";
            return false;
        }
        return true;
    }

    // Several bounds are joined by "and", so ">= 2 < 5" describes a range.
    bool HoldsAll(const std::vector<FBound>& Bounds, double V)
    {
        return std::all_of(Bounds.begin(), Bounds.end(), [&](const FBound& B) { return B.Holds(V); });
    }

    std::string BoundsText(const std::vector<FBound>& Bounds)
    {
        std::string Text;
        for (const FBound& B : Bounds)
            Text += (Text.empty() ? "" : ", ") + B.Text();
        return Text;
    }

    // An arithmetic expression of numbers, + - * /, parentheses and the
    // functions sqrt, abs, min, max, pow, sin and cos (of radians), its
    // variables already expanded.
    class FExpression
    {
    public:
        // A recursive descent parser that computes while it reads: Sum calls Product, Product
        // calls Unary, Unary calls Primary, and Primary goes back to Sum for parentheses and
        // function arguments. For "2+3*-4" Product yields -12 before Sum adds it, giving -10. At
        // and Fault_ are not reset, so each object evaluates once.
        explicit FExpression(const std::string& InText) : Text(InText) {}

        bool Evaluate(double& Value, std::string& Fault)
        {
            Value = Sum();
            Skip();
            // Sum stops at the first character it cannot use, so text left over, as in "2 3", has
            // to be caught here; otherwise the result would be a silent 2.
            if (Fault_.empty() && At != Text.size())
                Fault_ = "\"" + Text.substr(At) + "\" is not understood";
            // Catches overflow, such as a huge pow, and results that are not numbers, before a
            // bound is compared with them.
            if (Fault_.empty() && !std::isfinite(Value))
                Fault_ = "it is not a finite number";
            // Fault is overwritten on success too, with an empty string, and callers read that as
            // "computed".
            Fault = Fault_.empty() ? "" : "\"" + Text + "\" cannot be computed: " + Fault_;
            return Fault_.empty();
        }

    private:
        const std::string Text;
        size_t At = 0;
        std::string Fault_;

        void Skip()
        {
            while (At < Text.size() && std::isspace((unsigned char)Text[At]))
                At++;
        }
        bool Take(char C)
        {
            Skip();
            if (At < Text.size() && Text[At] == C)
            {
                At++;
                return true;
            }
            return false;
        }
        // Parsing goes on after a fault with a stand-by value, so later faults may just follow
        // from the first; the first is the one kept and reported.
        void Fail(const std::string& Why)
        {
            if (Fault_.empty())
                Fault_ = Why;
        }
        // The loop takes terms from left to right, so "8-3-2" is 5 and then 3. A second sign is
        // left to Unary: "2--3" is 5, which lets a variable with a negative value be spliced in
        // after a minus.
        double Sum()
        {
            double V = Product();
            for (;;)
                if (Take('+'))
                    V += Product();
                else if (Take('-'))
                    V -= Product();
                else
                    return V;
        }
        double Product()
        {
            double V = Unary();
            for (;;)
                if (Take('*'))
                    V *= Unary();
                else if (Take('/'))
                {
                    const double D = Unary();
                    if (D == 0.0)
                        Fail("a division by zero");
                    // The quotient becomes 0 so that parsing can go on; the fault recorded above
                    // makes Evaluate fail anyway. If the divisor was itself unreadable, its own
                    // fault came first and stays the one reported.
                    V = D == 0.0 ? 0.0 : V / D;
                }
                else
                    return V;
        }
        double Unary()
        {
            if (Take('-'))
                return -Unary();
            if (Take('+'))
                return Unary();
            return Primary();
        }
        double Primary()
        {
            Skip();
            if (Take('('))
            {
                const double V = Sum();
                if (!Take(')'))
                    Fail("a parenthesis is not closed");
                return V;
            }
            size_t End = At;
            // A run of letters is taken as a function's name, so words like "inf" or "nan" end as
            // faults and are not passed to strtod as numbers.
            while (End < Text.size() && std::isalpha((unsigned char)Text[End]))
                End++;
            if (End > At)
                return Function(Text.substr(At, End - At), End);
            const char* const Start = Text.c_str() + At;
            char* Stop = nullptr;
            const double V = std::strtod(Start, &Stop);
            if (Stop == Start)
            {
                Fail(At < Text.size() ? "\"" + Text.substr(At) + "\" is not a number" : "a number is missing");
                return 0.0;
            }
            // strtod decides how long the number is, exponent included; At moves on by what it
            // consumed.
            At += Stop - Start;
            return V;
        }
        double Function(const std::string& Name, size_t End)
        {
            // Step over the name first, since Take looks for the parenthesis at At.
            At = End;
            std::vector<double> Args;
            if (!Take('('))
            {
                Fail("\"" + Name + "\" is not a function");
                return 0.0;
            }
            // At least one argument is read, so "sqrt()" fails on the ")" as something that is not
            // a number.
            do
                Args.push_back(Sum());
            while (Take(','));
            if (!Take(')'))
                Fail("a parenthesis is not closed");
            // An unknown name gets Want 1 but is not in the one-argument list, so the test below
            // refuses it whatever its argument count. The same test refuses "min(1)" before
            // Args[1] is read.
            const size_t Want = Name == "min" || Name == "max" || Name == "pow" ? 2 : 1;
            const bool bOneArgument = Name == "sqrt" || Name == "abs" || Name == "sin" || Name == "cos";
            if ((!bOneArgument && Want == 1) || Args.size() != Want)
            {
                Fail("no function " + Name + " of " + std::to_string(Args.size()) + " arguments");
                return 0.0;
            }
            if (Name == "sqrt" && Args[0] < 0.0)
                Fail("the square root of a negative number");
            if (Name == "pow")
                return std::pow(Args[0], Args[1]);
            if (Name == "sin" || Name == "cos")
                return Name == "sin" ? std::sin(Args[0]) : std::cos(Args[0]);
            // The argument is clamped to 0 after the fault above, so sqrt does not produce a NaN.
            // By now the names left are sqrt, abs, min and max, so the last branch is max.
            return Name == "sqrt" ? std::sqrt(std::max(Args[0], 0.0)) : Name == "abs" ? std::fabs(Args[0])
                   : Name == "min" ? std::min(Args[0], Args[1]) : std::max(Args[0], Args[1]);
        }
    };

    // The checks of one file as they are judged: the logs read, the view of
    // the current one, the variables the lets bound.
    class FCollector
    {
    public:
        // The context is kept by reference and must outlive the collector. Line is to be called
        // for the file's lines in order, since each one may change the current log, the view or
        // the variables that later lines use; Finish comes last.
        FCollector(const std::string& InMap, const FCheckContext& InContext) : Map(InMap), Context(InContext) {}

        void Line(const std::string& Text, size_t Number);
        std::vector<FCheckVerdict> Finish();

    private:
        struct FLog
        {
            // Set on the first attempt even if the read fails, so a log that cannot be read stays
            // an empty entry and is not tried again.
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
        // While true, Section replaces the range From to To as the view; Use turns it off.
        bool bSection = false;
        std::vector<std::string> Section;
        // Values are kept as text and spliced into later words by Expand, whether those are
        // patterns, expressions or messages.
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
        void ExpectCheck(const std::string& Name, const std::vector<std::string>& X, bool bBound);
        bool ShotBurst(const std::vector<std::string>& Lines, const std::vector<std::string>& Args, std::string& Detail);
        bool ToneFade(const std::vector<std::string>& Lines, const std::vector<std::string>& Args, std::string& Detail);
    };

    // Reads a log at its first mention and serves it from Logs afterwards. The reference stays
    // valid as other logs are added, because a std::map does not move its elements. Each name
    // entered here is also searched by Finish for failed checks and for being empty.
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

    // Makes a log the current one and resets the view to all its lines, dropping a "from" or
    // "section" that was in force.
    void FCollector::Use(const std::string& Name)
    {
        Current = Name;
        From = 0;
        To = LogOf(Name).Lines.size();
        bSection = false;
    }

    // Returns a copy, so a directive can read the present view while it rewrites Section.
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
            // A $ as the last character is kept, so that a pattern like "done$" still means the
            // end of the line.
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
                    // An unclosed "${" is no variable: the rest of the word is copied as it
                    // stands.
                    Out += Word.substr(i);
                    break;
                }
                Start++;
            }
            else
            {
                End = Start;
                // Unbraced names are capitals, underscores and, after the first character, digits.
                // So "$HP2" is one name, while "$x" leaves the $ in place and goes on with "x".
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
            // A let or calc wins over an environment variable of the same name. The value is
            // appended as it is and not searched for further variables; inside a pattern its
            // characters count as pattern syntax.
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
            // i must rest on the last character used, the closing brace or the name's last letter,
            // because the loop's own step moves past it.
            i = bBraced ? End : End - 1;
        }
        return Out;
    }

    // Every verdict of a check is named with the map first, as in "Map.Name", which is also the
    // form the "verdict" check looks for in the logs.
    void FCollector::Verdict(const std::string& Check, bool bOk, const std::string& Detail)
    {
        Verdicts.push_back({ Map + "." + Check, bOk, Detail });
    }

    void FCollector::Line(const std::string& Text, size_t LineNumber)
    {
        // Blank lines and lines whose first visible character is # are skipped and leave no
        // verdict.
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
        // Directive answers whether the line was its own, and reports trouble through Fault. A
        // faulty directive has no check name, so its verdict is named by the line's number in the
        // file.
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
            // The first "run" sets the current log, and a later one just reads its log so that
            // "verdict" and Finish search it too. Moving the view to another log takes a "log"
            // line.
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
        if (Kind == "calc")
        {
            // A variable that cannot be computed stays unbound: every check
            // naming it fails by its own name, and the calc by the variable's.
            double Value = 0.0;
            bool bBound = true;
            if (W.size() != 3)
                Fault = "calc takes a variable and an expression";
            else if (const std::string Expression = Expand(W[2], bBound); !bBound)
                Fault = "a variable of \"" + W[2] + "\" has no value";
            else
                FExpression(Expression).Evaluate(Value, Fault);
            // With no variable name there is nothing to file the failure under; Fault stays set
            // and Line reports it by line number.
            if (W.size() < 2)
                return true;
            if (!Fault.empty())
            {
                // An earlier value is removed so that later checks do not go on with an outdated
                // one. Fault is then cleared because the verdict has been given here; left set,
                // Line would add a second one. A calc that works adds no verdict.
                Variables.erase(W[1]);
                Verdict(W[1], false, "calc " + W[1] + ": " + Fault);
                Fault.clear();
                return true;
            }
            char Text[64];
            // Nine significant digits, more than Number keeps, since later expressions compute
            // with this text: 1/3 is stored as 0.333333333.
            std::snprintf(Text, sizeof(Text), "%.9g", Value);
            Variables[W[1]] = Text;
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
            // Taken from the present view, so these directives narrow one another: a "from" after
            // a "from" searches only what the first one left. "whole" or "log" widens the view
            // again.
            const std::vector<std::string> Lines = View();
            if (Kind == "from")
            {
                const FPattern At(Expand(W[2], bBound));
                if (!At.Ok())
                    Fault = At.Why();
                // The size of Lines stands for "not found". "first" keeps the earliest match and
                // "last" lets each later match replace it; the matching line itself belongs to the
                // section.
                size_t Found = Lines.size();
                for (size_t i = 0; At.Ok() && i < Lines.size(); i++)
                    if (At.Match(Lines[i]) && (Found == Lines.size() || W[1] == "last"))
                        Found = i;
                Section.assign(Lines.begin() + Found, Lines.end());
                // Nothing after a line that never came: the checks that
                // follow would judge an empty log, where "absent" holds.
                if (Fault.empty() && Found == Lines.size())
                    Fault = "from " + W[1] + " \"" + W[2] + "\": no line matches";
            }
            else
            {
                const FPattern On(Expand(W[1], bBound)), Off(Expand(W[2], bBound));
                Fault = !On.Ok() ? On.Why() : !Off.Ok() ? Off.Why() : "";
                bool bOn = false;
                Section.clear();
                // Spans may open and close many times and are strung together. The opening line is
                // kept and the closing one is not: for on, a, off, b, on the section is on, a, on.
                // A line matching both patterns opens, since On is tried first.
                for (size_t i = 0; Fault.empty() && i < Lines.size(); i++)
                {
                    if (On.Match(Lines[i]))
                        bOn = true;
                    else if (Off.Match(Lines[i]))
                        bOn = false;
                    if (bOn)
                        Section.push_back(Lines[i]);
                }
                if (Fault.empty() && Section.empty())
                    Fault = "section \"" + W[1] + "\": no line opens it";
            }
            // Replaces any earlier fault: a pattern with a gap in it says nothing reliable about
            // the lines.
            if (!bBound)
                Fault = Kind + ": a variable of its patterns has no value";
            // The view switches even after a fault, so the checks that follow do not quietly fall
            // back to the wider view.
            bSection = true;
            return true;
        }
        return false;
    }

    // The words of a check: its kind, its name, then Fixed words, then the message.
    void FCollector::Check(const std::vector<std::string>& W)
    {
        // How many words stand between the name and the message. "count N >= 2 <re> text" has 3,
        // so its message starts at word 5 and it needs at least 6 words. For "value" and "expect"
        // the number is a minimum, because more bounds may follow; for "call" and "probe" a "--"
        // marks where the message starts.
        static const std::map<std::string, size_t> FixedWords = {
            { "need", 1 },  { "absent", 1 }, { "count", 3 }, { "distinct", 3 }, { "let", 3 },    { "value", 4 },
            { "order", 2 }, { "sequence", 2 }, { "differ", 1 }, { "same", 2 },  { "verdict", 0 }, { "call", 1 },
            { "probe", 1 },   { "expect", 3 },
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
        // One bBound serves all the words, the message included, so a single variable without a
        // value anywhere in the line makes most kinds of check fail. The verdict's own name is
        // taken from W, unexpanded.
        for (const std::string& Word : W)
            X.push_back(Expand(Word, bBound));
        if (W[0] == "verdict")
        {
            // Searched in every log the file reads: the map's scripts log it
            // in whichever run of the map judged it.
            const std::string Ok = "Check " + Map + "." + Name + ": ok";
            // LogOrder holds the logs named by the lines above this one. The first matching line
            // decides, and whatever follows "ok" on it becomes the detail.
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
            // Words before the dashes are the arguments and words after them the message. Without
            // dashes the join starts past the end and is empty, and the test below refuses both
            // cases.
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
            // Expand leaves "$SECTION" in the text for this step. It must be a word of its own to
            // be replaced; the present view is then written to the file, over what an earlier call
            // left there.
            if (std::find(Args.begin(), Args.end(), "$SECTION") != Args.end())
            {
                std::ofstream Out(Context.SectionFile, std::ios::binary | std::ios::trunc);
                for (const std::string& L : View())
                    Out << L << '\n';
                std::replace(Args.begin(), Args.end(), std::string("$SECTION"), Context.SectionFile);
            }
            // The stream above is closed at the end of its block, so the section file is complete
            // on disk before the command runs. Status 0 means the check passed.
            const int Status = Context.Call(Args);
            Verdict(Name, Status == 0, Status == 0 ? "" : Message + " (the check's status " + std::to_string(Status) + ")");
            return;
        }
        // For "value" this is provisional: ValueCheck sets the message again once it knows where
        // the bounds end.
        std::string Message = Join(X, 2 + Kind->second, X.size());
        // Goes ahead of the bBound test because ExpectCheck must first skip the bounds to find its
        // message, and then reports an unbound variable itself.
        if (W[0] == "expect")
        {
            ExpectCheck(Name, X, bBound);
            return;
        }
        if (!bBound)
        {
            Verdict(Name, false, Message + " (a variable of its words has no value)");
            return;
        }
        // The pattern's place depends on the kind: after operator and number for count and
        // distinct, after variable and selector for let, after the selector for value, and first
        // for the rest.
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
            // The first matching line settles both kinds: "need" wants one, "absent" wants none.
            auto Found = std::find_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return Pattern.Match(L); });
            bOk = (Found != Lines.end()) == (W[0] == "need");
            if (Found != Lines.end())
                Detail = *Found;
            if (!bOk && W[0] == "absent")
            {
                // A message may place the offending line itself with $MATCH, which Expand left
                // alone; the 6 is that word's length. Without it the line is added after a colon.
                std::string Said = Message;
                const size_t At = Said.find("$MATCH");
                Verdict(Name, false, At == std::string::npos ? Said + ": " + Detail : Said.replace(At, 6, Detail));
                return;
            }
        }
        else if (W[0] == "count" || W[0] == "distinct")
        {
            // Distinct counts different first captures, or different whole lines if the pattern
            // has no group. Lines with ids 3, 3 and 5 give a count of 3 and a distinct of 2.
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
            // No match is a valid result here, so "== 0" can hold. An unreadable operator or
            // number fails the check, and Detail then names the bound.
            bOk = IsOperator(X[2]) && ReadDouble(X[3], Want) && Compare(Found, X[2], Want);
            Detail = !IsOperator(X[2]) || !ReadDouble(X[3], Want)
                         ? "the bound \"" + X[2] + " " + X[3] + "\" cannot be parsed"
                         : Number(Found) + " " + X[2] + " " + X[3];
        }
        else if (W[0] == "let" && X[3] == "count")
        {
            // How many lines match: none fails, as a first or a last would.
            const size_t Count = std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return Pattern.Match(L); });
            bOk = Count > 0;
            // Bound even when nothing matches, so later checks can still compute with 0 although
            // this one fails.
            Variables[X[2]] = std::to_string(Count);
            Detail = X[2] + " = " + std::to_string(Count);
        }
        else if (W[0] == "let")
        {
            const bool bLast = X[3] == "last";
            // "last" lets each match overwrite the one before, and the other selectors stop at the
            // first match. With several groups the variables are numbered from 2: two groups for
            // POS bind POS and POS2. With no group the whole line is bound.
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
            // A selector other than first, last or count fails here, even if a line matched.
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
                // Tested before bFirst is updated, so the second pattern must match on a later
                // line; one line that matches both does not count as an order.
                bOk = bOk || (bFirst && After.Ok() && After.Match(L));
                bFirst = bFirst || Pattern.Match(L);
            }
        }
        else if (W[0] == "sequence")
        {
            // Each capture is framed by spaces, giving for example " 1 3 2 ". A pattern such as "
            // 3 2 " can then match whole items, and a 13 is not mistaken for a 3. Lines without a
            // capture add nothing.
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
            // Each matching line with two groups overwrites the result, so the last such line
            // decides; with none the check fails.
            for (const std::string& L : Lines)
                if (Pattern.Match(L, &Captures) && Captures.size() >= 2)
                {
                    bOk = Captures[0] != Captures[1];
                    Detail = Captures[0] + " against " + Captures[1];
                }
        }
        else if (W[0] == "same")
        {
            // Reduces a log to what is compared: the first capture of each matching line, or the
            // whole line if there is no group. Parts that differ from run to run can thus be left
            // outside the group.
            const auto Gather = [&](const std::vector<std::string>& From) {
                std::vector<std::string> All;
                for (const std::string& L : From)
                    if (Pattern.Match(L, &Captures))
                        All.push_back(Captures.empty() ? L : Captures[0]);
                return All;
            };
            // The current side is the view, narrowed by any section, while the other log is read
            // whole.
            const std::vector<std::string> Mine = Gather(Lines), Theirs = Gather(LogOf(X[3]).Lines);
            // Two logs without a matching line are equal but prove nothing, so an empty list
            // fails.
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
        // A passing check shows just its detail; a failing one leads with the message and puts the
        // detail in brackets.
        Verdict(Name, bOk, bOk ? Detail : Message + (Detail.empty() ? "" : " (" + Detail + ")"));
    }

    // value <N> <sel> "<re>" <op> <x> [<op> <x>] <message>: the message is what follows the comparisons.
    bool FCollector::ValueCheck(const std::vector<std::string>& X, std::string& Detail, std::string& Message)
    {
        size_t At = 4;
        std::vector<FBound> Tests;
        std::string Fault;
        const bool bBounds = ReadBounds(X, At, Tests, Fault);
        Message = Join(X, At, X.size());
        if (!bBounds || Message.empty())
        {
            Detail = !bBounds ? Fault : "no message";
            if (Message.empty())
                Message = "value " + X[1];
            return false;
        }
        const FPattern Pattern(X[3]);
        std::vector<double> Values;
        std::vector<std::string> Captures;
        double Value = 0.0;
        // The number is read from the pattern's last group, so earlier groups are free for
        // alternatives. Matches whose last group is not wholly a number are left out.
        for (const std::string& L : View())
            if (Pattern.Match(L, &Captures) && !Captures.empty() && ReadDouble(Captures.back(), Value))
                Values.push_back(Value);
        // With no values even "all" fails. The return also protects front, back and the minimum
        // and maximum below, which need at least one element.
        if (Values.empty())
        {
            Detail = "none";
            return false;
        }
        const std::string& Sel = X[2];
        const auto Holds = [&](double V) { return HoldsAll(Tests, V); };
        const auto [Min, Max] = std::minmax_element(Values.begin(), Values.end());
        if (Sel == "all" || Sel == "any")
        {
            const size_t Held = std::count_if(Values.begin(), Values.end(), Holds);
            Detail = std::to_string(Held) + " of " + std::to_string(Values.size()) + " values hold";
            return Sel == "all" ? Held == Values.size() : Held > 0;
        }
        // For the values 2, 5, 3, last is 3, max is 5 and span is 5 - 2 = 3. An unknown selector
        // falls through to the span too, but bKnown then discards it.
        const double Taken = Sel == "first" ? Values.front() : Sel == "last" ? Values.back() : Sel == "min" ? *Min
                             : Sel == "max" ? *Max : *Max - *Min;
        const bool bKnown = Sel == "first" || Sel == "last" || Sel == "min" || Sel == "max" || Sel == "span";
        Detail = bKnown ? Sel + " " + Number(Taken) + ", to be " + BoundsText(Tests) : "no selection is called \"" + Sel + "\"";
        return bKnown && Holds(Taken);
    }

    // expect <N> "<expression>" <bounds> <message>: the expression, its
    // variables bound by the lets and calcs before it, keeps its bounds.
    void FCollector::ExpectCheck(const std::string& Name, const std::vector<std::string>& X, bool bBound)
    {
        size_t At = 3;
        std::vector<FBound> Bounds;
        std::string Fault;
        // Faults are taken in order: an unreadable bound, a missing message, an unbound variable,
        // then the expression itself. With A = 40.2 and B = 24, "${A}-${B}" arrives as "40.2-24"
        // and is 16.2; "within 16 0.5" holds, as it is off by 0.2.
        const bool bBounds = ReadBounds(X, At, Bounds, Fault);
        const std::string Message = Join(X, At, X.size());
        double Value = 0.0;
        if (bBounds && Message.empty())
            Fault = "no message";
        else if (bBounds && !bBound)
            Fault = "a variable of its words has no value";
        else if (bBounds)
            FExpression(X[2]).Evaluate(Value, Fault);
        if (!Fault.empty())
        {
            Verdict(Name, false, (Message.empty() ? "expect " + Name : Message) + " (" + Fault + ")");
            return;
        }
        const std::string Detail = Number(Value) + ", to be " + BoundsText(Bounds);
        const bool bOk = HoldsAll(Bounds, Value);
        Verdict(Name, bOk, bOk ? Detail : Message + " (" + Detail + ")");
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
        // Keyed by pawn name. Modes grows by one number for each mode line, in log order, as in "
        // 1 3 2 1"; Ends is overwritten, so a pawn's last place counts.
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
            // Spaces on both sides make the wanted modes match whole numbers in an unbroken run,
            // so "2" is not found in "12". A pawn whose end was not logged is passed over.
            if ((Seen + " ").find(" " + Args[1] + " ") == std::string::npos || !Ends.count(Pawn))
                continue;
            double Place[3] = {};
            std::istringstream(Ends[Pawn]) >> Place[0] >> Place[1] >> Place[2];
            bool bHolds = true;
            for (size_t i = 2; i < Args.size(); i++)
            {
                const std::string& T = Args[i];
                // For "x>-900" the operator is found at 1 and the number at 2, giving ">" and
                // -900. The operator must come right after the one-letter axis. Letters other than
                // x and y select the third coordinate.
                const size_t Op = T.find_first_of("<>=!", 1);
                const size_t Num = T.find_first_not_of("<>=!", Op);
                double Bound = 0.0;
                const int Axis = T[0] == 'x' ? 0 : T[0] == 'y' ? 1 : 2;
                bHolds = bHolds && Op == 1 && Num != std::string::npos && ReadDouble(T.substr(Num), Bound) &&
                         Compare(Place[Axis], T.substr(Op, Num - Op), Bound);
            }
            // One pawn must satisfy all the tests. Pawns are tried in the order of their names,
            // and the first that does ends the search.
            if (bHolds)
            {
                Detail = Pawn + " ended at (" + Ends[Pawn] + ")";
                return true;
            }
        }
        Detail = "no pawn of modes " + Args[1] + " did";
        return false;
    }

    // Where the sound file's time 0 and the first play of a sound lie on the
    // clock, from the log: the sound's start in the file; below 0 when the
    // log lacks either, Detail saying which.
    double SoundStartInFile(const std::vector<std::string>& Lines, const std::string& Sound, std::string& Detail)
    {
        const FPattern Start("^Sound file: starts at \\([0-9.]*\\) s of the clock$");
        // The sound's name becomes part of the pattern, so unlike the fixed pattern above this one
        // may fail to compile; hence the Ok() test in the loop.
        const FPattern Played(("^Sound " + Sound + ": played by .* at \\([0-9.]*\\) s of the clock$").c_str());
        std::vector<std::string> C;
        // Below 0 means "not seen yet". The first line of each kind is used and their order in the
        // log does not matter: a file started at 12.5 s and a play at 14.0 s give 1.5 s.
        double Began = -1.0, At = -1.0;
        for (const std::string& L : Lines)
        {
            if (Began < 0.0 && Start.Match(L, &C))
                Began = std::atof(C[0].c_str());
            if (At < 0.0 && Played.Ok() && Played.Match(L, &C))
                At = std::atof(C[0].c_str());
        }
        if (Began < 0.0 || At < 0.0)
        {
            Detail = Began < 0.0 ? "the log does not say where its sound file starts" : "the log holds no play of " + Sound;
            return -1.0;
        }
        return At - Began;
    }

    // The first shot's sound in the mix at the time the log gives it: the
    // sound file's time 0 on the clock, then the shot's window in the file,
    // its 0.15 s and as long again for the mixer to take it up.
    bool FCollector::ShotBurst(const std::vector<std::string>& Lines, const std::vector<std::string>& Args,
                               std::string& Detail)
    {
        const double At = SoundStartInFile(Lines, "GunShot", Detail);
        if (At < 0.0)
            return false;
        // Times go to the command as text in milliseconds' precision: a shot at 1.5 s gives the
        // window 1.500 to 1.800.
        char Window[2][32];
        std::snprintf(Window[0], sizeof(Window[0]), "%.3f", At);
        std::snprintf(Window[1], sizeof(Window[1]), "%.3f", At + 0.3);
        Detail = std::string("the shot at ") + Window[0] + " s into the sound";
        // Args[1] and Args[2] can be read because Probe starts this with exactly three words.
        return Context.Call({ Args[1], Args[2], "1", "2", "burst", Window[0], Window[1] }) == 0;
    }

    // tone-fade <wav> <sound> <Hz> <fade s>: the sound's first play fades in
    // over its time, its level rising linearly once the voice has started
    // (within its first third): from 0.5 to 0.9 of the fade it rises by 0.4
    // of its whole level (heard from 1.5 to 1.9 of it, past the fade),
    // within 0.08 (the engine's updates come in steps of a frame).
    bool FCollector::ToneFade(const std::vector<std::string>& Lines, const std::vector<std::string>& Args,
                              std::string& Detail)
    {
        double Fade = 0.0;
        // The test is written as a negation so that a fade of NaN, for which each comparison is
        // false, is refused along with zero and negative ones.
        if (Args.size() != 5 || !ReadDouble(Args[4], Fade) || !(Fade > 0.0))
        {
            Detail = "tone-fade takes a sound file, a sound, a pitch and a fade of some seconds";
            return false;
        }
        const double At = SoundStartInFile(Lines, Args[2], Detail);
        if (At < 0.0)
            return false;
        // Turns a share of the fade into a time in the file. For a play at 2 s and a fade of 0.5
        // s, a share of 0.5 is 2.250 and 1.9 is 2.950.
        const auto Time = [&](double Share) {
            char Text[32];
            std::snprintf(Text, sizeof(Text), "%.3f", At + Share * Fade);
            return std::string(Text);
        };
        Detail = Args[2] + " at " + Time(0.0) + " s into the sound, fading in over " + Args[4] + " s";
        // The windows go in pairs: 0.5 to 0.6 and 0.9 to 1.0 of the fade, then 1.5 to 1.9 for the
        // whole level. The last two words are the limits of the rise, 0.32 and 0.48.
        return Context.Call({ "--tone-rise", Args[1], Args[3], Time(0.5), Time(0.6), Time(0.9), Time(1.0), Time(1.5),
                              Time(1.9), Number(0.4 - 0.08), Number(0.4 + 0.08) }) == 0;
    }

    // Picks the judgement by the first argument and runs it on the present view, so a section
    // narrows a probe as it does a check. A "shot-burst" with another number of words ends in the
    // unknown-probe branch; "pawn-modes" and "tone-fade" test their own words.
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
        else if (Kind == "tone-fade")
            bOk = ToneFade(Lines, Args, Detail);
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
                // For "Check Yard.Door: FAILED by 3" the name starts at 6 and ": FAILED" at 15.
                // The first space after the name must be at 16, right behind the colon, so a
                // sentence with spaces before the colon is not taken for a check. The name in the
                // log is used as it stands, without adding the map.
                const size_t Failed = At == std::string::npos ? At : L.find(": FAILED", At);
                if (Failed != std::string::npos && L.find(' ', At + 6) == Failed + 1)
                    Verdicts.push_back({ L.substr(At + 6, Failed - At - 6), false, Log + ": " + L.substr(At) });
            }
        // An "absent" holds on an empty log, so each log that gave no lines gets a failure of its
        // own.
        for (const std::string& Log : LogOrder)
            if (Logs[Log].Lines.empty())
                Verdicts.push_back({ Map + ".Log", false, "the log " + Log + " is missing or empty" });
        return Verdicts;
    }
}

    // Splits at spaces and tabs; a word that starts with a quote runs to the closing quote and may
    // hold spaces or be empty. A quote inside an unquoted word is an ordinary character. Fault is
    // written only on an error, so the caller must pass it in empty.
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
        // Lines are numbered from 1, as an editor shows them, for the verdicts named after a line.
        for (size_t i = 0; i < Lines.size(); i++)
            Collector.Line(Lines[i], i + 1);
        return Collector.Finish();
    }

    bool ViewFollowsEyes(const std::vector<std::string>& Lines, std::string& Detail)
    {
        // Captures 0 to 2 are the view's coordinates and 3 to 5 the pawn's, all kept as the log
        // prints them.
        const FPattern View("^Player 0: view from (\\([-0-9.]*\\), \\([-0-9.]*\\), \\([-0-9.]*\\)), .*pawn [A-Za-z0-9_]* "
                            "at (\\([-0-9.]*\\), \\([-0-9.]*\\), \\([-0-9.]*\\))");
        std::vector<std::string> C;
        size_t Count = 0, Crouched = 0;
        for (const std::string& L : Lines)
        {
            if (!View.Match(L, &C))
                continue;
            char Rise[32];
            // Rounded to one decimal so that the height can be compared as text: a view at 116.04
            // over a pawn at 100 gives "16.0".
            std::snprintf(Rise, sizeof(Rise), "%.1f", std::atof(C[2].c_str()) - std::atof(C[5].c_str()));
            const std::string Dz = Rise;
            // X and Y must agree digit for digit, and the height must be one of the two eye
            // heights. The first view that breaks this ends the probe.
            if (C[0] != C[3] || C[1] != C[4] || (Dz != "16.0" && Dz != "5.0"))
            {
                Detail = "a view off its pawn's eyes: " + L;
                return false;
            }
            Count++;
            Crouched += Dz == "5.0";
        }
        Detail = std::to_string(Count) + " views, " + std::to_string(Crouched) + " crouched";
        // At least three views and one crouched are needed, so a log that hardly shows the player
        // does not pass.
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
            // Tested before the floor is updated, so the landing is reported against the floor the
            // pawn left. Floor at Z 40, physics 2 at 41.5, then physics 1 again is a jump.
            if (C[0] == "1" && bUp)
            {
                Detail = "landed at Z " + C[1] + " after rising above the floor at Z " + Number(Floor);
                return true;
            }
            if (C[0] == "1")
            {
                // The floor follows the latest physics 1 line. A physics 2 line counts as a rise
                // only above that floor, so stepping off a ledge, at the same height or lower, is
                // no jump.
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
        // -1 stands for a number not seen yet. Rounds keeps the first holding line, while Left is
        // overwritten and ends as the ammunition of the last shot.
        long Rounds = -1, Shots = 0, Left = -1;
        for (const std::string& L : Lines)
        {
            if (Rounds < 0 && Holds.Match(L, &C))
                Rounds = std::atol(C[0].c_str());
            // Counts shots by the line's start alone, independently of whether its ammunition can
            // be read.
            if (L.rfind("Player 0: shot of ", 0) == 0)
                Shots++;
            if (Shot.Match(L, &C))
                Left = std::atol(C[0].c_str());
        }
        Detail = std::to_string(Shots) + " shots, " + std::to_string(Rounds) + " rounds, " +
                 (Left < 0 ? std::string("none") : std::to_string(Left)) + " left";
        // With 30 rounds and 3 shots the last shot must report 27. Ammunition picked up between
        // the shots would upset the sum.
        return Shots >= 1 && Rounds >= 0 && Left == Rounds - Shots;
    }
}
