#pragma once
// Something the player can use by looking at it and pressing the use control: a weapon lying on
// the ground, a rack. The kit's use ray finds it on the object it strikes (or one of that
// object's parents); the game implements it by deriving a component from FpsUsable as well.
#include <string>

#include "platform/engine/assets.h"
#include "platform/ui/sprite.h"

namespace cd {

struct FpsUsable {
  virtual ~FpsUsable() = default;
  // The name the pickup prompt shows while the use ray rests on it.
  virtual std::string usableName() const = 0;
  // The reticle to show while aimed at; none keeps the kit's own pickup reticle.
  virtual Asset<Sprite> usableReticle() const { return {}; }
  // The player pressed the use control while aiming at it.
  virtual void use() = 0;
  // A thing a character let fall stays only this many seconds of game time; by default forever.
  virtual void expireAfter(float seconds) {}
};

class Component;
class Object;
// The enabled usable component on `o` or its nearest parent that has one (an item is often a
// model of several parts), or null.
Component* usableOn(Object* o);

}  // namespace cd
