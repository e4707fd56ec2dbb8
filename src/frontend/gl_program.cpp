/*
 * Turns a pair of shader sources into a linked program and sets the GL state for drawing in screen
 * pixels. Failures come back as 0 with the reason in error, and what was created up to then is
 * deleted.
 */
#include "frontend/gl_program.h"

#include <epoxy/gl.h>

namespace cd::gfx {

namespace {

GLuint compileStage(GLenum kind, const char* source, std::string_view what, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[1024] = {};
  glGetShaderInfoLog(s, sizeof log, nullptr, log);
  error = std::string(what) + " shader does not compile: " + log;
  glDeleteShader(s);
  return 0;
}

}  // namespace

unsigned linkProgram(const char* vertex, const char* fragment, std::string_view what, std::string& error) {
  GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, what, error);
  if (!vs) return 0;
  GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, what, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  char log[1024] = {};
  glGetProgramInfoLog(p, sizeof log, nullptr, log);
  error = std::string(what) + " shaders do not link: " + log;
  glDeleteProgram(p);
  return 0;
}

// Leaves depth testing off and blending on, so the caller must restore what later passes need.
void beginScreenPass(unsigned program, int width, int height) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program);
  // Writes to the program in use, so it has to follow glUseProgram.
  glUniform2f(glGetUniformLocation(program, "uScreen"), float(width), float(height));
}

}  // namespace cd::gfx
