#pragma once
// A raster kept as runs of pixels, row by row: runs of clear pixels, of one colour, and of
// pixels as they are. A large picture is mostly long runs (a card's face and border, a board's
// well, a backdrop's gradient bands), and so takes a twentieth to a fifth of its pixels' bytes.
//
// The words (32 bits each): first height + 1 row starts, each the index of the row's first run
// word (the last one is where the runs end); then the runs. A run is one word, its kind in the
// top two bits and its length in pixels in the rest; a colour run is followed by its pixel, a
// run of pixels by that many pixels (ARGB8888). Each row's runs cover its width exactly. Clear
// means the pixel 0x00000000 itself, so that a copy gives back every bit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/sdl/mapped_file.h"

namespace dl {

class RunCodedRaster {
public:
    static constexpr uint32_t kClear = 0;
    static constexpr uint32_t kColour = 1u << 30;
    static constexpr uint32_t kPixels = 2u << 30;
    static constexpr uint32_t kKindMask = 3u << 30;

    // The words for width x height ARGB8888 pixels (pitch in pixels).
    static std::vector<uint32_t> Encode(const uint32_t* pixels, int pitch, int width, int height);
    // Whether count words are a whole, well-formed coding of a width x height raster: every row
    // start in order and inside, every row's runs exactly its width (a file read back).
    static bool Valid(const uint32_t* words, size_t count, int width, int height);
    // Pixels [x0, x1) of row y into out. Returns where, counted from x0, the pixels that are
    // not in a clear run start and end (equal when all are).
    static std::pair<int, int> DecodeRow(const uint32_t* words, int y, int x0, int x1,
                                         uint32_t* out);
    // Pixel x of row y.
    static uint32_t PixelAt(const uint32_t* words, int x, int y);

    // Owns words made here.
    explicit RunCodedRaster(std::vector<uint32_t> words) : words_(std::move(words)) {}
    // Owns a mapped file whose words start at byte offset (and keeps it mapped).
    RunCodedRaster(std::unique_ptr<MappedFile> file, size_t offset)
        : file_(std::move(file)), offset_(offset) {}

    const uint32_t* words() const {
        return file_ ? reinterpret_cast<const uint32_t*>(file_->data() + offset_) : words_.data();
    }
    size_t bytes() const { return file_ ? file_->size() - offset_ : words_.size() * 4; }

private:
    std::vector<uint32_t> words_;
    std::unique_ptr<MappedFile> file_;
    size_t offset_ = 0;
};

}  // namespace dl
