#pragma once
// The first-person kit's player: hit points, death, the slow-motion ("bullet time") switch and
// the reticle. Walking, aiming and firing live in their own components on the same object and
// ask the player whether it takes input right now.
//
// The kit knows nothing of the game. The game hears about the player through the hooks below,
// and provides the player's input by putting a component that also derives from FpsInput on the
// player's object.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/fps_usable.h"

namespace cd {

class Collider;
struct QueryFilter;

class FpsPlayer : public Component {
 public:
  // ---- set by the scene author ----
  float hitPoints = 100;         // 100 is full health
  float maximumHitPoints = 100;
  bool allowBulletTime = true;   // whether bulletTimePress slows the game down
  float bulletTimeScale = 0.35f; // time scale while slowed
  Ref<Object> view;              // the camera rig; the player's own object when empty
  float deathViewDrop = 1.4f;    // how far the view sinks when the player dies, in metres
  float deathViewDropTime = 0.6f;
  Asset<AudioClip> hurtSound;    // played where the player is, on every hit that lands
  float useDistance = 3.0f;      // metres the use ray reaches from the view
  // An item need not lie under the ray: one within reachDistance on the ground (metres from the
  // body, across the ground) and no more than reachAngle degrees off the way the view faces, or
  // within feetReach in any direction, can be used too, as long as nothing solid stands between
  // it and the eye. A gun at a player's feet is taken without staring down at it.
  float reachDistance = 2.5f;
  float reachAngle = 60;
  float feetReach = 1.3f;
  Asset<Sprite> pickupReticle;   // shown while aimed at an item that brings no reticle of its own

  // The last hit that landed: when (game time) and where it came from (the attacker's position
  // then; the player's own when there was no attacker). The window flashes red toward it.
  double lastHitAt = -1;
  Vec3 lastHitFrom{};

  // True while the player restarts the map; the input bridge holds no shot across it.
  bool restarting = false;

  // ---- hooks set by the game ----
  // Remaining hit points after every hit that landed.
  std::function<void(float)> onHealthChanged;
  // The player has just died (after the last health report).
  std::function<void()> onDied;
  // The reticle switched: true with the item's name when the use ray rests on an item, false
  // with the last item's name when it switches back to the aiming reticle.
  std::function<void(bool, const std::string&)> onReticleChanged;

  // A hit of `amount` hit points. Negative or non-finite amounts are ignored, and so is anything
  // that hits a player who is already dead.
  void applyDamage(float amount, Ref<Object> attacker, bool melee);

  bool dead() const { return dead_; }
  // Walker, weapons and look read input only while this holds.
  bool acceptsInput() const { return !dead_ && !restarting; }
  bool bulletTimeActive() const { return bulletTime_; }
  Object* lastAttacker() const { return lastAttacker_.get(); }
  bool lastHitWasMelee() const { return lastHitMelee_; }

  // The input source on this object, taken at first activation (null when there is none).
  FpsInput* input() const;

  // Reticle switching, for the use ray. An item that is only within reach (not `aimed` at)
  // reports its name through onReticleChanged but keeps the aiming reticle up.
  void showPickupReticle(const std::string& itemName, Asset<Sprite> reticle = {}, bool aimed = true);
  void showAimReticle();
  bool pickupReticleShown() const { return pickupReticle_ && aimedAtItem_; }
  // The reticle for the item under the use ray: its own, else the kit's default.
  Asset<Sprite> currentPickupReticle() const { return itemReticle_ ? itemReticle_ : pickupReticle; }

  // The usable thing the use ray rests on this frame (nothing when a wall is nearer, or out of
  // reach). The ray starts at the view and runs along it; the player's own body is not seen.
  // When the ray finds nothing, the nearest item within reach (see reachDistance) instead.
  FpsUsable* usableInSight() const;
  FpsUsable* usableUnderRay() const;
  FpsUsable* usableWithinReach() const;
  // The thing the use ray rested on at this frame's update.
  FpsUsable* usableUnderReticle() const;

  void onStart() override;
  void onUpdate() override;
  void onDisable() override;

  static void reflect(TypeBuilder<FpsPlayer>& t);

 private:
  void die();
  void setBulletTime(bool on);
  void updateUseRay();
  QueryFilter itemsFilter() const;
  // The ball round the body in which the reach looks for items, and what it holds; nothing
  // without a physics world or a reach.
  float reachRadius() const;
  std::optional<std::vector<Collider*>> itemsWithinReach() const;
  FpsUsable* nearestWithinReach(const std::vector<Collider*>& near) const;
  // Whether every point the use ray reaches lies inside that ball.
  bool useRayEndsWithinReach() const;
  Sequence dropView();

  Ref<Component> input_;
  Ref<Object> lastAttacker_;
  bool lastHitMelee_ = false;
  bool dead_ = false;
  bool bulletTime_ = false;
  bool pickupReticle_ = false;  // an item's name is up (under the ray or within reach)
  bool aimedAtItem_ = false;    // ... and it is under the ray: the pickup reticle shows
  std::string lastItemName_;
  Asset<Sprite> itemReticle_;
  Ref<Component> usable_;  // the component of usableUnderReticle()
};

}  // namespace cd
