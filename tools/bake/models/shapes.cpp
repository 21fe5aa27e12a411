/*
 * Makes polygon meshes from the shape that a part names. FindShape picks a row of the table, whose
 * maker reads the value and its options through the request. Solid shapes are mostly described as
 * a series of rings, which Bridge joins into bands, caps and turns to face outward; sheets,
 * patches and text list their polygons directly. Rings that are bridged together must have equally
 * many points in matching order. Colours travel as pointers from the rows to the polygons, so the
 * source they point into must outlive the result.
 */
#include "bake/models/shapes.h"

#include <stb_easy_font.h>

#include "bake/models/figure.h"
#include "bake/models/wall.h"

namespace df::Modelling {
namespace {

using Outline = std::vector<Vec2>;

/// Turns a point across an axis and a distance along it into a point in space.
class Axis {
 public:
  Axis(const Fields& part, std::string_view fallback) : name(part.Text("axis", fallback)) {
    if (name != "x" && name != "y" && name != "z") throw DataError("an axis is \"x\", \"y\" or \"z\"");
  }

  // The outline's second coordinate points up for the x and z axes, and along z for the y axis.
  // The x and y cases also reverse the winding, which Bridge puts right.
  Ring RingAt(float along, const Outline& outline, const Json* color = nullptr) const {
    Ring ring{{}, color};
    for (const Vec2& p : outline) {
      ring.points.push_back(name == "x" ? Vec3(along, p.y, p.x) : name == "y" ? Vec3(p.x, along, p.y) : Vec3(p, along));
    }
    return ring;
  }

 private:
  std::string name;
};

/// Numbers, and perhaps a colour after them.
struct Row {
  std::vector<float> numbers;
  const Json* color = nullptr;

  float Or(std::size_t index, float fallback) const { return index < numbers.size() ? numbers[index] : fallback; }
  // Needs a row that was read with at least three numbers.
  Vec3 Point() const { return {numbers[0], numbers[1], numbers[2]}; }
};

/// A row's colour holds for the rows after it too.
std::vector<Row> ReadRows(const ShapeRequest& request, std::size_t leastNumbers, std::size_t leastRows) {
  std::vector<Row> rows;
  const Json* color = nullptr;
  for (const Json& source : request.value.AsArray()) {
    Row& row = rows.emplace_back();
    for (const Json& element : request.part.scope.Lookup(source).AsArray()) {
      // The first `leastNumbers` elements have to be numbers. Later ones are resolved first to
      // tell an optional number from a colour: with 2 needed and `w` set to 3, [0, 1, "w", "red"]
      // gives three numbers and a colour.
      const Json value = row.numbers.size() < leastNumbers ? element : request.part.scope.Resolved(element);
      if (value.IsNumber() || row.numbers.size() < leastNumbers) {
        row.numbers.push_back(request.part.scope.Number(value));
      } else {
        // Points at the source's element, because `value` is gone after this pass.
        color = &element;
      }
    }
    // Set once the whole row is read, so a colour also holds for its own row.
    row.color = color;
    if (row.numbers.size() < leastNumbers)
      throw DataError(fmt::format("{} needs {} numbers", source.Dump(), leastNumbers));
  }
  if (rows.size() < leastRows) throw DataError(fmt::format("this shape needs {} rows", leastRows));
  return rows;
}

Ends EndsOf(const Fields& part) { return part.Flag("open") ? Ends::open : Ends::capped; }

/// With a flat side toward each axis when `sides` is a multiple of four. `square` pushes it out toward its box.
Outline Ellipse(Vec2 radii, int sides, Vec2 center = Vec2(0), float square = 0) {
  Outline outline;
  for (int i = 0; i < sides; ++i) {
    // The half step puts edges, not corners, toward the axes. Corners lie on the ellipse, so the
    // flats fall short of it: with 4 sides and radius 1 they are about 0.71 from the centre.
    const float angle = 2 * kPi * (i + 0.5f) / sides;
    const Vec2 round(std::sin(angle), std::cos(angle));
    // Dividing by the larger component moves the point onto the unit square: (0.38, 0.92) goes to
    // (0.41, 1). `square` blends from 0, round, to 1, fully square.
    outline.push_back(center + radii * glm::mix(round, round / std::max(std::abs(round.x), std::abs(round.y)), square));
  }
  return outline;
}

// Gives eight points even when `cut` is 0 and they coincide in pairs, so that rings with different
// cuts can still be bridged.
Outline Chamfered(Vec2 half, float cut, Vec2 center) {
  const Vec2 in = half - cut;
  Outline outline{{in.x, half.y},   {half.x, in.y},   {half.x, -in.y}, {in.x, -half.y},
                  {-in.x, -half.y}, {-half.x, -in.y}, {-half.x, in.y}, {-in.x, half.y}};
  for (Vec2& point : outline) point += center;
  return outline;
}

// Moves each corner so that both of its edges shift inward by `distance`, and returns one point
// for each given.
Outline Inset(const Outline& outline, float distance) {
  const std::size_t count = outline.size();
  float area = 0;
  for (std::size_t i = 0; i < count; ++i) {
    area += outline[i].x * outline[(i + 1) % count].y - outline[i].y * outline[(i + 1) % count].x;
  }
  const auto inward = [&](Vec2 from, Vec2 to) {
    // This normal lies to the left of the edge, which is inside only for a counterclockwise
    // outline; the sign of the area corrects the other case.
    return Normalized(Vec2(from.y - to.y, to.x - from.x)) * glm::sign(area);
  };
  Outline inset;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec2 a = inward(outline[(i + count - 1) % count], outline[i]),
               b = inward(outline[i], outline[(i + 1) % count]);
    // At a right angle the dot product is 0 and the corner moves by `distance` along both normals;
    // on a straight run it is 1 and halves the doubled normal. The floor of 0.5 limits the shift
    // at sharp points.
    inset.push_back(outline[i] + (a + b) * distance / std::max(1 + glm::dot(a, b), 0.5f));
  }
  return inset;
}

Polygons BevelledBox(const ShapeRequest& request, Vec3 center, Vec3 size) {
  const Vec3 half = glm::abs(size) / 2.f;
  // Limited to half of the smallest side, so that opposite bevels meet at most and the rings stay
  // in order.
  const float bevel = request.plain ? 0 : std::min({request.part.Number("bevel", 0), half.x, half.y, half.z});
  const Vec2 taper = request.part.Pair("taper", Vec2(1)), shift = request.part.Pair("shift", Vec2(0));
  const auto ring = [&](float y, float inset) {
    // Runs from 0 at the bottom to 1 at the top, so taper and shift leave the bottom alone. With a
    // taper of 0.5, a half width of 1 is 0.75 midway and 0.5 at the top.
    const float up = InverseLerp(-half.y, half.y, y);
    const Vec2 across = glm::max(Vec2(half.x, half.z) * Lerp(Vec2(1), taper, up) - inset, 0.f);
    Ring ring;
    // The end rings are inset by the full bevel and get no cut, while the middle rings get the
    // whole cut. With half sizes of 0.5 and a bevel of 0.1, corners at 0.4 meet edges cut between
    // 0.4 and 0.5.
    for (const Vec2& p : Chamfered(across, std::min({bevel - inset, across.x, across.y}), shift * up)) {
      ring.points.push_back(center + Vec3(p.x, y, p.y));
    }
    return ring;
  };
  // Without a bevel the rings coincide in pairs, and Bridge drops the flat bands between them.
  return Bridge({ring(-half.y, bevel), ring(bevel - half.y, 0), ring(half.y - bevel, 0), ring(half.y, bevel)});
}

Polygons MakeBox(const ShapeRequest& request) {
  const Scope& scope = request.part.scope;
  // Two elements are opposite corners, in either order since BevelledBox takes the absolute size;
  // anything else is a size around the origin. Corners (0, 0, 0) and (1, 2, 1) give a centre of
  // (0.5, 1, 0.5).
  if (!request.value.IsArray() || request.value.AsArray().size() != 2) {
    return BevelledBox(request, Vec3(0), scope.Vector(request.value));
  }
  const Vec3 a = scope.Vector(request.value.AsArray()[0]), b = scope.Vector(request.value.AsArray()[1]);
  return BevelledBox(request, (a + b) / 2.f, b - a);
}

Polygons MakeBeam(const ShapeRequest& request) {
  const std::vector<Row> ends = ReadRows(request, 3, 2);
  const Vec3 from = ends[0].Point(), span = ends[1].Point() - from;
  const Vec2 size = request.part.Pair("size", Vec2(0.05f));
  // Built standing on the origin, so that the first point is the bottom and a taper narrows toward
  // the second.
  Polygons polygons = BevelledBox(request, Vec3(0, Length(span) / 2, 0), Vec3(size.x, Length(span), size.y));
  // The up direction must not run along the beam, so one within about 2.6 degrees of vertical uses
  // forward instead.
  const bool upright = std::abs(Normalized(span).y) > 0.999f;
  Transform(polygons, Compose(from, LookRotation(span, upright ? kForward : kUp) * FromEuler(90, 0, 0), Vec3(1)));
  return polygons;
}

// Each row holds a radius and then a distance along the axis.
Polygons Revolve(const ShapeRequest& request, const std::vector<Row>& profile, Ends ends) {
  const Axis axis(request.part, "y");
  std::vector<Ring> rings;
  for (const Row& row : profile) {
    Outline outline = Ellipse(Vec2(row.numbers[0]), request.sides);
    // Scales every second point at the same indices in each ring, so the ridges line up along the
    // axis.
    for (std::size_t i = 1; i < outline.size(); i += 2) outline[i] *= request.part.Number("star", 1);
    rings.push_back(axis.RingAt(row.numbers[1], outline, row.color));
  }
  return Bridge(rings, ends);
}

Polygons MakeLathe(const ShapeRequest& request) {
  return Revolve(request, ReadRows(request, 2, 2), EndsOf(request.part));
}

Polygons MakeCylinder(const ShapeRequest& request) {
  const Vec2 size = request.part.scope.Pair(request.value);
  const float radius = size.x, top = radius * request.part.Number("taper", 1), half = size.y / 2;
  const float bevel = request.plain ? 0 : request.part.Number("bevel", 0), bore = request.part.Number("bore", 0);
  std::vector<Row> profile{
      {{radius - bevel, -half}}, {{radius, bevel - half}}, {{top, half - bevel}}, {{top - bevel, half}}};
  // The profile runs up the outside, so this makes a solid or, with "open", a bare shell.
  if (bore == 0) return Revolve(request, profile, EndsOf(request.part));
  // Continues down the inside of the bore and joins back to the first ring. That closes the
  // surface by itself, so "open" has no effect here.
  profile.insert(profile.end(), {{{bore, half}}, {{bore, -half}}});
  return Revolve(request, profile, Ends::joined);
}

Polygons MakeTorus(const ShapeRequest& request) {
  const Vec2 radii = request.part.scope.Pair(request.value);
  std::vector<Row> profile;
  // The first number is the distance from the axis to the middle of the tube, the second the
  // tube's own radius; its cross-section has five sides.
  for (const Vec2& p : Ellipse(Vec2(radii.y), 5, {radii.x, 0})) profile.push_back({{p.x, p.y}});
  return Revolve(request, profile, Ends::joined);
}

Polygons MakeBall(const ShapeRequest& request) {
  // Half as many bands as sides, rounded up: 8 sides give 4 bands.
  const int bands = std::max(2, (request.sides + 1) / 2);
  const float sweep = request.part.Flag("half") ? kPi / 2 : kPi;
  std::vector<Row> profile;
  // Goes from the pole down, ending at the equator for a half ball, whose last ring is then capped
  // flat. The ring at a pole has no radius, and its quads become triangles in Bridge.
  for (int i = 0; i <= bands; ++i) profile.push_back({{std::sin(sweep * i / bands), std::cos(sweep * i / bands)}});
  Polygons polygons = Revolve(request, profile, Ends::capped);
  // The ball is made with radius 1, so the value gives its radii, not its diameters.
  Transform(polygons, Compose(Vec3(0), Frame().rotation, request.part.scope.Vector(request.value)));
  return polygons;
}

Polygons MakeLoft(const ShapeRequest& request) {
  const Axis axis(request.part, "y");
  const float square = request.part.Number("square", 0);
  std::vector<Ring> rings;
  for (const Row& row : ReadRows(request, 2, 2)) {
    // A row is the distance along the axis, the full width, the depth, which falls back to the
    // width, and the two offsets of the centre.
    const Vec2 size(row.numbers[1], row.Or(2, row.numbers[1])), center(row.Or(3, 0), row.Or(4, 0));
    rings.push_back(axis.RingAt(row.numbers[0], Ellipse(size / 2.f, request.sides, center, square), row.color));
  }
  return Bridge(rings, EndsOf(request.part));
}

Polygons MakeExtrusion(const ShapeRequest& request) {
  const Axis axis(request.part, "x");
  Outline outline;
  for (const Row& row : ReadRows(request, 2, 3)) outline.emplace_back(row.numbers[0], row.numbers[1]);
  const float half = request.part.Number("depth", 0.02f) / 2;
  // At most half of the depth, so that the two full-size rings do not pass each other.
  const float bevel = request.plain ? 0 : std::min(request.part.Number("bevel", 0), half);
  const Outline inset = Inset(outline, bevel);
  return Bridge({axis.RingAt(-half, inset), axis.RingAt(bevel - half, outline), axis.RingAt(half - bevel, outline),
                 axis.RingAt(half, inset)});
}

Polygons MakeTube(const ShapeRequest& request) {
  const std::vector<Row> path = ReadRows(request, 3, 2);
  const Vec2 flatten = request.part.Pair("flatten", Vec2(1));
  float radius = request.part.Number("radius", 0.02f);
  Quat heading = LookRotation(path[1].Point() - path[0].Point());
  std::vector<Ring> rings;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Vec3 here = path[i].Point();
    const Vec3 before = path[i == 0 ? 0 : i - 1].Point(), after = path[std::min(i + 1, path.size() - 1)].Point();
    // Turns the previous heading by the rotation between the two directions instead of looking
    // afresh, which keeps the rings from twisting along the path. Inner rings face midway between
    // their two segments.
    heading = RotationBetween(heading * kForward, Normalized(here - before) + Normalized(after - here)) * heading;
    // A radius given as a row's fourth number holds for the rows after it too.
    radius = path[i].Or(3, radius);
    Ring& ring = rings.emplace_back(Ring{{}, path[i].color});
    for (const Vec2& p : Ellipse(flatten * radius, request.sides)) ring.points.push_back(here + heading * Vec3(p, 0));
  }
  return Bridge(rings, EndsOf(request.part));
}

Polygons MakeSheet(const ShapeRequest& request) {
  Polygon front;
  for (const Row& row : ReadRows(request, 3, 3)) front.points.push_back(row.Point());
  // The same points in reverse order make the back, so that the sheet has a face on either side.
  return {front, {{front.points.rbegin(), front.points.rend()}}};
}

Polygons MakePatch(const ShapeRequest& request) {
  const Vec2 half = request.part.scope.Pair(request.value) / 2.f;
  return {{{{-half.x, -half.y, 0}, {half.x, -half.y, 0}, {half.x, half.y, 0}, {-half.x, half.y, 0}}}};
}

Polygons MakeText(const ShapeRequest& request) {
  constexpr float kCapitalHeight = 7;
  // Matches the 16-byte vertices that stb_easy_font writes; `color` only takes up the room of
  // their four colour bytes.
  struct FontVertex {
    float x, y, z, color;
  };
  std::string text = request.part.scope.Text(request.value);
  if (std::ranges::any_of(text, [](char c) { return c < ' ' || c > '~'; })) throw DataError("text is plain ASCII");
  // Room for 16 quads per character; the library stops writing at the end of the buffer.
  std::vector<FontVertex> vertices(text.size() * 64);
  const int quads =
      stb_easy_font_print(0, 0, text.data(), nullptr, vertices.data(), vertices.size() * sizeof(FontVertex));
  const Vec2 middle((stb_easy_font_width(text.data()) - 1) / 2.f, kCapitalHeight / 2);
  const float scale = request.part.Number("size", 0.1f) / kCapitalHeight;
  Polygons polygons(quads);
  for (int i = 0; i < quads * 4; ++i) {
    // The font's y runs down, so it has to be negated. Negating x with it makes a half turn, not a
    // reflection, and keeps the winding.
    polygons[i / 4].points.emplace_back((middle - Vec2(vertices[i].x, vertices[i].y)) * scale, 0);
  }
  return polygons;
}

// The order counts when a part has several of these keys, since FindShape takes the first row that
// matches.
constexpr Shape kShapes[] = {
    {"box", "bevel taper shift", MakeBox},
    {"beam", "size bevel taper", MakeBeam},
    {"cylinder", "axis bevel taper bore star open", MakeCylinder},
    {"lathe", "axis star open", MakeLathe},
    {"torus", "axis", MakeTorus},
    {"ball", "axis half", MakeBall},
    {"loft", "axis square open", MakeLoft},
    {"extrude", "axis depth bevel", MakeExtrusion},
    {"tube", "radius flatten open", MakeTube},
    {"sheet", "", MakeSheet},
    {"patch", "", MakePatch},
    {"text", "size", MakeText},
    {"wall", "height thickness openings inside boards gable", MakeWall},
};

void DropRepeatedPoints(std::vector<Vec3>& points) {
  const auto same = [](Vec3 a, Vec3 b) { return Distance(a, b) < 1e-5f; };
  points.erase(std::unique(points.begin(), points.end(), same), points.end());
  // A polygon closes on itself, so its ends are neighbours too, which std::unique does not
  // compare.
  if (points.size() > 1 && same(points.front(), points.back())) points.pop_back();
}

float SignedVolume(const Polygons& polygons) {
  // Measuring from a point of the mesh keeps the terms small for shapes far from the origin. The
  // sum is six times the volume, but only its sign is used.
  const Vec3 origin = polygons[0].points[0];
  float volume = 0;
  for (const Polygon& polygon : polygons) {
    const std::vector<Vec3>& p = polygon.points;
    for (std::size_t i = 2; i < p.size(); ++i) volume += Dot(p[0] - origin, Cross(p[i - 1] - origin, p[i] - origin));
  }
  return volume;
}

}  // namespace

const Shape* FindShape(const Json& part) {
  const Shape* shape = std::ranges::find_if(kShapes, [&](const Shape& shape) { return part.Find(shape.key); });
  return shape == std::end(kShapes) ? nullptr : shape;
}

Polygons Bridge(const std::vector<Ring>& rings, Ends ends) {
  Polygons polygons;
  const std::size_t count = rings[0].points.size();
  // Joined rings get one more band, from the last back to the first: 4 rings make 4 bands instead
  // of 3.
  for (std::size_t r = 0; r < rings.size() - (ends != Ends::joined); ++r) {
    const std::vector<Vec3>&a = rings[r].points, &b = rings[(r + 1) % rings.size()].points;
    for (std::size_t i = 0; i < count; ++i) {
      // A band takes the colour of the ring it starts from, so the last ring's colour shows only
      // on its cap, or on the closing band when joined.
      polygons.push_back({{a[i], a[(i + 1) % count], b[(i + 1) % count], b[i]}, rings[r].color});
    }
  }
  // Open shapes get caps for now as well, because the sign of the volume is reliable only for a
  // closed surface.
  if (ends != Ends::joined) {
    polygons.push_back({{rings[0].points.rbegin(), rings[0].points.rend()}, rings[0].color});
    polygons.push_back(rings.back());
  }
  const bool insideOut = SignedVolume(polygons) < 0;
  // Must come before faces are erased, while the caps are still the last two polygons.
  if (ends == Ends::open) polygons.resize(polygons.size() - 2);
  for (Polygon& polygon : polygons) {
    DropRepeatedPoints(polygon.points);
    if (insideOut) std::ranges::reverse(polygon.points);
  }
  // Removes what collapsed to a line or a point, such as the bands of a zero bevel or the cap at a
  // pole.
  std::erase_if(polygons, [](const Polygon& polygon) { return polygon.points.size() < 3; });
  return polygons;
}

Polygons Cuboid(Vec3 min, Vec3 max) {
  const auto ring = [&](float y) {
    return Ring{{{min.x, y, min.z}, {max.x, y, min.z}, {max.x, y, max.z}, {min.x, y, max.z}}};
  };
  return Bridge({ring(min.y), ring(max.y)});
}

void Transform(Polygons& polygons, const Mat4& matrix) {
  // A matrix that mirrors, such as a scale of (-1, 1, 1), reverses the winding; reversing the
  // points as well keeps the faces pointing outward.
  const bool mirrors = glm::determinant(matrix) < 0;
  for (Polygon& polygon : polygons) {
    for (Vec3& point : polygon.points) point = matrix * Vec4(point, 1);
    if (mirrors) std::ranges::reverse(polygon.points);
  }
}

}  // namespace df::Modelling
