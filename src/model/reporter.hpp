#pragma once
// The one way console and diagnostic lines leave the program. Nothing else writes to std::cout.
// A line is written exactly as given followed by a newline, and flushed at once, so that a run
// that is killed leaves both complete up to that moment; list-style lines carry their own leading
// blank. Tests use Reporter::capturing() and read the text back.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/fatal_error.hpp"

namespace ktz {

class Reporter {
public:
    // Console on `console`, diagnostic file on `diag` (may be null until the file is open),
    // pause answers read from `input` (may be null: pauses return at once; the program passes
    // standard input only when it is a terminal).
    Reporter(std::ostream& console, std::ostream* diag, std::istream* input);
    ~Reporter();
    Reporter(Reporter&&) noexcept;
    Reporter& operator=(Reporter&&) noexcept;

    // A reporter that keeps both streams in memory and never waits at a pause.
    static Reporter capturing();

    // Opens (rewrites) the diagnostic file at `path` and directs diag() to it. Returns false when
    // the file cannot be created.
    bool open_diag_file(const std::string& path);
    // True once a diagnostic destination exists (an opened file, or the memory of a capturing reporter).
    bool has_diag() const;

    void console(std::string_view line);   // console only
    void diag(std::string_view line);      // diagnostic file only
    void both(std::string_view line);      // console, then diagnostic file
    void console_raw(std::string_view text); // console, no newline added
    void flush();

    // The pause before every orderly stop: a blank line, the message with one leading blank,
    // " Press <RETURN> to continue...", then one line read from the input and discarded. Without
    // an input, or at its end, it returns at once, so a run without a terminal never hangs.
    void pause(std::string_view message);

    // Reads one line from standard input and discards it; returns at once at the end of input.
    void wait_for_line();

    // Captured text (capturing reporters only; empty otherwise).
    std::string console_text() const;
    std::string diag_text() const;

    // --- Collecting problems (ktzflow --check) ------------------------------------------------
    // A check reads everything a run reads and reports every problem at once instead of stopping
    // at the first. Once collecting, attempt() keeps the fatal stop of a step and lets the caller
    // go on with the steps that do not need it, and every console line that begins with WARNING
    // or ERROR (after its blanks) is noted as a problem, with the deeper-indented lines that follow
    // it (a hint such as "did you mean ...?"). Not collecting, attempt() only runs the step.
    struct Problem {
        bool error = false; // an error (the run would stop) or a warning
        std::string text;   // its lines as they would be shown
    };
    void collect_problems();
    bool collecting() const;
    // Runs `step`; true when it got through. When collecting, a FatalError it throws is kept
    // and false returned; otherwise the error goes on to the caller.
    template <class Step> bool attempt(Step&& step)
    {
        if (!collecting()) {
            step();
            return true;
        }
        try {
            step();
            return true;
        } catch (const FatalError& error) {
            keep(error);
            return false;
        }
    }
    // Notes a fatal stop as a problem: its explanation, or its short text when it has none.
    void keep(const FatalError& error);
    const std::vector<Problem>& problems() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ktz
