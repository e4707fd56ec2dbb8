#pragma once
// The UI system: the screen size, the pointer, touches, the widget draw order and the
// immediate-mode pass. One per engine; reach it with UiSystem::current() or engine.system<UiSystem>().
//
// Pointer input is queued by the window or the driver (pointerDown/Move/Up, screen pixels with
// the origin at the top-left and y down) and handled in the input phase of the next frame, before
// any component runs. A press goes to the topmost thing under it:
//   1. immediate-mode buttons of the last GUI pass (above every canvas but the overlays: a raycast
//      target on a canvas sorted at Canvas::kOverGuiOrder or above covers them);
//   2. otherwise the topmost raycast target in draw order: canvases by sortOrder, then each
//      canvas's tree depth-first, parents under their children and later siblings on top. A
//      raycast target is an enabled Image or Text with raycastTarget, active in the hierarchy,
//      under no canvas group that stops blocking raycasts.
// The widget hit, or its nearest ancestor with an enabled PointerHandler, takes the press; when
// nothing up there handles it, the press is swallowed all the same (a panel over a button keeps
// the button from being clicked).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/ui/gui.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace cd {

class Engine;

// One drawn widget, for the front end and for hit tests.
struct UiDrawItem {
  Object* object = nullptr;
  Graphic* graphic = nullptr;  // an Image or a Text
  UiRect rect;                 // screen pixels, origin top-left, y down
  float alpha = 1;             // the product of the canvas groups above
  bool interactable = true;    // no canvas group above says otherwise
  bool blocksRaycasts = true;  // no canvas group above says otherwise
  // How the objects' transforms move the drawing (not the layout, nor what the pointer hits):
  // the sum of the local positions below the canvas, in screen pixels (a transform's y up becomes
  // the screen's y down), and the sum of their turns about z, in degrees clockwise on the screen,
  // about the centre of the rectangle.
  Vec2 offset{};
  float angle = 0;
  bool overGui = false;        // on an overlay canvas, above the immediate-mode GUI
};

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}
  static UiSystem* current();

  // ---- the screen (set by the window; 1280x720 until then) ----
  void setScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }
  int screenWidth() const { return int(screen_.x); }
  int screenHeight() const { return int(screen_.y); }
  float scaleFactor() const { return canvasScale(screen_); }

  // ---- pointer input, queued for the next input phase ----
  void pointerDown(int id, float x, float y) { queue_.push_back({Op::Down, id, {x, y}}); }
  void pointerMove(int id, float x, float y) { queue_.push_back({Op::Move, id, {x, y}}); }
  void pointerUp(int id, float x, float y) { queue_.push_back({Op::Up, id, {x, y}}); }
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return int(touches_.size()); }

  // ---- the input in use: the kind the player used last ----
  // A press of pointer 0 (the mouse, as the window maps it) or a key says mouse and keyboard, a
  // press of any finger says touch. Touch until the first press, unless the window says otherwise.
  static constexpr int kMousePointer = 0;
  InputKind inputInUse() const { return inputInUse_; }
  void setInputInUse(InputKind kind) { inputInUse_ = kind; }

  // ---- queries (screen pixels) ----
  // Every drawn widget, bottom first.
  std::vector<UiDrawItem> drawList() const;
  // The canvases drawn, bottom first: by sort order, then in scene order (the survivors first).
  // A canvas below another belongs to that one and is not listed.
  std::vector<Canvas*> canvases() const;
  // The topmost raycast target at a point, or null.
  Object* widgetAt(float x, float y) const;
  // The object that a press at this point would go to, or null.
  Object* handlerAt(float x, float y) const;
  UiRect screenRect(const Object& object) const { return cd::screenRect(object, screen_); }

  // ---- immediate mode ----
  GuiLayout& gui() { return gui_; }
  const std::vector<GuiItem>& guiItems() const { return gui_.items(); }

  void onInput(Engine&) override;
  // A strip along the top that the immediate-mode elements stay below, in reference units (the
  // advertising banner while it shows); 0 for none.
  void reserveTop(float units) { reservedTop_ = std::max(0.0f, units); }
  float reservedTop() const { return reservedTop_; }

  void onGui(Engine&) override { gui_.beginFrame(scaleFactor(), reservedTop_ * scaleFactor()); }
  void onEndFrame(Engine&) override { gui_.endFrame(); }

 private:
  // The topmost raycast target at a point, and whether it lies on an overlay canvas.
  Object* targetAt(float x, float y, bool& overGui) const;
  enum class Op { Down, Move, Up };
  struct Queued {
    Op op;
    int id;
    Vec2 position;
  };
  struct Press {
    int id = 0;
    Ref<Object> target;  // the handling object; empty when the press was swallowed
    int guiIndex = -1;   // an immediate-mode button instead, by its place and label
    std::string guiLabel;
    Vec2 position{}, pressPosition{};
  };
  void down(int id, Vec2 p);
  void move(int id, Vec2 p);
  void up(int id, Vec2 p);
  Touch* touch(int id);
  Press* press(int id);

  Engine& engine_;
  Vec2 screen_{kReferenceWidth, kReferenceHeight};
  std::vector<Queued> queue_;
  std::vector<Touch> touches_;
  std::vector<Press> presses_;
  GuiLayout gui_;
  float reservedTop_ = 0;
  InputKind inputInUse_ = InputKind::Touch;
};

}  // namespace cd
