#pragma once

#include "platform/model/image.h"
#include "platform/render/camera.h"
#include "rig/rig_command.h"
#include "testbed/test_bed.h"

namespace df {

/// The base of each "look ..." command: it makes a peer with an off-screen window, and saves the picture that the
/// subject makes there. Errors that the peer logs are printed, and make the exit status 1.
class LookCommand : public RigCommand {
 public:
  void Describe(CommandOptions& options) final;
  int Run() final;

 protected:
  virtual void DescribeSubject(CommandOptions& options) = 0;

  /// Runs with the peer current.
  virtual Image Look(TestBed& bed) = 0;

  IVec2 size{1280, 720};
  BedPeer* peer = nullptr;

 private:
  std::string out = "look.png";
  int quality = 2;
};

/// The base of the subjects that stand on snow in the sun, with the camera turned to them.
class PortraitCommand : public LookCommand {
 protected:
  void DescribeSubject(CommandOptions& options) override;

  /// Pictures whatever is within the box.
  Image Portrait(const Bounds& box) const;

  /// Lays out `count` captioned pictures, each of which `make` draws in a window of the right size.
  Image Grid(int count, int columns, const std::function<Image(int index, std::string& caption)>& make) const;

  float yaw = 215;
  float pitch = 14;
  float zoom = 1;
  Vec3 shift;
  bool studio = false;
};

}  // namespace df
