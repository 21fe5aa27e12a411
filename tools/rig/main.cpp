/*
 * Builds the command line from the registered commands, parses it and runs the one chosen. Each
 * command describes options that point at its own fields, and parsing writes straight into them,
 * so Run finds them filled in. Parsing only notes the choice; the command starts once the whole
 * line has been accepted.
 */
#include <CLI/CLI.hpp>

#include "platform/core/heap.h"
#include "platform/core/strings.h"
#include "rig/rig_command.h"

namespace df {
namespace {

constexpr int kBadUsage = 2;

CLI::Option* AddOption(CLI::App& app, const std::string& name, bool* target) { return app.add_flag(name, *target); }

template <class T>
CLI::Option* AddOption(CLI::App& app, const std::string& name, T* target) {
  return app.add_option(name, *target)->capture_default_str();
}

template <int Length, class T>
CLI::Option* AddOption(CLI::App& app, const std::string& name, glm::vec<Length, T>* target) {
  // Writes through x into the components that follow it. The exact count demanded below keeps the
  // copy within the vector: "1280,720" fills x and y of a pair.
  const auto store = [target](const std::vector<T>& numbers) { std::ranges::copy(numbers, &target->x); };
  return app.add_option_function<std::vector<T>>(name, store)->delimiter(',')->expected(Length);
}

// Words shared by several commands lead to one node, so "look model" and "look clip" both hang
// under "look". Each inner node requires a subcommand, which makes "look" alone a usage error.
CLI::App& SubcommandAt(CLI::App& top, const std::string& words) {
  CLI::App* app = &top;
  for (const std::string& word : Split(words, ' ')) {
    app->require_subcommand(1);
    const auto known = app->get_subcommands([&word](CLI::App* each) { return each->get_name() == word; });
    app = known.empty() ? app->add_subcommand(word) : known.front();
  }
  return *app;
}

int RunRig(int count, char** arguments) {
  CLI::App top("Deadfall's tool for looking, playing by script and measuring");
  RigCommand* chosen = nullptr;
  // Sorted before the loop, because the callbacks keep references to the entries and moving them
  // later would change what they refer to.
  std::ranges::sort(RigCommand::All(), {}, &RigCommand::Entry::words);
  for (const RigCommand::Entry& entry : RigCommand::All()) {
    CLI::App& app = SubcommandAt(top, entry.words);
    app.description(entry.summary)->callback([&chosen, &entry] { chosen = entry.command.get(); });
    CommandOptions options;
    entry.command->Describe(options);
    for (const CommandOptions::Option& option : options.all) {
      std::visit([&](auto* target) { return AddOption(app, option.name, target); }, option.target)
          ->description(option.help)
          ->required(option.required);
    }
  }

  try {
    top.parse(count, arguments);
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives as a ParseError, with exit code 0; other codes become 2,
    // apart from the 1 of a failed run.
    return top.exit(error) == 0 ? 0 : kBadUsage;
  }
  return chosen->Run();
}

}  // namespace

std::vector<RigCommand::Entry>& RigCommand::All() {
  // Built on the first call, so it is ready even for registrations that run before main.
  static std::vector<Entry> all;
  return all;
}

}  // namespace df

int main(int count, char** arguments) {
  df::KeepThreadHeapInLargePages();  // the frames run on this thread, the benches' servers too
  try {
    return df::RunRig(count, arguments);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
