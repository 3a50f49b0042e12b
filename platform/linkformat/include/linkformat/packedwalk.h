// A walk over records packed back to back, each as long as its own bytes, as
// the items of an ID list and the extra data blocks are. `Read` gives the
// record that starts at `at` (the `index`-th), or nothing where the walk ends.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>

#include "linkformat/boundedbytes.h"

namespace linkformat {

template <class Record, std::optional<Record> (*Read)(const BoundedBytes& bytes, std::size_t base, std::size_t at,
                                                      std::size_t index)>
class PackedIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = const Record*;
    using reference = const Record&;

    // The end of every walk.
    PackedIterator() = default;
    // The walk over `bytes` from `at`; `base` is where the bytes start in the file.
    PackedIterator(BoundedBytes bytes, std::size_t base, std::size_t at) : bytes_(bytes), base_(base), at_(at)
    {
        Load();
    }

    const Record& operator*() const { return *record_; }
    const Record* operator->() const { return &*record_; }
    PackedIterator& operator++()
    {
        at_ += record_->bytes.size();
        ++index_;
        Load();
        return *this;
    }
    PackedIterator operator++(int)
    {
        PackedIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const PackedIterator& other) const { return record_.has_value() == other.record_.has_value(); }

private:
    void Load() { record_ = Read(bytes_, base_, at_, index_); }

    BoundedBytes bytes_;
    std::size_t base_ = 0;
    std::size_t at_ = 0;
    std::size_t index_ = 0;
    std::optional<Record> record_;
};

}  // namespace linkformat
