#!/usr/bin/env python3
"""Writes the reward and ad object files: the play screen's butterfly, butterfly gift box,
diamond box, in-game gift box and ad banner strip; the panels of the in-game gift, the butterfly
gift, the no-connection notice and the full-screen house ad; and gives the controller's entries
for GiftManager, ButterflyManager, DiamondTimer, CountdownManager and AdmostManager to
make_main_scenes.py.

make_main_scenes.py runs this as part of writing the main scenes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_main_scenes as m  # noqa: E402

C = m.C
PLAY = "gameAreaCanvas/rewardPlay"


def image(name, dims, pos=(0, 0), sprite=None, color=None, anchor=None, pivot=None, radius=None,
          active=True, children=(), button=None, raycast=False):
    comp = {"type": "Image", "raycastTarget": raycast or bool(button)}
    if sprite:
        comp["sprite"] = sprite
        comp["preserveAspect"] = True
    if color:
        comp["color"] = color
    elif not sprite:
        comp["color"] = "#ffffff00"  # a frame or a hit area, nothing to draw
    if radius:
        comp["cornerRadius"] = radius
    comps = [comp]
    if button:
        comps.append({"type": "Button", "onClick": button, "transition": "scale", "pressedScale": 0.95})
    o = {"name": name, "position": list(pos), "size": list(dims), "components": comps,
         "children": list(children)}
    if not active:
        o["active"] = False
    if anchor:
        o["anchor"] = anchor
    if pivot:
        o["pivot"] = pivot
    return o


def point(name, pos):
    return {"name": name, "position": list(pos), "size": [10, 10]}


def modal(name, children):
    return {"name": name, "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
            "children": [m.stretch("dim", [], color="#0b1226b3")] + children}


def card(dims, children, color=C["card"]):
    return image("box", dims, color=color, radius=26, raycast=True, children=children)


GIFT = "art/ui/gift_box.svg"
# Our own sample sponsor; the server switches its promotion off per player.
SPONSOR_LOGO = "art/sponsor/lumen_logo.svg"
SPONSOR_GIFT = "art/sponsor/gift_box_lumen.svg"
SPONSOR_NAME = "LUMEN PAPER"


def sponsor_mark(name, pos, color, dims=(260, 48), active=True, button=None, back=None):
    """The sponsor's logo and name, a brand that reads the same in every language."""
    return image(name, dims, pos, color=back, radius=dims[1] / 2 if back else None, active=active,
                 button=button, children=[
                     image("logo", (dims[1] - 8, dims[1] - 8), (-dims[0] / 2 + dims[1] / 2 + 4, 0),
                           sprite=SPONSOR_LOGO),
                     m.label("name", SPONSOR_NAME, "heading", [dims[1] / 2, 0],
                             [dims[0] - dims[1] - 12, dims[1] - 6], color=color, size=24),
                 ])


def sponsor_banner():
    """The sponsor's strip along the main menu's bottom edge; it opens the sponsor's page."""
    return dict(sponsor_mark("sponsorBanner", (0, -6), C["white"], dims=(300, 40),
                             button="GameButtonsManager.openPrivateAdLink", back=C["navyDeep"]),
                anchor=[0.5, 1], pivot=[0.5, 1])


def sponsor_congrats():
    """The sponsor's picture under the house-finish card."""
    return sponsor_mark("congratulationsScreenAd", (0, 250), C["white"], dims=(280, 52),
                        back=C["navyDeep"])
DIAMOND = "art/ui/diamond.svg"


def reward_play():
    """Objects over the play screen; each shows only while its feature needs it."""
    return {"name": "rewardPlay", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0], "children": [
        point("bfStartPoint", (-340, -120)),
        point("bfStayPoint", (-205, -130)),
        point("bfAwayPoint", (340, -460)),
        image("butterfly", (84, 84), (-340, -120), sprite="art/ui/butterfly.svg", active=False),
        # The butterfly gift box sits at the right, between the buttons and the letter wheel.
        image("butterflyGiftArea", (84, 84), (200, 40), active=False,
              button="ButterflyManager.clickEvent", children=[
                  image("gift", (72, 72), sprite=GIFT),
                  {"name": "countdown", "position": [0, 46], "size": [84, 28],
                   "components": [{"type": "Image", "color": C["navyDeep"], "cornerRadius": 15}],
                   "children": [m.label("Text", "01:00", "caption", [0, 0], [80, 26], size=16)]},
              ]),
        m.label("collectedButterfliesText", "0/50", "caption", [200, 96], [110, 24],
                color=C["gold"], size=16),
        # The diamond box: a multiplier and a seconds countdown; tapping it plays a video.
        image("diamondTimerArea", (100, 100), (-200, 60), active=False,
              button="GameButtonsManager.videoAdCountdown", children=[
                  image("container", (96, 96), color=C["navyDeep"], radius=22, children=[
                      image("Image", (56, 56), (0, -12), sprite=DIAMOND, children=[
                          {"name": "val", "position": [0, 42], "size": [80, 28], "children": [
                              m.label("constant", "x2", "heading", [0, 0], [80, 30], color=C["gold"],
                                      size=24)]}]),
                  ]),
                  m.label("countdown", "00:45", "caption", [0, 60], [100, 24], size=16),
              ]),
        {"name": "risingAmount", "active": False, "size": [120, 40], "children": [
            {"name": "row", "size": [120, 40], "children": [
                m.label("Text", "+100", "heading", [0, 0], [120, 40], color=C["gold"], size=28)]}]},
        {"name": "pointUp", "active": False, "size": [80, 40], "children": [
            m.label("Text", "+1", "heading", [0, 0], [80, 40], color=C["gold"], size=28)]},
        image("butterflyEarnParticle", (60, 60), sprite="art/ui/star.svg", active=False),
        # A right answer's star starts at the answer row and flies into the in-game gift box.
        point("starPoint", (0, -168)),
        image("starTemplate", (56, 56), active=False, children=[
            image("glow", (56, 56), sprite="art/ui/star.svg")]),
        # The ad banner strip along the bottom edge.
    ]}


def house_banner():
    """The ad banner strip along the bottom edge, right of the diamond counter (in the play
    screen's bar, so it stays above the letter wheel)."""
    return (
        image("houseBanner", (372, 40), (-6, 8), color=C["navyDeep"], radius=12, anchor=[1, 0.5],
              pivot=[1, 0.5], active=False, button="AdmostManager.openHouseAdLink", children=[
                  m.label("title", "", "caption", [14, 0], [330, 38], size=15),
                  m.label("adMark", "AD", "caption", [6, 4], [28, 18], color=C["gold"], anchor=[0, 0],
                          pivot=[0, 0], size=12),
              ])
    )


def in_game_gift():
    """The in-game gift box that drops into the button row's gift slot."""
    return image("giftArea", (110, 110), active=False, button="GiftManager.applyGift", children=[
        image("gift", (92, 92), sprite=GIFT),
        {"name": "label", "position": [0, 58], "size": [120, 30],
         "components": [{"type": "Image", "color": C["coral"], "cornerRadius": 15}],
         "children": [m.label("giftText", "12 Soru", "caption", [0, 0], [116, 28], color=C["ink"],
                              size=18)]},
    ])


def amount_row(name, value):
    return {"name": name, "position": [0, -10], "size": [300, 70], "children": [
        image("gem", (56, 56), (-70, 0), sprite=DIAMOND),
        m.label("Text", value, "display", [30, 0], [180, 64], color=C["ink"], size=48)]}


def gift_panel():
    return modal("diamondEarnInGameArea", [card((470, 420), [
        image("giftPic", (120, 120), (0, -130), sprite=SPONSOR_GIFT),
        # The plain title shows once the server has switched the sponsor off.
        dict(m.label("title", "HEDİYE KUTUSU", "heading", [0, -40], [420, 44], color=C["ink"]),
             active=False),
        sponsor_mark("titleOfGiftAd", (0, -52), C["ink"], dims=(230, 36)),
        amount_row("diamondval", "100"),
        m.button("toplaButton", "TOPLA", (-110, 130), (190, 80), "GiftManager.inGameToplaAction"),
        m.button("x2Button", "x2", (110, 130), (190, 80), "GiftManager.x2ActionInGame", kind="secondary",
                 sprite="video"),
    ], color=C["cream"])])


def butterfly_panel():
    return modal("earningPanel", [card((470, 440), [
        image("butterflyGiftNotOpened", (140, 140), (0, -120), sprite=GIFT),
        image("butterflyGiftOpened", (140, 140), (0, -120), sprite="art/ui/confetti.svg", active=False),
        image("bfly", (64, 64), (90, -150), sprite="art/ui/butterfly.svg"),
        {"name": "diamondtext", "position": [0, 10], "size": [300, 70], "children": [
            image("gem", (56, 56), (-70, 0), sprite=DIAMOND),
            m.label("Text", "0", "display", [30, 0], [180, 64], color=C["ink"], size=48)]},
        m.button("toplaButton", "TOPLA", (-110, 140), (190, 80), "ButterflyManager.claimNormal"),
        m.button("x2Button", "x2", (110, 140), (190, 80), "ButterflyManager.x2", kind="secondary",
                 sprite="video"),
    ], color=C["cream"])])


def no_internet_box():
    return modal("bfNoInternetBox", [card((440, 260), [
        m.label("Text", "Kelebekler için internet bağlantısı gerekiyor.", "body", [0, -40], [380, 110],
                color=C["ink"]),
        m.button("ok", "TAMAM", (0, 70), (200, 72), "ButterflyManager.closeNoInternetBox"),
    ], color=C["cream"])])


def house_ad_panel():
    """The full-screen house ad: its picture and title, a countdown, a progress bar for videos,
    and a close button (at once for a video, which then pays nothing; after the wait otherwise)."""
    return {"name": "houseAdPanel", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [0, 0], "children": [
        m.stretch("dim", [], color="#0b1226"),
        image("card", (480, 620), (0, -40), color=C["card"], radius=26, raycast=True,
              button="AdmostManager.openHouseAdLink", children=[
                  image("picture", (400, 400), (0, -70), sprite=GIFT),
                  m.label("title", "", "heading", [0, 200], [440, 90]),
              ]),
        m.label("adMark", "AD", "caption", [20, 20], [60, 28], color=C["gold"], anchor=[0, 0],
                pivot=[0, 0]),
        m.label("countdown", "15", "heading", [-90, 24], [60, 40], anchor=[1, 0], pivot=[0, 0]),
        {"name": "progress", "use": "progressBar", "position": [0, 350], "size": [420, 16]},
        image("closeButton", (60, 60), (-20, 20), color=C["navyDeep"], radius=30, anchor=[1, 0],
              pivot=[1, 0], button="AdmostManager.closeHouseAd", children=[
                  image("icon", (30, 30), sprite="art/ui/close.svg")]),
    ]}


def close_arg(panel):
    return {"handler": "GameButtonsManager.closePanel", "arg": panel}


def game_info_box():
    return modal("gameInfoBox", [card((440, 280), [
        m.label("subtitle", "", "body", [0, -40], [390, 130], color=C["ink"]),
        m.button("ok", "TAMAM", (0, 80), (200, 72), close_arg("gameInfoBox")),
    ], color=C["cream"])])


def gift_info():
    return modal("giftInfo", [card((440, 300), [
        m.label("giftInfoTitle", "", "heading", [0, -90], [390, 50], color=C["ink"]),
        m.label("giftInfoDesc", "", "body", [0, -10], [390, 110], color=C["ink"]),
        m.button("ok", "TAMAM", (0, 95), (200, 72), close_arg("giftInfo")),
    ], color=C["cream"])])


def main_gift_area():
    """The daily gift on the main menu: its day and the time left (or "ready"). It sits left of
    the start button, clear of the language and settings buttons of the bottom row."""
    return image("mainGiftArea", (108, 128), (6, -124), color=C["navyDeep"], radius=20,
                 anchor=[0, 1], pivot=[0, 1], active=False, button="GiftManager.applyMainDailyGift",
                 children=[
                     image("gift", (54, 54), (0, -30), sprite=GIFT),
                     m.label("mainGiftDayText", "1. Gün Ödülü", "caption", [0, 18], [102, 24], size=15),
                     m.label("mainGiftCountdownText", "-:-:-", "caption", [0, 44], [102, 22],
                             color=C["gold"], size=16),
                 ])


PANELS = {"game_info_box": game_info_box, "gift_info": gift_info, "main_gift_area": main_gift_area,
          "diamond_earn_in_game_area": gift_panel, "earning_panel": butterfly_panel,
          "bf_no_internet_box": no_internet_box, "house_ad_panel": house_ad_panel}


def managers():
    """The controller's entries of the reward and ad managers."""
    # Diamonds of gift days 1 to 40: a slow climb with a bigger gift every seventh day.
    vals = [25 + 5 * (d - 1) + (75 if d % 7 == 0 else 0) for d in range(1, 41)]
    return {
        "GiftManager": {"type": "GiftManager", "mainGiftVals": vals,
                        "diamondAreaADS": "@diamondAreaADS", "giftArea": "@giftArea",
                        "giftText": "@giftText", "diamondEarnInGameArea": "@diamondEarnInGameArea",
                        "starEnd": "@giftArea"},
        "ButterflyManager": {"type": "ButterflyManager", "butterfly": PLAY + "/butterfly",
                             "bfStartPoint": PLAY + "/bfStartPoint", "bfStayPoint": PLAY + "/bfStayPoint",
                             "bfAwayPoint": PLAY + "/bfAwayPoint", "pointUp": PLAY + "/pointUp",
                             "butterflyEarnParticle": PLAY + "/butterflyEarnParticle",
                             "collectedButterfliesText": PLAY + "/collectedButterfliesText",
                             "butterflyGiftArea": PLAY + "/butterflyGiftArea",
                             "earningPanel": "@earningPanel",
                             "butterflyGiftNotOpened": "@butterflyGiftNotOpened",
                             "butterflyGiftOpened": "@butterflyGiftOpened",
                             "bfNoInternetBox": "@bfNoInternetBox"},
        "DiamondTimer": {"type": "DiamondTimer", "theArea": PLAY + "/diamondTimerArea",
                         "risingAmount": PLAY + "/risingAmount"},
        "AdmostManager": {"type": "AdmostManager", "houseAdPanel": "@houseAdPanel",
                          "houseBanner": "menuAreaCanvas/houseBanner"},
        "PrivateAdsManager": {"type": "PrivateAdsManager", "bottomBanner": "@sponsorBanner",
                              "giftBox": "@giftPic", "titleOfGiftAd": "@titleOfGiftAd",
                              "titleOfGiftNoAd": "@diamondEarnInGameArea/box/title",
                              "congratulationsScreenAd": "@congratulationsScreenAd",
                              "giftImgAd": SPONSOR_GIFT, "giftImgNormal": GIFT},
    }


def hook_play_area():
    """Puts the reward objects into the play screen's own file (once)."""
    path = os.path.join(m.HERE, "main", "play_area.json")
    import json
    with open(path, encoding="utf-8") as f:
        play = json.load(f)
    kids = play["children"]
    if not any(k.get("include") == "main/reward_play.json" for k in kids):
        kids.append({"include": "main/reward_play.json"})

    def find(o, name):
        if o.get("name") == name:
            return o
        for c in o.get("children", []):
            r = find(c, name)
            if r:
                return r
        return None
    slot = find(play, "gameGiftArea")
    if slot and not any(k.get("include") == "main/gift_area.json" for k in slot.get("children", [])):
        slot.setdefault("children", []).append({"include": "main/gift_area.json"})
    # The play screen's video button plays a rewarded video for diamonds (and says so).
    video = find(play, "ingameadbutton")
    for comp in (video or {}).get("components", []):
        if comp.get("type") == "Button":
            comp["onClick"] = "GameButtonsManager.gpDiamondRewardButton"
    m.write("main/play_area.json", play)


def hook_sponsor():
    """Puts the sponsor's picture into the house-finish card's file (once)."""
    import json
    path = os.path.join(m.HERE, "main", "hane_finish_area.json")
    with open(path, encoding="utf-8") as f:
        area = json.load(f)
    kids = area["children"]
    if not any(k.get("include") == "main/sponsor_congrats.json" for k in kids):
        kids.append({"include": "main/sponsor_congrats.json"})
    m.write("main/hane_finish_area.json", area)


def write_files():
    m.write("main/reward_play.json", reward_play())
    m.write("main/sponsor_banner.json", sponsor_banner())
    m.write("main/sponsor_congrats.json", sponsor_congrats())
    hook_sponsor()
    m.write("main/gift_area.json", in_game_gift())
    m.write("main/house_banner.json", house_banner())
    for name, build in PANELS.items():
        m.write("main/%s.json" % name, build())
    hook_play_area()


if __name__ == "__main__":
    write_files()
