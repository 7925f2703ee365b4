"""The main menu's interface ("AllCanvas"), on the 1080 x 1920 portrait
reference.

Main screen: the logo at the top, the achievements and leaderboard buttons
under it, the play button in the middle, the car stock badge and the wooden
bar of settings, market, free gold and credits at the bottom. The main-screen
pieces start where their slide-out leaves them (the menu slides them in 1 s
after it starts) and the play button starts transparent (it fades in).

Carousels: gold and car counters at the top, the arrows at the sides, the
item's title and text above the back / unlock / select row at the bottom.

Every panel is a clear full-screen blocker (it takes the pointer from what
lies below) whose child 0 is its card and child 1 its text (the menu writes the
text of two of them), then its title and buttons. They are inactive in the
file. The hint panel's thirteen children are the hint pictures, nothing
else; the hint sentence and the loading label are drawn over it.

Buttons are bound only to operations the registry offers (sg/schema.py).
"""
import json
from pathlib import Path

from .core import Obj, comp, rgb
from .ui import (INK, CREAM, WOOD, WOOD_DARK, YELLOW, ORANGE, SKY, GREEN, RED, bind, ui, image, text, label)

MM = "/MainMenuManager"
IAP = "/IAPManager"
CANVAS = "AllCanvas"

RACE_PICTURE = "button_green"      # the hero carousel's select button
NEXT_PICTURE = "button_orange"     # the level and car carousels' select button

# mainMenuManager's references to objects and text elements, each the name
# of an object below the canvas.
OBJECT_FIELDS = ["btnPrev", "btnNext", "btnUnlock", "btnNextZone", "btnPrevZone", "btnPlay", "txtLoading", "pnlBuy",
                 "logo", "pnlRateUs", "btnAchivements", "btnLeaderBoard", "testbuton", "buttonBG", "btnSetttings",
                 "btnCredits", "btnMarket", "imgGold", "imgPlayerCars", "pnlMarket", "pnlHints", "pnlCredits",
                 "pnlSettings", "pnlVideo", "pnlNotEnoughCarsWatchVideo", "pnlNotEnoughCarsBuyOne", "pnlReward",
                 "pnlNotEnoughMoney", "pnlLanguageSelect", "AllCanvas", "pnlLearn", "pnlBuySuccess", "imgCarAmount"]
TEXT_FIELDS = ["txtTitle", "txtInfo", "txtTitle2", "txtInfo2", "txtMoney", "txtBuyInfo", "txtPlayerCars",
               "txtPlayerCarsMain", "txtHint", "txtVersion"]

# Where the slides leave the main-screen pieces and the carousel's select and
# back buttons (the menu's slide-out targets).
OUT = {"buttonBG": (2.5, -1100), "logo": (1.5, 1100), "btnAchivements": (-180, -460), "btnLeaderBoard": (120, -453),
       "imgCarAmount": (2, -210), "btnNextZone": (300, 192), "btnPrevZone": (-200, 192)}

HINT_PICTURES = [  # the hint sentences' pictures, by index (12 is a spare the draw never picks)
    [("web", -120, 20, 300), ("hero", 130, -30, 220)],
    [("car", -90, 0, 300), ("plus", 150, 40, 150)],
    [("rocket", 0, 0, 340)],
    [("jetpack", 0, 0, 340)],
    [("coins", -150, 0, 240), ("car", 60, 40, 190), ("hero", 200, -40, 170)],
    [("break", 0, 0, 340)],
    [("car", -110, 0, 280), ("clock", 150, 30, 180)],
    [("car", -140, -20, 230), ("bolt", 10, 60, 150), ("hero", 160, -20, 210)],
    [("magnet", -90, 0, 280), ("coin", 140, 50, 130), ("coin", 180, -70, 110)],
    [("shield", -100, 0, 260), ("web", 130, 20, 220)],
    [("target", -90, 0, 280), ("hourglass", 150, 0, 180)],
    [("car", -110, 0, 280), ("break", 140, 0, 220)],
    [("trophy", -60, 0, 300), ("stars", 150, 40, 180)],
]


class Ops:
    """Bindings to the registry's operations; the ones it lacks are left out
    and listed once."""

    def __init__(self, ops, notes):
        self.ops = ops
        self.notes = notes

    def __call__(self, *names, target=MM, component="mainMenuManager"):
        out = []
        for n in names:
            if n in self.ops.get(component, ()):
                out.append(bind(target, component, n))
            else:
                self.notes.append("%s has no operation %s: a button is left unbound" % (component, n))
        return out

    def iap(self, name):
        return self(name, target=IAP, component="IAPManager")


# --------------------------------------------------------------------------
# Pieces


def btn(name, caption, pos, size=(520, 130), picture="button_orange", on_click=(), text_size=50, anchor=(0.5, 0.5),
        caption_colour="#ffffff", icon=None, active=True, pivot=None, key=None):
    b = ui(name, anchor=anchor, pos=pos, size=size, pivot=pivot, active=active,
           comps=[image("#ffffff", picture=picture), button_comp(on_click, key)])
    if icon:
        s = size[1] * 0.62
        b.add(ui("Icon", anchor=(0, 0.5), pos=(size[1] * 0.55, 0), size=(s, s),
                 comps=[image("#ffffff", picture=icon, raycast=False)]))
        b.add(ui("Label", anchor=(0, 0), anchor_max=(1, 1), pos=(size[1] * 0.45, 0), size=(-size[1] * 0.9, 0),
                 comps=[text(caption, text_size, caption_colour, bold=True, wrap=False)]))
    elif caption:
        b.add(ui("Label", anchor=(0, 0), anchor_max=(1, 1), size=(-30, 0),
                 comps=[text(caption, text_size, caption_colour, bold=True, wrap=False)]))
    return b


def button_comp(on_click, key=None):
    """A button; `key` is the key role that presses it ("accept": Enter or the
    gamepad's A, "back": Escape or B, "previous" / "next": Left and Right or
    the d-pad), only while it is shown and a click would reach it."""
    return comp("Button", onClick=list(on_click), keyRole=key)


def icon_button(name, icon, caption, pos, anchor, on_click=(), size=170, colour="button_round", tint=ORANGE,
                active=True, caption_size=34):
    """A round button with an icon and a short caption under it."""
    b = ui(name, anchor=anchor, pos=pos, size=(size, size), active=active,
           comps=[image(tint, picture=colour), comp("Button", onClick=list(on_click))])
    b.add(ui("Icon", size=(size * 0.6, size * 0.6), comps=[image("#ffffff", picture=icon, raycast=False)]))
    if caption:
        b.add(ui("Caption", pos=(0, -size / 2 - 30), size=(size + 90, 50),
                 comps=[text(caption, caption_size, CREAM, bold=True, wrap=False)]))
    return b


def icon(name, picture, pos, size, anchor=(0.5, 0.5)):
    return ui(name, anchor=anchor, pos=pos, size=(size, size), comps=[image("#ffffff", picture=picture, raycast=False)])


def panel(name, title, body, buttons, card_size=(900, 760), body_size=46, body_box=(800, 240), body_y=90,
          title_colour=YELLOW, extra=()):
    """Child 0 the card, child 1 the text, child 2 the title, then buttons."""
    # The full-screen blocker is clear: a dimmed screen cost a software
    # rasteriser a third of a frame's time for as long as the panel was up.
    p = ui(name, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False, comps=[image(INK, 0.0)])
    w, h = card_size
    p.add(ui("Card", size=(w, h - 60), comps=[image("#ffffff", 0.97, picture="panel_wood")]))
    p.add(label("Text", body, body_size, CREAM, pos=(0, body_y), box=body_box))
    p.add(label("Title", title, 68, title_colour, pos=(0, h / 2 - 120), box=(w - 100, 100), bold=True))
    for b in buttons:
        p.add(b)
    for e in extra:
        p.add(e)
    # a little above the middle: clear of the carousel's title and text
    for c in p.children:
        c.pos = [c.pos[0], c.pos[1] + PANEL_LIFT, 0]
    return p


PANEL_LIFT = 110


def counter(name, text_name, picture, pos, anchor, pivot, width, colour):
    """A counter: the pill with its icon (the object the menu shows and
    hides), and the number beside it as a sibling (the menu shows and hides
    it on its own)."""
    pill = ui(name, anchor=anchor, pivot=pivot, pos=pos, size=(width, 110), active=False,
              comps=[image("#ffffff", 0.95, picture="panel_dark", raycast=False)])
    pill.add(icon("Icon", picture, (62, 0), 88, anchor=(0, 0.5)))
    x = pos[0] + (110 if pivot[0] == 0 else -width + 110)
    num = ui(text_name, anchor=anchor, pivot=(0, pivot[1]), pos=(x, pos[1] - 5), size=(width - 130, 100),
             active=False, comps=[text("0", 60, colour, "Left", bold=True, wrap=False)])
    return pill, num


# --------------------------------------------------------------------------
# The main screen


def main_screen(o):
    out = []
    logo = ui("logo", pos=OUT["logo"], size=(920, 260), comps=[image("#ffffff", picture="panel_wood")])
    logo.add(ui("Title", pos=(0, 0), size=(880, 150), comps=[text("TOY LAUNCH", 112, YELLOW, bold=True, wrap=False)]))
    out.append(logo)
    out.append(icon_button("btnAchivements", "trophy", "AWARDS", OUT["btnAchivements"], (0, 1),
                           o("ShowAchivement"), tint=SKY))
    out.append(icon_button("btnLeaderBoard", "leaderboard", "RANKING", OUT["btnLeaderBoard"], (1, 1),
                           o("ShowLeaderBoard"), tint=SKY))
    play = ui("btnPlay", pos=(0, -250), size=(290, 290),
              comps=[image("#ffffff", 0.0, picture="play"), button_comp(o("toggleNextPrevButtons"), "accept")])
    out.append(play)
    badge = ui("imgCarAmount", anchor=(0.5, 0), pos=OUT["imgCarAmount"], size=(360, 120),
               comps=[image("#ffffff", 0.95, picture="panel_dark")])
    badge.add(icon("Icon", "car", (-110, 0), 96))
    badge.add(ui("txtPlayerCarsMain", pos=(10, -4), size=(120, 100), comps=[text("9", 64, CREAM, "Left", bold=True,
                                                                                 wrap=False)]))
    badge.add(label("Caption", "CARS", 34, YELLOW, pos=(110, 0), box=(140, 60), bold=True))
    out.append(badge)
    bar = ui("buttonBG", pos=OUT["buttonBG"], size=(1040, 280), comps=[image("#ffffff", picture="panel_wood")])
    for i, (name, ic, cap, op, tint) in enumerate([
            ("btnSetttings", "gear", "SETTINGS", "ShowSettingsPanel", "#8d99ae"),
            ("btnMarket", "cart", "MARKET", "ShowMarketMenu", YELLOW),
            ("btnVideo", "video", "FREE GOLD", "ShowPnlVide", GREEN),
            ("btnCredits", "info", "CREDITS", "ShowCreditsPanel", SKY)]):
        # side by side, 250 apart: the longest caption of any language fits at 30
        bar.add(icon_button(name, ic, cap, (-375 + i * 250, 25), (0.5, 0.5), o(op), size=160, tint=tint,
                            caption_size=30))
    out.append(bar)
    return out


# --------------------------------------------------------------------------
# The carousels


def carousel(o):
    out = []
    out += counter("imgGold", "txtMoney", "coin", (36, -36), (0, 1), (0, 1), 420, YELLOW)
    out += counter("imgPlayerCars", "txtPlayerCars", "car", (-36, -36), (1, 1), (1, 1), 270, CREAM)
    # the longest hero text takes two lines at this size
    for name, size, colour, y in (("txtTitle", 84, YELLOW, 600), ("txtInfo", 44, CREAM, 470),
                                  ("txtTitle2", 84, YELLOW, 600), ("txtInfo2", 44, CREAM, 470)):
        big = size > 60
        out.append(ui(name, anchor=(0.5, 0), pos=(0, y), size=(1000, 110) if big else (940, 130), active=False,
                      comps=[text("", size, colour, bold=big, wrap=not big)]))
    for name, pic, x, anchor, op, key in (("btnPrev", "arrow_left", 100, (0, 0.5), "prevZone", "previous"),
                                          ("btnNext", "arrow_right", -100, (1, 0.5), "nextZone", "next")):
        b = ui(name, anchor=anchor, pos=(x, 60), size=(150, 150), active=False,
               comps=[image(ORANGE, picture="button_round"), button_comp(o(op), key)])
        b.add(ui("Icon", size=(96, 96), comps=[image("#ffffff", picture=pic, raycast=False)]))
        out.append(b)
    # no lock icon: the whole width is the word's ("FREISCHALTEN")
    out.append(btn("btnUnlock", "UNLOCK", (0, 192), size=(400, 150), picture="button_yellow", anchor=(0.5, 0),
                   caption_colour=INK, text_size=42, on_click=o("showBuyPanel"), active=False))
    out.append(btn("btnPrevZone", "BACK", OUT["btnPrevZone"], size=(300, 150), picture="button_red", anchor=(0, 0),
                   text_size=54, on_click=o("decline"), active=False, key="back"))
    out.append(btn("btnNextZone", "SELECT", OUT["btnNextZone"], size=(300, 150), picture=NEXT_PICTURE,
                   anchor=(1, 0), text_size=54, on_click=o("accept"), active=False, key="accept"))
    return out


# --------------------------------------------------------------------------
# Panels


def yes_no(yes, yes_op, no, no_op, y=-200, yes_colour="button_green", no_colour="button_red"):
    return [btn("btnYes", yes, (-200, y), size=(360, 130), picture=yes_colour, on_click=yes_op, text_size=48,
                key="accept"),
            btn("btnNo", no, (200, y), size=(360, 130), picture=no_colour, on_click=no_op, text_size=48, key="back")]


def yes_close(yes, yes_op, no_op, y=-200, yes_colour="button_green", name="btnNo", card_size=(900, 760)):
    """One wide button and the corner cross: a word fewer to translate."""
    return [btn("btnYes", yes, (0, y), size=(520, 130), picture=yes_colour, on_click=yes_op, text_size=48,
                key="accept"),
            close_x(no_op, name=name, card_size=card_size)]


def panels(o):
    out = []
    buy = panel("pnlBuy", "UNLOCK", "", yes_close("BUY", o("buyItem"), o("hideBuyPanel")))
    buy.children[1].name = "txtBuyInfo"
    out.append(buy)
    out.append(panel("pnlNotEnoughMoney", "NOT ENOUGH GOLD",
                     "Not enough <color=#FFFF00>Gold</color>. You can buy <color=#FFFF00>Gold</color> from Market.",
                     yes_close("MARKET", o("OpenMarketPanel"), o("hideNotEnoughMoney"),
                               yes_colour="button_yellow")))
    out.append(panel("pnlNotEnoughCarsBuyOne", "NO CARS LEFT",
                     "Not enough cars. Buy one for <color=#FFFF00>10.000 Gold</color>?",
                     [btn("btnBuyOne", "BUY ONE CAR", (0, -120), size=(560, 130), picture="button_green",
                          on_click=o("BuyOneCar"), text_size=48, key="accept"),
                      btn("btnWatch", "WATCH A VIDEO", (0, -270), size=(560, 130), picture="button_blue",
                          on_click=o("HidePnlBuyOne", "ShowPnlWatchVideo"), text_size=48),
                      close_x(o("HidePnlBuyOne"), card_size=(900, 860))],
                     card_size=(900, 860), body_y=130))
    out.append(panel("pnlNotEnoughCarsWatchVideo", "NO CARS LEFT",
                     "Watch a short video to get <color=#FFFF00>one more car</color>?",
                     yes_close("WATCH", o("ShowRewardedAD"), o("HidePnlWatchVideo"), yes_colour="button_blue")))
    out.append(panel("pnlVideo", "FREE GOLD", "Watch a short video for <color=#FFFF00>10.000 Gold</color>?",
                     yes_close("WATCH", o("HidePnlVideo", "ShowRewardedAD"), o("HidePnlVideo"),
                               yes_colour="button_blue")))
    out.append(panel("pnlReward", "WELL DONE!", "Thanks for watching! Pick your reward:",
                     [btn("btnGold", "+10.000", (0, -90), size=(560, 130), picture="button_yellow",
                          caption_colour=INK, icon="coins", on_click=o("GetReward"), text_size=46, key="accept"),
                      btn("btnCar", "+1", (0, -240), size=(560, 130), picture="button_green", icon="car",
                          on_click=o("GetRewardCar"), text_size=46)],
                     body_y=110, body_box=(800, 120)))
    out.append(market(o))
    out.append(panel("pnlBuySuccess", "THANK YOU!", "Your <color=#FFFF00>Gold</color> has been added.",
                     [btn("btnOk", "OK", (0, -200), size=(360, 130), picture="button_green",
                          on_click=o("hideBuySuccess"), key="accept")]))
    out.append(settings(o))
    out.append(language(o))
    out.append(credits(o))
    out.append(panel("pnlLearn", "FIRST TIME?", "Learn to drive, aim and throw in a short tutorial.",
                     yes_no("LEARN", o("loadTutorial"), "SKIP", o("SkipTutorialLoadGame"),
                            yes_colour="button_blue", no_colour="button_orange")))
    out.append(panel("pnlRateUs", "ENJOYING IT?", "Give us five stars in the store: it helps a lot!",
                     yes_close("RATE", o("RateGame"), o("hideRateUs")),
                     extra=[stars()]))
    return out


def close_x(on_click, name="btnClose", card_size=(900, 760)):
    # on the card's top right corner (the panel lifts it with the rest)
    w, h = card_size
    b = ui(name, pos=(w / 2 - 60, (h - 60) / 2 - 60), size=(110, 110),
           comps=[image(RED, picture="button_round"), button_comp(on_click, "back")])
    b.add(ui("Icon", size=(64, 64), comps=[image("#ffffff", picture="close", raycast=False)]))
    return b


def stars():
    g = ui("Stars", pos=(0, -20), size=(600, 100))
    for i in range(5):
        g.add(icon("Star%d" % i, "star", (-220 + i * 110, 0), 96))
    return g


def market(o):
    packs = [("10.000", "buy10K", "coin"), ("50.000", "buy50K", "coins"), ("100.000", "buy100K", "coins"),
             ("1.000.000", "buy1mil", "gem")]
    rows = []
    for i, (amount, op, ic) in enumerate(packs):
        # the coin on the button says what the number is
        rows.append(btn("btnPack%d" % i, amount, (0, 250 - i * 165), size=(660, 140),
                        picture="button_yellow", caption_colour=INK, icon=ic, on_click=o.iap(op), text_size=50))
    rows.append(close_x(o("HideMarketMenu"), card_size=(900, 1060)))
    return panel("pnlMarket", "GOLD MARKET", "", rows, card_size=(900, 1060), body_y=-430, body_box=(800, 70),
                 extra=[label("Note", "Test store: nothing is charged.", 34, CREAM, pos=(0, -420), box=(800, 60))])


def settings(o):
    items = [label("lblSound", "SOUND", 56, CREAM, pos=(-130, 220), box=(360, 100), bold=True, align="Right"),
             ui("btnSoundOnOf", pos=(160, 220), size=(170, 170),
                comps=[image("#ffffff", picture="sound_on"), comp("Button", onClick=o("ToggleSoundOnOff"))])]
    q = ui("btnQuality", pos=(0, 40), size=(640, 140),
           comps=[image("#ffffff", picture="button_blue"), comp("Button", onClick=o("ToggleQuality"))])
    q.add(ui("Label", anchor=(0, 0), anchor_max=(1, 1), size=(-30, 0),
             comps=[text("QUALITY : HIGH", 50, "#ffffff", bold=True, wrap=False)]))
    items.append(q)
    items.append(btn("btnLanguage", "LANGUAGE", (0, -130), size=(640, 140), picture="button_purple", icon="globe",
                     on_click=o("ShowLanguagePanel"), text_size=50))
    items.append(close_x(o("HideSettingsPanel"), card_size=(900, 1000)))
    return panel("pnlSettings", "SETTINGS", "", items, card_size=(900, 1000), body_y=0, body_box=(10, 10))


def language(o):
    langs = [("ENGLISH", "setLangENG"), ("T\u00dcRK\u00c7E", "setLangTR"), ("DEUTSCH", "setLangDE"),
             ("FRAN\u00c7AIS", "setLangFR"), ("\u65e5\u672c\u8a9e", "setLangJP")]
    # Enter keeps English, the first row; every choice closes the panel
    rows = [btn("btn" + op[7:], cap, (0, 250 - i * 150), size=(560, 125), picture="button_blue", on_click=o(op),
                text_size=48, key="accept" if i == 0 else None) for i, (cap, op) in enumerate(langs)]
    return panel("pnlLanguageSelect", "LANGUAGE", "", rows, card_size=(820, 1080), body_y=-470, body_box=(10, 10))


def credits(o):
    pages = ui("Pages", pos=(0, 60), size=(800, 520), comps=[comp("UISlide", minDraggingTime=0.5)])
    pages.add(label("Page0", "<color=#FFD60A>TOY LAUNCH</color>\n\nGame, code and toys\nthe toylaunch team\n\n"
                    "Made with SDL2, Bullet,\nOpenGL and SQLite", 44, CREAM, box=(780, 500)))
    pages.add(label("Page1", "<color=#FFD60A>THANK YOU</color>\n\nfor playing!", 52, CREAM, box=(780, 500)))
    reset = btn("testbuton", "RESET CARS", (0, -270), size=(420, 110), picture="button_grey", text_size=40,
                on_click=o("ResetAllPrefs"), active=False)
    return panel("pnlCredits", "CREDITS", "", [pages, reset, close_x(o("HideCreditsPanel"), card_size=(900, 1120))],
                 card_size=(900, 1120), body_y=0, body_box=(10, 10))


def hints():
    """pnlHints: a full-screen backdrop, children 0 to 12 the hint pictures
    (only ever the drawn one is shown)."""
    p = ui("pnlHints", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False,
           comps=[image("#3a2618", 1.0)])
    for i, icons in enumerate(HINT_PICTURES):
        h = ui("Hint%d" % i, pos=(0, 230), size=(820, 560), comps=[image("#ffffff", picture="panel_light",
                                                                         raycast=False)])
        for k, (pic, x, y, s) in enumerate(icons):
            h.add(icon("Pic%d" % k, pic, (x, y), s))
        p.add(h)
    assert len(p.children) == 13
    return p


# --------------------------------------------------------------------------


def canvas(ops, notes=None):
    o = Ops(ops, notes if notes is not None else [])
    c = Obj(CANVAS, components=[comp("Canvas", sortingOrder=0),
                                comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                                     size=[0, 0])])
    for e in carousel(o) + main_screen(o) + panels(o):
        c.add(e)
    c.add(hints())
    c.add(label("txtHint", "", 54, CREAM, pos=(0, -200), box=(920, 260)))
    c.add(label("txtLoading", "LOADING...", 80, YELLOW, pos=(0, -520), box=(900, 120), bold=True, active=False))
    c.add(ui("txtVersion", anchor=(1, 0), pivot=(1, 0), pos=(-24, 14), size=(300, 50),
             comps=[text("V", 30, CREAM, "BottomRight", wrap=False)]))
    c.notes = o.notes
    return c


def paths(canvas_obj):
    """Name -> "/AllCanvas/..." path of every object below the canvas
    (names the menu refers to are unique)."""
    found = {}
    for path, obj in canvas_obj.walk():
        found.setdefault(obj.name, []).append(path)
    out = {}
    for name in OBJECT_FIELDS + TEXT_FIELDS + ["btnSoundOnOf", "btnQuality"]:
        ps = found.get(name, [])
        assert len(ps) == 1, "%s: %d objects" % (name, len(ps))
        out[name] = ps[0]
    return out


# The interface texts, one file per language for translators
# (assets/text/menu_<xx>.json); each entry with a box names the text element
# it fills, by path.
TEXT_DIR = Path(__file__).resolve().parents[3] / "assets" / "text"
TABLE_FILES = {"engFile": "text/menu_en.json", "trFile": "text/menu_tr.json", "deFile": "text/menu_de.json",
               "jpFile": "text/menu_jp.json", "frFile": "text/menu_fr.json"}
TABLE_SIZE = 99


def text_boxes(canvas_obj):
    """Writes the English file's texts into their boxes and returns
    AllTextBox: the box's path at each index, None where the index has none."""
    found = dict(canvas_obj.walk())
    with open(TEXT_DIR / "menu_en.json", encoding="utf-8") as f:
        english = json.load(f)
    boxes = [None] * TABLE_SIZE
    for e in english["entries"]:
        path = e.get("box")
        if not path:
            continue
        assert path in found, "menu_en.json: entry %d names %s, which the canvas does not have" % (e["index"], path)
        texts = [c for c in found[path].components if c["type"] == "Text"]
        assert len(texts) == 1, "%s has no text element" % path
        texts[0]["text"] = e["text"]
        boxes[e["index"]] = path
    return boxes
