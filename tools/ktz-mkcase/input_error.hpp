#pragma once
// Errors in what a user gives the case builder: a raster, a series file, an options file or the
// command line. The message names where the fault is (file and line, or the option) and the text
// found there, so the user can go straight to it.
#include <stdexcept>
#include <string>

namespace ktz::mkcase {

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command line the builder does not understand (an unknown option): the program ends with the
// usage-error status of every program of the project.
struct UsageError : InputError {
    using InputError::InputError;
};

// Where a piece of input came from: a file and a line (from 1), or a line of 0 for the file as a
// whole; the command line is the "file" "the command line" with line 0.
struct Origin {
    std::string file;
    int line = 0;
};

// "<file>, line <n>: " (or "<file>: " without a line).
std::string where(const Origin& origin);

// Throws InputError "<where>: <problem>".
[[noreturn]] void fail(const Origin& origin, const std::string& problem);

// `text` in double quotes, for the value found at a fault.
std::string in_quotes(const std::string& text);

} // namespace ktz::mkcase
