#pragma once

#include <functional>
#include <string_view>

namespace df::Modelling {

struct FormulaInputs {
  std::function<float(std::string_view name)> variable;
  /// The next number in [0, 1).
  std::function<float()> random;
};

/// Works out arithmetic such as "width / 2 + 0.1". A fault raises `DataError`.
float EvaluateFormula(std::string_view text, const FormulaInputs& inputs);

}  // namespace df::Modelling
