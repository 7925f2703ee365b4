/*
 * Sends each log line first to every registered capture, then, if it passes the console settings,
 * to one shared spdlog logger that writes to stderr and any added files. One mutex guards the
 * settings, the capture list and the logger; each capture has its own for its lines. Writing takes
 * the shared lock first, then the capture's.
 */
#include "engine/data/log.h"

#include <algorithm>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
  std::mutex mu;
  std::shared_ptr<spdlog::logger> logger;
  std::vector<LogCapture*> captures;
  LogLevel consoleMin = LogLevel::Info;
  bool quiet = false;
};

// Built on first use, so logging from another file's static initialiser works too.
LogState& state() {
  static LogState s;
  return s;
}

// Call with the state's mutex held: the lazy creation has no lock of its own.
spdlog::logger& logger() {
  auto& s = state();
  if (!s.logger) {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    s.logger = std::make_shared<spdlog::logger>("toylaunch", sink);
    s.logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    s.logger->set_level(spdlog::level::info);
  }
  return *s.logger;
}

spdlog::level::level_enum toSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  for (LogCapture* c : s.captures) {
    std::lock_guard l2(c->mu_);
    c->lines_.push_back({level, std::string(text)});
  }
  // Relies on the enum's order: with a minimum of Warning (1), Info (0) is dropped; Error passes
  // even when quiet.
  const bool show = level == LogLevel::Error || (!s.quiet && level >= s.consoleMin);
  // The text goes in as an argument, so braces in it are not parsed as a format.
  if (show) logger().log(toSpd(level), "{}", text);
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::setConsoleLevel(LogLevel minimum) {
  std::lock_guard lock(state().mu);
  state().consoleMin = minimum;
}

void Log::setQuiet(bool quiet) {
  std::lock_guard lock(state().mu);
  state().quiet = quiet;
}

void Log::addFile(const std::string& path) {
  std::lock_guard lock(state().mu);
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
  sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  logger().sinks().push_back(sink);
}

LogCapture::LogCapture() {
  std::lock_guard lock(state().mu);
  state().captures.push_back(this);
}

// Unregisters under the shared lock, so no write can still be using this capture once it is gone.
LogCapture::~LogCapture() {
  std::lock_guard lock(state().mu);
  auto& v = state().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard l(mu_);
  return lines_;
}

// Takes no lock itself, since count locks the same non-recursive mutex.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::containsSubstring(std::string_view text) const {
  std::lock_guard l(mu_);
  for (auto& x : lines_)
    if (x.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::count(std::string_view text) const {
  std::lock_guard l(mu_);
  int n = 0;
  for (auto& x : lines_)
    if (x.text == text) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard l(mu_);
  lines_.clear();
}

}  // namespace engine
