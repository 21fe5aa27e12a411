#pragma once

#include <memory>
#include <unordered_map>

#include "platform/model/mesh.h"
#include "platform/render/gl/render_target.h"
#include "platform/render/texture.h"

namespace df {

/// The graphics card's copies of meshes and pictures. Each is made when first drawn, and goes after its original.
class GpuCache {
 public:
  GpuCache();

  /// Binds the mesh's vertices, and as its instances whatever is put into `InstanceBuffer`.
  void BindMesh(const std::shared_ptr<const Mesh>& mesh);
  unsigned InstanceBuffer() const { return instances; }

  void BindImage(const std::shared_ptr<const Image>& image, bool repeating);
  void BindTexture(const std::shared_ptr<Texture>& texture);
  RenderTarget& TargetOf(const std::shared_ptr<Texture>& texture) { return targets[texture]; }

  void DropOrphans();

 private:
  template <class Copy>
  class Copies {
   public:
    /// An empty one for an original that is new, even if an earlier one had the same address.
    template <class Original>
    Copy& operator[](const std::shared_ptr<Original>& original) {
      Entry& entry = entries[original.get()];
      if (entry.original.expired()) entry = {original, Copy()};
      return entry.copy;
    }

    void DropOrphans() {
      std::erase_if(entries, [](const auto& pair) { return pair.second.original.expired(); });
    }

   private:
    struct Entry {
      std::weak_ptr<const void> original;
      Copy copy;
    };

    std::unordered_map<const void*, Entry> entries;
  };

  struct MeshBuffers {
    GlName array, vertices, influences, indices;
  };

  MeshBuffers Upload(const Mesh& mesh) const;
  void BindCoverage(const std::shared_ptr<Texture>& texture);

  GlName instances;
  Copies<MeshBuffers> meshes;
  Copies<GlName> pictures;
  Copies<RenderTarget> targets;
};

}  // namespace df
