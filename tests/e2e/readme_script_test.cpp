// The README's example script is what a new player copies first: it must
// really start a round and throw the hero.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "wall_support.h"

TEST(ReadmeScript, TheExampleDrivesAimsAndThrows) {
  std::ifstream in(std::filesystem::path(TOYLAUNCH_ASSET_DIR).parent_path() / "README.md");
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string readme = ss.str();
  const size_t at = readme.find("```\n# drive.script\n");
  ASSERT_NE(at, std::string::npos) << "the README lost its example script";
  const size_t from = at + 4;
  const std::string script = readme.substr(from, readme.find("```", from) - from);

  walle2e::Game g;
  g.load();
  g.script(script);
  bool thrown = false, summary = false;
  g.runUntil(
      [&] {
        thrown |= g.gm().state == 3;
        summary |= g.gm().state == 4;
        return false;
      },
      30);
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(summary);
}
