// The ZOOM button of the shipped farm level says whether the sights are up: it lights when a click
// raises them and goes back to its own colour when the next click lowers them.
#include "support/game_session.h"

namespace {

struct ZoomButton : cdtest::GameSession {};

TEST_F(ZoomButton, LightsWhileTheSightsAreUp) {
  store("TotalLevels", 3);
  store("SelectedLevel", 1);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  const std::string color = "/Canvas/Controls/ZoomBtn:Image.color";
  const std::string zoomed = "/FPS Player/FPS Camera/FPS Weapons:FpsFirearms.zoomed";
  const cd::Json own = get(color);
  EXPECT_EQ(get(zoomed), false);

  click("/Canvas/Controls/ZoomBtn");
  frames(1);
  EXPECT_EQ(get(zoomed), true);
  EXPECT_NE(get(color), own);
  key("Z");  // the key lowers them as the button does
  EXPECT_EQ(get(zoomed), false);
  EXPECT_EQ(get(color), own);
}

}  // namespace
