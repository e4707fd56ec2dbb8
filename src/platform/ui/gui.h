#pragma once
// Immediate-mode buttons and labels, laid out afresh inside every component's onGui.
//
//   void onGui() override {
//     Gui::space(20);
//     Gui::beginHorizontal();
//     if (Gui::button("Rain")) startRain();
//     Gui::endHorizontal();
//   }
//
// Layout, in screen pixels (origin top-left, y down): elements flow downwards from the top left
// (below the strip the screen keeps clear, see UiSystem::reserveTop), or to
// the right inside beginHorizontal()/endHorizontal(), with a gap of 4 px after each element.
// space(n) moves the flow on by n px in its own direction. A row ends below its tallest element.
// Everyone's onGui shares one flow per frame, in the order the engine calls them.
//   button: 10 px per character of its label plus 8 px padding each side wide, 24 px tall
//   label:  10 px per character wide, 20 px tall
// Those sizes (and space's) are for a 720 px tall screen; every one of them scales with the
// screen height, as the canvases do, so the buttons are neither specks on a large window nor
// over the titles on a small one. The text inside is kTextSize at that height.
// A button returns true in the frame in which a pointer is lifted over it after going down over
// the same button. These elements sit above every canvas and take the pointer first.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect_transform.h"

namespace cd {

struct GuiItem {
  enum class Kind { Button, Label };
  Kind kind = Kind::Label;
  std::string text;
  UiRect rect;  // screen pixels, origin top-left, y down
};

class GuiLayout {
 public:
  static constexpr float kCharWidth = 10;
  static constexpr float kButtonPadding = 8;
  static constexpr float kButtonHeight = 24;
  static constexpr float kLabelHeight = 20;
  static constexpr float kGap = 4;
  static constexpr float kTextSize = 16;

  // Starts the frame's layout at this many pixels per reference unit (the canvases' scale
  // factor), flowing from `top` pixels down the screen; the last frame's elements are dropped.
  void beginFrame(float scale = 1, float top = 0);
  float scale() const { return scale_; }
  void space(float pixels);
  void beginHorizontal();
  void endHorizontal();
  bool button(std::string_view label);
  void label(std::string_view text);

  // The elements laid out by the latest GUI pass, in order: what the front end draws and what
  // the pointer hits until the next pass.
  const std::vector<GuiItem>& items() const { return items_; }
  // Index of the topmost button at a point (screen pixels), or -1.
  int buttonAt(Vec2 point) const;
  // A completed click on the element at this index of the current items; the button laid out
  // at the same place with the same label answers true in the next pass.
  void click(int index);
  // Forgets clicks once the pass that could see them is over.
  void endFrame() { clicks_.clear(); }

 private:
  struct Click {
    size_t index;
    std::string label;
  };
  UiRect place(float width, float height);
  std::vector<GuiItem> items_;
  std::vector<Click> clicks_;
  Vec2 cursor_{};
  int horizontalDepth_ = 0;
  float rowX_ = 0, rowHeight_ = 0;
  float scale_ = 1;
};

// The API for onGui, working on the running engine's UI system.
class Gui {
 public:
  static void space(float pixels);
  static void beginHorizontal();
  static void endHorizontal();
  static bool button(std::string_view label);
  static void label(std::string_view text);
};

}  // namespace cd
