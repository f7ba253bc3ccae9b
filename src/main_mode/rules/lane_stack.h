#pragma once
// One lane of the main board as a stack of blocks, bottom first, held in place: a lane never
// holds more than a few blocks, so a replay of a whole round touches no heap for its lanes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace dl {

struct LaneBlock {
    int32_t id = 0;  // unique in the round, so a block can be followed as it moves
    int32_t value = 2;
};

class LaneStack {
public:
    // The entry row and the six below it, and the one block that lands on a full lane of its
    // value before it merges down.
    static constexpr size_t kCapacity = 8;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == kCapacity; }
    LaneBlock& operator[](size_t i) { return blocks_[i]; }
    const LaneBlock& operator[](size_t i) const { return blocks_[i]; }
    const LaneBlock& back() const { return blocks_[size_ - 1]; }
    LaneBlock* begin() { return blocks_.data(); }
    LaneBlock* end() { return blocks_.data() + size_; }
    const LaneBlock* begin() const { return blocks_.data(); }
    const LaneBlock* end() const { return blocks_.data() + size_; }

    // Lays a block on top; a full stack takes none.
    bool push_back(LaneBlock b) {
        if (full()) return false;
        blocks_[size_++] = b;
        return true;
    }
    // Takes out the block at a row; the ones above come down a row.
    void erase(size_t row) {
        if (row >= size_) return;
        --size_;
        for (size_t i = row; i < size_; ++i) blocks_[i] = blocks_[i + 1];
    }
    // Keeps the lowest `n` blocks.
    void truncate(size_t n) { size_ = std::min(size_, n); }
    void clear() { size_ = 0; }
    template <typename Pred>
    void erase_if(Pred pred) {
        size_ = static_cast<size_t>(std::remove_if(begin(), end(), pred) - begin());
    }

private:
    std::array<LaneBlock, kCapacity> blocks_{};
    size_t size_ = 0;
};

}  // namespace dl
