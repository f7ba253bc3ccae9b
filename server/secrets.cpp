/*
 * Wraps libsodium for the server's random tokens and codes, hashes and sealed texts, giving binary
 * results as hex. Init has to run first, then LoadKey, which fills the one process-wide key that
 * KeyedHash, Seal and Open share. Hash, NewToken and NewCode work without that key.
 */
#include "secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace dl {

namespace {

std::string ToHex(const unsigned char* data, size_t size) {
    // sodium_bin2hex also writes a closing zero, hence the extra character that is dropped again:
    // 32 bytes need 65 places and give 64 digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

// Set once at start, before any request thread runs.
unsigned char gKey[32];
bool gKeyLoaded = false;

const unsigned char* Key() {
    // Stops a hash or seal from being made with the zeroed key that stands here before LoadKey.
    if (!gKeyLoaded) throw std::logic_error("the server key has not been loaded");
    return gKey;
}

// Loops because read may return fewer bytes than asked. The final read must find the end of the
// file, so a longer file fails just as a shorter one does.
bool ReadAll(int fd, unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;
}

}  // namespace

void Secrets::LoadKey(const std::string& path) {
    // O_EXCL lets only one starter create the key; for the others EEXIST is the normal case, and
    // they go on to read the existing file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        unsigned char fresh[sizeof gKey];
        randombytes_buf(fresh, sizeof fresh);
        bool written = ::write(fd, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh);
        // Synced before the key is used, since losing it would make every stored keyed hash and
        // sealed text useless.
        written = ::fsync(fd) == 0 && written;
        ::close(fd);
        sodium_memzero(fresh, sizeof fresh);
        // A partial file must go, or the next start would find it existing and fail on its length.
        if (!written) {
            ::unlink(path.c_str());
            throw std::runtime_error("cannot write the key file " + path);
        }
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot make the key file " + path);
    }
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read the key file " + path);
    struct stat info {};
    // Takes group and other rights off an existing file: 0644 & 077 is 044, so it becomes 0600.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    bool whole = ReadAll(fd, gKey, sizeof gKey);
    ::close(fd);
    if (!whole) throw std::runtime_error("the key file " + path + " must hold exactly 32 bytes");
    gKeyLoaded = true;
}

std::string Secrets::KeyedHash(const std::string& text) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), Key(), sizeof gKey);
    return ToHex(out, sizeof out);
}

std::string Secrets::KeyFingerprint() {
    return KeyedHash("doublane-server key fingerprint");
}

// The user id makes equal codes of two players hash differently. Schema::Migrate builds the same
// "id:hash" text for old rows, so the two must change together.
std::string Secrets::CodeHash(std::int64_t userId, const std::string& code) {
    // The unkeyed hash inside lets codes stored before keys existed be rehashed in place.
    return KeyedHash(std::to_string(userId) + ":" + Hash(code));
}

// The layout is nonce, then MAC and ciphertext, all in hex: a 2-byte text gives 24 + 16 + 2 = 42
// bytes, or 84 digits. A fresh nonce each time makes equal texts seal differently.
std::string Secrets::Seal(const std::string& text) {
    static_assert(sizeof gKey == crypto_secretbox_KEYBYTES);
    std::vector<unsigned char> out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   text.size());
    randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                          out.data(), Key());
    return ToHex(out.data(), out.size());
}

// Gives nothing for bad hex, a short input, a changed text or another key. The length check also
// keeps the subtraction below from wrapping.
std::optional<std::string> Secrets::Open(const std::string& sealed) {
    std::vector<unsigned char> bytes(sealed.size() / 2);
    size_t length = 0;
    if (sodium_hex2bin(bytes.data(), bytes.size(), sealed.data(), sealed.size(), nullptr, &length,
                       nullptr) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    std::string text(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()),
                                   bytes.data() + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, bytes.data(),
                                   Key()) != 0) {
        return std::nullopt;
    }
    return text;
}

void Secrets::Init() {
    // sodium_init returns 1 when already initialised, so only negative values are failures.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string Secrets::NewToken() {
    return RandomHex(32);
}

std::string Secrets::NewCode() {
    char digits[8];
    // Draws evenly from 0 to 999999 and pads with zeros, so 42 becomes "000042"; codes must stay
    // text to keep them.
    std::snprintf(digits, sizeof digits, "%06u", randombytes_uniform(1000000));
    return digits;
}

std::string Secrets::Hash(const std::string& text) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    return ToHex(out, sizeof out);
}

// The comparison takes the same time wherever the texts differ; only unequal lengths return early.
bool Secrets::SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Secrets::RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    return ToHex(buffer.data(), buffer.size());
}

}  // namespace dl
