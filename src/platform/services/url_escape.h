#pragma once
// Percent-encoding of text for URLs (RFC 3986): mailto subjects and bodies, query values.

#include <string>
#include <string_view>

namespace dl {

// Keeps ALPHA, DIGIT and "-._~"; every other byte of the UTF-8 text becomes %XX (upper-case hex),
// so a space is "%20" and "+" is "%2B".
std::string UrlEscape(std::string_view text);

}  // namespace dl
