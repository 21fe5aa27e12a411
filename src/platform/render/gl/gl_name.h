#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace df {

/// Owns one object of the OpenGL context that is current whenever it is made or destroyed.
class GlName {
 public:
  using Generate = void (*)(int count, unsigned* names);
  using Delete = void (*)(int count, const unsigned* names);

  GlName() = default;
  GlName(Generate generate, Delete release) : release(release) { generate(1, &name); }
  GlName(GlName&& other) noexcept : name(std::exchange(other.name, 0)), release(other.release) {}
  GlName& operator=(GlName other) noexcept {
    std::swap(name, other.name);
    std::swap(release, other.release);
    return *this;
  }
  ~GlName() {
    if (name) release(1, &name);
  }

  operator unsigned() const { return name; }

  // Each of these also binds what it makes.
  static GlName Buffer(unsigned target);
  static GlName VertexArray();
  static GlName Framebuffer();
  static GlName Renderbuffer();

  /// Smoothly filtered, and not repeating.
  static GlName Texture(unsigned target);

 private:
  unsigned name = 0;
  Delete release = nullptr;
};

/// One input of a vertex shader, as it lies in a buffer.
struct VertexAttribute {
  enum class Type { real, fraction, byte };  // a float; a byte that stands for 0 to 1; a whole byte

  int count = 0;
  Type type = Type::real;
  std::size_t offset = 0;
};

/// Feeds the inputs from `firstLocation` on from the bound buffer.
void SetVertexLayout(unsigned firstLocation, std::size_t stride, std::initializer_list<VertexAttribute> attributes,
                     bool perInstance = false);

}  // namespace df
