#pragma once
// The message of the InputError an action of the case builder throws, for tests that compare it.
#include <string>

#include "ktz-mkcase/input_error.hpp"

namespace ktz::mkcase {

// The message of the InputError `action` throws ("" when it throws none).
template <class Action>
std::string error_of(Action action)
{
    try {
        action();
    } catch (const InputError& e) {
        return e.what();
    }
    return "";
}

} // namespace ktz::mkcase
