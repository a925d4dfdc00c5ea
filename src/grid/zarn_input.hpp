#pragma once
// Reading model inputs from Zarn files with every failure put into words, for the readers of the
// grid and of hot-start files: a value the model cannot read is a stop with a message that names
// the card, the file and the item, never a run on unread values. Also the path rules of the cards
// that name groups and datasets inside a file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_tools.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

// --- Paths inside a Zarn file: components separated by "/" ---------------------------------------

// The path up to, not including, its last "/" ("" when there is none).
std::string parent_path(std::string_view path);
// The group part: the path up to and including its last "/" ("" when there is none).
std::string group_part(std::string_view path);
// The text after the last "/" (the whole path when there is none).
std::string last_component(std::string_view path);
// The text before the first "/" (the whole path when there is none).
std::string first_component(std::string_view path);
// A group path as the file library opens it: without a trailing "/", the root for "".
std::string openable(std::string_view group_path);

// The text in double quotation marks, as names stand in messages. (The card-value helpers
// trim_right, keyword and names_nothing are those of the run control.)
std::string quoted(std::string_view text);

// --- Reads that explain their failures ------------------------------------------------------------
// Each returns "" when the values were read, otherwise the reason in words ("it holds 5 values,
// 6 are needed"), to follow the name of the item in a message.

// Why a file-library operation failed, from its status.
std::string zarn_failure_reason(int status);

// Time step `step` (from 1) of a scalar dataset group into `values`. The group must hold at least
// values.size() values per step, or exactly that many when `exact_count` (a hot-start field of
// another grid holds as many values as that grid has cells).
std::string read_dataset_step(const zarn::Object& dataset, int step, std::span<float> values,
                              bool exact_count);

// A property of `group` with at least `needed` elements, of which the first `needed` are kept.
std::string read_float_property(const zarn::Object& group, std::string_view name, std::size_t needed,
                                std::vector<float>& values);
// An int property of exactly values.size() elements.
std::string read_int_property(const zarn::Object& group, std::string_view name, std::span<int> values);
// The number of elements of a property, into `count`.
std::string property_count(const zarn::Object& group, std::string_view name, int& count);

} // namespace ktz
