/*
 * Stores strings encrypted under one key kept in a file next to the database. Opening the store
 * loads the key and settles the key state, which decides what later calls may do: reads need a
 * loaded key, and a write creates one if none exists yet. A key that cannot be used blocks writes
 * until everything is deleted, but does not stop the store from opening.
 */
#include "engine/secure/secure_store.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base64/base64.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"

namespace qm {
namespace {

// One write may take only part of the data: if 20 of 32 bytes go out, the next round starts at
// byte 20 with 12 left. An interrupted call is repeated.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename in the folder survive a power loss. This is best effort: a failure is not
// reported.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

SecureStore::~SecureStore() {
    // Unlike a plain memset before destruction, sodium_memzero is not optimised away.
    sodium_memzero(key_.data(), key_.size());
}

std::unique_ptr<SecureStore> SecureStore::open(const std::string& folder, std::string* error) {
    // A positive result means the library was already initialised, so only a negative one is an
    // error.
    if (sodium_init() < 0) {
        if (error) *error = "SecureStore: libsodium could not be initialised";
        return nullptr;
    }
    std::unique_ptr<SecureStore> s(new SecureStore());
    s->folder_ = folder.empty() ? "." : folder;
    s->keyPath_ = s->folder_ + "/" + kKeyFileName;
    std::string why;
    s->store_ = Prefs::open(s->folder_ + "/" + kDatabaseName, &why);
    if (!s->store_) {
        if (error) *error = "SecureStore: " + why;
        return nullptr;
    }
    // Comes after the database is open, because loadKey asks it whether any values exist.
    s->loadKey();
    return s;
}

void SecureStore::loadKey() {
    // Stays in force on the early returns below that set no other state, and lets the next
    // setString make a key.
    keyState_ = KeyState::None;
    // A symbolic link in place of the key file is refused and handled like an unreadable file.
    int fd = ::open(keyPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && store_->keys().empty()) return;  // first use: made on the first set
        keyState_ = KeyState::Unusable;
        Log::warn("SecureStore: key file " + keyPath_ + " cannot be read (" + std::strerror(errno) +
                  "); stored credentials read as absent");
        return;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              st.st_size == static_cast<off_t>(key_.size()) &&
              ::read(fd, key_.data(), key_.size()) == static_cast<ssize_t>(key_.size());
    if (ok && (st.st_mode & 077) != 0) {
        // The key must stay readable by this user alone.
        Log::warn("SecureStore: key file was readable by others; restricting it to the user");
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    if (ok) {
        keyState_ = KeyState::Loaded;
        return;
    }
    // A partial read may have left bytes in the buffer.
    sodium_memzero(key_.data(), key_.size());
    if (store_->keys().empty()) {
        // Nothing is sealed under the damaged key, so a fresh one loses nothing.
        Log::warn("SecureStore: key file " + keyPath_ + " is damaged; a fresh key will be made");
        return;
    }
    // The stored values were sealed under a key that is gone, so writing under a new one has to
    // wait for deleteAll.
    keyState_ = KeyState::Unusable;
    Log::warn("SecureStore: key file " + keyPath_ +
              " is damaged; stored credentials read as absent");
}

// The key goes to a temporary file, is synced and then renamed, so the real name never shows a
// half-written key. On failure the state is unchanged and the next setString tries again.
bool SecureStore::createKey() {
    randombytes_buf(key_.data(), key_.size());
    std::string tmp = keyPath_ + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL insists on a new file, which is why a leftover from an interrupted run is removed
    // first.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::warn("SecureStore: cannot create key file in " + folder_ + ": " +
                  std::strerror(errno));
        sodium_memzero(key_.data(), key_.size());
        return false;
    }
    ::fchmod(fd, 0600);  // whatever the umask
    bool ok = writeAll(fd, key_.data(), key_.size()) && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed write; its own error also stops
    // the rename.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), keyPath_.c_str()) == 0;
    if (!ok) {
        Log::warn("SecureStore: cannot write key file " + keyPath_ + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        sodium_memzero(key_.data(), key_.size());
        return false;
    }
    syncFolder(folder_);
    keyState_ = KeyState::Loaded;
    return true;
}

std::optional<std::string> SecureStore::getString(std::string_view key) {
    // An entry of another type reads as absent without a warning.
    if (store_->typeOf(key) != Prefs::Type::String) return std::nullopt;
    const std::string k(key);
    if (keyState_ != KeyState::Loaded) {
        Log::warn("SecureStore: '" + k +
                  "' cannot be read without a usable key; reading it as absent");
        return std::nullopt;
    }
    std::optional<std::string> sealed = Base64::decode(store_->getString(key));
    constexpr size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Nonce and authentication tag take 24 + 16 = 40 bytes. Exactly 40 is a sealed empty string;
    // anything shorter would make the subtractions below wrap around.
    if (!sealed || sealed->size() < overhead) {
        Log::warn("SecureStore: '" + k + "' is damaged; reading it as absent");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed->data());
    std::string plain(sealed->size() - overhead, '\0');
    // The tag is checked as part of opening, so a changed value or a wrong key fails here instead
    // of giving garbage.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), bytes + crypto_secretbox_NONCEBYTES,
            sealed->size() - crypto_secretbox_NONCEBYTES, bytes, key_.data()) != 0) {
        Log::warn("SecureStore: '" + k +
                  "' does not decrypt (wrong key file or damaged value); reading it as absent");
        return std::nullopt;
    }
    return plain;
}

bool SecureStore::setString(std::string_view key, std::string_view value) {
    if (keyState_ == KeyState::Unusable) {
        Log::warn("SecureStore: '" + std::string(key) +
                  "' not saved: the key file does not open the stored values (deleteAll resets)");
        return false;
    }
    if (keyState_ == KeyState::None && !createKey()) return false;
    // Layout is nonce, then tag and ciphertext: an 8-byte value takes 24 + 16 + 8 = 48 bytes
    // before base64.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + value.size(),
                       '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under the same key, so even saving the same value again draws a new
    // one. It is not secret and is stored in front for getString.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(value.data()), value.size(), out,
                          key_.data());
    return store_->setString(key, Base64::encode(sealed));
}

bool SecureStore::hasKey(std::string_view key) {
    // Decrypts the value in full, so a damaged one counts as missing and logs the same warnings as
    // a read.
    return getString(key).has_value();
}

bool SecureStore::deleteKey(std::string_view key) {
    // Needs no key, so unreadable values can be removed too; the key state stays as it is.
    return store_->deleteKey(key);
}

bool SecureStore::deleteAll() {
    // Values go before the key. Stopping in between leaves a key with an empty store, which loads
    // normally; the other order could leave values that no key opens.
    bool ok = store_->deleteAll();
    ok = store_->flush() && ok;
    if (::unlink(keyPath_.c_str()) != 0 && errno != ENOENT) {
        Log::warn("SecureStore: cannot remove key file " + keyPath_ + ": " + std::strerror(errno));
        ok = false;
    }
    sodium_memzero(key_.data(), key_.size());
    keyState_ = KeyState::None;
    return ok;
}

}  // namespace qm
