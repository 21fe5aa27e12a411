/*
 * Builds templates and scenes in a separate peer to collect their solids, forbidden shapes and
 * links, and registers the files they come from. ShapesOf caches its results, while ShapesOfScene
 * builds anew on each call. Both walk the JSON by way of NoteInputs and NoteFile, which call each
 * other to follow includes and templates. AppendPlaced then moves collected shapes to where a copy
 * stands.
 */
#include "bake/map/surveyor.h"

#include "platform/core/content.h"
#include "platform/navigation/nav_surface.h"
#include "platform/scene/object_builder.h"

namespace df::Mapping {
namespace {

/// Ground, trees and what blocks light: all that stops a walker and stays where it is.
constexpr LayerMask kSolidLayers = LayerMask::Of({0, 10, 11, 17});

}  // namespace

Surveyor::Surveyor(JobFiles& files) : files(files) {
  const Peer::Scope scope(peer);
  ObjectBuilder::ReadOnly({"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "NavModifier",
                           "NavModifierVolume", "NavLink"});
}

const NavSources& Surveyor::ShapesOf(const Json& node, const std::string& source) {
  // The key is the whole node, so equal nodes are built once and `source` names only the first of
  // them in errors. Map entries stay put as others are added, so the returned reference lasts as
  // long as the surveyor.
  const auto [entry, isNew] = known.try_emplace(node.Dump());
  if (!isNew) return entry->second;
  NoteInputs(node);
  const Peer::Scope scope(peer);
  NavSurface::Collect(ObjectBuilder(source, node).BuildTemplate(source), kSolidLayers, entry->second);
  return entry->second;
}

NavSources Surveyor::ShapesOfScene(const std::string& name) {
  const std::string file = "scenes/" + name + ".json";
  NavSources shapes;
  // A scene without a file yields no shapes rather than an error.
  if (!files.Exists(file)) return shapes;
  NoteFile(file);
  const Peer::Scope scope(peer);
  ObjectBuilder builder(file, Content::ReadJson(file));
  builder.BuildScene(std::numeric_limits<int>::max());
  NavSurface::Collect(builder.Result(), kSolidLayers, shapes);
  return shapes;
}

void Surveyor::NoteFile(const std::string& file) {
  // The insert comes first: a file already noted ends the recursion, even where files include each
  // other in a circle.
  if (noted.insert(file).second && files.Exists(file)) NoteInputs(files.ReadJson(file));
}

void Surveyor::NoteInputs(const Json& node) {
  if (node.IsArray()) {
    for (const Json& element : node.AsArray()) NoteInputs(element);
  }
  if (!node.IsObject()) return;
  for (const auto& [key, value] : node.AsMembers()) {
    if (key == "include") {
      for (const Json& name : value.IsArray() ? value.AsArray() : Json::Array{value})
        NoteFile(name.AsString() + ".json");
    } else if (!value.IsString()) {
      // Whatever its key, a value that is not a string may hold further nodes.
      NoteInputs(value);
    } else if (key == "template") {
      NoteFile("templates/" + value.AsString() + ".json");
    } else if (key == "model" || key == "collision") {
      files.DependOn("models/" + value.AsString() + ".glb");
    }
  }
}

void AppendPlaced(const NavSources& shapes, Vec3 position, Quat rotation, Vec3 scale, NavSources& into) {
  // Scale applies along the template's own axes, so it has to come before the rotation.
  const auto point = [&](Vec3 local) { return position + rotation * (local * scale); };
  const auto placed = [&](const Primitive& shape) {
    if (shape.kind == Primitive::Kind::box)
      return Primitive::Box(point(shape.a), rotation * shape.rotation, shape.b * scale);
    // Only the X scale widens a capsule: a piece that Spanning stretches along Z keeps its
    // thickness while its ends move apart.
    if (shape.kind == Primitive::Kind::capsule)
      return Primitive::Capsule(point(shape.a), point(shape.b), shape.radius * scale.x);
    return Primitive::Triangle(point(shape.a), point(shape.b), point(shape.c));
  };
  std::ranges::transform(shapes.solids, std::back_inserter(into.solids), placed);
  std::ranges::transform(shapes.forbidden, std::back_inserter(into.forbidden), placed);
  for (const NavSources::Link& link : shapes.links)
    into.links.push_back({point(link.start), point(link.end), link.bothWays});
}

}  // namespace df::Mapping
