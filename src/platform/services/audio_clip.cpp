#include "platform/services/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/services/log.h"
#include "platform/services/shared_library.h"

namespace dl {

namespace {

// libvorbisfile's calls. The library is loaded by the first Ogg clip, not at start-up; where it
// cannot be loaded an Ogg clip does not load (the game plays on without that sound).
struct VorbisApi {
    std::string error;  // empty when every function was found
    decltype(&::ov_clear) ov_clear = nullptr;
    decltype(&::ov_info) ov_info = nullptr;
    decltype(&::ov_open_callbacks) ov_open_callbacks = nullptr;
    decltype(&::ov_pcm_total) ov_pcm_total = nullptr;
    decltype(&::ov_read_float) ov_read_float = nullptr;
};

const VorbisApi& Vorbis() {
    static const VorbisApi api = [] {
        static SharedLibrary library({"libvorbisfile.so.3"});
        VorbisApi a;
        const bool found = library.Find(a.ov_clear, "ov_clear") &&
                           library.Find(a.ov_info, "ov_info") &&
                           library.Find(a.ov_open_callbacks, "ov_open_callbacks") &&
                           library.Find(a.ov_pcm_total, "ov_pcm_total") &&
                           library.Find(a.ov_read_float, "ov_read_float");
        if (!found) a.error = "libvorbisfile could not be loaded (" + library.Error() + ")";
        return a;
    }();
    return api;
}

}  // namespace

namespace {

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// An Ogg Vorbis stream for the decoder. A small file is read whole at load and kept; of a large
// one only the head and the tail are read then, and the whole file is read again from path when
// the clip is decoded.
struct OggSource {
    std::vector<unsigned char> bytes;
    size_t at = 0;
    std::string path;     // set when bytes are still to be read
    size_t fileSize = 0;  // the size the file had at load

    static size_t Read(void* out, size_t size, size_t count, void* self) {
        auto& s = *static_cast<OggSource*>(self);
        const size_t n = std::min(size * count, s.bytes.size() - s.at);
        std::memcpy(out, s.bytes.data() + s.at, n);
        s.at += n;
        return size ? n / size : 0;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto& s = *static_cast<OggSource*>(self);
        const auto size = static_cast<ogg_int64_t>(s.bytes.size());
        ogg_int64_t to = whence == SEEK_SET   ? offset
                         : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at) + offset
                                              : size + offset;
        if (to < 0 || to > size) return -1;
        s.at = static_cast<size_t>(to);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<OggSource*>(self)->at); }
    static constexpr ov_callbacks kCallbacks{&OggSource::Read, &OggSource::Seek, nullptr,
                                             &OggSource::Tell};
};

// A file up to this size is read whole at load; of a larger one, the head and the tail first,
// each doubled until it holds what is looked for.
constexpr size_t kWholeFileRead = 64 * 1024;
constexpr size_t kHeadRead = 8 * 1024;
constexpr size_t kTailRead = 8 * 1024;

// count bytes from offset of the open file into out.
bool ReadPart(std::ifstream& in, size_t offset, size_t count, std::vector<unsigned char>& out) {
    out.resize(count);
    in.clear();
    return in.seekg(static_cast<std::streamoff>(offset)) &&
           in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
}

// What the Ogg pages at the start of a file hold, read without decoding: the first three packets
// of the first page's stream, and the granule position of the stream's last whole page. (The
// decoder checks the pages' checksums and the codebooks later, when the clip is first played.)
struct OggPages {
    std::vector<std::vector<unsigned char>> packets{1};  // the first three, and one being read
    uint32_t stream = 0;
    int64_t lastGranule = -1;
    bool ranOut = false;  // stopped at the end of the bytes (not at a damaged page)
    bool HasHeaders() const { return packets.size() > 3; }
};

// Pages from the start of b until one is damaged or cut short; with headersOnly, until the three
// header packets are complete.
OggPages ReadOggPages(const std::vector<unsigned char>& b, bool headersOnly) {
    OggPages pages;
    auto& packets = pages.packets;
    size_t at = 0;
    for (;;) {
        if (headersOnly && pages.HasHeaders()) break;
        if (at + 27 > b.size()) {
            pages.ranOut = true;
            break;
        }
        if (std::memcmp(&b[at], "OggS", 4) != 0 || b[at + 4] != 0) break;
        const size_t segments = b[at + 26];
        const size_t start = at + 27 + segments;
        size_t body = 0;
        if (start <= b.size())
            for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        if (start + body > b.size()) {  // a page cut short ends the stream
            pages.ranOut = true;
            break;
        }
        if (at == 0) pages.stream = U32(&b[at + 14]);
        if (U32(&b[at + 14]) == pages.stream) {
            const uint64_t granule = static_cast<uint64_t>(U32(&b[at + 6])) |
                                     static_cast<uint64_t>(U32(&b[at + 10])) << 32;
            if (granule != ~uint64_t{0}) pages.lastGranule = static_cast<int64_t>(granule);
            size_t p = start;
            for (size_t i = 0; i < segments && packets.size() <= 3; ++i) {
                const size_t lace = b[at + 27 + i];
                packets.back().insert(packets.back().end(), b.begin() + static_cast<long>(p),
                                      b.begin() + static_cast<long>(p + lace));
                p += lace;
                if (lace < 255) packets.emplace_back();
            }
        }
        at = start + body;
    }
    return pages;
}

// The sample rate from the three Vorbis headers; nullopt when they are not all there.
std::optional<long> VorbisRate(const OggPages& pages) {
    auto isVorbisHeader = [](const std::vector<unsigned char>& packet, unsigned char type) {
        return packet.size() >= 7 && packet[0] == type && std::memcmp(&packet[1], "vorbis", 6) == 0;
    };
    const auto& packets = pages.packets;
    if (!pages.HasHeaders() || !isVorbisHeader(packets[0], 1) || packets[0].size() < 16 ||
        U32(&packets[0][7]) != 0 || packets[0][11] == 0 || !isVorbisHeader(packets[1], 3) ||
        !isVorbisHeader(packets[2], 5))
        return std::nullopt;
    return static_cast<long>(U32(&packets[0][12]));
}

// The granule position of the last whole page of the stream in tail (the end of the file), found
// from the back; -1 when tail holds none with a granule position.
int64_t LastGranuleInTail(const std::vector<unsigned char>& tail, uint32_t stream) {
    for (size_t at = tail.size() < 27 ? 0 : tail.size() - 27 + 1; at-- > 0;) {
        const unsigned char* page = &tail[at];
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || U32(page + 14) != stream) continue;
        const size_t segments = page[26];
        const size_t start = at + 27 + segments;
        if (start > tail.size()) continue;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[27 + i];
        if (start + body > tail.size()) continue;  // cut short
        const uint64_t granule =
            static_cast<uint64_t>(U32(page + 6)) | static_cast<uint64_t>(U32(page + 10)) << 32;
        if (granule != ~uint64_t{0}) return static_cast<int64_t>(granule);
    }
    return -1;
}

// Mono samples of a whole Ogg Vorbis stream; what was decoded before a damaged page is kept.
// Where the file was only partly read at load and is gone or has changed since, none.
std::vector<int16_t> DecodeOgg(std::shared_ptr<OggSource> source) {
    std::vector<int16_t> samples;
    if (!source->path.empty()) {
        std::ifstream in(source->path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size < 0 || static_cast<size_t>(size) != source->fileSize ||
            !ReadPart(in, 0, source->fileSize, source->bytes)) {
            Log::Warning("Cannot play sound " + source->path +
                         ": the file is gone or has changed since it was loaded");
            return samples;
        }
    }
    source->at = 0;
    OggVorbis_File file;
    if (Vorbis().ov_open_callbacks(source.get(), &file, nullptr, 0, OggSource::kCallbacks) != 0) {
        std::vector<unsigned char>().swap(source->bytes);
        return samples;
    }
    const vorbis_info* info = Vorbis().ov_info(&file, -1);
    const int channels = info ? std::max(1, info->channels) : 1;
    const ogg_int64_t total = Vorbis().ov_pcm_total(&file, -1);
    if (total > 0) samples.reserve(static_cast<size_t>(total));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = Vorbis().ov_read_float(&file, &pcm, 4096, &section);
        if (n <= 0) break;  // the end, or a hole in the stream
        for (long i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += pcm[c][i];
            const float v = std::clamp(sum / static_cast<float>(channels), -1.f, 1.f);
            samples.push_back(static_cast<int16_t>(std::lround(v * 32767.f)));
        }
    }
    Vorbis().ov_clear(&file);
    std::vector<unsigned char>().swap(source->bytes);  // decoded once; the bytes are done with
    return samples;
}

}  // namespace

std::optional<AudioClip> AudioClip::LoadOgg(const std::string& path) {
    return LoadOggFile(path, nullptr);
}

std::optional<AudioClip> AudioClip::LoadOgg(const std::string& path, bool& missing) {
    missing = false;
    return LoadOggFile(path, &missing);
}

std::optional<AudioClip> AudioClip::LoadOggFile(const std::string& path, bool* missing) {
    auto fail = [&](const std::string& why) -> std::optional<AudioClip> {
        Log::Warning("Cannot load sound " + path + ": " + why);
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::error_code ec;
    if (!in && missing && !std::filesystem::exists(path, ec)) {
        *missing = true;
        return std::nullopt;
    }
    if (!Vorbis().error.empty()) return fail(Vorbis().error);
    if (!in) return fail("cannot open the file");
    const std::streamoff end = in.tellg();
    if (end < 0) return fail("cannot read the file");
    const auto size = static_cast<size_t>(end);

    auto source = std::make_shared<OggSource>();
    OggPages pages;
    if (size <= kWholeFileRead) {
        // One read of the whole file, kept for the decoder.
        if (!ReadPart(in, 0, size, source->bytes)) return fail("cannot read the file");
        pages = ReadOggPages(source->bytes, false);
    } else {
        std::vector<unsigned char> part;
        for (size_t n = std::min(kHeadRead, size);; n = std::min(2 * n, size)) {
            if (!ReadPart(in, 0, n, part)) return fail("cannot read the file");
            pages = ReadOggPages(part, true);
            if (pages.HasHeaders() || !pages.ranOut || n == size) break;
        }
        if (pages.HasHeaders()) {
            for (size_t n = std::min(kTailRead, size);; n = std::min(2 * n, size)) {
                if (!ReadPart(in, size - n, n, part)) return fail("cannot read the file");
                pages.lastGranule = LastGranuleInTail(part, pages.stream);
                if (pages.lastGranule >= 0 || n == size) break;
            }
        }
        source->path = path;
        source->fileSize = size;
    }
    const std::optional<long> header = VorbisRate(pages);
    if (!header) return fail("not an Ogg Vorbis file");
    const long rate = *header;
    const int64_t total = std::max<int64_t>(0, pages.lastGranule);
    if (rate < 1000 || rate > 384000) return fail("unsupported sample rate");
    if (total <= 0) return fail("no sample data");

    AudioClip clip;
    Data data;
    data.name = std::filesystem::path(path).stem().string();
    data.sampleRate = static_cast<int>(rate);
    data.sampleCount = static_cast<size_t>(total);
    // Decoded where it is first played (a short clip in well under a millisecond, the music in
    // a few): a game run without a sound device never decodes any.
    data.decoded = std::async(std::launch::deferred, DecodeOgg, std::move(source)).share();
    clip.data_ = std::make_shared<const Data>(std::move(data));
    return clip;
}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate) {
    const size_t count = samples.size();
    data_ = std::make_shared<const Data>(
        Data{std::move(name), std::move(samples), sampleRate, count, {}});
}

const std::string& AudioClip::Name() const {
    static const std::string empty;
    return data_ ? data_->name : empty;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    static const std::vector<int16_t> empty;
    if (!data_) return empty;
    return data_->decoded.valid() ? data_->decoded.get() : data_->samples;
}

double AudioClip::Duration() const {
    if (!data_ || data_->sampleRate <= 0) return 0.0;
    return static_cast<double>(data_->sampleCount) / data_->sampleRate;
}

AudioClip AudioClip::FromRange(const AudioClip& source, size_t firstSample, size_t count,
                               std::string name) {
    const auto& samples = source.Samples();
    const size_t first = std::min(firstSample, samples.size());
    const size_t last = first + std::min(count, samples.size() - first);
    return AudioClip(std::move(name),
                     std::vector<int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                          samples.begin() + static_cast<std::ptrdiff_t>(last)),
                     source.SampleRate());
}

std::optional<AudioClip> AudioClip::LoadWav(const std::string& path) {
    auto fail = [&](const std::string& why) -> std::optional<AudioClip> {
        Log::Warning("Cannot load sound " + path + ": " + why);
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t available = bytes.size() - pos - 8;
        const size_t size =
            std::min<size_t>(U32(chunk + 4), available);  // a cut-off file keeps what it has
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            if (format == kFormatExtensible && size >= 40)
                format = U16(chunk + 8 + 24);  // sub-format GUID
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        pos += 8 + size + (size & 1);
    }
    if (format != kFormatPcm) return fail("only PCM samples are supported");
    if (channels < 1 || channels > 8) return fail("unsupported channel count");
    if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are supported");
    if (rate < 1000 || rate > 384000) return fail("unsupported sample rate");
    if (!data) return fail("no sample data");

    const size_t frameBytes = channels * (bits / 8u);
    const size_t frames = dataSize / frameBytes;
    std::vector<int16_t> samples(frames);
    for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const unsigned char* s = data + f * frameBytes + c * (bits / 8u);
            sum += bits == 16 ? static_cast<int16_t>(U16(s)) : (static_cast<int>(s[0]) - 128) * 256;
        }
        samples[f] = static_cast<int16_t>(sum / static_cast<int>(channels));
    }
    return AudioClip(std::filesystem::path(path).stem().string(), std::move(samples),
                     static_cast<int>(rate));
}

}  // namespace dl
