#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "platform/render/surface.h"

namespace df {
namespace {

/// One for the process, and never closed: unloading the driver would only make its caches look like leaks.
EGLDisplay SharedDisplay() {
  static const EGLDisplay display = [] {
    const EGLDisplay opened = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglInitialize(opened, nullptr, nullptr) ? opened : EGL_NO_DISPLAY;
  }();
  return display;
}

/// A context without a window, so it works with no display and whatever video driver the process otherwise uses.
class OffScreenSurface final : public Surface {
 public:
  explicit OffScreenSurface(IVec2 size) : size(size) {
    const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    if (SharedDisplay()) context = eglCreateContext(SharedDisplay(), EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, version);
    if (!context) throw GraphicsError("OpenGL ES 3.0 is not available for drawing off screen.");
  }

  ~OffScreenSurface() override {
    eglMakeCurrent(SharedDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(SharedDisplay(), context);
  }

  void MakeCurrent() override { eglMakeCurrent(SharedDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
  void Present() override { glFinish(); }
  IVec2 Size() const override { return size; }
  void Resize(IVec2 newSize) override { size = newSize; }

 private:
  IVec2 size;
  EGLContext context = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<Surface> Surface::OffScreen(IVec2 size) { return std::make_unique<OffScreenSurface>(size); }

}  // namespace df
