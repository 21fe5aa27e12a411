#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace df {

/// The options and positional arguments that a command takes.
struct CommandOptions {
  /// A `bool` is a flag, and a vector is written "x,y,z".
  using Target = std::variant<bool*, int*, float*, std::string*, Vec3*, IVec2*>;

  struct Option {
    std::string name;
    Target target;
    std::string help;
    bool required;
  };

  /// A name without dashes is a positional argument. What `target` holds now is the default.
  void Add(std::string name, Target target, std::string help) { all.push_back({name, target, help, false}); }
  void Require(std::string name, Target target, std::string help) { all.push_back({name, target, help, true}); }

  std::vector<Option> all;
};

/// One thing that `deadfall-rig` does. A new one is a file that ends in
///
///     REGISTER_RIG_COMMAND(BenchServer, "bench server", "Measures a full server");
class RigCommand {
 public:
  struct Entry {
    std::string words;
    std::string summary;
    std::unique_ptr<RigCommand> command;
  };

  virtual ~RigCommand() = default;

  virtual void Describe(CommandOptions& options) = 0;

  /// Returns the exit status. An error that escapes is printed, and the status is 1.
  virtual int Run() = 0;

  static std::vector<Entry>& All();
};

#define REGISTER_RIG_COMMAND(Class, words, summary)       \
  [[maybe_unused]] static const bool kRegistered##Class = \
      (::df::RigCommand::All().push_back({words, summary, std::make_unique<Class>()}), true)

}  // namespace df
