#include "game/text/localised_text_manager.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/data/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/assets.h"
#include "engine/scene/errors.h"

namespace game {

namespace {

// The game's own English texts, by table index; the spellings are the
// game's and stay as they are.
const std::array<std::pair<int, const char*>, 52> kEnglish{{
    {0, "Caught in the web and you lose your chance."},
    {1, "Extra Car, Extra Shot"},
    {2, "Rocket for an extra boost."},
    {3, "Jetpack gives better air control."},
    {4, "Collect gold coins to unlock new cars, heros and powers."},
    {5, "Break these to boost your score."},
    {6, "You can buy new cars or you can wait 1 hour if you don't have any left."},
    {7, "Every car and hero has unique powers."},
    {8, "Gold magnet pulls gold coins to your character."},
    {9, "Tired of spiders and webs? Knight can cut through webs."},
    {10, "Your shot would be easier if angles rises slowly."},
    {11, "Panzer breaks objects automaticly."},
    {50, "Mastang"},
    {51, "Ge-Class"},
    {52, "Shelly Cobra"},
    {53, "Panzer"},
    {54, "Lopus 7"},
    {55, "Golf Cart"},
    {56, "Anadol"},
    {57, "Murat 124"},
    {58, "Standart But Reliable"},
    {59, "Easier steering"},
    {60, "More stable car"},
    {61, "Auto Break The Objects"},
    {62, "Faster Car"},
    {63, "Slow Angle Rise"},
    {64, "Faster Throw"},
    {65, "Object Break Point 2X"},
    {66, "Werewolf"},
    {67, "Medusa"},
    {68, "Minotaur"},
    {69, "Asimov"},
    {70, "BlockMan"},
    {71, "Knight"},
    {72, "Pirate"},
    {73, "Voodoo"},
    {74, "Ra"},
    {75, "Scarecrow"},
    {76, "YeniCherry"},
    {77, "Peelivan"},
    {78, "He has a bad habbit of turning into an animal!"},
    {79, "Her tail makes a smooth flight."},
    {80, "Lots of muscles and heavier body"},
    {81, "Has a magnet that attracts golds!"},
    {82, "Hard plastic body grants him 2 extra lifes!"},
    {83, "Cuts through webs"},
    {84, "Her greed for gold is endless, 2X gold coins!"},
    {85, "With black magic comes aerodynamic flight!"},
    {86, "Godly powers grants you 10X fly time score"},
    {87, "Woody, jumpy, BOUNCY bones!"},
    {88, "His bravery grants you 2X score!"},
    {89, "Constant jetpack fueld by Olive Oil!"},
}};

const char* const kCodes[LocalisedTextManager::kLanguages] = {"EN", "TR", "DE", "JP", "FR"};

}  // namespace

const char* LocalisedTextManager::code(int lang) {
  return lang >= 0 && lang < kLanguages ? kCodes[lang] : "";
}

int LocalisedTextManager::fromCode(const std::string& c) {
  for (int i = 0; i < kLanguages; ++i)
    if (c == kCodes[i]) return i;
  return -1;
}

std::vector<std::string>& LocalisedTextManager::table(int lang) {
  return const_cast<std::vector<std::string>&>(std::as_const(*this).table(lang));
}

const std::vector<std::string>& LocalisedTextManager::table(int lang) const {
  switch (lang) {
    case TR: return tr;
    case DE: return de;
    case JP: return jp;
    case FR: return fr;
    default: return eng;
  }
}

const std::string& LocalisedTextManager::file(int lang) const {
  switch (lang) {
    case TR: return trFile;
    case DE: return deFile;
    case JP: return jpFile;
    case FR: return frFile;
    default: return engFile;
  }
}

void LocalisedTextManager::load(int lang) { fill(table(lang)); }

namespace {

// One table file into `table` and `boxes`; a ContentError names the file and
// the JSON path of the first fault, and then the table keeps nothing of it.
void readTableFile(const std::filesystem::path& file, std::vector<std::string>& table, std::vector<std::string>& boxes,
                   std::vector<bool>& supplied) {
  if (!std::filesystem::is_regular_file(file)) throw engine::ContentError(file.string() + ": no such text table file");
  const nlohmann::json j = engine::readJsonFile(file);
  auto fail = [&](const std::string& path, const std::string& what) {
    throw engine::ContentError(file.string() + ": " + path + ": " + what);
  };
  if (!j.is_object()) fail("/", "expected an object with \"entries\"");
  const auto entries = j.find("entries");
  if (entries == j.end() || !entries->is_array()) fail("/entries", "expected an array of entries");
  std::vector<std::string> texts(LocalisedTextManager::kEntries), names(LocalisedTextManager::kEntries);
  std::vector<bool> seen(LocalisedTextManager::kEntries, false);
  for (size_t k = 0; k < entries->size(); ++k) {
    const auto& e = (*entries)[k];
    const std::string at = "/entries/" + std::to_string(k);
    if (!e.is_object()) fail(at, "expected an object with \"index\" and \"text\"");
    const auto index = e.find("index");
    if (index == e.end() || !index->is_number_integer()) fail(at + "/index", "expected a whole number");
    const auto i = index->get<int64_t>();
    if (i < 0 || i >= LocalisedTextManager::kEntries)
      fail(at + "/index", std::to_string(i) + " is outside 0 to " + std::to_string(LocalisedTextManager::kEntries - 1));
    if (seen[static_cast<size_t>(i)]) fail(at + "/index", "index " + std::to_string(i) + " occurs a second time");
    seen[static_cast<size_t>(i)] = true;
    const auto text = e.find("text");
    if (text == e.end() || !text->is_string()) fail(at + "/text", "expected a string");
    texts[static_cast<size_t>(i)] = text->get<std::string>();
    if (const auto box = e.find("box"); box != e.end() && !box->is_null()) {
      if (!box->is_string()) fail(at + "/box", "expected the path of a text box");
      names[static_cast<size_t>(i)] = box->get<std::string>();
    }
  }
  for (size_t i = 0; i < texts.size(); ++i)
    if (seen[i]) table[i] = std::move(texts[i]);
  boxes = std::move(names);
  supplied = std::move(seen);
}

}  // namespace

void LocalisedTextManager::awake() {
  // A scene may hand over a shorter (or longer) table; the index layout is
  // what the menu reads by, so every table keeps exactly its 99 entries.
  for (auto* t : {&eng, &tr, &de, &jp, &fr}) t->resize(kEntries);
  std::string problems;
  std::array<std::vector<bool>, kLanguages> supplied;
  for (int lang = 0; lang < kLanguages; ++lang) {
    const auto l = static_cast<size_t>(lang);
    boxes_[l].assign(kEntries, "");
    missing_[l].assign(kEntries, false);
    if (file(lang).empty()) continue;
    try {
      readTableFile(runtime().assets().path(file(lang)), table(lang), boxes_[l], supplied[l]);
    } catch (const engine::ContentError& e) {
      problems += (problems.empty() ? "" : "; ") + std::string(e.what());
    }
  }
  for (const auto& [index, text] : kEnglish) eng[index] = text;
  // A translation that leaves out a box's entry would blank that button or
  // label when chosen: the box shows the English text instead, and the gap is
  // named with its file so the translator can fill it.
  for (int lang = 0; lang < kLanguages; ++lang) {
    const auto l = static_cast<size_t>(lang);
    if (lang == EN || supplied[l].empty()) continue;
    for (size_t i = 0; i < AllTextBox.size() && i < static_cast<size_t>(kEntries); ++i) {
      if (!AllTextBox[i] || supplied[l][i] || readByIndex(static_cast<int>(i)) || eng[i].empty()) continue;
      table(lang)[i] = eng[i];
      missing_[l][i] = true;
    }
  }
  // The tables that could be read are in place; a bad file is still the
  // scene's error, reported with its file and place (and the gaps it leaves
  // are no news then).
  if (!problems.empty()) throw engine::ContentError(problems);
  for (const std::string& e : contentErrors()) engine::Log::warning(e);
}

void LocalisedTextManager::fill(const std::vector<std::string>& table) {
  // The read-by-index entries have no box, and a scene may leave out others:
  // those are skipped (the scene contract test holds the scene to its boxes).
  for (size_t i = 0; i < table.size() && i < AllTextBox.size(); ++i)
    if (AllTextBox[i]) AllTextBox[i]->text = table[i];
}

std::vector<std::string> LocalisedTextManager::contentErrors() const {
  std::vector<std::string> out;
  auto boxAt = [&](size_t i) -> const engine::Text* { return i < AllTextBox.size() ? AllTextBox[i].get() : nullptr; };
  for (int lang = 0; lang < kLanguages; ++lang) {
    const auto& t = table(lang);
    // A language the scene gives neither a file nor a text leaves the boxes
    // empty when chosen; that is a choice of the scene, not a slip.
    if (lang != EN && file(lang).empty() && std::all_of(t.begin(), t.end(), [](const auto& e) { return e.empty(); }))
      continue;
    const std::string where = std::string(code(lang)) + (file(lang).empty() ? "" : " (" + file(lang) + ")");
    for (size_t i = 0; i < t.size(); ++i) {
      const engine::Text* box = boxAt(i);
      const int index = static_cast<int>(i);
      const bool missing = missing_[static_cast<size_t>(lang)].size() > i && missing_[static_cast<size_t>(lang)][i];
      if (box && missing)
        out.push_back(where + ": entry " + std::to_string(i) + " for the text box " + box->gameObject().path() +
                      " is missing; the box shows the English text");
      if (!box && !t[i].empty() && !readByIndex(index))
        out.push_back(where + ": entry " + std::to_string(i) + " \"" + t[i] + "\" has no text box");
      if (box && t[i].empty())
        out.push_back(where + ": the text box " + box->gameObject().path() + " at " + std::to_string(i) + " has no text");
      const std::string& named = boxes_[static_cast<size_t>(lang)].empty() ? std::string() : boxes_[static_cast<size_t>(lang)][i];
      const std::string actual = box ? box->gameObject().path() : std::string();
      if (!named.empty() && named != actual)
        out.push_back(where + ": entry " + std::to_string(i) + " is for " + named + " but the scene's box there is " +
                      (actual.empty() ? std::string("none") : actual));
      if (box && named.empty() && !file(lang).empty() && !missing)
        out.push_back(where + ": entry " + std::to_string(i) + " names no box, the scene's is " + actual);
    }
  }
  return out;
}

}  // namespace game
