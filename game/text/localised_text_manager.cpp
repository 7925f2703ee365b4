#include "game/text/localised_text_manager.h"

#include <array>
#include <utility>

#include "engine/data/log.h"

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

}  // namespace

void LocalisedTextManager::awake() {
  // A scene may hand over a shorter (or longer) table; the index layout is
  // what the menu reads by, so every table keeps exactly its 99 entries.
  for (auto* table : {&eng, &tr, &de, &jp, &fr}) table->resize(kEntries);
  for (const auto& [index, text] : kEnglish) eng[index] = text;
}

void LocalisedTextManager::fill(std::vector<std::string>& table) {
  bool missing = false;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i < AllTextBox.size() && AllTextBox[i]) {
      AllTextBox[i]->text = table[i];
    } else if (!table[i].empty()) {
      missing = true;
    }
  }
  // A table entry without its box is scene content out of step with the
  // table; say so once per fill rather than writing nowhere in silence.
  if (missing)
    engine::Log::warning("LocalisedTextManager on " + gameObject().path() + ": " + std::to_string(AllTextBox.size()) +
                      " text boxes for a table of " + std::to_string(table.size()) + " entries; texts without a box are not shown");
}

}  // namespace game
