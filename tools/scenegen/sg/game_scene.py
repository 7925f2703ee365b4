"""assets/scenes/game.json: the living room with the wall level.

Top-level order matters (objects get created in file order): the hero
object first (it builds the body and its perks), then "LevelSelect" (which
switches on the round controller, and that one reads the hero's perks as it is
created), then "Cars" (which reads the mode and switches the hero off).
Everything that is looked up by name when the scene is created is active in
the file; the round controller's object, the backup shelf, the candle wall and
the flight cameras are not.
"""
from .core import Obj, comp
from . import bowling, cars, fx, game as G, heroes, powerups, room, shelves, track, ui
from .ui import bind

GM = "/GamePlayManager"
GMB = "/GamePlayManagerBowling"
LS = "/LevelSelect"
CAR = "/Cars"
IAP = "/IAPManager"


def gm_bindings():
    def b(op):
        return [bind(GM, "gamePlayManager", op)]
    return {"pause": b("gamePlayPause"), "restart": b("resetGame"), "static": b("ControllerStaticJostick"),
            "dynamic": b("ControllerDynamicJostick")}


def gmb_bindings():
    """The bowling card of the pause panel. Its resume button is the pause
    toggle, as the wall card's: the panel-only hide would leave the game
    paused and refuse the next start tap; that one goes before the menu."""
    def b(*ops):
        return [bind(GMB, "gamePlayManagerBowling", op) for op in ops]
    return {"pause": b("gamePlayPause"), "restart": b("resetGame"), "static": b("ControllerStaticJostick"),
            "dynamic": b("ControllerDynamicJostick"), "menu": b("hidePausePanel", "loadMainMenu")}


def ls_bindings(ops):
    """Buttons of the game-over panel and the shop panels; only operations the
    level-select component offers are bound."""
    want = {"replay": "ReplayCurrentLevel", "menu": "LoadMainMenu", "video": "ShowRewardedAD",
            "market": "OpenMarketPanel", "sound": "toggleSound", "hideWatch": "HidePnlWatchVideo",
            "buyCar": "BuyOneCar", "hideBuy": "HidePnlBuyOne", "hideMoney": "hideNotEnoughMoney",
            "reward": "GetRewardCar", "rewardGold": "GetReward", "offerVideo": "ShowPnlVide", "hideVideo": "HidePnlVideo", "hideMarket": "HideMarket",
            "hideSuccess": "hidePnlBuySuccess"}
    out = {}
    for key, op in want.items():
        if op in ops.get("levelSelect", ()):
            out[key] = [bind(LS, "levelSelect", op)]
    # The packs are bought through the store; the level select's buyGold
    # operations are the store's credit once a purchase went through, never a
    # button's (that would hand out gold for nothing).
    for key, op in {"gold10k": "buy10K", "gold50k": "buy50K", "gold100k": "buy100K", "gold1mil": "buy1mil"}.items():
        if op in ops.get("IAPManager", ()):
            out[key] = [bind(IAP, "IAPManager", op)]
    if "replay" not in out and "resetGame" in ops.get("gamePlayManager", ()):
        out["replay"] = [bind(GM, "gamePlayManager", "resetGame")]
    if "HidePausePanel" in ops.get("carController", ()):
        out["pauseBowling"] = [bind(CAR, "carController", "HidePausePanel")]
    return out


def build(game_fields):
    """game_fields(type, **values) -> component dict with only the fields the
    game registers (see sg/schema.py)."""
    g = game_fields
    ops = g.ops

    objects = [room.physics_settings()] + room.lighting()

    # 1. The hero object: its controller creates the chosen body as it is enabled.
    man = g("manController", cam3="/cam3", cam4="/cam4", chars=["prefab:" + n for n in heroes.HERO_ORDER])
    objects.append(heroes.hero_object(man, G.hero_start()))

    # 2. Level select: starts the mode the menu chose.
    objects.append(Obj("LevelSelect", components=[g(
        "levelSelect", BasketGameManager=GM, BowlingGameManager=GMB, gameCanvas=["/Canvas", "/JoystickCanvas"],
        btnPause1="/Canvas/btnPause", btnPause2="/Canvas/btnPauseBowling",
        pnlVideo="/Canvas/pnlVideo", pnlNotEnoughCarsWatchVideo="/Canvas/pnlNotEnoughCarsWatchVideo",
        pnlNotEnoughCarsBuyOne="/Canvas/pnlNotEnoughCarsBuyOne", pnlReward="/Canvas/pnlReward",
        pnlNotEnoughMoney="/Canvas/pnlNotEnoughMoney",
        txtMoney="/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount",
        txtPlayerCars="/Canvas/pnlGameOver/imgCarAmount/txtCarAmount",
        pnlMarket="/Canvas/pnlMarket", soundON="sound_on", soundOFF="sound_off",
        btnSoundOnOff="/Canvas/pnlPause/btnSoundOnOff", pnlBuySuccess="/Canvas/pnlBuySuccess")]))

    # 3. The car.
    car_fields = g("carController", gameManager=GM, gameManagerBowling=GMB, cam2="/cam2",
                   PE_CarBrokenGlass="/PE_CarBrokenGlass", tutorial=False)
    objects.append(cars.cars(car_fields))

    # The wall-mode round controller, switched on by LevelSelect.
    objects.append(Obj("GamePlayManager", tag="GameManager", active=False, components=[g(
        "gamePlayManager", imgCarAmount="/Canvas/pnlGameOver/imgCarAmount",
        imgGoldAmount="/Canvas/pnlGameOver/imgGoldAmount", analogJoystick="/JoystickCanvas/Joystick",
        joystickCanvas="/JoystickCanvas", cam0="/cam0", cam1="/cam1", CandleWall="/CandleWall",
        btnPause="/Canvas/btnPause",
        # the gold counter of the panel is its gold badge's number (both show the player's gold)
        txtGolds="/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount", backupShelf="#backupShelf",
        carResetPosition=list(G.car_start()))]))

    # The bowling round controller, the other mode LevelSelect may switch on.
    objects.append(Obj("GamePlayManagerBowling", active=False, children=bowling.lane_set(), components=[g(
        "gamePlayManagerBowling", imgCarAmount="/Canvas/pnlGameOver/imgCarAmount",
        imgGoldAmount="/Canvas/pnlGameOver/imgGoldAmount", analogJoystick="/JoystickCanvas/Joystick",
        joystickCanvas="/JoystickCanvas", cam0="/cam0", cam1="/cam1", cam2="/cam2", cam3="/cam3", cam4="/cam4",
        btnPause="/Canvas/btnPauseBowling", txtGolds="/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount",
        BowlingPins="/BowlingPins", train="/train", pauseCard="/Canvas/pnlPause/PauseCardBowling")]))

    objects += fx.cameras()
    objects += room.room()
    objects += room.table_and_track()
    objects += [room.sofa(), room.lamp(), room.decoration()]
    objects += [track.colliders(), track.slow_area(), track.car_breakables(), powerups.man_breakables()]
    objects += bowling.content()
    main_shelf, backup = shelves.shelves()
    objects += [main_shelf, backup, shelves.candle_wall()]
    objects += [powerups.all_power_ups(), powerups.wasp(), powerups.wasp_path(), powerups.magnet(g("magnet"))]
    objects += [fx.pe_group()] + fx.hero_effects(fx.CAM3_POS) + track.drive_effects()

    se = g("ScreenEffect", goldSprite="coins", mineSprite="web", jetpackSprite="jetpack", lifeSprite="heart",
           rocketSprite="rocket", basketSprite="basket", breakEffect="break", effectShowTime=1.0)
    objects.append(ui.canvas(gm_bindings(), ls_bindings(ops), se, gmb_bindings()))
    objects.append(ui.joystick_canvas())
    objects.append(room.music())
    objects.append(Obj("IAPManager", components=[g("IAPManager", LevelSelect=LS, inGame=True)]))
    objects.append(Obj("PlayGames", components=[g("PlayGames")]))
    return {"name": "game", "objects": [o.to_json() for o in objects]}


def hero_prefabs(game_fields):
    return {name: heroes.ragdoll(name, game_fields("manCollisions")) for name in heroes.HERO_ORDER}
