// The first level's camp under fire, shot through the real FIRE button, the view turned by swipes
// on the look pad: cover stops a bullet where it is drawn and nowhere else. A bullet aimed low at
// a tent's sloped sheet leaves its hole on the canvas, not in the air beside the sheets where a
// square box round the tent would stop it; one fired over a burnt-out car's bonnet flies on, and
// one at its cabin or its flank leaves its hole on the metal.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/fps/impact_marks.h"
#include "support/game_session.h"

using cd::Json;
using cd::Vec3;

namespace {

struct CoverShots : cdtest::GameSession {
  void startCamp() {
    store("TotalLevels", 3);
    store("SelectedLevel", 0);
    store("TutorialStart", 1);
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(1);
  }
  void swipe(double px) {
    ok({{"do", "pointer"}, {"phase", "down"}, {"x", 900}, {"y", 400}, {"id", 2}});
    ok({{"do", "pointer"}, {"phase", "move"}, {"x", 900 + px}, {"y", 400}, {"id", 2}});
    ok({{"do", "pointer"}, {"phase", "up"}, {"x", 900 + px}, {"y", 400}, {"id", 2}});
  }
  // Stands at `stand` (on the ground), turns the view onto `target` and fires once; the hole the
  // shot left, if it left one.
  std::optional<Vec3> shootFrom(Vec3 stand, Vec3 target) {
    ok({{"do", "call"}, {"path", "/FPS Player:FpsWalker.teleport"}, {"args", {{stand.x, stand.y + 1.5, stand.z}}}});
    seconds(1);  // landed
    const Vec3 eye = engine->findByPath("/FPS Player/FPS Camera")->transform.position();
    const Vec3 to = target - eye;
    // Turned by swipes on the look pad, then the pitch, which the look shows with its next turn.
    const double wanted = std::atan2(to.x, to.z) / cd::kDegToRad;
    for (int i = 0; i < 20; ++i) {
      double left = std::remainder(wanted - get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>(), 360.0);
      if (std::abs(left) < 0.2) break;
      double px = std::clamp(left / 0.15 * 0.8, -400.0, 400.0);
      swipe(px);
    }
    set("/FPS Player/FPS Camera:CameraLook.pitch", std::atan2(to.y, std::hypot(to.x, to.z)) / cd::kDegToRad);
    swipe(1);
    frames(2);

    auto* marks = engine->findObjectOfType<cd::ImpactMarks>();
    EXPECT_NE(marks, nullptr);
    if (!marks) return std::nullopt;
    std::vector<Vec3> before;
    for (const cd::Ref<cd::Object>& mark : marks->marks())
      if (mark && mark->activeInHierarchy()) before.push_back(mark->transform.position());
    click("/Canvas/Controls/FireBtn");
    for (const cd::Ref<cd::Object>& mark : marks->marks()) {
      if (!mark || !mark->activeInHierarchy()) continue;
      const Vec3 at = mark->transform.position();
      if (std::none_of(before.begin(), before.end(), [&](Vec3 b) { return (b - at).length() < 1e-4f; })) return at;
    }
    return std::nullopt;
  }
  // How far `at` lies outside a drawn box (a part scaled from the unit cube), in metres.
  static float offBox(const cd::Object& part, Vec3 at) {
    const Vec3 local = part.transform.rotation().inverse() * (at - part.transform.position());
    const Vec3 half = part.transform.lossyScale() * 0.5f;
    return std::max({std::abs(local.x) - half.x, std::abs(local.y) - half.y, std::abs(local.z) - half.z, 0.0f});
  }
  static std::vector<cd::Object*> parts(cd::Object& thing, const std::string& name) {
    std::vector<cd::Object*> found;
    for (const auto& part : thing.children())
      if (part->name == name) found.push_back(part.get());
    return found;
  }
};

struct TentSheets : CoverShots {};

TEST_F(TentSheets, ABulletStopsOnTheCanvasNotInTheAirBesideIt) {
  startCamp();
  cd::Object* tent = engine->findByPath("/Levels/Level1/Cover/Tent1");
  ASSERT_NE(tent, nullptr);
  std::vector<cd::Object*> sheets = parts(*tent, "Sheet");
  ASSERT_EQ(sheets.size(), 2u);

  // On each side in turn, seven metres out across the ridge, aiming at the lower half of the near
  // sheet: on the way there the shot passes through the air beside the sheet's foot.
  for (double side : {-1.0, 1.0}) {
    SCOPED_TRACE(side);
    const cd::Quat turn = tent->transform.rotation();
    const Vec3 base = tent->transform.position();
    const Vec3 target = base + turn * Vec3{float(side) * 0.65f, 0.75f, 0};
    std::optional<Vec3> hole = shootFrom(base + turn * Vec3{float(side), 0, 0} * 7, target);
    ASSERT_TRUE(hole) << "no hole";
    EXPECT_LT((*hole - target).length(), 0.6f) << "the shot went elsewhere";
    float onSheet = 1e9f;
    for (cd::Object* sheet : sheets) onSheet = std::min(onSheet, offBox(*sheet, *hole));
    EXPECT_LT(onSheet, 0.05f) << "a hole in the air, off the canvas";
  }
}

struct WreckCover : CoverShots {};

// From four metres off the car's flank, as a player firing over it at the men beyond: a round a
// hand over the bonnet or the boot flies on, one at the cabin or the flank stops on the metal.
TEST_F(WreckCover, ARoundOverTheBonnetFliesOnAndOneAtTheBodyStopsOnIt) {
  startCamp();
  cd::Object* car = engine->findByPath("/Levels/Level1/Cover/Wreck1");
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(parts(*car, "Body").size(), 1u);
  ASSERT_EQ(parts(*car, "Cabin").size(), 1u);
  cd::Object& body = *parts(*car, "Body")[0];
  cd::Object& cabin = *parts(*car, "Cabin")[0];
  struct Case {
    const char* what;
    Vec3 aim;              // in the car's own space: x across, y up from its wheels' feet, z along
    cd::Object* stopsOn;   // none: the round goes past the car
  } cases[] = {
      {"over the bonnet", {0, 1.35f, 1.6f}, nullptr},
      {"over the boot", {0, 1.35f, -1.7f}, nullptr},
      {"at the cabin", {0, 1.35f, -0.2f}, &cabin},
      {"at the flank under the bonnet", {0, 0.8f, 1.6f}, &body},
  };
  const cd::Quat turn = car->transform.rotation();
  const Vec3 base = car->transform.position();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 target = base + turn * c.aim;
    std::optional<Vec3> hole = shootFrom(base + turn * Vec3{4, 0, c.aim.z}, target);
    if (c.stopsOn) {
      ASSERT_TRUE(hole) << "no hole";
      EXPECT_LT(offBox(*c.stopsOn, *hole), 0.05f) << "a hole off the metal";
    } else if (hole) {
      // Past the car: nowhere within the old box round it, bonnet to roof and end to end.
      const Vec3 local = turn.inverse() * (*hole - base);
      EXPECT_FALSE(std::abs(local.x) < 1.2f && local.y < 1.9f && std::abs(local.z) < 2.3f)
          << "stopped at the car, at " << local.x << ", " << local.y << ", " << local.z << " in its own space";
    }
  }
}

}  // namespace
