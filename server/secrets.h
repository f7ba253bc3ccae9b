#pragma once

#include <string>

namespace dl {

// Random tokens and codes, their one-way hashes, and a comparison that takes the same time
// however much of the two texts agrees.
class Secrets {
public:
    // Sets up libsodium; call once before anything else here.
    static void Init();
    // 256 random bits as 64 lowercase hex digits.
    static std::string NewToken();
    // Six random decimal digits.
    static std::string NewCode();
    // BLAKE2b-256 of the text, as hex: what the database keeps instead of a token or code.
    static std::string Hash(const std::string& text);
    static bool SameText(const std::string& a, const std::string& b);
    // Random hex digits for file names.
    static std::string RandomHex(size_t bytes);
};

}  // namespace dl
