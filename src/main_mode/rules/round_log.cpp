/*
 * Turns a round's list of actions into short text and back. Encode writes a three-byte header,
 * then for each action its kind byte, the signed tick step from the action before and as many
 * arguments as that kind has, and hands the bytes to base64. Decode undoes these layers in reverse
 * and stops at the first thing that does not fit. Both directions share one argument table and
 * start their running tick at zero, so a change to either must be matched in the other.
 */
#include "main_mode/rules/round_log.h"

#include <array>

namespace dl {

namespace {

// The header: the format's mark, the mode ('M', the lane merge) and the format's version.
constexpr std::array<uint8_t, 3> kHeader{0xD1, 'M', 1};
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Indexed by the number of RoundAction::Kind, so the order must follow the enum. A new kind needs
// its entry here, as kKinds, the bound Decode checks against, comes from the length.
constexpr int kArgs[] = {1, 2, 1, 1, 0, 0, 0, 0, 1, 0};  // arguments of each kind
constexpr uint8_t kKinds = sizeof kArgs / sizeof kArgs[0];
constexpr int64_t kMaxTickStep = int64_t{1} << 40;  // some 580 years of ticks

// Seven bits a byte, the lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02, and anything below 128 takes one byte.
void PutVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Moves `at` past the number it reads. Fails when the input ends inside a number, or when ten
// bytes in a row all have the top bit set.
bool GetVarint(const std::string& in, size_t& at, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) return false;
        const auto byte = static_cast<uint8_t>(in[at++]);
        v |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

// Tick steps are signed, so a log whose ticks run backwards can be told (and refused).
uint64_t ZigZag(int64_t v) {
    // Small steps of either sign stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

std::string ToBase64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended over the bits already
        // gathered. Older bits may fall off the top, as fewer than six are still waiting.
        acc = (acc << 8) | static_cast<uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 0x3f]);
        }
    }
    // Leftover bits are filled with zeros on the right and no '=' is added: a lone byte 0xD1 gives
    // "0Q".
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 0x3f]);
    return out;
}

bool FromBase64(const std::string& text, std::string& bytes) {
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        if (c >= '0' && c <= '9') v = c - '0' + 52;
        if (c == '-') v = 62;
        if (c == '_') v = 63;
        // Padding, spaces and line breaks are refused too, being outside the alphabet.
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return true;
}

}  // namespace

std::string RoundLog::Encode() const {
    std::string bytes(kHeader.begin(), kHeader.end());
    int64_t last = 0;
    for (const RoundAction& action : actions) {
        bytes.push_back(static_cast<char>(action.kind));
        PutVarint(bytes, ZigZag(action.tick - last));
        last = action.tick;
        // The remainder keeps the index inside the table whatever number the kind holds.
        const int args = kArgs[static_cast<uint8_t>(action.kind) % kKinds];
        if (args > 0) PutVarint(bytes, static_cast<uint32_t>(action.a));
        if (args > 1) PutVarint(bytes, static_cast<uint32_t>(action.b));
    }
    return ToBase64(bytes);
}

std::optional<RoundLog> RoundLog::Decode(const std::string& text, std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<RoundLog> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (text.size() > kMaxText) return refuse("The round's log is longer than any round");
    std::string bytes;
    if (!FromBase64(text, bytes)) return refuse("The round's log is not readable");
    if (bytes.size() < kHeader.size() || bytes[0] != static_cast<char>(kHeader[0]))
        return refuse("The round's log is not readable");
    if (bytes[1] != static_cast<char>(kHeader[1]))
        return refuse("The round's log is another game's");
    if (bytes[2] != static_cast<char>(kHeader[2]))
        return refuse("The round's log is of a format this server does not know");
    RoundLog log;
    int64_t tick = 0;
    // No step in the loop head: the reads in the body move `at`. A header with nothing after it
    // gives an empty log.
    for (size_t at = kHeader.size(); at < bytes.size();) {
        const auto kind = static_cast<uint8_t>(bytes[at++]);
        if (kind >= kKinds) return refuse("The round's log holds an unknown action");
        uint64_t step = 0;
        if (!GetVarint(bytes, at, step)) return refuse("The round's log is cut short");
        const int64_t delta = UnZigZag(step);
        // Checked before the sum; with the text's length capped as well, the running tick cannot
        // overflow.
        if (delta > kMaxTickStep || delta < -kMaxTickStep)
            return refuse("The round's log holds a tick out of range");
        tick += delta;
        RoundAction action{tick, static_cast<RoundAction::Kind>(kind), 0, 0};
        uint64_t arg = 0;
        for (int i = 0; i < kArgs[kind]; ++i) {
            if (!GetVarint(bytes, at, arg) || arg > 0x7fffffff)
                return refuse("The round's log is cut short");
            (i == 0 ? action.a : action.b) = static_cast<int32_t>(arg);
        }
        log.actions.push_back(action);
    }
    return log;
}

}  // namespace dl
