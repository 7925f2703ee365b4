// The menu's five text tables against the fonts that draw them: every
// character of every table has a glyph in its face (none falls back to the
// stand-in '?'), Japanese comes from IPA Gothic, and a Japanese label draws
// ink where its text is.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/front/font.h"
#include "engine/front/text_layout.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/register.h"
#include "game/text/localised_text_manager.h"
#include "render/render_support.h"
#include "support/temp_dir.h"

using namespace engine;
using namespace render_support;

namespace {

constexpr int kJapaneseFace = 2;

std::vector<std::string> tableTexts(const std::string& code) {
  std::ifstream in(std::string(TOYLAUNCH_ASSET_DIR) + "/text/menu_" + code + ".json");
  EXPECT_TRUE(in) << code;
  const auto j = nlohmann::json::parse(in);
  std::vector<std::string> out;
  for (const auto& e : j.at("entries")) out.push_back(e.at("text").get<std::string>());
  return out;
}

bool isAscii(uint32_t cp) { return cp < 0x80; }

}  // namespace

TEST(MenuTextGlyphs, EveryCharacterOfEachTableIsInTheFaceThatDrawsIt) {
  front::FontAtlas font;
  ASSERT_TRUE(font.ok());
  for (const char* code : {"en", "tr", "de", "fr", "jp"}) {
    const bool japanese = std::string(code) == "jp";
    std::set<uint32_t> seen;
    for (const std::string& text : tableTexts(code))
      for (const TextRun& run : parseRichText(text, Color{1, 1, 1, 1}))
        for (uint32_t cp : front::decodeUtf8(run.text)) seen.insert(cp);
    for (uint32_t cp : seen) {
      if (cp == '\n') continue;
      for (bool bold : {false, true}) {
        const int face = font.faceFor(cp, bold);
        EXPECT_GE(face, 0) << code << ": U+" << std::hex << cp << " has no glyph" << (bold ? " (bold)" : "");
        // Japanese reads in one face; the Latin tables keep to DejaVu.
        if (japanese && !isAscii(cp)) {
          EXPECT_EQ(face, kJapaneseFace) << code << ": U+" << std::hex << cp;
        }
        if (!japanese) {
          EXPECT_NE(face, kJapaneseFace) << code << ": U+" << std::hex << cp;
        }
      }
    }
  }
}

TEST(MenuTextGlyphs, AJapaneseLabelDrawsItsGlyphsNotTheStandIn) {
  REQUIRE_DISPLAY();
  auto draw = [](const std::string& str) {
    Rig rig(540, 960, 4);
    Scene& s = rig.rt.newEmptyScene();
    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    element(s, &canvas, "bg", {0, 0}, {1, 1}, {0, 0}).addComponent<Image>().color = {0, 0, 0, 1};
    GameObject& o = element(s, &canvas, "txt", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 200}, {0, 0});
    auto& t = o.addComponent<Text>();
    t.text = str;
    t.fontSize = 90;
    Pixels px = rig.frame();
    const ScreenRect r = rig.rt.ui().screenRect(o);
    int ink = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
        const auto c = px.at(x, y);
        ink += c.r > 200 && c.g > 200 && c.b > 200;
      }
    return std::make_pair(ink, px);
  };
  const auto [ink, japanese] = draw("読み込み中");
  const auto [standInInk, standIn] = draw("?????");
  EXPECT_GT(ink, 1500) << "white strokes inside the label's rectangle";
  // Five stand-ins would cover far less than five dense kanji and kana.
  EXPECT_GT(ink, standInInk * 3 / 2);
  int differ = 0;
  for (size_t i = 0; i < japanese.rgba.size(); ++i) differ += std::abs(japanese.rgba[i] - standIn.rgba[i]) > 40;
  EXPECT_GT(differ, 1000);
}

// Every box of the menu holds its text in each language: laid out as the
// front end lays it out, a line that does not wrap is no wider than its box
// and a wrapped text no taller (longer German and French words, Japanese
// without spaces).
TEST(MenuTextGlyphs, EachLanguagesTextsFitTheirBoxes) {
  game::registerGameComponents();
  testsupport::TempDir data;
  RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.dataDir = data.path();
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  Runtime rt(cfg);
  rt.loadSceneFile(std::filesystem::path(TOYLAUNCH_ASSET_DIR) / "scenes" / "main_menu.json");
  auto* texts = rt.scene().find("MainMenuManager").getComponent<game::LocalisedTextManager>();
  ASSERT_NE(texts, nullptr);
  front::FontAtlas font;
  const float unit = rt.ui().scaleFactor();
  for (int lang = 0; lang < game::LocalisedTextManager::kLanguages; ++lang) {
    texts->load(lang);
    for (const auto& box : texts->AllTextBox) {
      if (!box) continue;
      const Text& t = *box;
      const ScreenRect r = rt.ui().screenRect(t.gameObject());
      const glm::vec2 size = r.max - r.min;
      front::TextStyle ts;
      ts.sizePx = t.fontSize * unit;
      ts.align = t.alignment;
      ts.bold = t.bold;
      ts.wrap = t.wrap;
      const front::TextBlock b = front::layoutText(font, textRuns(t), ts, size);
      const std::string where = std::string(game::LocalisedTextManager::code(lang)) + " " + t.gameObject().path() +
                                " \"" + t.text + "\"";
      EXPECT_LE(b.extent.x, size.x + 1) << where << " is wider than its box";
      EXPECT_LE(b.extent.y, size.y * 1.05f + 1) << where << " is taller than its box (" << b.lines << " lines)";
    }
  }
}
