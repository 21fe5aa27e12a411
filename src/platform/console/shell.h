#pragma once

#include <string>

namespace df {

/// Hands bash one command line as one argument, waits for it, and returns what it printed. Never pass it outside input.
std::string RunInShell(const std::string& command);

}  // namespace df
