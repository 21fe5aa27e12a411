/*
 * Carries a look command from its options to a saved PNG, and gives subjects the means to picture
 * a box or a sheet of them. Run sets up the peer, window and quality before it calls the subject's
 * Look. Portrait builds a camera, sun and ground around a box, captures the window and removes
 * them again. Grid shrinks the window to one cell and calls back for each picture.
 */
#include "rig/look/look_command.h"

#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "rig/look/caption.h"
#include "rig/stage.h"

namespace df {

void LookCommand::Describe(CommandOptions& options) {
  DescribeSubject(options);
  options.Add("--out", &out, "The PNG file to write");
  options.Add("--size", &size, "Width,height in pixels");
  options.Add("--quality", &quality, "The quality level");
}

int LookCommand::Run() {
  if (size.x < 1 || size.y < 1) throw std::runtime_error("--size must be at least 1,1");
  TestBed bed;
  peer = &bed.AddPeer("look");
  const Peer::Scope scope = peer->Enter();
  Window::Open({.size = size, .offScreen = true});
  Graphics::SetQuality(quality);
  Look(bed).Save(out);
  fmt::print("{} ({} triangles, {} draw calls)\n", out, Graphics::LastFrame().triangles,
             Graphics::LastFrame().drawCalls);

  // Taken after the picture is saved, so the PNG exists even when logged errors make the exit
  // status 1.
  const std::vector<std::string> errors = bed.TakeErrors();
  for (const std::string& error : errors) fmt::print(stderr, "{}\n", error);
  return errors.empty() ? 0 : 1;
}

void PortraitCommand::DescribeSubject(CommandOptions& options) {
  options.Add("--yaw", &yaw, "Where the camera faces; 180 shows the front and 270 the right side");
  options.Add("--pitch", &pitch, "How far the camera looks down");
  options.Add("--zoom", &zoom, "Above 1 is closer");
  options.Add("--shift", &shift, "Moves the point looked at by x,y,z");
  options.Add("--studio", &studio, "Even light on a dark ground, as in the interface");
}

Image PortraitCommand::Portrait(const Bounds& box) const {
  constexpr float kSunTurn = 55;  // from behind the camera
  constexpr float kFieldOfView = 30;
  if (box.Empty()) throw std::runtime_error("There is nothing to see");

  Camera& camera = Stage::AddCamera({}, yaw, pitch);
  camera.fieldOfView = kFieldOfView;
  // Zoom shrinks the box to be framed: at 2, half its size has to fit, so the camera comes closer.
  camera.Frame(Bounds::Around(box.Center() + shift, box.Size() / zoom), 1.15f);
  camera.nearClip = Distance(camera.Position(), box.Center() + shift) / 20;
  camera.studioLight = studio;
  // From below, the ground would hide the subject, so a negative pitch gets the plain background
  // and no ground, as the studio does.
  camera.clear = studio || pitch < 0 ? Camera::Clear::color : Camera::Clear::sky;
  camera.background = {0.16f, 0.18f, 0.21f};
  Light& sun = Stage::AddSun(yaw + kSunTurn);
  Object& ground = Stage::AddGround(box.min.y - 0.002f);
  ground.Get<Renderer>()->tint = {0.6f, 0.64f, 0.68f};  // so that a snowy roof stands out
  ground.SetActive(camera.clear == Camera::Clear::sky);

  Image picture = Window::Capture();
  // Grid may call this many times in one scene; left in place, the suns and grounds would add up.
  for (Object* object : {&camera.GetObject(), &sun.GetObject(), &ground}) object->DestroyNow();
  return picture;
}

Image PortraitCommand::Grid(int count, int columns, const std::function<Image(int, std::string&)>& make) const {
  // Rounds up, so 7 pictures in 3 columns take 3 rows.
  const int rows = (count + columns - 1) / columns;
  // Whole pixels per cell, at least 1: a width of 1280 in 3 columns gives 426, and a sheet 1278
  // wide.
  const IVec2 cell = glm::max(size / IVec2(columns, rows), 1);
  Window::Resize(cell);
  Image grid(cell.x * columns, cell.y * rows, {0, 0, 0, 255});
  for (int i = 0; i < count; ++i) {
    std::string caption;
    Image picture = make(i, caption);
    WriteCaption(picture, caption);
    grid.Paste(picture, i % columns * cell.x, i / columns * cell.y);
  }
  return grid;
}

}  // namespace df
