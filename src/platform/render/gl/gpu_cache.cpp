/*
 * Copies meshes, images and textures into OpenGL objects when they are first bound, and after that
 * binds the copy it already has. The tables are keyed by the original, and a new entry holds an
 * empty name, which is the sign that an upload is due. BindTexture picks the route by the
 * texture's kind; coverage textures also send the rows changed since the last bind. Making,
 * binding and dropping copies need the OpenGL context to be current.
 */
#include "platform/render/gl/gpu_cache.h"

#include <GLES3/gl3.h>

#include "platform/render/draw_list.h"

namespace df {
namespace {

using enum VertexAttribute::Type;

// Position, normal, colour and uv take locations 0 to 3, joints and weights 4 and 5, and the five
// inputs of an instance 6 to 10.
constexpr unsigned kFirstInfluenceLocation = 4;
constexpr unsigned kFirstInstanceLocation = 6;

template <class T>
GlName FilledBuffer(unsigned target, const std::vector<T>& elements) {
  GlName buffer = GlName::Buffer(target);
  glBufferData(target, elements.size() * sizeof(T), elements.data(), GL_STATIC_DRAW);
  return buffer;
}

/// Colours are multiplied by their alpha first, or clear pixels would bleed into the edges when filtered.
GlName UploadImage(Image image) {
  for (ColorBytes& pixel : image.pixels) {
    // Adding 127 rounds to the nearest value: 101 at alpha 128 gives 13055 / 255 = 51, where plain
    // division would give 50.
    for (std::uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) *channel = (*channel * pixel.a + 127) / 255;
  }
  GlName texture = GlName::Texture(GL_TEXTURE_2D);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  return texture;
}

}  // namespace

// Coverage has one byte to a pixel, so its rows need not be multiples of four bytes long, as the
// default alignment would assume.
GpuCache::GpuCache() : instances(GlName::Buffer(GL_ARRAY_BUFFER)) { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }

GpuCache::MeshBuffers GpuCache::Upload(const Mesh& mesh) const {
  using Vertex = Mesh::Vertex;
  MeshBuffers buffers{GlName::VertexArray()};
  // The index buffer's binding is recorded in the bound vertex array, so the array has to be made
  // first.
  buffers.indices = FilledBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  buffers.vertices = FilledBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  SetVertexLayout(0, sizeof(Vertex),
                  {{3, real, offsetof(Vertex, position)},
                   {3, real, offsetof(Vertex, normal)},
                   {4, fraction, offsetof(Vertex, color)},
                   {2, real, offsetof(Vertex, uv)}});
  if (!mesh.influences.empty()) {
    buffers.influences = FilledBuffer(GL_ARRAY_BUFFER, mesh.influences);
    SetVertexLayout(kFirstInfluenceLocation, sizeof(Mesh::Influence),
                    {{4, byte, offsetof(Mesh::Influence, joints)}, {4, real, offsetof(Mesh::Influence, weights)}});
  }
  // The mesh arrays share this one buffer for their instances, so it is filled anew for whatever
  // is drawn next.
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  SetVertexLayout(kFirstInstanceLocation, sizeof(MeshInstance),
                  {{4, real, 0},
                   {4, real, sizeof(Vec4)},
                   {4, real, 2 * sizeof(Vec4)},
                   {4, fraction, offsetof(MeshInstance, tint)},
                   {2, real, offsetof(MeshInstance, dissolve)}},
                  true);
  return buffers;
}

void GpuCache::BindMesh(const std::shared_ptr<const Mesh>& mesh) {
  MeshBuffers& buffers = meshes[mesh];
  if (!buffers.array) buffers = Upload(*mesh);
  glBindVertexArray(buffers.array);
}

void GpuCache::BindImage(const std::shared_ptr<const Image>& image, bool repeating) {
  GlName& texture = pictures[image];
  if (!texture) texture = UploadImage(*image);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Wrapping is a state of the texture, not of the binding, so it is set at each bind in case the
  // last user wanted the other mode.
  for (const GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
    glTexParameteri(GL_TEXTURE_2D, axis, repeating ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  }
}

void GpuCache::BindCoverage(const std::shared_ptr<Texture>& texture) {
  GlName& name = pictures[texture];
  // Takes the changed rows and leaves an empty range, so that binding again uploads nothing. Rows
  // 3 up to 10 become an upload of 7 rows, starting 3 * width bytes in.
  int first = std::exchange(texture->firstChangedRow, 0), end = std::exchange(texture->endChangedRow, 0);
  if (!name) {
    name = GlName::Texture(GL_TEXTURE_2D);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, texture->size.x, texture->size.y);
    // The single stored channel is read back as all four, which makes coverage act as white
    // already multiplied by its alpha.
    for (const GLenum channel : {GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A}) {
      glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
    }
    // New storage has undefined contents, so the whole height is sent whatever range was marked.
    first = 0;
    end = texture->size.y;
  }
  glBindTexture(GL_TEXTURE_2D, name);
  if (first == end) return;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, texture->size.x, end - first, GL_RED, GL_UNSIGNED_BYTE,
                  &texture->coverage[static_cast<std::size_t>(first) * texture->size.x]);
}

void GpuCache::BindTexture(const std::shared_ptr<Texture>& texture) {
  switch (texture->kind) {
    case Texture::Kind::image: return BindImage(texture->image, false);
    case Texture::Kind::coverage: return BindCoverage(texture);
    case Texture::Kind::target:
      // A target that was never bound has no colour texture yet, so a one-pixel image takes its
      // place. Being static, it never expires and is uploaded once per cache.
      static const auto clear = std::make_shared<const Image>(1, 1);
      const unsigned drawn = targets[texture].ColorTexture();
      return drawn ? glBindTexture(GL_TEXTURE_2D, drawn) : BindImage(clear, false);
  }
}

void GpuCache::DropOrphans() {
  meshes.DropOrphans();
  pictures.DropOrphans();
  targets.DropOrphans();
}

}  // namespace df
