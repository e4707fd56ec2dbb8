// The bot's table of names: each name keeps one entry, where it was made, however many come
// after it and however alike their spellings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/view_map.h"

namespace cd {
namespace {

TEST(ViewMap, EachNameKeepsItsOwnEntryWhereItWasMadeAsTheTableGrows) {
  // Short names, names of one and two whole words and a byte either side (where the last word
  // is read overlapping the one before), names alike but for their middle, and the empty name;
  // then enough paths to make the table grow several times.
  std::vector<std::string> names = {"", "a", "Head", "1234567", "12345678", "123456789",
                                    "1234567812345678", "12345678123456789", "/Canvas/PressFire",
                                    "/Canvas/PressZoom", "/Canvas/Controls/FireBtn", "/Canvas/Controls/ZoomBtn",
                                    "/Canvas/Menus/LevelSelection/Levels/Level1",
                                    "/Canvas/Menus/LevelSelection/Levels/Level10",
                                    "/Canvas/AAAAAAAA/x", "/Canvas/BBBBBBBB/x"};
  for (int i = 0; i < 300; ++i) names.push_back("/Levels/Level" + std::to_string(i % 10) + "/Enemies/" + std::to_string(i));

  ViewMap<int> map;
  std::vector<int*> made;
  for (size_t i = 0; i < names.size(); ++i) {
    int& v = map[names[i]];
    EXPECT_EQ(v, 0) << names[i] << " found an entry before it was made";
    v = int(i) + 1;
    made.push_back(&v);
  }
  EXPECT_EQ(map.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // Asked for with a view into a longer string, as the bot asks with literals and paths.
    const std::string padded = "[" + names[i] + "]";
    int& v = map[std::string_view(padded).substr(1, names[i].size())];
    EXPECT_EQ(&v, made[i]) << names[i] << " moved";
    EXPECT_EQ(v, int(i) + 1) << names[i];
  }
  EXPECT_EQ(map.size(), names.size());
}

}  // namespace
}  // namespace cd
