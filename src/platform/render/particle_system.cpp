/*
 * Emits particles from a routine and draws each as a quad or a streak, placed by its age. Begin
 * picks a seed and starts Run, which on each frame removes the ended particles, marks the bounds
 * as changed and emits what the rate calls for. A particle keeps only its state at birth, and
 * ComputeBounds, Submit and KeepWithin all get its present place from PlaceAt. Disabling the
 * system stops the routine and drops the particles.
 */
#include "platform/render/particle_system.h"

#include "platform/physics/physics.h"
#include "platform/render/window.h"

namespace df {
namespace {

// Particles have chance of their own, so that a seeded game goes the same way with and without a window.
PeerLocal<RandomSource> seeds{RandomSource(1)};

}  // namespace

REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Describe(Type<ParticleSystem>& type) {
  type.Base<Renderer>();
  type.Field("playOnEnable", &ParticleSystem::playOnEnable);
  type.Field("loop", &ParticleSystem::loop);
  type.Field("duration", &ParticleSystem::duration);
  type.Field("rate", &ParticleSystem::rate);
  type.Field("burst", &ParticleSystem::burst);
  type.Field("maxParticles", &ParticleSystem::maxParticles);
  type.Field("collides", &ParticleSystem::collides);
  type.Field("collisionLayers", &ParticleSystem::collisionLayers);
  type.Field("box", &ParticleSystem::box);
  type.Field("spread", &ParticleSystem::spread);
  type.Field("life", &ParticleSystem::life);
  type.Field("speed", &ParticleSystem::speed);
  type.Field("size", &ParticleSystem::size);
  type.Field("gravity", &ParticleSystem::gravity);
  type.Field("drag", &ParticleSystem::drag);
  type.Field("wind", &ParticleSystem::wind);
  type.Field("sway", &ParticleSystem::sway);
  type.Field("stretch", &ParticleSystem::stretch);
  type.Field("sizeOverLife", &ParticleSystem::sizeOverLife);
  type.Field("color", &ParticleSystem::color);
  type.Field("shape", &ParticleSystem::shape);
  type.Field("image", &ParticleSystem::image);
  type.Field("glows", &ParticleSystem::glows);
  type.Field("followsObject", &ParticleSystem::followsObject);
  type.Operation("Play", &ParticleSystem::Play);
  type.Operation("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnEnable) Begin();
}

void ParticleSystem::OnDisable() {
  routine.Stop();
  emitting = false;
  particles.clear();
  Renderer::OnDisable();
}

void ParticleSystem::Play() {
  for (const Ref<ParticleSystem>& system : GetObject().GetAllInTree<ParticleSystem>()) system->Begin();
}

void ParticleSystem::Stop() {
  // Only the flag changes. The routine runs on to remove the remaining particles as they end.
  for (const Ref<ParticleSystem>& system : GetObject().GetAllInTree<ParticleSystem>()) system->emitting = false;
}

void ParticleSystem::KeepWithin(Vec3 center, float radius) {
  std::erase_if(particles, [&](const Particle& particle) {
    return Distance(PlaceAt(particle, static_cast<float>(Clock::Now() - particle.born)), center) >= radius;
  });
}

void ParticleSystem::Clear() {
  // Emitting is left as it is, so a system that is still emitting makes new particles after this.
  for (const Ref<ParticleSystem>& system : GetObject().GetAllInTree<ParticleSystem>()) system->particles.clear();
}

void ParticleSystem::Begin() {
  // A second call at the same moment is ignored, so enabling and playing together give one burst.
  // A system that does not loop starts over when called at a later time.
  if (!Running() || (emitting && (loop || began == Clock::Now()))) return;
  // One draw from the shared source for each start, so the number of particles a system makes does
  // not alter the seeds of the others.
  random = RandomSource(seeds->Bits());
  began = Clock::Now();
  emitting = true;
  // Ends the earlier run, so that two never emit at once. Particles already in flight stay.
  routine.Stop();
  routine = StartRoutine(Run());
}

Routine ParticleSystem::Run() {
  Emit(burst);
  double lastEmitted = Clock::Now();
  float owed = 0;
  // After the last emission it waits for the longest life, `life.y`, so that the erasing below
  // still reaches the last particles.
  while (emitting || Clock::Now() < lastEmitted + life.y) {
    co_await NextFrame();
    // Erasing before emitting frees room under `maxParticles` for this frame's new particles.
    std::erase_if(particles, [](const Particle& particle) { return Clock::Now() - particle.born >= particle.end; });
    BoundsChanged();
    if (!loop && Clock::Now() - began >= duration) emitting = false;
    if (!emitting || rate <= 0) continue;
    // The fraction is carried over: at a rate of 50 and 0.03 seconds a frame, 1.5 are owed, 1 is
    // emitted and 0.5 is kept, so the next frame emits 2. Particles refused by the limit are not
    // owed again.
    owed += rate * Clock::Delta();
    Emit(static_cast<int>(owed));
    owed -= std::floor(owed);
    lastEmitted = Clock::Now();
  }
}

void ParticleSystem::Emit(int count) {
  if (!Window::IsOpen()) return;
  for (; count > 0 && std::ssize(particles) < maxParticles; --count) {
    // Drawing the cosine rather than the angle spreads the directions evenly over the cone instead
    // of crowding them at its axis. A spread of 180 gives -1 to 1, the full sphere.
    const float ahead = random.Float(std::cos(spread * kDegToRad), 1);
    // The sideways part keeps the length at 1: 0.6 ahead leaves 0.8 sideways. The `max` keeps a
    // rounding error from giving the root a negative number.
    const Vec3 direction(Normalized(random.InUnitCircle()) * std::sqrt(std::max(0.f, 1 - ahead * ahead)), ahead);
    // Braced values are worked out in order, so the draws follow a fixed sequence. Reordering them
    // changes what a given seed makes.
    Particle particle{.origin = box * Vec3{Draw({-0.5f, 0.5f}), Draw({-0.5f, 0.5f}), Draw({-0.5f, 0.5f})},
                      .velocity = direction * Draw(speed),
                      .born = Clock::Now(),
                      .life = Draw(life),
                      .size = Draw(size),
                      .phase = Draw({0, 2 * kPi})};
    // Free particles go into world space once, at birth, so the object can move on without them.
    // This must come before TimeOfImpact, whose call to PlaceAt expects such an origin.
    if (!followsObject) {
      particle.origin = GetObject().ToWorld(particle.origin);
      particle.velocity = Rotation() * particle.velocity;
    }
    // Only `end` is cut short. The size and color curves are still read against the full `life`.
    particle.end = collides ? TimeOfImpact(particle) : particle.life;
    particles.push_back(particle);
  }
  BoundsChanged();
}

/// One ray at birth, along the straight line to where the particle would end.
float ParticleSystem::TimeOfImpact(const Particle& particle) const {
  const Vec3 from = PlaceAt(particle, 0), to = PlaceAt(particle, particle.life);
  const auto hit = Physics::Linecast(from, to, QueryFilter::Solids(collisionLayers));
  // With a life of 2 seconds, a hit 3 metres along a line of 4 ends the particle at 1.5 seconds.
  return hit ? particle.life * hit->distance / Distance(from, to) : particle.life;
}

/// A particle's path is a formula of its age, so nothing is simulated in the frames that are not drawn.
Vec3 ParticleSystem::PlaceAt(const Particle& particle, float age) const {
  // The seconds of travel at birth speed that drag leaves: with a drag of 1, one second counts as
  // about 0.63. Zero drag needs its own case, as the formula would divide by zero.
  const float coasted = drag > 0 ? (1 - std::exp(-drag * age)) / drag : age;
  // The fall under the same drag, for a gravity of 1: after one second 0.5 without drag, about
  // 0.37 with a drag of 1.
  const float fallen = drag > 0 ? (age - coasted) / drag : age * age / 2;
  const Vec3 flown = particle.origin + particle.velocity * coasted;
  const Vec3 swayed(std::sin(age * 1.7f + particle.phase), 0, std::cos(age * 1.3f + 2 * particle.phase));
  // Gravity, wind and sway are added after the change to world space, so turning the object does
  // not turn them. Sway grows over the first second, so that a particle starts at its origin.
  return (followsObject ? GetObject().ToWorld(flown) : flown) + kDown * (gravity * fallen) + wind * age +
         swayed * (sway * std::min(age, 1.f));
}

Bounds ParticleSystem::ComputeBounds() {
  if (image) image.Share();
  Bounds bounds;
  for (const Particle& particle : particles) {
    const float age = static_cast<float>(Clock::Now() - particle.born);
    bounds.Add(
        Bounds::Around(PlaceAt(particle, age), Vec3(particle.size * sizeOverLife.Evaluate(age / particle.life))));
  }
  return bounds;
}

void ParticleSystem::Submit(DrawList& list) {
  const QuadStyle style{.shape = shape, .glows = glows, .image = image ? image.Share() : nullptr};
  const View& view = list.GetView();
  for (const Particle& particle : particles) {
    const float age = static_cast<float>(Clock::Now() - particle.born);
    const float half = particle.size * sizeOverLife.Evaluate(age / particle.life) / 2;
    const Vec3 place = PlaceAt(particle, age);
    // The system is culled as a whole by its bounds, so single particles out of view are still
    // dropped here.
    if (!view.frustum.Touches(place, half)) continue;
    const Color now = color.Evaluate(age / particle.life) * tint;
    if (stretch > 0) {
      // A streak never reaches back past the birth: at age 0.1 with a stretch of 0.3 it starts at
      // the origin.
      list.AddBand(PlaceAt(particle, std::max(0.f, age - stretch)), place, 2 * half, now, style);
    } else {
      // Faces the camera, then turns about the line of sight by the particle's phase, so that
      // neighbours do not look alike.
      const Quat turned = view.rotation * AngleAxis(particle.phase * kRadToDeg, kForward);
      list.AddQuad(place, turned * kRight * half, turned * kUp * half, now, style);
    }
  }
}

}  // namespace df
