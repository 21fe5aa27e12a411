/*
 * Walks a model's JSON parts and appends the nodes and faces they describe to the figure. Each
 * part passes from AddList through AddCopies and AddMirrored to AddPart, which adds its shape, the
 * parts it uses and its nested parts. Settings travel down in a Context that is copied at each
 * part, so children inherit them and siblings do not affect each other. The figure is shared, so a
 * node must be added before a later part can name it.
 */
#include "bake/models/part_builder.h"

#include "bake/models/skeleton.h"
#include "bake/models/wall.h"
#include "platform/core/strings.h"

namespace df::Modelling {
namespace {

constexpr std::string_view kPartKeys =
    "parts use with let if at on turn scale mirror repeat step ring each node in bone blend color pick vary rough snow "
    "glow "
    "sides collide solid hidden";
constexpr std::string_view kFileKeys =
    "params defaults variants define parts skeleton props include poses clips icon ambient seed levels";
constexpr int kDeepest = 40;

Mat4 Translation(Vec3 offset) { return Compose(offset, Frame().rotation, Vec3(1)); }

// An empty name means no collision.
std::string ColliderName(const Json& value, const Scope& scope) {
  if (value.IsString()) return "Collision_" + scope.Text(value);
  return scope.Truth(value) ? "Collision" : "";
}

/// The same for the same point, so that faces which share a corner stay joined.
Vec3 Wobble(Vec3 point, int seed) {
  // Rounds to steps of 1/2000, so tiny differences in arithmetic do not part a shared corner: 1
  // and 1.00001 both fall in cell 2000. The small shift keeps coordinates that lie exactly halfway
  // between cells off the rounding edge.
  const glm::ivec3 cell(glm::round(point * 2000.f + 0.137f));
  const std::uint32_t hash = Hash32(fmt::format("{} {} {} {}", cell.x, cell.y, cell.z, seed));
  // Three groups of 10 bits give the three axes, each from 0 to 1023 and so from -1 to 1.
  return Vec3(hash & 1023, hash >> 10 & 1023, hash >> 20 & 1023) / 511.5f - 1.f;
}

Face FaceOf(const std::vector<Vec3>& points) {
  Face face;
  for (const Vec3& point : points) face.corners.push_back({point});
  return face;
}

Polygons Roughened(const Polygons& polygons, float amount, int seed) {
  Polygons facets;
  for (const Polygon& polygon : polygons) {
    // Cut into triangles first, as a larger polygon would no longer be flat once its corners move.
    for (const auto& triangle : FaceOf(polygon.points).Triangles()) {
      Polygon& facet = facets.emplace_back(Polygon{{}, polygon.color, polygon.shade});
      for (const int i : triangle) facet.points.push_back(polygon.points[i] + Wobble(polygon.points[i], seed) * amount);
    }
  }
  return facets;
}

/// How far a shape must rise to stand on its part's origin.
float Lift(const Polygons& polygons) {
  Bounds bounds;
  for (const Polygon& polygon : polygons) {
    for (const Vec3& point : polygon.points) bounds.Add(point);
  }
  // Negative for a shape that floats: a lowest point at 0.2 gives -0.2 and brings it down.
  return -bounds.min.y;
}

}  // namespace

Scope PartBuilder::AddModel(const ModelName& name, bool drawProps) {
  const Json& source = sources.File(name.file);
  const Json arguments = name.variant.empty() ? Json() : sources.File(name.variantFile).At("variants").At(name.variant);
  // The variant's seed goes before the file's, and 1 is used when neither has one.
  const Json* seed = arguments.Find("seed") ? arguments.Find("seed") : source.Find("seed");
  Context context{Scope(seed ? seed->AsInt() : 1), name.file};
  const Fields file{source, context.scope};
  file.Allow(kFileKeys);
  // Fills the scope in place, so the props and the returned scope see the model's parameters.
  Enter(source, arguments, context);
  // Undrawn props are still walked, so their nodes are added and their faults reported; AddShape
  // is where they stop.
  context.muted = !drawProps;
  Within("props", [&] { AddList(file.List("props"), context); });
  return context.scope;
}

// Sets names in three rounds, then adds the parts. A parameter takes its argument or else its
// fallback, even if the caller has a value of the same name. Later entries can refer to earlier
// ones.
void PartBuilder::Enter(const Json& source, const Json& arguments, Context& context) {
  const Fields file{source, context.scope};
  for (const auto& [name, fallback] : file.Members("params")) {
    const Json* given = arguments.Find(name);
    context.scope.Set(name, context.scope.Resolved(given ? *given : fallback));
  }
  if (arguments.IsObject()) {
    for (const auto& [name, value] : arguments.AsMembers()) {
      // Arguments that are not declared parameters are set as well, after the parameters.
      if (!source.Find("params") || !source.At("params").Find(name))
        context.scope.Set(name, context.scope.Resolved(value));
    }
  }
  for (const auto& [name, fallback] : file.Members("defaults")) {
    // Unlike a parameter, a default gives way to any value already in scope, including one
    // inherited from the caller.
    if (!context.scope.Find(name)) context.scope.Set(name, context.scope.Resolved(fallback));
  }
  // The first skeleton wins, so a used file with its own does not add a second. It must precede
  // the parts, which look up bones by name.
  if (file.Find("skeleton") && !figure.HasSkeleton()) {
    AddSkeleton(figure, {sources.File(file.Text("skeleton")), context.scope});
  }
  AddList(file.List("parts"), context);
}

void PartBuilder::AddList(std::span<const Json> parts, const Context& context) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    Within(fmt::format("part {}", i + 1), [&] { AddCopies(parts[i], context); });
  }
}

void PartBuilder::AddCopies(const Json& source, const Context& context) {
  const Fields part{source, context.scope};
  const Shape* shape = FindShape(source);
  part.Allow(shape ? fmt::format("{} {} {}", shape->key, shape->options, kPartKeys) : kPartKeys);
  if (!part.Find("each") && !part.Find("repeat") && !part.Find("ring")) {
    return AddMirrored(source, context, part.Text("mirror"));
  }

  const std::span<const Json> each = part.List("each");
  // "each" decides the count before "repeat", and "repeat" before "ring".
  const int count = part.Find("each") ? each.size() : RoundToInt(part.Number("repeat", part.Number("ring", 1)));
  for (int i = 0; i < count; ++i) {
    Context copy = context;
    copy.scope.Set("i", i);
    copy.scope.Set("n", count);
    // Read in the copy's own scope, so the step may depend on `i`. A step of (2, 0, 0) puts copies
    // at 0, 2 and 4.
    Vec3 offset = Fields{source, copy.scope}.Vector("step") * static_cast<float>(i);
    // Spread over a full circle: four copies stand at 0, 90, 180 and 270 degrees.
    float yaw = part.Find("ring") ? 360.f * i / count : 0;
    if (!each.empty() && each[i].IsObject()) {
      // An object gives the copy its own names; a list gives it a place, with an optional fourth
      // number for the yaw.
      copy.scope.SetAll(&each[i]);
    } else if (!each.empty()) {
      const std::vector<float> place = copy.scope.Numbers(each[i], 3);
      offset += Vec3(place[0], place[1], place[2]);
      yaw = place.size() > 3 ? place[3] : 0;
    }
    // Kept apart from the matrix until AddPart, because "in" replaces the matrix and would
    // otherwise lose the copy's place.
    copy.copy = Compose(offset, FromEuler(0, yaw, 0), Vec3(1));
    AddMirrored(source, copy, part.Text("mirror"));
  }
}

void PartBuilder::AddMirrored(const Json& part, const Context& context, std::string_view axes) {
  if (axes.empty()) return AddPart(part, context);
  const int axis = axes[0] - 'x';
  if (axis < 0 || axis > 2) throw DataError("\"mirror\" is made of the letters x, y and z");
  // Each letter doubles the copies, once as they are and once reflected, so "xz" makes four.
  AddMirrored(part, context, axes.substr(1));
  Context image = context;
  // Flips an axis of the surrounding space, before the part's own place is applied, so the image
  // lands on the opposite side.
  image.matrix[axis] *= -1;
  // Only X swaps left and right in names, and a second flip swaps them back.
  image.mirrored ^= axis == 0;
  AddMirrored(part, image, axes.substr(1));
}

void PartBuilder::AddPart(const Json& source, Context context) {
  // Comes first, so that "if" and the other keys can use these names.
  context.scope.SetAll(source.Find("let"));
  const Fields part{source, context.scope};
  if (part.Find("if") && !part.Flag("if")) return;
  Inherit(part, context);
  // Follows Inherit, which may start the matrix afresh from a node.
  context.matrix *= context.copy * Compose(part.Vector("at") + part.Vector("on"), FromEuler(part.Vector("turn")),
                                           part.Vector("scale", Vec3(1)));
  // Now part of the matrix; nested parts must not apply it again.
  context.copy = Mat4(1);
  if (part.Find("node")) AddNode(part.Text("node"), context);

  // Faces from here on belong to this part and whatever is nested in it, which is what "solid"
  // encloses.
  const std::size_t firstFace = figure.faces.size();
  if (const Shape* shape = FindShape(source)) AddShape(*shape, part, context);
  if (part.Find("wall")) FillOpenings(part, context);
  if (part.Find("use")) Use(part.Text("use"), source.Find("with"), context);
  AddList(part.List("parts"), context);
  if (const Json* solid = part.Find("solid")) AddBoxAround(firstFace, ColliderName(*solid, context.scope), context);
}

void PartBuilder::Inherit(const Fields& part, Context& context) {
  const auto sided = [&](const std::string& name) {
    return figure.NodeNamed(context.mirrored ? OtherSide(name) : name);
  };
  if (part.Find("in")) {
    context.node = sided(part.Text("in"));
    // Starts again from the node's rest, dropping the transforms of the parts around it. The flip
    // must be restored for a mirrored part.
    context.matrix = figure.nodes[context.node].rest.Matrix();
    if (context.mirrored) context.matrix[0] *= -1;
  }
  // A new list replaces the inherited bones instead of adding to them.
  if (part.Find("bone")) context.bones.clear();
  for (const Json& name : part.List("bone")) {
    context.bones.push_back(sided(context.scope.Text(name)));
    if (figure.nodes[context.bones.back()].kind != NodeKind::joint) throw DataError(name.Dump() + " is not a bone");
  }
  if (const Json* color = part.json.Find("color")) context.color = context.scope.Resolved(*color);
  // Stores the chosen colour, so nested parts inherit the same choice, while each copy of this
  // part chooses anew. It overrides "color".
  if (const Json* pick = part.json.Find("pick")) context.color = context.scope.OneOf(context.scope.Resolved(*pick));
  // False gives an empty name, which ends an inherited collision.
  if (const Json* collide = part.Find("collide")) context.collider = ColliderName(*collide, context.scope);
  context.sides = std::max(3, RoundToInt(part.Number("sides", context.sides)));
  context.blend = part.Number("blend", context.blend);
  context.vary = part.Number("vary", context.vary);
  context.rough = part.Number("rough", context.rough);
  context.snow = part.Number("snow", context.snow);
  context.glow = part.Number("glow", context.glow) != 0;
  context.hidden = part.Number("hidden", context.hidden) != 0;
}

void PartBuilder::AddNode(const std::string& name, Context& context) {
  // Takes place and direction from the matrix but leaves the node's scale at 1, as faces are
  // already placed in the model's space.
  const Frame rest{context.matrix[3], LookRotation(context.matrix[2], context.matrix[1])};
  // Hangs from the last bone named, if there is one. The bones are then cleared, so what follows
  // is fixed to the new node instead of being skinned.
  const int parent = context.bones.empty() ? context.node : context.bones.back();
  context.node = figure.nodes.size();
  context.bones.clear();
  figure.nodes.push_back({context.mirrored ? OtherSide(name) : name, parent, rest});
}

void PartBuilder::Use(const std::string& reference, const Json* with, Context context) {
  if (reference == "none" || reference.ends_with(":none")) return;
  // Counts nesting rather than the total, as each use has its own copy of the context.
  if (++context.depth > kDeepest) throw DataError(fmt::format("\"{}\" uses itself", reference));
  const std::size_t colon = reference.find(':');
  const std::string name = colon == std::string::npos ? "" : reference.substr(colon + 1);
  // "parts/building:window" names a part of another file, ":window" one of the current file, and
  // "parts/building" a whole file.
  if (colon != 0) context.file = reference.substr(0, colon);
  const Json& file = sources.File(context.file);
  const auto entry = [&](std::string_view table) { return file.Find(table) ? file.At(table).Find(name) : nullptr; };

  Json arguments = entry("variants") ? *entry("variants") : Json::Members();
  // Resolved in the caller's scope, before Enter sets names for the used part.
  if (with) arguments.Merge(context.scope.Resolved(*with));
  Within(reference, [&] {
    const Json* defined = entry("define");
    if (!defined && !name.empty() && !entry("variants")) throw DataError("the file defines no such part");
    // A bare list is short for a definition with just "parts".
    if (defined && defined->IsArray()) return Enter(Json::Members{{"parts", *defined}}, arguments, context);
    if (defined) Fields{*defined, context.scope}.Allow("params parts");
    // A variant without a definition of that name builds the whole file with the variant's
    // arguments.
    Enter(defined ? *defined : file, arguments, context);
  });
}

void PartBuilder::AddShape(const Shape& shape, const Fields& part, const Context& context) {
  const auto make = [&](bool plain) {
    Polygons polygons = shape.make({*part.Find(shape.key), part, context.sides, plain});
    // Lifts the shape before the matrix is applied, so it rises along the part's own up axis.
    if (part.Find("on")) Transform(polygons, Translation(kUp * Lift(polygons)));
    return polygons;
  };
  if (context.muted) return;
  if (!context.hidden) AddFaces(make(false), context);
  // Made a second time in plain form, and also for a hidden part, which can thus be solid but
  // unseen.
  if (!context.collider.empty()) AddCollision(make(true), context.collider, context);
}

void PartBuilder::FillOpenings(const Fields& part, const Context& context) {
  const Wall wall(*part.Find("wall"), part);
  for (const Wall::Opening& opening : wall.openings) {
    Context inner = context;
    inner.matrix *= wall.toPart * Translation(Vec3(opening.foot, 0));
    // The filling does not inherit the wall's collider.
    inner.collider.clear();
    // The used part, and the opening's "with", can size themselves by these names.
    inner.scope.Set("openingWidth", opening.size.x);
    inner.scope.Set("openingHeight", opening.size.y);
    inner.scope.Set("wallThickness", wall.thickness);
    const Fields fields{*opening.source, inner.scope};
    const auto usual = fields.Find("door") ? "parts/building:doorFrame" : "parts/building:window";
    Use(fields.Text("use", usual), opening.source->Find("with"), inner);
  }
}

void PartBuilder::AddFaces(Polygons polygons, const Context& context) {
  // One seed serves the whole shape, so its shared corners move together. Done before the
  // transform, so the amount scales with the part.
  if (context.rough > 0) polygons = Roughened(polygons, context.rough, context.scope.Random() * 1e6f);
  Transform(polygons, context.matrix);
  for (const Polygon& polygon : polygons) AddFace(polygon, context);
}

void PartBuilder::AddFace(const Polygon& polygon, const Context& context) {
  Face face = FaceOf(polygon.points);
  // More snow covers steeper faces: 0.2 needs an upward share above 0.9, while 1 needs one above
  // 0.5, or less than 60 degrees from level.
  const bool snowy = context.snow > 0 && face.Normal().y > 1 - context.snow / 2;
  face.color = sources.ColorOf(snowy ? "snow" : polygon.color ? *polygon.color : context.color, context.scope);
  // 0.1 varies the brightness by up to 0.1 either way; alpha is left alone.
  const float variation = context.vary > 0 && !snowy ? context.vary * (context.scope.Random() * 2 - 1) : 0;
  face.color = glm::clamp(face.color * Vec4(Vec3(polygon.shade + variation), 1), 0.f, 1.f);
  face.finish = context.glow ? Finish::emissive : face.color.a < 1 ? Finish::glass : Finish::opaque;
  face.takesAmbient = !polygon.seamless && face.finish == Finish::opaque;
  face.node = context.node;
  if (!context.bones.empty()) {
    // Skinned faces belong to node 0, the one mesh that the writer gives weights.
    face.node = 0;
    for (Corner& corner : face.corners)
      corner.influences = Weigh(figure, context.bones, corner.position, context.blend);
  }
  figure.faces.push_back(std::move(face));
}

void PartBuilder::AddCollision(Polygons polygons, const std::string& collider, const Context& context) {
  // Shapes with the same collider name under the same node gather in one collision node.
  const auto own = [&](const Node& node) { return node.parent == context.node && node.name == collider; };
  const int node = std::ranges::find_if(figure.nodes, own) - figure.nodes.begin();
  if (node == std::ssize(figure.nodes)) {
    figure.nodes.push_back({collider, context.node, figure.nodes[context.node].rest, NodeKind::collision});
  }
  Transform(polygons, context.matrix);
  for (const Polygon& polygon : polygons) figure.faces.emplace_back(FaceOf(polygon.points)).node = node;
}

void PartBuilder::AddBoxAround(std::size_t firstFace, const std::string& collider, const Context& context) {
  // Measured in the part's own space, so the box turns with the part. AddCollision applies the
  // matrix again, and the scale must not be zero.
  const Mat4 toPart = glm::inverse(context.matrix);
  Bounds bounds;
  for (const Face& face : std::span(figure.faces).subspan(firstFace)) {
    for (const Corner& corner : face.corners) bounds.Add(Vec3(toPart * Vec4(corner.position, 1)));
  }
  // A part that added no faces gets no box.
  if (!bounds.Empty() && !collider.empty()) AddCollision(Cuboid(bounds.min, bounds.max), collider, context);
}

}  // namespace df::Modelling
