#pragma once

#include <string>

namespace dl {

// Turns passwords into argon2id hashes and checks passwords against them. The cost of new
// hashes is a setting; a check reads the cost from the hash it checks against.
class PasswordHasher {
public:
    static constexpr int kLeastMemoryMiB = 19;
    static constexpr int kLeastPasses = 2;

    explicit PasswordHasher(int memoryMiB = 64, int passes = 2);

    std::string Hash(const std::string& password) const;
    bool Verify(const std::string& hash, const std::string& password) const;
    // Spends the time of one check on a hash no account has, so an unknown login name answers
    // as slowly as a wrong password.
    void VerifyNothing(const std::string& password) const;

private:
    unsigned long long passes_;
    size_t memoryBytes_;
    std::string decoy_;
};

}  // namespace dl
