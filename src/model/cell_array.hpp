#pragma once
// Per-cell storage indexed from 1 as the formulas are written: slot 0 is unused, slots
// 1..ncells are computational cells and ncells+1..ncells_all their ghost cells.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktz {

template <class T>
class CellArray {
public:
    using value_type = T;

    CellArray() = default;

    // Sizes the array for cells 1..ncells_all and fills it with `value`. Called at start-up only.
    void resize(int ncells_all, T value = T{}) { values_.assign(static_cast<std::size_t>(ncells_all) + 1, value); }
    void fill(T value) { values_.assign(values_.size(), value); }

    T& operator()(int i)
    {
        assert(i >= 0 && static_cast<std::size_t>(i) < values_.size());
        return values_[static_cast<std::size_t>(i)];
    }
    const T& operator()(int i) const
    {
        assert(i >= 0 && static_cast<std::size_t>(i) < values_.size());
        return values_[static_cast<std::size_t>(i)];
    }

    // Highest valid index (ncells_all), or -1 before the array is sized.
    int last() const { return static_cast<int>(values_.size()) - 1; }
    bool empty() const { return values_.empty(); }
    T* data() { return values_.data(); }
    const T* data() const { return values_.data(); }
    std::vector<T>& raw() { return values_; }
    const std::vector<T>& raw() const { return values_; }

private:
    std::vector<T> values_;
};

// Flags are bytes: a std::vector<bool> hands out no references and is slow to index.
using CellFlags = CellArray<std::uint8_t>;

} // namespace ktz
