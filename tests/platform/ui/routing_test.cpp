/*
 * Checks which widget a pointer press reaches, when a press and release count as a click, and how
 * touches are reported. The tests build scenes from the JSON helpers, send pointer events to the
 * UI system, step frames and then compare the journal, where the buttons' bound calls leave their
 * names. The journal grows through a test unless the test clears it, so later expectations repeat
 * earlier clicks. Literal points rely on the canvas centre being pixel (640, 360).
 */
#include "ui_fixture.h"

namespace cd::uitest {
namespace {

using Strings = std::vector<std::string>;

// Canvas "Top" comes first in the file but sorts above "Main".
Json routingScene() {
  // TopButton and Under both centre on pixel (240, 360), so a tap there tells sort order from file
  // order: "under" would be journalled if the later canvas won.
  return scene(Json::array(
      {canvas("Top", 5, Json::array({box("TopButton", -400, 0, 100, 100, button("top"))})),
       canvas("Main", 0,
              Json::array({box("Under", -400, 0, 100, 100, button("under")),
                           box("Back", 0, 0, 400, 200, button("back"),
                               Json::array({box("Label", 150, 0, 100, 40,
                                                Json::array({Json{{"type", "Text"}, {"raycastTarget", true}}}))})),
                           box("Cover", 0, 0, 100, 100, Json::array({Json{{"type", "Image"}}})),
                           box("Off", 400, 0, 100, 100, button("off", false)),
                           [] {
                             // Hidden spans x 465 to 515, on top of Back, so the tap at 490 would
                             // stop here if inactive objects still took the pointer.
                             Json hidden = box("Hidden", -150, 0, 50, 50, Json::array({Json{{"type", "Image"}}}));
                             hidden["active"] = false;
                             return hidden;
                           }()}))}));
}

TEST_F(UiFixture, ClicksGoToTheTopmostWidgetsHandler) {
  load(routingScene());
  struct Case {
    const char* what;
    Vec2 point;
    Strings expected;
  };
  const Case cases[] = {
      {"a higher canvas wins over file order", centre("/Top/TopButton"), {"top"}},
      {"a later sibling covers the button", {640, 360}, {}},
      {"an inactive panel covers nothing", {490, 360}, {"back"}},
      {"a label that takes the pointer hands it to its button", centre("/Main/Back/Label"), {"back"}},
      {"a non-interactable button swallows the click", centre("/Main/Off"), {}},
      {"empty screen", {10, 10}, {}},
  };
  for (const auto& c : cases) {
    journal().clear();
    tap(c.point);
    EXPECT_EQ(journal(), c.expected) << c.what;
  }
  // The topmost widget and its handler are separate answers. Cover is hit but has no handler, and
  // the search does not fall through to Back beneath it; at x 790 the hit is Label, whose handler
  // is its parent Back.
  EXPECT_EQ(ui().widgetAt(640, 360), &at("/Main/Cover"));
  EXPECT_EQ(ui().handlerAt(640, 360), nullptr);
  EXPECT_EQ(ui().handlerAt(790, 360), &at("/Main/Back"));
}

TEST_F(UiFixture, AClickNeedsDownAndUpOnTheSameButton) {
  load(routingScene());
  const Vec2 back{490, 360}, cover{640, 360};
  // Both directions are tried: press on the button and lift on the cover, then the reverse.
  // Neither may click, although one end of each is on the button.
  for (auto [from, to] : {std::pair{back, cover}, std::pair{cover, back}}) {
    ui().pointerDown(0, from.x, from.y);
    frame();
    ui().pointerMove(0, to.x, to.y);
    ui().pointerUp(0, to.x, to.y);
    frame();
  }
  EXPECT_TRUE(journal().empty());
  // Sliding off and back on before lifting still clicks.
  ui().pointerDown(0, back.x, back.y);
  ui().pointerMove(0, cover.x, cover.y);
  ui().pointerMove(0, back.x + 5, back.y);
  ui().pointerUp(0, back.x + 5, back.y);
  frame();  // a press made and lifted within one frame is let go on the next
  EXPECT_TRUE(journal().empty());
  frame();
  EXPECT_EQ(journal(), Strings{"back"});
}

TEST_F(UiFixture, CanvasGroupsApplyToTheirWholeSubtree) {
  load(scene(Json::array({canvas(
      "Canvas", 0,
      Json::array({box("Btn", 0, 0, 200, 200, button("btn")),
                   box("Ghost", 0, 0, 400, 400,
                       Json::array({Json{{"type", "CanvasGroup"}, {"alpha", 0}, {"blocksRaycasts", false}},
                                    Json{{"type", "Image"}}})),
                   box("Locked", 400, 0, 100, 100,
                       Json::array({Json{{"type", "CanvasGroup"}, {"alpha", 0.5}, {"interactable", false}}}),
                       Json::array({box("Inner", 0, 0, 100, 100,
                                        Json::array({Json{{"type", "CanvasGroup"}, {"alpha", 0.5}}}),
                                        Json::array({box("LockedBtn", 0, 0, 100, 100, button("locked"))}))}))}))})));
  const Vec2 locked = centre("/Canvas/Locked/Inner/LockedBtn");
  auto* lockedButton = at("/Canvas/Locked/Inner/LockedBtn").getComponent<Button>();
  auto* lockedGroup = at("/Canvas/Locked").getComponent<CanvasGroup>();
  auto* ghostGroup = at("/Canvas/Ghost").getComponent<CanvasGroup>();

  tap({640, 360});
  EXPECT_EQ(journal(), Strings{"btn"}) << "a group that blocks no raycasts lets the pointer through";
  // The button's own flag is still true here; the answer comes from the group two levels up.
  EXPECT_FALSE(lockedButton->isInteractable());
  tap(locked);
  EXPECT_EQ(journal(), Strings{"btn"}) << "a non-interactable group disables the buttons inside";

  // Group alphas multiply down the tree: Locked's 0.5 times Inner's 0.5 gives the button 0.25.
  for (const auto& item : ui().drawList())
    if (item.object == &lockedButton->object()) {
      EXPECT_FLOAT_EQ(item.alpha, 0.25f);
    }

  // Group flags are read live, so changing one in code counts from the next tap without a reload.
  lockedGroup->interactable = true;
  tap(locked);
  ghostGroup->blocksRaycasts = true;
  tap({640, 360});
  EXPECT_EQ(journal(), (Strings{"btn", "locked"})) << "a blocking group, even invisible, covers the button";
}

TEST_F(UiFixture, SceneBindingsOutliveRemoveAllListeners) {
  load(scene(Json::array({canvas("Canvas", 0, Json::array({box("Btn", 0, 0, 200, 200, button("bound"))}))})));
  auto* btn = at("/Canvas/Btn").getComponent<Button>();
  btn->onClick.addListener([] { journal().push_back("code"); });
  tap({640, 360});
  // The first tap ran the scene binding and then the listener; after this call the second tap adds
  // "bound" alone.
  btn->onClick.removeAllListeners();
  tap({640, 360});
  EXPECT_EQ(journal(), (Strings{"bound", "code", "bound"}));
}

TEST_F(UiFixture, TouchesReportPhaseAndDelta) {
  load(scene(Json::array()));
  ui().pointerDown(3, 100, 100);
  // A move in the same frame as the press does not turn Began into Moved.
  ui().pointerMove(3, 110, 100);
  frame();
  ASSERT_EQ(ui().touchCount(), 1);
  EXPECT_EQ(ui().touches()[0].phase, TouchPhase::Began);
  frame();
  EXPECT_EQ(ui().touches()[0].phase, TouchPhase::Stationary);
  ui().pointerMove(3, 130, 90);
  frame();
  EXPECT_EQ(ui().touches()[0].phase, TouchPhase::Moved);
  // The delta runs from the last frame's position, (110, 100), to (130, 90), in pixels with no
  // flip of y.
  EXPECT_EQ(ui().touches()[0].deltaPosition, (Vec2{20, -10}));
  ui().pointerUp(3, 130, 90);
  frame();
  EXPECT_EQ(ui().touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(ui().touches()[0].position, (Vec2{130, 90}));
  // An ended touch is listed for one frame, so that it can be seen, and is gone on the next.
  frame();
  EXPECT_EQ(ui().touchCount(), 0);
}

}  // namespace
}  // namespace cd::uitest
