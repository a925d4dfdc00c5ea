#pragma once
// What the fuzz programs share: a scratch folder of the process's own, where each input is written
// as the file the reader under test opens, and the cutting of one input into several files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ktz::fuzz {

// A folder of this process's own in the system's temporary folder ($TMPDIR, else /tmp), created
// on first use and removed when the process ends normally.
const std::string& scratch_dir();

// Writes `bytes` as the file `name` in the scratch folder and returns its path.
std::string write_scratch(const std::string& name, std::string_view bytes);

// Removes the file `name` of the scratch folder when it is there.
void remove_scratch(const std::string& name);

// The line that separates the files of one input.
inline constexpr std::string_view kFileSeparator = "\n@@@\n";

// The input cut at each separator into at most `max_parts` parts (the last one keeps any further
// separators).
std::vector<std::string_view> split_input(const std::uint8_t* data, std::size_t size, std::size_t max_parts);

// Each part written as the file of the same place in `names`; a name without a part is removed,
// so that no file of an earlier input is left behind.
void write_parts(const std::vector<std::string_view>& parts, const std::vector<std::string>& names);

} // namespace ktz::fuzz
