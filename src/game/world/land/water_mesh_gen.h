#pragma once

#include "platform/model/mesh.h"
#include "platform/scene/component.h"

namespace df {

class DayNightManager;
class MeshRenderer;

/// The sea: a sheet of water that travels with the local player at sea level, and shows only on the sea's side of the
/// map. It tells the lighting when the camera "camT" dives. Its object needs a `MeshRenderer` and a `WaterSurface`.
class WaterMeshGen final : public Component {
 public:
  enum class MeshType { Plane, Circle };

  static void Describe(Type<WaterMeshGen>& type);

  /// The index of a vertex of the ring around the ring `Center`; the middle for -1.
  static int GetPoint(int Center, int Extent);

  void ProceduralMeshGeneration();
  void RemoveMesh();
  const std::shared_ptr<const Mesh>& GeneratedMesh() const { return m_generateMesh; }

  Ref<Object> camT;
  Vec3 m_Size{200, 30, 200};
  Vec2 m_meshDensity{50, 50};  ///< vertices in 40 m
  MeshType m_MeshType = MeshType::Plane;

 private:
  void OnStart() override;
  void Update() override;
  void FollowSeaLevel();

  void SizeGeneration();
  int CalculatePolysRequired() const;
  void VerticesGeneration();
  void TriangleGeneration();
  void UVGeneration();
  void ClearMeshData();
  static void NormalGeneration(Mesh& mesh);
  static void BoundsGeneration(Mesh& mesh) { mesh.RecomputeBounds(); }

  Ref<DayNightManager> DNM;
  Ref<MeshRenderer> mr;
  float seaLevel = -10;
  bool waterEnabled = true;
  bool upNormal = true;
  Quat upRot;
  Quat downRot = FromEuler(180, 0, 0);
  int m_height = 0;

  Vec2 m_uvScale;
  Vec3 m_sizeScale;
  IVec2 m_numberOfPoints;
  std::vector<int> m_triangles;
  std::vector<Vec3> m_vertices;
  std::vector<Vec2> m_uvs;
  std::shared_ptr<const Mesh> m_generateMesh;
};

}  // namespace df
