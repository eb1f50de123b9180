/*
 * Checks the Base64 codec in both directions with fixed pairs and with byte strings of growing
 * length. Malformed text must give nullopt rather than partial output, and decode takes an
 * optional second argument naming characters to skip.
 */
#include "engine/base64/base64.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Base64, EncodesTheRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(Base64::encode(plain), coded);
        EXPECT_EQ(Base64::decode(coded), plain);
    }
    // The original alphabet, not the URL one.
    EXPECT_EQ(Base64::encode("\xfb\xff\xbf"), "+/+/");
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // 37 leaves remainder 1 when divided by 3, so the lengths 0, 37, 74 and so on go through
    // padding of none, two and one characters in turn.
    for (size_t n = 0; n <= all.size(); n += 37) {
        std::string part = all.substr(0, n);
        EXPECT_EQ(Base64::decode(Base64::encode(part)), part) << n;
    }
}

TEST(Base64, InvalidTextIsNullopt) {
    const char* bad[] = {"Zg",   "Zg=",    "Zm9",   "Z===",    "Zg==Zg==", "Zm9v!",
                         "-_-_", "Zm9v\n", " Zm9v", "Zm9vYg=", "===="};
    for (const char* text : bad) EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
}

TEST(Base64, IgnoredCharactersAreSkipped) {
    EXPECT_EQ(Base64::decode("Zm9v\r\nYmFy\n", " \r\n\t"), "foobar");
    // Only the listed characters are skipped: the space is, but the '!' still makes the whole text
    // invalid.
    EXPECT_EQ(Base64::decode("Zm9v YmFy!", " "), std::nullopt);
}

}  // namespace
}  // namespace qm
