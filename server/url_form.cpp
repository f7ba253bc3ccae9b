/*
 * Decodes percent-encoded text and splits queries and forms into fields. ParseInto cuts at '&' and
 * '=' before it calls Decode, so an encoded %26 or %3D stays part of its name or value.
 */
#include "url_form.h"

namespace dl {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlForm::Decode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// "a=1&&b" yields a with "1" and b with an empty value; the empty pair between is skipped. Names
// already in the map before the call also keep their values.
void UrlForm::ParseInto(const std::string& text, std::map<std::string, std::string>& fields) {
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('&', begin);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(begin, end - begin);
        size_t eq = pair.find('=');
        std::string name = Decode(pair.substr(0, eq), true);
        std::string value =
            eq == std::string::npos ? std::string() : Decode(pair.substr(eq + 1), true);
        if (!name.empty()) fields.emplace(std::move(name), std::move(value));
        begin = end + 1;
    }
}

}  // namespace dl
