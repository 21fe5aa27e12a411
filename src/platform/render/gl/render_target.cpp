/*
 * Draws into framebuffers whose results end up in textures. Bind rebuilds the storage only when
 * the size or sample count changes; after drawing, Resolve copies multisampled colour into the
 * texture, and Read takes its pixels from the framebuffer that Resolve leaves bound. ShadowMaps
 * keeps one framebuffer and attaches a different layer of its depth texture at each Bind.
 */
#include "platform/render/gl/render_target.h"

#include <GLES3/gl3.h>

namespace df {

void RenderTarget::Bind(IVec2 newSize, int newSamples) {
  if (newSize != size || newSamples != samples) {
    size = newSize;
    samples = newSamples;
    Create();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
  glViewport(0, 0, size.x, size.y);
}

// Attaches to whichever framebuffer is bound at the time. With 0 samples the storage is an
// ordinary, single-sampled one.
GlName RenderTarget::Attach(unsigned attachment, unsigned format) const {
  GlName buffer = GlName::Renderbuffer();
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
  return buffer;
}

void RenderTarget::Create() {
  texture = GlName::Texture(GL_TEXTURE_2D);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
  plain = GlName::Framebuffer();
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Making a framebuffer also binds it, so the depth buffer below goes to the sampled one if there
  // is one, and otherwise to the plain one.
  sampled = samples > 0 ? GlName::Framebuffer() : GlName();
  sampledColor = samples > 0 ? Attach(GL_COLOR_ATTACHMENT0, GL_RGBA8) : GlName();
  depth = Attach(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTarget::Resolve() const {
  if (samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sampled);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain);
    // Resolving samples requires both rectangles to be the same.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, plain);
}

Image RenderTarget::Read() const {
  Image image(size.x, size.y);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // OpenGL delivers the bottom row first. Of 5 rows, 0 and 4 then 1 and 3 change places, and row 2
  // stays.
  for (int row = 0; row < size.y / 2; ++row) {
    std::swap_ranges(&image.At(0, row), &image.At(0, row) + size.x, &image.At(0, size.y - 1 - row));
  }
  for (ColorBytes& pixel : image.pixels) {
    // Alpha 0 would divide by zero, and at 255 the division changes nothing. In between it undoes
    // the multiplying: 0.25 at alpha 0.5 becomes 0.5.
    if (pixel.a == 0 || pixel.a == 255) continue;
    const Color multiplied = pixel.ToColor();
    pixel = ColorBytes::From((multiplied * (1 / multiplied.a)).WithAlpha(multiplied.a));
  }
  return image;
}

void ShadowMaps::Bind(int newSize, int newCount, int layer) {
  if (newSize != size || newCount != count) {
    size = newSize;
    count = newCount;
    texture = GlName::Texture(GL_TEXTURE_2D_ARRAY);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_DEPTH_COMPONENT16, size, size, count);
    // Makes shadow samplers return the result of a depth comparison instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    framebuffer = GlName::Framebuffer();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture, 0, layer);
  glViewport(0, 0, size, size);
}

}  // namespace df
