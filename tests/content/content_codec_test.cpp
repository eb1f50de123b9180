#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "persistence/content_codec.hpp"

namespace qm {
namespace {

std::string base64(const std::string& bytes) {
    if (sodium_init() < 0) return {};
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();
    return out;
}

TEST(ContentCodec, RoundTripKeepsEveryHouseQuestionAndLetter) {
    HouseMap houses;
    houses[1] = {{11, "Ne sıcak ne soğuk olan", "ILIK"}, {12, "Ciltli kâğıtlar", "KİTAP"}};
    houses[2] = {{5913, "Ель, пихта", "ЕЛКА"}};
    houses[10] = {{-4, "Gebäude, Heim \"Hütte\"", "HAUS"}};
    houses[21] = {};
    auto decoded = ContentCodec::decode(ContentCodec::encode(houses));
    ASSERT_TRUE(decoded.houses) << decoded.error;
    EXPECT_EQ(*decoded.houses, houses);
    EXPECT_TRUE(decoded.error.empty());
}

TEST(ContentCodec, EncodingIsDeterministicAndInHouseOrder) {
    HouseMap houses;
    houses[20] = {{3, "c", "CCCC"}};
    houses[2] = {{2, "b", "BBBB"}};
    houses[1] = {{1, "a", "AAAA"}};
    std::string text = ContentCodec::encode(houses);
    EXPECT_EQ(text, ContentCodec::encode(houses));
    EXPECT_EQ(text.size() % 4, 0u);
    std::string json(text.size(), '\0');
    size_t len = 0;
    ASSERT_EQ(
        sodium_base642bin(reinterpret_cast<unsigned char*>(json.data()), json.size(), text.data(),
                          text.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
        0);
    json.resize(len);
    EXPECT_EQ(json, R"({"1":[{"id":1,"question":"a","answer":"AAAA"}],)"
                    R"("2":[{"id":2,"question":"b","answer":"BBBB"}],)"
                    R"("20":[{"id":3,"question":"c","answer":"CCCC"}]})");
}

TEST(ContentCodec, ReadsTheStoredFormAsOthersWriteIt) {
    // Any member order, extra spaces, a trailing line break in the file.
    std::string json = R"({ "19": [ {"answer":"ASLAN","id":7,"question":"Yırtıcı hayvan"} ],
                            "1": [] })";
    auto decoded = ContentCodec::decode(base64(json) + "\n");
    ASSERT_TRUE(decoded.houses) << decoded.error;
    ASSERT_EQ(decoded.houses->size(), 2u);
    EXPECT_EQ(decoded.houses->at(19).at(0), (Question{7, "Yırtıcı hayvan", "ASLAN"}));
}

TEST(ContentCodec, GarbageIsAnErrorNeverACrash) {
    struct Case {
        const char* name;
        std::string stored;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not base64", "%%%%not base64%%%%"},
        {"missing padding", base64(R"({"1":[]})").substr(0, 10)},
        {"url-safe alphabet", "eyIxIjpbXX0-_w"},
        {"not JSON", base64("hello")},
        {"truncated JSON", base64(R"({"1":[{"id":1,"question":"a")")},
        {"array at top", base64(R"([{"id":1}])")},
        {"house not a number", base64(R"({"one":[]})")},
        {"house with leading zero", base64(R"({"01":[]})")},
        {"house zero", base64(R"({"0":[]})")},
        {"house not an array", base64(R"({"1":{"id":1}})")},
        {"question not an object", base64(R"({"1":["ELMA"]})")},
        {"missing answer", base64(R"({"1":[{"id":1,"question":"a"}]})")},
        {"id is text", base64(R"({"1":[{"id":"1","question":"a","answer":"ELMA"}]})")},
        {"id is fractional", base64(R"({"1":[{"id":1.5,"question":"a","answer":"ELMA"}]})")},
        {"id too large", base64(R"({"1":[{"id":4294967296,"question":"a","answer":"ELMA"}]})")},
        {"answer is a number", base64(R"({"1":[{"id":1,"question":"a","answer":5}]})")},
        {"bad UTF-8", base64("{\"1\":[{\"id\":1,\"question\":\"\xC3\x28\",\"answer\":\"ELMA\"}]}")},
        {"binary", std::string("\0\xff\x01\x02", 4)},
    };
    for (const auto& c : cases) {
        auto decoded = ContentCodec::decode(c.stored);
        EXPECT_FALSE(decoded.houses) << c.name;
        EXPECT_FALSE(decoded.error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace qm
