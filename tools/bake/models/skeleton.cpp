/*
 * Turns a skeleton's JSON into nodes and limbs of a figure, weighs points against a chain of
 * joints, and poses limbs with two-bone inverse kinematics. AddSkeleton takes bones, then sockets,
 * then limbs, because each step looks up nodes by name that an earlier one added. Limbs hold
 * indices into the figure's nodes, which SolveLimb and ReachOf use together with a pose of frames
 * relative to the parent. Those two are inverses and must agree on the hinge axis.
 */
#include "bake/models/skeleton.h"

#include "platform/core/strings.h"

namespace df::Modelling {
namespace {

constexpr int kMostJoints = 64;

void AddNodes(Figure& figure, const Fields& source, std::string_view key, NodeKind kind) {
  for (const Json::Member& member : source.Members(key)) {
    const Fields bone{member.value, source.scope};
    bone.Allow("in at turn");
    ForEachSide(member.key, [&](const std::string& name, bool mirrored) {
      Frame rest{bone.Vector("at"), FromEuler(bone.Vector("turn"))};
      if (mirrored) rest = {Mirrored(rest.position), Mirrored(rest.rotation)};
      // The parent is looked up at once, so a bone has to be listed after the one it hangs on. An
      // asterisk here takes the side of the child: "arm_*" is "arm_L" for the mirrored one.
      const int parent = figure.NodeNamed(ReplaceAll(bone.Text("in"), "*", mirrored ? "L" : "R"));
      figure.nodes.push_back({name, parent, rest, kind});
    });
  }
}

}  // namespace

void ForEachSide(const std::string& name, const std::function<void(const std::string&, bool)>& visit) {
  visit(ReplaceAll(name, "*", "R"), false);
  if (name.ends_with("_*")) visit(ReplaceAll(name, "*", "L"), true);
}

void AddSkeleton(Figure& figure, const Fields& source) {
  AddNodes(figure, source, "bones", NodeKind::joint);
  if (std::ranges::count(figure.nodes, NodeKind::joint, &Node::kind) > kMostJoints) {
    throw DataError(fmt::format("a skeleton has at most {} bones", kMostJoints));
  }
  AddNodes(figure, source, "sockets", NodeKind::plain);
  for (const Json::Member& member : source.Members("limbs")) {
    ForEachSide(member.key, [&](const std::string& name, bool mirrored) {
      const int tip = figure.NodeNamed(name);
      // A limb may end in a socket, in which case the joint that carries it is the one to turn.
      const int end = figure.nodes[tip].kind == NodeKind::joint ? tip : figure.nodes[tip].parent;
      const int lower = end > 0 ? figure.nodes[end].parent : 0, upper = figure.nodes[lower].parent;
      if (upper <= 0) throw DataError(fmt::format("the limb \"{}\" needs three bones", name));
      const Vec3 bend = source.scope.Vector(member.value);
      figure.limbs.push_back({upper, lower, end, tip, mirrored ? Mirrored(bend) : bend});
    });
  }
}

std::array<Influence, 4> Weigh(const Figure& figure, std::span<const int> chain, Vec3 point, float blend) {
  const auto joint = [&](std::size_t link) { return figure.nodes[chain[link]].rest.position; };
  std::vector<Influence> all{{chain[0], 1}};
  for (std::size_t link = 1; link < chain.size(); ++link) {
    const Vec3 onward = link + 1 < chain.size() ? joint(link + 1) - joint(link) : joint(link) - joint(link - 1);
    // Each joint hands on part of what the one before it kept. With a blend of 0.1, a point 0.05
    // beyond the joint passes (0.05 + 0.1) / 0.2 = 0.75 and leaves 0.25.
    const float passed = all.back().weight * InverseLerp(-blend, blend, Dot(point - joint(link), Normalized(onward)));
    all.back().weight -= passed;
    all.push_back({chain[link], passed});
  }
  // Four influences are kept, the heaviest first; longer chains lose the rest, so the weights are
  // scaled to sum to 1 again.
  std::ranges::stable_sort(all, std::greater(), &Influence::weight);
  all.resize(4);
  const float sum = all[0].weight + all[1].weight + all[2].weight + all[3].weight;
  for (Influence& influence : all) influence.weight /= sum;
  return {all[0], all[1], all[2], all[3]};
}

void SolveLimb(const Figure& figure, const Limb& limb, const Reach& reach, Pose& pose) {
  const Frame end = limb.tip == limb.end ? reach.tip : reach.tip * pose[limb.tip].Inverted();
  const Vec3 start = figure.Locate(pose, limb.upper).position;
  const float upper = Length(pose[limb.lower].position), lower = Length(pose[limb.end].position);
  const Vec3 direction = Normalized(end.position - start);
  const float span = std::clamp(Distance(start, end.position), std::abs(upper - lower) + 1e-3f, upper + lower - 1e-4f);
  // The law of cosines gives how far along the line the middle joint lies: bones of 0.5 and 0.5
  // with a span of 0.8 give 0.4, and so a sideways offset of 0.3.
  const float along = (upper * upper - lower * lower + span * span) / (2 * span);
  const Vec3 side = Normalized(ProjectOnPlane(reach.pole, direction));
  const Vec3 middle = start + direction * along + side * std::sqrt(std::max(0.f, upper * upper - along * along));

  const auto turnTo = [&](int node, Quat rotation) {
    pose[node].rotation = Inverse(figure.Locate(pose, figure.nodes[node].parent).rotation) * rotation;
  };
  const auto aim = [&](int node, int child, Vec3 toward) {
    const Vec3 rest = pose[child].position;
    turnTo(node, LookRotation(toward, Cross(direction, side)) * Inverse(LookRotation(rest, Cross(rest, limb.bend))));
  };
  // From the root outward, since turnTo divides by the parent's rotation in the pose as it stands.
  aim(limb.upper, limb.lower, middle - start);
  aim(limb.lower, limb.end, start + direction * span - middle);
  turnTo(limb.end, end.rotation);
}

Reach ReachOf(const Figure& figure, const Limb& limb, const Pose& pose) {
  const Frame upper = figure.Locate(pose, limb.upper);
  const Vec3 hinge = upper.rotation * Cross(pose[limb.lower].position, limb.bend);
  const Vec3 direction = figure.Locate(pose, limb.end).position - upper.position;
  // With the hinge as direction x side, hinge x direction gives the side back; swapping the
  // operands would bend the limb the other way.
  return {figure.Locate(pose, limb.tip), Normalized(Cross(hinge, direction))};
}

}  // namespace df::Modelling
