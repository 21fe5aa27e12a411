#pragma once

#include <memory>
#include <vector>

#include "platform/render/window.h"

namespace df {

/// The inside of this folder: where a peer's pictures go, with its OpenGL context. The defaults are those of a surface
/// that nobody sees.
class Surface {
 public:
  /// Both raise `GraphicsError`.
  static std::unique_ptr<Surface> OnScreen(const WindowOptions& options);
  static std::unique_ptr<Surface> OffScreen(IVec2 size);

  virtual ~Surface() = default;

  virtual void MakeCurrent() = 0;
  virtual IVec2 Size() const = 0;
  virtual void Resize(IVec2 size) = 0;
  virtual void Present() {}
  virtual void Poll(std::vector<WindowEvent>& /*events*/) {}
  virtual void SetFullScreen(bool /*on*/) {}
  virtual void SetPointerCaptured(bool /*captured*/) {}
  virtual void SetTextInput(bool /*on*/) {}
  virtual std::string Clipboard() const { return clipboard; }
  virtual void SetClipboard(const std::string& text) { clipboard = text; }

 private:
  std::string clipboard;
};

}  // namespace df
