/*
 * Turns a command line into one operator command and an exit code: 0 when done, 1 when it failed,
 * 2 for wrong usage. runCommandLine has parse() sort the arguments into words, options and flags,
 * answers help requests, and then picks the command by its first word. The commands get their
 * settings and store from open(), which reports its own errors. Most of them make one or a few
 * store calls and print the result, while serve builds the service and the HTTP front and stays
 * until a signal stops it.
 */
#include "server/operator_commands.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "net/records/house_ad_list.hpp"
#include "persistence/content_codec.hpp"
#include "server/config_keys.hpp"
#include "server/game_service.hpp"
#include "server/http_front.hpp"
#include "server/rankings.hpp"
#include "server/server_log.hpp"
#include "server/server_settings.hpp"
#include "server/sqlite_store.hpp"

namespace qm::server {

namespace {

namespace fs = std::filesystem;

// Goes to standard output with exit code 0 when help was asked for, and to standard error with 2
// when no command was given.
constexpr const char* kUsage =
    R"(usage: quillmere-server [--data-dir DIR] [--config FILE] COMMAND ...

The Quillmere game server and its operator commands.

commands:
  serve                        run the server (account API, content folder, game API)
  content publish DIR          publish the game's built content files
  ads publish FILE             the house-ad creatives the game shows (also: ads show)
  inbox post                   a message to one player or to everyone
  depot post                   an info depot article
  comments list                the latest contact messages
  config set KEY VALUE         a tuning value, switch or remote value (also: unset, list)
  players show EMAIL           an account and its kept progress versions
  players restore EMAIL VER    put a kept progress version back
  stats                        what the store holds
  analytics report             events per day and name

options (anywhere on the line):
  --data-dir DIR   the server's data folder (default $XDG_DATA_HOME/quillmere-server)
  --config FILE    a settings file instead of DIR/settings.json
  --help           this text; after a command, that command's help
)";

// One command's help, found by comparing command with the first word of the line.
struct Help {
    const char* command;
    const char* text;
};
// A command without an entry here gets the general usage text for --help, so a new command should
// be added in both places.
constexpr Help kHelp[] = {
    {"serve", R"(usage: quillmere-server serve [--bind ADDR] [--account-port N] [--game-port N]

Serves the account API and the content folder on the account port (default 6087) and the game
API on the game port (default 6088), on the address from the settings (default 127.0.0.1).
The options win over the settings file; port 0 picks a free port. Prints one line
"listening on ..." when both ports accept. SIGTERM or SIGINT answer the requests in flight and
stop. The log is DIR/server.log.
)"},
    {"content", R"(usage: quillmere-server content publish DIR

Publishes the content files found in DIR, either as the game's build writes them
(zorvellaData.json, zorvellaData2EN.json, ...) or under their served names
(zorvellaDataEnc.json, zorvellaDataEnc2En.json, ...). A file whose bytes changed gets the next
version, which the start record announces; an unchanged file keeps its version. A file that is
not sound content is refused and nothing of it is published.
)"},
    {"ads", R"(usage: quillmere-server ads publish FILE | ads show

publish replaces the house-ad creatives the game fetches from the game API (/api/ads/house)
with the list in FILE, a JSON document {"creatives": [...]}. Each creative has a "title" (a
text, or a text per language: {"EN": ..., "TR": ..., "ES": ..., "DE": ..., "RU": ..., "DU": ...}),
a "picture" the game ships (art/....svg or .png), an optional "link" (http or https), a
"length" in seconds (1 to 120: a video's length, an interstitial's wait before it closes) and
an optional "feature" ("daily", "butterfly") that the game shows it for only once the player
can reach that part of the game. A file with any fault is refused and nothing changes. An
empty list takes the published creatives back: the game shows its own again.
show prints what is published.
)"},
    {"inbox",
     R"(usage: quillmere-server inbox post (--to EMAIL | --everyone) --subject TEXT --message TEXT [--date TEXT]

Posts a message to the inbox of one account or of every player. The date text is shown as it
is (default: today, dd.MM.yyyy).
)"},
    {"depot", R"(usage: quillmere-server depot post --subject TEXT --message TEXT [--date TEXT]

Posts an article to the info depot every player sees.
)"},
    {"comments", R"(usage: quillmere-server comments list [--limit N]

Lists the latest contact messages (default 50), newest first.
)"},
    {"config", R"(usage: quillmere-server config set KEY VALUE | config unset KEY | config list

Start record values: isPrivateAdsActive isCountDownActive adFreqInSec adFreqInSecGlobal
  startAdLevel diamondAdAmount diamondIpucuCost diamondGameGiftVal
  (unset: 0, so the game keeps its own value)
Remote values (served at /api/config/remote): the game's remote keys, such as
  interstitial_freq bfly_target mainrewardperiod newmain (unset: the game's default)
VALUE is a whole number.
)"},
    {"players", R"(usage: quillmere-server players show EMAIL | players restore EMAIL VERSION

show lists the account, its rankings entry and the progress versions kept (the latest 20).
restore makes a kept version the current progress again; the progress it replaces is kept too.
)"},
    {"stats", R"(usage: quillmere-server stats

Counts of accounts, ranked players, messages, articles, contact messages, analytics batches and
events, and published content files.
)"},
    {"analytics", R"(usage: quillmere-server analytics report

Counts of the stored analytics events per day (UTC) and event name.
)"},
};

// --data-dir and --config get fields of their own and never reach options. That is why serve can
// refuse every option it does not know without having to list these two.
struct CommandLine {
    std::string dataDir;
    std::string configFile;
    bool help = false;
    std::vector<std::string> words;              // command and positional arguments
    std::map<std::string, std::string> options;  // --name value
    std::map<std::string, bool> flags;           // --everyone
};

// The names that stand alone. Any other argument starting with "--" takes the next one as its
// value, so a new switch without a value has to be listed here or it swallows the argument after
// it.
bool isFlag(const std::string& name) {
    return name == "--everyone" || name == "--help" || name == "-h";
}

// Options may stand anywhere between the words. "--data-dir /srv/q config set newmain -1" gives
// dataDir "/srv/q" and the words config, set, newmain and -1; the negative number stays a word
// because it starts with a single dash. Names are not checked here, only that a value follows.
std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The length test leaves a bare "--" as an ordinary word.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            if (isFlag(a)) {
                if (a == "--help") c.help = true;
                c.flags[a] = true;
                continue;
            }
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // The next argument is the value whatever it looks like, even when it starts with
            // dashes. An option given twice keeps its last value.
            const std::string& v = args[++i];
            if (a == "--data-dir")
                c.dataDir = v;
            else if (a == "--config")
                c.configFile = v;
            else
                c.options[a] = v;
        } else if (a == "-h") {
            c.help = true;
        } else {
            c.words.push_back(a);
        }
    }
    return c;
}

// The whole text has to be one number: "-5" gives -5, while "12x", "+5", an empty text and a value
// too large for long long give nothing. Callers check their own range before they narrow the
// result.
std::optional<long long> number(const std::string& text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// The day in UTC, whatever the machine's time zone. The text is ten characters, so it fits the
// buffer with its terminator.
std::string today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
    return buf;
}

// Takes seconds since 1970, not the microseconds that GameService's clock counts in. The Z at the
// end marks UTC.
std::string when(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%SZ", &tm);
    return buf;
}

// Settings, data folder and store of a command.
struct Context {
    ServerSettings settings;
    // Stays null when open() is called without withStore.
    std::unique_ptr<SqliteStore> store;
};

// The data folder is settled first, because the default settings file is looked up through it, and
// the store is opened last, with the settings loaded. Each failure is printed here, so a caller
// only has to return 1 when it gets nothing.
std::optional<Context> open(const CommandLine& c, bool withStore) {
    Context ctx;
    ctx.settings.dataDir = c.dataDir.empty() ? defaultDataDir() : c.dataDir;
    std::error_code ec;
    // A folder that already exists is no error, so every command can run this, and the first one
    // creates the folder.
    fs::create_directories(ctx.settings.dataDir, ec);
    if (ec) {
        std::cerr << "quillmere-server: cannot create the data folder " << ctx.settings.dataDir
                  << ": " << ec.message() << "\n";
        return std::nullopt;
    }
    // Accounts live here: only the operator reads the folder.
    ::chmod(ctx.settings.dataDir.c_str(), 0700);
    std::string error;
    // Passed on to loadFile so that it can tell a file the operator named from the default one.
    const bool explicitFile = !c.configFile.empty();
    if (!ctx.settings.loadFile(explicitFile ? c.configFile : ctx.settings.settingsFile(), error,
                               explicitFile)) {
        std::cerr << "quillmere-server: " << error << "\n";
        return std::nullopt;
    }
    // The store's constructor reports failure by throwing; here that becomes a printed message and
    // an empty result like the other failures.
    if (withStore) {
        try {
            ctx.store = std::make_unique<SqliteStore>(ctx.settings.storeFile());
        } catch (const std::exception& e) {
            std::cerr << "quillmere-server: " << e.what() << "\n";
            return std::nullopt;
        }
    }
    return ctx;
}

// Returns 2 so that a caller can write return usageError(...) and scripts can tell a mistyped
// command from one that failed. command names the help to point to, or is null when none fits.
int usageError(const std::string& what, const char* command) {
    std::cerr << "quillmere-server: " << what << "\n";
    if (command) std::cerr << "(quillmere-server " << command << " --help)\n";
    return 2;
}

// Runs in a fixed order: signals, settings and store, options, log, ranking index, ports, and only
// then the loops. Each step that fails ends the command before the next begins.
int serve(const CommandLine& c) {
    // Signals are taken by one thread of ours, never by a worker in the middle of a request;
    // blocked before any thread starts, so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket the client has closed would otherwise raise SIGPIPE and end the whole
    // process; ignored, it is just a failed write.
    signal(SIGPIPE, SIG_IGN);

    auto ctx = open(c, true);
    if (!ctx) return 1;
    // A reference, so the options below overwrite what the settings file gave before the service
    // and the front are built from it.
    ServerSettings& s = ctx->settings;
    if (auto it = c.options.find("--bind"); it != c.options.end()) s.bind = it->second;
    for (auto [name, field] :
         {std::pair{"--account-port", &s.accountPort}, std::pair{"--game-port", &s.gamePort}}) {
        if (auto it = c.options.find(name); it != c.options.end()) {
            auto v = number(it->second);
            // 0 is let through on purpose, since it asks for a free port. The upper bound matters
            // because the port is later narrowed to 16 bits.
            if (!v || *v < 0 || *v > 65535)
                return usageError(std::string(name) + " needs a port", "serve");
            *field = static_cast<int>(*v);
        }
    }
    // A misspelt option stops the start instead of being ignored, which would leave the server on
    // a port or address the operator did not mean.
    for (const auto& [name, value] : c.options)
        if (name != "--bind" && name != "--account-port" && name != "--game-port")
            return usageError("unknown option " + name, "serve");

    ServerLog::open(s.logFile());
    // Declared before the front, which holds a reference to it, so the front is destroyed first.
    GameService service(*ctx->store, s);
    try {
        // The ranking index is built before the ports are bound, so no request can arrive while it
        // is still incomplete.
        service.start();
    } catch (const std::exception& e) {
        ServerLog::error(std::string("cannot start: ") + e.what());
        return 1;
    }
    HttpFront front(service, s);
    std::string error;
    if (!front.bind(error)) {
        ServerLog::error(error);
        return 1;
    }
    const char* scheme = front.tls() ? "https" : "http";
    // The ports come from the front and not from the settings, where they may be 0. std::endl
    // flushes the line, so a script waiting for it on a pipe sees it at once.
    std::cout << "listening on " << scheme << "://" << s.bind << ":" << front.accountPort()
              << " (account API, content) and " << scheme << "://" << s.bind << ":"
              << front.gamePort() << " (game API)" << std::endl;
    ServerLog::info("listening on " + s.bind + ":" + std::to_string(front.accountPort()) + " and " +
                    s.bind + ":" + std::to_string(front.gamePort()) + " with " +
                    std::to_string(service.rankings().playerCount()) + " ranked players");

    // sigwait takes the blocked signal on this thread, so front.stop() runs as ordinary code. A
    // signal handler could not lock a mutex or allocate memory there.
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        ServerLog::info(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
        front.stop();
    });
    front.run();
    // run() also returns when a port fails; the waiter must not outlive it.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The signals are blocked, so one sent before the waiter reaches sigwait stays pending and is
    // still taken. If the waiter also calls front.stop() after run() has returned, nothing is left
    // for it to disturb.
    waiter.join();
    ServerLog::info("stopped");
    ServerLog::close();
    return 0;
}

// Works in three passes: find the files, check them all, then publish them.
int contentPublish(const CommandLine& c) {
    if (c.words.size() != 3 || c.words[1] != "publish")
        return usageError("content publish needs a folder", "content");
    auto ctx = open(c, true);
    if (!ctx) return 1;
    const fs::path dir = c.words[2];
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return usageError(dir.string() + " is not a folder", nullptr);
    std::map<std::string, fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        // Gives the name the file is served under, or nothing for a file that is not content;
        // those are passed over without a message.
        auto served = ConfigKeys::servedNameFor(entry.path().filename().string());
        if (!served) continue;
        // Two files can lead to one served name, for example the build's name and the served name
        // side by side. Directory order is not defined, so picking one would be chance.
        if (found.count(*served)) {
            std::cerr << "quillmere-server: " << dir.string() << " holds two files for " << *served
                      << "\n";
            return 1;
        }
        found[*served] = entry.path();
    }
    if (found.empty()) {
        std::cerr << "quillmere-server: no content files in " << dir.string() << "\n";
        return 1;
    }
    // Every file is checked before any is published, so a bad one changes nothing.
    std::map<std::string, std::string> bytes;
    for (const auto& [served, path] : found) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Set when the file could not be opened; the text would then be empty.
        if (!in) {
            std::cerr << "quillmere-server: cannot read " << path.string() << "\n";
            return 1;
        }
        // Decoding serves only as the check. What gets published is the file's own bytes, not a
        // new encoding of them.
        ContentDecodeResult r = ContentCodec::decode(text.str());
        if (!r.houses) {
            std::cerr << "quillmere-server: " << path.string()
                      << " is not sound content: " << r.error << "\n";
            return 1;
        }
        bytes[served] = text.str();
    }
    // Taken before publishing, to tell below which files changed: a file at version 3 that comes
    // back as 3 is unchanged, while 4, or a name with no earlier version, is new.
    const auto before = ctx->store->contentVersions();
    for (const auto& [served, b] : bytes) {
        int version = ctx->store->publishContent(served, b, std::time(nullptr));
        auto old = before.find(served);
        bool changed = old == before.end() || old->second != version;
        std::cout << served << " version " << version << (changed ? " (new)" : " (unchanged)")
                  << "\n";
    }
    return 0;
}

int houseAds(const CommandLine& c) {
    // The two forms differ in length: "ads show" is two words, "ads publish FILE" three. Anything
    // else is refused before the store is opened.
    const bool show = c.words.size() == 2 && c.words[1] == "show";
    if (!show && (c.words.size() != 3 || c.words[1] != "publish"))
        return usageError("ads needs publish FILE or show", "ads");
    if (show) {
        auto ctx = open(c, true);
        if (!ctx) return 1;
        const auto [version, text] = ctx->store->houseAds();
        // Version 0 means nothing was ever published, so there is no text to parse.
        if (version == 0) {
            std::cout << "no house ads published\n";
            return 0;
        }
        std::string error;
        auto list = HouseAdList::parse(text, error);
        // A stored text that does not parse still shows its version, with 0 creatives.
        std::cout << "version " << version << ", " << (list ? list->creatives.size() : 0)
                  << " creative(s)\n";
        if (list)
            for (const auto& cr : list->creatives)
                std::cout << "  " << cr.length << " s  " << cr.titleIn("EN")
                          << (cr.feature.empty() ? "" : "  [" + cr.feature + "]") << "\n";
        return 0;
    }
    const std::string& file = c.words[2];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "quillmere-server: cannot read " << file << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The file is parsed before the store is opened, so a refused file leaves the published list
    // as it was.
    auto list = HouseAdList::parse(text.str(), error);
    if (!list) {
        std::cerr << "quillmere-server: " << file << " is not a list of house ads: " << error
                  << "\n";
        return 1;
    }
    auto ctx = open(c, true);
    if (!ctx) return 1;
    // The stored text is our own writing of the list, so a version moves only when a creative
    // changed, not when the file's spacing did; the version field is the store's to give.
    list->version = 0;
    // Read first, so that the same number after publishing shows that the store kept the list it
    // had.
    const int before = ctx->store->houseAds().first;
    const int version = ctx->store->publishHouseAds(list->toJson(), std::time(nullptr));
    std::cout << list->creatives.size() << " house ad(s), version " << version
              << (version == before ? " (unchanged)" : " (new)") << "\n";
    return 0;
}

// Serves both "inbox post" and "depot post", which share subject, message and date. Only the inbox
// has a recipient, and there an empty m.to stands for every player.
int postMessage(const CommandLine& c, bool depot) {
    const char* cmd = depot ? "depot" : "inbox";
    if (c.words.size() != 2 || c.words[1] != "post") return usageError("unknown command", cmd);
    // A missing option reads as an empty text, so leaving out --subject and giving an empty one
    // are refused alike.
    auto get = [&](const char* name) {
        auto it = c.options.find(name);
        return it == c.options.end() ? std::string() : it->second;
    };
    Message m;
    m.subject = get("--subject");
    m.body = get("--message");
    m.date = get("--date");
    if (m.date.empty()) m.date = today();
    if (m.subject.empty() || m.body.empty())
        return usageError("--subject and --message are needed", cmd);
    if (!depot) {
        const bool everyone = c.flags.count("--everyone") > 0;
        const std::string to = get("--to");
        // True when both or neither were given: with both it compares true with true, with neither
        // false with false. Exactly one of them passes.
        if (everyone == !to.empty()) return usageError("give --to EMAIL or --everyone", cmd);
        if (!everyone) {
            m.to = GameService::normalEmail(to);
            // This must not be let through: normalEmail returns an empty text for an unusable
            // address, and an empty m.to would send the message to everyone.
            if (m.to.empty()) return usageError(to + " is not an e-mail address", cmd);
        }
    }
    auto ctx = open(c, true);
    if (!ctx) return 1;
    // Only a note. The message is posted all the same, under the normalised address.
    if (!depot && !m.to.empty() && !ctx->store->findAccount(m.to))
        std::cerr << "quillmere-server: note: no account has the address " << m.to
                  << " yet; the message waits for it\n";
    std::int64_t id = depot ? ctx->store->postArticle(m) : ctx->store->postMessage(m);
    std::cout << (depot ? "article " : "message ") << id << " posted"
              << (depot ? "" : (m.to.empty() ? " to everyone" : " to " + m.to)) << "\n";
    return 0;
}

int commentsList(const CommandLine& c) {
    if (c.words.size() != 2 || c.words[1] != "list")
        return usageError("unknown command", "comments");
    int limit = 50;
    if (auto it = c.options.find("--limit"); it != c.options.end()) {
        auto v = number(it->second);
        if (!v || *v <= 0) return usageError("--limit needs a positive number", "comments");
        // Limited before the cast, so 5000000000 becomes 100000 and does not wrap round to some
        // other int.
        limit = static_cast<int>(std::min<long long>(*v, 100000));
    }
    auto ctx = open(c, true);
    if (!ctx) return 1;
    for (const auto& m : ctx->store->comments(limit))
        std::cout << "#" << m.id << " " << when(m.at) << " " << m.email << " (" << m.diamond
                  << " diamonds, from " << m.peer << ")\n  " << m.text << "\n";
    return 0;
}

// The key is checked for set and for unset alike, so a misspelt key is reported and not stored or
// quietly passed over.
int config(const CommandLine& c) {
    if (c.words.size() < 2) return usageError("config needs set, unset or list", "config");
    auto ctx = open(c, true);
    if (!ctx) return 1;
    const std::string& sub = c.words[1];
    if (sub == "list" && c.words.size() == 2) {
        for (const auto& [k, v] : ctx->store->config())
            std::cout << k << " = " << v
                      << (ConfigKeys::isStartKey(k) ? " (start record)" : " (remote)") << "\n";
        return 0;
    }
    // The word count includes "config" itself: set needs a key and a value, four words, and unset
    // only a key, three. Any other count ends at the last line as an unknown command.
    if ((sub == "set" && c.words.size() == 4) || (sub == "unset" && c.words.size() == 3)) {
        const std::string& key = c.words[2];
        if (!ConfigKeys::isStartKey(key) && !ConfigKeys::isRemoteKey(key))
            return usageError("unknown key " + key, "config");
        if (sub == "unset") {
            std::cout << key << (ctx->store->unsetConfig(key) ? " unset\n" : " was not set\n");
            return 0;
        }
        auto v = number(c.words[3]);
        // Values are kept to 32 bits although number() reads more, so 2147483648 is refused while
        // 2147483647 is accepted.
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            return usageError("the value must be a whole number", "config");
        ctx->store->setConfig(key, *v);
        std::cout << key << " = " << *v << "\n";
        return 0;
    }
    return usageError("unknown config command", "config");
}

// Used for the current progress and for each kept version, so that the two can be compared line by
// line before a restore.
void printProgress(const Progress& p) {
    std::cout << "  uid " << p.uid << ", diamonds " << p.diamond << "\n"
              << "  TR " << p.s1data << " | EN " << p.s2data << " | ES " << p.s3data << " | DE "
              << p.s4data << " | RU " << p.s5data << "\n";
}

int players(const CommandLine& c) {
    if (c.words.size() < 3) return usageError("players needs show or restore", "players");
    // The address is the third word in both forms, so it is checked and its account looked up
    // once, ahead of the choice between show and restore.
    const std::string email = GameService::normalEmail(c.words[2]);
    if (email.empty()) return usageError(c.words[2] + " is not an e-mail address", "players");
    auto ctx = open(c, true);
    if (!ctx) return 1;
    auto a = ctx->store->findAccount(email);
    if (!a) {
        std::cerr << "quillmere-server: no account " << email << "\n";
        return 1;
    }
    if (c.words[1] == "show" && c.words.size() == 3) {
        std::cout << "account #" << a->id << " " << a->email << ", language " << a->language
                  << ", created " << when(a->createdAt) << ", updated " << when(a->updatedAt)
                  << "\ncurrent progress (version " << a->version << "):\n";
        printProgress(a->progress);
        // The rankings entry is found through the uid in the current progress. A player without
        // one just gets no rankings line.
        if (auto p = ctx->store->findPlayer(a->progress.uid))
            std::cout << "rankings: nick \"" << p->nick << "\", score " << p->score
                      << ", this week " << p->weekPoints << "\n";
        auto versions = ctx->store->progressVersions(email);
        std::cout << versions.size() << " kept version(s):\n";
        for (const auto& v : versions) {
            std::cout << "version " << v.version << ", saved " << when(v.savedAt) << ":\n";
            printProgress(v.progress);
        }
        return 0;
    }
    if (c.words[1] == "restore" && c.words.size() == 4) {
        auto v = number(c.words[3]);
        // The upper bound makes the cast to int below exact; zero and negative numbers are refused
        // as versions.
        if (!v || *v <= 0 || *v > INT32_MAX)
            return usageError("VERSION must be a number", "players");
        // False means the account has no such version. The keptVersions setting goes along because
        // the progress being replaced is kept as well.
        if (!ctx->store->restoreProgress(email, static_cast<int>(*v), ctx->settings.keptVersions,
                                         std::time(nullptr))) {
            std::cerr << "quillmere-server: " << email << " keeps no version " << *v << "\n";
            return 1;
        }
        std::cout << "version " << *v << " of " << email
                  << " is the current progress again; the next login gets it\n";
        return 0;
    }
    return usageError("unknown players command", "players");
}

// Prints the totals from a single stats() call, then one line for each published content file with
// its version.
int stats(const CommandLine& c) {
    auto ctx = open(c, true);
    if (!ctx) return 1;
    StoreStats s = ctx->store->stats();
    std::cout << "accounts " << s.accounts << "\nranked players " << s.players << "\nmessages "
              << s.messages << "\narticles " << s.articles << "\ncontact messages " << s.comments
              << "\nanalytics batches " << s.analyticsBatches << "\nanalytics events "
              << s.analyticsEvents << "\ncontent files " << s.contentFiles << "\n";
    for (const auto& [name, version] : ctx->store->contentVersions())
        std::cout << "  " << name << " version " << version << "\n";
    return 0;
}

int analyticsReport(const CommandLine& c) {
    if (c.words.size() != 2 || c.words[1] != "report")
        return usageError("unknown command", "analytics");
    auto ctx = open(c, true);
    if (!ctx) return 1;
    auto rows = ctx->store->analyticsReport();
    if (rows.empty()) std::cout << "no events stored\n";
    // Rows are printed in the order the store gives them; one without a day is shown as "(no
    // date)".
    for (const auto& r : rows)
        std::cout << (r.day.empty() ? "(no date)" : r.day) << "  " << r.name << "  " << r.count
                  << "\n";
    return 0;
}

}  // namespace

// The order of the tests matters: a parse error comes first, then a line without a command, then
// help, and only then the command itself.
int runCommandLine(const std::vector<std::string>& args) {
    std::string error;
    auto c = parse(args, error);
    if (!c) return usageError(error, nullptr);
    if (c->words.empty()) {
        if (c->help) {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << kUsage;
        return 2;
    }
    const std::string& cmd = c->words[0];
    // Tested before any command is chosen, so "serve --help" prints text and starts nothing. An
    // unknown command with --help gets the general usage and exit code 0.
    if (c->help) {
        for (const auto& h : kHelp)
            if (cmd == h.command) {
                std::cout << h.text;
                return 0;
            }
        std::cout << kUsage;
        return 0;
    }
    if (cmd == "serve") {
        if (c->words.size() != 1) return usageError("serve takes no words", "serve");
        return serve(*c);
    }
    if (cmd == "content") return contentPublish(*c);
    if (cmd == "ads") return houseAds(*c);
    if (cmd == "inbox") return postMessage(*c, false);
    if (cmd == "depot") return postMessage(*c, true);
    if (cmd == "comments") return commentsList(*c);
    if (cmd == "config") return config(*c);
    if (cmd == "players") return players(*c);
    if (cmd == "stats") return stats(*c);
    if (cmd == "analytics") return analyticsReport(*c);
    return usageError("unknown command " + cmd, nullptr);
}

}  // namespace qm::server
