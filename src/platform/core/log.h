#pragma once

#include <fmt/format.h>

#include <exception>
#include <string>

namespace df {

template <class... Args>
class Event;

enum class LogLevel { error, assertion, warning, message, exception };

struct LogEntry {
  LogLevel level = LogLevel::message;
  std::string text;
  std::string stackTrace;  ///< empty for messages and warnings

  bool IsFailure() const { return level != LogLevel::message && level != LogLevel::warning; }
};

/// The current peer's log. On a thread without a peer, lines go straight to standard error.
namespace Log {

void Write(LogLevel level, std::string text);

template <class... Args>
void Message(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::message, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::warning, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::error, fmt::format(format, std::forward<Args>(args)...));
}

void Exception(const std::exception& error);

/// Raised for every line, except those that its own handlers write.
Event<const LogEntry&>& Received();

/// Whether lines are also printed on standard error. They are at first.
void SetPrinting(bool print);

/// From now on `secret` is blanked out of every line.
void Hide(std::string secret);

/// Called just before a throw, makes the exception's entry carry this stack instead of the catcher's.
void RememberThrowSite();

}  // namespace Log

/// Runs a callback so that an error in it is logged and ends only that callback.
template <class Callback>
void Guarded(Callback&& callback) {
  try {
    callback();
  } catch (const std::exception& error) {
    Log::Exception(error);
  }
}

}  // namespace df
