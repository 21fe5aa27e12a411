#pragma once

#include <string>

#include "platform/render/frame_plan.h"
#include "platform/render/gl/gpu_cache.h"
#include "platform/render/gl/shader_library.h"
#include "platform/render/graphics.h"

namespace df {

/// Carries out frame plans with OpenGL. Its context must be current whenever it is made, used or destroyed.
class FramePainter {
 public:
  FramePainter();

  /// Draws into the window's own buffer, or into one that `ReadPicture` reads.
  FrameStatistics Paint(const FramePlan& plan, IVec2 size, bool toWindow);
  Image ReadPicture() const;

  const std::string& DeviceName() const { return deviceName; }

 private:
  /// Geometry that is sent anew each time it is drawn.
  struct Stream {
    Stream(std::size_t stride, std::initializer_list<VertexAttribute> layout);

    template <class Vertex>
    void Fill(const std::vector<Vertex>& newVertices, const std::vector<std::uint32_t>& newIndices) const;

    GlName array, vertices, indices;
  };

  void PrepareShaders();
  void PaintPass(const FramePlan::Pass& pass, RenderTarget& target, IVec2 size);
  void PaintShadows(const FramePlan::Pass& pass);
  void PaintMeshes(const DrawList& list, unsigned passSwitches);
  void PaintBatch(const DrawList::Batch& batch, unsigned passSwitches);
  void SetMaterial(const Material& material, const DrawList::Batch& batch, unsigned switches);
  void PaintSky(const CameraUniforms& uniforms);
  void PaintQuads(const DrawList& list);
  void PaintOverlay(const Overlay& overlay, IVec2 size);
  void SetCamera(const CameraUniforms& uniforms) const;
  void DrawTriangles(std::uint32_t firstIndex, std::uint32_t indexCount, std::size_t copies = 1);

  std::string deviceName;
  ShaderLibrary shaders;
  GpuCache cache;
  GlName cameraBuffer;
  GlName noVertices;
  Stream quadStream;
  Stream overlayStream;
  ShadowMaps shadowMaps;
  RenderTarget scene;
  RenderTarget picture;
  FrameStatistics statistics;
  std::vector<Mesh::Section> depthSections;  // a shadow's draws of the current batch, kept for their room
  bool upsideDown = false;
  int preparedQuality = -1;
};

}  // namespace df
