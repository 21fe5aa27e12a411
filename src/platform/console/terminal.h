#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/event.h"

/// An operator's keyboard and screen. Until it is attached to the process, it has only what `Type` gives it.
namespace df::Terminal {

inline constexpr char kEnter = '\n';
inline constexpr char kBackspace = '\b';

/// Connects it to standard input and output for as long as the peer lives. A real terminal stops echoing and buffering
/// lines meanwhile; a pipe or a file gets no control codes.
void Attach();

/// The next key if one is waiting. It never blocks, and skips arrows and other escape sequences.
std::optional<char> ReadKey();
void Type(std::string_view keys);

/// Flushed at once.
void Write(std::string_view text);
void WriteLine(std::string_view line);
void Clear();

/// Tells answers from the log's lines by showing them in grey.
void SetGrey(bool on);

Event<std::string_view>& Written();

}  // namespace df::Terminal
