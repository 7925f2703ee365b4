"""The in-game interface, laid out on the 1080 x 1920 portrait reference.

The main canvas ("Canvas") draws under the joystick's canvas, so the stick
takes every touch below the top strip; the top 5 % of the screen (where the
pause button lives) does not start a drive and is left to the buttons. The
pause panel turns the joystick's canvas under this one.
"""
import math

from .core import Obj, comp, rgb

# Colours of the interface
INK = "#2b1d14"
CREAM = "#fff4dc"
WOOD = "#6b3f1f"
WOOD_DARK = "#4a2a14"
YELLOW = "#ffd60a"
ORANGE = "#f77f00"
SKY = "#5ec8ff"
GREEN = "#52b788"
RED = "#e63946"

# Bound operations are written by one function, so the file form of a binding
# lives in one place.
BINDINGS = {}


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(anchor=(0.5, 0.5), size=(100, 100), pivot=None, anchor_max=None):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
                pivot=list(pivot or (0.5, 0.5)), size=list(size))


def ui(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None, comps=(), active=True,
       scale=None, rot=None, children=()):
    return Obj(name, pos=[pos[0], pos[1], 0], rot=rot, scale=scale, active=active,
               components=[rect(anchor, size, pivot, anchor_max)] + list(comps), children=list(children))


def image(colour=CREAM, alpha=1.0, radius=0, picture=None, raycast=True):
    """An image: a generated picture by name (engine/front/pictures.h), or a
    plain rounded rectangle."""
    return comp("Image", picture=picture, color=rgb(colour, alpha), cornerRadius=radius or None,
                raycastTarget=None if raycast else False)


def text(s, size=48, colour="#ffffff", align="Center", bold=False, outline=True, wrap=True, alpha=1.0):
    return comp("Text", text=s, fontSize=size, color=rgb(colour, alpha), alignment=align, bold=True if bold else None,
                outline=None if outline else False, wrap=None if wrap else False)


def label(name, s, size=48, colour="#ffffff", pos=(0, 0), box=(800, 100), anchor=(0.5, 0.5), align="Center",
          bold=False, outline=True, active=True, pivot=None):
    return ui(name, anchor=anchor, pos=pos, size=box, pivot=pivot, active=active,
              comps=[text(s, size, colour, align, bold, outline)])


def button(name, caption, pos, size=(560, 130), colour=ORANGE, on_click=(), text_size=54, anchor=(0.5, 0.5),
           caption_colour="#ffffff", pivot=None, key=None, active=True):
    """`key`: the key role that presses it while it is shown and a click would
    reach it ("back": Escape or the pad's B; "pause": Escape or the pad's
    Start). No button here is "accept": the pad's A is also the finger."""
    b = ui(name, anchor=anchor, pos=pos, size=size, pivot=pivot, active=active,
           comps=[image(colour, picture="button"), comp("Button", onClick=list(on_click), keyRole=key)])
    b.add(ui("Label", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
             comps=[text(caption, text_size, caption_colour, bold=True)]))
    return b


def card(name, size, colour=WOOD, alpha=0.94, pos=(0, 0), active=True, anchor=(0.5, 0.5)):
    # no decoration children: several panels are read by child index
    return ui(name, anchor=anchor, pos=pos, size=size, active=active,
              comps=[image("#ffffff", alpha, picture="panel_wood")])


# --------------------------------------------------------------------------


def top_bar(gm):
    bar = ui("pnlTop", anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 170),
             comps=[image(WOOD_DARK, 0.55, raycast=False)])
    score = ui("imgScore", anchor=(0, 1), pivot=(0, 1), pos=(24, -16), size=(430, 138),
               comps=[image("#ffffff", 0.95, picture="panel_dark", raycast=False)])
    score.add(label("lblScore", "SCORE", 30, CREAM, pos=(28, -10), box=(300, 40), anchor=(0, 1), pivot=(0, 1),
                    align="TopLeft", outline=False))
    bar.add(score)
    # the score line grows by two lines when the shelf is cleared, so it may
    # hang below its badge
    bar.add(ui("txtScore", anchor=(0, 1), pivot=(0, 1), pos=(52, -58), size=(640, 300),
               comps=[text("0", 64, YELLOW, "TopLeft", bold=True)]))
    cars = ui("imgCars", anchor=(1, 1), pivot=(1, 1), pos=(-128, -16), size=(250, 138),
              comps=[image("#ffffff", 0.95, picture="panel_dark", raycast=False)])
    cars.add(car_icon("icoCar", (-50, 0), 1.0))
    cars.add(ui("txtCar", pos=(58, 0), size=(120, 110), comps=[text("5", 72, CREAM, bold=True)]))
    bar.add(cars)
    return bar


def car_icon(name, pos, s):
    return ui(name, pos=pos, size=(110 * s, 110 * s), comps=[image("#ffffff", picture="car", raycast=False)])


def start_band():
    # no picture of its own: only the text is hidden while the car drives
    band = ui("StartBand", anchor=(0.5, 0.3), size=(1080, 130))
    band.add(ui("txtStartText", size=(1000, 120), comps=[text("TAP & HOLD TO DRIVE!", 72, YELLOW, bold=True,
                                                              wrap=False)]))
    return band


def how_to():
    c = card("pnlHowTo", (960, 330), alpha=0.82, anchor=(0.5, 0.78))
    c.add(label("txtHowTo",
                "<color=#ffd60a>HOLD</color> to drive, slide left / right to steer\n"
                "Keep holding in the <color=#5ec8ff>BLUE ZONE</color> to raise the angle\n"
                "<color=#ffd60a>LET GO</color> to throw your hero!",
                40, CREAM, box=(900, 290)))
    return c


def angle_dial():
    """A half dial: the needle starts pointing right and turns up to the left
    as the angle rises (55 degrees of needle per second of holding)."""
    # high on the screen, where the how-to card was, clear of the car
    g = ui("pnlAngle", anchor=(0.5, 0.8), size=(560, 340))
    base = ui("angleBase", pos=(0, -60), size=(520, 300))
    radius = 230
    for i in range(19):
        a = 180.0 * i / 18
        t = i / 18
        colour = SKY if t < 0.5 else (GREEN if t < 0.8 else ORANGE)
        x, y = radius * math.cos(math.radians(a)), radius * math.sin(math.radians(a))
        base.add(ui("Tick%d" % i, pos=(x, y - 110), size=(54 if i % 3 == 0 else 36, 14), rot=[0, 0, a],
                    comps=[image(colour, radius=6, raycast=False)]))
    base.add(ui("Hub", pos=(0, -110), size=(50, 50), comps=[image(CREAM, picture="circle", raycast=False)]))
    # on the dial, so that it comes and goes with it: the round controller
    # hides only the dial and the needle at set-up
    base.add(ui("angleText", pos=(0, -180), size=(400, 90), comps=[text("", 64, "#ffffff", bold=True)]))
    g.add(base)
    g.add(ui("angleMove", pos=(0, -170), pivot=(0, 0.5), size=(200, 18),
             comps=[image(YELLOW, radius=9, raycast=False)]))
    return g


def summary():
    p = card("pnlSummary", (960, 1040))
    rows = [("rowFlyTime", "FLY TIME X 0", SKY), ("rowGold", "GOLD X 0", YELLOW), ("rowMultiply", "MULTIPLY X 0", GREEN),
            ("rowBroken", "BROKEN X 0", ORANGE), ("rowFinal", "FINAL SCORE X 0", RED)]
    for i, (name, s, c) in enumerate(rows):
        # drawn at full size here; the summary grows each row from this small
        # scale to 0.75 as it fills it
        r = ui(name, pos=(0, 300 - i * 150), size=(1160, 150), scale=[0.2, 0.2, 0.2],
               comps=[image(c, 0.95, picture="pill", raycast=False)])
        r.add(ui("Text", anchor=(0, 0), anchor_max=(1, 1), size=(-40, 0), comps=[text(s, 76, INK, bold=True,
                                                                                       outline=False)]))
        p.add(r)
    p.add(label("txtSummary", "", 62, YELLOW, pos=(0, -420), box=(900, 110), bold=True))
    p.add(label("lblSummary", "THROW RESULT", 56, CREAM, pos=(0, 445), box=(900, 90), bold=True))
    return p


def counter_badge(name, text_name, colour, icon, pos, active=True):
    b = ui(name, pos=pos, size=(400, 120), active=active, comps=[image("#ffffff", 0.95, picture="panel_dark")])
    b.add(ui(text_name, pos=(40, 0), size=(260, 100), comps=[text("0", 60, colour, bold=True)]))
    b.add(icon)
    return b


def coin_icon(pos):
    return ui("icoGold", pos=pos, size=(96, 96), comps=[image("#ffffff", picture="coin", raycast=False)])


def game_over(ls):
    # Opaque, and low enough that the all-clear lines hanging below the score
    # badge (they stay after the last throw) sit above the card, not on it.
    p = card("pnlGameOver", (980, 1440), alpha=1.0, pos=(0, -120))
    # child 0 receives the final figures
    p.add(label("txtFinal", "Score : 0\nRecord 0\nGold Earned : 0", 58, CREAM, pos=(0, 330), box=(900, 300),
                bold=True))
    cars = counter_badge("imgCarAmount", "txtCarAmount", CREAM, car_icon("icoCar", (-130, 0), 0.9), (-230, 100),
                         active=False)
    gold = counter_badge("imgGoldAmount", "txtGoldAmount", YELLOW, coin_icon((-130, 0)), (230, 100))
    p.add(cars, gold)
    p.add(label("lblGameOver", "GAME OVER", 96, YELLOW, pos=(0, 600), box=(900, 130), bold=True))
    p.add(button("btnPlayAgain", "PLAY AGAIN", (0, -150), colour=GREEN, on_click=ls.get("replay", [])))
    p.add(button("btnMainMenu", "MAIN MENU", (0, -300), colour=ORANGE, on_click=ls.get("menu", [])))
    # the video here is the free-gold offer; the no-car panel's video pays a car
    p.add(button("btnWatchVideo", "WATCH VIDEO", (-220, -460), size=(420, 120), colour=SKY, text_size=44,
                 on_click=ls.get("offerVideo", [])))
    p.add(button("btnMarket", "GET GOLD", (220, -460), size=(420, 120), colour=YELLOW, caption_colour=INK,
                 text_size=44, on_click=ls.get("market", [])))
    return p


def pause_card(name, gm, ls, active=True):
    # opaque: the how-to card's lines showed through a see-through one
    c = card(name, (900, 1180), active=active, alpha=1.0)
    c.add(label("lblPaused", "PAUSED", 96, YELLOW, pos=(0, 460), box=(800, 130), bold=True))
    c.add(button("btnResume", "RESUME", (0, 270), colour=GREEN, on_click=gm.get("pause", []), key="pause"))
    c.add(button("btnRestart", "RESTART", (0, 110), colour=ORANGE, on_click=gm.get("restart", [])))
    c.add(button("btnMenu", "MAIN MENU", (0, -50), colour=ORANGE, on_click=gm.get("menu", ls.get("menu", []))))
    c.add(label("lblStick", "STICK", 40, CREAM, pos=(0, -190), box=(600, 60)))
    c.add(button("btnStaticJoystick", "FIXED", (-200, -290), size=(360, 110), colour=SKY, text_size=44,
                 on_click=gm.get("static", [])))
    c.add(button("btnDynamicJoystick", "FOLLOW", (200, -290), size=(360, 110), colour=SKY, text_size=44,
                 on_click=gm.get("dynamic", [])))
    return c


def pause(gm, ls, bowling_gm=None):
    """One panel, a card of buttons per mode: each card's buttons call its
    own mode's controller. The bowling card waits inactive; the bowling
    controller swaps it in."""
    p = ui("pnlPause", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), comps=[image(INK, 0.6)])
    p.add(pause_card("PauseCard", gm, ls))
    if bowling_gm is not None:
        p.add(pause_card("PauseCardBowling", bowling_gm, ls, active=False))
    # One sound button over both cards: the level select shows the sound's
    # state in its picture, as the menu's settings do, whichever mode runs.
    snd = ui("btnSoundOnOff", pos=(0, -445), size=(150, 150),
             comps=[image("#ffffff", picture="sound_on"), comp("Button", onClick=list(ls.get("sound", [])))])
    snd.add(label("Caption", "SOUND", 36, CREAM, pos=(0, -100), box=(300, 50), bold=True))
    p.add(snd)
    return p


def pause_button(name, on_click, active=True):
    # inside the top 5 % strip, where a tap never starts the drive
    b = ui(name, anchor=(1, 1), pivot=(1, 1), pos=(-18, -6), size=(88, 84), active=active,
           comps=[image(ORANGE, picture="button_round"), comp("Button", onClick=list(on_click), keyRole="pause")])
    b.add(ui("Icon", size=(64, 64), comps=[image("#ffffff", picture="pause", raycast=False)]))
    return b


def screen_effect(fields):
    se = ui("ScreenEffect", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), comps=[fields])
    # six slots: a burst of coins next to a basket hit rarely runs out of them
    for i, (x, y) in enumerate([(-250, 420), (250, 380), (-290, 40), (290, 0), (-200, -340), (220, -380)]):
        se.add(ui("Slot%d" % i, pos=(x, y), size=(260, 260), comps=[image("#ffffff", raycast=False)]))
    return se


DIM = 0.6


def shop_panels(ls):
    """The panels the level-select component opens from the game-over panel
    (no car left, not enough gold, the video offer and its reward, the gold
    packs). Each is a clear full-screen blocker, as the menu's are: child 0
    the card, child 1 the text (the level-select component writes the text of
    three of them), child 2 the title, then the buttons. Being modal, a panel
    keeps the pause button and the joystick below it from the pointer and
    from Escape, which closes the panel instead. In drawing order: the reward
    over the video offers that lead to it, the market over the not-enough-gold
    panel, the success panel over the market. The screen behind is dimmed
    and the card opaque: over the game-over card of the same wood, a
    see-through card mixed both panels' texts and left the covered buttons
    looking live. Nothing moves behind them, so the dimming costs a still
    frame only."""
    out = []

    def simple(name, title, body, buttons):
        p = ui(name, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False, comps=[image(INK, DIM)])
        p.add(card("Card", (900, 760), alpha=1.0))
        p.add(label("Text", body, 48, CREAM, pos=(0, 110), box=(800, 220)))
        p.add(label("Title", title, 64, YELLOW, pos=(0, 280), box=(820, 100), bold=True))
        for i, (bn, cap, col, oc, key, *rest) in enumerate(buttons):
            row = rest[0] if rest else i
            p.add(button(bn, cap, (0, -110 - row * 150), size=(520, 120), colour=col, text_size=46, on_click=oc,
                         caption_colour=INK if col == YELLOW else "#ffffff", key=key,
                         active=rest[1] if len(rest) > 1 else True))
        return p
    out.append(simple("pnlNotEnoughCarsBuyOne", "NO CARS LEFT", "Not enough cars.",
                      [("btnBuyCar", "BUY ONE", GREEN, ls.get("buyCar", []), None),
                       ("btnClose", "CLOSE", ORANGE, ls.get("hideBuy", []), "back")]))
    out.append(simple("pnlNotEnoughCarsWatchVideo", "NO CARS LEFT", "Watch a video to get one more car?",
                      [("btnWatch", "WATCH VIDEO", SKY, ls.get("video", []), None),
                       ("btnClose", "CLOSE", ORANGE, ls.get("hideWatch", []), "back")]))
    out.append(simple("pnlVideo", "FREE GOLD", "Watch a short video for <color=#ffd60a>10.000 Gold</color>?",
                      [("btnWatch", "WATCH", SKY, ls.get("video", []), None),
                       ("btnClose", "CLOSE", ORANGE, ls.get("hideVideo", []), "back")]))
    # one collect button per reward, in the same place; the level select
    # shows the one for the video that was asked for
    out.append(simple("pnlReward", "WELL DONE!", "Your reward is ready.",
                      [("btnCollectGold", "COLLECT", GREEN, ls.get("rewardGold", []), None, 0, True),
                       ("btnCollectCar", "COLLECT", GREEN, ls.get("reward", []), None, 0, False)]))
    out.append(simple("pnlNotEnoughMoney", "NOT ENOUGH GOLD", "Not enough Gold.",
                      [("btnMarket", "MARKET", YELLOW, ls.get("market", []), None),
                       ("btnClose", "CLOSE", ORANGE, ls.get("hideMoney", []), "back")]))
    market = ui("pnlMarket", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False, comps=[image(INK, DIM)])
    market.add(card("Card", (920, 1300), alpha=1.0))
    market.add(label("Title", "GOLD MARKET", 70, YELLOW, pos=(0, 540), box=(820, 110), bold=True))
    for i, (cap, key) in enumerate([("10.000 GOLD", "gold10k"), ("50.000 GOLD", "gold50k"),
                                    ("100.000 GOLD", "gold100k"), ("1.000.000 GOLD", "gold1mil")]):
        market.add(button("btn_" + key, cap, (0, 330 - i * 170), size=(620, 130), colour=YELLOW, caption_colour=INK,
                          text_size=48, on_click=ls.get(key, [])))
    market.add(button("btnClose", "CLOSE", (0, -420), size=(520, 120), colour=ORANGE, text_size=46,
                      on_click=ls.get("hideMarket", []), key="back"))
    out.append(market)
    out.append(simple("pnlBuySuccess", "THANK YOU!", "Your gold has been added.",
                      [("btnOk", "OK", GREEN, ls.get("hideSuccess", []), "back")]))
    return out


def canvas(gm, ls, screen_effect_fields, bowling_gm=None):
    c = Obj("Canvas", components=[comp("Canvas", sortingOrder=0), rect((0, 0), (0, 0), anchor_max=(1, 1))])
    c.add(top_bar(gm))                      # 0
    c.add(start_band())                     # 1
    c.add(how_to())                         # 2: hidden for good at the first start tap
    c.add(angle_dial())                     # 3
    c.add(label("txtNotif", "", 84, YELLOW, pos=(0, 170), box=(1040, 220), bold=True))   # 4
    c.add(summary())                        # 5
    c.add(game_over(ls))                    # 6
    c.add(pause(gm, ls, bowling_gm))        # 7
    c.add(pause_button("btnPause", gm.get("pause", [])))                                 # 8
    c.add(pause_button("btnPauseBowling", ls.get("pauseBowling", []), active=False))     # 9
    c.add(screen_effect(screen_effect_fields))                                           # 10
    for p in shop_panels(ls):
        c.add(p)
    return c


def joystick_canvas():
    jc = Obj("JoystickCanvas", components=[comp("Canvas", sortingOrder=1), rect((0, 0), (0, 0), anchor_max=(1, 1))])
    js = ui("Joystick", anchor=(0, 0), anchor_max=(1, 0.95), size=(0, 0),
            comps=[comp("Joystick", dynamic=True, handleRange=1.0, deadZone=0.05)])
    base = ui("Base", anchor=(0, 1), pos=(540, -1400), size=(300, 300),
              comps=[image("#ffffff", 0.45, picture="joystick_base", raycast=False)])
    base.add(ui("Handle", size=(150, 150), comps=[image("#ffffff", 0.8, picture="joystick_handle",
                                                       raycast=False)]))
    js.add(base)
    jc.add(js)
    return jc
