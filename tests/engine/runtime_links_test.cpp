// Links go to the platform's opener when there is one; without one (a
// headless run) they are recorded and logged, and a link no program took is
// one warning line, never a failure of the game.
#include <gtest/gtest.h>

#include "engine/data/log.h"
#include "engine/runtime/runtime.h"

using namespace engine;

TEST(RuntimeLinks, TheOpenerGetsTheLinkAsItIsAndARefusalIsOneWarning) {
  LogCapture log;
  Runtime rt;
  rt.openUrl("market://details?id=x");
  EXPECT_TRUE(log.contains("open link market://details?id=x (no link opener in this run)"));
  std::vector<std::string> handed;
  bool takes = true;
  rt.setLinkOpener([&](const std::string& url, std::string& problem) {
    handed.push_back(url);
    if (!takes) problem = "no handler";
    return takes;
  });
  const std::string odd = "market://details?id=a;b $(c) 'd'";
  rt.openUrl(odd);
  takes = false;
  rt.openUrl("market://details?id=y");
  EXPECT_EQ(handed, (std::vector<std::string>{odd, "market://details?id=y"}));
  EXPECT_TRUE(log.contains("open link " + odd));
  int warnings = 0;
  for (const LogLine& l : log.lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.contains("no program opened the link market://details?id=y: no handler"));
  EXPECT_EQ(rt.openedUrls().size(), 3u);
}
