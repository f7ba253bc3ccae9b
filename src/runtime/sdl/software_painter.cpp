#include "runtime/sdl/software_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DL_AVX2 1
#endif

namespace dl {

namespace {

constexpr float kRadiansPerDegree = 0.0174532925f;

// x / 255 rounded, exact for every x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Channel(uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

#if defined(__SSE2__)
// The same arithmetic on the eight 16-bit channels of two pixels at a time. The pixels' bytes
// are B, G, R, A in memory, so each pixel's alpha is its fourth 16-bit lane.
inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i AlphaLanes(__m128i channels) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xFF), 0xFF);
}

// Four source pixels over four target pixels.
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // The target's alpha becomes a + d * (1 - a): the source's alpha channel counts as 255.
    const __m128i colour = _mm_or_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i aLow = AlphaLanes(_mm_unpacklo_epi8(s, zero));
    const __m128i aHigh = AlphaLanes(_mm_unpackhi_epi8(s, zero));
    const __m128i low = Div255x8(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(colour, zero), aLow),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLow))));
    const __m128i high = Div255x8(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(colour, zero), aHigh),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHigh))));
    return _mm_packus_epi16(low, high);
}

// Four pixels multiplied channel by channel by m (the modulate colour's channels, twice).
inline __m128i Modulate4(__m128i p, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), m)),
                            Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), m)));
}
#endif

#if defined(DL_AVX2)
// The same arithmetic as above on eight pixels at a time, for processors that have it (asked
// once); the results are the same to the bit.
#define DL_AVX2_FN __attribute__((target("avx2"))) inline
DL_AVX2_FN __m256i Div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

DL_AVX2_FN __m256i AlphaLanes8(__m256i channels) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(channels, 0xFF), 0xFF);
}

DL_AVX2_FN __m256i Over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    const __m256i colour = _mm256_or_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m256i aLow = AlphaLanes8(_mm256_unpacklo_epi8(s, zero));
    const __m256i aHigh = AlphaLanes8(_mm256_unpackhi_epi8(s, zero));
    const __m256i low = Div255x16(_mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(colour, zero), aLow),
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, aLow))));
    const __m256i high = Div255x16(_mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(colour, zero), aHigh),
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, aHigh))));
    return _mm256_packus_epi16(low, high);
}

DL_AVX2_FN __m256i Modulate8(__m256i p, __m256i m) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), m)),
                               Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), m)));
}

// Blends (or copies, modulated) the row eight pixels at a time as far as whole groups go;
// returns where it stopped and widens [lo, hi) to the pixels a blend wrote.
__attribute__((target("avx2"))) int Row8(uint32_t* dst, const uint32_t* src, int n,
                                         uint32_t modulate, bool plain, bool blend, int& lo,
                                         int& hi) {
    const __m256i m =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(modulate)), _mm256_setzero_si256());
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        if (blend &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero)) == -1)
            continue;
        if (!plain) s = Modulate8(s, m);
        auto* at = reinterpret_cast<__m256i*>(dst + x);
        if (blend) {
            const __m256i a = _mm256_and_si256(s, alphaMask);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask)) != -1)
                s = Over8(s, _mm256_loadu_si256(at));
            lo = std::min(lo, x);
            hi = std::max(hi, x + 8);
        }
        _mm256_storeu_si256(at, s);
    }
    return x;
}

// Unpacks n packed pixels (blue, green, red) into 0xFFRRGGBB words eight at a time, as far as
// whole groups go while the 16-byte reads stay among the readable pixels; returns how many.
__attribute__((target("avx2"))) int Unpack8(uint32_t* out, const uint8_t* from, int n,
                                            int readable) {
    // Within each 128-bit half: four pixels of three bytes to four words, alpha byte cleared.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    // A group reads 28 bytes from its first: two pixels past its own eight.
    for (; i + 8 <= n && i + 10 <= readable; i += 8, from += 24) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 12)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The colour (alpha neither 0 nor 255) blended over n pixels.
void BlendColour(uint32_t* row, int n, uint32_t argb) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(argb));
    for (; x + 4 <= n; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(at, Over4(s, _mm_loadu_si128(at)));
    }
#endif
    for (; x < n; ++x) row[x] = SoftwarePainter::Over(argb, row[x]);
}

}  // namespace

uint32_t SoftwarePainter::Over(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24, rest = 255 - a;
    const uint32_t r = Div255(Channel(src, 16) * a + Channel(dst, 16) * rest);
    const uint32_t g = Div255(Channel(src, 8) * a + Channel(dst, 8) * rest);
    const uint32_t b = Div255(Channel(src, 0) * a + Channel(dst, 0) * rest);
    const uint32_t alpha = Div255(255 * a + Channel(dst, 24) * rest);
    return alpha << 24 | r << 16 | g << 8 | b;
}

uint32_t SoftwarePainter::Modulated(uint32_t p, uint32_t m) {
    return Div255(Channel(p, 24) * Channel(m, 24)) << 24 |
           Div255(Channel(p, 16) * Channel(m, 16)) << 16 |
           Div255(Channel(p, 8) * Channel(m, 8)) << 8 | Div255(Channel(p, 0) * Channel(m, 0));
}

SoftwarePainter::SoftwarePainter(uint32_t* pixels, int pitch, int width, int height)
    : pixels_(pixels), pitch_(pitch), width_(width), height_(height), clip_{0, 0, width, height} {}

SoftwarePainter::Box SoftwarePainter::Intersect(const Box& a, const Box& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SoftwarePainter::SetClip(const Box& clip) {
    clip_ = Intersect(clip, {0, 0, width_, height_});
}

void SoftwarePainter::KeepCorners(const Rounded& round) {
    round_ = round;
    round_.rx = std::clamp(round.rx, 0.f, round.w / 2);
    round_.ry = std::clamp(round.ry, 0.f, round.h / 2);
    const Rounded& r = round_;
    auto box = [&](float x0, float y0, float x1, float y1) {
        const int bx = static_cast<int>(std::floor(x0)), by = static_cast<int>(std::floor(y0));
        return Intersect(
            {bx, by, static_cast<int>(std::ceil(x1)) - bx, static_cast<int>(std::ceil(y1)) - by},
            clip_);
    };
    // The right and bottom ones start where the left and top ones end, so that no pixel is in
    // two of them.
    const float rightFrom = std::max(std::ceil(r.x + r.rx), r.x + r.w - r.rx);
    const float bottomFrom = std::max(std::ceil(r.y + r.ry), r.y + r.h - r.ry);
    corners_[0] = box(r.x, r.y, r.x + r.rx, r.y + r.ry);
    corners_[1] = box(rightFrom, r.y, r.x + r.w, r.y + r.ry);
    corners_[2] = box(r.x, bottomFrom, r.x + r.rx, r.y + r.h);
    corners_[3] = box(rightFrom, bottomFrom, r.x + r.w, r.y + r.h);
    kept_.clear();
    for (const Box& c : corners_)
        for (int y = c.y; y < c.y + c.h; ++y) {
            const uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + c.x;
            kept_.insert(kept_.end(), row, row + std::max(0, c.w));
        }
}

void SoftwarePainter::CutCorners() {
    const Rounded& r = round_;
    if (r.rx <= 0 || r.ry <= 0) return;
    // How much of the pixel centred at (u, v) lies inside the corner's ellipse around (cx, cy):
    // its distance to the edge, estimated from the gradient, across one pixel.
    auto coverage = [&](float u, float v, float cx, float cy) {
        const float dx = (u - cx) / r.rx, dy = (v - cy) / r.ry;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d <= 0) return 1.f;
        const float gradient = std::sqrt(dx * dx / (r.rx * r.rx) + dy * dy / (r.ry * r.ry)) / d;
        return std::clamp(0.5f - (d - 1) / gradient, 0.f, 1.f);
    };
    const float left = r.x + r.rx, right = r.x + r.w - r.rx;
    const float top = r.y + r.ry, bottom = r.y + r.h - r.ry;
    size_t next = 0;
    for (const Box& c : corners_)
        for (int y = c.y; y < c.y + c.h; ++y) {
            uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
            const float v = static_cast<float>(y) + 0.5f;
            for (int x = c.x; x < c.x + c.w; ++x, ++next) {
                const float u = static_cast<float>(x) + 0.5f;
                // Beside a corner, not in it: the straight edges are the clip's.
                if ((u >= left && u <= right) || (v >= top && v <= bottom)) continue;
                const float inside =
                    coverage(u, v, u < left ? left : right, v < top ? top : bottom);
                if (inside >= 1) continue;
                const uint32_t was = kept_[next], now = row[x];
                if (inside <= 0) {
                    row[x] = was;
                    continue;
                }
                const int w = static_cast<int>(std::lround(inside * 256));
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int a = static_cast<int>(was >> shift & 0xFF),
                              b = static_cast<int>(now >> shift & 0xFF);
                    out |= static_cast<uint32_t>(a + (((b - a) * w) >> 8)) << shift;
                }
                row[x] = out;
            }
        }
}

void SoftwarePainter::Watch(const Box& area) {
    watching_ = true;
    watched_ = area;
    written_.assign(static_cast<size_t>(std::max(0, area.h)), Span{});
}

void SoftwarePainter::Note(int y, int x0, int x1) {
    if (y < watched_.y || y >= watched_.y + watched_.h) return;
    written_[static_cast<size_t>(y - watched_.y)].Take({x0, x1});
}

void SoftwarePainter::Fill(const Box& box, uint32_t argb) {
    const Box area = Intersect(box, clip_);
    if (area.Empty() || (argb >> 24) == 0) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
        Wrote(y, area.x, area.x + area.w);
        if ((argb >> 24) == 255) {
            std::fill(row, row + area.w, argb);
            continue;
        }
        BlendColour(row, area.w, argb);
    }
}

void SoftwarePainter::Row(uint32_t* dst, const uint32_t* src, int n, uint32_t modulate,
                          bool blend) {
    const bool plain = modulate == kNoModulate;
    // The first and last pixels written, for a watch.
    int lo = blend ? n : 0, hi = blend ? 0 : n;
    auto wrote = [&](int from, int to) {
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    };
    if (!blend && plain) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
    } else {
        int x = 0;
#if defined(DL_AVX2)
        if (HasAvx2()) x = Row8(dst, src, n, modulate, plain, blend, lo, hi);
#endif
#if defined(__SSE2__)
        const __m128i m =
            _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(modulate)), _mm_setzero_si128());
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 4 <= n; x += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            // Most of a picture is wholly clear or wholly opaque: skip or copy those. Clear
            // pixels stay clear when modulated, so they are skipped before.
            if (blend && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask),
                                                           _mm_setzero_si128())) == 0xFFFF)
                continue;
            if (!plain) s = Modulate4(s, m);
            auto* at = reinterpret_cast<__m128i*>(dst + x);
            if (blend) {
                const __m128i a = _mm_and_si128(s, alphaMask);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) continue;
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) != 0xFFFF)
                    s = Over4(s, _mm_loadu_si128(at));
                wrote(x, x + 4);
            }
            _mm_storeu_si128(at, s);
        }
#endif
        for (; x < n; ++x) {
            const uint32_t s = plain ? src[x] : Modulated(src[x], modulate);
            if (!blend) {
                dst[x] = s;
            } else if ((s >> 24) != 0) {
                dst[x] = (s >> 24) == 255 ? s : Over(s, dst[x]);
                wrote(x, x + 1);
            }
        }
    }
    if (watching_ && lo < hi) {
        // Where the row lies in the target.
        const std::ptrdiff_t at = dst - pixels_;
        const int y = static_cast<int>(at / pitch_), x0 = static_cast<int>(at % pitch_);
        Note(y, x0 + lo, x0 + hi);
    }
}

void SoftwarePainter::Draw(const Image& image, const Box& src, const Box& dst, uint32_t modulate,
                           bool blend) {
    const Box part = Intersect(src, {0, 0, image.width, image.height});
    const Box area = Intersect(dst, clip_);
    if (area.Empty() || part.Empty() || src.w != part.w || src.h != part.h || !image.Valid())
        return;
    const bool scaled = src.w != dst.w || src.h != dst.h;
    if (image.coded) {
        DrawCoded(image, src, dst, area, modulate, blend);
        return;
    }
    if (image.packed) {
        // Packed rows are unpacked a row at a time, then painted like any other; a plain copy is
        // unpacked straight into the target.
        columns_.resize(static_cast<size_t>(area.w));
        gather_.resize(static_cast<size_t>(area.w));
        for (int i = 0; i < area.w; ++i) {
            const int64_t along = int64_t{2} * (area.x + i - dst.x) + 1;
            columns_[i] = scaled ? src.x + static_cast<int>(along * src.w / (int64_t{2} * dst.w))
                                 : src.x + (area.x - dst.x) + i;
        }
        const bool straight = !blend && modulate == kNoModulate;
        for (int y = area.y; y < area.y + area.h; ++y) {
            const int64_t down = int64_t{2} * (y - dst.y) + 1;
            const int sy = src.y + static_cast<int>(down * src.h / (int64_t{2} * dst.h));
            const uint8_t* line = image.packed + static_cast<std::ptrdiff_t>(sy) * image.pitch;
            uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
            uint32_t* out = straight ? row : gather_.data();
            // Four bytes at once (blue, green, red and the next pixel's blue, which the alpha
            // replaces), except for the last pixel of the area, which may end the rows.
            if (!scaled) {
                const uint8_t* from = line + 3 * static_cast<std::ptrdiff_t>(columns_[0]);
                int i = 0;
#if defined(DL_AVX2)
                if (HasAvx2()) {
                    i = Unpack8(out, from, area.w - 1, image.width - columns_[0]);
                    from += 3 * static_cast<std::ptrdiff_t>(i);
                }
#endif
                for (; i + 1 < area.w; ++i, from += 3) {
                    uint32_t v;
                    std::memcpy(&v, from, 4);
                    out[i] = v | 0xFF000000u;
                }
                out[i] = image.At(columns_[static_cast<size_t>(i)], sy);
            } else {
                const int* column = columns_.data();
                const int last = image.width - 1;
                for (int i = 0; i < area.w; ++i) {
                    const int c = column[i];
                    uint32_t v;
                    if (c == last) {
                        v = image.At(c, sy);
                    } else {
                        std::memcpy(&v, line + 3 * c, 4);
                    }
                    out[i] = v | 0xFF000000u;
                }
            }
            if (straight)
                Wrote(y, area.x, area.x + area.w);
            else
                Row(row, gather_.data(), area.w, modulate, blend);
        }
        return;
    }
    if (scaled) {
        // The source pixel under the centre of each target column.
        columns_.resize(static_cast<size_t>(area.w));
        for (int i = 0; i < area.w; ++i) {
            const int64_t along = int64_t{2} * (area.x + i - dst.x) + 1;
            columns_[i] = src.x + static_cast<int>(along * src.w / (int64_t{2} * dst.w));
        }
        gather_.resize(static_cast<size_t>(area.w));
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        const int64_t down = int64_t{2} * (y - dst.y) + 1;
        const int sy = src.y + static_cast<int>(down * src.h / (int64_t{2} * dst.h));
        const uint32_t* line = image.pixels + static_cast<std::ptrdiff_t>(sy) * image.pitch;
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
        if (!scaled) {
            int from = src.x + (area.x - dst.x), to = from + area.w;  // source columns
            if (blend && image.rows) {
                from = std::max(from, image.rows[sy].x0);
                to = std::min(to, image.rows[sy].x1);
                if (to <= from) continue;
            }
            Row(row + (from - src.x - (area.x - dst.x)), line + from, to - from, modulate, blend);
            continue;
        }
        for (int i = 0; i < area.w; ++i) gather_[i] = line[columns_[i]];
        Row(row, gather_.data(), area.w, modulate, blend);
    }
}

void SoftwarePainter::DrawCoded(const Image& image, const Box& src, const Box& dst, const Box& area,
                                uint32_t modulate, bool blend) {
    const bool plain = modulate == kNoModulate;
    if (src.w != dst.w || src.h != dst.h) {
        // Scaled: each source row is unpacked whole (once for the target rows it gives), then
        // sampled as from plain pixels.
        columns_.resize(static_cast<size_t>(area.w));
        gather_.resize(static_cast<size_t>(area.w));
        decoded_.resize(static_cast<size_t>(image.width));
        for (int i = 0; i < area.w; ++i) {
            const int64_t along = int64_t{2} * (area.x + i - dst.x) + 1;
            columns_[i] = src.x + static_cast<int>(along * src.w / (int64_t{2} * dst.w));
        }
        int unpacked = -1;
        for (int y = area.y; y < area.y + area.h; ++y) {
            const int64_t down = int64_t{2} * (y - dst.y) + 1;
            const int sy = src.y + static_cast<int>(down * src.h / (int64_t{2} * dst.h));
            if (sy != unpacked)
                RunCodedRaster::DecodeRow(image.coded, sy, 0, image.width, decoded_.data());
            unpacked = sy;
            for (int i = 0; i < area.w; ++i) gather_[i] = decoded_[columns_[i]];
            Row(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x, gather_.data(), area.w,
                modulate, blend);
        }
        return;
    }
    // A copy is unpacked straight into the target (or, tinted, into one row of pixels copied as
    // any other); a blend goes run by run: pixels as they are blended as any, a colour filled
    // (or blended as one), clear pixels skipped.
    const int from = src.x + (area.x - dst.x), to = from + area.w;  // source columns
    gather_.resize(static_cast<size_t>(area.w));
    for (int y = area.y; y < area.y + area.h; ++y) {
        const int sy = src.y + (y - dst.y);
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
        if (!blend) {
            RunCodedRaster::DecodeRow(image.coded, sy, from, to, plain ? row : gather_.data());
            if (plain)
                Wrote(y, area.x, area.x + area.w);
            else
                Row(row, gather_.data(), area.w, modulate, false);
            continue;
        }
        uint32_t* at = row - from;  // source column c lands on at[c]
        const uint32_t* w = image.coded + image.coded[sy];
        const uint32_t* end = image.coded + image.coded[sy + 1];
        int x = 0;
        while (w < end && x < to) {
            const uint32_t kind = *w & RunCodedRaster::kKindMask;
            const int n = static_cast<int>(*w & ~RunCodedRaster::kKindMask);
            ++w;
            const int a = std::max(x, from), b = std::min(x + n, to);
            if (kind == RunCodedRaster::kPixels) {
                if (a < b) Row(at + a, w + (a - x), b - a, modulate, true);
                w += n;
            } else if (kind == RunCodedRaster::kColour) {
                const uint32_t p = plain ? *w : Modulated(*w, modulate);
                ++w;
                if (a < b && (p >> 24) != 0) {
                    if ((p >> 24) == 255)
                        std::fill(at + a, at + b, p);
                    else
                        BlendColour(at + a, b - a, p);
                    Wrote(y, area.x + (a - from), area.x + (b - from));
                }
            }
            x += n;
        }
    }
}

void SoftwarePainter::DrawTurned(const Image& image, const Box& src, float cx, float cy, float w,
                                 float h, float angleDegrees, bool flipped, uint32_t modulate) {
    const Box part = Intersect(src, {0, 0, image.width, image.height});
    if (part.Empty() || w <= 0 || h <= 0 || !image.Valid()) return;
    if (image.coded) {
        // Sampled at random: from its part unpacked for this draw.
        std::vector<uint32_t> pixels(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
        for (int y = 0; y < part.h; ++y)
            RunCodedRaster::DecodeRow(image.coded, part.y + y, part.x, part.x + part.w,
                                      pixels.data() + static_cast<std::ptrdiff_t>(y) * part.w);
        DrawTurned({pixels.data(), part.w, part.w, part.h}, {0, 0, part.w, part.h}, cx, cy, w, h,
                   angleDegrees, flipped, modulate);
        return;
    }
    const float c = std::cos(angleDegrees * kRadiansPerDegree);
    const float s = std::sin(angleDegrees * kRadiansPerDegree);
    // The turned box's bounds on screen.
    const float ex = (std::fabs(c) * w + std::fabs(s) * h) / 2;
    const float ey = (std::fabs(s) * w + std::fabs(c) * h) / 2;
    const Box bounds{static_cast<int>(std::floor(cx - ex)), static_cast<int>(std::floor(cy - ey)),
                     static_cast<int>(std::ceil(2 * ex)) + 2,
                     static_cast<int>(std::ceil(2 * ey)) + 2};
    const Box area = Intersect(bounds, clip_);
    if (area.Empty()) return;
    const float perX = part.w / w, perY = part.h / h;  // source pixels per target pixel
    // A source pixel; past the picture's edge its edge pixel (the box's own edge is smoothed
    // in target pixels below, however few source pixels there are).
    auto at = [&](int x, int y) -> uint32_t {
        x = std::clamp(x, 0, part.w - 1);
        y = std::clamp(y, 0, part.h - 1);
        return image.At(part.x + x, part.y + y);
    };
    auto cover = [](float along, float length) {
        return std::clamp(std::min(along, length - along) + 0.5f, 0.f, 1.f);
    };
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
        Wrote(y, area.x, area.x + area.w);
        for (int x = area.x; x < area.x + area.w; ++x) {
            // Back from the screen into the box's own axes (clockwise angles on screen), in
            // target pixels from its top left corner.
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float bx = dx * c + dy * s, by = -dx * s + dy * c;
            if (flipped) by = -by;
            bx += w / 2;
            by += h / 2;
            const float coverage = cover(bx, w) * cover(by, h);
            if (coverage <= 0) continue;
            const float u = bx * perX - 0.5f, v = by * perY - 0.5f;
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const uint32_t fu = static_cast<uint32_t>((u - u0) * 256),
                           fv = static_cast<uint32_t>((v - v0) * 256);
            // Weighted by alpha, so a clear neighbour's colour does not darken the edge.
            const uint32_t weights[4] = {(256 - fu) * (256 - fv), fu * (256 - fv), (256 - fu) * fv,
                                         fu * fv};
            const uint32_t texels[4] = {at(u0, v0), at(u0 + 1, v0), at(u0, v0 + 1),
                                        at(u0 + 1, v0 + 1)};
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const uint64_t wa = uint64_t{weights[k]} * Channel(texels[k], 24);
                sum[3] += wa;
                for (int ch = 0; ch < 3; ++ch) sum[ch] += wa * Channel(texels[k], 8 * ch);
            }
            if (sum[3] == 0) continue;
            const uint32_t alpha = static_cast<uint32_t>(
                std::lround(static_cast<double>(sum[3]) / 65536.0 * coverage));
            if (alpha == 0) continue;
            uint32_t p = std::min<uint32_t>(alpha, 255) << 24;
            for (int ch = 0; ch < 3; ++ch)
                p |= static_cast<uint32_t>(std::min<uint64_t>(sum[ch] / sum[3], 255)) << (8 * ch);
            if (modulate != kNoModulate) p = Modulated(p, modulate);
            if ((p >> 24) == 0) continue;
            row[x] = (p >> 24) == 255 ? p : Over(p, row[x]);
        }
    }
}

}  // namespace dl
