#pragma once

#include "platform/model/image.h"
#include "platform/render/gl/gl_name.h"

namespace df {

/// A picture with a depth buffer to draw into, which ends up in a texture.
class RenderTarget {
 public:
  /// Makes it anew if it differs, and binds it for drawing.
  void Bind(IVec2 newSize, int newSamples);

  /// Brings what was drawn into the texture, and leaves that bound for reading.
  void Resolve() const;

  /// After `Resolve`.
  Image Read() const;

  unsigned ColorTexture() const { return texture; }
  unsigned Framebuffer() const { return samples > 0 ? sampled : plain; }

 private:
  void Create();
  GlName Attach(unsigned attachment, unsigned format) const;

  IVec2 size;
  int samples = 0;
  GlName texture, plain;
  GlName sampledColor, sampled;
  GlName depth;
};

/// The sun's depth pictures, one in each layer of a texture.
class ShadowMaps {
 public:
  void Bind(int newSize, int newCount, int layer);
  unsigned DepthTexture() const { return texture; }

 private:
  int size = 0;
  int count = 0;
  GlName texture, framebuffer;
};

}  // namespace df
