/*
 * Runs the main menu: it loads the player's stock, walks through level, car and hero selection,
 * sells items and starts the game. The string zone says which carousel is active; nextZone and
 * prevZone move inside it, while accept and decline change it. Money, cars and owned lists are
 * held in members as copies of the preferences, so a purchase stores its result and then refreshes
 * them. Many screen changes are spread over timers, so that slides finish before objects are
 * switched off. awake must fill the counters before start builds the lists and texts.
 */
#include "game/menu/main_menu_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/core/pref_keys.h"
#include "game/menu/menu_events.h"
#include "game/menu/rewarded_video.h"
#include "game/services/play_games.h"
#include "game/services/store_page.h"
#include "game/text/localised_text_manager.h"

namespace game {

namespace {

// Used when no login text is stored. It lies far in the past, so refill then counts a great many
// hours and fills the stock to its limit.
constexpr const char* kLastLoginAbsent = "01/01/2018";
constexpr int kTutorialScene = 2;
constexpr int kGameScene = 1;

// Sums are made in 64 bits and brought back here, so 2147483647 plus 1 stays 2147483647 instead of
// turning negative.
int clamp32(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Cuts at each bar and keeps empty pieces: "0|3|5" gives "0", "3", "5", and an empty text gives
// one empty piece. The result therefore has at least one element.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t bar = text.find('|', from);
    out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}

// There is no null check here, so each object passed in has to be set.
void show(const mainMenuManager::Obj& o, bool on) { o->setActive(on); }
void show(const mainMenuManager::Txt& t, bool on) { t->gameObject().setActive(on); }

engine::Button& button(const mainMenuManager::Obj& o) { return o->component<engine::Button>(); }

}  // namespace

// The English table is used whatever language is on show; callers pick entries by index and check
// the size themselves.
std::vector<std::string> mainMenuManager::englishTable() const {
  return gameObject().component<LocalisedTextManager>().eng;
}

// --- set-up -----------------------------------------------------------------

void mainMenuManager::awake() {
  auto& rt = runtime();
  GamePrefs prefs(rt.prefs(), PrefReader::MainMenu);
  // The level takes effect now; the expensive parts of a change wait for
  // the next start of the menu, as the settings panel says.
  rt.setQualityLevel(prefs.getText(PrefKeys::Quality) == "High" ? engine::kQualityHigh : engine::kQualityLow);
  // The desktop keeps the window the player chose (--size, --fullscreen,
  // F11); the game draws in its portrait frame whatever the window is.

  firstTime = prefs.getInt(PrefKeys::FirstTime);
  // The stored flag is cleared at once, but the member keeps 1 while this menu lives: start uses
  // it for the opening video and accept for the learn panel. An owned list of "0" means that item
  // 0 of each kind belongs to the player from the beginning.
  if (firstTime == 1) {
    prefs.setInt(PrefKeys::FirstTime, 0);
    prefs.setNumber(PrefKeys::DashM, 0);
    rt.prefs().setString(PrefKeys::DashC, "0");
    rt.prefs().setString(PrefKeys::DashCh, "0");
    rt.prefs().setString(PrefKeys::DashL, "0");
    prefs.setNumber(PrefKeys::TimesPlayed, 0);
  }
  // Sets playerCars and maxCars, so it has to run before showCounters below.
  refill();
  timesPlayed = prefs.getNumber(PrefKeys::TimesPlayed);
  // The member keeps the count before this start while the store gets one more: the first start
  // has 0 and stores 1.
  prefs.setNumber(PrefKeys::TimesPlayed, static_cast<int64_t>(timesPlayed) + 1);

  playerMoney = prefs.getNumber(PrefKeys::DashM);
  boughtCars = rt.prefs().getString(PrefKeys::DashC, "0");
  boughtChars = rt.prefs().getString(PrefKeys::DashCh, "0");
  boughtLevels = rt.prefs().getString(PrefKeys::DashL, "0");
  // An empty list would own nothing at all; "0" gives back the first car.
  if (boughtCars.empty()) boughtCars = "0";
  if (boughtChars.empty()) boughtChars = "0";
  Bcars = split(boughtCars);
  Bchars = split(boughtChars);
  Blevels = split(boughtLevels);
  showCounters();
}

// Adds one car for each full hour since the last login, up to maxCars. With 3 cars, a limit of 10
// and 9000 seconds gone, 9000 / 3600 gives 2 hours and 5 cars; after 9 hours the sum 12 is cut to
// 10.
void mainMenuManager::refill() {
  auto& rt = runtime();
  GamePrefs prefs(rt.prefs(), PrefReader::MainMenu);
  const engine::LocalDateTime now = rt.wallClock().now();
  // Has to be read before setLastLogin below overwrites it with the current time.
  const auto last = lastLogin();
  playerCars = prefs.getNumber(PrefKeys::DashP);
  maxCars = prefs.getNumber(PrefKeys::DashK);
  const int before = playerCars;
  int64_t cars = playerCars;
  int64_t hours = 0;
  if (last) {
    // If the clock was set back the difference is negative and no hours are counted. The same goes
    // for anything under 3600 seconds.
    const int64_t elapsed = now.secondsSinceEpoch() - last->secondsSinceEpoch();
    if (elapsed >= 3600) hours = elapsed / 3600;
  }
  cars += hours;
  // Applies to the whole stock and not just to the added cars, so a stock already above the limit
  // is brought down to it too.
  if (cars >= maxCars) cars = maxCars;
  playerCars = clamp32(cars);
  prefs.setNumber(PrefKeys::DashP, playerCars);
  // The stamp moves to now each time, so the part of an hour left over is not carried to the next
  // refill.
  setLastLogin(now);
  // Quiet when nothing happened: no full hour passed and the stock is as it was.
  if (hours > 0 || playerCars != before) emit("refill", {{"hours", hours}, {"before", before}, {"after", playerCars}});
}

std::optional<engine::LocalDateTime> mainMenuManager::lastLogin() const {
  auto& store = runtime().prefs();
  // A value stored with another type counts as absent rather than being converted.
  const std::string text =
      store.typeOf(PrefKeys::LastLogin) == engine::PrefType::String ? store.getString(PrefKeys::LastLogin) : kLastLoginAbsent;
  // ISO is tried first, as setLastLogin writes that form; the general form covers other texts.
  // With neither, the empty result makes refill add no hours.
  if (auto t = engine::LocalDateTime::parseIso(text)) return t;
  if (auto t = engine::LocalDateTime::parseGeneral(text)) return t;
  engine::Log::warning("LastLogin " + quotedForLog(text) + " is not a date and time; counted as now (no cars added) and replaced");
  return std::nullopt;
}

void mainMenuManager::setLastLogin(const engine::LocalDateTime& t) {
  runtime().prefs().setString(PrefKeys::LastLogin, t.iso());
}

// The language the player picked, every time the menu starts: the stored
// "Lang", English when it is absent or none of the five.
static void showStoredLanguage(mainMenuManager& m) {
  // fromCode gives a negative number for an unknown code, and English takes its place. The stored
  // preference itself is not rewritten.
  const std::string stored = GamePrefs(m.runtime().prefs(), PrefReader::MainMenu).getText(PrefKeys::Lang);
  int lang = LocalisedTextManager::fromCode(stored);
  if (lang < 0) {
    engine::Log::warning("Lang " + quotedForLog(stored) + " is none of TR, EN, DE, FR, JP; the menu shows English");
    lang = LocalisedTextManager::EN;
  }
  m.gameObject().component<LocalisedTextManager>().load(lang);
}

void mainMenuManager::start() {
  auto& rt = runtime();
  show(txtMoney, false);
  show(txtPlayerCars, false);
  // Children are collected in scene order, and carIndex and charIndex point into these lists. The
  // order must match the cameras, prices and names, which are reached by the same index.
  chars.clear();
  cars.clear();
  for (auto& c : scene().find("NewCharacters").children()) chars.emplace_back(c.get());
  for (auto& c : scene().find("Cars").children()) cars.emplace_back(c.get());
  Hints.clear();
  // Takes at most 13 hints, numbers 0 to 12, and hides each one so that startLoading can show a
  // single hint later.
  for (size_t i = 0; i <= 12 && i < pnlHints->childCount(); ++i) {
    Hints.emplace_back(&pnlHints->child(i));
    Hints.back()->setActive(false);
  }
  show(pnlHints, false);
  show(AllCanvas, false);
  // On the first run the canvas stays hidden behind the video, and the music waits for EndVideo.
  // The timer ends the video after 11 seconds if no touch does so earlier.
  if (firstTime == 1) {
    videoPlayer = &scene().find("firstCam");
    auto& video = videoPlayer->component<engine::VideoPlayer>();
    video.setEnabled(true);
    if (!video.isPlaying()) video.play();
    VideoIsPlaying = true;
    invoke("EndVideo", 11, [this] { EndVideo(); });
  } else {
    show(AllCanvas, true);
    scene().find("Music").component<engine::AudioSource>().play();
  }
  // Must have run before ShowTitleInfo needs a car or hero name.
  getLocalisedTexts();
  pnlNotEnoughCarsBuyOne->child(1).component<engine::Text>().text =
      "Not enough cars. Buy one for <color=#FFFF00>10.000 Gold</color>?";
  pnlNotEnoughMoney->child(1).component<engine::Text>().text =
      "Not enough <color=#FFFF00>Gold</color>. You can buy <color=#FFFF00>Gold</color> from Market.";
  // The boxes in the stored language, after the texts written above, so
  // that those show in it too.
  showStoredLanguage(*this);
  rt.media().setGlobalVolume(GamePrefs(rt.prefs(), PrefReader::MainMenu).getText(PrefKeys::Sound) == "On" ? 1.f : 0.f);
  txtVersion->text = std::string("V") + TOYLAUNCH_VERSION;
  // timesPlayed excludes the present start, so the panel comes up on the 6th, 11th and 21st start.
  if (timesPlayed == 5 || timesPlayed == 10 || timesPlayed == 20) show(pnlRateUs, true);
  invoke("slideInButtons", 1, [this] { slideInButtons(); });
}

// Copies fixed ranges of the English table: 50 to 57 car names, 58 to 65 car infos, 66 to 77 hero
// names, 78 to 89 hero infos. The lists are sized first, so a short table leaves empty texts and
// the checked lookups in ShowTitleInfo still find an entry.
void mainMenuManager::getLocalisedTexts() {
  const std::vector<std::string> eng = englishTable();
  auto entry = [&](size_t i) { return i < eng.size() ? eng[i] : std::string(); };
  carNames.assign(8, "");
  carInfos.assign(8, "");
  charNames.assign(12, "");
  charInfos.assign(12, "");
  for (size_t i = 0; i < 8; ++i) {
    carNames[i] = entry(50 + i);
    carInfos[i] = entry(58 + i);
  }
  for (size_t i = 0; i < 12; ++i) {
    charNames[i] = entry(66 + i);
    charInfos[i] = entry(78 + i);
  }
}

void mainMenuManager::update() {
  auto& in = runtime().input();
  // A touch or click skips the opening video; without the flag any later touch would restart the
  // music.
  if (VideoIsPlaying && (in.touchCount() > 0 || in.pointerDown())) EndVideo();
  if (in.keyDown(engine::Key::Space)) slideInButtons();
  if (in.keyDown(engine::Key::Backspace)) slideOutButtons();
}

void mainMenuManager::EndVideo() {
  VideoIsPlaying = false;
  show(AllCanvas, true);
  if (videoPlayer) videoPlayer->component<engine::VideoPlayer>().setEnabled(false);
  scene().find("Music").component<engine::AudioSource>().play();
}

// --- counters ---------------------------------------------------------------

void mainMenuManager::showMoney() { txtMoney->text = std::to_string(playerMoney); }

// The stock is shown twice, in the carousels and on the main screen, and both have to change
// together.
void mainMenuManager::showCars() {
  txtPlayerCars->text = std::to_string(playerCars);
  txtPlayerCarsMain->text = std::to_string(playerCars);
}

void mainMenuManager::showCounters() {
  showMoney();
  showCars();
}

void mainMenuManager::emit(const std::string& event, nlohmann::ordered_json fields) const {
  // With no event sink the call does nothing, so callers need not check. The name is inserted
  // first and leads the output.
  auto* events = MenuEvents::of(runtime());
  if (!events) return;
  nlohmann::ordered_json e;
  e["event"] = event;
  for (auto& [k, v] : fields.items()) e[k] = v;
  events->emit(e);
}

// --- main screen and carousels ------------------------------------------------

void mainMenuManager::toggleNextPrevButtons() {
  // Without a car there is no way into the carousels; the offer to buy one opens instead. This
  // keeps startLoading from spending a car the player does not have.
  if (playerCars <= 0) {
    ShowPnlBuyOne();
    return;
  }
  // The slides out take at most 0.3 seconds, the main screen is switched off at 0.4, and the
  // carousel buttons come in at 0.8. Shorter delays would cut off a slide that is still running.
  slideOutButtons();
  invoke("hideAllMainScreenUI", 0.4, [this] { hideAllMainScreenUI(); });
  invoke("slideInPreNextZoneButtons", 0.8, [this] { slideInPreNextZoneButtons(); });
}

void mainMenuManager::disableAllCams() {
  // Turns off every camera with the tag, so it has to be called before the wanted camera is shown,
  // not after.
  for (auto* cam : scene().findGameObjectsWithTag("MainCamera")) cam->setActive(false);
}

// Besides answering, it swaps the buttons: an owned item shows btnNextZone, a locked one
// btnUnlock. The index is compared as text with the pieces of the stored list. IsCarBought and
// IsCharBought work the same way on their own lists.
bool mainMenuManager::IsLevelBought(const std::string& index) {
  const bool owned = std::find(Blevels.begin(), Blevels.end(), index) != Blevels.end();
  show(btnUnlock, !owned);
  show(btnNextZone, owned);
  return owned;
}

bool mainMenuManager::IsCarBought(const std::string& index) {
  const bool owned = std::find(Bcars.begin(), Bcars.end(), index) != Bcars.end();
  show(btnUnlock, !owned);
  show(btnNextZone, owned);
  return owned;
}

bool mainMenuManager::IsCharBought(const std::string& index) {
  const bool owned = std::find(Bchars.begin(), Bchars.end(), index) != Bchars.end();
  show(btnUnlock, !owned);
  show(btnNextZone, owned);
  return owned;
}

// Shared by the three carousels. The index is held between 0 and last: with last 7, forward from 6
// gives 7 and greys out the next arrow, and another step forward stays at 7. A step always frees
// the arrow for the opposite direction.
void mainMenuManager::step(int& index, int last, bool forward, std::vector<Obj>& cams,
                           bool (mainMenuManager::*owned)(const std::string&)) {
  disableAllCams();
  index = std::clamp(index + (forward ? 1 : -1), 0, last);
  show(cams.at(static_cast<size_t>(index)), true);
  (this->*owned)(std::to_string(index));
  if (forward) {
    button(btnNext).interactable = index != last;
    button(btnPrev).interactable = true;
  } else {
    button(btnPrev).interactable = index != 0;
    button(btnNext).interactable = true;
  }
}

// Despite the name this moves to the next item of the current zone; the zone itself changes in
// accept, AcceptCar and decline. The title is refreshed last, once the index has moved.
void mainMenuManager::nextZone() {
  if (zone == "level") LevelCamForward();
  else if (zone == "car") CarCamForward();
  else if (zone == "char") CharCamForward();
  ShowTitleInfo();
}

void mainMenuManager::prevZone() {
  if (zone == "level") LevelCamBackward();
  else if (zone == "car") CarCamBackward();
  else if (zone == "char") CharCamBackward();
  ShowTitleInfo();
}

// There are two levels, 0 and 1, so the last index is 1.
void mainMenuManager::LevelCamForward() { step(levelIndex, 1, true, levelCams, &mainMenuManager::IsLevelBought); }
void mainMenuManager::LevelCamBackward() { step(levelIndex, 1, false, levelCams, &mainMenuManager::IsLevelBought); }

void mainMenuManager::CarCamForward() {
  step(carIndex, 7, true, carCams, &mainMenuManager::IsCarBought);
  // The car just reached is held still until it is accepted. Its animator sits on the first child,
  // whereas a hero carries its own.
  if (auto* anim = cars.at(carIndex)->child(0).getComponent<engine::Animator>()) anim->setEnabled(false);
}

void mainMenuManager::CarCamBackward() { step(carIndex, 7, false, carCams, &mainMenuManager::IsCarBought); }

void mainMenuManager::CharCamForward() {
  step(charIndex, 11, true, charCams, &mainMenuManager::IsCharBought);
  if (auto* anim = chars.at(charIndex)->getComponent<engine::Animator>()) anim->setEnabled(false);
}

void mainMenuManager::CharCamBackward() { step(charIndex, 11, false, charCams, &mainMenuManager::IsCharBought); }

// Levels write to one pair of text boxes, cars and heroes to a second pair. The code that changes
// zone must show the matching pair.
void mainMenuManager::ShowTitleInfo() {
  if (zone == "level") {
    txtTitle->text = levelIndex == 1 ? "Hit the wall!" : "Roll the doll!";
    txtInfo->text = levelIndex == 1 ? "Launch the hero, hit the wall!" : "Roll the hero on the ground!";
  } else if (zone == "car") {
    txtTitle2->text = carNames.at(carIndex);
    txtInfo2->text = carInfos.at(carIndex);
  } else if (zone == "char") {
    txtTitle2->text = charNames.at(charIndex);
    txtInfo2->text = charInfos.at(charIndex);
  }
}

// Hides the main screen and also brings up the level carousel: texts, counters, arrows and the
// camera of the selected level.
void mainMenuManager::hideAllMainScreenUI() {
  show(txtTitle, true);
  show(txtInfo, true);
  show(imgGold, true);
  show(imgPlayerCars, true);
  show(txtMoney, true);
  show(txtPlayerCars, true);
  show(btnPrev, true);
  show(btnNext, true);
  show(btnNextZone, true);
  show(btnPrevZone, true);
  show(levelCams.at(levelIndex), true);
  show(buttonBG, false);
  show(btnSetttings, false);
  show(btnMarket, false);
  show(btnCredits, false);
  show(logo, false);
  show(txtPlayerCarsMain, false);
  txtPlayerCarsMain->gameObject().parent()->setActive(false);
  show(btnPlay, false);
  ShowTitleInfo();
  // Has to follow the line that shows btnNextZone, since for a locked level it hides that button
  // again and shows btnUnlock.
  IsLevelBought(std::to_string(levelIndex));
  show(btnAchivements, false);
  show(btnLeaderBoard, false);
}

// The way back from hideAllMainScreenUI. Cameras with the tag go off too, so no carousel view
// remains behind the main screen.
void mainMenuManager::ShowAllMainScreenUI() {
  show(buttonBG, true);
  show(txtPlayerCarsMain, true);
  txtPlayerCarsMain->gameObject().parent()->setActive(true);
  show(btnPlay, true);
  show(logo, true);
  show(btnMarket, true);
  show(btnSetttings, true);
  show(btnCredits, true);
  show(btnAchivements, true);
  show(btnLeaderBoard, true);
  show(txtTitle, false);
  show(txtInfo, false);
  show(imgGold, false);
  show(imgPlayerCars, false);
  show(btnPrev, false);
  show(btnNext, false);
  disableAllCams();
  show(btnPrevZone, false);
  show(btnNextZone, false);
}

void mainMenuManager::HideAll() {
  show(imgPlayerCars, false);
  show(btnNext, false);
  show(btnPrev, false);
  show(btnNextZone, false);
  show(btnPrevZone, false);
  show(txtInfo, false);
  show(txtTitle, false);
  show(txtInfo2, false);
  show(txtTitle2, false);
  show(imgGold, false);
}

// Brings back the level pair of text boxes but not the second pair, so AcceptCar corrects the
// texts after calling it.
void mainMenuManager::ShowAll() {
  show(imgPlayerCars, true);
  show(btnNext, true);
  show(btnPrev, true);
  show(btnNextZone, true);
  show(btnPrevZone, true);
  show(txtInfo, true);
  show(txtTitle, true);
  show(imgGold, true);
}

// Sets the arrows when a zone is entered with an index kept from before. For last 7, index 0
// blocks back, 7 blocks forward, and 3 leaves both free.
void mainMenuManager::arrowsOnEntry(int index, int last) {
  if (index == last) {
    button(btnNext).interactable = false;
    button(btnPrev).interactable = true;
  } else {
    button(btnNext).interactable = true;
    button(btnPrev).interactable = index != 0;
  }
}

// Confirms the current item and moves on: level to car at once, car to hero after a delay, and
// hero to the loading of the game.
void mainMenuManager::accept() {
  auto& rt = runtime();
  if (zone == "level") {
    // The choice is stored here because the game scene reads it when it starts.
    GamePrefs(rt.prefs()).setInt(PrefKeys::level, levelIndex);
    zone = "car";
    disableAllCams();
    show(carCams.at(carIndex), true);
    IsCarBought(std::to_string(carIndex));
    arrowsOnEntry(carIndex, 7);
    show(txtInfo, false);
    show(txtTitle, false);
    show(txtInfo2, true);
    show(txtTitle2, true);
  } else if (zone == "car") {
    // The zone stays "car" while sound and animation play; AcceptCar changes it 4.5 seconds later.
    // The buttons slide out in 0.3 seconds and are hidden at 0.5.
    CarSoundAnimation();
    // The car's own sound source comes first; one further down in its children is used only if it
    // has none.
    if (auto* sound = cars.at(carIndex)->getComponent<engine::AudioSource>()) sound->play();
    else if (auto* inner = cars.at(carIndex)->getComponentInChildren<engine::AudioSource>()) inner->play();
    slideOutPreNextZoneButtons();
    invoke("HideAll", 0.5, [this] { HideAll(); });
    invoke("AcceptCar", 4.5, [this] { AcceptCar(); });
  } else if (zone == "char") {
    rt.tweens().scaleTo(*chars.at(charIndex), {1, 1, 1}, engine::TweenParams{}.in(1).eased("easeOutQuint"));
    if (auto* sound = gameObject().getComponent<engine::AudioSource>()) sound->play();
    invoke("playCharAnimation", 1.5, [this] { playCharAnimation(); });
    // On the first run no timer is set: the learn panel waits for the player to choose the
    // tutorial or skip it. Otherwise loading begins after 5 seconds.
    if (firstTime == 1) show(pnlLearn, true);
    else invoke("AcceptChar", 5, [this] { AcceptChar(); });
    slideOutPreNextZoneButtons();
    invoke("HideAll", 0.5, [this] { HideAll(); });
  }
  ShowTitleInfo();
}

// One step back: hero to car, car to level, level to the main screen. The unlock button is hidden
// first, and the ownership check of the zone returned to may show it again.
void mainMenuManager::decline() {
  show(btnUnlock, false);
  if (zone == "level") {
    slideOutPreNextZoneButtons();
    slideInButtons();
    // The arrows need 0.3 seconds to slide away, so at 0.6 they are out of view before they are
    // switched off.
    invoke("ShowAllMainScreenUI", 0.6, [this] { ShowAllMainScreenUI(); });
  } else if (zone == "car") {
    disableAllCams();
    show(levelCams.at(levelIndex), true);
    IsLevelBought(std::to_string(levelIndex));
    zone = "level";
    // Runs after the zone change with the level's own limits, as the arrows still reflect the car
    // carousel.
    arrowsOnEntry(levelIndex, 1);
    if (auto* anim = cars.at(carIndex)->child(0).getComponent<engine::Animator>()) anim->setEnabled(false);
    show(txtInfo, true);
    show(txtTitle, true);
    show(txtInfo2, false);
    show(txtTitle2, false);
  } else if (zone == "char") {
    disableAllCams();
    show(carCams.at(carIndex), true);
    IsCarBought(std::to_string(carIndex));
    zone = "car";
    arrowsOnEntry(carIndex, 7);
    // Undoes the race picture that AcceptCar put on the button.
    btnNextZone->component<engine::Image>().picture = btnNextImg;
  }
  ShowTitleInfo();
}

// Completes the step from car to hero that accept began: the choice is stored and the zone changed
// before the texts are refreshed.
void mainMenuManager::AcceptCar() {
  GamePrefs(runtime().prefs()).setInt(PrefKeys::car, carIndex);
  zone = "char";
  disableAllCams();
  show(charCams.at(charIndex), true);
  IsCharBought(std::to_string(charIndex));
  slideInPreNextZoneButtons();
  arrowsOnEntry(charIndex, 11);
  ShowTitleInfo();
  ShowAll();
  // Must come after ShowAll, which turns on the level texts; heroes use the second pair.
  show(txtInfo2, true);
  show(txtTitle2, true);
  show(txtInfo, false);
  show(txtTitle, false);
  // In the hero zone the next press starts the game, so the button gets the race picture.
  btnNextZone->component<engine::Image>().picture = btnRace;
}

void mainMenuManager::CarSoundAnimation() {
  // Keeps the index inside the timing tables, which are read for cars 0 to 7.
  if (carIndex < 0 || carIndex > 7) return;
  invoke("EnableCarAnimation", kCarAnimOn[carIndex], [this] { EnableCarAnimation(); });
  invoke("DisableCarAnimation", kCarAnimOff[carIndex], [this] { DisableCarAnimation(); });
}

void mainMenuManager::EnableCarAnimation() {
  cars.at(carIndex)->child(0).component<engine::Animator>().setEnabled(true);
}

void mainMenuManager::DisableCarAnimation() {
  cars.at(carIndex)->child(0).component<engine::Animator>().setEnabled(false);
}

void mainMenuManager::playCharAnimation() {
  // Starts the animation that CharCamForward switched off; heroes without an animator or a sound
  // are accepted.
  auto& hero = *chars.at(charIndex);
  if (auto* anim = hero.getComponent<engine::Animator>()) anim->setEnabled(true);
  if (auto* sound = hero.getComponent<engine::AudioSource>()) sound->play();
}

// Shows a hint, stores the hero, takes one car from the stock and loads the game 3 seconds later.
// The car is stored as spent before the wait, so 4 cars are saved as 3 even if the game is closed
// meanwhile.
void mainMenuManager::startLoading(bool achievements) {
  auto& rt = runtime();
  show(pnlHints, true);
  // The same number picks the hint object and the entry of the English table, so the two have to
  // be in the same order. Each lookup is checked against its own size.
  const int a = engine::Random::range(0, 12);
  if (static_cast<size_t>(a) < Hints.size()) show(Hints[a], true);
  const std::vector<std::string> eng = englishTable();
  txtHint->text = static_cast<size_t>(a) < eng.size() ? eng[a] : std::string();
  GamePrefs prefs(rt.prefs(), PrefReader::MainMenu);
  prefs.setInt(PrefKeys::char_, charIndex);
  show(txtLoading, true);
  playerCars = clamp32(static_cast<int64_t>(playerCars) - 1);
  prefs.setNumber(PrefKeys::DashP, playerCars);
  // AcceptChar counts towards the achievements; starting through SkipTutorialLoadGame does not.
  if (achievements) {
    PlayGames::IncrementAchivement(rt, GPGSIds::achievement_used_car, 1);
    PlayGames::IncrementAchivement(rt, GPGSIds::achievement_love_the_car, 1);
  }
  emit("start", {{"level", levelIndex}, {"car", carIndex}, {"hero", charIndex}, {"carsLeft", playerCars}, {"hint", a}});
  invoke("LoadGame", 3, [this] { LoadGame(); });
}

void mainMenuManager::AcceptChar() { startLoading(true); }

void mainMenuManager::SkipTutorialLoadGame() {
  show(pnlLearn, false);
  startLoading(false);
}

// The tutorial scene may be missing from an installation (or not built
// yet): the learn panel then stays, so the player can still start the game.
static bool tutorialThere(engine::Runtime& rt) {
  // The size is checked before the table is indexed: scene 2 needs at least three entries, and its
  // file must also be on disk.
  const auto& table = rt.sceneTable();
  if (static_cast<int>(table.size()) > kTutorialScene &&
      std::filesystem::exists(rt.assets().path("scenes/" + table[kTutorialScene].file)))
    return true;
  engine::Log::warning("the tutorial scene is not installed; staying in the menu");
  return false;
}

void mainMenuManager::loadTutorial() {
  if (!tutorialThere(runtime())) return;
  emit("tutorial");
  runtime().loadScene(kTutorialScene);
  show(pnlLearn, false);
}

// Differs from loadTutorial only in that it leaves the learn panel as it is.
void mainMenuManager::LoadTutorial() {
  if (!tutorialThere(runtime())) return;
  emit("tutorial");
  runtime().loadScene(kTutorialScene);
}

void mainMenuManager::LoadGame() { runtime().loadScene(kGameScene); }

// --- gold, car stock, videos, market -----------------------------------------

void mainMenuManager::showBuyPanel() {
  HideMainScreenIcons();
  show(pnlBuy, true);
  if (zone == "level")
    txtBuyInfo->text = "Buy new LEVEL for <color=#FFFF00>" + std::to_string(priceLevels.at(levelIndex)) + " gold ?</color>";
  else if (zone == "car")
    txtBuyInfo->text = "Buy new CAR for <color=#FFFF00>" + std::to_string(priceCars.at(carIndex)) + " gold?</color>";
  else if (zone == "char")
    txtBuyInfo->text = "Buy new HERO for <color=#FFFF00>" + std::to_string(priceChars.at(charIndex)) + " gold?</color>";
  // Remembered for hideBuySuccess, which then does not bring the main screen's icons back over a
  // carousel.
  unlockButtonPressed = true;
}

void mainMenuManager::hideBuyPanel() { show(pnlBuy, false); }

// The zone decides what is bought, so it must not change while the panel is open. The panel closes
// whether or not the gold was enough.
void mainMenuManager::buyItem() {
  if (zone == "level") BuyLevel();
  else if (zone == "car") BuyCar();
  else if (zone == "char") BuyChar();
  show(pnlBuy, false);
}

// Returns false and changes nothing when the gold is short; exactly the price is enough. With
// 12000 gold and a price of 10000, the item is added to the list, 2000 is stored and the members
// are read again.
bool mainMenuManager::buy(int price, const char* listKey, int index, const char* item) {
  if (playerMoney < price) {
    show(pnlNotEnoughMoney, true);
    return false;
  }
  auto& rt = runtime();
  GamePrefs prefs(rt.prefs(), PrefReader::MainMenu);
  playerMoney = clamp32(static_cast<int64_t>(playerMoney) - price);
  prefs.addOwned(listKey, index);
  prefs.setNumber(PrefKeys::DashM, playerMoney);
  // Must happen before the caller's ownership check, which looks in the lists that are rebuilt
  // here.
  refreshInventory();
  emit("buy", {{"item", item}, {"index", index}, {"price", price}});
  return true;
}

void mainMenuManager::BuyLevel() {
  if (!buy(priceLevels.at(levelIndex), PrefKeys::DashL, levelIndex, "level")) return;
  // Now finds the new entry and swaps the unlock button for the next button.
  IsLevelBought(std::to_string(levelIndex));
  PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_unlock_first_level);
}

void mainMenuManager::BuyCar() {
  if (!buy(priceCars.at(carIndex), PrefKeys::DashC, carIndex, "car")) return;
  IsCarBought(std::to_string(carIndex));
  auto& rt = runtime();
  PlayGames::UnlockAchivement(rt, GPGSIds::achievement_unlock_first_car);
  // These achievements belong to fixed places in the carousel, so reordering the cars would move
  // them to other cars.
  if (carIndex == 2) PlayGames::UnlockAchivement(rt, GPGSIds::achievement_petrol_head);
  if (carIndex == 3) PlayGames::UnlockAchivement(rt, GPGSIds::achievement_panzer_faut);
  if (carIndex == 5) PlayGames::UnlockAchivement(rt, GPGSIds::achievement_ev_head);
}

void mainMenuManager::BuyChar() {
  if (!buy(priceChars.at(charIndex), PrefKeys::DashCh, charIndex, "hero")) return;
  IsCharBought(std::to_string(charIndex));
  auto& rt = runtime();
  PlayGames::UnlockAchivement(rt, GPGSIds::achievement_unlock_first_hero);
  // As with the cars, the extra achievements depend on the hero's position.
  if (charIndex == 2) PlayGames::UnlockAchivement(rt, GPGSIds::achievement_beef_anyone);
  if (charIndex == 3) PlayGames::UnlockAchivement(rt, GPGSIds::achievement_golden_magneto);
  if (charIndex == 9) PlayGames::UnlockAchivement(rt, GPGSIds::achievement_u_dont_scare_me);
}

// Replaces the members with what the store holds, then splits the lists again and redraws the
// counters. Gold changed only in a member would be lost here, so it has to be stored first.
void mainMenuManager::refreshInventory() {
  auto& store = runtime().prefs();
  playerMoney = GamePrefs(store, PrefReader::MainMenu).getNumber(PrefKeys::DashM);
  boughtCars = store.getString(PrefKeys::DashC, "0");
  boughtChars = store.getString(PrefKeys::DashCh, "0");
  boughtLevels = store.getString(PrefKeys::DashL, "0");
  Bcars = split(boughtCars);
  Bchars = split(boughtChars);
  Blevels = split(boughtLevels);
  showCounters();
}

void mainMenuManager::BuyOneCar() {
  if (playerMoney < kOneCarPrice) {
    show(pnlNotEnoughMoney, true);
    // HidePnlBuyOne brings the main icons back, so they have to be hidden again after it, under
    // the panel that asks for gold.
    HidePnlBuyOne();
    HideMainScreenIcons();
    return;
  }
  GamePrefs prefs(runtime().prefs(), PrefReader::MainMenu);
  playerMoney -= kOneCarPrice;
  playerCars = clamp32(static_cast<int64_t>(playerCars) + 1);
  prefs.setNumber(PrefKeys::DashM, playerMoney);
  prefs.setNumber(PrefKeys::DashP, playerCars);
  showCounters();
  HidePnlBuyOne();
  emit("buyCar", {{"price", kOneCarPrice}, {"cars", playerCars}});
}

// The offer is closed before the video begins; HandleShowResult takes the outcome.
void mainMenuManager::ShowRewardedAD() {
  show(pnlNotEnoughCarsWatchVideo, false);
  showRewardedVideo(*this);
}

void mainMenuManager::HandleShowResult(engine::AdResult result) {
  // The reward panel opens only for an accepted result, while the event is sent for every one.
  // Gold or car is added when the player collects it.
  if (logRewardedVideoResult(result)) show(pnlReward, true);
  emit("video", {{"result", rewardedVideoResultName(result)}});
}

void mainMenuManager::GetReward() {
  // Starts from the member, not the store, so playerMoney has to be up to date at this point.
  playerMoney = clamp32(static_cast<int64_t>(playerMoney) + kVideoGold);
  GamePrefs(runtime().prefs(), PrefReader::MainMenu).setNumber(PrefKeys::DashM, playerMoney);
  show(pnlReward, false);
  showMoney();
  emit("reward", {{"gold", kVideoGold}});
}

void mainMenuManager::GetRewardCar() {
  playerCars = clamp32(static_cast<int64_t>(playerCars) + 1);
  GamePrefs(runtime().prefs(), PrefReader::MainMenu).setNumber(PrefKeys::DashP, playerCars);
  show(pnlReward, false);
  showCars();
  emit("reward", {{"cars", 1}});
}

void mainMenuManager::creditPack(const char* product, int amount) {
  GamePrefs prefs(runtime().prefs(), PrefReader::MainMenu);
  // Starts from the stored gold and replaces the member, so the pack is added to what is really
  // saved. The sum is limited to 32 bits before it is shown and stored.
  playerMoney = clamp32(static_cast<int64_t>(prefs.getNumber(PrefKeys::DashM)) + amount);
  showMoney();
  prefs.setNumber(PrefKeys::DashM, playerMoney);
  show(pnlMarket, false);
  show(pnlBuySuccess, true);
  HideMainScreenIcons();
  emit("pack", {{"product", product}, {"gold", amount}});
}

void mainMenuManager::buyGold10K() { creditPack("gold10k", 10000); }
void mainMenuManager::buyGold50K() { creditPack("gold50k", 50000); }
void mainMenuManager::buyGold100K() { creditPack("gold100k", 100000); }
void mainMenuManager::buyGold1mil() { creditPack("gold1mil", 1000000); }

// For gold that is already stored: it reads the balance again and adds nothing.
void mainMenuManager::ShowBuySuccess() {
  refreshInventory();
  show(pnlBuySuccess, true);
  HideMainScreenIcons();
}

// Clears the space behind a panel. The parent of the car counter is switched off, which takes its
// surroundings away with the text.
void mainMenuManager::HideMainScreenIcons() {
  show(btnPlay, false);
  show(logo, false);
  show(btnLeaderBoard, false);
  show(btnAchivements, false);
  txtPlayerCarsMain->gameObject().parent()->setActive(false);
}

// Counterpart of HideMainScreenIcons; both must list the same objects, or one would stay hidden
// after a panel closes.
void mainMenuManager::ShowMainScreenIcons() {
  show(btnPlay, true);
  show(logo, true);
  show(btnLeaderBoard, true);
  show(btnAchivements, true);
  txtPlayerCarsMain->gameObject().parent()->setActive(true);
}

// Each of these pairs shows a panel and hides the icons, or the reverse. A method that closes one
// panel to open another therefore has to hide the icons last.
void mainMenuManager::ShowPnlBuyOne() { show(pnlNotEnoughCarsBuyOne, true); HideMainScreenIcons(); }
void mainMenuManager::HidePnlBuyOne() { show(pnlNotEnoughCarsBuyOne, false); ShowMainScreenIcons(); }
void mainMenuManager::ShowPnlWatchVideo() { show(pnlNotEnoughCarsWatchVideo, true); HideMainScreenIcons(); }
void mainMenuManager::HidePnlWatchVideo() { show(pnlNotEnoughCarsWatchVideo, false); ShowMainScreenIcons(); }
void mainMenuManager::ShowPnlVide() { show(pnlVideo, true); HideMainScreenIcons(); }
void mainMenuManager::HidePnlVideo() { show(pnlVideo, false); ShowMainScreenIcons(); }
void mainMenuManager::ShowMarketMenu() { show(pnlMarket, true); HideMainScreenIcons(); }
void mainMenuManager::HideMarketMenu() { show(pnlMarket, false); ShowMainScreenIcons(); }

void mainMenuManager::OpenMarketPanel() {
  show(pnlNotEnoughMoney, false);
  show(pnlMarket, true);
  HideMainScreenIcons();
}

void mainMenuManager::hideNotEnoughMoney() { show(pnlNotEnoughMoney, false); ShowMainScreenIcons(); }

// After a purchase that came by way of the unlock button the player is in a carousel, so the main
// icons stay hidden. The flag is cleared for the next time.
void mainMenuManager::hideBuySuccess() {
  show(pnlBuySuccess, false);
  if (!unlockButtonPressed) ShowMainScreenIcons();
  unlockButtonPressed = false;
}

// --- settings and service buttons --------------------------------------------

void mainMenuManager::ShowSettingsPanel() {
  GamePrefs prefs(runtime().prefs(), PrefReader::MainMenu);
  show(pnlSettings, true);
  btnSoundOnOf->gameObject().component<engine::Image>().picture =
      prefs.getText(PrefKeys::Sound) == "On" ? soundON : soundOFF;
  // These labels are more than display: ToggleQuality compares against the same words to find the
  // current setting.
  btnQuality->gameObject().child(0).component<engine::Text>().text =
      prefs.getText(PrefKeys::Quality) == "High" ? "QUALITY : HIGH" : "QUALITY : LOW";
  HideMainScreenIcons();
}

void mainMenuManager::HideSettingsPanel() { show(pnlSettings, false); ShowMainScreenIcons(); }

void mainMenuManager::ToggleSoundOnOff() {
  auto& rt = runtime();
  GamePrefs prefs(rt.prefs(), PrefReader::MainMenu);
  // A reference to the picture itself, so assigning to it below changes the button.
  auto& picture = btnSoundOnOf->gameObject().component<engine::Image>().picture;
  if (prefs.getText(PrefKeys::Sound) == "On") {
    picture = soundOFF;
    prefs.setText(PrefKeys::Sound, "Off");
    rt.media().setGlobalVolume(0);
  } else {
    picture = soundON;
    prefs.setText(PrefKeys::Sound, "On");
    rt.media().setGlobalVolume(1);
  }
}

// Goes by the text on the button, so ShowSettingsPanel must have set it first. Only the preference
// is written here; awake applies the level at the next start of the menu.
void mainMenuManager::ToggleQuality() {
  GamePrefs prefs(runtime().prefs(), PrefReader::MainMenu);
  auto& label = btnQuality->gameObject().child(0).component<engine::Text>().text;
  if (label == "QUALITY : HIGH") {
    label = "QUALITY : LOW";
    prefs.setText(PrefKeys::Quality, "Low");
  } else {
    label = "QUALITY : HIGH";
    prefs.setText(PrefKeys::Quality, "High");
  }
}

// Stores the code first, so that the next start of the menu shows the same language, then loads
// the texts at once and closes the panel. The code must be one that fromCode knows.
static void setLang(mainMenuManager& m, const char* lang) {
  GamePrefs(m.runtime().prefs()).setText(PrefKeys::Lang, lang);
  m.gameObject().component<LocalisedTextManager>().load(LocalisedTextManager::fromCode(lang));
  m.pnlLanguageSelect->setActive(false);
}

void mainMenuManager::setLangTR() { setLang(*this, "TR"); }
void mainMenuManager::setLangENG() { setLang(*this, "EN"); }
void mainMenuManager::setLangDE() { setLang(*this, "DE"); }
void mainMenuManager::setLangFR() { setLang(*this, "FR"); }
void mainMenuManager::setLangJP() { setLang(*this, "JP"); }

void mainMenuManager::ShowCreditsPanel() {
  show(pnlCredits, true);
  HideMainScreenIcons();
  ++testCounter;
  // The counter is raised first, so the button appears on the fifth opening of the credits, when
  // it reaches 5.
  if (testCounter > 4) show(testbuton, true);
}

void mainMenuManager::HideCreditsPanel() { show(pnlCredits, false); ShowMainScreenIcons(); }

void mainMenuManager::ResetAllPrefs() {
  GamePrefs(runtime().prefs(), PrefReader::MainMenu).setNumber(PrefKeys::DashP, 0);
  playerCars = 1;
  txtPlayerCars->text = "1";
}

void mainMenuManager::ShowLearn() { show(pnlLearn, true); HideMainScreenIcons(); }
void mainMenuManager::HideLearn() { show(pnlLearn, false); ShowMainScreenIcons(); }
void mainMenuManager::hideRateUs() { show(pnlRateUs, false); ShowMainScreenIcons(); }

void mainMenuManager::RateGame() {
  runtime().openUrl(storePageLink());
  hideRateUs();
}

void mainMenuManager::ShowLanguagePanel() { show(pnlLanguageSelect, true); }

void mainMenuManager::ShowLeaderBoard() { PlayGames::ShowLeaderBoardsUI(runtime()); }
void mainMenuManager::ShowAchivement() { PlayGames::ShowAchivements(runtime()); }

}  // namespace game
