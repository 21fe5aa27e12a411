/*
 * Three commands that picture models: one assembled group, a sheet of all models under a prefix,
 * and clips as rows of poses. Each builds its models in the scene, measures them and hands the box
 * to Portrait, directly or through Grid. The sheet and the clip strip destroy their models after
 * each picture, since all cells share one scene.
 */
#include "platform/core/content.h"
#include "platform/core/strings.h"
#include "platform/model/model.h"
#include "rig/look/look_command.h"
#include "rig/stage.h"

namespace df {
namespace {

/// "figure,hat,rifle@Hand_R": models that stand in one place, or hang on a node of those before them.
Object& AddModels(const std::string& list) {
  Object& group = Object::Create("Models");
  for (const std::string& entry : Split(list, ',')) {
    const std::vector<std::string> nameAndNode = Split(entry, '@');
    // The search covers only what is already in the group, so the order of the list matters: in
    // "figure,rifle@Hand_R" the figure must come first. An entry without a node hangs on the group
    // itself.
    const Ref<Object> parent = nameAndNode.size() > 1 ? group.FindInTree(nameAndNode[1]) : Ref<Object>(group);
    if (!parent) throw std::runtime_error("There is no node " + nameAndNode[1]);
    Stage::AddModel(nameAndNode[0]).SetParent(parent.Get(), false);
  }
  return group;
}

constexpr const char* kModelsHelp = "A model, or several: figure,hat,rifle@Node";

// Poses only the group's direct children. A model hung on a node is not among them and simply
// moves with that node.
void Pose(const Object& group, const Clip& clip, float seconds) {
  for (const Ref<Object>& model : group.Children()) Stage::Pose(*model, clip, seconds);
}

/// A box that stands on the ground and holds every node at every moment of the clip.
Bounds MeasureThroughout(const Object& group, const Clip& clip) {
  // Seventeen samples, both ends included: a clip of 1.6 s is measured every 0.1 s.
  constexpr int kSteps = 16;
  // Nodes are mere points, so each gets a box of about a limb's size to stand for the mesh around
  // it.
  const Vec3 flesh{0.15f, 0.4f, 0.15f};
  Bounds box;
  for (int step = 0; step <= kSteps; ++step) {
    Pose(group, clip, clip.length * static_cast<float>(step) / kSteps);
    group.ForEachInTree([&](const Object& node) { box.Add(Bounds::Around(node.Position(), flesh)); });
  }
  box.min.y = 0;
  return box;
}

class LookModel final : public PortraitCommand {
  void DescribeSubject(CommandOptions& options) override {
    options.Require("models", &models, kModelsHelp);
    options.Add("--around", &around, "From four sides");
    PortraitCommand::DescribeSubject(options);
  }

  Image Look(TestBed&) override {
    const Bounds box = Stage::Measure(AddModels(models));
    if (!around) return Portrait(box);
    // Portrait reads the yaw field, which the callback overwrites, so each side is counted from
    // this copy. From 215 the sides are 215, 305, 35 and 125.
    const float firstYaw = yaw;
    // Tall subjects stand four in a row; others go two by two.
    return Grid(4, box.Size().y > std::max(box.Size().x, box.Size().z) ? 4 : 2, [&](int side, std::string& caption) {
      yaw = Repeat(firstYaw + 90.f * static_cast<float>(side), 360);
      caption = fmt::format("yaw {}", yaw);
      return Portrait(box);
    });
  }

  std::string models;
  bool around = false;
};

class LookSheet final : public PortraitCommand {
  void DescribeSubject(CommandOptions& options) override {
    // Set while the options are described, which is before parsing, so --size can still override
    // it.
    size = {1800, 1200};
    options.Require("prefix", &prefix, "What the models' names begin with, such as a folder");
    PortraitCommand::DescribeSubject(options);
  }

  Image Look(TestBed&) override {
    std::vector<std::string> names = Content::List("models", Model::kExtension);
    // The prefix is tested first, so only models that match are loaded. Those without triangles
    // are dropped, as Portrait throws on an empty box.
    std::erase_if(
        names, [this](auto& name) { return !name.starts_with(prefix) || Model::Load(name)->whole->indices.empty(); });
    if (names.empty()) throw std::runtime_error("No model's name begins with " + prefix);

    const int count = static_cast<int>(names.size());
    // Picks columns so that cells come out roughly square: 10 models on 1800 by 1200 give the root
    // of 15, rounded up to 4, hence 3 rows of 450 by 400 cells. The minimum keeps a single model
    // from getting an empty second column.
    const int columns = std::min(count, CeilToInt(std::sqrt(static_cast<float>(count * size.x) / size.y)));
    return Grid(count, columns, [&](int index, std::string& caption) {
      Object& model = Stage::AddModel(names[index]);
      caption = fmt::format("{}  ({})", names[index], Model::Load(names[index])->whole->TriangleCount());
      Image picture = Portrait(Stage::Measure(model));
      model.DestroyNow();
      return picture;
    });
  }

  std::string prefix;
};

class LookClip final : public PortraitCommand {
  void DescribeSubject(CommandOptions& options) override {
    // The height is that of one row; Look multiplies it by the number of clips.
    size = {2000, 440};
    yaw = 245;
    pitch = 6;
    options.Require("models", &models, kModelsHelp);
    options.Require("library", &library, "The model that holds the clips");
    options.Add("clips", &clipNames, "A clip, or several with commas, for a row each; all if left out");
    options.Add("--frames", &frames, "Pictures in a row");
    PortraitCommand::DescribeSubject(options);
  }

  // Returns pointers into the model's own clips, in the order named, or all of them when no names
  // are given. The model must outlive the result.
  std::vector<const Clip*> ChooseClips(const Model& from) const {
    std::vector<const Clip*> clips;
    for (const Clip& clip : from.clips) clips.push_back(&clip);
    if (!clipNames.empty()) clips.clear();
    for (const std::string& name : clipNames.empty() ? std::vector<std::string>() : Split(clipNames, ',')) {
      if (!clips.emplace_back(from.FindClip(name))) throw std::runtime_error(library + " has no clip " + name);
    }
    if (clips.empty()) throw std::runtime_error(library + " has no clips");
    return clips;
  }

  Image Look(TestBed&) override {
    const auto source = Model::Load(library);
    const std::vector<const Clip*> clips = ChooseClips(*source);
    // With one frame, a clip that does not loop would divide by zero below.
    frames = std::max(frames, 2);
    size.y *= static_cast<int>(clips.size());
    return Grid(frames * static_cast<int>(clips.size()), frames, [&](int index, std::string& caption) {
      const Clip& clip = *clips[index / frames];
      // A loop leaves out its end, which looks like its start. With 8 frames over 1.6 s, a loop's
      // last picture is at 1.4 s and any other clip's at 1.6 s.
      const float time = clip.length * static_cast<float>(index % frames) / (clip.loop ? frames : frames - 1);
      caption = fmt::format("{}  {:.2f} s", clip.name, time);
      Object& figure = AddModels(models);
      // One box for the whole clip keeps the scale equal along the row. Measuring leaves the
      // figure in its last pose, so the wanted pose must be set afterwards.
      const Bounds box = MeasureThroughout(figure, clip);
      Pose(figure, clip, time);
      Image picture = Portrait(box);
      figure.DestroyNow();
      return picture;
    });
  }

  std::string models;
  std::string library;
  std::string clipNames;
  int frames = 8;
};

REGISTER_RIG_COMMAND(LookModel, "look model", "Draws a model");
REGISTER_RIG_COMMAND(LookSheet, "look sheet", "Draws many models side by side, with their triangle counts");
REGISTER_RIG_COMMAND(LookClip, "look clip", "Draws a clip as a strip of poses");

}  // namespace
}  // namespace df
