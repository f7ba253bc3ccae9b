#pragma once
// What a frame showed from a raster cache, remembered so that the next frame that shows the
// same can mark it again without looking each raster up by name. A still screen's frames, and
// those of a shine sweeping over it, all show the same rasters.

#include <cstdint>
#include <vector>

namespace dl {

template <class Entry>
class ShownMarks {
public:
    // An entry of the cache came or went: the pointers remembered may no longer hold.
    void Changed() { ++generation_; }

    // At the start of a frame's marks, with a fingerprint of all that the frame shows. True when
    // it is the fingerprint remembered and no entry came or went since: the entries marked then
    // are marked again (lastUsed = frame), and the frame needs no marks of its own. Otherwise
    // false, and the marks the frame makes next (Note) are remembered in place of the old.
    bool Again(uint64_t shown, int64_t frame) {
        if (remembered_ && shown == shown_ && generation_ == rememberedAt_) {
            for (Entry* e : marked_) e->lastUsed = frame;
            noting_ = false;
            return true;
        }
        remembered_ = true;
        noting_ = true;
        shown_ = shown;
        rememberedAt_ = generation_;
        marked_.clear();
        return false;
    }
    void Note(Entry& e) {
        if (noting_) marked_.push_back(&e);
    }

private:
    std::vector<Entry*> marked_;
    uint64_t shown_ = 0, generation_ = 0, rememberedAt_ = 0;
    bool remembered_ = false, noting_ = false;
};

}  // namespace dl
