/*
 * Packs pixel rows into runs and unpacks them again. Encode makes the words, Valid checks words
 * that came from elsewhere, and DecodeRow expands a stretch of one row, with PixelAt as its
 * one-pixel case. DecodeRow follows row starts and run lengths without checking them, so words
 * read from a file have to pass Valid first.
 */
#include "runtime/sdl/run_coded_raster.h"

#include <algorithm>

namespace dl {

namespace {

// A colour run costs two words, as two pixels as they are do; from three on it saves.
constexpr int kShortestColour = 3;

}  // namespace

// Each row is coded alone, so runs never cross rows. The row 0 0 A A A B becomes five words: clear
// 2, colour 3, A, pixels 1, B.
std::vector<uint32_t> RunCodedRaster::Encode(const uint32_t* pixels, int pitch, int width,
                                             int height) {
    // Room for the row starts, each filled in when its row is reached; the first row therefore
    // starts at index height + 1.
    std::vector<uint32_t> words(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        words[static_cast<size_t>(y)] = static_cast<uint32_t>(words.size());
        const uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        // The length of the run of equal pixels at x.
        auto same = [&](int x) {
            int n = 1;
            while (x + n < width && row[x + n] == row[x]) ++n;
            return n;
        };
        int x = 0;
        while (x < width) {
            const int n = same(x);
            if (row[x] == 0 || n >= kShortestColour) {
                words.push_back((row[x] == 0 ? kClear : kColour) | static_cast<uint32_t>(n));
                if (row[x] != 0) words.push_back(row[x]);
                x += n;
                continue;
            }
            // Pixels as they are, up to the next clear pixel or long run.
            int end = x + n;
            // Runs too short to save anything join the plain pixels: in A A B C C C, end goes from
            // 2 to 3 and stops at the three Cs.
            while (end < width) {
                const int m = same(end);
                if (row[end] == 0 || m >= kShortestColour) break;
                end += m;
            }
            words.push_back(kPixels | static_cast<uint32_t>(end - x));
            words.insert(words.end(), row + x, row + end);
            x = end;
        }
    }
    words[static_cast<size_t>(height)] = static_cast<uint32_t>(words.size());
    return words;
}

bool RunCodedRaster::Valid(const uint32_t* words, size_t count, int width, int height) {
    if (width <= 0 || height <= 0 || count < static_cast<size_t>(height) + 1) return false;
    // With the first start right behind the table and the last equal to count, rows in order leave
    // no word unaccounted for.
    if (words[0] != static_cast<uint32_t>(height) + 1 || words[height] != count) return false;
    for (int y = 0; y < height; ++y) {
        size_t at = words[y];
        const size_t end = words[y + 1];
        if (end < at || end > count) return false;
        // 64 bits, as a single length can be nearly 2^30 and a sum of several could overflow an
        // int.
        int64_t covered = 0;
        while (at < end) {
            const uint32_t kind = words[at] & kKindMask, n = words[at] & ~kKindMask;
            const size_t payload = kind == kPixels ? n : kind == kColour ? 1 : 0;
            // Refuses the fourth, unused kind, empty runs, and a payload reaching past the row's
            // end; at < end keeps the subtraction from wrapping.
            if (kind == kKindMask || n == 0 || end - at - 1 < payload) return false;
            at += 1 + payload;
            covered += n;
        }
        if (covered != width) return false;
    }
    return true;
}

// Runs have to be walked from the row's start, as only their lengths tell where they lie. For 0 0
// A A A B with x0 = 1 and x1 = 4, out gets 0 A A and the result is {1, 3}.
std::pair<int, int> RunCodedRaster::DecodeRow(const uint32_t* words, int y, int x0, int x1,
                                              uint32_t* out) {
    const uint32_t* w = words + words[y];
    const uint32_t* end = words + words[y + 1];
    // These starting values leave lo >= hi if no visible run is met, which gives {0, 0}.
    int x = 0, lo = x1, hi = x0;
    while (w < end && x < x1) {
        const uint32_t kind = *w & kKindMask;
        const int n = static_cast<int>(*w & ~kKindMask);
        ++w;
        // The part of the run inside [x0, x1); a run wholly before x0 has a >= b and is only
        // stepped over.
        const int a = std::max(x, x0), b = std::min(x + n, x1);
        if (kind == kPixels) {
            if (a < b) std::copy(w + (a - x), w + (b - x), out + (a - x0));
            w += n;
        } else {
            const uint32_t p = kind == kColour ? *w++ : 0;
            if (a < b) std::fill(out + (a - x0), out + (b - x0), p);
        }
        if (kind != kClear && a < b) {
            lo = std::min(lo, a);
            hi = b;
        }
        x += n;
    }
    return lo < hi ? std::make_pair(lo - x0, hi - x0) : std::make_pair(0, 0);
}

// An x outside the row meets no run and gives 0, but y has to be a real row.
uint32_t RunCodedRaster::PixelAt(const uint32_t* words, int x, int y) {
    uint32_t p = 0;
    DecodeRow(words, y, x, x + 1, &p);
    return p;
}

}  // namespace dl
