#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// What a recording service keeps of what it was asked, for tests and tools that read it back: the
// latest entries only, so a game that runs for hours holds a bounded amount. When full, the oldest
// half goes at once (an occasional move instead of one per entry). A limit of 0 keeps nothing, for
// runs where only the listener of each entry is of use (the driver's trace). Room for the whole
// limit is taken with the first entry, so adding one later never grows the list: tests count the
// allocations of game frames with these recorders in place.
template <typename T>
class History {
public:
    static constexpr size_t kDefaultLimit = 4096;

    void Add(T entry) {
        if (limit_ == 0) return;
        if (entries_.capacity() < limit_) entries_.reserve(limit_);
        if (entries_.size() >= limit_)
            entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>((limit_ + 1) / 2));
        entries_.push_back(std::move(entry));
    }
    // The kept entries, oldest first.
    const std::vector<T>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    void SetLimit(size_t limit) {
        limit_ = limit;
        if (entries_.size() > limit_) entries_.erase(entries_.begin(), entries_.end() - static_cast<long>(limit_));
        if (limit_ == 0) entries_ = std::vector<T>();
    }
    size_t Limit() const { return limit_; }

private:
    std::vector<T> entries_;
    size_t limit_ = kDefaultLimit;
};

}  // namespace eng
