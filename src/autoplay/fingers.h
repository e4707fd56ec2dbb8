#pragma once
// The bot's fingers: every press goes through the UI's pointer routing exactly as a touch does,
// so a control that a player could not reach (hidden, covered, greyed) gets nothing from the bot.
#include <cstdint>
#include <string>
#include <string_view>

#include "autoplay/view_map.h"
#include "platform/engine/math.h"

namespace cd {

class Engine;
class Finder;
class Object;

class Fingers {
 public:
  Fingers(Engine& engine, Finder& finder);

  // Whether a finger on the middle of the widget at `path` would reach it now: shown, and the
  // first thing under that point that takes the pointer is the widget or one of its children.
  bool reachable(std::string_view path) const;
  // A tap: down this frame, up on the next call to release taps (releaseTaps, once per frame).
  bool tap(std::string_view path);
  // A held control (fire, boost): pressed while `held`, let go when it turns false.
  void hold(int slot, std::string_view path, bool held);
  // The movement stick: x right, y forward, each -1..1; (0, 0) lifts the finger.
  void stick(std::string_view path, Vec2 push);
  // The look pad: drags by (dx, dy) pixels this frame, right and down positive as on the screen.
  void look(std::string_view path, Vec2 pixels);
  // Lifts the look finger (a player whose view is where they want it).
  void stopLooking();
  // Lifts every finger (a scene change, the end of a level).
  void liftAll();
  // Runs once per frame before the bot decides: lets go of last frame's taps.
  void releaseTaps();

  static constexpr int kSlots = 4;

 private:
  struct Finger {
    bool down = false;
    Vec2 at{};
    std::string path;
  };
  Vec2 centreOf(std::string_view path, bool& ok) const;
  void down(int id, Finger& f, Vec2 at, std::string_view path);
  void move(int id, Finger& f, Vec2 at);
  void up(int id, Finger& f);

  Engine& engine_;
  Finder& finder_;
  // What a glance at the screen found, kept for a few frames: finding the control on top of a
  // point walks every widget on the screen.
  struct Seen {
    int64_t frame = -1000;
    bool reachable = false;
  };
  mutable ViewMap<Seen> seen_;
  Finger stick_, look_, tap_;
  Vec2 stickCentre_{};
  Finger held_[kSlots];
};

}  // namespace cd
