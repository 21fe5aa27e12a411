#pragma once

#include <map>
#include <string_view>

#include "platform/render/gl/gl_name.h"

namespace df {

/// The programs of data/shaders, each compiled when a set of its switches is first asked for or prepared.
class ShaderLibrary {
 public:
  enum Switch : unsigned {
    kSkinned = 1 << 0,
    kTextured = 1 << 1,
    kBlended = 1 << 2,
    kDissolving = 1 << 3,
    kWater = 1 << 4,
    kDepthOnly = 1 << 5,
    kShadows = 1 << 6,
    kSoftShadows = 1 << 7,
    kLamps = 1 << 8,
  };

  static constexpr int kShadowTextureUnit = 1;  ///< the picture is in unit 0

  /// Makes a program the current one. `name` must be a literal. Raises `GraphicsError` if it does not compile.
  void Use(std::string_view name, unsigned switches = 0);

  /// Compiles a program ahead of its first use, so that no frame waits for it.
  void Prepare(std::string_view name, unsigned switches = 0);

  /// Where the current program has a uniform; the name must be a literal too.
  int Uniform(std::string_view name);

 private:
  struct Program {
    GlName name;
    std::map<std::string_view, int> uniforms;
  };

  std::map<std::pair<std::string_view, unsigned>, Program> programs;
  Program* current = nullptr;
};

}  // namespace df
