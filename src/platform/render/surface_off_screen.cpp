#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#include <vector>

#include "platform/render/surface.h"

namespace df {
namespace {

/// One for the process, ended as the process ends, which stops the driver's threads before the leak checker's last
/// look. The driver itself stays loaded, so that what it never frees is still known as its own.
class SharedDisplay {
 public:
  static EGLDisplay Get() {
    static const SharedDisplay display;
    return display.handle;
  }

 private:
  SharedDisplay() {
    const EGLDisplay opened = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (!eglInitialize(opened, nullptr, nullptr)) return;
    handle = opened;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* kept) {
          if (std::string_view(info->dlpi_name).ends_with("_dri.so")) {
            static_cast<std::vector<void*>*>(kept)->push_back(dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD));
          }
          return 0;
        },
        &drivers);
  }
  ~SharedDisplay() {
    if (handle == EGL_NO_DISPLAY) return;
    eglMakeCurrent(handle, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(handle);
    eglReleaseThread();
  }

  EGLDisplay handle = EGL_NO_DISPLAY;
  std::vector<void*> drivers;  // held, never closed
};

/// A context without a window, so it works with no display and whatever video driver the process otherwise uses.
class OffScreenSurface final : public Surface {
 public:
  explicit OffScreenSurface(IVec2 size) : size(size) {
    const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    if (SharedDisplay::Get())
      context = eglCreateContext(SharedDisplay::Get(), EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, version);
    if (!context) throw GraphicsError("OpenGL ES 3.0 is not available for drawing off screen.");
  }

  ~OffScreenSurface() override {
    eglMakeCurrent(SharedDisplay::Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(SharedDisplay::Get(), context);
  }

  void MakeCurrent() override { eglMakeCurrent(SharedDisplay::Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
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
