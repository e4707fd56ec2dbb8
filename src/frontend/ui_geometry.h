#pragma once
// The corners the UI pass sends to the graphics card for one widget: a rectangle in screen
// pixels (origin top-left, y down), turned about its centre and, for a radial fill, cut to the
// part that a clockwise sweep from the top has covered. No OpenGL here, so it is tested alone.
#include <vector>

#include "platform/ui/gui.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace cd::gfx {

struct UiVertex {
  float x, y;  // screen pixels
  float u, v;  // texture, v = 0 at the top of the picture
};

// The four corners of the rectangle as a triangle strip (top-left, top-right, bottom-left,
// bottom-right before turning), turned clockwise by `degrees` about its centre, with the
// texture's sub-rectangle (u0, v0)-(u1, v1) spread over them.
std::vector<UiVertex> turnedQuad(const UiRect& rect, float degrees, float u0 = 0, float v0 = 0, float u1 = 1,
                                 float v1 = 1);

// A radial fill as a triangle fan: the centre, then the edge of the rectangle from the middle of
// its top edge clockwise over `fraction` (0..1) of a full turn. Empty when nothing shows. The
// texture is pinned to the rectangle, so the picture stays put while the sweep grows.
std::vector<UiVertex> radialFan(const UiRect& rect, float fraction, float degrees);

// A label's pixel size on a screen drawn at `scale` pixels per reference unit.
int labelPixels(int fontSize, float scale);
// The pixel size of the immediate-mode buttons' and labels' text at the GUI's scale.
int guiLabelPixels(float scale);

// Where a rendered label of width x height pixels sits in its rectangle: on the side or in the
// middle that the alignment names, on whole pixels. It may stick out of a rectangle too small.
UiRect placeText(const UiRect& rect, TextAlignment alignment, int width, int height);

}  // namespace cd::gfx
