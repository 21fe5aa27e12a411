/*
 * Turns a frame plan into OpenGL calls. Paint compiles shaders when the quality level has changed,
 * paints the passes into their textures or a shared scene buffer, scales that buffer to the output
 * and lays the overlay on top. Within a pass come the shadow maps, the opaque meshes, the sky, the
 * see-through meshes and the quads, in that order. The steps hand on OpenGL state, such as the
 * depth mask, blending, the bound framebuffer and the one camera buffer, so moving a step means
 * checking what it inherits and leaves behind.
 */
#include "platform/render/gl/frame_painter.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

namespace df {
namespace {

using enum VertexAttribute::Type;
using enum ShaderLibrary::Switch;
using QuadVertex = DrawList::QuadVertex;

constexpr float kLeastRenderScale = 0.1f;
constexpr float kGreatestRenderScale = 2;

void Switch(GLenum feature, bool on) { on ? glEnable(feature) : glDisable(feature); }

void ClearColor(Color color) {
  // Colours are premultiplied by alpha, as the blend function set in the constructor expects: red
  // 1 at alpha 0.5 is stored as 0.5.
  glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

unsigned LightingSwitches(const CameraUniforms& uniforms) {
  unsigned switches = uniforms.pixelLamps > 0 ? kLamps : 0u;
  if (uniforms.shadowDistance > 0) switches |= kShadows | (Graphics::CurrentQuality().softShadows ? kSoftShadows : 0u);
  return switches;
}

/// A shadow map takes only depth, to which the materials make no difference, so runs of opaque sections that follow
/// each other in the indices are drawn as one.
void MergeForDepth(std::vector<Mesh::Section>& sections) {
  // Packs the list in place; kept never runs past the section being read, so nothing unread is
  // overwritten. Opaque sections given as first index and count, (0, 30), (30, 12), (60, 6),
  // become (0, 42), (60, 6).
  std::size_t kept = 0;
  for (const Mesh::Section& section : sections) {
    Mesh::Section* last = kept > 0 ? &sections[kept - 1] : nullptr;
    if (last && !last->material.blend && !section.material.blend &&
        last->firstIndex + last->indexCount == section.firstIndex) {
      last->indexCount += section.indexCount;
    } else {
      sections[kept++] = section;
    }
  }
  sections.resize(kept);
}

}  // namespace

// The vertex array is made first and stays bound, so that it records the index buffer and the
// layout that follow. The layout in turn refers to the vertex buffer bound at that moment.
FramePainter::Stream::Stream(std::size_t stride, std::initializer_list<VertexAttribute> layout)
    : array(GlName::VertexArray()),
      vertices(GlName::Buffer(GL_ARRAY_BUFFER)),
      indices(GlName::Buffer(GL_ELEMENT_ARRAY_BUFFER)) {
  SetVertexLayout(0, stride, layout);
}

template <class Vertex>
void FramePainter::Stream::Fill(const std::vector<Vertex>& newVertices,
                                const std::vector<std::uint32_t>& newIndices) const {
  glBindVertexArray(array);
  // The vertex array brings back its index buffer but not this binding, which is global, so the
  // vertex buffer is bound by hand.
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glBufferData(GL_ARRAY_BUFFER, std::span(newVertices).size_bytes(), newVertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::span(newIndices).size_bytes(), newIndices.data(), GL_STREAM_DRAW);
}

FramePainter::FramePainter()
    : deviceName(reinterpret_cast<const char*>(glGetString(GL_RENDERER))),
      cameraBuffer(GlName::Buffer(GL_UNIFORM_BUFFER)),
      noVertices(GlName::VertexArray()),
      quadStream(sizeof(QuadVertex), {{3, real, offsetof(QuadVertex, position)},
                                      {2, real, offsetof(QuadVertex, uv)},
                                      {4, fraction, offsetof(QuadVertex, color)},
                                      {3, real, offsetof(QuadVertex, style)}}),
      overlayStream(sizeof(Overlay::Vertex), {{2, real, offsetof(Overlay::Vertex, position)},
                                              {2, real, offsetof(Overlay::Vertex, uv)},
                                              {4, fraction, offsetof(Overlay::Vertex, color)}}) {
  SetCamera({});
  // Binding point 0 keeps this buffer for good; SetCamera only refills it.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, cameraBuffer);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LEQUAL);
}

FrameStatistics FramePainter::Paint(const FramePlan& plan, IVec2 size, bool toWindow) {
  if (std::exchange(preparedQuality, Graphics::Quality()) != Graphics::Quality()) PrepareShaders();
  statistics = {};
  cache.DropOrphans();

  const float scale = std::clamp(Graphics::Settings().renderScale, kLeastRenderScale, kGreatestRenderScale);
  const IVec2 sceneSize = glm::max(IVec2(Vec2(size) * scale), 1);
  scene.Bind(sceneSize, Graphics::CurrentQuality().samples);
  // Cleared here because a pass clears the colour only if its camera asks for a plain background,
  // and a plan may have no passes at all.
  ClearColor(kBlack);
  for (const FramePlan::Pass& pass : plan.passes) {
    if (pass.target) {
      PaintPass(pass, cache.TargetOf(pass.target), pass.target->Size());
      // Resolved at once, so that the passes after it can show the finished texture.
      cache.TargetOf(pass.target).Resolve();
    } else {
      PaintPass(pass, scene, sceneSize);
    }
  }

  if (!toWindow) picture.Bind(size, 0);
  scene.Resolve();
  // Only the drawing side is bound here. The blit reads from the framebuffer that is bound for
  // reading once the scene is resolved.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? 0 : picture.Framebuffer());
  glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                    sceneSize == size ? GL_NEAREST : GL_LINEAR);
  // Painted after the scaling, at the output's full size, so a low render scale does not blur it.
  PaintOverlay(plan.overlay, size);
  if (const GLenum error = glGetError()) Log::Error("OpenGL reported error {:#x}", error);
  return statistics;
}

/// The first frame of a quality level compiles what a fight may need later: the bodies that bend, see-through things,
/// and the dead that dissolve, by day and by night, with and without lamps about.
void FramePainter::PrepareShaders() {
  const unsigned shadows = kShadows | (Graphics::CurrentQuality().softShadows ? kSoftShadows : 0u);
  // The bits of kind stand for skinned (1), dissolving (2) and blended (4), so 5 is a skinned,
  // blended body. With four lightings, each with and without texture, that makes 64 lit variants.
  for (unsigned kind = 0; kind < 8; ++kind) {
    const unsigned bodies = (kind & 1 ? kSkinned : 0u) | (kind & 2 ? kDissolving : 0u);
    shaders.Prepare("mesh", kDepthOnly | bodies);
    for (const unsigned lighting : {0u, unsigned{kLamps}, shadows, shadows | kLamps}) {
      for (const unsigned textured : {0u, unsigned{kTextured}}) {
        shaders.Prepare("mesh", lighting | bodies | textured | (kind & 4 ? kBlended : 0u));
      }
    }
  }
  for (const unsigned textured : {0u, unsigned{kTextured}}) {
    shaders.Prepare("quad", textured);
    shaders.Prepare("overlay", textured);
  }
  shaders.Prepare("sky");
}

Image FramePainter::ReadPicture() const {
  picture.Resolve();
  return picture.Read();
}

// Replaces the buffer's whole storage, so draws already issued keep the camera they were given.
// The struct is copied byte for byte and must match the shaders' block.
void FramePainter::SetCamera(const CameraUniforms& uniforms) const {
  glBindBuffer(GL_UNIFORM_BUFFER, cameraBuffer);
  glBufferData(GL_UNIFORM_BUFFER, sizeof uniforms, &uniforms, GL_STREAM_DRAW);
}

// Draws from the vertex array that is bound. OpenGL wants the start in bytes, so firstIndex 6
// becomes 24; 36 indices in 10 copies count as 120 triangles.
void FramePainter::DrawTriangles(std::uint32_t firstIndex, std::uint32_t indexCount, std::size_t copies) {
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)), copies);
  statistics.triangles += static_cast<int>(indexCount / 3 * copies);
  ++statistics.drawCalls;
}

void FramePainter::PaintPass(const FramePlan::Pass& pass, RenderTarget& target, IVec2 size) {
  glEnable(GL_DEPTH_TEST);
  // The pass before ended with depth writes off, and clearing depth obeys the mask too: without
  // this the old depth would stay.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  PaintShadows(pass);

  // A texture has its top row first, and OpenGL draws from the bottom up.
  upsideDown = pass.target != nullptr;
  CameraUniforms uniforms = pass.uniforms;
  // Mirroring the picture also reverses the winding of every triangle, which PaintBatch makes up
  // for through upsideDown.
  if (upsideDown) uniforms.viewProjection = Compose({}, {}, {1, -1, 1}) * uniforms.viewProjection;
  SetCamera(uniforms);
  target.Bind(size, Graphics::CurrentQuality().samples);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (pass.clear == Camera::Clear::color) ClearColor(pass.background);

  PaintMeshes(pass.list, LightingSwitches(uniforms));
  // From here on depth is tested but no longer written, so see-through things are hidden by opaque
  // ones and not by one another. The sky must precede them, as they blend with what is already
  // there.
  glDepthMask(GL_FALSE);
  if (pass.clear == Camera::Clear::sky) PaintSky(uniforms);
  glEnable(GL_BLEND);
  PaintMeshes(pass.list, LightingSwitches(uniforms) | kBlended);
  PaintQuads(pass.list);
}

void FramePainter::PaintShadows(const FramePlan::Pass& pass) {
  // With no lists nothing is drawn, but the maps are still bound below. A pass that shares shadows
  // thus finds those of the pass before, which relies on painting the passes in the plan's order.
  const int count = static_cast<int>(pass.shadowLists.size());
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, so that lit surfaces do not shadow themselves.
  glPolygonOffset(1.2f, 2);
  for (int map = 0; map < count; ++map) {
    shadowMaps.Bind(Graphics::CurrentQuality().shadowMapSize, count, map);
    glClear(GL_DEPTH_BUFFER_BIT);
    SetCamera({.viewProjection = pass.shadowLists[map].GetView().viewProjection});
    PaintMeshes(pass.shadowLists[map], kDepthOnly);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glActiveTexture(GL_TEXTURE0 + ShaderLibrary::kShadowTextureUnit);
  glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMaps.DepthTexture());
  glActiveTexture(GL_TEXTURE0);
}

// Expects a sorted list, near to far. The blended pass walks it backwards, so that near things
// blend over far ones.
void FramePainter::PaintMeshes(const DrawList& list, unsigned passSwitches) {
  const std::vector<DrawList::Batch>& batches = list.Batches();
  for (std::size_t i = 0; i < batches.size(); ++i) {
    PaintBatch(batches[passSwitches & kBlended ? batches.size() - 1 - i : i], passSwitches);
  }
}

void FramePainter::PaintBatch(const DrawList::Batch& batch, unsigned passSwitches) {
  const Mesh::Section whole{0, static_cast<std::uint32_t>(batch.mesh->indices.size())};
  // A material given to the batch covers the whole mesh, which makes its sections pointless.
  const bool asOne = batch.material || batch.mesh->sections.empty();
  const unsigned switches = passSwitches | (batch.joints.empty() ? 0u : kSkinned) |
                            (batch.dissolving ? kDissolving : 0u) | (batch.water ? kWater : 0u);
  std::span<const Mesh::Section> sections = asOne ? std::span(&whole, 1) : std::span(batch.mesh->sections);
  if (passSwitches & kDepthOnly && sections.size() > 1) {
    depthSections.assign(sections.begin(), sections.end());
    MergeForDepth(depthSections);
    sections = depthSections;
  }
  bool bound = false;
  for (const Mesh::Section& section : sections) {
    const Material& material = batch.material ? *batch.material : section.material;
    // PaintPass sends each batch through here twice, and a section is drawn only in the pass that
    // suits it; water counts as see-through whatever its material says. Shadow maps get only the
    // opaque pass, so blended sections and water throw no shadow.
    if ((material.blend || batch.water) != ((passSwitches & kBlended) != 0)) continue;
    if (!std::exchange(bound, true)) {
      cache.BindMesh(batch.mesh);
      glBindBuffer(GL_ARRAY_BUFFER, cache.InstanceBuffer());
      glBufferData(GL_ARRAY_BUFFER, std::span(batch.instances).size_bytes(), batch.instances.data(), GL_STREAM_DRAW);
      // Front faces are clockwise. A mirrored copy and an upside-down picture each reverse that,
      // and both together cancel out. Culling would otherwise remove the visible sides.
      glFrontFace(batch.mirrored == upsideDown ? GL_CW : GL_CCW);
    }
    SetMaterial(material, batch, switches);
    DrawTriangles(section.firstIndex, section.indexCount, batch.instances.size());
  }
}

void FramePainter::SetMaterial(const Material& material, const DrawList::Batch& batch, unsigned switches) {
  const bool depthOnly = switches & kDepthOnly;
  const bool textured = material.texture && !depthOnly;
  // Must come before the uniforms, which are set on the program in use.
  shaders.Use("mesh", switches | (textured ? kTextured : 0u));
  if (textured) cache.BindImage(material.texture, true);
  Switch(GL_CULL_FACE, !material.doubleSided && !batch.water && !depthOnly);
  glUniform4fv(shaders.Uniform("materialColor"), 1, glm::value_ptr(material.color.Rgba()));
  glUniform4fv(shaders.Uniform("emission"), 1, glm::value_ptr(Vec4(material.emission.Rgb(), batch.material ? 1 : 0)));
  if (batch.joints.empty()) return;
  // Each joint is three rows of four floats, sent as a matrix of three columns, so the shader sees
  // it transposed.
  glUniformMatrix3x4fv(shaders.Uniform("joints"), batch.joints.size(), GL_FALSE, glm::value_ptr(batch.joints[0][0]));
}

void FramePainter::PaintSky(const CameraUniforms& uniforms) {
  Mat4 aroundEye = uniforms.viewProjection;
  aroundEye[3] = {0, 0, -1, 0};  // a direction has no use for the camera's place or its depth range
  shaders.Use("sky");
  glUniformMatrix4fv(shaders.Uniform("toDirection"), 1, GL_FALSE, glm::value_ptr(glm::inverse(aroundEye)));
  glDisable(GL_CULL_FACE);
  glBindVertexArray(noVertices);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++statistics.triangles;
  ++statistics.drawCalls;
}

void FramePainter::PaintQuads(const DrawList& list) {
  constexpr std::array<std::uint32_t, 6> kCorners{0, 1, 2, 0, 2, 3};
  const std::vector<DrawList::Quad>& quads = list.Quads();
  if (quads.empty()) return;
  std::vector<QuadVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const DrawList::Quad& quad : quads) {
    // Counted before the corners are added: the second quad gets 4, 5, 6, 4, 6, 7.
    for (const std::uint32_t corner : kCorners) indices.push_back(vertices.size() + corner);
    vertices.insert(vertices.end(), quad.corners.begin(), quad.corners.end());
  }
  quadStream.Fill(vertices, indices);

  glDisable(GL_CULL_FACE);
  // Joins only neighbours with the same image, to keep the order from far to near. Images A, A, B,
  // A take three calls, and the one for B starts at index 12.
  for (std::size_t first = 0, end = 0; first < quads.size(); first = end) {
    const std::shared_ptr<const Image>& image = quads[first].image;
    while (end < quads.size() && quads[end].image == image) ++end;
    shaders.Use("quad", image ? kTextured : 0u);
    if (image) cache.BindImage(image, false);
    DrawTriangles(first * kCorners.size(), (end - first) * kCorners.size());
  }
}

void FramePainter::PaintOverlay(const Overlay& overlay, IVec2 size) {
  // The passes left the viewport at their own targets' sizes.
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  overlayStream.Fill(overlay.Vertices(), overlay.Indices());
  for (const Overlay::Batch& batch : overlay.Batches()) {
    shaders.Use("overlay", batch.texture ? kTextured : 0u);
    glUniform2fv(shaders.Uniform("windowSize"), 1, glm::value_ptr(Vec2(size)));
    if (batch.texture) cache.BindTexture(batch.texture);
    Switch(GL_SCISSOR_TEST, batch.scissor.has_value());
    if (batch.scissor) {
      // Clamping both corners to the window and the extent to 0 keeps a negative size, which
      // OpenGL rejects, from glScissor. A box from (-5, 10) to (100.4, 50) in a larger window
      // starts at (0, 10) and measures 100 by 40.
      const auto pixel = [&](Vec2 at) { return IVec2(glm::round(glm::clamp(at, Vec2(0), Vec2(size)))); };
      const IVec2 corner = pixel(batch.scissor->min), extent = glm::max(pixel(batch.scissor->max) - corner, 0);
      glScissor(corner.x, corner.y, extent.x, extent.y);
    }
    DrawTriangles(batch.firstIndex, batch.indexCount);
  }
  // The scissor would also cut the clears and blits of the next frame.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace df
