/*
 * Wraps libsodium's password strings, which carry salt and cost within them, so Verify needs no
 * settings and older hashes still check after the cost changes.
 */
#include "password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace dl {

// Values below the least are raised to it. The cast comes before the multiplication because 2048
// MiB in bytes would overflow an int.
PasswordHasher::PasswordHasher(int memoryMiB, int passes)
    : passes_(static_cast<unsigned long long>(passes < kLeastPasses ? kLeastPasses : passes)),
      memoryBytes_(static_cast<size_t>(memoryMiB < kLeastMemoryMiB ? kLeastMemoryMiB : memoryMiB) *
                   1024 * 1024) {
    // Hashed last, when the cost is set, so the decoy costs as much to check as a new hash.
    decoy_ = Hash("decoy-" + std::to_string(randombytes_random()));
}

std::string PasswordHasher::Hash(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), passes_, memoryBytes_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, const std::string& password) const {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(const std::string& password) const {
    (void)Verify(decoy_, password);
}

}  // namespace dl
