/*
 * Makes OpenGL objects paired with the functions that delete them, and describes vertex layouts to
 * the bound vertex array. Each new object is left bound, and callers build on that.
 */
#include "platform/render/gl/gl_name.h"

#include <GLES3/gl3.h>

namespace df {

GlName GlName::Buffer(unsigned target) {
  GlName buffer(glGenBuffers, glDeleteBuffers);
  glBindBuffer(target, buffer);
  return buffer;
}

GlName GlName::VertexArray() {
  GlName array(glGenVertexArrays, glDeleteVertexArrays);
  glBindVertexArray(array);
  return array;
}

GlName GlName::Framebuffer() {
  GlName framebuffer(glGenFramebuffers, glDeleteFramebuffers);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return framebuffer;
}

GlName GlName::Renderbuffer() {
  GlName renderbuffer(glGenRenderbuffers, glDeleteRenderbuffers);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  return renderbuffer;
}

GlName GlName::Texture(unsigned target) {
  GlName texture(glGenTextures, glDeleteTextures);
  glBindTexture(target, texture);
  // The default filter expects mipmaps, and a texture without them would count as incomplete.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Needs the vertex array and the vertex buffer bound beforehand, since each attribute remembers
// the buffer of that moment. Attributes take consecutive locations from firstLocation on.
void SetVertexLayout(unsigned firstLocation, std::size_t stride, std::initializer_list<VertexAttribute> attributes,
                     bool perInstance) {
  unsigned location = firstLocation;
  for (const auto& [count, type, offset] : attributes) {
    glEnableVertexAttribArray(location);
    // A fraction's bytes are scaled, so that 255 reaches the shader as 1.
    glVertexAttribPointer(location, count, type == VertexAttribute::Type::real ? GL_FLOAT : GL_UNSIGNED_BYTE,
                          type == VertexAttribute::Type::fraction, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    // A divisor of 1 moves on once per copy, 0 once per vertex.
    glVertexAttribDivisor(location++, perInstance);
  }
}

}  // namespace df
