#include "platform/services/store_salvage.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace dl {

namespace {

using nlohmann::json;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void SkipSpace(const std::string& t, size_t& pos) {
    while (pos < t.size() && IsSpace(t[pos])) ++pos;
}

// Just past the closing quote of the string whose opening quote is at `pos`. The file is written
// one member a line and strings hold their line breaks escaped, so a raw line break means the
// closing quote is lost: the string is then taken to end there (returned as its position, with
// `closed` false), which keeps a lost quote from swallowing the lines after it.
size_t StringEnd(const std::string& t, size_t pos, bool& closed) {
    closed = false;
    for (size_t i = pos + 1; i < t.size(); ++i) {
        if (t[i] == '\n') return i;
        if (t[i] == '\\') {
            ++i;
            continue;
        }
        if (t[i] == '"') {
            closed = true;
            return i + 1;
        }
    }
    return t.size();
}

// Where the value that starts at `pos` ends: the first ',', '}' or ']' outside strings and
// outside the brackets it opens, or the end of the text. Nesting is only counted, so no input
// is deep enough to exhaust the stack.
size_t ValueEnd(const std::string& t, size_t pos) {
    size_t depth = 0;
    size_t i = pos;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            bool closed = false;
            i = StringEnd(t, i, closed);
            continue;
        }
        if (depth == 0 && (c == ',' || c == '}' || c == ']')) return i;
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        ++i;
    }
    return t.size();
}

json ParseLoose(const std::string& text) {
    return json::parse(StoreSalvage::ValidUtf8(text), nullptr, /*allow_exceptions=*/false);
}

// The key of the member at `pos` and the position just past its ':'; nothing when the key is not
// a whole string of valid UTF-8 (a key with a bad byte is not one the game asks for).
std::optional<std::string> ReadKey(const std::string& t, size_t& pos) {
    SkipSpace(t, pos);
    if (pos >= t.size() || t[pos] != '"') return std::nullopt;
    bool closed = false;
    const size_t end = StringEnd(t, pos, closed);
    if (!closed) return std::nullopt;
    const std::string raw = t.substr(pos, end - pos);
    if (StoreSalvage::ValidUtf8(raw) != raw) return std::nullopt;
    const json key = json::parse(raw, nullptr, false);
    if (!key.is_string()) return std::nullopt;
    pos = end;
    SkipSpace(t, pos);
    if (pos >= t.size() || t[pos] != ':') return std::nullopt;
    ++pos;
    SkipSpace(t, pos);
    return key.get<std::string>();
}

// Walks the members of the object whose '{' is at `pos`, calling `member(key, valueStart)` for
// each readable key (it returns where the value ends) and `broken()` for each member without one.
// Leaves `pos` past the closing '}', or at the end of a text cut off inside the object.
template <typename Member, typename Broken>
void WalkObject(const std::string& t, size_t& pos, Member member, Broken broken) {
    ++pos;
    while (true) {
        SkipSpace(t, pos);
        if (pos >= t.size()) return;
        if (t[pos] == '}') {
            ++pos;
            return;
        }
        if (t[pos] == ',') {
            ++pos;
            continue;
        }
        const size_t start = pos;
        if (std::optional<std::string> key = ReadKey(t, pos)) {
            pos = std::max(member(*key, pos), start + 1);
        } else if (std::string_view("\"{[:").find(t[start]) == std::string_view::npos) {
            pos = start + 1;  // a stray byte before a name: the name may follow
        } else {
            broken();
            pos = std::max(ValueEnd(t, start), start + 1);
        }
    }
}

}  // namespace

StoreSalvage::Result StoreSalvage::Read(const std::string& text) {
    Result result;
    size_t pos = 0;
    SkipSpace(text, pos);
    if (pos >= text.size() || text[pos] != '{') return result;

    const auto entry = [&](const std::string& key, size_t start) {
        const size_t end = ValueEnd(text, start);
        json value = ParseLoose(text.substr(start, end - start));
        if (value.is_discarded())
            result.unreadableKeys.push_back(key);
        else
            result.entries.emplace_back(key, std::move(value));
        return end;
    };
    const auto entryWithoutKey = [&] { ++result.unreadableWithoutKey; };

    const auto rootMember = [&](const std::string& key, size_t start) {
        if (key == "entries" && start < text.size() && text[start] == '{') {
            size_t at = start;
            WalkObject(text, at, entry, entryWithoutKey);
            return at;
        }
        // Damage that swallows a '{' (a lost quote) closes "entries" early; the entries after it
        // then stand beside it, where the file has no other objects.
        if (key != "entries" && key != "format" && start < text.size() && text[start] == '{')
            return entry(key, start);
        const size_t end = ValueEnd(text, start);
        if (key == "format") {
            json format = ParseLoose(text.substr(start, end - start));
            if (!format.is_discarded()) result.format = std::move(format);
        }
        return end;
    };
    WalkObject(text, pos, rootMember, [] {});
    return result;  // whatever follows the root object is garbage and ignored
}

std::string StoreSalvage::ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t point = 0;
        uint32_t smallest = 0;
        if (lead < 0x80) {
            out += text[i++];
            continue;
        }
        if ((lead >> 5) == 0x6) {
            length = 2, point = lead & 0x1f, smallest = 0x80;
        } else if ((lead >> 4) == 0xe) {
            length = 3, point = lead & 0x0f, smallest = 0x800;
        } else if ((lead >> 3) == 0x1e) {
            length = 4, point = lead & 0x07, smallest = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0) == 0x80;
            point = (point << 6) | (next & 0x3f);
        }
        // Overlong forms, UTF-16 surrogates and points beyond Unicode are not UTF-8 either.
        valid = valid && point >= smallest && point <= 0x10ffff &&
                !(point >= 0xd800 && point <= 0xdfff);
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace dl
