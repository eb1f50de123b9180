// The account API: registration, login, progress updates, inbox and contact messages.
#include "net/records/result_codes.hpp"
#include "net/records/wire_json.hpp"
#include "net/records/zorvella_player.hpp"
#include "server/game_service.hpp"
#include "server/server_log.hpp"

namespace qm::server {

namespace {

// Counted in code points, not bytes: 1000 letters of two bytes each still pass, although they take
// 2000 bytes.
constexpr std::size_t kMaxCommentChars = 1000;

// Counts every byte that is not a UTF-8 continuation byte (binary 10xxxxxx), which gives one per
// code point. For "ş", bytes C5 9F, only C5 is counted. The text is not checked for valid UTF-8.
std::size_t utf8Chars(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Mirror of fillProgress below. A new progress field has to be added to both, or it is lost on the
// way into the account or on the way back to the game.
Progress progressOf(const ZorvellaPlayer& p) {
    Progress g;
    g.diamond = p.diamond;
    g.firebaseToken = p.firebaseToken;
    g.uid = p.uid;
    g.s1data = p.s1data;
    g.s2data = p.s2data;
    g.s3data = p.s3data;
    g.s4data = p.s4data;
    g.s5data = p.s5data;
    return g;
}

void fillProgress(const Progress& g, ZorvellaPlayer& p) {
    p.diamond = g.diamond;
    p.firebaseToken = g.firebaseToken;
    p.uid = g.uid;
    p.s1data = g.s1data;
    p.s2data = g.s2data;
    p.s3data = g.s3data;
    p.s4data = g.s4data;
    p.s5data = g.s5data;
}

}  // namespace

// The checks run from cheap to costly, with the password hash near the end. The server makes the
// password itself and does not read one from the request. Its plain text exists only in this call
// and its answer; the account gets the hash.
HttpReply GameService::newPlayer(const HttpRequest& req) {
    ZorvellaPlayer p;
    std::string why;
    if (!readStrict(req.body, p, why)) return outcome(ResultCodes::BAD_FORMAT, 400);
    if (blank(p.email)) return outcome(ResultCodes::MISSING_FIELDS);
    const std::string email = normalEmail(p.email);
    if (email.empty()) return outcome(ResultCodes::BAD_FORMAT);
    // Asked before the lookup, so tries with an address that is already registered go through the
    // limit too.
    if (limited(registrations_, "registration", req.peer, email, settings_.registrationsPerAddress,
                settings_.registrationsPerEmail))
        return outcome(ResultCodes::DAILY_LIMIT_EXCEEDED);
    // Looked up first only to spare a hash; the store's unique address decides a race.
    if (store_.findAccount(email)) return outcome(ResultCodes::EMAIL_ALERADY_EXISTS);

    const std::string password = Credentials::newPassword();
    const std::string access = Credentials::newToken();
    const std::string refresh = Credentials::newToken();
    Account a;
    a.email = email;
    a.passwordHash = credentials_.hashPassword(password);
    a.accessTokenHash = Credentials::tokenHash(access);
    a.refreshTokenHash = Credentials::tokenHash(refresh);
    // Cuts by bytes: at most the first 16 are kept, and a shorter or empty text passes unchanged.
    a.language = p.language.substr(0, 16);
    a.progress = progressOf(p);
    a.createdAt = nowSeconds();
    if (!store_.createAccount(a)) return outcome(ResultCodes::EMAIL_ALERADY_EXISTS);
    ServerLog::info("new account #" + std::to_string(a.id));

    return accountAnswer(ResultCodes::USER_REGISTERED_SUCCESSFULLY, a, password, access, refresh);
}

// Shared by newPlayer and login. The password and tokens come as separate arguments because the
// Account holds only their hashes. Both tokens are written twice, in the record itself and in its
// bPlayer.
HttpReply GameService::accountAnswer(int resultCode, const Account& a, const std::string& password,
                                     const std::string& access, const std::string& refresh) {
    RemoteData r = startRecord();
    r.resultCode = resultCode;
    r.accessToken = access;
    r.refreshToken = refresh;
    r.bPlayer.id = static_cast<int>(a.id);
    r.bPlayer.email = a.email;
    r.bPlayer.password = password;
    r.bPlayer.accessToken = access;
    r.bPlayer.refreshToken = refresh;
    r.bPlayer.language = a.language;
    fillProgress(a.progress, r.bPlayer);
    // Nickname and score are not part of the account; they are looked up in the rankings under the
    // player id kept in its progress.
    auto [nick, score] = rankings_.nickAndScore(a.progress.uid);
    r.bPlayer.gameNick = nick;
    r.bPlayer.score = score;
    return record(r);
}

// Expects an address that has been through normalEmail. An empty one, which is what normalEmail
// gives for an unusable address, skips the lookup but still pays for a hash. Callers get nullopt
// whatever the cause.
std::optional<Account> GameService::checkedAccount(const std::string& email,
                                                   const std::string& password) {
    std::optional<Account> a;
    if (!email.empty()) a = store_.findAccount(email);
    // A wrong address costs the same hash as a wrong password, so neither can be told apart.
    if (!a) {
        credentials_.verifyNothing(password);
        return std::nullopt;
    }
    if (!credentials_.verifyPassword(a->passwordHash, password)) return std::nullopt;
    return a;
}

// The limit is asked before the password check, so a refused call costs no hash and correct logins
// go through it as well. An unusable address is empty here and is then limited by peer only.
HttpReply GameService::login(const HttpRequest& req) {
    ZorvellaPlayer p;
    std::string why;
    if (!readStrict(req.body, p, why)) return outcome(ResultCodes::BAD_FORMAT, 400);
    const std::string email = normalEmail(p.email);
    if (limited(logins_, "login", req.peer, email, settings_.loginsPerAddress,
                settings_.loginsPerEmail))
        return outcome(ResultCodes::DAILY_LIMIT_EXCEEDED);
    const std::optional<Account> a = checkedAccount(email, p.password);
    if (!a) return outcome(ResultCodes::NO_SUCH_USER);

    const std::string access = Credentials::newToken();
    const std::string refresh = Credentials::newToken();
    // The store is handed only the hashes; the plain tokens leave with the answer below.
    store_.setTokens(email, Credentials::tokenHash(access), Credentials::tokenHash(refresh));

    // The game stores the password it reads here; it is the one the request just carried.
    return accountAnswer(ResultCodes::LOGGED_IN_SUCCESSFULLY, *a, p.password, access, refresh);
}

// Signs in with address and password on each call rather than with a token. The progress is taken
// as sent, without merging it field by field with the stored one; the player id is the one
// exception.
HttpReply GameService::updateData(const HttpRequest& req) {
    ZorvellaPlayer p;
    std::string why;
    if (!readStrict(req.body, p, why)) return outcome(ResultCodes::BAD_FORMAT, 400);
    const std::string email = normalEmail(p.email);
    const std::optional<Account> a = checkedAccount(email, p.password);
    if (!a) return outcome(ResultCodes::AUTH_ERROR);
    Progress g = progressOf(p);
    // The account's player id does not get lost to an update that leaves it out.
    if (g.uid.empty()) g.uid = a->progress.uid;
    // A refusal by the store gets the same answer as a failed sign-in.
    if (!store_.updateProgress(email, g, settings_.keptVersions, nowSeconds()))
        return outcome(ResultCodes::AUTH_ERROR);
    return outcome(ResultCodes::SUCCESS);
}

// Serves players without an account as well. A caller who does send an address and password must
// get them right: a wrong pair is answered with AUTH_ERROR, not with the anonymous inbox.
HttpReply GameService::inbox(const HttpRequest& req) {
    ZorvellaPlayer p;
    std::string why;
    if (!readStrict(req.body, p, why)) return outcome(ResultCodes::BAD_FORMAT, 400);
    std::string email;
    // Tested on the raw fields, before normalEmail, because a malformed address also normalises to
    // empty and must lead to AUTH_ERROR instead of counting as anonymous.
    const bool anonymous =
        p.email == "nomail" || p.password == "nopassword" || blank(p.email) || p.password.empty();
    if (!anonymous) {
        email = normalEmail(p.email);
        if (!checkedAccount(email, p.password)) return outcome(ResultCodes::AUTH_ERROR);
    }
    RemoteData r = startRecord();
    // The limit holds for each list by itself, so one answer can carry up to twice inboxLimit
    // entries.
    for (const auto& m : store_.messagesFor(email, settings_.inboxLimit))
        r.inboxItems.push_back({static_cast<int>(m.id), m.date, m.subject, m.body});
    for (const auto& m : store_.articles(settings_.inboxLimit))
        r.bilgiItems.push_back({static_cast<int>(m.id), m.date, m.subject, m.body});
    return record(r);
}

// Needs no password and no account: the address only has to be well formed. A field left blank
// gives MISSING_FIELDS, while a malformed address or too long a text gives BAD_FORMAT.
HttpReply GameService::comment(const HttpRequest& req) {
    ZorvellaPlayer p;
    std::string why;
    if (!readStrict(req.body, p, why)) return outcome(ResultCodes::BAD_FORMAT, 400);
    if (blank(p.email) || blank(p.comment)) return outcome(ResultCodes::MISSING_FIELDS);
    const std::string email = normalEmail(p.email);
    if (email.empty() || utf8Chars(p.comment) > kMaxCommentChars)
        return outcome(ResultCodes::BAD_FORMAT);
    if (limited(comments_, "contact message", req.peer, email, settings_.commentsPerAddress,
                settings_.commentsPerEmail))
        return outcome(ResultCodes::DAILY_LIMIT_EXCEEDED);
    Comment c;
    c.email = email;
    c.text = p.comment;
    c.diamond = p.diamond;
    c.at = nowSeconds();
    c.peer = req.peer;
    store_.addComment(c);
    return outcome(ResultCodes::SUCCESS);
}

}  // namespace qm::server
