/*
 * Draws a contact sheet of chosen models, with a line of facts on each. DrawPreview picks and
 * builds the models, swaps in a coarser level if asked, and hands figures to a Sheet, which
 * collects shots and rasterises them only in Draw. That delay matters, because the shots of a
 * strip share one list of faces to frame, which is complete only after its last moment. Icons take
 * a path of their own through DrawIcons.
 */
#include "bake/pictures/preview.h"

#include "bake/pictures/icon.h"
#include "bake/step.h"

namespace df::Modelling {
namespace {

constexpr int kMoments = 8;
constexpr float kEyeHalfHeight = 0.577f;  // 60 degrees from top to bottom
const Vec4 kBackdrop{0.3f, 0.36f, 0.44f, 1};
const Vec4 kPanel{0.015f, 0.018f, 0.024f, 1};
const std::vector<Vec2> kUsualViews{{15, 215}, {0, 270}, {0, 180}, {30, 40}};

struct Shot {
  std::vector<Face> faces;
  Vec2 view;
  /// What the frame must hold; a strip shares it between its moments.
  std::shared_ptr<std::vector<Face>> framed;
};

std::vector<ModelName> Choose(const BakeFolders& folders, const std::vector<std::string>& wanted) {
  const std::vector<ModelName> all = ListModels(folders);
  std::vector<ModelName> chosen;
  for (const std::string& name : wanted) {
    const std::size_t before = chosen.size();
    // An exact output name wins over a file of the same name; otherwise a file's name brings in
    // all its variants. Models follow the order of the request, and one asked for twice appears
    // twice.
    const bool exact = std::ranges::count(all, name, &ModelName::output) > 0;
    std::ranges::copy_if(all, std::back_inserter(chosen), [&](const ModelName& model) {
      return exact ? model.output == name
                   : model.file == name || (name.ends_with('/') && model.output.starts_with(name));
    });
    if (chosen.size() == before) throw DataError(fmt::format("there is no model \"{}\"", name));
  }
  return chosen;
}

std::string Describe(const ModelName& name, const Figure& figure) {
  const Vec3 size = figure.faces.empty() ? Vec3(0) : BoundsOf(figure.faces).Size();
  return fmt::format("{}: {} triangles, {:.2f} x {:.2f} x {:.2f} m\n", name.output, figure.TriangleCount(), size.x,
                     size.y, size.z);
}

class Sheet {
 public:
  // Keeps a reference, so the options must outlive the sheet.
  explicit Sheet(const PreviewOptions& options) : options(options) {}

  void AddViews(const Figure& figure, const Pose& pose, bool allSides) {
    for (const Vec2& view : kUsualViews) {
      const auto faces = std::make_shared<std::vector<Face>>(Visible(figure, pose));
      shots.push_back({*faces, view, faces});
      if (!allSides) return;
    }
  }

  void AddStrip(const Figure& figure, const Clip& clip) {
    const auto framed = std::make_shared<std::vector<Face>>();
    for (int i = 0; i < Moments(); ++i) {
      // A loop stops short of its last sample, where it would come round to the start, while other
      // clips end on it. Of 25 samples in 8 moments, the last shown is 7 * 24 / 8 = 21 for a loop
      // and 7 * 24 / 7 = 24 otherwise. At least 1, since a single moment of a clip without a loop
      // would divide by zero.
      const int steps = std::max(1, Moments() - !clip.extras.At("loop").AsBool());
      shots.push_back({Visible(figure, clip.samples[i * (clip.samples.size() - 1) / steps]), {8, 240}, framed});
      // Every shot of the strip holds this same list, so all moments get one camera and scale, and
      // movement shows as movement.
      framed->insert(framed->end(), shots.back().faces.begin(), shots.back().faces.end());
    }
  }

  Picture Draw() const {
    if (shots.empty()) throw DataError("there is no such clip");
    const int columns = Columns(), rows = (shots.size() + columns - 1) / columns;
    const float shape = !options.eye.empty() ? 9.f / 16 : options.clips.empty() ? 0.8f : 1.3f;
    const int width = options.width / columns;
    const IVec2 cell(width, width * shape);
    Picture sheet(cell * IVec2(columns, rows), kBackdrop);
    // Each shot paints only its own cell, so the parallel calls never write the same pixels.
    ParallelFor(shots.size(), [&](int i) {
      sheet.Paste(Rasterise(shots[i].faces, ViewpointOf(shots[i], cell), cell), cell * IVec2(i % columns, i / columns));
    });
    return sheet;
  }

 private:
  int Columns() const {
    // Strips take one row per clip; single pictures go in a grid near to square, such as 3 columns
    // for 5 shots.
    return options.clips.empty() || Moments() == 1 ? CeilToInt(std::sqrt(shots.size())) : Moments();
  }

  int Moments() const {
    if (options.moments > 0) return options.moments;
    return options.eye.empty() ? kMoments : kMoments / 2;
  }

  std::vector<Face> Visible(const Figure& figure, const Pose& pose) const {
    std::vector<Face> faces = options.collision ? figure.faces : figure.Posed(pose);
    std::erase_if(faces, [&](const Face& face) {
      // One test serves both modes: the usual view drops faces that are not drawn, and the
      // collision view drops those that are.
      if (figure.Drawn(face) == options.collision) return true;
      // Goes by a face's centre, so faces are kept or dropped whole and may reach past the slice.
      return !options.slice.empty() && (face.Center().y < options.slice[0] || face.Center().y > options.slice[1]);
    });
    if (!options.collision) return faces;
    for (Face& face : faces) face.color = {0.6f, 0.35f, 0.1f, 1};
    return faces;
  }

  Viewpoint ViewpointOf(const Shot& shot, IVec2 cell) const {
    const std::vector<float>& eye = options.eye;
    // Needs all five values; nothing is fitted to the frame here.
    if (!eye.empty()) return {{{eye[0], eye[1], eye[2]}, FromEuler(eye[3], eye[4], 0)}, kEyeHalfHeight, true};
    const Vec2 view = options.view.empty() ? shot.view : Vec2(options.view[0], options.view[1]);
    return Viewpoint::Framing(*shot.framed, FromEuler(view.x, view.y, 0), cell, 0.94f);
  }

  const PreviewOptions& options;
  std::vector<Shot> shots;
};

Picture DrawIcons(const std::vector<BuiltModel>& models, int width) {
  std::vector<std::pair<Picture, IVec2>> placed;
  IVec2 at(0), extent(1);
  for (const BuiltModel& model : models) {
    const Picture icon = DrawIcon(model);
    // A new row starts below the tallest icon so far. At a width of 300, a third icon of 128 would
    // reach 384 and so moves to y = 128. An icon wider than the sheet is still placed, and widens
    // it.
    if (at.x + icon.size.x > width) at = {0, extent.y};
    placed.emplace_back(icon, at);
    extent = glm::max(extent, at + icon.size);
    at.x += icon.size.x;
  }
  Picture sheet(extent, kPanel);
  for (const auto& [icon, corner] : placed) sheet.Paste(icon, corner);
  return sheet;
}

}  // namespace

Preview DrawPreview(const BakeFolders& folders, const PreviewOptions& options) {
  const std::vector<ModelName> names = Choose(folders, options.models);
  JobFiles files(folders);
  std::vector<BuiltModel> models(names.size());
  ParallelFor(names.size(), [&](int i) { models[i] = BuildModel(names[i], files, !options.icons); });
  for (BuiltModel& model : models) {
    Figure& figure = model.figure;
    if (options.level < 1 || options.level > std::ssize(figure.levels)) continue;
    // The coarser form replaces only the faces on node 0; those on other nodes stay. A level that
    // the model does not have leaves it as it is.
    std::erase_if(figure.faces, [](const Face& face) { return face.node == 0; });
    std::ranges::copy(figure.levels[options.level - 1].faces, std::back_inserter(figure.faces));
  }

  Preview preview;
  Sheet sheet(options);
  const bool allSides = names.size() == 1 && options.view.empty() && options.eye.empty();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Figure& figure = models[i].figure;
    // Comes after the swap of levels, so the triangles counted are those of the level shown.
    preview.facts += Describe(names[i], figure);
    if (options.clips.empty()) sheet.AddViews(figure, models[i].icon.pose, allSides);
    for (const Clip& clip : figure.clips) {
      const auto matches = [&](const std::string& part) { return clip.name.find(part) != std::string::npos; };
      // Without any clips asked for, nothing matches and the sheet keeps just the views.
      if (std::ranges::none_of(options.clips, matches)) continue;
      sheet.AddStrip(figure, clip);
      preview.facts += fmt::format("  {}: {} s\n", clip.name, clip.length);
    }
  }
  preview.png = (options.icons ? DrawIcons(models, options.width) : sheet.Draw()).ToPng();
  return preview;
}

}  // namespace df::Modelling
