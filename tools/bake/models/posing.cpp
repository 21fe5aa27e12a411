/*
 * Lays written poses over a stance, which holds one wish per node, and then turns that stance into
 * node transforms. The constructor gathers the named poses; Apply can then run several times on
 * one stance, with later layers replacing just the values they give. Solve starts from the rest
 * pose and sets the plain wishes before the reaching limbs, because a limb's target is located in
 * the pose built so far. The figure and the named poses are held by address, so they must outlive
 * the Poser.
 */
#include "bake/models/posing.h"

#include "bake/models/skeleton.h"

namespace df::Modelling {
namespace {

constexpr int kDeepest = 20;

// Reflection across x keeps the sense of a turn about x and reverses the other two: (10, 20, 30)
// becomes (10, -20, -30).
Vec3 MirroredTurn(Vec3 degrees) { return {degrees.x, -degrees.y, -degrees.z}; }

}  // namespace

Poser::Poser(const Figure& figure, Sources& sources, const Fields& file) : figure(figure) { Learn(sources, file); }

void Poser::Learn(Sources& sources, const Fields& file) {
  for (const auto key : {"skeleton", "include"}) {
    for (const Json& name : file.List(key)) {
      // The name is recorded before the recursion, so files that include each other do not loop.
      if (learned.insert(name.AsString()).second) Learn(sources, {sources.File(name.AsString()), file.scope});
    }
  }
  // Runs after the recursion, so that a file's own pose replaces one of the same name from its
  // skeleton or includes.
  for (const auto& [name, pose] : file.Members("poses")) named[name] = &pose;
}

void Poser::Apply(const Json& pose, const Scope& outer, Stance& stance, bool mirrored, int depth) const {
  if (depth > kDeepest) throw DataError("a pose uses itself");
  if (pose.IsArray()) {
    for (const Json& layer : pose.AsArray()) Apply(layer, outer, stance, mirrored, depth + 1);
    return;
  }
  if (pose.IsString()) {
    const auto found = named.find(outer.Text(pose));
    if (found == named.end()) throw DataError(fmt::format("there is no pose {}", pose.Dump()));
    return Within(found->first, [&] { Apply(*found->second, outer, stance, mirrored, depth + 1); });
  }

  // A copy, so that "let" reaches only this pose and the ones it uses.
  Scope scope = outer;
  scope.SetAll(pose.Find("let"));
  // Toggles rather than sets: a mirrored pose used within a mirrored pose comes out as written.
  mirrored ^= Fields{pose, scope}.Flag("mirror");
  // Goes before the members below, so that they override the pose being used.
  if (const Json* used = pose.Find("use")) Apply(*used, scope, stance, mirrored, depth + 1);
  for (const Json::Member& member : pose.AsMembers()) {
    if (member.key == "let" || member.key == "mirror" || member.key == "use") continue;
    ForEachSide(member.key, [&](const std::string& name, bool left) {
      // Values are reflected when exactly one of `mirrored` and `left` holds. With both, the two
      // reflections cancel and the written values go to the other side's node.
      Within(name,
             [&] { ApplyWish(mirrored ? OtherSide(name) : name, member.value, scope, mirrored != left, stance); });
    });
  }
}

void Poser::ApplyWish(const std::string& name, const Json& value, const Scope& scope, bool mirrored,
                      Stance& stance) const {
  const int node = figure.NodeNamed(name);
  // A bare value is short for a turn: [0, 90, 0] reads as {"turn": [0, 90, 0]}.
  const Json source = value.IsObject() ? value : Json::Members{{"turn", value}};
  const Fields fields{source, scope};
  fields.Allow("turn move scale reach in pole");
  const auto point = [&](std::string_view key) { return mirrored ? Mirrored(fields.Vector(key)) : fields.Vector(key); };

  Stance::Wish& wish = stance.wishes[node];
  if (fields.Find("reach")) {
    if (std::ranges::count(figure.limbs, node, &Limb::tip) == 0) throw DataError("only the tip of a limb can reach");
    wish.reach = point("reach");
    // Solve adds `move` to `reach`, so a move left by an earlier layer would shift the new target.
    // One given beside this reach is still applied below.
    wish.move = Vec3(0);
    wish.in = figure.NodeNamed(mirrored ? OtherSide(fields.Text("in")) : fields.Text("in"));
  }
  if (fields.Find("turn")) wish.turn = mirrored ? MirroredTurn(fields.Vector("turn")) : fields.Vector("turn");
  if (fields.Find("move")) wish.move = point("move");
  if (fields.Find("pole")) wish.pole = point("pole");
  wish.scale = fields.Number("scale", wish.scale);
  for (const Limb& limb : figure.limbs) {
    // Turning the upper node drops the tip's whole wish; otherwise an earlier reach would be
    // solved afterwards and override the turn.
    if (limb.upper == node && fields.Find("turn")) stance.wishes.erase(limb.tip);
  }
}

std::vector<const Limb*> Poser::Reaching(const Stance& stance) const {
  std::vector<const Limb*> limbs;
  for (const Limb& limb : figure.limbs) {
    if (stance.wishes.contains(limb.tip) && stance.wishes.at(limb.tip).reach) limbs.push_back(&limb);
  }
  std::ranges::stable_partition(limbs, [&](const Limb* limb) {
    // Walks up from the node that holds the target; meeting the upper node of a limb means that
    // limb has to be solved first.
    for (int node = stance.wishes.at(limb->tip).in; node > 0; node = figure.nodes[node].parent) {
      if (std::ranges::count(figure.limbs, node, &Limb::upper) > 0) return false;
    }
    return true;
  });
  return limbs;
}

Pose Poser::Solve(const Stance& stance) const {
  Pose pose = figure.RestPose();
  for (const auto& [node, wish] : stance.wishes) {
    if (wish.reach) continue;
    pose[node] = {pose[node].position + wish.move, pose[node].rotation * FromEuler(wish.turn), wish.scale};
  }
  for (const Limb* limb : Reaching(stance)) {
    const Stance::Wish& wish = stance.wishes.at(limb->tip);
    // The target is taken relative to `in` as posed by now, including limbs solved earlier in this
    // loop.
    const Frame tip = figure.Locate(pose, wish.in) * Frame{*wish.reach + wish.move, FromEuler(wish.turn)};
    const Quat body = figure.Locate(pose, figure.nodes[limb->upper].parent).rotation;
    // Without a pole, the limb's own bend direction is used, turned along with the node it hangs
    // from.
    SolveLimb(figure, *limb, {{tip.position, tip.rotation}, wish.pole.value_or(body * limb->bend)}, pose);
  }
  return pose;
}

Stance Poser::MirrorImage(const Stance& stance) const {
  const auto opposite = [&](int node) { return figure.NodeNamed(OtherSide(figure.nodes[node].name)); };
  Stance image;
  for (auto [node, wish] : stance.wishes) {
    wish.turn = MirroredTurn(wish.turn);
    wish.move = Mirrored(wish.move);
    if (wish.reach) wish.reach = Mirrored(*wish.reach);
    if (wish.pole) wish.pole = Mirrored(*wish.pole);
    wish.in = opposite(wish.in);
    image.wishes[opposite(node)] = wish;
  }
  return image;
}

}  // namespace df::Modelling
