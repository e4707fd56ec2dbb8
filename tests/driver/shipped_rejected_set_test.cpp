// The shipped main menu: a set the game refuses leaves the field as the scene file made it.
#include "support/game_session.h"

namespace {

struct ShippedMenu : cdtest::GameSession {};

TEST_F(ShippedMenu, ARefusedAssetOrReferenceKeepsItsValue) {
  ok({{"do", "start"}});
  ok({{"do", "until"}, {"path", "scene.index"}, {"equals", 1}, {"timeout", 30}});
  struct Case { const char* path; cd::Json value; const char* message; };
  const Case cases[] = {
      {"SoundController.menuMusic", "NoSuchClip", "NoSuchClip"},
      {"SoundController.audioLoop", "/Nowhere:AudioSource", "no object"},
  };
  for (const auto& c : cases) {
    cd::Json before = get(c.path);
    ASSERT_FALSE(before.is_null()) << c.path;
    cd::Json r = driver->execute({{"do", "set"}, {"path", c.path}, {"value", c.value}});
    EXPECT_EQ(r["ok"], false) << c.path;
    EXPECT_NE(r.value("error", std::string()).find(c.message), std::string::npos) << r.dump();
    EXPECT_EQ(get(c.path), before) << c.path;
  }
}

}  // namespace
