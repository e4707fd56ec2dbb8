// Keys press the on-screen control that claims them, as a finger on it would.
#include "platform/ui/key_shortcut.h"

#include "ui_fixture.h"

using namespace cd;
using namespace cd::uitest;

namespace {

using Strings = std::vector<std::string>;

Json shortcut(const std::string& key) { return Json{{"type", "KeyShortcut"}, {"key", key}}; }


Json keyed(const std::string& name, float x, const std::string& hit, const std::string& key, bool interactable = true) {
  Json comps = button(hit, interactable);
  comps.push_back(shortcut(key));
  return box(name, x, 0, 100, 60, comps);
}

// A hold control: reports its press and its release.
Json holdControl(const std::string& name, float x, const std::string& key) {
  Json bindings = {{"type", "PressBinding"},
                   {"onPress", Json::array({Json{{"target", "/Probe"}, {"call", "Hit"}, {"args", {name + " down"}}}})},
                   {"onRelease", Json::array({Json{{"target", "/Probe"}, {"call", "Hit"}, {"args", {name + " up"}}}})}};
  return box(name, x, 0, 100, 60, Json::array({Json{{"type", "Image"}}, bindings, shortcut(key)}));
}

struct Shortcuts : UiFixture {
  KeyShortcuts& keys() { return *engine->system<KeyShortcuts>(); }
  void press(const std::string& key) {
    keys().keyDown(key);
    frame();
    keys().keyUp(key);
    frame();
  }
};

}  // namespace

TEST_F(Shortcuts, AKeyClicksTheReachableButtonThatClaimsIt) {
  // Pause sits under a panel; Back is free; Off cannot be pressed; Hidden is switched off.
  Json hidden = keyed("Hidden", 400, "hidden", "Return");
  hidden["active"] = false;
  load(scene({canvas("Main", 0,
                     {keyed("Pause", -300, "pause", "Escape"), box("Cover", -300, 0, 200, 200, {Json{{"type", "Image"}}}),
                      keyed("Back", 0, "back", "Tab"), keyed("Off", 200, "off", "F1", false), hidden})}));
  struct Case {
    const char* what;
    const char* key;
    Strings expected;
  };
  const Case cases[] = {
      {"a free button is clicked", "Tab", {"back"}},
      {"names are compared without case", "tab", {"back"}},
      {"a covered button is out of reach", "Escape", {}},
      {"a non-interactable button swallows it", "F1", {}},
      {"an inactive button claims nothing", "Return", {}},
      {"a key nobody claims", "Space", {}},
  };
  for (const auto& c : cases) {
    journal().clear();
    press(c.key);
    EXPECT_EQ(journal(), c.expected) << c.what;
  }
}

TEST_F(Shortcuts, ClickOnReleaseOnceHoldWhileDown) {
  load(scene({canvas("Main", 0, {keyed("Back", 0, "back", "Escape"), holdControl("Jump", 300, "Space")})}));
  keys().keyDown("Escape");
  keys().keyDown("Escape");  // auto-repeat
  frame();
  EXPECT_TRUE(journal().empty()) << "a button clicks when the key comes up";
  keys().keyUp("Escape");
  frame();
  EXPECT_EQ(journal(), Strings{"back"});

  journal().clear();
  keys().keyDown("Space");
  frame();
  frame();
  EXPECT_EQ(journal(), Strings{"Jump down"});
  EXPECT_TRUE(keys().held("space"));
  keys().keyUp("Space");
  frame();
  EXPECT_EQ(journal(), (Strings{"Jump down", "Jump up"}));
  keys().keyUp("Space");  // a release without a press does nothing
  frame();
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(Shortcuts, TheTopmostClaimWinsAndAGoneTargetIsForgotten) {
  // A pop-up on a higher canvas with its own Escape button over the menu's.
  load(scene({canvas("Menu", 0, {keyed("Back", -300, "menu back", "Escape")}),
              canvas("Popup", 1, {keyed("Close", 300, "close", "Escape")})}));
  EXPECT_EQ(keys().targetOf("Escape"), &at("/Popup/Close"));
  press("Escape");
  EXPECT_EQ(journal(), Strings{"close"});

  // The pop-up goes while its key is down: the release clicks nothing.
  journal().clear();
  keys().keyDown("Escape");
  frame();
  at("/Popup").setActive(false);
  keys().keyUp("Escape");
  frame();
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(keys().targetOf("Escape"), &at("/Menu/Back"));
}
