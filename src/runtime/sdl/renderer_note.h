#pragma once
// What the last launches found out about a display's accelerated renderer, kept in a small file
// of the cache folder: finding that its GL is only emulated means making that renderer (loading
// the emulation, about 110 ms and 60 MB on a VM with a virtual graphics device), so a launch that
// knows goes straight to the software path. A finding is trusted for kKeepDays, then looked at
// again (a graphics driver may have come).

#include <cstdint>
#include <string>

namespace dl {

class RendererNote {
public:
    static constexpr int64_t kKeepDays = 7;

    // path: the note's file (its folder is made when needed); empty: nothing is kept.
    explicit RendererNote(std::string path) : path_(std::move(path)) {}

    // The emulated renderer found for this display (video driver and display name) no more than
    // kKeepDays before now (seconds since the epoch); empty when none is known.
    std::string Emulated(const std::string& display, int64_t now) const;
    // Notes that this display's accelerated renderer is the emulation named.
    void NoteEmulated(const std::string& display, const std::string& renderer, int64_t now) const;

private:
    std::string path_;
};

}  // namespace dl
