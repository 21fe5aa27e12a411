/*
 * Builds programs from shader files, one for each pair of name and switches, and remembers them
 * with the uniform locations asked for. Use compiles what is lacking and makes it current, while
 * Prepare only fills the table ahead of time. Uniform asks the program last chosen by Use, so Use
 * must come first, and must come again after a Prepare that compiled something.
 */
#include "platform/render/gl/shader_library.h"

#include <GLES3/gl3.h>

#include "platform/core/content.h"
#include "platform/render/window.h"

namespace df {
namespace {

// An entry's index is its bit in ShaderLibrary::Switch, so both must keep the same order: kWater
// is 1 << 4, and WATER has index 4.
constexpr std::array kSwitchNames{"SKINNED",    "TEXTURED", "BLENDED",      "DISSOLVING", "WATER",
                                  "DEPTH_ONLY", "SHADOWS",  "SOFT_SHADOWS", "LAMPS"};

/// Returns the compiler's remarks.
std::string AttachStage(unsigned program, GLenum stage, const std::string& body) {
  // The version has to be the first line of the source. Both stages share one body, which tells
  // them apart by VERTEX.
  const std::string source =
      fmt::format("#version 300 es\n{}{}", stage == GL_VERTEX_SHADER ? "#define VERTEX\n" : "", body);
  const char* text = source.c_str();
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  std::array<char, 1024> remarks{};
  glGetShaderInfoLog(shader, remarks.size(), nullptr, remarks.data());
  glAttachShader(program, shader);
  // Only marks the shader for deletion; it lives on while it is attached to the program.
  glDeleteShader(shader);
  return remarks.data();
}

GlName Compile(std::string_view name, unsigned switches) {
  const std::string file = fmt::format("shaders/{}.glsl", name);
  std::string body;
  for (std::size_t bit = 0; bit < kSwitchNames.size(); ++bit) {
    if (switches >> bit & 1) body += fmt::format("#define {}\n", kSwitchNames[bit]);
  }
  // Restarts the line count, so that the compiler's remarks give lines of the shader's own file
  // and not of the joined text.
  body += Content::Read("shaders/common.glsl") + "#line 1\n" + Content::Read(file);

  GlName program([](int, unsigned* made) { *made = glCreateProgram(); },
                 [](int, const unsigned* made) { glDeleteProgram(*made); });
  const std::string remarks =
      AttachStage(program, GL_VERTEX_SHADER, body) + AttachStage(program, GL_FRAGMENT_SHADER, body);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // The GlName frees the program on the way out, and the caller's entry stays empty, so the next
  // request compiles again.
  if (!linked) throw GraphicsError(fmt::format("{} does not compile: {}", file, remarks));

  glUseProgram(program);
  // A uniform is set on the program in use, hence the call before. A program without shadowMaps
  // yields location -1, which OpenGL ignores.
  glUniform1i(glGetUniformLocation(program, "shadowMaps"), ShaderLibrary::kShadowTextureUnit);
  return program;
}

}  // namespace

void ShaderLibrary::Use(std::string_view name, unsigned switches) {
  // References into a std::map stay valid as it grows, so `current` can point at an entry.
  Program& program = programs[{name, switches}];
  if (!program.name) program.name = Compile(name, switches);
  if (std::exchange(current, &program) != &program) glUseProgram(program.name);
}

void ShaderLibrary::Prepare(std::string_view name, unsigned switches) {
  Program& program = programs[{name, switches}];
  if (program.name) return;
  program.name = Compile(name, switches);
  current = nullptr;  // compiling made it the driver's current one
}

int ShaderLibrary::Uniform(std::string_view name) {
  const auto [entry, isNew] = current->uniforms.try_emplace(name);
  if (isNew) entry->second = glGetUniformLocation(current->name, name.data());
  return entry->second;
}

}  // namespace df
