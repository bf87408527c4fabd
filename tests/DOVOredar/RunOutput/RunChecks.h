/*=============================================================================
    RunChecks.h: a map's expectations of its run, read from its .checks
    file and judged on the run's logs, one verdict per check.

    A .checks file holds one directive a line; words split at spaces, a
    word in double quotes keeps its spaces (\" and \\ inside it stand for
    themselves); lines starting with # are comments. Patterns are POSIX
    basic regular expressions, as grep reads them, each matched against
    one line of a log. ${var} stands for what a let found; $NAME and
    ${NAME} for the environment's value (the driver exports BUILD, OUT,
    DISC, QUITAFTER). The rest of a line after a check's fixed words is the
    message printed when it fails.

      run <log> ...            the driver's: a run whose log the checks read
      runeach ..., do ...      the driver's; the collector skips them
      log <log>                the log the following checks read
      from first|last "<re>"   only the lines from the first/last match on
      section "<on>" "<off>"   only the lines after a match of <on>, until one of <off>
      whole                    the whole log again
      need <N> "<re>" <msg>            some line matches
      absent <N> "<re>" <msg>          no line matches ($MATCH: the first that did)
      count <N> <op> <k> "<re>" <msg>  so many lines match
      distinct <N> <op> <k> "<re>" <msg>  so many different first captures
      let <N> <var> first|last "<re>" <msg>  binds ${var}, ${var2}... to the captures
      let <N> <var> count "<re>" <msg>       binds ${var} to how many lines match (some must)
      value <N> <sel> "<re>" <bound>... <msg>
                               the last capture of the matching lines as a
                               number, taken by <sel>: first, last, min, max,
                               span (max - min), all (each must hold), any
      calc <var> "<expression>"  binds ${var} to the expression's value
      expect <N> "<expression>" <bound>... <msg>  the expression keeps its bounds
                               (expressions: numbers, + - * /, parentheses,
                               sqrt, abs, min, max, pow, sin and cos of radians;
                               variables expanded first)

    A bound is "<op> <x>" (op one of < > <= >= == !=) or "within <x> <t>",
    |value - x| <= t. A bound that cannot be parsed, a within without its
    tolerance, an expression that cannot be computed, a from or a section
    that matches no line: each fails by the check's name (a calc by its
    variable's, a directive by its line's), never passes.
      order <N> "<a>" "<b>" <msg>      a line matching <b> after the first <a>
      sequence <N> "<re>" "<re over them>" <msg>
                               the first captures, joined " a b c ", match the second pattern
      differ <N> "<re>" <msg>          on the last matching line captures 1 and 2 differ
      same <N> "<re>" <log> <msg>      the lines' captures (all of them, in
                               order) are the same in <log>, and there are some
      verdict <N> <msg>        a log of the map says "Check <Map>.<N>: ok"
      call <N> <args...> -- <msg>      the run check's own mode on frames or sound
      probe <N> <kind> <args...> -- <msg>  a check with logic of its own (view-eyes,
                               jump, rounds, pawn-modes, shot-burst, tone-fade)

    Any "Check <...>: FAILED" line in a log the file reads fails too.
=============================================================================*/
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace RunOutput
{
    struct FCheckVerdict
    {
        std::string Name;       // "<Map>.<Check>"
        bool bOk = false;
        std::string Detail;     // what it found, or the failure's message and why
    };

    // Reads the log a run line or a log line names; false when there is none.
    using FReadLog = std::function<bool(const std::string& Name, std::string& Text)>;
    // Runs the run check's mode of Args (as its command line after the
    // program's name); its exit status, 0 when it holds.
    using FCallCheck = std::function<int(const std::vector<std::string>& Args)>;

    struct FCheckContext
    {
        FReadLog ReadLog;
        FCallCheck Call;
        // Where a section of a log is written for a call ($SECTION); empty: none.
        std::string SectionFile;
    };

    // Every check of the file, in its order. A line the grammar does not
    // know, or a check of too few words, is a failed verdict of its own
    // (named after the line), never skipped; a file of no check fails as
    // "<Map>.Checks", a log it names that is missing or empty as "<Map>.Log".
    std::vector<FCheckVerdict> CollectChecks(const std::string& Map, const std::string& Checks,
                                             const FCheckContext& Context);

    // The words of a directive line; Fault says why it has none (an unclosed quote).
    std::vector<std::string> SplitCheckWords(const std::string& Line, std::string& Fault);

    // The log lines where the player's view is its pawn's eyes ("Player 0:
    // view from (x, y, z), ..., pawn P at (x, y, z), ..."): the view over
    // the pawn, 16 standing or 5 crouched, in more than two lines, one crouched.
    bool ViewFollowsEyes(const std::vector<std::string>& Lines, std::string& Detail);
    // The player's pawn jumped: after a line of it walking (physics 1) at
    // some height, one falling (2) above it, then walking again.
    bool PawnJumped(const std::vector<std::string>& Lines, std::string& Detail);
    // The gun's shots each cost a round: the rounds it held less the shots
    // the log names are what the last shot left.
    bool ShotsCostRounds(const std::vector<std::string>& Lines, std::string& Detail);
}
