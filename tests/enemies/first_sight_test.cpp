// The first level walked up from the landing point with the stick, as a player who has had the
// tutorial walks it: the first guard who comes into view over the rise shows in the open middle
// of the picture, not under one of the buttons in its corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/game_session.h"

namespace {

using cd::Vec3;

struct FirstSight : cdtest::GameSession {
  void SetUp() override {
    GameSession::SetUp();
    engine->system<cd::NavMesh>()->cache().setDirectory({});
    store("TotalLevels", 3);
    store("SelectedLevel", 0);
    store("TutorialStart", 1);  // the tutorial was played on an earlier go
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(1);
  }

  // The rectangles of the controls drawn over the picture.
  std::vector<cd::UiRect> controls() {
    std::vector<cd::UiRect> rects;
    auto* ui = engine->system<cd::UiSystem>();
    auto addTree = [&](auto& self, cd::Object& o) -> void {
      if (!o.activeInHierarchy()) return;
      if (o.getComponent<cd::Image>()) rects.push_back(ui->screenRect(o));
      for (const auto& c : o.children()) self(self, *c);
    };
    addTree(addTree, *engine->findByPath("/Canvas/Controls"));
    rects.push_back(ui->screenRect(*engine->findByPath("/Canvas/HUD/PauseBtn")));
    return rects;
  }

  // A world point on the screen (pixels, y down); nothing when it is behind the camera.
  std::optional<cd::Vec2> onScreen(Vec3 p) {
    cd::Camera* camera = cd::Camera::active(*engine);
    cd::Vec2 screen = engine->system<cd::UiSystem>()->screenSize();
    const cd::Transform& view = camera->object().transform;
    Vec3 d = p - view.position();
    float x = Vec3::dot(d, view.right()), y = Vec3::dot(d, view.up()), z = Vec3::dot(d, view.forward());
    if (z <= 0) return std::nullopt;
    const float tanV = std::tan(camera->fieldOfView * 0.5f * cd::kDegToRad), tanH = tanV * screen.x / screen.y;
    return cd::Vec2{screen.x * 0.5f * (1 + x / z / tanH), screen.y * 0.5f * (1 - y / z / tanV)};
  }
  // Whether a terrorist's head or chest lies inside the view with nothing between it and the
  // camera: the moment a player can see him.
  bool inView(cd::Object& man) {
    auto* physics = engine->system<cd::PhysicsWorld>();
    cd::Vec2 screen = engine->system<cd::UiSystem>()->screenSize();
    const Vec3 eye = cd::Camera::active(*engine)->object().transform.position();
    cd::QueryFilter filter;
    filter.ignore = engine->findByPath("/FPS Player");
    for (const char* part : {"/Model/Body/Torso/Head/Skull", "/Model/Body/Torso/Chest"}) {
      cd::Object* zone = engine->findByPath(man.path() + part);
      if (!zone) continue;
      auto at = onScreen(zone->transform.position());
      if (!at || at->x < 0 || at->x > screen.x || at->y < 0 || at->y > screen.y) continue;
      Vec3 d = zone->transform.position() - eye;
      float dist = d.length();
      auto hit = physics->raycast(eye, d / dist, dist + 0.5f, filter);
      for (const cd::Object* o = hit ? hit->object : nullptr; o; o = o->parent())
        if (o == &man) return true;
    }
    return false;
  }
  // His figure on the screen, head to feet.
  std::vector<cd::Vec2> figure(cd::Object& man) {
    std::vector<cd::Vec2> points;
    for (Vec3 p : {engine->findByPath(man.path() + "/Model/Body/Torso/Head/Skull")->transform.position(),
                   man.transform.position()})
      if (auto at = onScreen(p)) points.push_back(*at);
    return points;
  }
};

TEST_F(FirstSight, TheFirstPairOverTheRiseShowsInTheOpenPartOfThePicture) {
  // The first meeting: the two men nearest the landing point.
  const Vec3 start = engine->findByPath("/FPS Player")->transform.position();
  std::vector<cd::Object*> men = engine->findAllWithTag("terrorist");
  ASSERT_GE(men.size(), 2u);
  std::sort(men.begin(), men.end(), [&](cd::Object* a, cd::Object* b) {
    return Vec3::distance(a->transform.position(), start) < Vec3::distance(b->transform.position(), start);
  });
  men.resize(2);
  for (cd::Object* man : men) ASSERT_FALSE(inView(*man)) << man->name << ": the rise hides him from the landing point";

  // A thumb pushes the stick straight up and holds it there.
  cd::UiRect stick = engine->system<cd::UiSystem>()->screenRect(*engine->findByPath("/Canvas/Controls/Joystick"));
  const double cx = stick.x + stick.width / 2, cy = stick.y + stick.height / 2, up = cy - stick.height * 0.45;
  ok({{"do", "pointer"}, {"phase", "down"}, {"x", cx}, {"y", cy}, {"id", 1}});
  ok({{"do", "pointer"}, {"phase", "move"}, {"x", cx}, {"y", up}, {"id", 1}});
  std::vector<std::vector<cd::Vec2>> firstSeen(men.size());
  std::vector<float> walkedAt(men.size());
  for (int frame = 0; frame < 60 * 25 && (firstSeen[0].empty() || firstSeen[1].empty()); ++frame) {
    frames(1);
    for (size_t i = 0; i < men.size(); ++i)
      if (firstSeen[i].empty() && inView(*men[i])) {
        firstSeen[i] = figure(*men[i]);
        walkedAt[i] = engine->findByPath("/FPS Player")->transform.position().z - start.z;
      }
  }
  ok({{"do", "pointer"}, {"phase", "up"}, {"x", cx}, {"y", up}, {"id", 1}});

  // Clear of every control by a little more than a man's width at that range.
  constexpr float kMargin = 12;
  const std::vector<cd::UiRect> rects = controls();
  for (size_t i = 0; i < men.size(); ++i) {
    SCOPED_TRACE(men[i]->name);
    ASSERT_FALSE(firstSeen[i].empty()) << "25 seconds up the road and never in view";
    EXPECT_GT(walkedAt[i], 10) << "seen only once over the rise";
    for (cd::Vec2 p : firstSeen[i]) {
      for (cd::UiRect r : rects) {
        r = {r.x - kMargin, r.y - kMargin, r.width + 2 * kMargin, r.height + 2 * kMargin};
        EXPECT_FALSE(r.contains(p)) << "shows at " << p.x << ", " << p.y << ", by or under the control at " << r.x + kMargin
                                    << ", " << r.y + kMargin << " (" << r.width - 2 * kMargin << " x " << r.height - 2 * kMargin << ")";
      }
    }
  }
}

}  // namespace
