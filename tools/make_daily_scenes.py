#!/usr/bin/env python3
"""Writes the daily puzzle's object files: the calendar screen, the stamp collection, the
set-finished panel, the stamp-earned panel and the two coin effects; and gives the controller's
DailyPuzzleManager entry (its screen objects, colours and cities) to make_main_scenes.py.

make_main_scenes.py runs this as part of writing the main scenes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_main_scenes as m  # noqa: E402

C, R = m.C, m.R
SCREEN = "mainmenuAreaCanvas/dailyPuzzleScreen"
COLLECTION = "mainmenuAreaCanvas/koleksiyonScreen"

# The stamps, in the order they are earned: three a calendar, five calendars.
# Names in TR, EN, ES, DE, RU, DU.
CITIES = [
    ("istanbul", ["İstanbul", "Istanbul", "Estambul", "Istanbul", "Стамбул", "Istanboel"]),
    ("paris", ["Paris", "Paris", "París", "Paris", "Париж", "Parijs"]),
    ("london", ["Londra", "London", "Londres", "London", "Лондон", "Londen"]),
    ("rome", ["Roma", "Rome", "Roma", "Rom", "Рим", "Rome"]),
    ("cairo", ["Kahire", "Cairo", "El Cairo", "Kairo", "Каир", "Caïro"]),
    ("moscow", ["Moskova", "Moscow", "Moscú", "Moskau", "Москва", "Moskou"]),
    ("berlin", ["Berlin", "Berlin", "Berlín", "Berlin", "Берлин", "Berlijn"]),
    ("amsterdam", ["Amsterdam", "Amsterdam", "Ámsterdam", "Amsterdam", "Амстердам", "Amsterdam"]),
    ("athens", ["Atina", "Athens", "Atenas", "Athen", "Афины", "Athene"]),
    ("barcelona", ["Barselona", "Barcelona", "Barcelona", "Barcelona", "Барселона", "Barcelona"]),
    ("new_york", ["New York", "New York", "Nueva York", "New York", "Нью-Йорк", "New York"]),
    ("tokyo", ["Tokyo", "Tokyo", "Tokio", "Tokio", "Токио", "Tokio"]),
    ("sydney", ["Sidney", "Sydney", "Sídney", "Sydney", "Сидней", "Sydney"]),
    ("rio", ["Rio de Janeiro", "Rio de Janeiro", "Río de Janeiro", "Rio de Janeiro",
             "Рио-де-Жанейро", "Rio de Janeiro"]),
    ("agra", ["Agra", "Agra", "Agra", "Agra", "Агра", "Agra"]),
]
CODES = ["TR", "EN", "ES", "DE", "RU", "DU"]
BLACK_PUL = "art/stamps/black.svg"

# The calendar's colours: cells carry ink numbers, so every state stays readable.
COLOURS = {
    "dayCompleted": C["leaf"], "dayToday": C["gold"], "dayDisabled": "#8e9cc4",
    "startButtonActive": C["coral"], "startButtonDisabled": "#8e9cc4",
    "pulActive": "#ffffff", "pulPassive": "#ffffff59",
}


def stamp(city):
    return "art/stamps/%s.svg" % city


def rgba(hex_colour):
    h = hex_colour.lstrip("#")
    vals = [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)] + [int(h[6:8], 16) / 255 if len(h) == 8 else 1]
    return [round(v, 3) for v in vals]


def image(name, dims, pos=(0, 0), sprite=None, color=None, anchor=None, pivot=None, radius=None,
          raycast=False):
    comp = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        comp.update(sprite=sprite, preserveAspect=True)
    if color:
        comp["color"] = color
    if radius:
        comp["cornerRadius"] = radius
    o = {"name": name, "position": list(pos), "size": dims, "components": [comp]}
    if anchor:
        o["anchor"] = anchor
    if pivot:
        o["pivot"] = pivot
    return o


def icon_button(name, sprite, pos, handler, anchor=(0, 0), pivot=(0, 0), side=56):
    return {"name": name, "anchor": list(anchor), "pivot": list(pivot), "position": list(pos),
            "size": [side, side],
            "components": [{"type": "Image", "color": C["card"], "cornerRadius": side / 2},
                           {"type": "Button", "transition": "scale", "pressedScale": 0.95,
                            "onClick": handler}],
            "children": [m.icon(sprite, [side / 2, side / 2])]}


def top(o, y):
    o.update(anchor=[0.5, 0], pivot=[0.5, 0], position=[o["position"][0], y])
    return o


def modal(name, children, active=False):
    """A dimmed screen with a panel in the middle."""
    return {"name": name, "active": active, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [0, 0], "children": [{"use": "modalDim"}] + children}


# --- the calendar ---

def day_cell(k):
    col, row = (k - 1) % 7, (k - 1) // 7
    x, y = -192 + col * 64, -96 + row * 64
    return {"name": "day%d" % k, "position": [x, y], "size": [56, 56],
            "components": [{"type": "Image", "color": COLOURS["dayDisabled"], "cornerRadius": 14}],
            "children": [m.label("Text", str(k), "heading", [0, 0], [52, 40], color=C["ink"],
                                 wrap=False, size=24)]}


def info_area():
    panel = {"use": "creamCard", "name": "infoPanel", "size": [460, 300], "children": [
        m.label("infoText", "", "body", [0, -50], [400, 150], color=C["ink"]),
        m.button("tamamButton", "TAMAM", [0, 90], [220, 72], "DailyPuzzleManager.closeInfoArea",
                 text_name="tamamText"),
    ]}
    return modal("infoArea", [panel])


def daily_screen():
    stamps = {"name": "pulRow", "position": [0, -175], "size": [420, 120], "children": [
        image("pul%d" % i, [112, 112], (-140 + (i - 1) * 140, 0), sprite=stamp(CITIES[i - 1][0]),
              color=COLOURS["pulPassive"]) for i in (1, 2, 3)]}
    calendar = {"use": "card", "name": "calendarCard", "position": [0, 28], "size": [476, 276],
                "children": [{"name": "daysArea", "size": [448, 256],
                              "children": [day_cell(k) for k in range(1, 29)]}]}
    play = m.button("playButton", "Oyna", [0, 0], [300, 84], "DailyPuzzleManager.playButtonAction",
                    text_name="buttonOyna")
    play.update(anchor=[0.5, 1], pivot=[0.5, 1], position=[0, -196])
    coll = m.button("collectionButton", "Koleksiyon", [0, 0], [300, 70],
                    "DailyPuzzleManager.openCollectionArea", kind="secondary", role="body",
                    text_name="buttonKoleksiyon")
    coll.update(anchor=[0.5, 1], pivot=[0.5, 1], position=[0, -104])
    return {"name": "dailyPuzzleScreen", "active": False, "anchorMin": [0, 0],
            "anchorMax": [1, 1], "size": [0, 0], "children": [
        {"use": "screenBackground", "components": [{"type": "Image", "color": C["navy"],
                                                    "raycastTarget": True}]},
        top(m.label("titleGunlukBulmacaText", "GÜNLÜK BULMACA", "title", [0, 0], [400, 60],
                    color=C["gold"], wrap=False), 30),
        icon_button("dailyBackButton", "back", [20, 32], "GameButtonsManager.backToMain"),
        top(m.label("gunText", "1. Gün", "heading", [0, 0], [400, 44], wrap=False), 104),
        top({"use": "progressBar", "name": "dailyProgress", "position": [0, 0], "size": [400, 18],
             "components": [{"type": "Slider", "value": 1 / 28, "backgroundColor": C["card"],
                             "fillColor": C["gold"]}]}, 156),
        stamps, calendar, play, coll, info_area(),
    ]}


# --- the collection ---

def collection_slot(side, s):
    x = -118 if side == 1 else 118
    o = image(str(side), [72, 72], (x - 80, 0), sprite=BLACK_PUL, color="#000000")
    o["children"] = [m.label("Text", "?", "body", [124, 0], [150, 56], h="left", color=C["white"])]
    o["children"][0]["anchor"] = [0.5, 0.5]
    return o


def collection_screen():
    rows = []
    for r in range((len(CITIES) + 1) // 2):
        rows.append({"name": "row%d" % (r + 1), "position": [0, -330 + r * 94], "size": [500, 86],
                     "children": [collection_slot(side, 2 * r + side) for side in (1, 2)
                                  if 2 * r + side <= len(CITIES)]})
    return {"name": "koleksiyonScreen", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [0, 0], "children": [
        {"use": "screenBackground", "components": [{"type": "Image", "color": C["navy"],
                                                    "raycastTarget": True}]},
        top(m.label("titleKoleksiyon", "KOLEKSİYON", "title", [0, 0], [400, 60], color=C["gold"],
                    wrap=False), 30),
        icon_button("closeButton", "close", [-20, 32], "GameButtonsManager.backToMain",
                    anchor=(1, 0), pivot=(1, 0)),
        {"name": "collectionContents", "position": [0, 60], "size": [500, 760], "children": rows},
    ]}


# --- panels ---

def reward_row(name, with_stamp, active):
    kids = [m.icon("diamond", [56, 56], (-60 if with_stamp else -40, 0)),
            m.label("Text", "+20", "title", [(-60 if with_stamp else -40) + 70, 0], [90, 50],
                    color=C["ink"], h="left", wrap=False)]
    if with_stamp:
        kids += [m.icon("art/stamps/blank.svg", [64, 64], (80, 0)),
                 m.label("pulPlus", "+1", "title", [150, 0], [70, 50], color=C["ink"], h="left",
                         wrap=False)]
    return {"name": name, "active": active, "position": [0, 60], "size": [380, 80],
            "children": kids}


def set_finished_area():
    panel = {"use": "creamCard", "name": "setFinishedPanel", "size": [460, 540], "children": [
        m.label("finishAreaTitle", "1. Gün", "title", [0, -210], [400, 56], color=C["ink"],
                wrap=False),
        m.label("setNoText", "1/3", "display", [0, -130], [300, 70], color=C["ink"], wrap=False),
        m.label("finishedText", "Tamamlandı!", "heading", [0, -50], [400, 48], color=C["ink"]),
        reward_row("withOutPulArea", False, True),
        reward_row("withPulArea", True, False),
        m.button("devamButton", "Devam", [0, 190], [300, 84], "DailyPuzzleManager.devamButtonAction",
                 text_name="devamText"),
    ]}
    return modal("setFinishedArea", [panel])


def earned_pul_area():
    panel = {"use": "modalPanel", "name": "earnedPulPanel", "size": [440, 500], "children": [
        image("earnedPulImg", [260, 260], (0, -70), sprite=stamp("istanbul")),
        m.label("earnedPulTitle", "İstanbul", "title", [0, 100], [400, 56], color=C["gold"],
                wrap=False),
        m.button("earnedPulOk", "", [0, 188], [160, 72], "DailyPuzzleManager.closeEarnedPulArea",
                 sprite="done"),
    ]}
    return modal("earnedPulArea", [panel])


def konfeti():
    return {"name": "konfeti", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [0, 0], "children": [
        image("bits%d" % i, [260, 260], pos, sprite="art/ui/confetti.svg")
        for i, pos in enumerate([(-150, -330), (150, -260), (-140, 250), (150, 330)])]}


def effect(name, centre):
    import math
    points = [{"name": "p%d" % (i + 1), "size": [0, 0],
               "position": [round(centre[0] + 110 * math.cos(i * math.pi / 4), 1),
                            round(centre[1] + 110 * math.sin(i * math.pi / 4), 1)]}
              for i in range(8)]
    return {"name": name, "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
            "components": [{"type": "GoldEffector", "flyArea": "@gameDiamondBar",
                            "otherFlyArea": "@mainDiamondBar", "coinTemplate": "@goldCoin",
                            "flagEffect": "@goldSparkle"}],
            "children": [{"name": "center", "position": list(centre), "size": [0, 0]}] + points}


def reward_effects():
    templates = {"name": "effectTemplates", "active": False, "size": [0, 0], "children": [
        image("goldCoin", [48, 48], sprite="art/ui/diamond.svg"),
        image("goldSparkle", [96, 96], sprite="art/ui/star.svg"),
    ]}
    return {"name": "rewardEffects", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
            "children": [konfeti(), effect("diamondEffect", (0, 0)),
                         effect("diamondEffect2", (0, 120)), templates]}


def manager():
    """The controller's DailyPuzzleManager entry."""
    entry = {"type": "DailyPuzzleManager",
             "dailyPuzzleArea": "@dailyPuzzleScreen", "collectionArea": "@koleksiyonScreen",
             "alert": "mainmenuAreaCanvas/dailyPuzzleButton/alert",
             "playButton": SCREEN + "/playButton", "progressBarSlider": SCREEN + "/dailyProgress",
             "pul1": SCREEN + "/pulRow/pul1", "pul2": SCREEN + "/pulRow/pul2",
             "pul3": SCREEN + "/pulRow/pul3", "blackPul": BLACK_PUL,
             "cities": [{"img": stamp(c), "names": dict(zip(CODES, names))} for c, names in CITIES]}
    for colour, value in COLOURS.items():
        for part, v in zip("rgba", rgba(value)):
            entry["%s_%s" % (colour, part)] = v
    return entry


def write_files():
    m.write("main/daily_puzzle_screen.json", daily_screen())
    m.write("main/collection_screen.json", collection_screen())
    m.write("main/set_finished_area.json", set_finished_area())
    m.write("main/earned_pul_area.json", earned_pul_area())
    m.write("main/reward_effects.json", reward_effects())


if __name__ == "__main__":
    write_files()
