// What a press hits is the topmost raycast target of the draw list, on the shipped screens as
// they are laid out: the menus, a panel over the game, the heads-up display in a fight.
#include "platform/ui/ui_system.h"
#include "support/game_session.h"

namespace {

struct PressTargets : cdtest::GameSession {
  cd::UiSystem& ui() { return *engine->system<cd::UiSystem>(); }

  // Every 16 pixels of the screen, what the draw list read from the top says lies under the point.
  void expectTargetsOfTheDrawList(const std::string& screen) {
    const std::vector<cd::UiDrawItem> items = ui().drawList();
    int hits = 0;
    for (float y = 0; y < float(ui().screenHeight()); y += 16)
      for (float x = 0; x < float(ui().screenWidth()); x += 16) {
        const cd::Object* top = nullptr;
        for (auto it = items.rbegin(); it != items.rend() && !top; ++it)
          if (it->graphic->raycastTarget && it->blocksRaycasts && it->rect.contains({x, y})) top = it->object;
        hits += top != nullptr;
        ASSERT_EQ(ui().widgetAt(x, y), top) << screen << " at " << x << ", " << y << ": "
                                            << (top ? top->path() : "nothing") << " expected";
      }
    EXPECT_GT(hits, 0) << screen;
  }
};

}  // namespace

TEST_F(PressTargets, APressHitsTheTopmostTargetOfTheDrawListOnEveryShippedScreen) {
  load(1);
  seconds(0.6);
  expectTargetsOfTheDrawList("main menu");
  click("/Canvas/Menus/MainMenu/Settings");
  seconds(1);
  expectTargetsOfTheDrawList("settings over the main menu");

  store("TotalLevels", 3);
  store("SelectedLevel", 1);
  load(3);
  seconds(0.5);
  expectTargetsOfTheDrawList("objective panel over the level");
  click("/Canvas/LevelObjective/Start");
  frames(2);
  expectTargetsOfTheDrawList("heads-up display");
  click("/Canvas/HUD/PauseBtn");
  seconds(0.5);
  expectTargetsOfTheDrawList("pause panel");
}
