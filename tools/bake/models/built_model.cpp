/*
 * Turns a model file into a figure with shading, detail levels, clips and icon settings. Each step
 * works on what the steps before it left in the figure, so their order is fixed.
 */
#include "bake/models/built_model.h"

#include "bake/models/ambient_shading.h"
#include "bake/models/clip_builder.h"
#include "bake/models/detail_levels.h"
#include "bake/models/part_builder.h"

namespace df::Modelling {
namespace {

constexpr float kUsualAmbient = 0.7f;
const Vec3 kUsualView{22, 212, 0};

IconSettings ReadIcon(const Fields& icon, const Poser& poser) {
  icon.Allow("cells view pose above");
  Stance stance;
  if (const Json* pose = icon.Find("pose")) poser.Apply(*pose, icon.scope, stance);
  // Without a pose the empty stance is solved. The default for `above` is so low that nothing is
  // cut from the frame.
  return {icon.Pair("cells", Vec2(1)), icon.Vector("view", kUsualView), poser.Solve(stance),
          icon.Number("above", -1e9f)};
}

}  // namespace

BuiltModel BuildModel(const ModelName& name, JobFiles& files, bool drawProps) {
  return Within("models/" + name.file + ".json", [&] {
    Sources sources(files);
    BuiltModel model;
    const Scope scope = PartBuilder(model.figure, sources).AddModel(name, drawProps);
    const Fields file{sources.File(name.file), scope};
    // Goes before the levels, whose faces are copied from these corners and take their light
    // along.
    ShadeAmbient(model.figure, file.Number("ambient", kUsualAmbient));
    Within("levels", [&] { AddDetailLevels(model.figure, file.List("levels"), scope); });
    const Poser poser(model.figure, sources, file);
    model.figure.clips = BuildClips(model.figure, poser, file);
    // A file without an icon is read as an empty one, so the defaults in ReadIcon apply.
    const Json icon = file.Find("icon") ? *file.Find("icon") : Json::Members();
    model.icon = Within("icon", [&] { return ReadIcon({icon, scope}, poser); });
    return model;
  });
}

}  // namespace df::Modelling
