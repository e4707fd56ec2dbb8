/*
 * Checks that the sound controller and the settings panel agree on two stored switches, where 0
 * means on and any other value means off. A small scene built from JSON holds the controller with
 * its two audio sources and a panel with two icons; a recorder on the audio system notes what is
 * started or stopped. Tests call the panel or the controller directly, then compare the stored
 * value, the icon and the recorded sounds. heard() empties the record, so each comparison covers
 * only what happened since the previous one.
 */
#include "menus/settings_pop_up.h"
#include "menus/sound_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/fps/kit_scene.h"
#include "platform/ui/sprite.h"

using kittest::Json;

namespace {

// The paths to the two sources start at the root, so the object must stand at the top of the scene
// under this very name. Music loops on one source while effects play on the other, so an effect
// does not cut the music.
Json controllerObject(const std::string& name) {
  Json c = {{"type", "SoundController"},
            {"audioLoop", "/" + name + "/Music:AudioSource"},
            {"audioPlayOneShoot", "/" + name + "/Effects:AudioSource"}};
  for (const char* clip : {"menuMusic", "btnClickSound", "ingameMusic", "gameOverMusic", "gameComplete",
                           "cashCountSound", "checkPointSound", "playButtonClick", "rewardSound"})
    c[clip] = clip;
  return {{"name", name},
          {"components", {c}},
          {"children",
           {{{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"loop", true}}}}},
            {{"name", "Effects"}, {"components", {{{"type", "AudioSource"}}}}}}}};
}

struct SoundControllerTest : kittest::KitScene {
  std::unique_ptr<cd::SoundRecorder> sounds;

  void SetUp() override {
    // The scene refers to clips and sprites by name, so they are added before anything is loaded.
    KitScene::SetUp();
    // Every clip is named after the field that plays it.
    for (const char* clip : {"menuMusic", "btnClickSound", "ingameMusic", "gameOverMusic", "gameComplete",
                             "cashCountSound", "checkPointSound", "playButtonClick", "rewardSound"})
      engine->assets().add("audio", cd::AudioClip::silent(clip, 60));
    for (const char* icon : {"soundOn", "soundOff", "musicOn", "musicOff"}) {
      auto s = std::make_unique<cd::Sprite>();
      s->name = icon;
      engine->assets().add("sprite", std::move(s));
    }
    sounds = std::make_unique<cd::SoundRecorder>(*engine->system<cd::AudioSystem>());
  }
  void TearDown() override {
    // The recorder was built on the engine's audio system and so has to go before the base class
    // takes the engine down.
    sounds.reset();
    KitScene::TearDown();
  }
  void loadMenu() {
    load(Json{{"objects",
               {controllerObject("Sound"),
                {{"name", "Panel"},
                 {"components",
                  {{{"type", "SettingsPopUp"},
                    {"btnImgList", {"soundOn", "soundOff", "musicOn", "musicOff"}},
                    {"soundImg", "/Panel/SoundIcon"},
                    {"musicImg", "/Panel/MusicIcon"}}}},
                 {"children",
                  {{{"name", "SoundIcon"}, {"components", {{{"type", "Image"}}}}},
                   {{"name", "MusicIcon"}, {"components", {{{"type", "Image"}}}}}}}}}}});
    frame();
  }
  // Usable only once a scene with a controller has been loaded, since the instance is dereferenced
  // unchecked.
  SoundController& controller() { return *SoundController::instance_; }
  SettingsPopUp& panel() { return get<SettingsPopUp>("/Panel"); }
  // An icon without an override gives an empty name, which fails the comparison instead of
  // following a null sprite.
  std::string icon(const char* which) {
    auto& image = get<cd::Image>(std::string("/Panel/") + which);
    return image.overrideSprite ? image.overrideSprite->name : "";
  }
  // What was heard since the last call, as "kind clip".
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const auto& e : sounds->events) out.push_back(std::string(cd::kindName(e.kind)) + " " + e.clip);
    sounds->events.clear();
    return out;
  }
  int stored(const char* key) { return engine->store().getInt(key); }
};

using Heard = std::vector<std::string>;

TEST_F(SoundControllerTest, SoundSwitchStoresOneForOffAndClicksOnlyWhenSwitchedOn) {
  loadMenu();
  EXPECT_EQ(icon("SoundIcon"), "soundOn");
  EXPECT_EQ(icon("MusicIcon"), "musicOn");

  panel().SoundBtnClick();
  EXPECT_EQ(stored("IsSoundOn"), 1);
  // The click obeys the new state, not the old one: switching off is silent and switching on is
  // heard. The value must therefore be stored before the click is played.
  EXPECT_EQ(heard(), Heard{});
  EXPECT_EQ(icon("SoundIcon"), "soundOff");

  panel().SoundBtnClick();
  EXPECT_EQ(stored("IsSoundOn"), 0);
  EXPECT_EQ(heard(), Heard{"oneShot btnClickSound"});
  EXPECT_EQ(icon("SoundIcon"), "soundOn");
}

TEST_F(SoundControllerTest, MusicSwitchStopsTheMusicAndSwitchingBackStartsTheMenuMusic) {
  loadMenu();
  controller().InGamePlay();
  // Drops the start of the in-game music, so that the next comparison holds the switch's own
  // sounds.
  heard();

  panel().MusicBtnClick();
  EXPECT_EQ(stored("IsMusicOn"), 1);
  // The click is still heard because it depends on the sound switch, which stays on; the order in
  // the list also fixes that it comes before the stop.
  EXPECT_EQ(heard(), (Heard{"oneShot btnClickSound", "stop ingameMusic"}));
  EXPECT_EQ(icon("MusicIcon"), "musicOff");
  EXPECT_EQ(icon("SoundIcon"), "soundOn");

  controller().InGamePlay();  // with music off: nothing starts
  EXPECT_EQ(heard(), Heard{});

  panel().MusicBtnClick();
  EXPECT_EQ(stored("IsMusicOn"), 0);
  // Turning the music on again starts the menu music, even though the in-game music was the one
  // that had been stopped.
  EXPECT_EQ(heard(), (Heard{"oneShot btnClickSound", "play menuMusic"}));
  EXPECT_EQ(icon("MusicIcon"), "musicOn");

  panel().CloseBtnClick();
  EXPECT_EQ(heard(), Heard{"oneShot btnClickSound"});
  EXPECT_FALSE(at("/Panel").activeSelf());
}

TEST_F(SoundControllerTest, EachSoundListensToItsOwnSwitch) {
  struct Row {
    const char* op;
    const char* heard;
    bool music;  // gated by the music switch rather than the sound switch
  };
  const Row rows[] = {
      {"ButtonClickPlay", "oneShot btnClickSound", false},
      {"PlayButtonClickPlay", "oneShot playButtonClick", false},
      {"RewardSoundPlay", "oneShot rewardSound", false},
      {"CashCountSound", "oneShot cashCountSound", true},
      {"CheckPointSound", "oneShot checkPointSound", true},
      {"GameOverSound", "oneShot gameOverMusic", true},
      {"GameComplete", "oneShot gameComplete", true},
      {"MenuMusicPlay", "play menuMusic", true},
  };
  loadMenu();
  // The 7 shows that any value other than 0 counts as off. Three sound values, two music values
  // and eight rows make 48 checks, which cover each switch with the other one on and off.
  for (int soundKey : {0, 1, 7})
    for (int musicKey : {0, 1}) {
      engine->store().setInt("IsSoundOn", soundKey);
      engine->store().setInt("IsMusicOn", musicKey);
      for (const Row& r : rows) {
        // The operation is looked up by its name in the type's table, so a method that is no
        // longer registered fails here and not only in the scenes that call it.
        const cd::OpInfo* op = controller().type().op(r.op);
        ASSERT_NE(op, nullptr) << r.op;
        op->call0(controller());
        bool on = r.music ? musicKey == 0 : soundKey == 0;
        // MenuMusicPlay is expected to start the music on each pass with music on, even though no
        // pass has stopped it in between.
        EXPECT_EQ(heard(), on ? Heard{r.heard} : Heard{}) << r.op << " sound=" << soundKey << " music=" << musicKey;
      }
    }
}

TEST_F(SoundControllerTest, TheFirstControllerSurvivesAndALaterCopyRemovesItself) {
  loadMenu();
  SoundController* first = &controller();
  first->MenuMusicPlay();
  first->SetPlayerPrefValue("IsMusicOn", 0);
  load(Json{{"objects", {controllerObject("Sound")}}});
  // Checked before any frame runs: the later copy must not take over the instance even for a
  // moment.
  EXPECT_EQ(SoundController::instance_.get(), first);
  // The copy is gone only after a frame, so the count of controllers is taken after it.
  frame();
  auto all = engine->findObjectsOfType<SoundController>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], first);
  // The music started before the second load must still be playing, which shows that the
  // controller's child sources outlived the old scene along with it.
  EXPECT_TRUE(first->audioLoop->isPlaying);
}

}  // namespace
