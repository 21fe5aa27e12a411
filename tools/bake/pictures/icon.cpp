/*
 * Draws a model's icon and registers the bake step that writes one PNG for each model that asks
 * for it. DrawIcon sizes the picture by the icon's cells, frames and rasterises the posed model,
 * and lays the result over a faint rim made from its own alpha.
 */
#include "bake/pictures/icon.h"

#include "bake/step.h"

namespace df::Modelling {
namespace {

constexpr float kCellPixels = 128;
constexpr float kMarginPixels = 7;
constexpr float kExposure = 1.25f;
const Vec4 kRim = Vec4(0.8f, 0.85f, 0.9f, 1) * 0.4f;

Picture RimAround(const Picture& picture) {
  Picture rim(picture.size, Vec4(0));
  // The outermost pixels stay clear, which keeps the 3 x 3 neighbourhood inside the picture.
  for (int y = 1; y + 1 < picture.size.y; ++y) {
    for (int x = 1; x + 1 < picture.size.x; ++x) {
      float cover = 0;
      for (int i = 0; i < 9; ++i) cover = std::max(cover, picture.At(x + i % 3 - 1, y + i / 3 - 1).a);
      rim.At(x, y) = kRim * cover;
    }
  }
  return rim;
}

std::vector<BakeJob> ListIconJobs(const BakeFolders& folders) {
  std::vector<BakeJob> jobs;
  for (const ModelName& name : ListModels(folders)) {
    const std::string output = "icons/" + name.output + ".png";
    // Captures by value, as the job outlives this loop.
    const auto run = [=](JobFiles& files) { files.Write(output, DrawIcon(BuildModel(name, files)).ToPng()); };
    if (name.hasIcon) jobs.push_back({output, run, name.file});
  }
  return jobs;
}

const BakeStepRegistration kStep(
    {"icons", BakeStage::pictures, false, {"tools/bake/models", "tools/bake/pictures"}, ListIconJobs});

}  // namespace

Picture DrawIcon(const BuiltModel& model) {
  // The lower limit of 28 pixels leaves at least 14 within the margins.
  const IVec2 size(glm::max(model.icon.cells * kCellPixels, 4 * kMarginPixels));
  std::vector<Face> faces = model.figure.Posed(model.icon.pose);
  for (Face& face : faces) face.color *= Vec4(Vec3(kExposure), 1);
  std::vector<Face> framed = faces;
  // Low faces are left out of the framing only; they are still drawn, and may run off the edge.
  std::erase_if(framed, [&](const Face& face) { return face.Center().y < model.icon.above; });
  const IVec2 inner = size - static_cast<int>(2 * kMarginPixels);
  const Viewpoint viewpoint = Viewpoint::Framing(framed, FromEuler(model.icon.view), inner, 1.f * inner.y / size.y);
  const Picture picture = Rasterise(faces, viewpoint, size);
  Picture icon = RimAround(picture);
  icon.Paste(picture, IVec2(0));
  return icon;
}

}  // namespace df::Modelling
