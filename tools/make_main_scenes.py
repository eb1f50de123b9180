#!/usr/bin/env python3
"""Writes the main menu, logo and loading panel object files and the two main scenes.

The scenes differ only in their names; both hold the same managers and screens.
Run it after changing the layout here; the JSON it writes is what the game reads.
"""
import json
import os

import scene_json

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")


THEME = "styles/theme.json"
with open(os.path.join(HERE, THEME), encoding="utf-8") as f:
    TOKENS = json.load(f)["designTokens"]
C = TOKENS["palette"]
TYPE = TOKENS["typeScale"]
R = TOKENS["radii"]


def label(name, text, role, pos, dims, color=None, anchor=None, pivot=None, h="center",
          rich=False, wrap=True, size=None):
    """A label in one of the theme's text styles; it shrinks rather than cut a long text."""
    fs = size or TYPE[role]["size"]
    o = {"name": name, "position": pos, "size": dims,
         "components": [{"type": "Label", "text": text, "fontSize": fs,
                         "color": color or C["white"], "bold": TYPE[role]["bold"], "hAlign": h,
                         "vAlign": "middle", "wrap": wrap, "richText": rich, "bestFit": True,
                         "minSize": max(12, int(fs * 0.55)), "maxSize": fs}]}
    if anchor:
        o["anchor"] = anchor
    if pivot:
        o["pivot"] = pivot
    return o


def icon(sprite, dims, pos=(0, 0), name="icon", anchor=None, pivot=None):
    o = {"use": "icon", "name": name, "position": list(pos), "size": dims,
         "components": [{"type": "Image",
                         "sprite": sprite if "/" in sprite else "art/ui/%s.svg" % sprite,
                         "preserveAspect": True, "raycastTarget": False}]}
    if anchor:
        o["anchor"] = anchor
    if pivot:
        o["pivot"] = pivot
    return o


# Button faces of the theme: primary coral and secondary teal carry ink text, neutral white.
FACES = {"primary": (C["coral"], C["ink"]), "secondary": (C["teal"], C["ink"]),
         "neutral": (C["card"], C["white"])}


def button(name, text, pos, dims, handler=None, kind="primary", role="button", active=True,
           text_name="Text", sprite=None):
    face, ink = FACES[kind]
    comps = [{"type": "Image", "color": face, "cornerRadius": min(R["button"], dims[1] / 2)},
             {"type": "Button", "transition": "scale", "pressedScale": 0.95}]
    if handler:
        comps[1]["onClick"] = handler
    text_w = dims[0] - 24 - (dims[1] if sprite and text else 0)
    kids = [label(text_name, text, role, [dims[1] / 2 if sprite and text else 0, 0],
                  [text_w, dims[1] - 8], color=ink)]
    if sprite:
        side = dims[1] * (0.55 if text else 0.85)
        kids.append(icon(sprite, [side, side], (-(dims[0] / 2 - dims[1] * 0.6) if text else 0, 0)))
    return {"name": name, "active": active, "position": pos, "size": dims, "components": comps,
            "children": kids}


def stretch(name, children, active=True, color=None):
    o = {"name": name, "active": active, "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "children": children}
    if color:
        o["components"] = [{"type": "Image", "color": color}]
    return o


def pill(name, text, pos, dims, sprite, anchor, pivot, components_extra=(), children_extra=()):
    """A counter or toggle: a dark pill with an icon at the left and its value."""
    comps = [{"type": "Image", "color": C["navyDeep"], "cornerRadius": dims[1] / 2}]
    comps += list(components_extra)
    side = dims[1] - 16
    kids = [label("Text", text, "heading", [side / 2 + 4, 0], [dims[0] - side - 32, dims[1] - 8],
                  wrap=False)]
    kids += list(children_extra)
    kids.append(icon(sprite, [side, side], (10, 0), name="pillIcon", anchor=[0, 0.5], pivot=[0, 0.5]))
    return {"name": name, "anchor": anchor, "pivot": pivot, "position": pos, "size": dims,
            "components": comps, "children": kids}


def sound_toggle():
    o = pill("soundToggle", "", [20, 30], [200, 56], "sound_on", [0, 0], [0, 0],
             components_extra=[{"type": "Button", "onClick": "GlobalManager.soundSet",
                                "transition": "scale", "pressedScale": 0.95}])
    # The toggle's own parts: the slider and the state word (which shrinks, never breaks).
    o["children"] = [
        # The slider only shows the state; taps go to the toggle around it.
        {"name": "soundSlider", "position": [-28, 0], "size": [44, 20],
         "components": [{"type": "Slider", "value": 1, "backgroundColor": C["card"],
                         "fillColor": C["leaf"], "interactable": False}]},
        label("soundStateText", "AÇIK", "body", [48, 0], [92, 40], wrap=False, size=22),
        icon("sound_on", [34, 34], (12, 0), name="pillIcon", anchor=[0, 0.5], pivot=[0, 0.5]),
    ]
    for c in o["children"][1]["components"]:
        c["bold"] = True
    return o


def rank_button():
    """The rankings button: a trophy and the player's all-time place, between the sound switch
    and the diamonds. The place reads "#-" until the server has given one in this run."""
    o = pill("rankButton", "#-", [25, 30], [126, 56], "rankings", [0.5, 0], [0.5, 0],
             components_extra=[{"type": "Button", "onClick": "RankManager.rankButtonClickAction",
                                "transition": "scale", "pressedScale": 0.95}])
    o["children"][0]["name"] = "mainRankText"
    return o


def logo(name, sprite, active):
    """The emblem picture with the game's name under it (no text inside the picture)."""
    return {"name": name, "anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, 0],
            "size": [240, 120], "active": active,
            "components": [{"type": "Image", "sprite": "art/logo/%s.svg" % sprite,
                            "preserveAspect": True, "raycastTarget": False}],
            "children": [dict(label("title", "QUILLMERE", "display", [0, 2], [420, 56], size=44),
                              anchor=[0.5, 1], pivot=[0.5, 0])]}


def logos(name, prefix, y):
    return {"name": name, "anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, y],
            "size": [240, 180], "children": [logo(prefix, "logo_tr", True),
                                             logo(prefix + "En", "logo_en", False)]}


def daily_button():
    o = button("dailyPuzzleButton", "Günlük Bulmaca", [110, 290], [200, 96],
               "DailyPuzzleManager.enterDailyPuzzleAreaButton", kind="secondary", role="body",
               active=False, text_name="mainGunlukBulmacaText")
    # The marker that today's puzzle is waiting.
    o["children"].append({"name": "alert", "active": False, "anchor": [1, 0], "position": [-10, 10],
                          "size": [26, 26], "components": [{"type": "Image", "color": "#e04b4b",
                                                            "cornerRadius": 13,
                                                            "raycastTarget": False}]})
    return o


def badge(name):
    """The count of unread items on a menu button's corner; white numbers on a red that keeps
    them readable."""
    text = label("Text", "1", "caption", [0, 0], [34, 26], wrap=False, size=16)
    text["components"][0]["bold"] = True
    return {"name": name, "active": False, "anchor": [1, 0], "position": [-4, 4], "size": [30, 30],
            "components": [{"type": "Image", "color": "#c0392b", "cornerRadius": 15,
                            "raycastTarget": False}],
            "children": [text]}


def corner(name, sprite, pos, handler, anchor=None, pivot=None, side=60):
    """A round icon button of the menu's corners and bottom row."""
    # ButtonAction: only the round disc takes taps, not the corners of its square, so two
    # neighbouring buttons never steal each other's taps.
    o = {"name": name, "position": pos, "size": [side, side],
         "components": [{"type": "Image", "color": C["card"], "cornerRadius": side / 2},
                        {"type": "Button", "onClick": handler, "transition": "scale",
                         "pressedScale": 0.92},
                        {"type": "ButtonAction"}],
         "children": [icon(sprite, [side * 0.58, side * 0.58])]}
    if anchor:
        o["anchor"] = anchor
    if pivot:
        o["pivot"] = pivot
    return o


main_menu = stretch("mainmenuAreaCanvas", [
    stretch("background", [], color=C["navy"]),
    {"name": "main", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "children": [
        {"name": "haneinfo", "position": [0, -20], "size": [420, 330],
         "components": [{"type": "Image", "color": C["card"], "cornerRadius": R["card"]}],
         "children": [
             label("mainLevelText", "HANE 1", "heading", [0, -135], [380, 36], color=C["gold"],
                   rich=True, size=24),
             {"name": "haneimg", "position": [0, -30], "size": [170, 170],
              "components": [{"type": "Image", "sprite": "art/houses/house01.svg",
                              "preserveAspect": True}]},
             label("hanename", "Başlangıç Hanesi", "heading", [0, 82], [390, 44], size=30),
             label("data", "1/16", "body", [0, 125], [390, 32], color=C["mist"]),
         ]},
    ]},
    {"use": "progressBar", "name": "progressBarSliderMain", "position": [0, 172], "size": [360, 18]},
    label("levelText", "Seviye 1", "body", [0, 202], [400, 30], color=C["mist"], rich=True),
    pill("mainDiamondBar", "250", [-20, 30], [150, 56], "diamond", [1, 0], [1, 0]),
    pill("scoreTextMain", "0", [-20, 160], [130, 48], "star", [1, 0], [1, 0]),
    sound_toggle(),
    rank_button(),
    button("oldStartButton", "", [0, 290], [300, 96], "GlobalManager.startGame", sprite="play"),
    button("singleStartButton", "", [0, 290], [300, 96], "GlobalManager.startGame",
           active=False, sprite="play"),
    button("multiStartButton", "", [-110, 290], [200, 96], "GlobalManager.startGame",
           active=False, sprite="play"),
    daily_button(),
    # The house map: a picture says it in every language.
    button("haneScreenButton", "", [0, 398], [120, 72], "GameButtonsManager.haneScreen",
           kind="secondary", sprite="art/houses/house07.svg"),
    # The bottom row around the house map, and the exit and other-games buttons under the
    # diamonds; a sub-screen hides the corner buttons.
    corner("languageButton", "language", [-222, 398], "GameButtonsManager.languageShow"),
    corner("settingsButton", "settings", [-150, 398], "GameButtonsManager.openSettings"),
    corner("mainShareButton", "share", [150, 398], "SocialShareManager.shareSocial"),
    corner("messageButton", "messages", [222, 398], "GameButtonsManager.openInboxScreen"),
    corner("digeroyunlarButton", "games", [-84, 96], "GameButtonsManager.openDigeroyunlarPanel",
           anchor=[1, 0], pivot=[1, 0], side=52),
    corner("exitButton", "exit", [-20, 96], "GameButtonsManager.openQuitPanelMain",
           anchor=[1, 0], pivot=[1, 0], side=52),
    # Cloud save and load, under the sound switch.
    corner("savePanelButton", "cloud_save", [20, 124], "GameButtonsManager.openSavePanel",
           anchor=[0, 0], pivot=[0, 0], side=52),
    # The info depot beside it.
    corner("bilgiDeposuButton", "info", [84, 124], "GameButtonsManager.bilgiDeposuScreen",
           anchor=[0, 0], pivot=[0, 0], side=52),
    label("sesler", "SESLER", "caption", [120, 100], [200, 22], color=C["mist"], anchor=[0, 0],
          size=16),
    {"include": "main/sponsor_banner.json"},
    {"include": "main/main_logo.json"},
    {"include": "main/main_gift_area.json"},
    {"include": "main/daily_puzzle_screen.json"},
    {"include": "main/collection_screen.json"},
])
# The unread counts of the inbox and the info depot sit on their buttons.
for o in main_menu["children"]:
    if o.get("name") in ("messageButton", "bilgiDeposuButton"):
        o["children"].append(badge("inboxBadge" if o["name"] == "messageButton" else "bilgiBadge"))
# The menu is refreshed each time it is shown (start buttons, level caption).
main_menu["components"] = [{"type": "MainModifier"}]

main_logo = logos("mainLogos", "mainLogo", 104)

loading_panel = stretch("loaderPanel", [
    stretch("background", [], color=C["navy"]),
    {"include": "main/loading_logos.json"},
    {"use": "progressBar", "name": "loader", "position": [0, 60], "size": [360, 22],
     "components": [{"type": "Slider", "value": 0, "backgroundColor": C["card"],
                     "fillColor": C["gold"]}]},
    label("loadingText", "YÜKLENİYOR...", "body", [0, 110], [400, 40], color=C["mist"], size=24),
])

loading_logos = dict(logos("loadingLogos", "loadingLogo", 0), anchor=[0.5, 0.5], pivot=[0.5, 0.5],
                     position=[0, -190])

# Panels over the play screen, and panels over every screen (the loading panel stays on top).
PLAY_PANELS = ["end_of_set_panel", "hane_finish_area", "hane_finish_area2", "hane_finish_area3",
               "finish_panel", "diamond_earn_panel", "ask_friend_info_box", "quit_panel",
               "set_finished_area", "diamond_earn_in_game_area", "earning_panel",
               "bf_no_internet_box", "game_info_box"]
# The "ad not loaded" note comes late: it answers the buttons of the gift popups beneath it.
PANELS = ["hane_screen", "inbox_screen", "bilgi_deposu_screen", "bize_yazin_panel", "quit_panel_main", "save_panel", "rate_us_panel", "settings_panel", "language_panel",
          "consent_panel", "other_games_panel", "share_sheet",
          "nick_area", "scoreboard_area", "diamond_area_ads",
          "earned_pul_area", "house_ad_panel", "gift_info", "ad_not_loaded_panel", "reward_effects"]


def modal(name, height, title_name, title, children, close_handler):
    """A cream panel over a dim, with its title and a round close button at the top right."""
    top = -height / 2
    kids = [{"name": "dim", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
             "components": [{"type": "Image", "color": C["navyDeep"], "raycastTarget": True}],
             "alpha": 0.75},
            {"name": "box", "size": [470, height],
             "components": [{"type": "Image", "color": C["cream"], "cornerRadius": R["panel"],
                             "raycastTarget": True},
                            {"type": "PanelAnimation", "speed": 0.15}],
             "children": [dict(label(title_name, title, "heading", [0, top + 46], [380, 50],
                                     color=C["ink"], wrap=False))] + children},
            {"name": "closeButton", "position": [221, top - 22], "size": [56, 56],
             "components": [{"type": "Image", "color": C["card"], "cornerRadius": 28},
                            {"type": "Button", "onClick": close_handler, "transition": "scale"}],
             "children": [icon("close", [28, 28], name="closeIcon")]}]
    return {"name": name, "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [0, 0], "children": kids}


consent_panel = modal("consent", 360, "izinTitle", "REKLAM İZNİ", [
    label("izinText", "Sana daha ilgili reklamlar gösterebilmemiz için verilerini kullanmamıza "
          "izin verir misin?", "body", [0, -20], [400, 130], color=C["ink"]),
    button("izinEvetButton", "EVET", [-100, 110], [180, 64], "GameButtonsManager.consentYes",
           text_name="izinEvet"),
    button("izinHayirButton", "HAYIR", [100, 110], [180, 64], "GameButtonsManager.consentNo",
           kind="secondary", text_name="izinHayir"),
], "GameButtonsManager.consentNo")

# Filled from the "otherGames" setting: one entry per game, made from the template.
other_games_panel = modal("digeroyunlarPanel", 520, "digerOyunlar", "DİĞER OYUNLARIMIZ", [
    {"name": "list", "position": [0, 20], "size": [400, 380],
     "components": [{"type": "LayoutGroup", "direction": "vertical", "spacing": 12,
                     "childAlignment": "upperCenter"}],
     "children": [dict(button("gameEntry", "", [0, 0], [380, 64], None, kind="secondary",
                              role="body"), active=False)]},
    label("digerOyunYok", "Yakında yeni oyunlar!", "body", [0, 0], [400, 60], color=C["ink"]),
], "GameButtonsManager.closeDigeroyunlarPanel")

# The game's own share sheet: the text, a copy button and the web share pages.
share_sheet = modal("shareSheet", 600, "shareTitle", "PAYLAŞ", [
    {"name": "preview", "position": [0, -110], "size": [410, 220],
     "components": [{"type": "Image", "color": C["white"], "cornerRadius": R["box"]}],
     "children": [label("shareSheetText", "", "caption", [0, 0], [386, 204], color=C["ink"],
                        h="left")]},
    button("copyButton", "Panoya kopyala", [0, 50], [400, 64], "SocialShareManager.copyShare",
           role="body", sprite="copy"),
    dict(label("shareCopied", "Kopyalandı!", "caption", [0, 96], [300, 24], color=C["ink"]),
         active=False),
    button("whatsappButton", "WhatsApp", [-102, 150], [196, 60],
           {"handler": "SocialShareManager.shareVia", "arg": "whatsapp"}, kind="secondary",
           role="body"),
    button("telegramButton", "Telegram", [102, 150], [196, 60],
           {"handler": "SocialShareManager.shareVia", "arg": "telegram"}, kind="secondary",
           role="body"),
    button("xButton", "X", [-102, 222], [196, 60],
           {"handler": "SocialShareManager.shareVia", "arg": "x"}, kind="secondary", role="body"),
    button("emailButton", "E-posta", [102, 222], [196, 60],
           {"handler": "SocialShareManager.shareVia", "arg": "email"}, kind="secondary",
           role="body"),
], "SocialShareManager.closeShareSheet")
# The services pop in one after another each time the sheet opens.
share_sheet["components"] = [{"type": "ItemAnimator", "delay": 0.14, "items": [
    "@shareSheet/box/" + b for b in ("whatsappButton", "telegramButton", "xButton", "emailButton")]}]
for o in share_sheet["children"][1]["children"]:
    if o["name"] == "shareCopied":
        o["components"].append({"type": "AutoDisable", "disableAfterSeconds": 2})

# The play screen's own bar: diamonds and the way back to the main menu.
# It sits in the bottom-left corner, clear of the house caption and the letter wheel.
menu_area = {"name": "menuAreaCanvas", "active": False, "anchorMin": [0, 1], "anchorMax": [1, 1],
             "pivot": [0.5, 1], "size": [0, 60], "position": [0, -12], "children": [
    pill("gameDiamondBar", "250", [14, 0], [136, 52], "diamond", [0, 0.5], [0, 0.5]),
    {"include": "main/house_banner.json"},
]}

STUBS = ["AdsManager", "AdmostManager", "GiftManager", "NetworkManager", "GameButtonsManager",
         "CountdownManager", "LocalNotificationManager",
         "ButterflyManager", "DiamondTimer",
         "PrivateAdsManager"]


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
        {"type": "PlayHelpManager"},
        {"type": "PlayerOptions"},
        {"type": "SocialShareManager"},
        {"type": "AdjustManager"},
        {"type": "FBManager"},
        {"type": "AnalyticsUploader"},
        {"type": "Optim"},
    ]
    comps += [{"type": "IpucuManager"}, {"type": "LetterControl", "player": "@letterPlayer"}]
    comps.append({"type": "ScoreManager", "scoreText": "@scoreText/Text",
                  "scoreTextMain": "@scoreTextMain/Text", "starEndPoint": "@scoreText/scoreIcon"})
    # The panel's list holder; another "container" lives on the play screen.
    comps.append({"type": "RankManager",
                  "container": "@scoreboardArea/box/scoreScroll/scoreViewport/container"})
    import make_reward_scenes
    rewards = make_reward_scenes.managers()
    comps += [rewards.get(name, {"type": name}) for name in STUBS]
    import make_message_scenes
    comps += make_message_scenes.managers()
    import make_daily_scenes
    comps.append(make_daily_scenes.manager())
    return {"name": "controller", "size": [0, 0], "components": comps}


def main_scene(name):
    return {"name": name, "screen": [540, 960], "templateFiles": [THEME], "root": {"name": name, "children": [
        controller(),
        {"name": "networkControls", "size": [0, 0], "components": [{"type": "MessageNetwork"},
                                                                    {"type": "GameDataNetwork"}]},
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
        # Short notes to the player (a hint refused, a save that failed) over every screen.
        {"include": "main/notice_bar.json"},
        {"include": "main/loading_panel.json"},
    ]}}


def write(path, doc):
    scene_json.write(os.path.join(HERE, path), doc)


if __name__ == "__main__":
    import make_daily_scenes
    os.makedirs(os.path.join(HERE, "main"), exist_ok=True)
    make_daily_scenes.write_files()
    import make_reward_scenes
    make_reward_scenes.write_files()
    import make_message_scenes
    make_message_scenes.write_files()
    write("main/main_menu.json", main_menu)
    write("main/loading_panel.json", loading_panel)
    write("main/menu_area.json", menu_area)
    write("main/main_logo.json", main_logo)
    write("main/loading_logos.json", loading_logos)
    write("main/consent_panel.json", consent_panel)
    write("main/other_games_panel.json", other_games_panel)
    write("main/share_sheet.json", share_sheet)
    write("Main.json", main_scene("Main"))
    write("MainDU.json", main_scene("MainDU"))
