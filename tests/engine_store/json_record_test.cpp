/*
 * Checks the mapping between plain structs and JSON text. Each record names its fields once in a
 * visit template, and toJsonText and fromJson both work from that list. Reading is lenient about
 * single fields, which fall back to their defaults, but strict about the text as a whole: if it
 * does not parse or has the wrong kind of value at the top, fromJson returns false and the record
 * keeps what it held.
 */
#include "engine/json/json_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace qm {
namespace {

struct Player {
    int id = 0;
    std::string email;
    int diamond = 0;
    bool banned = false;
    std::string uid;
    // Hands over each name with a reference to its member, so one function serves writing and
    // reading. The order of the calls is the order of the keys in the output, and a member left
    // out here would be neither written nor read.
    template <class V>
    void visit(V& v) {
        v("id", id);
        v("email", email);
        v("diamond", diamond);
        v("banned", banned);
        v("uid", uid);
    }
};

struct Item {
    std::string title;
    float weight = 0.f;
    template <class V>
    void visit(V& v) {
        v("title", title);
        v("weight", weight);
    }
};

// Brings together the kinds of field a record may have: integers of two widths, a floating-point
// number, a nested record, and lists of records, numbers, strings and further lists.
struct Start {
    int resultCode = 0;
    std::int64_t big = 0;
    double ratio = 0.0;
    Player bPlayer;
    std::vector<Item> items;
    std::vector<int> versions;
    std::vector<std::string> names;
    std::vector<std::vector<int>> grid;
    template <class V>
    void visit(V& v) {
        v("resultCode", resultCode);
        v("big", big);
        v("ratio", ratio);
        v("bPlayer", bPlayer);
        v("items", items);
        v("versions", versions);
        v("names", names);
        v("grid", grid);
    }
};

TEST(JsonRecord, WritesEveryFieldInDeclaredOrderCompact) {
    EXPECT_EQ(toJsonText(Start{}),
              R"({"resultCode":0,"big":0,"ratio":0.0,"bPlayer":{"id":0,"email":"","diamond":0,)"
              R"("banned":false,"uid":""},"items":[],"versions":[],"names":[],"grid":[]})");

    Start s;
    s.resultCode = 3;
    // This is 2^53 + 1, which a double cannot hold; passing through one would turn the final 3
    // into a 2.
    s.big = 9007199254740993LL;
    s.ratio = 0.25;
    s.bPlayer.email = "a@b.c";
    s.bPlayer.banned = true;
    // 0.1f has to come out as 0.1, although widening it to double gives 0.10000000149011612. The
    // second title needs its quote and line break escaped.
    s.items = {{"x", 0.1f}, {"y\"\n", 2.f}};
    s.versions = {1, -2};
    s.names = {"İğş"};
    s.grid = {{1}, {}};
    EXPECT_EQ(toJsonText(s),
              R"({"resultCode":3,"big":9007199254740993,"ratio":0.25,"bPlayer":{"id":0,)"
              R"("email":"a@b.c","diamond":0,"banned":true,"uid":""},"items":[{"title":"x",)"
              R"("weight":0.1},{"title":"y\"\n","weight":2.0}],"versions":[1,-2],)"
              R"("names":["İğş"],"grid":[[1],[]]})");

    // Lists of records at the top, as the stored inbox lists are.
    EXPECT_EQ(toJsonText(std::vector<Item>{{"a", 1.5f}}), R"([{"title":"a","weight":1.5}])");
}

TEST(JsonRecord, RoundTripKeepsEveryValue) {
    Start s;
    s.resultCode = -7;
    s.big = INT64_MIN;
    // One third has no finite decimal form, so the text must carry enough digits to read back as
    // the same double.
    s.ratio = 1.0 / 3.0;
    s.bPlayer = {12, "e", 250, true, "u-1"};
    s.items = {{"t", 3.14159f}};
    s.versions = {INT32_MAX, INT32_MIN};
    s.names = {"", "b"};
    s.grid = {{1, 2}, {3}};
    Start back;
    ASSERT_TRUE(fromJson(toJsonText(s), back));
    // Start has no comparison of its own, so whole records are compared as text. The direct checks
    // that follow are still needed, since a value spoiled on the first writing would give equal
    // texts on both sides.
    EXPECT_EQ(toJsonText(back), toJsonText(s));
    EXPECT_EQ(back.items[0].weight, 3.14159f);
    EXPECT_EQ(back.ratio, 1.0 / 3.0);
    EXPECT_EQ(back.big, INT64_MIN);
}

TEST(JsonRecord, ReadsLeniently) {
    // check is a plain function pointer; the lambdas capture nothing and so convert to it, which
    // lets each row carry its own expectations.
    struct Case {
        const char* what;
        const char* text;
        void (*check)(const Start&);
    };
    const Case cases[] = {
        {"unknown names ignored, order free",
         R"({"zzz":1,"bPlayer":{"uid":"u","extra":[1,{"a":2}]},"resultCode":5,"more":{"x":null}})",
         [](const Start& s) {
             EXPECT_EQ(s.resultCode, 5);
             EXPECT_EQ(s.bPlayer.uid, "u");
             EXPECT_EQ(s.bPlayer.email, "");
         }},
        {"absent fields at defaults", "{}",
         [](const Start& s) { EXPECT_EQ(toJsonText(s), toJsonText(Start{})); }},
        {"wrong types and nulls at defaults",
         R"({"resultCode":"5","big":1.5,"ratio":"x","bPlayer":[],"items":{},"versions":null,)"
         R"("names":7,"grid":"no"})",
         [](const Start& s) { EXPECT_EQ(toJsonText(s), toJsonText(Start{})); }},
        {"wrong types inside a nested record",
         R"({"bPlayer":{"id":true,"email":5,"diamond":"9","banned":1,"uid":null}})",
         [](const Start& s) { EXPECT_EQ(toJsonText(s.bPlayer), toJsonText(Player{})); }},
        {"out-of-range numbers at defaults",
         R"({"resultCode":4294967296,"bPlayer":{"diamond":-2147483649},"big":18446744073709551615})",
         [](const Start& s) {
             // A number that does not fit is neither wrapped nor clamped. -2147483649 would wrap
             // to 2147483647, and 18446744073709551615 would become -1 in 64 signed bits, but both
             // fields stay at 0.
             EXPECT_EQ(s.resultCode, 0);
             EXPECT_EQ(s.bPlayer.diamond, 0);
             EXPECT_EQ(s.big, 0);
         }},
        {"integers read into floating fields", R"({"ratio":2,"items":[{"weight":3}]})",
         [](const Start& s) {
             EXPECT_EQ(s.ratio, 2.0);
             EXPECT_EQ(s.items.at(0).weight, 3.f);
         }},
        {"list elements of the wrong type left out",
         R"({"items":[{"title":"a"},5,null,{"title":"b"}],"versions":[1,"2",3.5,4],"names":["a",1]})",
         [](const Start& s) {
             // ASSERT_EQ returns from the lambda when the size is wrong, so items[1] is not read
             // out of range.
             ASSERT_EQ(s.items.size(), 2u);
             EXPECT_EQ(s.items[1].title, "b");
             // "2" and 3.5 are dropped, not replaced by 0, so four elements shrink to two and
             // later ones move up.
             EXPECT_EQ(s.versions, (std::vector<int>{1, 4}));
             EXPECT_EQ(s.names, (std::vector<std::string>{"a"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start s;
        s.resultCode = 99;  // reading starts every field from its default
        ASSERT_TRUE(fromJson(c.text, s));
        c.check(s);
    }
}

TEST(JsonRecord, BadTextReturnsFalseAndLeavesTheRecord) {
    // The rows cover text that does not parse, text after the closing brace, valid JSON whose top
    // is not an object, and bytes that are not UTF-8.
    const char* bad[] = {
        "",         "not json", "{\"resultCode\":",     "{\"a\":1}}", "[1,2]", "42",
        "\"text\"", "null",     "{\"a\":\"\xff\xfe\"}", "{'a':1}"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Start s;
        s.resultCode = 99;
        EXPECT_FALSE(fromJson(text, s));
        EXPECT_EQ(s.resultCode, 99);
    }
    std::vector<Item> list{{"keep", 1.f}};
    // A list needs an array at the top. An object is refused and the old entry stays, while an
    // empty array is a successful read that empties the list.
    EXPECT_FALSE(fromJson("{}", list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(fromJson("[]", list));
    EXPECT_TRUE(list.empty());
}

TEST(JsonRecord, ReadsFromParsedJsonOfEitherKind) {
    // nlohmann::json takes a list of pairs that each begin with a string as an object, so this is
    // a record with two names and not an array.
    nlohmann::json plain = {{"title", "p"}, {"weight", 0.5}};
    Item a;
    ASSERT_TRUE(fromJson(plain, a));
    EXPECT_EQ(a.title, "p");
    Item b;
    ASSERT_TRUE(fromJson(toJson(a), b));
    EXPECT_EQ(b.weight, 0.5f);
}

TEST(JsonRecord, InvalidUtf8IsWrittenReplacedNotThrown) {
    Item i{"bad \xff byte", 0.f};
    std::string text;
    EXPECT_NO_THROW(text = toJsonText(i));
    Item back;
    ASSERT_TRUE(fromJson(text, back));
    // EF BF BD is U+FFFD in UTF-8: the one bad byte becomes one replacement character and the text
    // around it is kept.
    EXPECT_EQ(back.title, "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace qm
