#!/usr/bin/env python3
"""Renders every screen and panel of the game in all six languages, for review.

Each picture comes from a scripted, headless session of the real game (``--script``,
``screenshot FILE``) with a fresh data folder. The pictures land in <out>/<lang>/<shot>.png and
<out>/index.html shows them as one grid per language.

Panels that no button or key opens yet are shown all the same: the session runs on a copy of the
assets whose scene file for that panel starts it open (captioned "not reachable yet"). Such a
panel shows its scene texts and layout but none of the values code would fill in when opening it.
A panel listed in REACHABLE is opened the player's way; while that way does not open it yet, the
forced picture stands in, with a note.

Usage: make_gallery.py [--build DIR] [--out DIR] [--jobs N] [--only LANG,...]
"""
import argparse
import base64
import concurrent.futures
import html
import json
import os
import shutil
import subprocess
import sys
import time

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Code, name, extra options and the steps that bring a fresh data folder to the loading panel.
# Dutch plays in its own scene: the device language is one the game does not offer, so the
# first run asks, and the player picks Nederlands.
LANGUAGES = [
    ("tr", "Türkçe", ["--lang", "tr"], []),
    ("en", "English", ["--lang", "en"], []),
    ("es", "Español", ["--lang", "es"], []),
    ("de", "Deutsch", ["--lang", "de"], []),
    ("ru", "Русский", ["--lang", "ru"], []),
    ("du", "Nederlands", ["--lang", "fr"],
     ["wait 0.2", "tap langSelectArea/buttons/langDU"]),
]

# Virtual seconds from launch until the main menu stands still, and after a tap on start.
MENU_WAIT = 5
PLAY_WAIT = 1.5

# Parts of the play screen itself: the "play" shot shows them, they are no panels.
PLAY_SCREEN_PARTS = {"gameAreaCanvas", "letterAreaCanvas", "menuAreaCanvas", "giftArea", "houseBanner"}

# Readable names for the panels' root objects; a panel not named here shows its object name.
PANEL_NAMES = {
    "quitpanelMain": "Quit the game",
    "savePanel": "Save and load",
    "rateUsPanel": "Rate us",
    "settings": "Settings",
    "language": "Language",
    "nickArea": "Nickname",
    "scoreboardArea": "Scoreboard",
    "adNotLoadedPanel": "Ad not loaded",
    "diamondAreaADS": "Diamonds for ads",
    "dailyPuzzleScreen": "Daily puzzle",
    "koleksiyonScreen": "Collection",
    "haneScreen": "Houses",
    "endOfSetPanel": "End of a set",
    "haneFinishArea": "House finished",
    "haneFinishArea2": "New house",
    "haneFinishArea3": "New library",
    "finishPanel": "All houses done",
    "diamondEarnPanel": "Diamonds earned",
    "askFriendInfoBox": "Ask a friend",
    "quitpanel": "Back to the menu",
    "setFinishedArea": "Daily set finished",
    "earnedPulArea": "Stamp earned",
    "consent": "Ad consent",
    "digeroyunlarPanel": "Other games",
    "shareSheet": "Share",
    "diamondEarnInGameArea": "In-game gift",
    "earningPanel": "Butterfly gift",
    "bfNoInternetBox": "Butterflies need a connection",
    "gameInfoBox": "Gift box: questions to go",
    "houseAdPanel": "Rewarded video (house ad)",
    "giftInfo": "Daily gift not ready",
    "mainGiftArea": "Daily gift on the menu",
    "inboxScreen": "Inbox",
    "bilgiDeposuScreen": "Info depot",
    "bizeYazinPanel": "Write to us",
}

# The player's way into a panel: root object name -> (over "menu" or "play", steps run once that
# screen stands). Add a panel here when its button or key is bound.
REACHABLE = {
    "quitpanelMain": ("menu", ["tap @exitButton", "wait 0.5"]),
    "settings": ("menu", ["tap @settingsButton", "wait 0.5"]),
    "language": ("menu", ["tap @languageButton", "wait 0.5"]),
    "consent": ("menu", ["tap @settingsButton", "wait 0.5", "tap @izinButtonButton", "wait 0.5"]),
    "digeroyunlarPanel": ("menu", ["tap @digeroyunlarButton", "wait 0.5"]),
    "shareSheet": ("menu", ["tap @mainShareButton", "wait 0.5"]),
    "savePanel": ("menu", ["tap @savePanelButton", "wait 0.5"]),
    "quitpanel": ("play", ["tap gameAreaCanvas/topBar/backButton", "wait 0.5"]),
    # The ask-a-friend button comes into view once the question timer offers it.
    "askFriendInfoBox": ("play", ["wait 30", "tap gameAreaCanvas/gamebuttons/askfriendbutton",
                                  "wait 0.5"]),
    "haneScreen": ("menu", ["tap @haneScreenButton", "wait 0.8"]),
    "inboxScreen": ("menu", ["tap @messageButton", "wait 0.5"]),
    "bilgiDeposuScreen": ("menu", ["tap @bilgiDeposuButton", "wait 0.5"]),
    "bizeYazinPanel": ("menu", ["tap @messageButton", "wait 0.5", "tap @bizeYazinButton",
                                "wait 0.5"]),
    "dailyPuzzleScreen": ("menu", ["tap @dailyPuzzleButton", "wait 0.5"]),
    "houseAdPanel": ("play", ["tap @ingameadbutton", "wait 3"]),
    "gameInfoBox": ("play", ["wait 46", "tap @giftArea", "wait 0.5"]),
    "koleksiyonScreen": ("menu", ["tap @dailyPuzzleButton", "wait 0.5", "tap @collectionButton",
                                  "wait 0.5"]),
    "nickArea": ("menu", ["tap @rankButton", "wait 0.5"]),
    # A new player chooses a nickname first; the server's answer opens the lists.
    "scoreboardArea": ("menu", ["tap @rankButton", "wait 0.5",
                                "type @nickArea/InputField Quillfan", "tap @nickArea/kaydet",
                                "wait 1"]),
}

# The rankings need a server with players on it: the gallery starts the real quillmere-server
# for the sessions that show them, on free ports with a data folder of its own, and puts these
# players on its boards first.
NEEDS_SERVER = {"scoreboardArea", "inboxScreen", "bilgiDeposuScreen", "bizeYazinPanel"}
RANKED_PLAYERS = [("Alexandrina_Bee", 1234567), ("WordWizard", 98000), ("Kelime Ustası", 76500),
                  ("Lexi", 54000), ("ЛеоПазл", 43210), ("Puzzler77", 32000), ("Clueless", 21000),
                  ("Mira", 15000), ("Tiles&Tea", 9800), ("Nora", 7600), ("Bram", 5200),
                  ("Sunny", 3100), ("Otto", 2500), ("Greta", 2300), ("Hugo", 1900), ("Ivy", 1500)]
# The inbox and the info depot show what the operator posted there, oldest first.
INBOX_POSTS = [
    ("01.12.2026", "Welcome to Quillmere",
     "Thank you for playing! Write to us any time from this screen."),
    ("20.12.2026", "Double diamonds this weekend", "Every daily gift pays twice until Sunday night."),
    ("23.12.2026", "Six new library houses",
     "Houses 21 to 26 are open: harder clues, longer words, more diamonds."),
]
DEPOT_POSTS = [
    ("02.12.2026", "Houses", "Each house holds a set of clues; finish it to open the next one."),
    ("22.12.2026", "Hints",
     "A hint opens one letter of the answer; it costs diamonds, shown on the button."),
]
# Set in main() while the gallery's server runs: the game's settings that point at it.
SERVER_SETTINGS = None
# Every other session asks a port that refuses at once, so no picture depends on a game server
# that happens to run on the machine; set in main().
REFUSING_SETTINGS = {}


def refusing_port():
    """A port held bound and never listening: every connection is refused at once."""
    import socket
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    refusing_port.sock = sock  # held for the gallery's run
    return sock.getsockname()[1]

# The daily puzzle's button shows with the newer main menu, which remote values switch on; the
# sessions that go there get these values through a settings file of their own.
DAILY_REMOTE_VALUES = {"newmain": 1, "newmainstart": 1}
NEEDS_DAILY_MENU = {"dailyPuzzleScreen", "koleksiyonScreen"}


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--out", default=None, help="default: <build>/gallery")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--only", default="", help="comma-separated language codes")
    return ap.parse_args()


def find_panels(assets):
    """Panels of the main scene: the included object files whose root starts hidden.

    Returns (root name, path from the scene root, include file, "menu"|"play") in scene order;
    a panel inside the play panels' holder is shown over the play screen, any other over the
    main menu.
    """
    scenes = os.path.join(assets, "scenes")
    with open(os.path.join(scenes, "Main.json"), encoding="utf-8") as f:
        main = json.load(f)
    panels = []

    def walk(obj, ancestors):
        if "include" in obj:
            rel = obj["include"]
            with open(os.path.join(scenes, rel), encoding="utf-8") as f:
                inner = json.load(f)
            name = inner.get("name", "")
            if inner.get("active", True) is False and name not in PLAY_SCREEN_PARTS:
                path = "/".join(ancestors[1:] + [name])
                panels.append((name, path, rel, "play" if "playPanels" in ancestors else "menu"))
            walk(inner, ancestors)
            return
        for child in obj.get("children", []):
            walk(child, ancestors + [obj.get("name", "")])

    walk(main.get("root", main), [])
    return panels


def unused_object_files(assets):
    """Object files under scenes/main/ that no main scene includes yet."""
    scenes = os.path.join(assets, "scenes")
    used = set()

    def walk(obj):
        if "include" in obj:
            used.add(obj["include"])
            with open(os.path.join(scenes, obj["include"]), encoding="utf-8") as f:
                walk(json.load(f))
            return
        for child in obj.get("children", []):
            walk(child)

    for scene in ("Main.json", "MainDU.json"):
        if os.path.isfile(os.path.join(scenes, scene)):
            with open(os.path.join(scenes, scene), encoding="utf-8") as f:
                j = json.load(f)
            walk(j.get("root", j))
    folder = os.path.join(scenes, "main")
    return sorted(f"main/{n}" for n in os.listdir(folder)
                  if n.endswith(".json") and f"main/{n}" not in used)


def make_variant(assets, variants_dir, panel, include, where):
    """A copy of the assets whose scene file for one panel starts it open.

    Everything but the scenes is linked, so a copy costs almost nothing. A panel over the play
    screen gets an invisible full-screen button on top that starts the game, since its dimmer
    covers the menu's start button.
    """
    root = os.path.join(variants_dir, panel)
    os.makedirs(root)
    for entry in os.listdir(assets):
        if entry != "scenes":
            os.symlink(os.path.join(assets, entry), os.path.join(root, entry))
    shutil.copytree(os.path.join(assets, "scenes"), os.path.join(root, "scenes"))
    path = os.path.join(root, "scenes", include)
    with open(path, encoding="utf-8") as f:
        obj = json.load(f)
    obj["active"] = True
    if where == "play":
        obj.setdefault("children", []).append({
            "name": "galleryStart", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
            "components": [{"type": "Button", "onClick": "GlobalManager.startGame"}]})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
    return root


class Shot:
    def __init__(self, key, caption, steps, *, assets=None, note="", reachable=True, check=None,
                 gone=None, first_run=False, fallback=None, daily_menu=False,
                 before=None, window=None, server=False):
        self.key = key
        self.caption = caption
        self.steps = steps
        self.assets = assets
        self.note = note
        self.reachable = reachable
        self.check = check or []  # objects that must be showing when the picture is taken
        # Objects that must be hidden by then; the loading panel by default once it had time.
        self.gone = ["loaderPanel"] if gone is None and steps[:1] == [f"wait {MENU_WAIT}"] else gone or []
        self.first_run = first_run
        self.fallback = fallback  # the forced picture, when the player's way fails
        self.daily_menu = daily_menu  # the main menu with the daily puzzle's button
        # An earlier session on the same data folder, (assets or None, steps): what a player
        # chose last time, such as a setting.
        self.before = before
        self.window = window  # "WxH": the picture of a window of that size, bands included
        self.server = server  # the session talks to the gallery's server


def shots_for(panels, variants):
    menu = [f"wait {MENU_WAIT}"]
    play = menu + ["tap @oldStartButton", f"wait {PLAY_WAIT}"]
    shots = [
        Shot("first-run", "First run: language selection", ["wait 0.3"], first_run=True,
             check=["langSelectArea"], note="device language fr"),
        Shot("loader", "Start-up (loader scene)", ["wait 0.05"]),
        Shot("loading", "Loading panel", ["wait 0.7"], check=["loaderPanel"]),
        Shot("menu", "Main menu", menu, check=["mainmenuAreaCanvas"]),
        Shot("menu-sound-off", "Main menu, sound off", menu + ["tap @soundToggle", "wait 0.5"],
             check=["mainmenuAreaCanvas"]),
        Shot("play", "Play screen", play, check=["gameAreaCanvas", "letterAreaCanvas"]),
        Shot("daily-play", "Daily puzzle play screen",
             menu + ["tap @dailyPuzzleButton", "wait 0.5", "tap @dailyPuzzleScreen/playButton",
                     f"wait {PLAY_WAIT}"],
             check=["gameAreaCanvas", "letterAreaCanvas"], daily_menu=True),
        # A new player's first question: the hand swipes the answer, then the typing line.
        Shot("guide", "First-run guide: the swipe", play + ["wait 0.7"], check=["@guideHand"]),
        Shot("guide-typing", "First-run guide: typing works too", play + ["wait 4.4"],
             check=["@guideText"]),
        Shot("wrong-word", "A wrong word, while it shakes",
             play + ["swipe @letter1/button @letter2/button", "wait 0.12"],
             check=["@selectedStringText"]),
        Shot("landscape", "A landscape window", play, check=["gameAreaCanvas", "letterAreaCanvas"],
             window="1600x900", note="1600x900, the backdrop art in the bands"),
    ]
    if "settings" in variants:
        # The high-contrast boxes, chosen in the settings of an earlier session.
        choose = (variants["settings"], menu + ["tap @contrastOption", "wait 0.2"])
        shots.append(Shot("high-contrast-hinted", "High-contrast boxes: two hints",
                          play + ["tap gameAreaCanvas/gamebuttons/ipucubutton", "wait 0.6",
                                  "tap gameAreaCanvas/gamebuttons/ipucubutton", "wait 0.6"],
                          check=["gameAreaCanvas"], before=choose))
        shots.append(Shot("high-contrast-solved", "High-contrast boxes: a solved word",
                          play + ["key text {answer}", "key enter", "wait 0.75"],
                          check=["gameAreaCanvas"], before=choose))
    for name, path, include, where in panels:
        caption = PANEL_NAMES.get(name, name)
        if where == "play":
            steps = menu + [f"tap {path}/galleryStart", f"wait {PLAY_WAIT}"]
            check = ["gameAreaCanvas", path]
        else:
            steps = menu
            check = [path]
        forced = Shot("panel-" + name, caption, steps, assets=variants[name], reachable=False,
                      check=check, note=f"not reachable yet; forced open from {include}")
        if name in REACHABLE:
            place, way = REACHABLE[name]
            base = play if place == "play" else menu
            shots.append(Shot("panel-" + name, caption, base + way, check=[path], fallback=forced,
                              daily_menu=name in NEEDS_DAILY_MENU, server=name in NEEDS_SERVER))
        else:
            shots.append(forced)
    # The contact form's two outcomes: the server took the message, or could not be reached.
    form = "@bizeYazinPanel/Image/bizeyazinarea/inputarea/"
    write = menu + REACHABLE["bizeYazinPanel"][1] + [
        f"type {form}emailfield player@example.com",
        f"type {form}bodyfield The library houses are great, thank you!",
        "tap @gonderButton", "wait 0.5"]
    shots.append(Shot("contact-sent", "Write to us: sent", write, check=["@bizeYazinPanel"],
                      server=True))
    shots.append(Shot("contact-failed", "Write to us: the server is away", write,
                      check=["@bizeYazinPanel"], note="the typed text stays for another try"))
    return shots


def first_answer(game, code):
    """The answer of house 1's first question, where a new player starts."""
    suffix = "" if code == "tr" else code.upper()
    path = os.path.join(os.path.dirname(game), "assets", "content", f"zorvellaData{suffix}.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.loads(base64.b64decode(f.read()))["1"][0]["answer"]
    except (OSError, ValueError, KeyError, IndexError):
        return ""


def run_before(game, lang, shot, data, env):
    """The earlier session of a shot, on the same data folder."""
    assets, steps = shot.before
    _, _, options, prelude = lang
    script = os.path.join(data, "before.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(prelude + steps + ["quit"]) + "\n")
    cmd = [game, "--script", script, "--data-dir", os.path.join(data, "data"), "--seed", "7"]
    cmd += options + (["--assets-dir", assets] if assets else [])
    try:
        proc = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=120)
    except subprocess.TimeoutExpired:
        return ["the earlier session did not end within 120 s"]
    bad = [line for line in proc.stdout.splitlines() if '"ok":false' in line]
    return [f"earlier session: {line}" for line in bad] + (
        [f"earlier session: exit code {proc.returncode}"] if proc.returncode else [])


def run_session(game, lang, shot, out_dir, work_dir):
    code, _, options, prelude = lang
    png = os.path.join(out_dir, code, shot.key + ".png")
    data = os.path.join(work_dir, f"{code}-{shot.key}" + ("" if shot.reachable else "-forced"))
    os.makedirs(data)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    early = run_before(game, lang, shot, data, env) if shot.before else []
    steps = ([] if shot.first_run or shot.before else prelude) + shot.steps
    steps = [step.replace("{answer}", first_answer(game, code)) for step in steps]
    if shot.first_run:
        # A device language the game does not offer, so it asks.
        options = ["--lang", "fr"] + (["--edition", "dutch"] if "--edition" in options else [])
    steps += [f"dump {path}" for path in shot.check + shot.gone]
    steps += [f"screenshot {png}", "log", "quit"]
    script = os.path.join(data, "session.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(steps) + "\n")
    cmd = [game, "--script", script, "--data-dir", os.path.join(data, "data"), "--seed", "7"]
    cmd += options
    if shot.window:
        cmd += ["--window", "--size", shot.window]
    if shot.assets:
        cmd += ["--assets-dir", shot.assets]
    settings = {}
    if shot.daily_menu:
        values = os.path.join(data, "remote_values.json")
        with open(values, "w", encoding="utf-8") as f:
            json.dump(DAILY_REMOTE_VALUES, f)
        settings["remoteConfigUrl"] = values
    if shot.server and SERVER_SETTINGS:
        settings.update(SERVER_SETTINGS)
    else:
        settings.update(REFUSING_SETTINGS)
    if settings:
        config = os.path.join(data, "config")
        os.makedirs(os.path.join(config, "quillmere"))
        with open(os.path.join(config, "quillmere", "settings.json"), "w", encoding="utf-8") as f:
            json.dump(settings, f)
        env["XDG_CONFIG_HOME"] = config
    try:
        proc = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=120)
        stdout, stderr, rc = proc.stdout, proc.stderr, proc.returncode
    except subprocess.TimeoutExpired:
        stdout, stderr, rc = "", "the session did not end within 120 s", -1
    problems = list(early)
    hidden, showing = [], []
    for line in stdout.splitlines():
        try:
            j = json.loads(line)
        except ValueError:
            continue
        if not j.get("ok", False):
            problems.append(f"{j.get('cmd')}: {j.get('error', j)}")
        elif j.get("cmd") == "dump":
            shown = j.get("activeInHierarchy", False)
            if j.get("path") in shot.gone and shown:
                showing.append(j.get("path"))
            elif j.get("path") in shot.check and not shown:
                hidden.append(j.get("path"))
    if hidden:
        problems.append("not showing: " + ", ".join(hidden))
    if showing:
        problems.append("still showing: " + ", ".join(showing))
    if rc != 0:
        problems.append(f"exit code {rc}")
    if not os.path.isfile(png):
        problems.append("no picture")
    with open(os.path.join(data, "output.txt"), "w", encoding="utf-8") as f:
        f.write(" ".join(cmd) + "\n\n" + stdout + "\n--- stderr\n" + stderr)
    return code, shot, problems


class GalleryServer:
    """The real game server on free ports of 127.0.0.1, with RANKED_PLAYERS on its boards."""

    def __init__(self, build, folder):
        os.makedirs(folder)
        self.proc = subprocess.Popen(
            [os.path.join(build, "quillmere-server"), "--data-dir", folder, "serve",
             "--account-port", "0", "--game-port", "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        # "listening on http://HOST:PORT (...) and http://HOST:PORT (...)"
        line = self.proc.stdout.readline()
        ports = [int(part.split(":")[-1]) for part in line.split() if part.startswith("http://")]
        if len(ports) != 2:
            self.stop()
            raise RuntimeError(f"the game server did not start: {line.strip()!r}")
        self.settings = {"serverHost": "127.0.0.1", "accountPort": ports[0],
                         "gamePort": ports[1]}
        import urllib.request
        for i, (nick, score) in enumerate(RANKED_PLAYERS):
            body = json.dumps({"uid": f"gallery{i}", "nickn": nick, "score": score}).encode()
            req = urllib.request.Request(f"http://127.0.0.1:{ports[1]}/api/basic/zv/save",
                                         data=body, headers={"Content-Type": "application/json"})
            urllib.request.urlopen(req, timeout=10).read()
        server = os.path.join(build, "quillmere-server")
        for kind, posts in (("inbox", INBOX_POSTS), ("depot", DEPOT_POSTS)):
            for date, subject, message in posts:
                subprocess.run([server, kind, "post", "--data-dir", folder]
                               + (["--everyone"] if kind == "inbox" else [])
                               + ["--subject", subject, "--message", message, "--date", date],
                               check=True, capture_output=True, timeout=30)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def write_index(out_dir, languages, shots, results, elapsed, unused):
    def figure(code, planned):
        shot, problems, extra = results.get((code, planned.key), (planned, ["not run"], []))
        rel = f"{code}/{shot.key}.png"
        klass = "bad" if problems else ("forced" if not shot.reachable else "")
        img = (f'<a href="{rel}"><img src="{rel}" loading="lazy" alt=""></a>'
               if os.path.isfile(os.path.join(out_dir, rel)) else '<div class="none">no picture</div>')
        notes = "".join(f"<small>{html.escape(n)}</small>"
                        for n in ([shot.note] if shot.note else []) + extra + problems)
        return (f'<figure class="{klass}">{img}<figcaption>{html.escape(shot.caption)}{notes}'
                f"</figcaption></figure>")

    parts = [
        "<!doctype html><html><head><meta charset='utf-8'><title>Quillmere gallery</title><style>",
        "body{font-family:'DejaVu Sans',sans-serif;background:#1b2238;color:#e8ecf6;margin:24px}",
        "h1{margin:0 0 4px}h2{margin:32px 0 8px;border-bottom:1px solid #3a4670;padding-bottom:4px}",
        "p{color:#aab3cc;max-width:70em}",
        ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(190px,1fr));gap:14px}",
        "figure{margin:0;background:#252e4a;border-radius:10px;padding:8px;border:2px solid transparent}",
        "figure.forced{border-color:#6b5a2a}figure.bad{border-color:#c0453a}",
        "img{width:100%;display:block;border-radius:6px}",
        ".none{aspect-ratio:9/16;display:flex;align-items:center;justify-content:center;background:#111}",
        "figcaption{font-size:14px;margin-top:6px}small{display:block;color:#c9b27a;font-size:11px}",
        "figure.bad small{color:#ff9b8f}",
        "</style></head><body>",
        "<h1>Quillmere gallery</h1>",
        f"<p>{len(shots)} shots in {len(languages)} languages, made by scripted headless sessions "
        f"in {elapsed:.1f} s. Gold frame: a panel no button opens yet, forced open from a copy of "
        "its scene file (scene texts and layout only, no values filled in). Red frame: the session "
        "reported a problem. Click a picture for full size.</p>",
    ]
    parts.append("<p>" + " · ".join(f"<a href='#{l[0]}'>{html.escape(l[1])}</a>" for l in languages)
                 + "</p>")
    forced = [s for s in shots
              if any(not results.get((l[0], s.key), (s,))[0].reachable for l in languages)]
    if forced:
        parts.append("<p>Not reachable yet: " +
                     ", ".join(html.escape(f"{s.caption} ({s.key[6:]})") for s in forced) + ".</p>")
    if unused:
        parts.append("<p>In the assets but not in the main scene yet, so not shown: " +
                     ", ".join(html.escape(u) for u in unused) + ".</p>")
    for lang in languages:
        code, name = lang[0], lang[1]
        parts.append(f"<h2 id='{code}'>{html.escape(name)} ({code})</h2><div class='grid'>")
        parts.extend(figure(code, s) for s in shots)
        parts.append("</div>")
    parts.append("</body></html>\n")
    with open(os.path.join(out_dir, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def main():
    args = parse_args()
    build = os.path.abspath(args.build)
    out_dir = os.path.abspath(args.out or os.path.join(build, "gallery"))
    game = os.path.join(build, "quillmere")
    assets = os.path.join(build, "assets")
    if not os.access(game, os.X_OK) or not os.path.isdir(os.path.join(assets, "scenes")):
        sys.exit(f"make_gallery: no built game in {build} (run make build first)")
    languages = LANGUAGES
    if args.only:
        wanted = set(args.only.split(","))
        languages = [l for l in LANGUAGES if l[0] in wanted]
        if not languages:
            sys.exit(f"make_gallery: none of the languages '{args.only}' is known")

    # Only the gallery's own folders are cleared; anything else in <out> stays.
    os.makedirs(out_dir, exist_ok=True)
    for sub in [l[0] for l in LANGUAGES] + ["variants", "sessions"]:
        shutil.rmtree(os.path.join(out_dir, sub), ignore_errors=True)
    for lang in languages:
        os.makedirs(os.path.join(out_dir, lang[0]))
    variants_dir = os.path.join(out_dir, "variants")
    work_dir = os.path.join(out_dir, "sessions")
    os.makedirs(variants_dir)
    os.makedirs(work_dir)

    panels = find_panels(assets)
    variants = {name: make_variant(assets, variants_dir, name, include, where)
                for name, _, include, where in panels}
    shots = shots_for(panels, variants)

    global SERVER_SETTINGS
    port = refusing_port()
    REFUSING_SETTINGS.update(serverHost="127.0.0.1", accountPort=port, gamePort=port)
    server = None
    if any(shot.server for shot in shots):
        try:
            server = GalleryServer(build, os.path.join(work_dir, "server"))
            SERVER_SETTINGS = server.settings
        except (OSError, RuntimeError, ValueError, subprocess.SubprocessError) as e:
            print(f"make_gallery: no game server ({e}); the rankings and the inbox stay empty")

    started = time.monotonic()
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [pool.submit(run_session, game, lang, shot, out_dir, work_dir)
                for lang in languages for shot in shots]
        retries = []
        for job in concurrent.futures.as_completed(jobs):
            code, shot, problems = job.result()
            results[(code, shot.key)] = (shot, problems, [])
            if problems and shot.fallback:
                lang = next(l for l in languages if l[0] == code)
                retries.append(pool.submit(run_session, game, lang, shot.fallback, out_dir, work_dir))
        for job in concurrent.futures.as_completed(retries):
            code, shot, problems = job.result()
            way = " then ".join(REACHABLE[shot.key[len("panel-"):]][1])
            results[(code, shot.key)] = (shot, problems, [f"the player's way ({way}) does not open it yet"])
    elapsed = time.monotonic() - started
    if server:
        server.stop()
    write_index(out_dir, languages, shots, results, elapsed, unused_object_files(assets))

    bad = sorted(k for k, (_, problems, _) in results.items() if problems)
    print(f"make_gallery: {len(results)} pictures in {elapsed:.1f} s -> {out_dir}/index.html")
    for code, key in bad:
        print(f"  {code}/{key}: {'; '.join(results[(code, key)][1])}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
