/*
 * Pins down the stored form of the puzzle houses, which is JSON with house numbers as names,
 * wrapped in padded standard base64. ContentCodec::encode turns a HouseMap into that text, and
 * decode returns either the houses or an error message. Hand-written JSON goes through the local
 * base64 helper, so decode can be fed text that encode would not write. The exact messages show
 * which stage refused the input: base64 comes first, then JSON syntax and nesting, then the shape
 * of houses and questions.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "persistence/content_codec.hpp"

namespace qm {
namespace {

std::string base64(const std::string& bytes) {
    // sodium_init returns 1 when the library is already set up, so repeated calls are fine and
    // only a negative result is a failure.
    if (sodium_init() < 0) return {};
    // The length from libsodium includes a terminating NUL, which pop_back removes below. The 8
    // bytes of {"1":[]} need 13 places and leave 12 characters.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();
    return out;
}

TEST(ContentCodec, RoundTripKeepsEveryHouseQuestionAndLetter) {
    // The samples hold what is easily lost on the way: letters of several bytes, quotes that need
    // escaping, a negative id, and house 21 without questions, which must return as an empty list
    // and not vanish.
    HouseMap houses;
    houses[1] = {{11, "Ne sıcak ne soğuk olan", "ILIK"}, {12, "Ciltli kâğıtlar", "KİTAP"}};
    houses[2] = {{5913, "Ель, пихта", "ЕЛКА"}};
    houses[10] = {{-4, "Gebäude, Heim \"Hütte\"", "HAUS"}};
    houses[21] = {};
    auto decoded = ContentCodec::decode(ContentCodec::encode(houses));
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(decoded.houses) << decoded.error;
    EXPECT_EQ(*decoded.houses, houses);
    EXPECT_TRUE(decoded.error.empty());
}

TEST(ContentCodec, EncodingIsDeterministicAndInHouseOrder) {
    // Houses go in as 20, 2, 1 and are expected as 1, 2, 20, so the order of insertion leaves no
    // trace in the text.
    HouseMap houses;
    houses[20] = {{3, "c", "CCCC"}};
    houses[2] = {{2, "b", "BBBB"}};
    houses[1] = {{1, "a", "AAAA"}};
    std::string text = ContentCodec::encode(houses);
    EXPECT_EQ(text, ContentCodec::encode(houses));
    EXPECT_EQ(text.size() % 4, 0u);
    // Decoded bytes never outnumber the base64 characters, so the text's own size is room enough.
    // len then gives the real length for the resize.
    std::string json(text.size(), '\0');
    size_t len = 0;
    // With no characters to ignore and no end pointer, libsodium fails on any foreign character.
    // encode therefore may not break its output into lines, although decode accepts such breaks.
    ASSERT_EQ(
        sodium_base642bin(reinterpret_cast<unsigned char*>(json.data()), json.size(), text.data(),
                          text.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
        0);
    json.resize(len);
    // Compared byte for byte, which also fixes the member order id, question, answer and the
    // absence of spaces.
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
    // The empty house 1 counts as a house.
    ASSERT_EQ(decoded.houses->size(), 2u);
    EXPECT_EQ(decoded.houses->at(19).at(0), (Question{7, "Yırtıcı hayvan", "ASLAN"}));
}

// The question is pasted in as raw JSON, so the caller supplies the quotes and can pass a string
// that is broken on purpose.
std::string oneQuestion(const std::string& question) {
    return base64(R"({"1":[{"id":1,"question":)" + question + R"(,"answer":"ELMA"}]})");
}

TEST(ContentCodec, Base64IsStrictButSkipsLineBreaks) {
    const std::string good = base64(R"({"1":[]})");  // "eyIxIjpbXX0=", one padding sign
    const std::string twoSigns = base64(" {}\n");    // "IHt9Cg=="
    // The cases below cut and splice at the padding, so its length is confirmed before they are
    // built.
    ASSERT_EQ(good.back(), '=');
    ASSERT_EQ(twoSigns.substr(twoSigns.size() - 2), "==");
    struct Case {
        const char* name;
        std::string stored;
        bool readable;
    };
    // Only CR and LF are skipped, even between two padding signs; a space or tab is refused. In
    // "e31=" the last character has the value 53, in bits 110101. Before a single padding sign its
    // two lowest bits carry no data and must be zero, as in "0", which is 52 or 110100. Without
    // that rule several texts would decode to the same bytes.
    const Case cases[] = {
        {"trailing CRLF", good + "\r\n", true},
        {"wrapped lines", good.substr(0, 4) + "\n" + good.substr(4, 4) + "\r\n" + good.substr(8),
         true},
        {"line break inside the padding", twoSigns.substr(0, twoSigns.size() - 1) + "\n=", true},
        {"length not a multiple of four", good.substr(0, good.size() - 1), false},
        {"one character too many", good + "A", false},
        {"extra padding", good + "====", false},
        {"padding in the middle", "ey==" + good, false},
        {"unused bits set", "e31=", false},  // "{}" is "e30="
        {"space", good.substr(0, 4) + " " + good.substr(4), false},
        {"tab at the end", good + "\t", false},
        {"NUL byte", std::string("\0", 1) + good, false},
        {"byte above 0x7F", good.substr(0, 4) + "\xC4" + good.substr(5), false},
        {"url-safe characters", "e30-", false},
        {"only padding", "====", false},
    };
    for (const auto& c : cases) {
        auto decoded = ContentCodec::decode(c.stored);
        if (c.readable) {
            EXPECT_TRUE(decoded.houses) << c.name << ": " << decoded.error;
        } else {
            EXPECT_FALSE(decoded.houses) << c.name;
            // One message for all these rows shows that they are refused before the JSON reader
            // sees anything.
            EXPECT_EQ(decoded.error, "content is not valid base64") << c.name;
        }
    }
    // Text that only holds a line break decodes to nothing, which is no JSON.
    EXPECT_EQ(ContentCodec::decode("\n").error, "content is not valid UTF-8 JSON");
}

TEST(ContentCodec, ResolvesEscapesAndKeepsUtf8Letters) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {R"("G\u00fczel \u00e7i\u00e7ek")", "Güzel çiçek"},
        {R"("\u0130stanbul, \u011f\u015f\u0131")", "İstanbul, ğşı"},
        {R"("\u0415\u043b\u044c = Ель")", "Ель = Ель"},
        {R"("say \"ok\" \\ a\/b")", "say \"ok\" \\ a/b"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\ud83d\ude00 \uD834\uDD1E")", "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E"},
        {R"("\u0000x")", std::string("\0x", 2).c_str()},
        {"\"\xF4\x8F\xBF\xBF \xEF\xBF\xBF \x7F\"", "\xF4\x8F\xBF\xBF \xEF\xBF\xBF \x7F"},
    };
    for (const auto& c : cases) {
        auto decoded = ContentCodec::decode(oneQuestion(c.json));
        ASSERT_TRUE(decoded.houses) << c.json << ": " << decoded.error;
        // A C string ends at its first zero byte, so the row that yields NUL and x is compared
        // with a string of explicit length 2.
        EXPECT_EQ(decoded.houses->at(1).at(0).question,
                  c.json == std::string(R"("\u0000x")") ? std::string("\0x", 2) : c.text)
            << c.json;
    }

    // ED A0 80 would decode to U+D800, a surrogate, and F4 90 80 80 to U+110000, one past the last
    // code point. In the final row the string runs on to the quote before "answer", and the word
    // after that quote breaks the syntax.
    const char* broken[] = {
        R"("\ud83d")",           // high surrogate alone
        R"("\ud83d\u0041")",     // high surrogate before a letter
        R"("\ude00")",           // low surrogate alone
        R"("\u00e")",            // short escape
        R"("\x41")",             // unknown escape
        R"("\u00g0")",           // not hex
        "\"\xC0\x80\"",          // overlong NUL
        "\"\xE0\x80\xAF\"",      // overlong slash
        "\"\xED\xA0\x80\"",      // surrogate written as UTF-8
        "\"\xF4\x90\x80\x80\"",  // beyond U+10FFFF
        "\"\xC3\"",              // sequence cut short
        "\"\x80\"",              // stray continuation byte
        "\"tab\there\"",         // raw control character
        "\"open",                // no closing quote
    };
    for (const char* json : broken) {
        EXPECT_EQ(ContentCodec::decode(oneQuestion(json)).error, "content is not valid UTF-8 JSON")
            << json;
    }
}

TEST(ContentCodec, DeepNestingIsAnErrorNotACrash) {
    // A million levels would overflow any reader that recursed per level; inside a question's
    // unknown member, at the top, and unclosed.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    // The unclosed row gets the nesting message too, so the limit acts on the way down, before the
    // missing brackets could be noticed.
    const std::string cases[] = {
        R"({"1":[{"id":1,"question":"q","answer":"ELMA","x":)" + deep + "}]}",
        deep,
        std::string(1'000'000, '['),
    };
    for (const std::string& json : cases) {
        auto decoded = ContentCodec::decode(base64(json));
        EXPECT_FALSE(decoded.houses);
        EXPECT_EQ(decoded.error, "content nests deeper than 64 levels");
    }
    // Nesting within the limit is read as before.
    const std::string fine = R"({"1":[{"id":1,"question":"q","answer":"ELMA","x":)" +
                             std::string(60, '[') + std::string(60, ']') + "}]}";
    // The outer object, the house array and the question take three levels, so sixty brackets
    // reach level 63 of the allowed 64.
    auto decoded = ContentCodec::decode(base64(fine));
    ASSERT_TRUE(decoded.houses) << decoded.error;
    EXPECT_EQ(decoded.houses->at(1).at(0).answer, "ELMA");
}

TEST(ContentCodec, ReadsQuestionsAsAParsedDocumentWould) {
    struct Case {
        const char* name;
        std::string json;
        std::string error;  // empty when the houses are read
    };
    // When several things are wrong, the order of the checks decides the message. Syntax is judged
    // over the whole text first, then houses by name as text, so "10" comes before "2" and "3".
    // Within a question the order is: an object, all members present, id an integer, texts are
    // text, id in range. An id of 9999999999 is an integer out of range, while
    // 18446744073709551616, which is 2^64, no longer counts as an integer.
    const Case cases[] = {
        {"unknown members, nested, are ignored",
         R"({"1":[{"x":{"id":"no","a":[1,{"b":null}]},"id":7,"question":"q","answer":"ELMA",)"
         R"("n":-1.5e3,"t":true}]})",
         ""},
        {"byte order mark and spaces", "\xEF\xBB\xBF \r\n\t{\"1\" : [ ] } \n", ""},
        {"id range edges",
         R"({"1":[{"id":2147483647,"question":"q","answer":"A"},)"
         R"({"id":-2147483648,"question":"q","answer":"A"},)"
         R"({"id":-0,"question":"q","answer":"A"}]})",
         ""},
        {"id above int", R"({"1":[{"id":2147483648,"question":"q","answer":"A"}]})",
         "house 1: an id is out of range"},
        {"id below int", R"({"1":[{"id":-2147483649,"question":"q","answer":"A"}]})",
         "house 1: an id is out of range"},
        {"id beyond 64 bits", R"({"1":[{"id":18446744073709551616,"question":"q","answer":"A"}]})",
         "house 1: an id is not an integer"},
        {"id with exponent", R"({"1":[{"id":1e2,"question":"q","answer":"A"}]})",
         "house 1: an id is not an integer"},
        {"lacking beats a wrong type", R"({"1":[{"id":"x","question":"q"}]})",
         "house 1: a question lacks id, question or answer"},
        {"type of id beats type of text", R"({"1":[{"id":"x","question":1,"answer":"A"}]})",
         "house 1: an id is not an integer"},
        {"text type beats range", R"({"1":[{"id":9999999999,"question":1,"answer":"A"}]})",
         "house 1: a question or answer is not text"},
        {"the first bad question counts",
         R"({"1":[{"id":1,"question":"q","answer":"A"},5,{"id":"x"}]})",
         "house 1: a question is not an object"},
        {"houses are judged in name order", R"({"3":[7],"10":{},"2":[[]]})",
         "house 10 is not an array"},
        {"the name is judged before the value", R"({"05":3})",
         "house name \"05\" is not a house number"},
        {"a syntax error anywhere beats a bad house", R"({"1":[5],"2":[01]})",
         "content is not valid UTF-8 JSON"},
        {"number too large for a double", R"({"1":[],"x":1e400})",
         "content is not valid UTF-8 JSON"},
        {"text after the object", R"({"1":[]} {})", "content is not valid UTF-8 JSON"},
        {"trailing comma", R"({"1":[],})", "content is not valid UTF-8 JSON"},
        {"leading zero", R"({"1":[{"id":01,"question":"q","answer":"A"}]})",
         "content is not valid UTF-8 JSON"},
        {"a lone number", "12", "content is not a JSON object"},
    };
    for (const auto& c : cases) {
        auto decoded = ContentCodec::decode(base64(c.json));
        EXPECT_EQ(decoded.error, c.error) << c.name;
        // Houses and error exclude each other: an empty message must come with houses, and any
        // message without them.
        EXPECT_EQ(decoded.houses.has_value(), c.error.empty()) << c.name;
    }

    // Repeated names keep the last value, for houses and for members alike.
    auto decoded = ContentCodec::decode(
        base64(R"({"2":"x","2":[{"id":"a","id":4,"question":5,"question":"q","answer":"A"}]})"));
    // The first values of house 2, of id and of question have the wrong type, so success shows
    // that a value replaced later is not judged.
    ASSERT_TRUE(decoded.houses) << decoded.error;
    EXPECT_EQ(decoded.houses->at(2).at(0), (Question{4, "q", "A"}));
}

TEST(ContentCodec, GarbageIsAnErrorNeverACrash) {
    struct Case {
        const char* name;
        std::string stored;
    };
    // These rows ask only for some error, not a particular one. An id of 4294967296 is 2^32 and
    // would turn into 0 if cut to 32 bits, so it has to be refused and not narrowed. In the bad
    // UTF-8 row C3 announces a second byte, but 28 is a plain bracket. The binary row gives its
    // length because it starts with a zero byte.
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
