// The wire records as both sides read and write them.
#include <gtest/gtest.h>

#include "engine/json/json_record.hpp"
#include "net/records/remote_data.hpp"
#include "net/records/result_codes.hpp"
#include "net/records/result_data.hpp"
#include "net/records/score_item.hpp"
#include "net/records/wire_json.hpp"
#include "net/records/wire_writer.hpp"
#include "net/records/zorvella_player.hpp"

namespace qm {
namespace {

// Lists the top-level names in the order the parsed value yields them. The result of parseJson is
// used unchecked, so the text must be valid JSON. The callers expect field order and not
// alphabetical order, for example "weekly" before "general".
std::vector<std::string> keys(const std::string& text) {
    std::vector<std::string> out;
    auto j = parseJson(text);
    for (auto it = j->begin(); it != j->end(); ++it) out.push_back(it.key());
    return out;
}

TEST(WireRecordsTest, WrittenInFieldOrderWithEveryField) {
    // The whole text is compared, which pins the order of the fields, their default values and the
    // fact that empty fields are still written.
    EXPECT_EQ(toJsonText(ScoreItem{}),
              R"({"rank":0,"id":0,"uid":"","nick":"","nickn":"","score":0,"lastScore":0,)"
              R"("httpStatus":0,"resultCode":0,"savedLevel":0,"level":"","appver":"",)"
              R"("diamond":"","screen":""})");
    EXPECT_EQ(toJsonText(ScoreResult{}),
              R"({"top10":[],"rest":[],"rank":0,"httpStatus":0,"resultCode":0,"iosres":false})");
    // Only names are compared here, because the two nested results would repeat the text checked
    // just above.
    EXPECT_EQ(keys(toJsonText(ResultData{})),
              (std::vector<std::string>{"weekly", "general", "httpStatus", "resultCode", "nick",
                                        "score"}));
    EXPECT_EQ(
        keys(toJsonText(ZorvellaPlayer{})),
        (std::vector<std::string>{
            "id",          "email",        "nick",     "s1data",   "s2data",        "s3data",
            "s4data",      "s5data",       "diamond",  "fbId",     "firebaseToken", "password",
            "accessToken", "refreshToken", "device",   "deviceId", "appVer",        "comment",
            "language",    "uid",          "gameNick", "score"}));
    auto remote = keys(toJsonText(RemoteData{}));
    // An assert and not an expect, since the fixed indexes below need a list of this length. A
    // field added, removed or moved in RemoteData has to be followed here.
    ASSERT_EQ(remote.size(), 30u);
    EXPECT_EQ(remote.front(), "isPrivateAdsActive");
    EXPECT_EQ(remote[3], "systemTime2");
    EXPECT_EQ(remote[22], "bPlayer");
    EXPECT_EQ(remote.back(), "bilgiItems");
}

TEST(WireRecordsTest, StrictReadingRefusesWrongTypesAndIgnoresUnknownNames) {
    struct Case {
        const char* what;
        const char* text;
        bool ok;
    };
    // The diamond value in the 32-bit case is one above 2147483647, the largest signed 32-bit
    // number, so a reader that wrapped or clamped it would be caught.
    const Case cases[] = {
        {"plain", R"({"email":"a@b.co","diamond":5})", true},
        {"unknown name", R"({"email":"a@b.co","colour":"blue"})", true},
        {"null as absent", R"({"email":null,"diamond":null})", true},
        {"empty object", "{}", true},
        {"text for a number", R"({"diamond":"5"})", false},
        {"fraction for a number", R"({"diamond":5.5})", false},
        {"beyond 32 bits", R"({"diamond":2147483648})", false},
        {"number for a text", R"({"email":12})", false},
        {"bool for a number", R"({"fbId":true})", false},
        {"array", "[]", false},
        {"not JSON", "{email:", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh record, so no value from an earlier case can carry over.
        ZorvellaPlayer p;
        std::string why;
        EXPECT_EQ(readStrict(c.text, p, why), c.ok) << c.what << ": " << why;
    }
    // Nested records and lists are checked to the bottom.
    RemoteData r;
    std::string why;
    EXPECT_FALSE(readStrict(R"({"bPlayer":{"score":"high"}})", r, why));
    // The reason must name the nested field by its full path, with a dot between record and field.
    EXPECT_NE(why.find("bPlayer.score"), std::string::npos) << why;
    // The first item is valid and only the second has a text as its id, so a check that stopped
    // after one element would miss it.
    EXPECT_FALSE(readStrict(R"({"inboxItems":[{"id":1},{"id":"2"}]})", r, why));
    // The unknown "x" is ignored although it holds a list. The record is the one used for the
    // refused reads, so the size of 1 below also shows that no items from them remain.
    EXPECT_TRUE(readStrict(R"({"inboxItems":[{"id":1,"subject":"Hi"}],"x":[1]})", r, why));
    ASSERT_EQ(r.inboxItems.size(), 1u);
    EXPECT_EQ(r.inboxItems[0].subject, "Hi");
}

TEST(WireRecordsTest, ResultDataRoundTripsThroughItsAccessors) {
    ResultData d;
    ScoreResult weekly;
    weekly.rank = 4;
    ScoreItem row;
    row.rank = 1;
    row.nick = "Ada";
    row.score = 2000;
    weekly.top10.push_back(row);
    d.setWeekly(weekly);
    d.setHttpStatus(200);
    d.setResultCode(ResultCodes::SUCCESS);
    ResultData back;
    // The record goes through its JSON text, so a field lost in either writing or reading shows up
    // below.
    ASSERT_TRUE(fromJson(toJsonText(d), back));
    EXPECT_EQ(back.getWeekly().rank, 4);
    ASSERT_EQ(back.getWeekly().top10.size(), 1u);
    EXPECT_EQ(back.getWeekly().top10[0].nick, "Ada");
    // The general result was never set and must come back with its default rank.
    EXPECT_EQ(back.getGeneral().rank, 0);
    // Written as a number and not as the constant, so a changed value of SUCCESS fails here even
    // though both sides would still agree with each other.
    EXPECT_EQ(back.getResultCode(), 1000);
    EXPECT_STREQ(ResultCodes::name(back.getResultCode()), "SUCCESS");
    EXPECT_STREQ(ResultCodes::name(1015), "NOT_ENOUGH_DIAMOND");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// toJsonText serves as the reference and writeJson has to match it byte for byte, including what
// it writes for malformed UTF-8.
TEST(WireWriterTest, WritesTheSameBytesAsTheJsonTree) {
    // Covers escapes, control characters, multi-byte text and the ways UTF-8 can be broken: cut
    // sequences, stray continuation bytes, overlong forms, surrogates and code points above
    // U+10FFFF.
    const std::string texts[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "tab\tnew\nline\rbell\x07 nul-free\x1f",
        "Türkçe İğş ı, Русский, 日本",
        "emoji \xF0\x9F\x98\x80",
        std::string("cut \xC3"),
        std::string("lone \x80 continuation"),
        std::string("overlong \xC0\xAF and \xE0\x80\xAF"),
        std::string("surrogate \xED\xA0\x80"),
        std::string("beyond \xF4\x90\x80\x80"),
        std::string("\xFF\xFE"),
    };
    for (const std::string& t : texts) {
        ScoreItem row;
        row.nick = t;
        row.uid = t;
        row.rank = -3;
        // 2 to the power of 40 is 1099511627776, so a writer that narrowed the id to 32 bits would
        // differ.
        row.id = 1LL << 40;
        ResultData d;
        // Two rows need a comma between them, one row needs none, and the lists left unset cover
        // the empty case.
        d.general.top10 = {row, row};
        d.weekly.rest = {row};
        d.weekly.iosres = true;
        d.nick = t;
        EXPECT_EQ(writeJson(d), toJsonText(d)) << t;
        RemoteData r;
        r.bPlayer.comment = t;
        r.inboxItems = {{7, t, t, t}};
        EXPECT_EQ(writeJson(r), toJsonText(r)) << t;
    }
}

}  // namespace
}  // namespace qm
