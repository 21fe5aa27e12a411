/*
 * Keeps a queue of keys and an output switch for each peer. Keys enter the queue from `Type` or,
 * once attached, from standard input, and `ReadKey` takes them out one at a time. Text goes to the
 * screen only after `Attach`, but listeners of `Written` get it either way.
 */
#include "platform/console/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <deque>

#include "platform/core/peer.h"

namespace df {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kDelete = '\x7f';

struct TerminalState {
  // Only a terminal whose mode `Attach` has saved is put back.
  ~TerminalState() {
    if (original) tcsetattr(STDIN_FILENO, TCSANOW, &*original);
  }

  // A timeout of zero makes `poll` return at once. The end of the input or a read error clears
  // `reading`, so later calls do not try again.
  void Fill() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (!reading || poll(&input, 1, 0) <= 0) return;
    std::array<char, 256> bytes{};
    const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    reading = count > 0;
    if (reading) keys.insert(keys.end(), bytes.begin(), bytes.begin() + count);
  }

  char Pop() {
    const char key = keys.front();
    keys.pop_front();
    return key;
  }

  /// After the escape itself: "[" or "O", any parameters, and a final letter or "~".
  void SkipSequence() {
    if (keys.empty() || (keys.front() != '[' && keys.front() != 'O')) return;
    // The first `Pop` drops the "[" or "O", which would itself pass for a final letter. In "[1;5C"
    // the digits and ";" are below "@", so the loop ends after "C".
    for (Pop(); !keys.empty() && Pop() < '@';) {
    }
  }

  std::deque<char> keys;
  std::optional<termios> original;
  Event<std::string_view> written;
  bool reading = false;
  bool printing = false;
};

PeerLocal<TerminalState> state;

void Print(std::string_view text) {
  if (!state->printing) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void Control(std::string_view code) {
  if (isatty(STDOUT_FILENO)) Print(code);
}

}  // namespace

void Terminal::Attach() {
  state->printing = true;
  // A background job that touched its terminal would be stopped.
  state->reading = !isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp();
  termios mode{};
  // A pipe or a file has no terminal mode, so it leaves here with `original` empty and still gets
  // read.
  if (!state->reading || tcgetattr(STDIN_FILENO, &mode) != 0) return;
  state->original = mode;
  mode.c_lflag &= ~(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

std::optional<char> Terminal::ReadKey() {
  // Standard input is asked only when the queue is empty, so keys already waiting come first.
  if (state->keys.empty()) state->Fill();
  if (state->keys.empty()) return std::nullopt;
  const char key = state->Pop();
  if (key == kEscape) state->SkipSequence();
  return key == '\r' ? kEnter : key == kDelete ? kBackspace : key;
}

void Terminal::Type(std::string_view keys) { state->keys.insert(state->keys.end(), keys.begin(), keys.end()); }

void Terminal::Write(std::string_view text) {
  Print(text);
  state->written(text);
}

void Terminal::WriteLine(std::string_view line) { Write(std::string(line) + '\n'); }
void Terminal::Clear() { Control("\x1b[2J\x1b[H"); }
void Terminal::SetGrey(bool on) { Control(on ? "\x1b[37m" : "\x1b[0m"); }
Event<std::string_view>& Terminal::Written() { return state->written; }

}  // namespace df
