#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Receives every line that passes the enabled switch.
class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// The engine log. Disabled logging drops lines before they reach ordinary sinks; capture sinks
// (tests) see every line whatever the switch says.
class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
  static void Write(LogLevel level, std::string_view text);

  template <typename... A>
  static void InfoF(fmt::format_string<A...> f, A&&... a) {
    Info(fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void WarningF(fmt::format_string<A...> f, A&&... a) {
    Warning(fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void ErrorF(fmt::format_string<A...> f, A&&... a) {
    Error(fmt::format(f, std::forward<A>(a)...));
  }

  static bool Enabled();
  static void SetEnabled(bool enabled);

  // seesAll: the sink gets lines even while logging is disabled.
  static void AddSink(std::shared_ptr<ILogSink> sink, bool seesAll = false);
  static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
  // Back to the start state: enabled, a console sink on stderr.
  static void Reset();
  // Removes every sink, the console one included.
  static void ClearSinks();
};

const char* ToString(LogLevel level);

// Writes lines to stderr as "[level] text".
class ConsoleLogSink : public ILogSink {
 public:
  void Write(const LogLine& line) override;
};

// Keeps every line it sees; tests install one with seesAll.
class CaptureLogSink : public ILogSink {
 public:
  void Write(const LogLine& line) override { lines.push_back(line); }
  std::vector<LogLine> lines;

  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { lines.clear(); }
};

}  // namespace engine
