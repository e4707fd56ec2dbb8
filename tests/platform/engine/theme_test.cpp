// The theme: styles that scene components name, the palette and sizes they draw on, and the
// messages a bad theme file or a bad style name gets.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/theme.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "support/asset_folder_engine.h"

using namespace cd;

namespace {

// The defaults differ from what the styles below set, so a test can tell a styled field from an
// untouched one. The reference field is there because a style may not set one.
class Swatch : public Component {
 public:
  Color tint;
  int size = 10;
  float weight = 1;
  std::string label = "plain";
  Ref<Object> target;
  static void reflect(TypeBuilder<Swatch>& t) {
    t.field("tint", &Swatch::tint).field("size", &Swatch::size).field("weight", &Swatch::weight)
        .field("label", &Swatch::label).field("target", &Swatch::target);
  }
};

// A type that derives from Swatch: it takes a style's Swatch values when the style has none of its own.
class BigSwatch : public Swatch {
 public:
  // Adds no fields of its own. Its link to Swatch is given when it is registered.
  static void reflect(TypeBuilder<BigSwatch>&) {}
};

// "gold", "shade" and "title" are defined here and used by name inside the styles. The size
// "title" and the style "Title" are separate entries in separate tables.
constexpr const char* kTheme = R"({
  "palette": {"gold": "#e8d27a", "shade": [0, 0, 0, 0.5]},
  "sizes": {"title": 44},
  "styles": {
    "Title": {"Swatch": {"tint": "gold", "size": "title", "label": "T"}},
    "Plain": {"Swatch": {"tint": "#102030", "weight": 2}},
    "Dim": {"Swatch": {"tint": "shade"}}
  }
})";

// Writes scenes and themes into the same asset folder. BigSwatch is registered with Swatch as its
// base, which lets it fall back on a style's Swatch entry.
struct ThemeFixture : cdtest::AssetFolderEngine {
  void SetUp() override {
    registerComponent<Swatch>("Swatch");
    registerComponent<BigSwatch, Swatch>("BigSwatch");
    startEngine("theme_test", {"scenes", "ui"});
  }
  // Takes just the JSON list of objects and wraps it into a scene. The active scene is replaced if
  // there were no errors, so the lookups that follow see the objects given here.
  std::vector<std::string> load(const std::string& objects) {
    write("scenes/t.json", std::string(R"({"objects":)") + objects + "}");
    auto b = SceneBuilder::fromFile(engine->assets(), dir / "scenes/t.json", "t", -1);
    b->finish();
    if (b->ok()) engine->replaceActiveScene(b->takeScene());
    return b->errors();
  }
  // Both lookups are dereferenced, so the path must exist and carry a Swatch. A BigSwatch counts
  // as one, which the check on /C relies on.
  Swatch& swatch(const char* path) { return *engine->findByPath(path)->getComponent<Swatch>(); }
};

TEST_F(ThemeFixture, StylesGiveFieldsAndWhatTheWidgetSaysWins) {
  write("ui/theme.json", kTheme);
  // B names a style and also sets two of its fields, C has the derived type, D uses a colour with
  // its own alpha, and E has no style at all.
  auto errors = load(R"([
    {"name": "A", "components": [{"type": "Swatch", "style": "Title"}]},
    {"name": "B", "components": [{"type": "Swatch", "style": "Title", "size": 12, "tint": "#ffffff"}]},
    {"name": "C", "components": [{"type": "BigSwatch", "style": "Plain"}]},
    {"name": "D", "components": [{"type": "Swatch", "style": "Dim"}]},
    {"name": "E", "components": [{"type": "Swatch", "tint": "#ff0000"}]}])");
  ASSERT_TRUE(errors.empty()) << errors.front();
  // Palette names and sizes stand for their values.
  EXPECT_EQ(swatch("/A").tint, (Color{0xe8 / 255.0f, 0xd2 / 255.0f, 0x7a / 255.0f, 1}));
  // The style says "title", which the sizes table turns into 44.
  EXPECT_EQ(swatch("/A").size, 44);
  EXPECT_EQ(swatch("/A").label, "T");
  EXPECT_EQ(swatch("/A").weight, 1);  // the style leaves it alone
  // B's own 12 wins over the style's 44, and its white over gold.
  EXPECT_EQ(swatch("/B").size, 12);
  EXPECT_EQ(swatch("/B").tint, Color::white());
  // The widget overrides field by field: B gave no label, so it still gets the style's.
  EXPECT_EQ(swatch("/B").label, "T");
  // Plain has no entry for BigSwatch, so the value comes from its Swatch entry.
  EXPECT_EQ(swatch("/C").weight, 2);
  EXPECT_EQ(swatch("/D").tint, (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(swatch("/E").tint, (Color{1, 0, 0, 1}));
}

TEST_F(ThemeFixture, ABadThemeNamesTheFileAndTheEntry) {
  struct Case { const char* theme; const char* entry; const char* message; };
  const Case cases[] = {
      {R"({"styles": {"Title": {"Swatch": {"tint": "gld"}}}, "palette": {"gold": "#e8d27a"}})",
       "styles.Title.Swatch.tint", "no colour \"gld\" in the palette (it has gold)"},
      {R"({"styles": {"Title": {"Swatch": {"size": "huge"}}}, "sizes": {"title": 44}})",
       "styles.Title.Swatch.size", "no size \"huge\""},
      {R"({"styles": {"Title": {"Swach": {"size": 3}}}})", "styles.Title.Swach", "unknown component type \"Swach\""},
      {R"({"styles": {"Title": {"Swatch": {"colour": "#fff"}}}})", "styles.Title.Swatch.colour", "has no field \"colour\""},
      {R"({"styles": {"Title": {"Swatch": {"size": 2.5}}}})", "styles.Title.Swatch.size", "expected an integer"},
      {R"({"styles": {"Title": {"Swatch": {"target": "/A"}}}})", "styles.Title.Swatch.target", "cannot hold references"},
      {R"({"styles": {"Title": {}}})", "styles.Title", "maps component types"},
      {R"({"palette": {"gold": "yellow"}})", "palette.gold", "colour"},
      {R"({"sizes": {"title": -4}})", "sizes.title", "positive number"},
      {R"({"colours": {}})", "theme.json", "unknown theme key \"colours\""},
      {"{\"styles\": {\n  \"Title\": {\"Swatch\": {\"size\": 1}},\n  \"Title\": {}}}", "theme.json", "line 3"},
  };
  for (const auto& c : cases) {
    // The scene loaded below is the same for all cases and valid by itself, so its error comes
    // from the theme.
    write("ui/theme.json", c.theme);
    engine->assets() = AssetDB(dir);  // forget the theme read before
    auto errors = load(R"([{"name": "A", "components": [{"type": "Swatch", "style": "Title"}]}])");
    ASSERT_EQ(errors.size(), 1u) << c.theme;
    // The message is a chain: the scene file and the component that named a style, then the theme
    // file, the entry and the reason.
    EXPECT_NE(errors[0].find("t.json: /A:Swatch: style: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("ui/theme.json: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.entry), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  }
}

TEST_F(ThemeFixture, AStyleNameMustBeInTheThemeAndFitTheComponent) {
  // No widget names Broken, yet its bad colour makes the whole theme unusable.
  write("ui/theme.json", R"({"styles": {"Title": {"BigSwatch": {"size": 3}}, "Broken": {"Swatch": {"tint": "nope"}}}})");
  auto errors = load(R"([
    {"name": "A", "components": [{"type": "Swatch", "style": "Titel"}]},
    {"name": "B", "components": [{"type": "Swatch", "style": "Title"}]},
    {"name": "C", "components": [{"type": "Swatch", "style": 7}]}])");
  // The theme itself is broken: that is said once, not for every widget that names a style.
  ASSERT_EQ(errors.size(), 2u);
  // A is the first to ask for the theme and carries its error. B stays silent, although its style
  // would not fit either.
  EXPECT_NE(errors[0].find("/A:Swatch: style: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("styles.Broken.Swatch.tint"), std::string::npos) << errors[0];
  // C is reported even with a broken theme, because a style that is not a string is wrong whatever
  // the theme holds.
  EXPECT_NE(errors[1].find("/C:Swatch: \"style\" must name a style"), std::string::npos) << errors[1];

  write("ui/theme.json", R"({"styles": {"Title": {"BigSwatch": {"size": 3}}}})");
  // A fresh AssetDB, so that the repaired file is read in place of the theme already loaded.
  engine->assets() = AssetDB(dir);
  errors = load(R"([
    {"name": "A", "components": [{"type": "Swatch", "style": "Titel"}]},
    {"name": "B", "components": [{"type": "Swatch", "style": "Title"}]},
    {"name": "C", "components": [{"type": "Swatch", "style": 7}]}])");
  // With a good theme, the same three widgets each get a message of their own.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("/A:Swatch: style: no style \"Titel\" in"), std::string::npos) << errors[0];
  // Fallback runs from derived type to base and not back: Title has values for BigSwatch, which a
  // plain Swatch cannot use.
  EXPECT_NE(errors[1].find("/B:Swatch: style: the style \"Title\" has nothing for Swatch"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("/C:Swatch: \"style\" must name a style"), std::string::npos) << errors[2];
}

TEST_F(ThemeFixture, AStyledSceneWithoutAThemeSaysWhereTheThemeWasLookedFor) {
  // This test writes no theme file, so the first style that is named has nothing to be looked up
  // in.
  auto errors = load(R"([{"name": "A", "components": [{"type": "Swatch", "style": "Title"}]}])");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no theme asset named \"theme\" in"), std::string::npos) << errors[0];
  // Scenes that name no style need no theme.
  EXPECT_TRUE(load(R"([{"name": "A", "components": [{"type": "Swatch", "size": 3}]}])").empty());
}

TEST_F(ThemeFixture, ValidatingTheThemeFileChecksItAsATheme) {
  write("ui/theme.json", kTheme);
  // The theme is checked by itself, with no scene that uses it.
  EXPECT_TRUE(validateFile(engine->assets(), dir / "ui/theme.json").empty());
  write("ui/theme.json", R"({"sizes": {"title": 44}, "styles": {"Title": {"Swatch": {"size": "titel"}}}})");
  // The AssetDB is the same as for the call above, so validateFile must look at the new text and
  // not at an earlier result.
  auto errors = validateFile(engine->assets(), dir / "ui/theme.json");
  ASSERT_EQ(errors.size(), 1u);
  // The message starts from the theme file, with no scene or component in front as there is when a
  // widget asks for the style.
  EXPECT_NE(errors[0].find("ui/theme.json: styles.Title.Swatch.size: no size \"titel\""), std::string::npos) << errors[0];
}

}  // namespace
