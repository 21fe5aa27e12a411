/*
 * Rolls random values that lean toward awkward input: edge numbers, raw bit patterns, oversized
 * strings and null pointers, mixed with ordinary small values so that some calls get further in.
 * Each method first rolls for a category and then for a value in it. Integer and Basis also draw
 * on what the object holds (own, known and bases), so results can match things that really exist.
 */
#include <limits>

#include "rig/hostile/hostile.h"

namespace df::hostile {
namespace {

// Held in 64 bits so that the unsigned maximum fits beside the negative values. Count narrows it
// to int, where 4294967295 becomes -1.
constexpr std::array<std::int64_t, 10> kExtremes{
    0, -1,  1,     std::numeric_limits<int>::max(),          std::numeric_limits<int>::min(), -2,
    2, 255, 65535, std::numeric_limits<std::uint32_t>::max()};
constexpr std::array<double, 9> kReals{0,
                                       -0.0,
                                       1e30,
                                       -1e30,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity()};
constexpr std::array<std::string_view, 12> kWords{"",         "Range",       "MainMenu", "../../settings.json",
                                                  "{}{}{:x}", "%s%n%s",      "\0null",   "\xff\xfe\xc0\x80",
                                                  "<b>",      "items/rifle", "player",   "\"},{\""};

}  // namespace

std::int64_t HostileSource::Integer() {
  if (own != 0 && OneIn(2)) return own;
  switch (Roll(8)) {
    case 0: return kExtremes[Roll(kExtremes.size())];
    case 1:
    case 2:
      // Five times in six a known value comes back unchanged, otherwise shifted by -2 to 2, so 100
      // may give 98 to 102. With nothing known, these rolls fall through to a random 32-bit
      // number.
      if (!known.empty()) return known[Roll(static_cast<int>(known.size()))] + (OneIn(6) ? Roll(5) - 2 : 0);
      [[fallthrough]];
    case 3: return static_cast<std::int32_t>(random.Bits());
    default: return Roll(40) - 3;
  }
}

double HostileSource::Real() {
  switch (Roll(6)) {
    case 0: return kReals[Roll(kReals.size())];
    // Any 32-bit pattern can come up, so this also yields NaN, infinities and denormals.
    case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(random.Bits()));
    default: return random.Float(-60, 60);
  }
}

std::string HostileSource::Text() {
  switch (Roll(6)) {
    case 0: return std::string(kWords[Roll(kWords.size())]);
    case 1: {
      const Bytes bytes = Garbage(OneIn(10) ? 200'000 : 300);
      return {bytes.begin(), bytes.end()};
    }
    case 2: return std::string(static_cast<std::size_t>(Roll(OneIn(8) ? 100'000 : 2'000)), 'W');
    default: return fmt::format("word{}", Roll(100));
  }
}

int HostileSource::Count() {
  switch (Roll(8)) {
    case 0: return static_cast<int>(kExtremes[Roll(kExtremes.size())]);
    case 1: return Roll(1 << 20);
    default: return Roll(6);
  }
}

const void* HostileSource::Basis(const std::type_info& kind) {
  if (OneIn(4)) return nullptr;
  std::vector<const void*> fitting;
  for (const auto& [type, value] : bases) {
    // The types must be identical; an entry of a derived type does not count as its base.
    if (*type == kind) fitting.push_back(value);
  }
  return fitting.empty() ? nullptr : fitting[Roll(static_cast<int>(fitting.size()))];
}

Bytes HostileSource::Garbage(int most) {
  // The added 1 puts `most` itself within reach, and a length of 0 is possible too.
  Bytes bytes(static_cast<std::size_t>(Roll(most + 1)));
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random.Bits());
  return bytes;
}

}  // namespace df::hostile
