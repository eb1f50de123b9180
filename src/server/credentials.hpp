#pragma once
#include <cstddef>
#include <semaphore>
#include <string>

namespace qm::server {

// Passwords and tokens: argon2id hashes of passwords (libsodium crypto_pwhash_str), random
// tokens kept only as SHA-256, and the passwords the server issues.
class Credentials {
  public:
    Credentials(unsigned long long opsLimit, std::size_t memLimit);

    std::string hashPassword(const std::string& password);
    bool verifyPassword(const std::string& hash, const std::string& password);
    // Costs what a real check costs, so a wrong address cannot be told from a wrong password.
    void verifyNothing(const std::string& password);

    // 12 characters from an alphabet without look-alikes (no 0/O, 1/l/I).
    static std::string newPassword();
    // 32 random bytes, URL-safe base64.
    static std::string newToken();
    static std::string tokenHash(const std::string& token);

  private:
    unsigned long long ops_;
    std::size_t mem_;
    std::string dummyHash_;
    // Each hash takes its memory limit; a few at a time keep the server's memory bounded.
    std::counting_semaphore<64> slots_;
};

}  // namespace qm::server
