#pragma once
// A fatal condition of the run. It is thrown where it is found, naming the card, file, line and
// value at fault; main catches it once, has the reporter write its texts, performs the pause and
// ends the process with status 1. No error code travels between routines.
#include <stdexcept>
#include <string>

namespace ktz {

struct FatalError : std::runtime_error {
    // console_text: the short line shown at the pause; names the diagnostic file
    //               (for example "ERROR: See KTZ_DIAG.TXT").
    // diag_text:    the explanation, one or more lines, written to KTZ_DIAG.TXT.
    // diag_to_console: the explanation is also written to the console before the pause.
    // own_prompt:      console_text is a complete prompt of its own (lines written as they stand,
    //                  then one line read) instead of the usual pause layout.
    FatalError(std::string console_text_, std::string diag_text_, bool diag_to_console_ = true,
               bool own_prompt_ = false)
        : std::runtime_error(diag_text_.empty() ? console_text_ : diag_text_),
          console_text(std::move(console_text_)), diag_text(std::move(diag_text_)),
          diag_to_console(diag_to_console_), own_prompt(own_prompt_)
    {
    }

    std::string console_text;
    std::string diag_text;
    bool diag_to_console = true;
    bool own_prompt = false;
};

// The usual pause text of a fatal stop.
inline constexpr const char* kSeeDiag = "ERROR: See KTZ_DIAG.TXT";

} // namespace ktz
