/*
 * Tests a store that seals string values under a key kept in a file beside its database. The
 * fixture gives a test its own temporary folder, so stores opened one after another in a test
 * share the same key file and values. The usual pattern is to write through one store, let it
 * close, change the files on disk, then open a second store and look at what it still reads.
 * Values that cannot be opened must come back as absent, with a log line that does not leak them.
 */
#include "engine/secure/secure_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base64/base64.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "temp_dir.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

const std::string kPassword = "Pw-7f3Kq9-unique-password";
const std::string kToken = "eyJhbGciOiJIUzI1NiJ9.access-token-payload.signature";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SecureStoreTest : public ::testing::Test {
  protected:
    // Uses EXPECT because a fatal ASSERT can only stand in a function that returns void. A caller
    // must therefore test the pointer itself before using it.
    std::unique_ptr<SecureStore> openStore() {
        std::string err;
        auto s = SecureStore::open(dir.path(), &err);
        EXPECT_TRUE(s) << err;
        return s;
    }
    std::string keyPath() const { return dir.file(SecureStore::kKeyFileName); }

    // Stores two credentials and closes the store.
    void storeCredentials() {
        // The store is closed when s leaves scope, so a test can then change the files with no
        // store open. A failed ASSERT here ends just this helper, not the test that called it.
        auto s = openStore();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->setString("password", kPassword));
        ASSERT_TRUE(s->setString("accessToken", kToken));
    }

    // Each read of a value that cannot be opened is absent, with a warning that never holds it.
    void expectUnreadable(SecureStore& s) {
        // Drains what was logged earlier, so the lines checked below come from the two reads
        // alone.
        Log::takeLines();
        EXPECT_EQ(s.getString("password"), std::nullopt);
        EXPECT_FALSE(s.hasKey("accessToken"));
        auto lines = Log::takeLines();
        // Without this check, a store that logs nothing would pass the loop below unnoticed.
        ASSERT_FALSE(lines.empty());
        for (const auto& l : lines) {
            EXPECT_EQ(l.find(kPassword), std::string::npos);
            EXPECT_EQ(l.find(kToken), std::string::npos);
        }
    }

    test::TempDir dir;
};

TEST_F(SecureStoreTest, RoundTripAcrossReopenAndDelete) {
    {
        auto s = openStore();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getString("password"), std::nullopt);
        EXPECT_FALSE(fs::exists(keyPath())) << "the key is made on first use, not on open";
        ASSERT_TRUE(s->setString("password", kPassword));
        ASSERT_TRUE(s->setString("empty", ""));
        // The length is given because the value starts with a zero byte; as a plain C string it
        // would be empty.
        ASSERT_TRUE(s->setString("bytes", std::string("\0\xff\x01", 3)));
    }
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getString("password"), kPassword);
    EXPECT_EQ(s->getString("empty"), "");
    EXPECT_EQ(s->getString("bytes"), std::string("\0\xff\x01", 3));
    // An empty value counts as present: getString gives "" for it, and nullopt is kept for a key
    // that is absent.
    EXPECT_TRUE(s->hasKey("empty"));
    EXPECT_TRUE(s->deleteKey("password"));
    EXPECT_FALSE(s->hasKey("password"));
    EXPECT_TRUE(s->hasKey("empty"));
}

TEST_F(SecureStoreTest, NoCredentialInClearInAnyFileAndKeyIsUserOnly) {
    ::umask(022);  // the usual umask must not widen the key file
    {
        auto s = openStore();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->setString("password", kPassword));
        ASSERT_TRUE(s->setString("accessToken", kToken));
        ASSERT_TRUE(s->setString("refreshToken", kToken + "-refresh"));
        // The same value twice is sealed under different nonces.
        ASSERT_TRUE(s->setString("password2", kPassword));
    }
    struct stat st {};
    ASSERT_EQ(::stat(keyPath().c_str(), &st), 0);
    // Under umask 022 a file created with mode 0666 ends up as 0644, so 0600 shows that the store
    // narrows the mode itself.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // Every file of the folder, the store's write-ahead log included, byte by byte; also the
    // base64 forms, since the store keeps text.
    const std::vector<std::string> needles = {kPassword, kToken, Base64::encode(kPassword),
                                              Base64::encode(kToken)};
    int scanned = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        std::string bytes = readFile(e.path().string());
        ++scanned;
        for (const auto& n : needles)
            EXPECT_EQ(bytes.find(n), std::string::npos) << n << " found in " << e.path();
    }
    // The key file and the database make at least two. A scan that found no files would otherwise
    // pass without checking anything.
    EXPECT_GE(scanned, 2);
}

TEST_F(SecureStoreTest, MissingKeyFileReadsAsAbsentAndKeepsOldValues) {
    storeCredentials();
    fs::remove(keyPath());
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->keyUsable());
    expectUnreadable(*s);
    // No fresh key while values sealed under the old one exist: a set is refused.
    EXPECT_FALSE(s->setString("password", "new"));
    // Checked after the refused set, since that call is the one that could have made a new key.
    EXPECT_FALSE(fs::exists(keyPath()));
    // deleteAll is the way out; then a fresh key is made.
    EXPECT_TRUE(s->deleteAll());
    EXPECT_TRUE(s->setString("password", "new"));
    EXPECT_EQ(s->getString("password"), "new");
    EXPECT_TRUE(fs::exists(keyPath()));
}

TEST_F(SecureStoreTest, WrongOrDamagedKeyFileReadsAsAbsent) {
    // The first entry has the right length of 32 bytes, so it can be told from the real key only
    // when a value fails to open. The others, with 5, 64 and 0 bytes, are wrong by length alone.
    const std::vector<std::pair<const char*, std::string>> keys = {
        {"other key", std::string(32, '\x42')},
        {"short", std::string(5, '\x42')},
        {"long", std::string(64, '\x42')},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : keys) {
        SCOPED_TRACE(what);
        storeCredentials();
        {
            std::ofstream out(keyPath(), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        auto s = openStore();
        ASSERT_TRUE(s);
        expectUnreadable(*s);
        // Clears the values and the bad key, so that storeCredentials can start the next round
        // with a fresh one.
        ASSERT_TRUE(s->deleteAll());
    }
}

TEST_F(SecureStoreTest, TamperedValueReadsAsAbsent) {
    storeCredentials();
    {
        // Damage the sealed values through the plain store underneath.
        auto raw = Prefs::open(dir.file(SecureStore::kDatabaseName));
        ASSERT_TRUE(raw);
        std::string sealed = raw->getString("password");
        ASSERT_FALSE(sealed.empty());
        // Swaps one character in the middle for another letter of the base64 alphabet. The text
        // still decodes, so the damage has to be noticed when the value is opened. The token below
        // covers text that does not decode at all.
        sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
        raw->setString("password", sealed);
        raw->setString("accessToken", "not base64 at all!");
    }
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->keyUsable());
    expectUnreadable(*s);
    EXPECT_TRUE(s->setString("password", kPassword)) << "the key itself is still good";
    EXPECT_EQ(s->getString("password"), kPassword);
}

TEST_F(SecureStoreTest, DeleteAllForgetsValuesAndKey) {
    storeCredentials();
    auto s = openStore();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->deleteAll());
    EXPECT_FALSE(fs::exists(keyPath()));
    EXPECT_EQ(s->getString("password"), std::nullopt);
    // Closes the first store before the second opens. With the assignment alone, openStore would
    // run while the old store was still open.
    s.reset();
    s = openStore();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->keyUsable());
    EXPECT_TRUE(s->setString("password", "x"));
}

TEST_F(SecureStoreTest, UnusableFolderGivesNull) {
    std::string err;
    // Calls open directly, because openStore reports a null result as a failure.
    EXPECT_EQ(SecureStore::open(dir.file("missing"), &err), nullptr);
    EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace qm
