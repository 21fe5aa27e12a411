#pragma once

#include <vector>

#include "platform/core/curve.h"
#include "platform/core/random.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace df {

/// Smoke, sparks, blood, flames and snow. Particles leave along the object's forward axis. A pair `[least, most]`, or
/// one number for both, is drawn anew for each particle, and curves run from 0 at its birth to 1 at its end.
///
///     "ParticleSystem": {"burst": 12, "duration": 0.6, "life": [0.3, 0.6], "speed": [1, 3], "spread": 35,
///                        "gravity": 9, "size": [0.03, 0.06], "color": [[0, "#8a1010"], [1, "#8a101000"]]}
///
/// Without a window it keeps time but makes no particles. While stopped it costs nothing.
class ParticleSystem final : public Renderer {
 public:
  static void Describe(Type<ParticleSystem>& type);

  ParticleSystem() { shadows = Shadows::off; }

  /// These three also act on the systems below its object. `Play` starts over unless it is looping already, `Stop`
  /// lets the particles live out their lives, and `Clear` removes them.
  void Play();
  void Stop();
  void Clear();

  /// Emitting, or with particles that may still live.
  bool IsPlaying() const { return routine.Running(); }
  bool IsEmitting() const { return emitting; }
  void MoveParticles(Vec3 offset) {
    for (Particle& particle : particles) particle.origin += offset;
  }

  /// Removes the particles that are not nearer than `radius` to a point of the world.
  void KeepWithin(Vec3 center, float radius);
  std::size_t ParticleCount() const { return particles.size(); }

  bool playOnEnable = true;
  bool loop = false;
  float duration = 1;  ///< seconds of emitting, unless it loops
  float rate = 0;      ///< particles a second
  int burst = 0;       ///< particles at the start
  int maxParticles = 500;

  /// Particles end at the first of `collisionLayers` on their way.
  bool collides = false;
  LayerMask collisionLayers = LayerMask::All();

 private:
  struct Particle {
    Vec3 origin;
    Vec3 velocity;
    double born = 0;
    float life = 0;
    float end = 0;  // its life, cut short by a collision
    float size = 0;
    float phase = 0;
  };

  void OnEnable() override;
  void OnDisable() override;
  Bounds ComputeBounds() override;
  void Submit(DrawList& list) override;

  void Begin();
  Routine Run();
  void Emit(int count);
  float TimeOfImpact(const Particle& particle) const;
  Vec3 PlaceAt(const Particle& particle, float age) const;
  float Draw(Vec2 range) { return random.Float(range.x, range.y); }

  Vec3 box;           // the size of the space they are born in
  float spread = 20;  // degrees from the forward axis; 180 is every way
  Vec2 life{1};
  Vec2 speed{1};
  Vec2 size{0.1f};
  float gravity = 0;  // metres a second squared; negative rises
  float drag = 0;     // the share of their speed lost in a second, compounded
  Vec3 wind;          // added to their velocity
  float sway = 0;     // metres from side to side
  float stretch = 0;  // above 0 they are streaks of that many seconds' travel
  Curve sizeOverLife{{{0, 1}}};
  Gradient color{{{0, kWhite}}};
  QuadStyle::Shape shape = QuadStyle::Shape::soft;
  ImageRef image;
  bool glows = false;          // they add their own light instead of being lit
  bool followsObject = false;  // they move with the object, as a muzzle flash must

  std::vector<Particle> particles;
  RandomSource random{0};
  RoutineHandle routine;
  double began = 0;
  bool emitting = false;
};

}  // namespace df
