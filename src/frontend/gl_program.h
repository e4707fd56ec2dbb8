#pragma once
// What every painter of the window does the same way with OpenGL: building a shader program, and
// setting up a flat pass over the screen in pixels.
#include <string>
#include <string_view>

namespace cd::gfx {

// Compiles and links a vertex and a fragment shader. 0 on failure, with an error that names the
// program (`what`, as "overlay") and carries the driver's log.
unsigned linkProgram(const char* vertex, const char* fragment, std::string_view what, std::string& error);

// A pass drawn over everything in screen pixels, y down: no depth test, blended by alpha, with
// the program in use told the screen's size in its uScreen uniform.
void beginScreenPass(unsigned program, int width, int height);

}  // namespace cd::gfx
