#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class Prefs;

// Account credentials at rest. Each value is sealed with libsodium's secretbox (XSalsa20-Poly1305,
// a fresh random nonce per value) and kept base64-encoded in its own small store "secure.db";
// the 32-byte key lives in "secure.key" beside it, created on first use with mode 0600.
//
// A missing or damaged key file, or a value that does not decrypt, reads as absent with one
// warning line (the value is never logged). A fresh key is made only when there is neither a key
// file nor any stored value, or after deleteAll(); until then, while the key is unusable, sets
// fail so old values are never silently replaced under a different key.
class SecureStore {
  public:
    static constexpr const char* kDatabaseName = "secure.db";
    static constexpr const char* kKeyFileName = "secure.key";

    // Opens the store in `folder` (which must exist). nullptr with *error set when the folder
    // cannot hold it.
    static std::unique_ptr<SecureStore> open(const std::string& folder,
                                             std::string* error = nullptr);

    ~SecureStore();
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    std::optional<std::string> getString(std::string_view key);
    bool setString(std::string_view key, std::string_view value);
    // True when the key holds a value that can be read.
    bool hasKey(std::string_view key);
    bool deleteKey(std::string_view key);
    // Forgets every value and the key; the next set makes a fresh key.
    bool deleteAll();

    // False while stored values exist that the present key file cannot open.
    bool keyUsable() const { return keyState_ != KeyState::Unusable; }

  private:
    enum class KeyState { Loaded, None, Unusable };
    SecureStore() = default;
    void loadKey();
    bool createKey();

    std::string folder_;
    std::string keyPath_;
    std::unique_ptr<Prefs> store_;
    std::array<unsigned char, 32> key_{};
    KeyState keyState_ = KeyState::None;
};

}  // namespace qm
