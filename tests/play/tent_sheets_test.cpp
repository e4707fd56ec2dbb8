// The first level's camp tent under fire from the side, shot through the real FIRE button: a
// bullet aimed low at a sloped sheet leaves its hole on the canvas, where it is drawn, not in the
// air beside the sheets where a square box round the tent would stop it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/fps/impact_marks.h"
#include "support/game_session.h"

using cd::Json;

namespace {

struct TentSheets : cdtest::GameSession {
  void swipe(double px) {
    ok({{"do", "pointer"}, {"phase", "down"}, {"x", 900}, {"y", 400}, {"id", 2}});
    ok({{"do", "pointer"}, {"phase", "move"}, {"x", 900 + px}, {"y", 400}, {"id", 2}});
    ok({{"do", "pointer"}, {"phase", "up"}, {"x", 900 + px}, {"y", 400}, {"id", 2}});
  }
};

TEST_F(TentSheets, ABulletStopsOnTheCanvasNotInTheAirBesideIt) {
  store("TotalLevels", 3);
  store("SelectedLevel", 0);
  store("TutorialStart", 1);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);

  cd::Object* tent = engine->findByPath("/Levels/Level1/Cover/Tent1");
  ASSERT_NE(tent, nullptr);
  std::vector<cd::Object*> sheets;
  for (const auto& part : tent->children())
    if (part->name == "Sheet") sheets.push_back(part.get());
  ASSERT_EQ(sheets.size(), 2u);

  // On each side in turn, seven metres out across the ridge, aiming at the lower half of the near
  // sheet: on the way there the shot passes through the air beside the sheet's foot.
  for (double side : {-1.0, 1.0}) {
    SCOPED_TRACE(side);
    const cd::Quat turn = tent->transform.rotation();
    const cd::Vec3 base = tent->transform.position();
    const cd::Vec3 across = turn * cd::Vec3{float(side), 0, 0};
    const cd::Vec3 stand = base + across * 7;
    ok({{"do", "call"}, {"path", "/FPS Player:FpsWalker.teleport"}, {"args", {{stand.x, stand.y + 1.5, stand.z}}}});
    seconds(1);  // landed
    const cd::Vec3 target = base + turn * cd::Vec3{float(side) * 0.65f, 0.75f, 0};
    const cd::Vec3 eye = engine->findByPath("/FPS Player/FPS Camera")->transform.position();
    const cd::Vec3 to = target - eye;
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
    ASSERT_NE(marks, nullptr);
    const int holes = marks->inUse();
    click("/Canvas/Controls/FireBtn");
    ASSERT_EQ(marks->inUse(), holes + 1) << "no hole";

    // The new hole: the mark nearest the point aimed at.
    float nearest = 1e9f, onSheet = 1e9f;
    for (const cd::Ref<cd::Object>& mark : marks->marks()) {
      if (!mark || !mark->activeInHierarchy()) continue;
      const cd::Vec3 at = mark->transform.position();
      if ((at - target).length() > nearest) continue;
      nearest = (at - target).length();
      // How far the hole lies off the canvas of the nearer sheet, in metres.
      onSheet = 1e9f;
      for (cd::Object* sheet : sheets) {
        cd::Vec3 local = sheet->transform.rotation().inverse() * (at - sheet->transform.position());
        const cd::Vec3 half = sheet->transform.lossyScale() * 0.5f;
        float off = std::max({std::abs(local.x) - half.x, std::abs(local.y) - half.y, std::abs(local.z) - half.z, 0.0f});
        onSheet = std::min(onSheet, off);
      }
    }
    EXPECT_LT(nearest, 0.6f) << "the shot went elsewhere";
    EXPECT_LT(onSheet, 0.05f) << "a hole in the air, off the canvas";
  }
}

}  // namespace
