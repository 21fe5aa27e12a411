/*
 * Reads the map's JSON into a MapPlan and answers questions about names in it. The Describe
 * functions tie keys to fields, while two codecs handle values whose shape varies or that mix in
 * scene data. MapPlan::Load joins the land, roads, vegetation, enemies and site files into one
 * plan. References by name are checked when they are looked up later, not while loading, and an
 * unknown name raises DataError.
 */
#include "bake/map/map_plan.h"

#include "platform/core/content.h"

namespace df {

// Both codecs stand above the code that reads these types, because a specialization must be
// declared before a use that would instantiate the general template.
template <>
struct DataCodec<Mapping::Waypoint> {
  // Three entries mean a site's name and a place in that site's space. Anything else is read as a
  // plain pair and leaves the site empty, which Resolve takes to mean map space.
  static void Read(const DataReader& reader, Mapping::Waypoint& to) {
    to = reader.Size() == 3 ? Mapping::Waypoint{reader[0].String(), {reader[1].Number(), reader[2].Number()}}
                            : Mapping::Waypoint{{}, reader.As<Vec2>()};
  }
};

template <>
struct DataCodec<Mapping::SiteObject> {
  // Takes the whole object as the node first and then erases the keys that describe its place, so
  // that what remains is what a scene would hold. A key added for placing must be added to that
  // list too, or it ends up in the scene. Unlike the others, "at" has no fallback.
  static void Read(const DataReader& reader, Mapping::SiteObject& to) {
    to = {reader.Value(),          reader["at"].As<Vec2>(),
          reader.Get("turn", 0.f), reader.Get("tilt", Vec2()),
          reader.Get("lift", 0.f), reader.Get("to", std::optional<Vec2>()),
          reader.Get("every", 0.f)};
    // A row advances by this distance, so zero or less could not lead from "at" to "to". Without
    // "to" the value goes unchecked.
    if (to.to && to.every <= 0) reader.Fail("a row needs an \"every\"");
    for (const char* key : {"at", "turn", "tilt", "lift", "to", "every"}) to.node.Erase(key);
  }
};

namespace Mapping {
namespace {

// Returns the position in the list, so reordering the entries of the vegetation file changes the
// numbers. An unknown name throws instead of giving a special index, and callers need no check of
// their own.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::ranges::find(names, name);
  if (found == names.end()) throw DataError(fmt::format("map/vegetation.json: has no \"{}\"", name));
  return static_cast<int>(found - names.begin());
}

std::vector<std::string> NamesIn(const Json& list) {
  std::vector<std::string> names;
  for (const Json& entry : list.AsArray()) names.push_back(entry.At("name").AsString());
  return names;
}

}  // namespace

void Blob::Describe(Type<Blob>& type) {
  type.Field("at", &Blob::at);
  type.Field("radius", &Blob::radius);
  type.Field("amount", &Blob::amount);
}

void Band::Describe(Type<Band>& type) {
  type.Field("offset", &Band::offset);
  type.Field("width", &Band::width);
  type.Field("rough", &Band::rough);
  type.Field("broken", &Band::broken);
  type.Field("dashed", &Band::dashed);
  type.Field("color", &Band::color);
  type.Field("layer", &Band::layer);
  type.Field("fine", &Band::fine);
  type.Field("surface", &Band::surface);
}

void SideObject::Describe(Type<SideObject>& type) {
  // The key is "template", but the field it fills is called name.
  type.Field("template", &SideObject::name);
  type.Field("every", &SideObject::every);
  type.Field("offset", &SideObject::offset);
  type.Field("span", &SideObject::span);
  type.Field("byFields", &SideObject::byFields);
}

void RoadKind::Describe(Type<RoadKind>& type) {
  type.Field("width", &RoadKind::width);
  type.Field("bands", &RoadKind::bands);
  type.Field("sides", &RoadKind::sides);
}

void Road::Describe(Type<Road>& type) {
  type.Field("kind", &Road::kind);
  type.Field("through", &Road::through);
}

void Plot::Describe(Type<Plot>& type) {
  // A plot's area keys stand in the same JSON object as its own, not in a nested one.
  type.Base<Area>();
  type.Field("paving", &Plot::paving);
  type.Field("height", &Plot::height);
  type.Field("hole", &Plot::hole);
}

void PlantedTree::Describe(Type<PlantedTree>& type) {
  type.Field("kind", &PlantedTree::kind);
  type.Field("at", &PlantedTree::at);
  type.Field("size", &PlantedTree::size);
}

// The site's name is no key here: Load takes it from the file name.
void Site::Describe(Type<Site>& type) {
  type.Field("title", &Site::title);
  type.Field("settlement", &Site::settlement);
  type.Field("at", &Site::at);
  type.Field("turn", &Site::turn);
  type.Field("radius", &Site::radius);
  type.Field("height", &Site::height);
  type.Field("level", &Site::level);
  type.Field("streets", &Site::streets);
  type.Field("plots", &Site::plots);
  type.Field("trees", &Site::trees);
  type.Field("objects", &Site::objects);
  type.Field("wakes", &Site::wakes);
}

void GroundColors::Describe(Type<GroundColors>& type) {
  type.Field("snow", &GroundColors::snow);
  type.Field("drift", &GroundColors::drift);
  type.Field("trodden", &GroundColors::trodden);
  type.Field("grass", &GroundColors::grass);
  type.Field("heath", &GroundColors::heath);
  type.Field("needles", &GroundColors::needles);
  type.Field("rock", &GroundColors::rock);
  type.Field("darkRock", &GroundColors::darkRock);
  type.Field("sand", &GroundColors::sand);
  type.Field("seaBed", &GroundColors::seaBed);
  type.Field("soil", &GroundColors::soil);
  type.Field("stubble", &GroundColors::stubble);
}

// The land and the roads file are both read through this one description. Sites, treeKinds and
// detailKinds are missing from it because Load fills them from other files.
void MapPlan::Describe(Type<MapPlan>& type) {
  type.Field("seed", &MapPlan::seed);
  type.Field("coast", &MapPlan::coast);
  type.Field("hills", &MapPlan::hills);
  type.Field("woods", &MapPlan::woods);
  type.Field("fields", &MapPlan::fields);
  type.Field("colors", &MapPlan::colors);
  type.Field("boulders", &MapPlan::boulders);
  type.Field("fieldObjects", &MapPlan::fieldObjects);
  type.Field("spawnPointsEach", &MapPlan::spawnPointsEach);
  type.Field("roadKinds", &MapPlan::roadKinds);
  type.Field("roads", &MapPlan::roads);
  type.Field("tileSuffix", &MapPlan::tileSuffix);
  type.Field("numberedComponents", &MapPlan::numberedComponents);
  type.Field("otherScenes", &MapPlan::otherScenes);
}

// Sites come out with the largest radius first, and those of equal radius keep the order in which
// they were listed. Code that walks the sites can rely on this.
MapPlan MapPlan::Load(JobFiles& files) {
  MapPlan plan;
  for (const char* file : {"map/land.json", "map/roads.json"}) DataReader(files.ReadJson(file), file).Read(plan);
  const Json vegetation = files.ReadJson("map/vegetation.json");
  // Just the names are kept, in file order, since TreeKind and DetailKind answer with a position
  // in these lists.
  plan.treeKinds = NamesIn(vegetation.At("trees"));
  plan.detailKinds = NamesIn(vegetation.At("details"));
  auto enemies =
      FromJson<std::map<std::string, std::vector<SiteObject>>>(files.ReadJson("map/enemies.json"), "map/enemies.json");
  // The listing below does not go through the job's files, so the folder has to be named as a
  // dependency separately.
  files.DependOn("map/sites");
  for (const std::string& name : Content::List("map/sites", ".json")) {
    const std::string file = "map/sites/" + name + ".json";
    plan.sites.push_back(FromJson<Site>(files.ReadJson(file), file));
    plan.sites.back().name = name;
    // Enemy zones are keyed by site name and become ordinary objects after the site's own. For a
    // site without zones the lookup creates an empty list and adds nothing.
    for (SiteObject& zone : enemies[name]) plan.sites.back().objects.push_back(std::move(zone));
  }
  // A small site may lie on the slopes around a large one.
  std::ranges::stable_sort(plan.sites, std::greater(), &Site::radius);
  return plan;
}

// With a site named, the point is turned with the site and then moved to it. For a site at {100,
// 50} with no turn, {10, 5} becomes {110, 55}.
Vec2 MapPlan::Resolve(const Waypoint& point) const {
  if (point.site.empty()) return point.at;
  const auto site = std::ranges::find(sites, point.site, &Site::name);
  if (site == sites.end()) throw DataError(fmt::format("map/roads.json: there is no site \"{}\"", point.site));
  return site->ToMap(point.at);
}

// The reference points into roadKinds, so it is valid as long as the plan is. Checking first gives
// an error that names the file and the missing kind.
const RoadKind& MapPlan::KindOf(const std::string& name) const {
  if (!roadKinds.contains(name)) throw DataError(fmt::format("map/roads.json: there is no kind of road \"{}\"", name));
  return roadKinds.at(name);
}

int MapPlan::TreeKind(const std::string& name) const { return IndexOf(treeKinds, name); }
int MapPlan::DetailKind(const std::string& name) const { return IndexOf(detailKinds, name); }

}  // namespace Mapping
}  // namespace df
