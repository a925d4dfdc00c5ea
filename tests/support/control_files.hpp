#pragma once
// Control files written to a temporary folder and read as the program reads them.
#include <functional>
#include <string>
#include <vector>

#include "model/settings.hpp"
#include "support/temp_dir.hpp"

namespace ktz::test {

struct ReadResult {
    Settings s;
    std::string console;
    std::string diag;
};

// Writes `first_line` and `body` as "case.ktcards" in `dir` and reads it as a control file.
ReadResult read_control(const TempDir& dir, const std::string& body,
                        const std::string& first_line = "KTZ-FLOW 3.75");

// One case of a table-driven card test: the cards after the version line and what they set.
struct CardCase {
    const char* what;
    const char* cards;
    std::function<void(const ReadResult&)> check;
};

// Reads each case's cards and runs its check.
void check_cases(const TempDir& dir, const std::vector<CardCase>& cases);

// Cards that stop the run; `message` stands in the explanation or in the prompt of the stop.
struct StopCase {
    const char* cards;
    const char* message;
};
void expect_stops(const TempDir& dir, const std::vector<StopCase>& cases);

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace ktz::test
