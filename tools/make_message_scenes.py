#!/usr/bin/env python3
"""Writes the object files of the server's messages: the inbox screen, the info depot screen
and the contact form.

make_main_scenes.py runs this as part of writing the main scenes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_main_scenes as m  # noqa: E402
import make_daily_scenes as d  # noqa: E402

C, R = m.C, m.R


def top(o, y, x=0):
    """Placed from the top edge of its parent, y pixels down."""
    o.update(anchor=[0.5, 0], pivot=[0.5, 0], position=[x, y])
    return o


def card(name, share=False):
    """One message: its title and date above, the text below, as tall as the text needs.

    An info depot card also carries a share button at its top right, which sends the card's
    title and text to the messaging app."""
    width = 392 if share else 448
    x = -28 if share else 0
    title = m.label("title", "", "heading", [x, 0], [width, 30], color=C["gold"], h="left",
                    wrap=False, size=24)
    date = m.label("date", "", "caption", [x, 32], [width, 22], color=C["mist"], h="left",
                   wrap=False, size=16)
    for o in (title, date):
        top(o, o["position"][1], x)
    text = m.label("text", "", "body", [0, 0], [0, 0], h="left")
    lab = text["components"][0]
    lab.update(bestFit=False, vAlign="top")
    text.update(anchorMin=[0, 0], anchorMax=[1, 1])
    head = [title, date]
    components = [{"type": "Image", "color": C["card"], "cornerRadius": 20, "raycastTarget": False}]
    if share:
        # The button binds itself to the card's share; references resolve inside each copy.
        button = d.icon_button("shareButton", "share", [0, 0], "", anchor=(1, 0), pivot=(1, 0),
                               side=48)
        del button["components"][1]["onClick"]
        button["components"][0]["color"] = C["navy"]
        head.append(button)
        components.append({"type": "ShareManager", "shareButton": "@shareButton",
                           "title": "@title", "body": "@text", "date": "@date"})
    return {"name": name, "active": False, "size": [480, 150], "components": components,
            "children": [top({"name": "toppanel", "size": [448, 56], "children": head}, 12),
                         top({"name": "extendabletext", "size": [448, 60], "children": [text]}, 72)]}


def list_screen(name, title_name, title, prefix, empty_name, empty, height, extra=(),
                share=False):
    """A full screen over the menu: the way back, a title and a scrolling column of cards."""
    container = top({"name": prefix + "Container", "size": [500, 0],
                     "components": [{"type": "LayoutGroup", "direction": "vertical",
                                     "spacing": 16, "padding": [0, 0, 8, 8],
                                     "childAlignment": "upperCenter", "fitToContent": True}]}, 0)
    scroll = top({"name": prefix + "Scroll", "size": [500, height],
                  "components": [{"type": "ScrollView", "content": "@" + prefix + "Container",
                                  "horizontal": False, "vertical": True, "clip": True}],
                  "children": [m.stretch(prefix + "Viewport", [container])]}, 110)
    kids = [
        d.icon_button(prefix + "BackButton", "back", [20, 32], "GameButtonsManager.backToMain"),
        top(m.label(title_name, title, "title", [0, 0], [380, 50], color=C["gold"], wrap=False), 34),
        scroll,
        m.label(empty_name, empty, "body", [0, -40], [420, 60], color=C["mist"]),
        card(prefix + "Card", share),
    ] + list(extra)
    o = m.stretch(name, kids, active=False, color=C["navy"])
    o["components"][0]["raycastTarget"] = True
    return o


def inbox_screen():
    write_button = top(m.button("bizeYazinButton", "BİZE YAZIN", [0, 0], [400, 72],
                                "GameButtonsManager.openBizeYazinPanel",
                                text_name="bizeYazinButtonText"), 846)
    return list_screen("inboxScreen", "inboxTitle", "GELEN KUTUSU", "inbox", "inboxEmpty",
                       "Henüz mesajın yok.", 716, [write_button])


def bilgi_deposu_screen():
    return list_screen("bilgiDeposuScreen", "bilgiDeposuTitle", "BİLGİ DEPOSU", "bilgi",
                       "bilgiDeposuEmpty", "Henüz yazı yok.", 820, share=True)


def field(name, placeholder, dims, limit, multiline=False):
    def line(n, text, colour):
        o = m.label(n, text, "body", [0, 0], [0, 0], color=colour, h="left",
                    wrap=multiline, size=22)
        o.update(anchorMin=[0, 0], anchorMax=[1, 1], size=[-28, -20 if multiline else 0])
        if multiline:
            o["components"][0].update(bestFit=False, vAlign="top")
        return o
    return {"name": name, "size": dims,
            "components": [{"type": "Image", "color": "#eef1f8", "cornerRadius": 14},
                           {"type": "InputField", "characterLimit": limit}],
            "children": [line("Text", "", C["ink"]), line("Placeholder", placeholder, "#4a5470")]}


def bize_yazin_panel():
    """The contact form: e-mail (only without a stored one), the message, send, and its alert."""
    inputs = top({"name": "inputarea", "size": [400, 300],
                  "components": [{"type": "LayoutGroup", "direction": "vertical", "spacing": 16,
                                  "childAlignment": "upperCenter"}],
                  "children": [field("emailfield", "Email..", [400, 64], 254),
                               field("bodyfield", "Mesajın..", [400, 220], 1000, multiline=True)]}, 100)
    send = top(m.button("gonderButton", "GÖNDER", [0, 0], [320, 72],
                        "GameButtonsManager.bizeYazinAction", text_name="gonder"), 416, -40)
    mail = top(d.icon_button("mailButton", "messages", [0, 0], "GameButtonsManager.SendEmail",
                             side=72), 416, 164)
    mail.update(anchor=[0.5, 0], pivot=[0.5, 0])
    # While a message is on its way the form cannot be changed; the alert above it says why.
    disabled = top({"name": "disabled", "active": False, "size": [430, 400], "alpha": 0.7,
                    "components": [{"type": "Image", "color": C["cream"],
                                    "raycastTarget": True}]}, 94)
    alert = top(m.label("alert", "Uygulama ile ilgili fikirlerin bizim için çok önemli!", "body",
                        [0, 0], [420, 64], size=20), 506)
    alert["components"].insert(0, {"type": "Image", "color": C["navyDeep"], "cornerRadius": 16,
                                   "raycastTarget": False})
    alert["components"][1]["bold"] = True
    area = m.stretch("bizeyazinarea", [
        top(m.label("bizeYazinTitle", "BİZE YAZIN", "heading", [0, 0], [360, 50], color=C["ink"],
                    wrap=False), 30),
        inputs, send, mail, disabled, alert])
    close = {"name": "closeButton", "anchor": [1, 0], "pivot": [0.5, 0.5], "position": [-14, 14],
             "size": [56, 56],
             "components": [{"type": "Image", "color": C["card"], "cornerRadius": 28},
                            {"type": "Button", "onClick": "GameButtonsManager.closeBizeYazinPanel",
                             "transition": "scale"}],
             "children": [m.icon("close", [28, 28], name="closeIcon")]}
    box = {"name": "Image", "size": [470, 600],
           "components": [{"type": "Image", "color": C["cream"], "cornerRadius": R["panel"],
                           "raycastTarget": True}],
           "children": [area, close]}
    return {"name": "bizeYazinPanel", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [0, 0], "children": [{"use": "modalDim"}, box]}


def managers():
    """The controller's entries of the two lists."""
    return [{"type": "InboxManager", "container": "@inboxContainer", "inboxContent": "@inboxCard",
             "newAlert": "@inboxBadge", "emptyText": "@inboxEmpty"},
            {"type": "BilgiDeposuManager", "container": "@bilgiContainer",
             "inboxContent": "@bilgiCard", "newAlert": "@bilgiBadge",
             "emptyText": "@bilgiDeposuEmpty"}]


def write_files():
    m.write("main/inbox_screen.json", inbox_screen())
    m.write("main/bilgi_deposu_screen.json", bilgi_deposu_screen())
    m.write("main/bize_yazin_panel.json", bize_yazin_panel())


if __name__ == "__main__":
    write_files()
