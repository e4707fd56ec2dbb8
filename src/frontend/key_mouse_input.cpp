#include "frontend/key_mouse_input.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/touch/touch_joystick.h"
#include "platform/touch/touch_pad.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/ui_system.h"

namespace cd {

bool KeyMouseInput::setMove(SDL_Keycode key, bool down) {
  switch (key) {
    case SDLK_a: case SDLK_LEFT: move_[Left] = down; return true;
    case SDLK_d: case SDLK_RIGHT: move_[Right] = down; return true;
    case SDLK_w: case SDLK_UP: move_[Up] = down; return true;
    case SDLK_s: case SDLK_DOWN: move_[Down] = down; return true;
    default: return false;
  }
}

Vec2 KeyMouseInput::stickAxes() const {
  return {float(int(move_[Right]) - int(move_[Left])), float(int(move_[Up]) - int(move_[Down]))};
}

void KeyMouseInput::setLooking(bool on) {
  looking_ = on;
  // The pointer is hidden and held in place while it turns the view, so it never runs into the
  // edge of the window mid-turn.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool KeyMouseInput::handle(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (down) useDesktop(engine);
      if (setMove(e.key.keysym.sym, down)) return true;
      if (down && e.key.repeat) return true;
      auto* keys = engine.system<KeyShortcuts>();
      std::string name = SDL_GetKeyName(e.key.keysym.sym);
      if (!keys || name.empty()) return false;
      auto it = std::find(keysDown_.begin(), keysDown_.end(), name);
      if (down && it == keysDown_.end()) {
        keysDown_.push_back(name);
        keys->keyDown(name);
      } else if (!down && it != keysDown_.end()) {
        keysDown_.erase(it);
        keys->keyUp(name);
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_RIGHT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) useDesktop(engine);
      setLooking(e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (!looking_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
      lookTravel_.x += float(e.motion.xrel);
      lookTravel_.y += float(e.motion.yrel);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      releaseAll(engine);
      return true;
    default:
      return false;
  }
}

void KeyMouseInput::useDesktop(Engine& engine) {
  if (auto* ui = engine.system<UiSystem>()) ui->setInputInUse(InputKind::MouseAndKeyboard);
}

void KeyMouseInput::apply(Engine& engine) {
  Vec2 axes = stickAxes();
  bool moving = axes.x != 0 || axes.y != 0;
  if (moving || stickDriven_) {
    if (auto* stick = engine.findObjectOfType<TouchJoystick>()) stick->drive(axes);
    stickDriven_ = moving;
  }
  // The mouse with its right button held drags the look pad: its travel since the last frame is
  // the finger's, and letting the button go lifts the finger. The look then takes the same road
  // as a touch does.
  if (looking_ || lookDriven_) {
    for (TouchPad* pad : engine.findObjectsOfType<TouchPad>()) pad->drive(looking_, lookTravel_);
    lookDriven_ = looking_;
  }
  lookTravel_ = {};
}

void KeyMouseInput::releaseAll(Engine& engine) {
  std::fill(std::begin(move_), std::end(move_), false);
  if (looking_) setLooking(false);
  lookTravel_ = {};
  if (auto* keys = engine.system<KeyShortcuts>())
    for (const std::string& k : keysDown_) keys->keyUp(k);
  keysDown_.clear();
}

}  // namespace cd
