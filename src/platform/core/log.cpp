/*
 * A line gathers its stack trace, has the peer's secrets masked, is printed if that is on and is
 * then raised to the handlers, in that order. Settings and handlers belong to the current peer,
 * while the remembered throw site belongs to the thread. Traces are built from raw addresses whose
 * descriptions are cached for the whole process.
 */
#include "platform/core/log.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/event.h"
#include "platform/core/peer.h"
#include "platform/core/strings.h"

namespace df {
namespace {

struct LogState {
  Event<const LogEntry&> received;
  std::vector<std::string> secrets;
  bool printing = true;
  bool raising = false;
};

PeerLocal<LogState> state;
thread_local std::string throwSite;

std::string DescribeFrame(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) return "?";
  const auto offset = static_cast<char*>(address) - static_cast<char*>(info.dli_fbase);
  if (!info.dli_sname) return fmt::format("+{:#x}", offset);
  // Demangling allocates with `malloc`, hence `std::free`; it gives null for names that are not
  // mangled C++, and the raw symbol is used then.
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, nullptr),
                                                         &std::free);
  return fmt::format("{:.160} +{:#x}", name ? name.get() : info.dli_sname, offset);
}

/// Looking a frame up is slow, and errors come from few places, so each place is looked up once. Otherwise a peer that
/// sends a flood of nonsense, each piece logged as an error, would keep the server busy looking.
std::string DescribedFrame(void* address) {
  constexpr std::size_t kMostPlaces = 8192;
  static std::mutex mutex;
  static std::unordered_map<void*, std::string> described;
  const std::lock_guard lock(mutex);
  if (described.size() >= kMostPlaces) described.clear();
  auto [place, added] = described.try_emplace(address);
  if (added) place->second = DescribeFrame(address);
  // Returned by copy, since another thread may clear the map once the lock is gone.
  return place->second;
}

std::string StackTrace() {
  std::array<void*, 16> frames{};
  const int count = backtrace(frames.data(), frames.size());
  std::string trace;
  // Frame 0 is this function itself.
  for (int i = 1; i < count; ++i) trace += fmt::format("  at {}\n", DescribedFrame(frames[i]));
  return trace;
}

void Print(const LogEntry& entry) {
  const char* prefix = entry.IsFailure() ? "error: " : entry.level == LogLevel::warning ? "warning: " : "";
  // Errors and assertions carry a trace for handlers, but it is not printed.
  const std::string trace = entry.level == LogLevel::exception ? entry.stackTrace : "";
  std::fputs(fmt::format("{}{}\n{}", prefix, entry.text, trace).c_str(), stderr);
}

}  // namespace

void Log::Write(LogLevel level, std::string text) {
  LogEntry entry{level, std::move(text)};
  // Emptied on use, so a later exception does not inherit an old trace.
  if (level == LogLevel::exception) entry.stackTrace = std::exchange(throwSite, {});
  if (entry.IsFailure() && entry.stackTrace.empty()) entry.stackTrace = StackTrace();
  if (!Peer::HasCurrent()) return Print(entry);

  for (const std::string& secret : state->secrets) entry.text = ReplaceAll(entry.text, secret, "***");
  if (state->printing) Print(entry);
  // A line written by a handler, or by `Guarded` when a handler fails, gets here with the flag set
  // and is not raised again, which could otherwise recurse without end.
  if (std::exchange(state->raising, true)) return;
  state->received(entry);
  state->raising = false;
}

void Log::Exception(const std::exception& error) { Write(LogLevel::exception, error.what()); }
Event<const LogEntry&>& Log::Received() { return state->received; }
void Log::SetPrinting(bool print) { state->printing = print; }
void Log::RememberThrowSite() { throwSite = StackTrace(); }

void Log::Hide(std::string secret) {
  if (!secret.empty() && std::ranges::count(state->secrets, secret) == 0) state->secrets.push_back(std::move(secret));
}

}  // namespace df
