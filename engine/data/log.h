#pragma once
// The engine's log facade over spdlog. Tests attach a capture sink and read
// the exact lines the game wrote.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Console output on or off (headless bots run quiet); errors always print.
  static void setConsoleLevel(LogLevel minimum);
  static void setQuiet(bool quiet);
  // Also write to this file (created or appended).
  static void addFile(const std::string& path);
};

// Captures every line written while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  std::vector<LogLine> lines() const;
  bool contains(std::string_view text) const;            // a line equal to text
  bool containsSubstring(std::string_view text) const;   // a line containing text
  int count(std::string_view text) const;                // lines equal to text
  void clear();

 private:
  friend class Log;
  mutable std::mutex mu_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
