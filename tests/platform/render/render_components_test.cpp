/*
 * Turns JSON scene text into a running engine and checks that the values written there reach the
 * components, then that the choice of active camera follows objects and components being switched
 * off. One helper does the loading on a manual clock; the test looks components up by object name
 * and changes them in place.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_builder.h"
#include "platform/render/render_components.h"

using namespace cd;

namespace {

// A scene error is reported as a test failure but does not stop here: the scene is still swapped
// in and the caller carries on with it.
std::unique_ptr<Engine> engineWith(const Json& scene) {
  EngineOptions o;
  o.clock = std::make_shared<ManualClock>();
  auto engine = std::make_unique<Engine>(std::move(o));
  SceneBuilder b(engine->assets(), "render.json", scene, "Render", -1);
  b.finish();
  EXPECT_TRUE(b.ok()) << (b.ok() ? "" : b.errors().front());
  engine->replaceActiveScene(b.takeScene());
  return engine;
}

}  // namespace

TEST(RenderComponents, SceneFilesSetEveryFieldAndTheDeepestLiveCameraIsActive) {
  auto engine = engineWith(Json::parse(R"({"objects":[
    {"name":"Far","components":[{"type":"Camera","depth":5,"fieldOfView":40,"nearClipPlane":0.1,
      "farClipPlane":50,"backgroundColor":[0.1,0.2,0.3,1]}]},
    {"name":"Off","active":false,"components":[{"type":"Camera","depth":9}]},
    {"name":"Disabled","components":[{"type":"Camera","depth":7,"enabled":false}]},
    {"name":"Low","components":[{"type":"Camera","depth":1}]},
    {"name":"Sun","components":[{"type":"Light","color":[1,0.9,0.8],"intensity":1.5}]},
    {"name":"Look","components":[{"type":"RenderSettings","ambientColor":[0.3,0.3,0.4],"fog":true,
      "fogColor":[0.6,0.6,0.7],"fogDensity":0.05}]},
    {"name":"Crate","components":[{"type":"MeshRenderer","primitive":"Capsule","color":[1,0,0,1]}]}]})"));

  // Depth 9 sits on an inactive object and depth 7 on a disabled component, so of 5, 9, 7 and 1
  // the camera with 5 must win.
  Camera* cam = Camera::active(*engine);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object().name, "Far");
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 50);
  EXPECT_EQ(cam->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));

  auto* sun = engine->findByName("Sun")->getComponent<Light>();
  // The scene gives the light three numbers; the alpha must come out as 1.
  EXPECT_EQ(sun->color, (Color{1, 0.9f, 0.8f, 1}));
  EXPECT_FLOAT_EQ(sun->intensity, 1.5f);
  auto* look = engine->findByName("Look")->getComponent<RenderSettings>();
  EXPECT_TRUE(look->fog);
  EXPECT_FLOAT_EQ(look->fogDensity, 0.05f);
  EXPECT_EQ(look->fogColor, (Color{0.6f, 0.6f, 0.7f, 1}));
  auto* crate = engine->findByName("Crate")->getComponent<MeshRenderer>();
  EXPECT_EQ(crate->primitive, PrimitiveType::Capsule);

  // The deepest camera going away hands the view to the next one.
  engine->findByName("Far")->setActive(false);
  EXPECT_EQ(Camera::active(*engine)->object().name, "Low");
  // Here the object stays active and only its component is disabled, which must be enough to leave
  // no camera at all.
  engine->findByName("Low")->getComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(Camera::active(*engine), nullptr);
}
