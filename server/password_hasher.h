#pragma once

#include <string>

namespace dl {

// Turns passwords into argon2id hashes and checks passwords against them.
class PasswordHasher {
public:
    PasswordHasher();

    std::string Hash(const std::string& password) const;
    bool Verify(const std::string& hash, const std::string& password) const;
    // Spends the time of one check on a hash no account has, so an unknown login name answers
    // as slowly as a wrong password.
    void VerifyNothing(const std::string& password) const;

private:
    std::string decoy_;
};

}  // namespace dl
