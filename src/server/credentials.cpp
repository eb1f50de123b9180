/*
 * Hashes and checks passwords with Argon2id, and makes and digests random tokens, through
 * libsodium. Constructing an object starts the library and prepares the dummy hash that
 * verifyNothing checks against. Hashing and checking share one semaphore, so together they never
 * run more often at once than it has slots.
 */
#include "server/credentials.hpp"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace qm::server {

namespace {

// Holds one hashing slot for its scope, so the slot is given back even when hashPassword throws.
class Slot {
  public:
    explicit Slot(std::counting_semaphore<64>& s) : s_(s) { s_.acquire(); }
    ~Slot() { s_.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

  private:
    std::counting_semaphore<64>& s_;
};

// hardware_concurrency may return 0 when it cannot tell; without the lower bound no hash would
// ever get a slot.
std::ptrdiff_t hashSlots() {
    auto n = static_cast<std::ptrdiff_t>(std::thread::hardware_concurrency());
    return std::clamp<std::ptrdiff_t>(n, 1, 8);
}

}  // namespace

// Limits below libsodium's minimum would make every hash fail, so they are raised to it.
Credentials::Credentials(unsigned long long opsLimit, std::size_t memLimit)
    : ops_(std::max<unsigned long long>(opsLimit, crypto_pwhash_OPSLIMIT_MIN)),
      mem_(std::max<std::size_t>(memLimit, crypto_pwhash_MEMLIMIT_MIN)),
      slots_(hashSlots()) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    // Made with the same limits as real hashes, so checking against it takes as long.
    dummyHash_ = hashPassword(newPassword());
}

std::string Credentials::hashPassword(const std::string& password) {
    Slot slot(slots_);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops_, mem_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool Credentials::verifyPassword(const std::string& hash, const std::string& password) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    Slot slot(slots_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void Credentials::verifyNothing(const std::string& password) {
    (void)verifyPassword(dummyHash_, password);
}

// The alphabet has 56 characters; the -1 leaves out the terminating zero. randombytes_uniform
// picks each with equal chance, which a plain remainder would not.
std::string Credentials::newPassword() {
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    constexpr auto n = static_cast<std::uint32_t>(sizeof kAlphabet - 1);
    std::string out;
    for (int i = 0; i < 12; ++i) out.push_back(kAlphabet[randombytes_uniform(n)]);
    return out;
}

// 32 bytes become 43 characters without padding; the buffer length includes the terminating zero.
std::string Credentials::newToken() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(out, sizeof out, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return out;
}

// Unsalted, so the same token always gives the same 64 hex digits and can be compared with the
// stored hash.
std::string Credentials::tokenHash(const std::string& token) {
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

}  // namespace qm::server
