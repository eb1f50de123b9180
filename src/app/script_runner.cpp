/*
 * Drives the game from a text script, one command a line, and answers each command with a JSON
 * line. run() reads lines and hands them to runLine(), which cuts off the comment, splits off the
 * command word and looks it up in a table of member functions. A handler finds its object in the
 * active scene, feeds pointer, key or window input to the engine, runs frames so that the game
 * reacts, and prints its answer. False from a handler ends the script, and exitCode_ turns 1 on a
 * failure.
 */
#include "app/script_runner.hpp"

#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "platform/headless/headless_runner.hpp"

namespace qm {

using nlohmann::json;

namespace {

// The carriage return is in the set because std::getline leaves it on lines that end in CR LF.
// Text of blanks alone returns early, since substr with npos as its start would throw.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits off the first word; the rest keeps its inner spaces.
std::string nextWord(std::string& rest) {
    // With "  Menu/Title text  Hello " the word is "Menu/Title" and rest becomes "text  Hello".
    // Without a blank, find_first_of gives npos, substr(0, npos) takes everything and rest ends up
    // empty.
    rest = trim(rest);
    size_t sp = rest.find_first_of(" \t");
    std::string w = rest.substr(0, sp);
    rest = sp == std::string::npos ? std::string() : trim(rest.substr(sp));
    return w;
}

// Writes "#rrggbbaa". Clamping to 0..1 first keeps each channel within two hex digits, so the text
// needs 10 characters with its closing zero. Channels are rounded: 0.5 gives 127.5, then 128,
// printed as 80.
std::string colourText(Color c) {
    auto b = [](float v) {
        return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255));
    };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

float round3(float v) {
    return std::round(v * 1000.f) / 1000.f;
}

// Compares what was found with what the script expects: numbers with a small tolerance,
// lists element by element, everything else as text.
bool matches(const json& found, const std::string& expected) {
    if (found.is_string()) return found.get<std::string>() == expected;
    if (found.is_boolean()) return (found.get<bool>() ? "true" : "false") == expected;
    if (found.is_number()) {
        char* end = nullptr;
        double want = std::strtod(expected.c_str(), &end);
        if (end == expected.c_str() || *end != '\0') return false;
        return std::fabs(found.get<double>() - want) < 1e-3;
    }
    if (found.is_array()) {
        // The false turns exceptions off, so bad JSON comes back as a discarded value. "1,2" is
        // not one JSON value and is tried again as "[1,2]". A lone "1" does parse, but is not an
        // array and so does not match a list.
        json want = json::parse(expected, nullptr, false);
        if (want.is_discarded()) {
            // "x,y" is accepted for a pair.
            want = json::parse("[" + expected + "]", nullptr, false);
            if (want.is_discarded()) return false;
        }
        if (!want.is_array() || want.size() != found.size()) return false;
        for (size_t i = 0; i < found.size(); ++i) {
            if (found[i].is_number() && want[i].is_number()) {
                if (std::fabs(found[i].get<double>() - want[i].get<double>()) >= 1e-3) return false;
            } else if (found[i] != want[i]) {
                return false;
            }
        }
        return true;
    }
    if (found.is_null()) return expected == "null";
    return found.dump() == expected;
}

// Whether nlohmann can write the text: valid UTF-8 throughout.
bool isUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

}  // namespace

// The engine, the runner and the stream are kept as references and must outlive this object; the
// hooks are moved in, and either may be empty.
ScriptRunner::ScriptRunner(Engine& engine, HeadlessRunner& runner, Hooks hooks, std::ostream& out)
    : engine_(engine), runner_(runner), hooks_(std::move(hooks)), out_(out) {}

void ScriptRunner::print(const json& j) {
    // Texts from the game (a label, a stored value) may hold bytes that are not UTF-8; the line
    // must still be JSON.
    out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

// Returns false in every case so that a handler can end with "return fail(...)". Later commands do
// not set exitCode_ back to 0.
bool ScriptRunner::fail(const std::string& cmd, const std::string& error) {
    print({{"cmd", cmd}, {"ok", false}, {"error", error}});
    exitCode_ = 1;
    return false;
}

SceneObject* ScriptRunner::resolve(const std::string& path) {
    Scene* scene = engine_.scenes().active();
    return scene ? scene->find(path) : nullptr;
}

// Takes the middle of the local rectangle, not the object's origin, and maps it with the world
// matrix. A rectangle from (-50,-20) to (150,20) gives the local point (50,0).
Vec2 ScriptRunner::centreOf(SceneObject& o) {
    Rect r = o.localRect();
    return o.worldMatrix().apply((r.min + r.max) * 0.5f);
}

// Only wait passes true and gets runner_.frame(); the input commands pass false and get settle().
// The window hook follows either kind, so what it shows keeps up with the script.
void ScriptRunner::frame(bool moveTime) {
    if (moveTime)
        runner_.frame();
    else
        runner_.settle();
    if (hooks_.afterFrame) hooks_.afterFrame();
}

// Builds the snapshot that both dump and expect use, so a key added here can be tested by expect
// at once. text and value are present even when they do not apply, as null.
json ScriptRunner::describe(SceneObject& o) {
    json j;
    j["name"] = o.name();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    json text = nullptr;
    Color colour = o.color();
    // A label comes before a text field when an object has both, and its own colour replaces the
    // object's.
    if (auto* label = o.getComponent<Label>()) {
        text = label->text();
        colour = label->color();
    } else if (auto* field = o.getComponent<InputField>()) {
        text = field->text();
    }
    j["text"] = text;
    j["colour"] = colourText(colour);
    j["scale"] = {round3(o.scale().x), round3(o.scale().y)};
    j["position"] = {round3(o.position().x), round3(o.position().y)};
    Vec2 wp = o.worldPosition();
    j["worldPosition"] = {round3(wp.x), round3(wp.y)};
    j["alpha"] = round3(o.worldAlpha());
    json value = nullptr;
    if (auto* slider = o.getComponent<Slider>())
        value = round3(slider->value());
    else if (auto* scroll = o.getComponent<ScrollView>()) {
        value = {round3(scroll->normalizedPosition().x), round3(scroll->normalizedPosition().y)};
    }
    j["value"] = value;
    json children = json::array();
    for (auto& c : o.children())
        if (!c->isDestroyed()) children.push_back(c->name());
    j["children"] = children;
    return j;
}

// ---------------------------------------------------------------------------------------------
// The commands

const std::vector<ScriptRunner::Command>& ScriptRunner::commands() {
    static const std::vector<Command> table{
        {"wait", &ScriptRunner::cmdWait},     {"tap", &ScriptRunner::cmdPointer},
        {"down", &ScriptRunner::cmdPointer},  {"move", &ScriptRunner::cmdPointer},
        {"up", &ScriptRunner::cmdUp},         {"swipe", &ScriptRunner::cmdSwipe},
        {"key", &ScriptRunner::cmdKey},       {"type", &ScriptRunner::cmdType},
        {"dump", &ScriptRunner::cmdDump},     {"prefs", &ScriptRunner::cmdPrefs},
        {"expect", &ScriptRunner::cmdExpect}, {"screenshot", &ScriptRunner::cmdScreenshot},
        {"log", &ScriptRunner::cmdLog},       {"quit", &ScriptRunner::cmdQuit},
        {"window", &ScriptRunner::cmdWindow},
    };
    return table;
}

bool ScriptRunner::cmdWait(const std::string& cmd, std::string& rest) {
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "1.5s" is refused by the *end test.
    // The upper limit of 36000 seconds is ten hours.
    double s = std::strtod(rest.c_str(), &end);
    // NaN and infinity compare false with everything, so they are refused by name.
    if (rest.empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > 36000)
        return fail(cmd, "wait needs seconds, such as 1.5");
    // Time is counted in whole frames of fixed length, rounded to the nearest, so a wait shorter
    // than half a frame runs none.
    long frames = std::lround(s / HeadlessRunner::kFrameSeconds);
    // A game that quits mid-wait shows no further frames, as its window would not.
    for (long i = 0; i < frames && !engine_.quitRequested(); ++i) frame(true);
    print({{"cmd", cmd}, {"ok", true}, {"seconds", s}});
    return true;
}

bool ScriptRunner::cmdPointer(const std::string& cmd, std::string& rest) {
    // The whole rest is the path, so it may hold spaces here, unlike in swipe, type and expect,
    // which take one word.
    SceneObject* o = resolve(rest);
    if (!o) return fail(cmd, "no object at '" + rest + "'");
    // A player cannot press what is not on screen; a script that does has lost its way.
    if (cmd != "move" && !o->activeInHierarchy())
        return fail(cmd, "the object at '" + rest + "' is not active");
    PointerInput& p = engine_.pointer();
    // Measured once before the frames run: the release then lands where the press did even if the
    // object moves in between, and the object is not touched again after a frame that may destroy
    // it.
    const Vec2 centre = centreOf(*o);
    p.pointerMove(centre);
    if (cmd != "move") p.pointerDown(centre);
    frame(false);
    // Press and release get a frame each, so the game sees the pointer held before it is let go.
    if (cmd == "tap") {
        p.pointerUp(centre);
        frame(false);
    }
    print({{"cmd", cmd}, {"ok", true}, {"path", rest}});
    return true;
}

bool ScriptRunner::cmdUp(const std::string& cmd, std::string&) {
    engine_.pointer().pointerUp(engine_.pointer().position());
    frame(false);
    print({{"cmd", cmd}, {"ok", true}});
    return true;
}

bool ScriptRunner::cmdSwipe(const std::string& cmd, std::string& rest) {
    std::vector<SceneObject*> objs;
    std::vector<std::string> paths;
    // All paths are resolved before the press, so a wrong one fails without leaving the pointer
    // held down.
    while (!rest.empty()) {
        std::string p = nextWord(rest);
        SceneObject* o = resolve(p);
        if (!o) return fail(cmd, "no object at '" + p + "'");
        objs.push_back(o);
        paths.push_back(p);
    }
    if (objs.empty()) return fail(cmd, "swipe needs at least one path");
    PointerInput& p = engine_.pointer();
    Vec2 at = centreOf(*objs[0]);
    p.pointerMove(at);
    p.pointerDown(at);
    frame(false);
    for (size_t i = 1; i < objs.size(); ++i) {
        // Move in a few steps, as a finger would, so every object on the way sees the pointer.
        Vec2 to = centreOf(*objs[i]);
        for (int step = 1; step <= 4; ++step) {
            // at stays fixed during the four steps: from x 0 to 100 the pointer visits 25, 50, 75
            // and 100. Three paths thus take 1 + 2 * 4 + 1 = 10 frames.
            p.pointerMove(lerp(at, to, step / 4.f));
            frame(false);
        }
        at = to;
    }
    p.pointerUp(at);
    frame(false);
    print({{"cmd", cmd}, {"ok", true}, {"paths", paths}});
    return true;
}

// "text " is matched with its blank, so substr(5) starts at the word and keeps spaces inside it. A
// bare "text" has lost its blank to trimming and is refused.
bool ScriptRunner::cmdKey(const std::string& cmd, std::string& rest) {
    // The keys the game reacts to; "key text WORD" types as a keyboard would.
    if (rest == "back")
        engine_.keys().pressBack();
    else if (rest == "enter")
        engine_.keys().push({KeyEvent::Kind::Enter, {}});
    else if (rest == "backspace")
        engine_.keys().push({KeyEvent::Kind::Backspace, {}});
    else if (rest.rfind("text ", 0) == 0)
        engine_.keys().typeText(rest.substr(5));
    else
        return fail(cmd, "known keys: back, enter, backspace, text WORD");
    frame(false);
    print({{"cmd", cmd}, {"ok", true}, {"key", rest}});
    return true;
}

bool ScriptRunner::cmdWindow(const std::string& cmd, std::string& rest) {
    // The player leaving the window (another window takes the focus, or it is minimised) and
    // coming back to it.
    if (rest == "away")
        engine_.windowAway();
    else if (rest == "back")
        engine_.windowBack();
    else
        return fail(cmd, "window needs away or back");
    frame(false);
    print({{"cmd", cmd}, {"ok", true}, {"window", rest}});
    return true;
}

bool ScriptRunner::cmdType(const std::string& cmd, std::string& rest) {
    std::string path = nextWord(rest);
    SceneObject* o = resolve(path);
    if (!o) return fail(cmd, "no object at '" + path + "'");
    auto* field = o->getComponent<InputField>();
    if (!field) return fail(cmd, "'" + path + "' is not a text field");
    // Replaces the whole content at once instead of sending key events as "key text" does; with
    // nothing after the path the field is set to empty text.
    field->setText(rest);
    frame(false);
    print({{"cmd", cmd}, {"ok", true}, {"path", path}});
    return true;
}

bool ScriptRunner::cmdDump(const std::string& cmd, std::string& rest) {
    SceneObject* o = resolve(rest);
    if (!o) return fail(cmd, "no object at '" + rest + "'");
    json j = describe(*o);
    j["cmd"] = cmd;
    j["ok"] = true;
    j["path"] = rest;
    print(j);
    return true;
}

bool ScriptRunner::cmdPrefs(const std::string& cmd, std::string& rest) {
    if (rest.empty()) return fail(cmd, "prefs needs a key");
    Prefs& prefs = engine_.prefs();
    json j{{"cmd", cmd}, {"key", rest}};
    // The stored type picks the getter, so a value is read as what it was saved as. A missing key
    // is an answer, not a failure, and the script goes on.
    switch (prefs.typeOf(rest)) {
        case Prefs::Type::Absent:
            j["absent"] = true;
            break;
        case Prefs::Type::Int:
            j["type"] = "int";
            j["value"] = prefs.getInt(rest);
            break;
        case Prefs::Type::Float:
            j["type"] = "float";
            j["value"] = prefs.getFloat(rest);
            break;
        case Prefs::Type::String:
            j["type"] = "string";
            j["value"] = prefs.getString(rest);
            break;
    }
    print(j);
    return true;
}

bool ScriptRunner::cmdExpect(const std::string& cmd, std::string& rest) {
    std::string path = nextWord(rest);
    std::string field = nextWord(rest);
    if (path.empty() || field.empty()) return fail(cmd, "expect needs PATH FIELD VALUE");
    SceneObject* o = resolve(path);
    if (!o) return fail(cmd, "no object at '" + path + "'");
    json d = describe(*o);
    // Checked before the comparison because operator[] on a non-const json adds a missing key as
    // null, and a misspelt field would then equal "null".
    if (!d.contains(field)) return fail(cmd, "unknown field '" + field + "'");
    if (!matches(d[field], rest)) {
        print({{"cmd", cmd},
               {"ok", false},
               {"path", path},
               {"field", field},
               {"expected", rest},
               {"found", d[field]}});
        exitCode_ = 1;
        return false;
    }
    print({{"cmd", cmd}, {"ok", true}, {"path", path}, {"field", field}, {"value", d[field]}});
    return true;
}

bool ScriptRunner::cmdScreenshot(const std::string& cmd, std::string& rest) {
    if (rest.empty()) return fail(cmd, "screenshot needs a file name");
    std::string error = "screenshots are not available";
    if (!hooks_.screenshot || !hooks_.screenshot(rest, error)) return fail(cmd, error);
    print({{"cmd", cmd}, {"ok", true}, {"file", rest}});
    return true;
}

bool ScriptRunner::cmdLog(const std::string& cmd, std::string&) {
    print({{"cmd", cmd}, {"ok", true}, {"lines", Log::takeLines()}});
    return true;
}

bool ScriptRunner::cmdQuit(const std::string& cmd, std::string&) {
    print({{"cmd", cmd}, {"ok", true}});
    return false;
}

// ---------------------------------------------------------------------------------------------

bool ScriptRunner::runLine(const std::string& rawLine) {
    // A byte that is not UTF-8 cannot even be echoed back in a JSON line.
    if (!isUtf8(rawLine)) return fail("", "the line is not UTF-8 text");
    std::string line = rawLine;
    if (size_t hash = line.find('#'); hash != std::string::npos) {
        // A "#" inside a path segment ("@palet5/#2") is a child index, not a comment: only a
        // "#" at the start of a word starts a comment when it is followed by a blank or ends it.
        size_t cut = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '#') continue;
            bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
            bool indexSegment =
                i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]));
            // Any character but a digit after the "#" makes a comment, so "wait 1 #note" is cut
            // before the "#" while "tap #2" stays whole. A "#" inside a word, as in "a#b", is
            // kept.
            if (wordStart && !indexSegment) {
                cut = i;
                break;
            }
        }
        if (cut != std::string::npos) line = line.substr(0, cut);
    }
    std::string rest = trim(line);
    if (rest.empty()) return true;
    std::string cmd = nextWord(rest);
    for (const Command& c : commands())
        if (cmd == c.name) return (this->*c.run)(cmd, rest);
    return fail(cmd, "unknown command '" + cmd + "'");
}

int ScriptRunner::run(std::istream& in) {
    // Whatever start-up logged belongs to the first `log`, not lost.
    std::string line;
    // The quit test comes before getline, so no further line is read, or waited for on standard
    // input, once the game has asked to end.
    while (!engine_.quitRequested() && std::getline(in, line)) {
        if (!runLine(line)) break;
    }
    // The game asked to end (the exit question answered yes): the session ends as the window
    // would, and the rest of the script does not run.
    if (engine_.quitRequested()) print({{"event", "quit"}, {"ok", true}});
    return exitCode_;
}

}  // namespace qm
