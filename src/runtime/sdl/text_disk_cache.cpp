/*
 * Keeps drawn texts and measured text widths as files in one directory, so that a later run can
 * take them from there. A text has its own file, named by a fingerprint of font and key, while all
 * widths of a font share one. Loading checks a file against what was asked for and treats any
 * mismatch as a miss; storing builds the whole file in memory and hands it to WriteFile. Headers
 * and pixels are raw memory, so the files suit only machines of the same byte order.
 */
#include "runtime/sdl/text_disk_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "runtime/sdl/mapped_file.h"

namespace dl {

namespace {

// A stored text: this header, the text's bytes, zeros up to a multiple of four bytes, then the
// fill's and the outline's pixels.
struct TextHeader {
    char magic[4] = {'D', 'L', 'T', 'X'};
    uint32_t version = 2;      // 2: the pixels start on a four-byte boundary
    uint64_t fingerprint = 0;  // of the font and the key
    uint32_t textBytes = 0;
    int32_t pixelSize = 0, outlineAsked = 0, align = 0;
    uint32_t fillColour = 0, outlineColour = 0;
    uint32_t fillWidth = 0, fillHeight = 0;
    uint32_t outlineWidth = 0, outlineHeight = 0;
    // The outline the stored raster has, from zero up to outlineAsked; zero means no outline
    // pixels follow the fill's.
    int32_t outlinePixels = 0;
    uint32_t unused = 0;  // written as zero: the header has no padding of unknown bytes
};
// The struct is written and read as raw bytes, so its layout is the file format: a change to it
// needs a new version, or old files would be misread.
static_assert(sizeof(TextHeader) == 64);

// Stored widths: this header, then count entries of a WidthEntry and its text's bytes.
struct WidthsHeader {
    char magic[4] = {'D', 'L', 'T', 'W'};
    uint32_t version = 1;
    uint64_t font = 0;
    uint32_t count = 0;
    uint32_t unused = 0;
};
struct WidthEntry {
    int32_t pixelSize = 0, width = 0;
    uint32_t textBytes = 0;
};
// Entries follow texts of any length and so may lie at any offset, which is why LoadWidths copies
// each one out instead of pointing at it.
static_assert(sizeof(WidthsHeader) == 24 && sizeof(WidthEntry) == 12);

// Longest text stored, in bytes. Load, Store and StoreWidths pass over longer ones, and LoadWidths
// takes a greater length as damage, so they must share this limit.
constexpr uint32_t kMaxTextBytes = 1u << 16;

template <typename T>
void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AppendPixels(std::string& out, const TextDiskCache::Raster& r) {
    out.append(reinterpret_cast<const char*>(r.pixels.data()), r.pixels.size() * sizeof(uint32_t));
}

// Opened at its end so that tellg gives the size. A missing, empty or only partly readable file
// gives an empty string, which the caller rejects as too short for a header.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    std::string bytes;
    if (size <= 0 || !in.seekg(0)) return bytes;
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(bytes.data(), size)) bytes.clear();
    return bytes;
}

bool SideFits(uint32_t side) {
    return side <= static_cast<uint32_t>(TextDiskCache::kMaxSide);
}

bool RasterFits(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && SideFits(width) && SideFits(height);
}

// Where a stored text's pixels begin: after its header and its bytes, on a four-byte boundary.
size_t PixelsOffset(size_t textBytes) {
    // Rounds up to a multiple of four: a text of 5 bytes ends at 64 + 5 = 69, so its pixels start
    // at 72; one of 8 bytes ends at 72 and gets no zeros.
    return (sizeof(TextHeader) + textBytes + 3) / 4 * 4;
}

// Checks the pixels held in the raster itself, not those behind its mapped pointer, because
// AppendPixels writes only the former.
bool RasterValid(const TextDiskCache::Raster& r) {
    return r.width > 0 && r.height > 0 && r.width <= TextDiskCache::kMaxSide &&
           r.height <= TextDiskCache::kMaxSide &&
           r.pixels.size() == static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
}

}  // namespace

TextDiskCache::TextDiskCache(std::string dir, uint64_t fontFingerprint)
    : dir_(std::move(dir)), font_(fontFingerprint) {}

// Not a cryptographic hash: two inputs may share a result, so Load compares the key as well.
// Passing one result as the next seed chains several pieces into one fingerprint. A change here
// renames every file and so orphans those already stored.
uint64_t TextDiskCache::Fingerprint(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = (seed ^ 1469598103934665603ull) ^ (uint64_t{size} * 0x9E3779B97F4A7C15ull);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {  // a word at a time: a font file is most of a megabyte
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * kPrime;
        // Multiplying carries bits only upwards; the shift brings the high ones back down so that
        // they affect the low ones too.
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ p[i]) * kPrime;
    return h ^ (h >> 32);
}

std::string TextDiskCache::TextFile(const Key& key, uint64_t& fingerprint) const {
    const int32_t numbers[] = {key.pixelSize, key.outlinePixels, key.align,
                               static_cast<int32_t>(key.fillColour),
                               static_cast<int32_t>(key.outlineColour)};
    // The chain runs from the font through the numbers to the text, so a change in any of them
    // leads to another file. The result also goes into the header.
    fingerprint = Fingerprint(numbers, sizeof numbers, font_);
    fingerprint = Fingerprint(key.text.data(), key.text.size(), fingerprint);
    char name[40];
    std::snprintf(name, sizeof name, "/%016llx.tx", static_cast<unsigned long long>(fingerprint));
    return dir_ + name;
}

std::string TextDiskCache::WidthsFile() const {
    char name[48];
    std::snprintf(name, sizeof name, "/widths-%016llx.tw", static_cast<unsigned long long>(font_));
    return dir_ + name;
}

std::optional<TextDiskCache::Text> TextDiskCache::Load(const Key& key) const {
    if (!Enabled() || key.text.size() > kMaxTextBytes) return std::nullopt;
    uint64_t fingerprint = 0;
    // Mapped, not read: a large title is some hundred kilobytes, used where it lies.
    auto file = std::make_shared<const MappedFile>(TextFile(key, fingerprint));
    const uint8_t* bytes = file->data();
    const size_t size = file->size();
    TextHeader header;
    const TextHeader want;
    if (size < sizeof header) return std::nullopt;
    std::memcpy(&header, bytes, sizeof header);
    // Every field of the key is compared, since a fingerprint can collide. The outline's real
    // width may be smaller than the one asked for, but not larger.
    if (std::memcmp(header.magic, want.magic, 4) != 0 || header.version != want.version ||
        header.fingerprint != fingerprint || header.textBytes != key.text.size() ||
        header.pixelSize != key.pixelSize || header.outlineAsked != key.outlinePixels ||
        header.align != key.align || header.fillColour != key.fillColour ||
        header.outlineColour != key.outlineColour || header.outlinePixels < 0 ||
        header.outlinePixels > key.outlinePixels)
        return std::nullopt;
    const bool outlined = header.outlinePixels > 0;
    if (outlined != (header.outlineWidth > 0 || header.outlineHeight > 0)) return std::nullopt;
    auto pixels = [](uint32_t w, uint32_t h) { return size_t{w} * h * sizeof(uint32_t); };
    const size_t at = PixelsOffset(key.text.size());
    // The sides are checked before they are multiplied, so a damaged header cannot ask for an
    // arbitrary size. Without an outline both its sides are zero here and add nothing to the sum.
    if (!RasterFits(header.fillWidth, header.fillHeight) ||
        (outlined && !RasterFits(header.outlineWidth, header.outlineHeight)) ||
        size != at + pixels(header.fillWidth, header.fillHeight) +
                    pixels(header.outlineWidth, header.outlineHeight))
        return std::nullopt;  // cut short, or longer than its header says
    const uint8_t* text = bytes + sizeof header;
    if (std::memcmp(text, key.text.data(), key.text.size()) != 0 ||
        std::any_of(text + key.text.size(), bytes + at, [](uint8_t b) { return b != 0; }))
        return std::nullopt;  // another text of the same name
    Text out;
    const auto* first = reinterpret_cast<const uint32_t*>(bytes + at);
    out.fill.width = static_cast<int>(header.fillWidth);
    out.fill.height = static_cast<int>(header.fillHeight);
    out.fill.mapped = first;
    if (outlined) {
        out.outline.width = static_cast<int>(header.outlineWidth);
        out.outline.height = static_cast<int>(header.outlineHeight);
        // The outline follows the fill without a gap: after a fill of 10 x 4 it starts 40 pixels
        // on.
        out.outline.mapped = first + size_t{header.fillWidth} * header.fillHeight;
        out.outlinePixels = header.outlinePixels;
    }
    // The mapped pointers lie in this file, so whoever keeps a raster must keep the file too.
    // Moving the shared pointer leaves the mapping where it is.
    out.file = std::move(file);
    return out;
}

void TextDiskCache::Store(const Key& key, const Text& text) const {
    if (!Enabled() || key.text.size() > kMaxTextBytes || !RasterValid(text.fill)) return;
    const bool outlined = text.outlinePixels > 0;
    if (outlined && !RasterValid(text.outline)) return;
    TextHeader header;
    // TextFile also fills in the header's fingerprint, so the name and the header agree.
    const std::string file = TextFile(key, header.fingerprint);
    header.textBytes = static_cast<uint32_t>(key.text.size());
    header.pixelSize = key.pixelSize;
    header.outlineAsked = key.outlinePixels;
    header.align = key.align;
    header.fillColour = key.fillColour;
    header.outlineColour = key.outlineColour;
    header.fillWidth = static_cast<uint32_t>(text.fill.width);
    header.fillHeight = static_cast<uint32_t>(text.fill.height);
    if (outlined) {
        header.outlineWidth = static_cast<uint32_t>(text.outline.width);
        header.outlineHeight = static_cast<uint32_t>(text.outline.height);
        header.outlinePixels = text.outlinePixels;
    }
    std::string bytes;
    Append(bytes, header);
    bytes += key.text;
    bytes.resize(PixelsOffset(key.text.size()), '\0');
    AppendPixels(bytes, text.fill);
    if (outlined) AppendPixels(bytes, text.outline);
    WriteFile(file, bytes);
}

// All or nothing: one bad entry, or bytes left over after the last, gives an empty table rather
// than part of one.
TextDiskCache::Widths TextDiskCache::LoadWidths() const {
    if (!Enabled()) return {};
    const std::string bytes = ReadAll(WidthsFile());
    WidthsHeader header;
    const WidthsHeader want;
    if (bytes.size() < sizeof header) return {};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, want.magic, 4) != 0 || header.version != want.version ||
        header.font != font_)
        return {};
    Widths widths;
    size_t at = sizeof header;
    for (uint32_t i = 0; i < header.count; ++i) {
        WidthEntry entry;
        // The offset never passes the end, as each step is checked before it is taken, so this
        // subtraction cannot wrap below zero.
        if (bytes.size() - at < sizeof entry) return {};
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        at += sizeof entry;
        // One entry outside these ranges discards the whole file, so StoreWidths must be given
        // positive sizes and widths of zero or more.
        if (entry.textBytes > kMaxTextBytes || bytes.size() - at < entry.textBytes ||
            entry.pixelSize <= 0 || entry.width < 0)
            return {};
        // An entry for "Play" takes 12 + 4 = 16 bytes, so a file holding it alone is 24 + 16 = 40
        // bytes long.
        widths[{bytes.substr(at, entry.textBytes), entry.pixelSize}] = entry.width;
        at += entry.textBytes;
    }
    if (at != bytes.size()) return {};
    return widths;
}

// Replaces the font's whole file without merging, so the caller passes all the widths it wants
// kept.
void TextDiskCache::StoreWidths(const Widths& widths) const {
    if (!Enabled()) return;
    WidthsHeader header;
    header.font = font_;
    std::string bytes;
    // Holds the header's place with a count of zero; the real count is known only after the loop
    // has left out overlong texts, and is copied over it then.
    Append(bytes, header);
    uint32_t count = 0;
    for (const auto& [key, width] : widths) {
        if (key.first.size() > kMaxTextBytes) continue;
        WidthEntry entry;
        entry.pixelSize = key.second;
        entry.width = width;
        entry.textBytes = static_cast<uint32_t>(key.first.size());
        Append(bytes, entry);
        bytes += key.first;
        ++count;
    }
    header.count = count;
    std::memcpy(bytes.data(), &header, sizeof header);
    WriteFile(WidthsFile(), bytes);
}

bool TextDiskCache::WriteFile(const std::string& file, const std::string& bytes) const {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // In the same directory as its target, so the rename stays within one file system and a reader
    // does not open a file still being written.
    const std::string temp = file + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            // Closed before it is removed, as some platforms refuse to delete an open file.
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace dl
