/*
 * Provides the noise, rectangle distances, grid slopes and smooth curves that the map is made
 * with. Corners and Outside both go through the turn of the Area, so they agree on where its edges
 * lie. CurveThrough first rounds the corners of a line and then walks along it to place evenly
 * spaced points.
 */
#include "bake/map/geometry.h"

#include <stb_perlin.h>

namespace df::Mapping {

float Noise(Vec2 place, float size, int seed, int octaves) {
  float sum = 0, strength = 1;
  Vec2 at = place / size;
  // Each further layer is 2.1 times finer and has 0.45 of the strength. The turn keeps lengths, as
  // 0.8² + 0.6² = 1.
  for (int i = 0; i < octaves; ++i, strength *= 0.45f) {
    // Each layer is turned against the one before, which hides their grids.
    at = Vec2(0.8f * at.x + 0.6f * at.y, 0.8f * at.y - 0.6f * at.x) * (i == 0 ? 1 : 2.1f);
    sum += strength * stb_perlin_noise3_seed(at.x, at.y, 0.37f, 0, 0, 0, seed + 31 * i);
  }
  return sum;
}

void Area::Describe(Type<Area>& type) {
  type.Field("at", &Area::at);
  type.Field("size", &Area::size);
  type.Field("turn", &Area::turn);
}

std::array<Vec2, 4> Area::Corners() const {
  const Vec2 half = size / 2.f;
  // In order around the edge, so neighbours share a side.
  return {ToMap(-half), ToMap({-half.x, half.y}), ToMap(half), ToMap({half.x, -half.y})};
}

float Area::Outside(Vec2 place) const {
  const Vec2 beyond = glm::abs(ToLocal(place)) - size / 2.f;
  // The first term counts outside, the second inside. For a size of 10 by 4, the local point (8,
  // 1) gives 3 and (4, 1) gives -1.
  return Length(glm::max(beyond, 0.f)) + std::min(std::max(beyond.x, beyond.y), 0.f);
}

Vec2 Grid::Gradient(Vec2 place) const {
  const Vec2 east(kCellSize, 0), north(0, kCellSize);
  return Vec2(Sample(place + east) - Sample(place - east), Sample(place + north) - Sample(place - north)) /
         (2 * kCellSize);
}

// Corners are cut again and again, so a stretch between points in a row stays dead straight.
std::vector<Vec2> CurveThrough(const std::vector<Vec2>& places, float spacing) {
  constexpr int kRoundings = 5;
  constexpr float kWidestBend = 60;
  std::vector<Vec2> line = places;
  for (int pass = 0; pass < kRoundings && line.size() > 2; ++pass) {
    std::vector<Vec2> rounded{line.front()};
    // Each inner point becomes two, a quarter of the way to its neighbours but at most 60 in the
    // first pass, 30 in the second. Stretches of 100 are cut at 25, those of 300 at 60.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
      for (const Vec2& neighbour : {line[i - 1], line[i + 1]}) {
        const float length = Distance(line[i], neighbour);
        rounded.push_back(line[i] + Normalized(neighbour - line[i]) *
                                        std::min(length / 4, kWidestBend / static_cast<float>(1 + pass)));
      }
    }
    rounded.push_back(line.back());
    line = std::move(rounded);
  }

  std::vector<float> along{0};
  for (std::size_t i = 1; i < line.size(); ++i) along.push_back(along.back() + Distance(line[i - 1], line[i]));
  // The spacing gives way so that the steps come out even: a length of 11 at spacing 4 makes three
  // steps of 3.67.
  const int steps = std::max(1, RoundToInt(along.back() / spacing));
  std::vector<Vec2> points;
  // `wanted` only grows, so `i` never has to go back. Both ends of the line get a point.
  for (int step = 0, i = 1; step <= steps; ++step) {
    const float wanted = along.back() * static_cast<float>(step) / static_cast<float>(steps);
    while (i + 1 < std::ssize(line) && along[i] < wanted) ++i;
    points.push_back(Lerp(line[i - 1], line[i], InverseLerp(along[i - 1], along[i], wanted)));
  }
  return points;
}

}  // namespace df::Mapping
