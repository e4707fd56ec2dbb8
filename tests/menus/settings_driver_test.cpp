// The settings panel of the shipped main menu, switched by routed clicks: each switch shows its
// state with its own drawn icon.
#include <set>

#include "platform/ui/sprite.h"
#include "support/game_session.h"

namespace {

const std::string kPanel = "/Canvas/Menus/Settings/SettingsPanel";

struct SettingsByDriver : cdtest::GameSession {
  std::string icon(const std::string& button) {
    cd::Json sprite = get(kPanel + "/" + button + ":Image.overrideSprite");
    return sprite.is_string() ? sprite.get<std::string>() : "none";
  }
};

TEST_F(SettingsByDriver, EachSwitchShowsWhetherItIsOnOrOff) {
  load(1);
  seconds(1);
  click("/Canvas/Menus/MainMenu/Settings");
  seconds(0.5);
  EXPECT_EQ(icon("Sound"), "icons/sound_on");
  EXPECT_EQ(icon("Music"), "icons/music_on");

  click(kPanel + "/Sound");
  EXPECT_EQ(stored("IsSoundOn"), 1);
  EXPECT_EQ(icon("Sound"), "icons/sound_off");
  EXPECT_EQ(icon("Music"), "icons/music_on");
  click(kPanel + "/Music");
  EXPECT_EQ(stored("IsMusicOn"), 1);
  EXPECT_EQ(icon("Music"), "icons/music_off");
  click(kPanel + "/Sound");
  click(kPanel + "/Music");
  EXPECT_EQ(icon("Sound"), "icons/sound_on");
  EXPECT_EQ(icon("Music"), "icons/music_on");

  // The four icons are four different pictures.
  std::set<const cd::Sprite*> pictures;
  for (const char* name : {"icons/sound_on", "icons/sound_off", "icons/music_on", "icons/music_off"}) {
    const cd::Sprite* s = engine->assets().get<cd::Sprite>(name);
    ASSERT_NE(s, nullptr) << name;
    pictures.insert(s);
  }
  EXPECT_EQ(pictures.size(), 4u);
}

}  // namespace
