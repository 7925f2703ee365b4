// The game service's own screens, the achievements and the leaderboards, as
// the local service draws them: every frame one is up, through the engine's
// immediate-mode overlay, over the whole game. They show what the service
// holds, never what the game thinks it reported.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/platform/services.h"
#include "engine/ui/overlay.h"

namespace engine {

namespace {

// "achievement_golden_magneto" reads "Golden Magneto": the name of an id the
// app's configuration gives no title.
std::string nameFromId(std::string id) {
  for (const char* prefix : {"achievement_", "leaderboard_"})
    if (id.rfind(prefix, 0) == 0) id = id.substr(std::string(prefix).size());
  bool start = true;
  for (char& c : id) {
    if (c == '_') {
      c = ' ';
      start = true;
    } else if (start) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      start = false;
    }
  }
  return id;
}

std::string thousands(int64_t v) {
  // The magnitude as unsigned, so that the lowest score still prints.
  const uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string s = std::to_string(m);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return v < 0 ? "-" + s : s;
}

using Align = OverlayItem::Align;
const Color kInk(0.25f, 0.17f, 0.3f, 1);
const Color kSoft(0.36f, 0.3f, 0.42f, 1);
const Color kGold(0.95f, 0.6f, 0.1f, 1);
const Color kGreen(0.1f, 0.45f, 0.2f, 1);

struct Frame {
  float u;                // reference pixels (1080 x 1920) to screen pixels
  OverlayRect panel, list, close;
};

Frame layout(int w, int h) {
  Frame f;
  f.u = std::min(w / 1080.0f, h / 1920.0f);
  const float pw = std::min(940 * f.u, w - 20.0f), ph = std::min(1640 * f.u, h - 20.0f);
  f.panel = {(w - pw) * 0.5f, (h - ph) * 0.5f, pw, ph};
  f.list = {f.panel.x + 40 * f.u, f.panel.y + 250 * f.u, pw - 80 * f.u, ph - 250 * f.u - 190 * f.u};
  f.close = {f.panel.x + pw * 0.5f - 200 * f.u, f.panel.y + ph - 160 * f.u, 400 * f.u, 110 * f.u};
  return f;
}

}  // namespace

void Services::afterLateUpdate(double) {
  GameService& g = games();
  const GameService::Screen screen = g.screen();
  if (screen == GameService::Screen::None) {
    shownScreen_ = 0;
    scroll_ = 0;
    return;
  }
  Overlay* o = host_.system<Overlay>();
  if (!o) return;
  if (shownScreen_ != static_cast<int>(screen)) {
    shownScreen_ = static_cast<int>(screen);
    scroll_ = 0;
  }
  const bool boards = screen == GameService::Screen::Leaderboards;
  const int w = host_.screenWidth(), h = host_.screenHeight();
  const Frame f = layout(w, h);
  const float u = f.u;
  o->setModal();

  // The rows: every configured entry, then any the game reported that the
  // configuration does not hold (a real service would refuse those; the
  // sandbox shows them so that nothing reported goes unseen).
  struct Row {
    std::string id, title, detail;
    int steps = 0;
    bool counted = false;  // advanced step by step, with no count configured
  };
  std::vector<Row> rows;
  auto known = [&](const std::string& id) {
    return std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; });
  };
  if (boards) {
    for (const ServiceLeaderboard& b : leaderboardCatalog()) rows.push_back({b.id, b.title.empty() ? nameFromId(b.id) : b.title, "", 0, false});
  } else {
    for (const ServiceAchievement& a : achievementCatalog())
      rows.push_back({a.id, a.title.empty() ? nameFromId(a.id) : a.title, a.description, a.steps, false});
  }
  for (const GameRequest& r : g.requests()) {
    const bool mine = boards ? r.kind == "score" : (r.kind == "unlock" || r.kind == "progress" || r.kind == "increment");
    if (mine && !r.id.empty() && !known(r.id)) rows.push_back({r.id, nameFromId(r.id), "", 0, false});
    if (r.kind == "increment")
      for (Row& row : rows) row.counted |= row.id == r.id && row.steps == 0;
  }

  o->box({0, 0, static_cast<float>(w), static_cast<float>(h)}, "", Color(0.08f, 0.07f, 0.14f, 0.94f));
  o->box(f.panel, "panel_light");
  const OverlayRect titleIcon{f.panel.x + 40 * u, f.panel.y + 40 * u, 120 * u, 120 * u};
  o->icon(titleIcon, boards ? "leaderboard" : "trophy");
  const int titleSize = static_cast<int>(70 * u), rowSize = static_cast<int>(44 * u), smallSize = static_cast<int>(34 * u);
  o->label({titleIcon.x + 140 * u, titleIcon.y, f.panel.width - 220 * u, 120 * u}, boards ? "Leaderboards" : "Achievements", kInk,
           Align::Left, true, titleSize);

  // Each entry's figures, read once per frame.
  struct Shown {
    bool done = false;
    bool started = false;  // some progress, not done
    std::string status;
    float fill = -1;  // a bar for incremental ones
    std::vector<ServiceScore> scores;
  };
  constexpr int kScoresShown = 5;
  std::vector<Shown> shown(rows.size());
  int unlocked = 0;
  const std::map<std::string, double> progress = boards ? std::map<std::string, double>() : allAchievementProgress();
  for (size_t i = 0; i < rows.size(); ++i) {
    Shown& s = shown[i];
    if (boards) {
      s.scores = topScores(rows[i].id, kScoresShown);
      continue;
    }
    const auto found = progress.find(rows[i].id);
    const double v = found == progress.end() ? 0 : found->second;
    s.started = v > 0;
    if (rows[i].steps > 0) {
      const int done = static_cast<int>(std::min<double>(rows[i].steps, std::max(0.0, std::floor(v))));
      s.done = done >= rows[i].steps;
      s.status = std::to_string(done) + " / " + std::to_string(rows[i].steps);
      s.fill = static_cast<float>(done) / rows[i].steps;
    } else if (rows[i].counted) {
      // Its total is the service's business; the steps so far are what there is to show.
      const int64_t n = static_cast<int64_t>(std::max(0.0, v));
      s.status = std::to_string(n) + (n == 1 ? " step" : " steps");
    } else {
      s.done = v >= 100;
      if (s.done) {
        s.status = "Unlocked";
      } else if (v > 0) {
        char pct[16];
        std::snprintf(pct, sizeof pct, "%.0f%%", v);
        s.status = pct;
      } else {
        s.status = "Locked";
      }
    }
    unlocked += s.done ? 1 : 0;
  }
  // Unlocked first, then those under way, then the rest, each in the
  // configured order: what the player has earned is at the top.
  if (!boards) {
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto rank = [&](size_t i) { return shown[i].done ? 0 : shown[i].started ? 1 : 2; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank(a) < rank(b); });
    std::vector<Row> r2;
    std::vector<Shown> s2;
    for (size_t i : order) {
      r2.push_back(rows[i]);
      s2.push_back(shown[i]);
    }
    rows = std::move(r2);
    shown = std::move(s2);
  }
  const std::string summary = boards ? std::to_string(rows.size()) + (rows.size() == 1 ? " board" : " boards")
                                     : std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked";
  o->label({titleIcon.x + 140 * u, titleIcon.y + 120 * u, f.panel.width - 220 * u, 60 * u}, summary, kSoft, Align::Left, false,
           smallSize);

  // Rows are laid out top to bottom; the list scrolls under the pointer and
  // those outside it are left out, not cut.
  const float scoreH = 70 * u;
  std::vector<float> heights(rows.size());
  float total = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    heights[i] = boards ? 110 * u + scoreH * std::max<size_t>(1, shown[i].scores.size()) + 20 * u : 150 * u;
    total += heights[i];
  }
  if (f.list.contains(o->pointer()) || o->scrollThisFrame() != 0) scroll_ += o->scrollThisFrame();
  scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, total - f.list.height));
  if (rows.empty())
    o->label(f.list, boards ? "No leaderboards" : "No achievements", kSoft, Align::Center, false, rowSize);

  float top = f.list.y - scroll_;
  for (size_t i = 0; i < rows.size(); ++i) {
    const float rh = heights[i];
    const OverlayRect r{f.list.x, top, f.list.width, rh - 14 * u};
    top += rh;
    if (r.y < f.list.y - 1 || r.y + r.height > f.list.y + f.list.height + 1) continue;
    o->box(r, "row");
    const Shown& s = shown[i];
    if (boards) {
      o->icon({r.x + 14 * u, r.y + 10 * u, 90 * u, 90 * u}, "crown");
      o->label({r.x + 120 * u, r.y + 10 * u, r.width - 140 * u, 90 * u}, rows[i].title, kInk, Align::Left, true, rowSize);
      if (s.scores.empty())
        o->label({r.x + 120 * u, r.y + 110 * u, r.width - 140 * u, scoreH}, "No scores yet", kSoft, Align::Left, false, smallSize);
      for (size_t k = 0; k < s.scores.size(); ++k) {
        const float y = r.y + 110 * u + scoreH * k;
        o->label({r.x + 40 * u, y, 80 * u, scoreH}, std::to_string(k + 1) + ".", kSoft, Align::Right, true, smallSize);
        o->label({r.x + 140 * u, y, r.width * 0.45f, scoreH}, s.scores[k].player.empty() ? "-" : s.scores[k].player, kInk,
                 Align::Left, false, smallSize);
        o->label({r.x + r.width * 0.5f, y, r.width * 0.5f - 30 * u, scoreH}, thousands(s.scores[k].score), kGold, Align::Right, true,
                 rowSize);
      }
    } else {
      const float ih = r.height - 20 * u;
      o->icon({r.x + 14 * u, r.y + 10 * u, ih, ih}, s.done ? "medal" : "lock",
              s.done ? Color(1, 1, 1, 1) : Color(0.75f, 0.75f, 0.8f, 1));
      const float tx = r.x + ih + 34 * u, statusW = 200 * u;
      o->label({tx, r.y + 8 * u, r.width - (tx - r.x) - statusW, 64 * u}, rows[i].title, kInk, Align::Left, true, rowSize);
      if (!rows[i].detail.empty())
        o->label({tx, r.y + 72 * u, r.width - (tx - r.x) - statusW, 56 * u}, rows[i].detail, kSoft, Align::Left, false, smallSize);
      if (s.fill >= 0 && !s.done) o->bar({r.x + r.width - statusW + 10 * u, r.y + r.height * 0.62f, statusW - 34 * u, 24 * u}, s.fill);
      o->label({r.x + r.width - statusW + 10 * u, r.y + 8 * u, statusW - 34 * u, 64 * u}, s.status, s.done ? kGreen : kInk,
               Align::Right, true, smallSize);
    }
  }

  const int fontSize = o->fontSize();
  o->setFontSize(static_cast<int>(50 * u));
  const bool closed = o->button(f.close, "Close") || o->keyDown(Key::Escape);
  o->setFontSize(fontSize);
  if (closed) {
    g.closeScreen();
    o->setModal(false);  // the next frame's input is the scene's again
  }
}

}  // namespace engine
