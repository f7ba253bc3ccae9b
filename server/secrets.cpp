#include "secrets.h"

#include <sodium.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace dl {

namespace {

std::string ToHex(const unsigned char* data, size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

}  // namespace

void Secrets::Init() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string Secrets::NewToken() {
    return RandomHex(32);
}

std::string Secrets::NewCode() {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", randombytes_uniform(1000000));
    return digits;
}

std::string Secrets::Hash(const std::string& text) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    return ToHex(out, sizeof out);
}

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
