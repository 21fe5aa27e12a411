/*
 * Turns the keys of each clip into evenly spaced poses. BuildClips resolves `like` and `let`, then
 * a ClipBuilder reads the keys, completes them to cover the whole length and solves their poses.
 * For each sample, MomentAt picks four neighbouring keys and Sample blends them node by node,
 * after which limbs that reach for a target are solved again. A clip without keys is sampled
 * straight from its `pose`, which may depend on the time `t`.
 */
#include "bake/models/clip_builder.h"

#include "bake/models/skeleton.h"

namespace df::Modelling {
namespace {

constexpr float kSamplesPerSecond = 30;
// Short clips get extra samples: 0.2 s would give 6 intervals and gets 12, while 2 s gives 60.
constexpr int kFewestIntervals = 12;

struct Ease {
  std::string_view name;
  /// Null for a curve that flows through the neighbouring keys.
  float (*shape)(float);
};

constexpr Ease kEases[] = {
    {"smooth", nullptr},
    {"linear", [](float t) { return t; }},
    {"in", [](float t) { return t * t; }},
    {"out", [](float t) { return 1 - (1 - t) * (1 - t); }},
    {"inOut", [](float t) { return t * t * (3 - 2 * t); }},
    {"step", [](float t) { return t >= 1 ? 1.f : 0.f; }},
};

struct Key {
  float time;
  Stance stance;
  /// How this key is approached.
  const Ease* ease = kEases;
  // Filled in at the end of ReadKeys, once the stance is final.
  Pose pose;
};

/// A moment between the middle two of four keys.
struct Moment {
  std::array<const Key*, 4> keys;
  // Not always the keys' own times: in a loop, a key borrowed from the lap before or after is
  // shifted by the clip's length.
  std::array<float, 4> times;
  float fraction;

  /// Never overshoots, so that a held pose is still and a planted foot stays planted.
  float Blend(float before, float from, float to, float after) const {
    // The key being approached decides. A shaped ease looks at the middle two keys alone.
    if (keys[2]->ease->shape) return glm::mix(from, to, keys[2]->ease->shape(fraction));
    const auto slope = [&](float a, float b, int first) {
      // Beyond the ends of a clip that does not loop, a key stands in for its own neighbour. The
      // lower limit avoids dividing by zero there, and the slope comes out 0, so the motion starts
      // and ends at rest.
      return (b - a) / std::max(times[first + 1] - times[first], 1e-4f);
    };
    // The harmonic mean of the slopes on both sides, or 0 where they differ in sign or one is
    // flat, which stops the curve from swinging past a key. Slopes of 2 and 6 over half a second
    // give 3 * 0.5 = 1.5.
    const auto tangent = [&](float a, float b) { return a * b > 0 ? 2 * a * b / (a + b) * (times[2] - times[1]) : 0; };
    const float middle = slope(from, to, 1), t = fraction;
    const float start = tangent(slope(before, from, 0), middle), end = tangent(middle, slope(to, after, 2));
    // A cubic Hermite curve: the smooth step between the values, plus what the two tangents add.
    return glm::mix(from, to, t * t * (3 - 2 * t)) + t * (1 - t) * (start * (1 - t) - end * t);
  }

  template <class Vector>
  Vector Blend(const std::array<Vector, 4>& values) const {
    Vector result;
    for (int i = 0; i < Vector::length(); ++i)
      result[i] = Blend(values[0][i], values[1][i], values[2][i], values[3][i]);
    return result;
  }

  Frame BlendFrames(const std::array<Frame, 4>& frames) const {
    std::array<Vec4, 4> places;
    std::array<Quat, 4> turns;
    for (int i = 0; i < 4; ++i) {
      places[i] = Vec4(frames[i].position, frames[i].scale);
      // A quaternion and its negative are the same rotation. Each takes the sign nearer to the one
      // before it, or the blend would go the long way round.
      turns[i] = i > 0 && glm::dot(turns[i - 1], frames[i].rotation) < 0 ? -frames[i].rotation : frames[i].rotation;
    }
    const Vec4 place = Blend(places);
    // Blending number by number does not keep a quaternion at unit length.
    return {Vec3(place), glm::normalize(Blend(turns)), place.w};
  }
};

class ClipBuilder {
 public:
  ClipBuilder(const Figure& figure, const Poser& poser, const Fields& source)
      : figure(figure), poser(poser), source(source), loop(source.Flag("loop")) {}

  Clip Build(const std::string& name) {
    source.Allow("like let length loop pose keys mirror alternate events");
    const std::span<const Json> rows = source.List("keys");
    // By default the clip ends at its last key, or after 1 second without keys. This has to be
    // known before ReadKeys, as ScopeAt divides by it.
    length = source.Number("length",
                           rows.empty() ? 1 : source.scope.Numbers(Json::Array{rows.back().AsArray().at(0)}, 1)[0]);
    if (length <= 0) throw DataError("the clip has no length");
    const int intervals = std::max(kFewestIntervals, CeilToInt(length * kSamplesPerSecond));
    if (!rows.empty()) ReadKeys(rows);

    Clip clip{name, length, {}, Json::Members{{"loop", loop}, {"events", Events()}}};
    // Both ends are sampled, so there is one sample more than there are intervals.
    for (int i = 0; i <= intervals; ++i) {
      const float time = length * i / intervals;
      clip.samples.push_back(keys.empty() ? Solve(BaseAt(time)) : Sample(MomentAt(time)));
    }
    return clip;
  }

 private:
  Scope ScopeAt(float time) const {
    Scope scope = source.scope;
    scope.Set("t", time / length);
    return scope;
  }

  Stance BaseAt(float time) const {
    Stance stance;
    if (const Json* pose = source.json.Find("pose")) poser.Apply(*pose, ScopeAt(time), stance);
    return stance;
  }

  Pose Solve(const Stance& stance) const {
    return poser.Solve(source.Flag("mirror") ? poser.MirrorImage(stance) : stance);
  }

  Key ReadKey(const Json::Array& row) const {
    if (row.size() < 2) throw DataError("a key is [time, pose] or [time, pose, ease]");
    Key key{source.scope.Number(row[0])};
    if (!keys.empty() && key.time <= keys.back().time) throw DataError("keys go in order of time");
    // A key written as an object without `use` changes only what it names and keeps the rest of
    // the key before. Others start afresh from the clip's `pose`.
    const bool continues = !keys.empty() && row[1].IsObject() && !row[1].Find("use");
    key.stance = continues ? keys.back().stance : BaseAt(key.time);
    poser.Apply(row[1], ScopeAt(key.time), key.stance);
    if (row.size() > 2) key.ease = std::ranges::find(kEases, row[2].AsString(), &Ease::name);
    // Only a name that was looked up can fail here, so `row[2]` exists whenever the message is
    // made.
    if (key.ease == std::end(kEases)) throw DataError(fmt::format("there is no ease {}", row[2].Dump()));
    return key;
  }

  void ReadKeys(std::span<const Json> rows) {
    for (const Json& row : rows) {
      keys.push_back(Within(fmt::format("key {}", keys.size() + 1), [&] { return ReadKey(row.AsArray()); }));
    }
    // The second half repeats the first in mirror image: with a length of 1, keys at 0 and 0.25
    // return at 0.5 and 0.75. For the times to stay in order, the written keys must lie before the
    // middle, which takes an explicit `length`. The loop runs over a copy because it adds to
    // `keys`.
    if (source.Flag("alternate")) {
      for (const Key& key : std::vector(keys))
        keys.push_back({key.time + length / 2, poser.MirrorImage(key.stance), key.ease});
    }
    if (keys.front().time > 0) keys.insert(keys.begin(), {0, BaseAt(0)});
    // A loop closes on its first stance, which is why the key at 0 is put in first; other clips
    // hold their last. From here on there are at least two keys.
    if (keys.back().time < length) keys.push_back({length, (loop ? keys.front() : keys.back()).stance});
    for (Key& key : keys) {
      if (source.Flag("mirror")) key.stance = poser.MirrorImage(key.stance);
      key.pose = poser.Solve(key.stance);
    }
  }

  Moment MomentAt(float time) const {
    const int last = keys.size() - 1;
    int from = 0;
    while (from + 1 < last && keys[from + 1].time <= time) ++from;
    Moment moment{};
    for (int i = 0; i < 4; ++i) {
      // In a loop the last key stands for the first again, so wrapping skips `last` places, not
      // `last + 1`. With four keys, the one before key 0 is key 2, a length earlier, and the one
      // after key 3 is key 1, a length later.
      const int index = from + i - 1, laps = !loop ? 0 : index < 0 ? -1 : index > last;
      moment.keys[i] = &keys[std::clamp(index - laps * last, 0, last)];
      moment.times[i] = moment.keys[i]->time + laps * length;
    }
    moment.fraction = InverseLerp(moment.times[1], moment.times[2], time);
    return moment;
  }

  Pose Sample(const Moment& moment) const {
    const auto& [a, b, c, d] = moment.keys;
    Pose pose;
    for (std::size_t node = 0; node < figure.nodes.size(); ++node) {
      pose.push_back(moment.BlendFrames({a->pose[node], b->pose[node], c->pose[node], d->pose[node]}));
    }
    const std::vector<const Limb*> later = poser.Reaching(c->stance);
    for (const Limb* limb : poser.Reaching(b->stance)) {
      // A limb that reaches at only one of the two keys keeps the plain blend of its joints.
      if (std::ranges::count(later, limb) > 0) FollowTarget(*limb, moment, pose);
    }
    return pose;
  }

  /// A limb that reaches at both keys moves its tip between them, rather than its joints.
  void FollowTarget(const Limb& limb, const Moment& moment, Pose& pose) const {
    const int in = moment.keys[1]->stance.wishes.at(limb.tip).in;
    // Where both keys reach in the same space, the tip is blended there, so it stays with whatever
    // moves that space. Otherwise space 0 serves for both.
    const int space = in == moment.keys[2]->stance.wishes.at(limb.tip).in ? in : 0;
    std::array<Frame, 4> tips;
    std::array<Vec3, 4> poles;
    for (int i = 0; i < 4; ++i) {
      const Reach reach = ReachOf(figure, limb, moment.keys[i]->pose);
      tips[i] = figure.Locate(moment.keys[i]->pose, space).Inverted() * reach.tip;
      poles[i] = reach.pole;
    }
    // Back out of the space as it lies in the blended pose, so the nodes have to be blended before
    // this.
    const Frame tip = figure.Locate(pose, space) * moment.BlendFrames(tips);
    SolveLimb(figure, limb, {{tip.position, tip.rotation}, moment.Blend(poles)}, pose);
  }

  Json Events() const {
    Json events = Json::Array();
    for (const Json& entry : source.List("events")) {
      const Json::Array& row = entry.AsArray();
      if (row.size() < 2) throw DataError("an event is [time, name] or [time, name, argument]");
      const float time = source.scope.Number(row[0]);
      // Both ends count as inside. Events stay as written: neither `alternate` nor a loop repeats
      // them.
      if (time < 0 || time > length) throw DataError(fmt::format("the event {} lies outside the clip", row[1].Dump()));
      Json event = Json::Members{{"time", time}, {"name", row[1].AsString()}};
      if (row.size() > 2) event["argument"] = row[2];
      events.Push(event);
    }
    return events;
  }

  const Figure& figure;
  const Poser& poser;
  // Refers to the caller's fields. BuildClips passes a temporary, so the builder must not be kept
  // beyond the expression that makes it.
  const Fields& source;
  bool loop;
  float length = 0;
  std::vector<Key> keys;
};

}  // namespace

std::vector<Clip> BuildClips(const Figure& figure, const Poser& poser, const Fields& file) {
  std::vector<Clip> clips;
  std::map<std::string, Json> earlier;
  for (const Json::Member& member : file.Members("clips")) {
    Within("clip " + member.key, [&] {
      Json source = member.value;
      if (const Json* like = member.value.Find("like")) {
        if (!earlier.contains(like->AsString())) throw DataError(fmt::format("no clip {} comes before", like->Dump()));
        // The earlier clip is stored with its own `like` resolved, so chains work; members written
        // here win over inherited ones.
        source = earlier.at(like->AsString());
        source.Merge(member.value);
      }
      // A fresh copy for each clip, so that one clip's `let` does not reach the next.
      Scope scope = file.scope;
      scope.SetAll(source.Find("let"));
      clips.push_back(ClipBuilder(figure, poser, {source, scope}).Build(scope.Text(member.key)));
      // Stored under the key as written, not the text made from it, so that is the name `like` has
      // to use.
      earlier[member.key] = source;
    });
  }
  return clips;
}

}  // namespace df::Modelling
