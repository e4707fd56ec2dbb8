// The shipped screens as a player reads them: every panel that holds text is solid behind it, the
// heads-up display's figures each have a label, locked levels show a padlock, and the store keeps
// its balance apart from its label.
#include <regex>

#include "platform/ui/ui_system.h"
#include "support/game_session.h"

using cd::Json;

namespace {

// Judges the screens by the UI system's draw list, in which an item standing later is painted over
// the earlier ones, and by the rectangles of the items. Each test brings a screen up with
// GameSession's clicks and waits, then compares what is drawn: pictures behind texts, labels
// beside figures, gaps between neighbours. inside, drawn and covers supply the geometry, and the
// ScreensLook fixture turns them into checks on a whole panel. Fades have to be over before the
// list is read, since a half-transparent panel does not count as solid.
const std::string kMenus = "/Canvas/Menus";

// The root counts as inside itself, so a picture on the panel's own object qualifies; a null
// object is inside nothing.
bool inside(const cd::Object* o, const cd::Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// The offset moves an item away from its laid-out place without resizing it. Both sides of a
// comparison must go through here, or a shifted panel would be measured against unshifted text.
cd::UiRect drawn(const cd::UiDrawItem& item) {
  return {item.rect.x + item.offset.x, item.rect.y + item.offset.y, item.rect.width, item.rect.height};
}

// Shared edges count as covered, so a text exactly as large as its backing passes.
bool covers(const cd::UiRect& outer, const cd::UiRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
}

struct ScreensLook : cdtest::GameSession {
  cd::UiSystem& ui() { return *engine->system<cd::UiSystem>(); }
  // A missing path is reported here but still returned as null, because a fatal assertion needs a
  // function returning void. The caller has to check the pointer before using it.
  cd::Object* at(const std::string& path) {
    cd::Object* o = engine->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }

  // Every visible text under the panel has a picture of the panel's own drawn before it that
  // covers the text's rectangle and lets nothing through.
  void expectSolidBehindTexts(const std::string& panelPath) {
    const cd::Object* panel = at(panelPath);
    // This leaves the helper alone; the calling test carries on with its next panel.
    ASSERT_NE(panel, nullptr);
    const std::vector<cd::UiDrawItem> items = ui().drawList();
    int texts = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      auto* text = dynamic_cast<cd::Text*>(items[i].graphic);
      if (!text || text->text.empty() || !inside(items[i].object, panel)) continue;
      // A text faded out completely, by its own colour or by its parents, is not seen and needs no
      // backing.
      if (text->color.a * items[i].alpha <= 0) continue;
      ++texts;
      bool solid = false;
      // Only items before the text in the list can lie behind it. One picture must cover the whole
      // text by itself; two that cover half each do not add up.
      for (size_t j = 0; j < i && !solid; ++j) {
        auto* image = dynamic_cast<cd::Image*>(items[j].graphic);
        // The picture's own alpha is multiplied by the item's: a colour of 1 in a group at 0.5
        // gives 0.5 and fails. The limit of 0.99 leaves room for rounding.
        solid = image && inside(items[j].object, panel) && image->color.a * items[j].alpha >= 0.99f &&
                covers(drawn(items[j]), drawn(items[i]));
      }
      EXPECT_TRUE(solid) << panelPath << ": \"" << text->text << "\" (" << items[i].object->path()
                         << ") shows whatever lies behind the panel";
    }
    // Without this count a panel that failed to open, or lost its texts, would pass unchecked.
    EXPECT_GT(texts, 0) << panelPath << " shows no text";
  }

  // The level counts from 0, so 1 plays the second level. Both values are stored before the load,
  // so the scene finds them when it starts.
  void startLevel(int level) {
    store("TotalLevels", 3);
    store("SelectedLevel", level);
    load(3);
  }
  void clickWhenReady(const std::string& button) {
    ok({{"do", "until"}, {"path", button + ":Button.interactable"}, {"equals", true}, {"timeout", 15}});
    click(button);
  }
};

TEST_F(ScreensLook, PanelsThatHoldTextAreSolidBehindIt) {
  load(1);
  seconds(0.6);
  struct Menu { const char* button; const char* panel; };
  for (const Menu& m : {Menu{"Settings", "/Settings/SettingsPanel"}, Menu{"Exit", "/ExitMenu/ExitPanel"},
                        Menu{"Store", "/Store/StorePanel"}}) {
    click(kMenus + "/MainMenu/" + m.button);
    seconds(1);
    expectSolidBehindTexts(kMenus + m.panel);
    // Escape leads back to the main menu, where the next button of the table is found.
    key("Escape");
    seconds(1);
  }

  startLevel(1);
  seconds(0.5);
  expectSolidBehindTexts("/Canvas/LevelObjective");
  click("/Canvas/LevelObjective/Start");
  click("/Canvas/HUD/PauseBtn");
  seconds(0.5);
  expectSolidBehindTexts("/Canvas/LevelPause");
  // The controls page opens over the pause panel: the pause panel must not show through it.
  click("/Canvas/LevelPause/Help");
  seconds(0.5);
  expectSolidBehindTexts("/Canvas/TutorialPanel");
  click("/Canvas/TutorialPanel/Close");
  click("/Canvas/LevelPause/Resume");
  // Reporting every target as killed wins the level without a fight. The bound is read once,
  // before the first call, so the loop does not depend on what the calls do to it.
  for (int i = 0, n = get("GameManager.totalTarget"); i < n; ++i)
    ok({{"do", "call"}, {"path", "GameManager.updateTerroristKills"}, {"args", Json::array()}});
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 5}});
  seconds(1);
  expectSolidBehindTexts("/Canvas/LevelComplete");
}

TEST_F(ScreensLook, EveryFigureOfTheHeadsUpDisplayHasALabelOnItsRow) {
  startLevel(1);
  click("/Canvas/LevelObjective/Start");
  frames(2);
  const cd::Object* hud = at("/Canvas/HUD");
  ASSERT_NE(hud, nullptr);
  // The whole text has to match: "3/10" and "+5" are figures, while "Level: 4" is not and can
  // serve as a caption.
  const std::regex figure("[0-9+/]+");
  const std::vector<cd::UiDrawItem> items = ui().drawList();
  int figures = 0;
  for (const cd::UiDrawItem& value : items) {
    auto* text = dynamic_cast<cd::Text*>(value.graphic);
    if (!text || !inside(value.object, hud) || !std::regex_match(text->text, figure)) continue;
    ++figures;
    const cd::UiRect v = drawn(value);
    // A caption ends left of the figure's middle on the same row; a mark (a picture) sits just
    // left of the figure's rectangle without running into it.
    bool labelled = false;
    for (const cd::UiDrawItem& label : items) {
      // Both loops run over the same list, so the address tells the figure from its possible
      // labels.
      if (&label == &value || !inside(label.object, hud)) continue;
      const cd::UiRect l = drawn(label);
      // Height shared by the two rectangles, negative when one lies wholly above the other. At
      // least half of the figure's height must be shared: a figure 40 high needs 20.
      float overlap = std::min(l.yMax(), v.yMax()) - std::max(l.y, v.y);
      if (overlap < v.height * 0.5f) continue;
      // A caption's rectangle may reach into the figure's as far as its middle, since only the
      // rectangles are known and not where the letters end. Another figure is no caption, so two
      // numbers side by side do not label each other.
      if (auto* caption = dynamic_cast<cd::Text*>(label.graphic))
        labelled |= !caption->text.empty() && !std::regex_match(caption->text, figure) &&
                    l.xMax() <= v.center().x && v.x - l.xMax() < 200;
      else if (auto* mark = dynamic_cast<cd::Image*>(label.graphic))
        labelled |= mark->activeSprite() && l.xMax() <= v.x && v.x - l.xMax() < 24;
    }
    EXPECT_TRUE(labelled) << "\"" << text->text << "\" at " << value.object->path() << " has no label beside it";
  }
  // A lower bound, so that a display drawn without its figures cannot pass by having nothing to
  // check.
  EXPECT_GE(figures, 6);
}

TEST_F(ScreensLook, LockedLevelsShowAPadlockAndTheStoreKeepsCashApartFromItsLabel) {
  load(1);
  seconds(0.6);
  click(kMenus + "/MainMenu/Play");
  seconds(0.6);
  for (const char* lock : {"/Canvas/Menus/LevelSelection/Levels/Level2/Lock",
                           "/Canvas/Menus/LevelSelection/MissionMap/Spot2/Lock"}) {
    cd::Object* o = at(lock);
    ASSERT_NE(o, nullptr);
    // The object's own flag is read because the mission map is not opened in this test, and a lock
    // under a closed parent is not active in the hierarchy.
    EXPECT_TRUE(o->activeSelf()) << lock;
    const cd::Sprite* sprite = o->getComponent<cd::Image>()->activeSprite().get();
    ASSERT_NE(sprite, nullptr) << lock;
    EXPECT_EQ(sprite->name, "icons/padlock") << lock;
    EXPECT_EQ(o->childCount(), 0u) << lock << " still carries a letter for a lock";
  }

  key("Escape");
  seconds(0.6);
  click(kMenus + "/MainMenu/Store");
  seconds(1);
  EXPECT_EQ(get(kMenus + "/Store/StorePanel/Cash:Text.text"), "15");
  // "CASH", the coin and "15" in a row, each clear of the next.
  const cd::UiRect caption = ui().screenRect(*at(kMenus + "/Store/StorePanel/CashCaption"));
  const cd::UiRect coin = ui().screenRect(*at(kMenus + "/Store/StorePanel/CashIcon"));
  const cd::UiRect cash = ui().screenRect(*at(kMenus + "/Store/StorePanel/Cash"));
  // The caption is aligned towards the coin from the left and the amount towards it from the
  // right, so the gaps between the rectangles checked below are close to those the player sees.
  EXPECT_EQ(get(kMenus + "/Store/StorePanel/CashCaption:Text.alignment"), "MiddleRight");
  EXPECT_EQ(get(kMenus + "/Store/StorePanel/Cash:Text.alignment"), "MiddleLeft");
  EXPECT_LT(caption.xMax(), coin.x);
  EXPECT_LT(coin.xMax(), cash.x);
}

}  // namespace
