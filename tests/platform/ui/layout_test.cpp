/*
 * Checks how anchored rectangles turn into screen pixels, and that pointer hits use the same
 * scaling. One scene is measured at two screen sizes against worked-out rectangles, then a corner
 * image is probed around its edges before and after a resize.
 */
#include "ui_fixture.h"

namespace cd::uitest {
namespace {

// Anchors are fractions of the parent with y upwards, while the expected rectangles count y from
// the top. sizeDelta is added to the span between the anchors: Bar is 1280 - 40 = 1240 wide, and
// its bottom edge sits 10 up, so its top is 720 - 10 - 80 = 630.
constexpr const char* kLayoutScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Centre","components":[{"type":"RectTransform","sizeDelta":[200,100]}]},
    {"name":"TopRight","components":[{"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],
       "pivot":[1,1],"anchoredPosition":[-10,-20],"sizeDelta":[100,50]}]},
    {"name":"Bar","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,0],
       "pivot":[0.5,0],"anchoredPosition":[0,10],"sizeDelta":[-40,80]}],"children":[
      {"name":"Inset","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-20,-20]}]},
      {"name":"Plain"}]}]},
  {"name":"World"}]})";

TEST_F(UiFixture, LayoutFollowsAnchorsAndScalesWithScreenHeight) {
  load(kLayoutScene);
  struct Case {
    const char* path;
    UiRect at720p;   // 1280x720: one pixel per unit
    UiRect atWide;   // 2400x1080: 1.5 pixels per unit, the canvas 1600 units wide
  };
  const Case cases[] = {
      {"/Canvas/Centre", {540, 310, 200, 100}, {1050, 465, 300, 150}},
      {"/Canvas/TopRight", {1170, 20, 100, 50}, {2235, 30, 150, 75}},
      {"/Canvas/Bar", {20, 630, 1240, 80}, {30, 945, 2340, 120}},
      {"/Canvas/Bar/Inset", {30, 640, 1220, 60}, {45, 960, 2310, 90}},
      {"/Canvas/Bar/Plain", {20, 630, 1240, 80}, {30, 945, 2340, 120}},  // no RectTransform: fills its parent
      {"/Canvas", {0, 0, 1280, 720}, {0, 0, 2400, 1080}},
      {"/World", {}, {}},  // under no canvas
  };
  for (const auto& c : cases) EXPECT_EQ(screenRect(at(c.path)), c.at720p) << c.path;
  // 1080 / 720 gives the scale of 1.5, and 2400 / 1.5 the 1600 units. No frame is run here before
  // the rectangles are read again.
  ui().setScreenSize(2400, 1080);
  EXPECT_FLOAT_EQ(ui().scaleFactor(), 1.5f);
  for (const auto& c : cases) EXPECT_EQ(screenRect(at(c.path)), c.atWide) << c.path;
}

TEST_F(UiFixture, PointerHitsFollowTheScreenSize) {
  load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Corner","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],
       "sizeDelta":[100,100]},{"type":"Image"}]}]}]})");
  EXPECT_EQ(ui().widgetAt(99, 99), &at("/Canvas/Corner"));
  EXPECT_EQ(ui().widgetAt(120, 50), nullptr);
  ui().setScreenSize(1920, 1080);
  // The 100-unit corner now covers 150 pixels, so a point that missed before hits.
  EXPECT_EQ(ui().widgetAt(120, 50), &at("/Canvas/Corner"));
  EXPECT_EQ(ui().widgetAt(149, 149), &at("/Canvas/Corner"));
  EXPECT_EQ(ui().widgetAt(150, 50), nullptr);  // the right edge belongs to the next pixel over
}

}  // namespace
}  // namespace cd::uitest
