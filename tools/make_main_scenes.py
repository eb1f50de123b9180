#!/usr/bin/env python3
"""Writes the main menu and loading panel object files and the two main scenes.

The scenes differ only in their names; both hold the same managers and screens.
Run it after changing the layout here; the JSON it writes is what the game reads.
"""
import json
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")


def label(name, text, size, pos, dims, color="#ffffff", bold=False, anchor=None, pivot=None,
          h="center", rich=False):
    o = {"name": name, "position": pos, "size": dims,
         "components": [{"type": "Label", "text": text, "fontSize": size, "color": color,
                         "bold": bold, "hAlign": h, "vAlign": "middle", "wrap": True,
                         "richText": rich}]}
    if anchor:
        o["anchor"] = anchor
    if pivot:
        o["pivot"] = pivot
    return o


def button(name, text, pos, dims, handler=None, color="#ff7a59", text_color="#ffffff", size=34,
           active=True, text_name="Text"):
    comps = [{"type": "Image", "color": color, "cornerRadius": dims[1] / 2.5},
             {"type": "Button", "pressedScale": 0.95}]
    if handler:
        comps[1]["onClick"] = handler
    return {"name": name, "active": active, "position": pos, "size": dims, "components": comps,
            "children": [label(text_name, text, size, [0, 0], [dims[0] - 20, dims[1] - 8],
                               color=text_color, bold=True)]}


def stretch(name, children, active=True, color=None):
    o = {"name": name, "active": active, "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "children": children}
    if color:
        o["components"] = [{"type": "Image", "color": color}]
    return o


main_menu = stretch("mainmenuAreaCanvas", [
    stretch("background", [], color="#24325a"),
    {"name": "main", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "children": [
        {"name": "haneinfo", "position": [0, -60], "size": [420, 380],
         "components": [{"type": "Image", "color": "#2f4175", "cornerRadius": 36}],
         "children": [
             label("mainLevelText", "HANE 1", 24, [0, -160], [380, 36], color="#ffc93c", bold=True,
                   rich=True),
             {"name": "haneimg", "position": [0, -40], "size": [200, 200],
              "components": [{"type": "Image", "sprite": "art/houses/house01.svg",
                              "preserveAspect": True}]},
             label("hanename", "Başlangıç Hanesi", 30, [0, 100], [400, 44], bold=True),
             label("data", "1/16", 24, [0, 145], [400, 34], color="#c9d4f5"),
         ]},
    ]},
    {"name": "progressBarSliderMain", "position": [0, 160], "size": [360, 18],
     "components": [{"type": "Slider", "value": 0, "backgroundColor": "#3b4b7d",
                     "fillColor": "#a8cb5e"}]},
    label("levelText", "Seviye 1", 22, [0, 192], [400, 30], color="#c9d4f5", rich=True),
    label("levelText2", "Seviye 1", 20, [0, 445], [400, 30], color="#8e9bc4", rich=True),
    {"name": "mainDiamondBar", "anchor": [1, 0], "pivot": [1, 0], "position": [-20, 30],
     "size": [150, 56], "components": [{"type": "Image", "color": "#1a2444", "cornerRadius": 28}],
     "children": [label("Text", "250", 28, [14, 0], [110, 50], color="#7fe3ff", bold=True)]},
    {"name": "soundToggle", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 30],
     "size": [170, 56], "components": [{"type": "Image", "color": "#1a2444", "cornerRadius": 28},
                                       {"type": "Button", "onClick": "GlobalManager.soundSet"}],
     "children": [
         {"name": "soundSlider", "position": [-40, 0], "size": [60, 24],
          "components": [{"type": "Slider", "value": 1, "backgroundColor": "#3b4b7d",
                          "fillColor": "#a8cb5e"}]},
         label("soundStateText", "AÇIK", 22, [35, 0], [80, 40], bold=True),
     ]},
    button("oldStartButton", "▶", [0, 280], [300, 96], "GlobalManager.startGame"),
    button("singleStartButton", "▶", [0, 280], [300, 96], "GlobalManager.startGame",
           active=False),
    button("multiStartButton", "▶", [-110, 280], [200, 96], "GlobalManager.startGame",
           active=False),
    button("dailyPuzzleButton", "Günlük Bulmaca", [110, 280], [200, 96], None, color="#4fb3bf",
           size=24, active=False, text_name="mainGunlukBulmacaText"),
    button("haneScreenButton", "HANELER", [0, 390], [220, 64], "GameButtonsManager.haneScreen",
           color="#4fb3bf", size=24),
    label("sesler", "SESLER", 16, [105, 98], [170, 22], color="#c9d4f5", anchor=[0, 0]),
    {"include": "main/main_logo.json"},
    {"include": "main/daily_puzzle_screen.json"},
    {"include": "main/collection_screen.json"},
])

loading_panel = stretch("loaderPanel", [
    stretch("background", [], color="#24325a"),
    {"include": "main/loading_logos.json"},
    {"name": "loader", "position": [0, 60], "size": [360, 22],
     "components": [{"type": "Slider", "value": 0, "backgroundColor": "#3b4b7d",
                     "fillColor": "#ffc93c"}]},
    label("loadingText", "YÜKLENİYOR...", 24, [0, 110], [400, 40], color="#c9d4f5"),
])

# Panels over the play screen, and panels over every screen (the loading panel stays on top).
PLAY_PANELS = ["end_of_set_panel", "hane_finish_area", "hane_finish_area2", "hane_finish_area3",
               "finish_panel", "diamond_earn_panel", "ask_friend_info_box", "quit_panel"]
PANELS = ["hane_screen", "quit_panel_main", "save_panel", "rate_us_panel", "settings_panel", "language_panel",
          "nick_area", "scoreboard_area", "ad_not_loaded_panel", "diamond_area_ads"]

# The play screen's own bar: diamonds and the way back to the main menu.
menu_area = {"name": "menuAreaCanvas", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 0],
             "pivot": [0.5, 0], "size": [0, 70], "position": [0, 8], "children": [
    {"name": "gameDiamondBar", "anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-16, 0],
     "size": [140, 52], "components": [{"type": "Image", "color": "#1a2444", "cornerRadius": 26}],
     "children": [label("Text", "250", 26, [12, 0], [100, 46], color="#7fe3ff", bold=True)]},
]}

STUBS = ["AdsManager", "AdmostManager", "GiftManager", "NetworkManager", "GameButtonsManager",
         "InboxManager", "BilgiDeposuManager", "CountdownManager", "LocalNotificationManager",
         "RankManager", "ScoreManager", "ButterflyManager", "DiamondTimer",
         "DailyPuzzleManager", "PrivateAdsManager"]


def controller():
    houses = ["art/houses/house%02d.svg" % i for i in range(1, 21)]
    libraries = ["art/houses/house%02d.svg" % i for i in range(21, 27)]
    comps = [
        {"type": "PermData"},
        {"type": "QuestionBase"},
        {"type": "GlobalManager", "haneImgs": houses, "haneImgs2": libraries},
        # The play screen's button row is the object the design calls "gamebuttons".
        {"type": "AnimationManager", "buttonArea": "@gamebuttons"},
        {"type": "LevelManager"},
        {"type": "DiamondManager"},
        {"type": "LocalizationManager"},
        {"type": "FBaseManager"},
        {"type": "UMPManager"},
        {"type": "EventController"},
        {"type": "RateUsManager"},
    ]
    comps += [{"type": "IpucuManager"}, {"type": "LetterControl", "player": "@letterPlayer"}]
    comps += [{"type": name} for name in STUBS]
    return {"name": "controller", "size": [0, 0], "components": comps}


def main_scene(name):
    return {"name": name, "screen": [540, 960], "root": {"name": name, "children": [
        controller(),
        {"name": "networkControls", "size": [0, 0], "components": [{"type": "MessageNetwork"}]},
        {"name": "dataRemover", "active": False, "size": [0, 0],
         "components": [{"type": "DataRemover"}]},
        {"include": "main/sounds.json"},
        {"include": "main/play_area.json"},
        {"include": "main/letter_area.json"},
        {"include": "main/menu_area.json"},
        {"include": "main/main_menu.json"},
        {"name": "playPanels", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "children": [{"include": "main/" + f + ".json"} for f in PLAY_PANELS]},
        {"name": "panels", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "children": [{"include": "main/" + f + ".json"} for f in PANELS]},
        {"include": "main/loading_panel.json"},
    ]}}


def write(path, doc):
    with open(os.path.join(HERE, path), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "main"), exist_ok=True)
    write("main/main_menu.json", main_menu)
    write("main/loading_panel.json", loading_panel)
    write("main/menu_area.json", menu_area)
    write("Main.json", main_scene("Main"))
    write("MainDU.json", main_scene("MainDU"))
