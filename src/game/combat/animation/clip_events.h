#pragma once

#include <string>
#include <vector>

#include "platform/scene/template.h"

// The components that turn the events of a player's clips into actions and effects. The first-person arms and the body
// each have a set, beside their animator.

namespace df {

class ParticleSystem;
class PlayerAnimations;

/// A host runs the arms and the body together, so one of each pair is `disableOnHost`: idle wherever a server runs.
class ClipEventScript : public Component {
 public:
  static void Describe(Type<ClipEventScript>& type);

 protected:
  void OnWake() override;
  bool Acts() const;

  Ref<PlayerAnimations> PA;

 private:
  bool disableOnHost = false;
};

/// The moments at which a swing lands and a throw lets go.
class ShotEvent final : public ClipEventScript {
 public:
  static void Describe(Type<ShotEvent>& type);

 private:
  void PlayShotEvent();
  void PreThrow();
  void Throw();
};

/// What falls out of a weapon and goes into it during a reload.
class WeaponAnimsReceiver final : public ClipEventScript {
 public:
  static void Describe(Type<WeaponAnimsReceiver>& type);

 private:
  void PlayEmptyEject();
  void PlayBulletsEject();
  void AppearBox();
  void DropBox();
};

class PlayFootSteps final : public ClipEventScript {
 public:
  static void Describe(Type<PlayFootSteps>& type);

 private:
  void PlayFootStep();
};

/// Particles at a node of the weapon in hands. Copies of `effect` are made there as they are needed.
class WeaponFX : public ClipEventScript {
 public:
  static void Describe(Type<WeaponFX>& type);

  bool isEnable = true;

 protected:
  /// Tells whether this is the script that acts.
  bool Play();

 private:
  static constexpr std::size_t kMostCopies = 8;

  Template effect;
  std::string node;
  std::vector<Ref<ParticleSystem>> pss;
};

class PlayGunFireFX final : public WeaponFX {
 public:
  static void Describe(Type<PlayGunFireFX>& type);

 private:
  void PlayGunFirePS();
};

class PlayShellFX final : public WeaponFX {
 public:
  static void Describe(Type<PlayShellFX>& type);

 private:
  void PlayShellPS() { Play(); }
};

class PlayRevolverShellFX final : public WeaponFX {
 public:
  static void Describe(Type<PlayRevolverShellFX>& type);

 private:
  void PlayRevolverShellPS() { Play(); }
};

class PlayShotgunShellFX final : public WeaponFX {
 public:
  static void Describe(Type<PlayShotgunShellFX>& type);

 private:
  void PlayShotgunShellPS() { Play(); }
};

}  // namespace df
