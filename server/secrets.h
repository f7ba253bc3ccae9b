#pragma once

#include <cstdint>
#include <optional>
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
    // Reads the server's key from `path`, making the file (mode 0600, 32 random bytes) when it
    // does not exist yet. Every instance on one database needs the same file. Call once at start.
    static void LoadKey(const std::string& path);
    // A keyed hash of a fixed text: the same for the same key, and no help in finding the key.
    // The database keeps it, so an instance started with another key notices.
    static std::string KeyFingerprint();
    // BLAKE2b-256 of the text, as hex: what the database keeps instead of a token.
    static std::string Hash(const std::string& text);
    // BLAKE2b-256 keyed with the server's key, as hex.
    static std::string KeyedHash(const std::string& text);
    // What the database keeps of an account's six-digit code: without the key file a copy of the
    // database cannot be searched for it.
    static std::string CodeHash(std::int64_t userId, const std::string& code);
    // Encrypts and authenticates a text with the server's key (hex out), and back; nothing when
    // the sealed text was changed or made with another key.
    static std::string Seal(const std::string& text);
    static std::optional<std::string> Open(const std::string& sealed);
    static bool SameText(const std::string& a, const std::string& b);
    // Random hex digits for file names.
    static std::string RandomHex(size_t bytes);
};

}  // namespace dl
