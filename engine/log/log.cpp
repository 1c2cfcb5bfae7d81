/*
 * Passes each log line to a list of sinks, with one switch that silences the ordinary ones. The
 * switch and the list share one state, which starts out with a console sink.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct SinkEntry {
  std::shared_ptr<ILogSink> sink;
  bool seesAll;
};

struct LogState {
  bool enabled = true;
  std::vector<SinkEntry> sinks{{std::make_shared<ConsoleLogSink>(), false}};
};

// Built on first use, so logging works during static initialization.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  // Reached only by a value cast from outside the enum.
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  LogLine line{level, std::string(text)};
  // Copy: a sink may add or remove sinks while writing.
  auto sinks = s.sinks;
  for (auto& e : sinks) {
    if (s.enabled || e.seesAll) e.sink->Write(line);
  }
}

bool Log::Enabled() { return State().enabled; }
void Log::SetEnabled(bool enabled) { State().enabled = enabled; }

// Duplicates are not checked: a sink added twice gets each line twice, and RemoveSink takes out
// both entries.
void Log::AddSink(std::shared_ptr<ILogSink> sink, bool seesAll) {
  State().sinks.push_back({std::move(sink), seesAll});
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
  auto& v = State().sinks;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const SinkEntry& e) { return e.sink == sink; }), v.end());
}

// Drops added sinks too, capture sinks included.
void Log::Reset() { State() = LogState{}; }
// Leaves the switch as it was.
void Log::ClearSinks() { State().sinks.clear(); }

void ConsoleLogSink::Write(const LogLine& line) {
  std::fprintf(stderr, "[%s] %s\n", ToString(line.level), line.text.c_str());
}

// Case-sensitive substring search; an empty text matches as soon as there is one line.
bool CaptureLogSink::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  });
}

int CaptureLogSink::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
