/*
 * Evaluates a formula while reading it, with no tree in between. Each level of the grammar is a
 * method that consumes its part of the shared `rest` and returns a number: Choice calls Binary,
 * Binary calls Operand, and Operand goes back to Choice for brackets and arguments. As values are
 * worked out during reading, text order is also the order in which random numbers are drawn.
 */
#include "bake/models/formula.h"

#include <charconv>

#include "platform/core/json.h"
#include "platform/core/math.h"

namespace df::Modelling {
namespace {

using Arguments = const std::vector<float>&;

// A higher precedence binds tighter.
struct Operator {
  std::string_view symbol;
  int precedence;
  float (*apply)(float, float);
};

constexpr Operator kOperators[] = {
    {"||", 1, [](float a, float b) -> float { return a != 0 || b != 0; }},
    {"&&", 2, [](float a, float b) -> float { return a != 0 && b != 0; }},
    {"==", 3, [](float a, float b) -> float { return a == b; }},
    {"!=", 3, [](float a, float b) -> float { return a != b; }},
    {"<", 3, [](float a, float b) -> float { return a < b; }},
    {">", 3, [](float a, float b) -> float { return a > b; }},
    {"+", 4, [](float a, float b) { return a + b; }},
    {"-", 4, [](float a, float b) { return a - b; }},
    {"*", 5, [](float a, float b) { return a * b; }},
    {"/", 5, [](float a, float b) { return a / b; }},
    {"%", 5, [](float a, float b) { return Repeat(a, b); }},
};

// The first argument is the time; the rest are pairs of a time and a value, joined by straight lines.
float Ramp(Arguments a) {
  // Moves on to the pair of points around the time, and stays on the last pair beyond it. With
  // ramp(1.5, 0, 0, 1, 10, 2, 30), `from` goes from 1 to 3, and halfway between 10 and 30 gives
  // 20.
  std::size_t from = 1;
  while (from + 5 < a.size() && a[0] > a[from + 2]) from += 2;
  return Lerp(a[from + 1], a[from + 3], InverseLerp(a[from], a[from + 2], a[0]));
}

struct Function {
  std::string_view name;
  // Further arguments are accepted; min and max use them, while the functions of fixed form ignore
  // them.
  std::size_t leastArguments;
  float (*apply)(Arguments);
};

constexpr Function kFunctions[] = {
    {"sin", 1, [](Arguments a) { return std::sin(a[0] * kDegToRad); }},
    {"cos", 1, [](Arguments a) { return std::cos(a[0] * kDegToRad); }},
    {"atan", 2, [](Arguments a) { return std::atan2(a[0], a[1]) * kRadToDeg; }},
    {"wave", 1, [](Arguments a) { return std::sin(a[0] * 2 * kPi); }},
    {"sqrt", 1, [](Arguments a) { return std::sqrt(a[0]); }},
    {"abs", 1, [](Arguments a) { return std::abs(a[0]); }},
    {"floor", 1, [](Arguments a) { return std::floor(a[0]); }},
    {"min", 2, [](Arguments a) { return std::ranges::min(a); }},
    {"max", 2, [](Arguments a) { return std::ranges::max(a); }},
    {"mix", 3, [](Arguments a) { return Lerp(a[0], a[1], a[2]); }},
    {"ramp", 5, Ramp},
};

class Parser {
 public:
  Parser(std::string_view text, const FormulaInputs& inputs) : text(text), rest(text), inputs(inputs) {}

  float Whole() {
    const float value = Choice();
    if (!rest.empty()) Fail("something is left over");
    // Checked for the final result alone, so "x == 0 ? 0 : 1 / x" works at zero although the
    // division is worked out too.
    if (!std::isfinite(value)) Fail("the result is no number");
    return value;
  }

 private:
  [[noreturn]] void Fail(std::string_view why) const { throw DataError(fmt::format("in \"{}\", {}", text, why)); }

  // Skips spaces even when the symbol does not follow. Operand and Whole rely on this when they
  // look at `rest` directly.
  bool Take(std::string_view symbol) {
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    if (!rest.starts_with(symbol)) return false;
    rest.remove_prefix(symbol.size());
    return true;
  }

  void Expect(std::string_view symbol) {
    if (!Take(symbol)) Fail(fmt::format("a \"{}\" is missing", symbol));
  }

  float Choice() {
    const float condition = Binary(1);
    if (!Take("?")) return condition;
    // Both branches are read and evaluated whatever the condition, so a fault or a random draw in
    // the unused one still counts.
    const float yes = Choice();
    Expect(":");
    const float no = Choice();
    return condition != 0 ? yes : no;
  }

  float Binary(int precedence) {
    float value = Operand();
    // A match also consumes the symbol, and the search stops there, so one operator is taken per
    // round.
    const auto next = [&](const Operator& op) { return op.precedence >= precedence && Take(op.symbol); };
    for (const Operator* op; (op = std::ranges::find_if(kOperators, next)) != std::end(kOperators);) {
      // The right side takes tighter operators only, which groups equal ones from the left: "8 - 3
      // - 2" is 3, while in "1 + 2 * 3" the right side of "+" becomes 6.
      value = op->apply(value, Binary(op->precedence + 1));
    }
    return value;
  }

  float Operand() {
    // A sign applies to the next operand alone, before any operator.
    if (Take("-")) return -Operand();
    if (Take("!")) return Operand() == 0;
    if (Take("(")) {
      const float value = Choice();
      Expect(")");
      return value;
    }
    if (!rest.empty() && std::isalpha(static_cast<unsigned char>(rest[0]))) return Named();
    float value = 0;
    const auto [end, error] = std::from_chars(rest.begin(), rest.end(), value);
    if (error != std::errc()) Fail("a number is missing");
    rest = {end, rest.end()};
    return value;
  }

  float Named() {
    const auto end = std::ranges::find_if(rest, [](unsigned char c) { return !std::isalnum(c) && c != '_'; });
    const std::string_view name(rest.begin(), end);
    rest = {end, rest.end()};
    // Without a bracket, even a function's name is looked up as a variable.
    if (!Take("(")) return inputs.variable(name);
    std::vector<float> arguments{Choice()};
    while (Take(",")) arguments.push_back(Choice());
    Expect(")");
    // Kept out of the table because it needs the inputs' random source.
    if (name == "rand" && arguments.size() == 2) return Lerp(arguments[0], arguments[1], inputs.random());
    const Function* function = std::ranges::find(kFunctions, name, &Function::name);
    if (function == std::end(kFunctions) || arguments.size() < function->leastArguments) {
      Fail(fmt::format("there is no function \"{}\" of {} arguments", name, arguments.size()));
    }
    return function->apply(arguments);
  }

  std::string_view text, rest;
  const FormulaInputs& inputs;
};

}  // namespace

float EvaluateFormula(std::string_view text, const FormulaInputs& inputs) { return Parser(text, inputs).Whole(); }

}  // namespace df::Modelling
