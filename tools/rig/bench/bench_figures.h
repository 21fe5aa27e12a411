#pragma once

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/graphics.h"

namespace df {

/// To the hundredth, as the benches print their figures.
inline double Rounded(double value) { return std::round(value * 100) / 100; }

/// How a measure spreads over many frames. Counted by its value in hundredths, so that hours of frames take no more
/// memory than one.
class Distribution {
 public:
  void Add(double value) {
    ++counts[std::lround(value * 100)];
    ++total;
  }

  /// The value that `percent` of them lie below, in the order they sort in; 0 for none.
  double Percentile(long percent) const {
    long below = 0;
    for (const auto& [hundredths, count] : counts) {
      below += count;
      if (below > total * percent / 100) return static_cast<double>(hundredths) / 100;
    }
    return 0;
  }

  double Max() const { return counts.empty() ? 0 : static_cast<double>(counts.rbegin()->first) / 100; }
  long Count() const { return total; }

 private:
  std::map<long, long> counts;
  long total = 0;
};

/// The most that the frames drawn so far have cost the renderer.
struct DrawPeaks {
  /// After each frame drawn.
  void Note() {
    triangles = std::max(triangles, Graphics::LastFrame().triangles);
    drawCalls = std::max(drawCalls, Graphics::LastFrame().drawCalls);
  }

  int triangles = 0;
  int drawCalls = 0;
};

}  // namespace df
