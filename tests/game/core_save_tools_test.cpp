#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/save_tools.h"
#include "core_support.h"
#include "engine/data/log.h"
#include "engine/data/prefs.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// The ```sh blocks of one "## " section of a Markdown file.
std::vector<std::string> shellBlocks(const std::filesystem::path& md, const std::string& section) {
  const std::string all = engine::readFile(md).value();
  const size_t from = all.find("\n## " + section + "\n");
  if (from == std::string::npos) return {};
  const size_t to = all.find("\n## ", from + 1);
  const std::string text = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
  std::vector<std::string> out;
  const std::string open = "```sh\n", close = "```";
  for (size_t a = text.find(open); a != std::string::npos; a = text.find(open, a)) {
    a += open.size();
    const size_t b = text.find(close, a);
    if (b == std::string::npos) break;
    out.push_back(text.substr(a, b - a));
    a = b + close.size();
  }
  return out;
}

bool haveTools() { return std::system("command -v openssl >/dev/null && command -v iconv >/dev/null") == 0; }

}  // namespace

TEST(CoreSaveTools, ShowSavePrintsTheRecordAndOnlyReads) {
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::RuntimeConfig cfg = coretest::config(dir);
  std::ostringstream out;
  EXPECT_EQ(app::showSave(cfg, out), 1);
  EXPECT_NE(out.str().find("there is no such file"), std::string::npos) << out.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "PlayerData.json"));  // nothing created

  game::PlayerData d;
  d.SetMoney(4321);
  game::SaveFile(dir.path(), "QH748#").save(d);
  out.str("");
  EXPECT_EQ(app::showSave(cfg, out), 0);
  EXPECT_EQ(out.str(), game::playerDataToJson(d) + "\n");

  // Unreadable: reported with what the game will do, and left in place.
  d.SetMoney(1);
  game::SaveFile(dir.path(), "QH748#").save(d);  // the 4321 record becomes the backup
  std::ofstream(dir / "PlayerData.json") << "damaged";
  out.str("");
  EXPECT_EQ(app::showSave(cfg, out), 1);
  EXPECT_NE(out.str().find("The game will use the backup"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"Money\": 4321"), std::string::npos) << out.str();
  EXPECT_EQ(engine::readFile(dir / "PlayerData.json"), "damaged");
  EXPECT_TRUE(coretest::filesStartingWith(dir.path(), "PlayerData.json.unreadable-").empty());
}

TEST(CoreSaveTools, ResetProgressAsksThenDeletesPreferencesAndSaveFile) {
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::RuntimeConfig cfg = coretest::config(dir);
  auto fill = [&] {
    engine::Prefs p(dir / engine::kPrefsFileName);
    p.setString("DashM", "5000");
    p.setInt("FirstTime", 0);
    game::SaveFile f(dir.path(), "QH748#");
    f.save(game::PlayerData{});
    f.save(game::PlayerData{});  // and a backup
  };
  fill();
  struct Case {
    bool yes;
    std::string answer;
    int rc;
  } cases[] = {{false, "no\n", 1}, {false, "", 1}, {false, "yess\n", 1}, {false, "YES\n", 0}, {true, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fill();
    std::istringstream in(c.answer);
    std::ostringstream out;
    EXPECT_EQ(app::resetProgress(cfg, c.yes, in, out), c.rc);
    EXPECT_EQ(out.str().find("Type yes") != std::string::npos, !c.yes) << out.str();
    engine::Prefs p(dir / engine::kPrefsFileName);
    EXPECT_EQ(p.keys().empty(), c.rc == 0);
    EXPECT_EQ(std::filesystem::exists(dir / "PlayerData.json"), c.rc != 0);
    EXPECT_EQ(std::filesystem::exists(dir / "PlayerData.json.bak"), c.rc != 0);
  }
  // The next main menu starts as on a new installation.
  engine::Prefs p(dir / engine::kPrefsFileName);
  EXPECT_EQ(p.getInt("FirstTime", 1), 1);
}

// The commands of the README's "Save file" section, run as written against a file the game
// wrote, and the reverse: a file made with them from edited JSON is read by
// the game and shown by --show-save.
TEST(CoreSaveTools, DocumentedOpensslRecipeWorksBothWays) {
  if (!haveTools()) GTEST_SKIP() << "openssl or iconv not installed";
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  const auto blocks = shellBlocks(std::filesystem::path(TOYLAUNCH_SOURCE_DIR) / "README.md", "Save file");
  ASSERT_EQ(blocks.size(), 2u);

  TempDir home;
  ScopedEnv h("HOME", home.path().string()), x("XDG_DATA_HOME", std::nullopt);
  const auto data = home / ".local/share/toylaunch";
  std::filesystem::create_directories(data);
  game::PlayerData d;
  {
    engine::RuntimeConfig cfg = coretest::config(home);
    cfg.dataDir = data;
    engine::Runtime rt(cfg);
    auto& handler = game::PlayerDataHandler::Instance(rt.newEmptyScene());
    handler.inGamePlayerData->SetMoney(2500);
    handler.inGamePlayerData->AddItemToPurchasedList("car\xC3\xA9");
    d = *handler.inGamePlayerData;
    rt.quit();  // the game writes the file
  }

  // The second block ends with the game's own tool; it is checked below.
  std::string make = blocks[1];
  ASSERT_NE(make.find("toylaunch --show-save\n"), std::string::npos);
  make.replace(make.find("toylaunch --show-save\n"), 22, "");
  const std::string script = blocks[0] + "cp PlayerData.clear.json " + (home / "clear.json").string() + "\n" +
                             "sed -i 's/\"Money\": 2500/\"Money\": 987654/' PlayerData.clear.json\n" + make;
  const auto scriptFile = home / "recipe.sh";
  std::ofstream(scriptFile) << "set -e\n" << script;
  ASSERT_EQ(std::system(("sh " + scriptFile.string() + " 2>" + (home / "err").string()).c_str()), 0)
      << engine::readFile(home / "err").value_or("");

  // Decrypted, the game's file is its JSON text, keys in field order.
  EXPECT_EQ(engine::readFile(home / "clear.json"), game::playerDataToJson(d));

  // Made by openssl from the edited JSON, it is read back by the game.
  std::ostringstream out;
  engine::RuntimeConfig cfg;
  cfg.dataDir = data;
  EXPECT_EQ(app::showSave(cfg, out), 0);
  EXPECT_NE(out.str().find("\"Money\": 987654"), std::string::npos) << out.str();
  engine::LogCapture log;
  EXPECT_EQ(game::SaveFile(data, "QH748#").load().GetMoney(), 987654);
  EXPECT_TRUE(log.lines().empty());
}

TEST(CoreSaveTools, ShowSaveSaysWhyAFileCannotBeRead) {
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::RuntimeConfig cfg = coretest::config(dir);
  std::filesystem::create_directory(dir / "PlayerData.json");
  std::ostringstream out;
  EXPECT_EQ(app::showSave(cfg, out), 1);
  EXPECT_NE(out.str().find("PlayerData.json: the file cannot be read: Is a directory"), std::string::npos) << out.str();
  std::filesystem::remove(dir / "PlayerData.json");

  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file: no permission to lack";
  std::ofstream(dir / "PlayerData.json") << "x";
  std::filesystem::permissions(dir / "PlayerData.json", std::filesystem::perms::none);
  out.str("");
  EXPECT_EQ(app::showSave(cfg, out), 1);
  EXPECT_NE(out.str().find("PlayerData.json: the file cannot be read: Permission denied"), std::string::npos)
      << out.str();
}
