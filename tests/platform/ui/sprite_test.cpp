/*
 * Checks how sprites are made from PNG files and JSON recipes, down to single pixels, and what is
 * reported when a file is bad. Tests write a file into the fixture's sprites folder and then ask
 * for it by its name without the extension, through an Image in a scene or straight from the
 * engine's assets. Pixels are RGBA bytes in rows from the top, so pixel (x, y) starts at byte (y *
 * width + x) * 4.
 */
#include "ui_fixture.h"

#include <png.h>

#include <fstream>

#include "platform/ui/sprite.h"

namespace cd::uitest {
namespace {

struct SpriteFixture : UiFixture {
  // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. The temporary
  // stream closes at the end of the statement, so the file is complete before anything loads it.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(assetRoot / "sprites" / name, std::ios::binary) << bytes;
  }
  // A 3x2 picture: the top-left pixel red, the rest transparent.
  std::string png() {
    // libpng's simplified API needs the struct zeroed and its version set before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(3 * 2 * 4, 0);
    // Bytes 0 and 3 are the first pixel's red and alpha; the other 22 stay 0.
    px[0] = 255;
    px[3] = 255;
    png_alloc_size_t size = 0;
    // With no buffer the call just works out the size, which the second call then needs for the
    // real write. A row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr));
    return out;
  }
  std::string imageScene(const std::string& sprite) {
    return scene(Json::array({canvas("Canvas", 0, Json::array({box("Icon", 0, 0, 10, 10,
                                                                   Json::array({Json{{"type", "Image"}, {"sprite", sprite}}}))}))}))
        .dump();
  }
};

TEST_F(SpriteFixture, PicturesAndRecipesLoadThroughSceneFields) {
  write("icon.png", png());
  write("dot.json", R"({"shape":"circle","width":8,"height":6,"color":"#ff0000","pivot":[0,0]})");
  load(imageScene("icon"));
  auto* image = at("/Canvas/Icon").getComponent<Image>();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->width, 3);
  EXPECT_EQ(image->sprite->height, 2);
  ASSERT_EQ(image->sprite->pixels.size(), 24u);
  EXPECT_EQ(image->sprite->pixels[0], 255);
  // Byte 7 is the alpha of the second pixel in the top row, which is transparent.
  EXPECT_EQ(image->sprite->pixels[7], 0);

  // No scene field names "dot", so this loads the recipe straight from the assets.
  const Sprite* dot = engine->assets().get<Sprite>("dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->width, 8);
  EXPECT_EQ(dot->pivot, (Vec2{0, 0}));
  auto pixel = [&](int x, int y) { return std::vector<uint8_t>(&dot->pixels[(y * 8 + x) * 4], &dot->pixels[(y * 8 + x) * 4 + 4]); };
  // The circle fills the 8x6 box and so centres on (4, 3); the corner pixel lies outside it.
  EXPECT_EQ(pixel(4, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << "outside the circle";

  // The override wins while the Image's own sprite, "icon", is still set.
  image->overrideSprite = dot;
  EXPECT_EQ(image->activeSprite().get(), dot);
}

// Layers paint figures over the base shape in order, each blended over what is below it, with
// smoothed edges.
TEST_F(SpriteFixture, RecipeLayersPaintFiguresInOrder) {
  write("icon.json", R"({"shape":"rect","width":20,"height":10,"color":"#000000","layers":[
    {"shape":"rect","rect":[0,0,10,10],"color":"#ff0000"},
    {"shape":"circle","rect":[10,0,10,10],"color":[0,0,1,0.5]},
    {"shape":"line","from":[0,5],"to":[20,5],"width":2,"color":"#00ff00"},
    {"shape":"arc","center":[10,5],"radius":4,"width":2,"from":60,"to":120,"color":"#ffffff"}]})");
  const Sprite* icon = engine->assets().get<Sprite>("icon");
  ASSERT_NE(icon, nullptr);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &icon->pixels[size_t(y * 20 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(2, 1), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(19, 0), (std::vector<int>{0, 0, 0, 255})) << "outside the circle";
  // Blue at alpha 0.5 over opaque black gives 127.5, rounded to 128, and the result stays opaque.
  EXPECT_EQ(pixel(15, 2), (std::vector<int>{0, 0, 128, 255})) << "half blue over black";
  // A line along y 5 with width 2 covers rows 4 and 5.
  EXPECT_EQ(pixel(3, 4), (std::vector<int>{0, 255, 0, 255})) << "the line, over the red";
  // Radius 4 and width 2 make a ring from 3 to 5 pixels out. Angles 60 to 120 take in its top, as
  // 90 points up the picture; pixel (9, 9) is in the same ring but below the centre, so the red
  // shows there.
  EXPECT_EQ(pixel(10, 1), (std::vector<int>{255, 255, 255, 255})) << "the top of the arc, above its centre";
  EXPECT_EQ(pixel(9, 9), (std::vector<int>{255, 0, 0, 255})) << "the arc's far side is not drawn";
  // This pixel's middle is about 4.95 from the circle's centre at (15, 5), just inside the radius
  // of 5, so its blue falls between none and the full 128.
  int edge = pixel(18, 1)[2];
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 128) << "a smoothed edge of the circle";
}

// An edge: the colour along the rim, fading to nothing a width in, the middle left clear.
TEST_F(SpriteFixture, AnEdgeLayerFadesFromTheRimAndLeavesTheMiddleClear) {
  write("rim.json", R"({"shape":"rect","width":20,"height":10,"color":[0,0,0,0],"layers":[
    {"shape":"edge","width":4,"color":[1,0,0,0.8]}]})");
  const Sprite* rim = engine->assets().get<Sprite>("rim");
  ASSERT_NE(rim, nullptr);
  auto alpha = [&](int x, int y) { return int(rim->pixels[size_t(y * 20 + x) * 4 + 3]); };
  EXPECT_EQ(alpha(10, 5), 0) << "the middle";
  EXPECT_EQ(alpha(4, 5), 0) << "a width in from the left";
  EXPECT_GT(alpha(0, 5), alpha(1, 5));
  EXPECT_GT(alpha(1, 5), alpha(2, 5));
  EXPECT_GT(alpha(2, 5), alpha(3, 5));
  // The fade is the square of the distance left: the first pixel's middle is 0.5 in from the rim,
  // so 204 * 0.875 * 0.875 is about 156.
  EXPECT_NEAR(alpha(0, 5), 0.8 * 255 * (1 - 0.5 / 4) * (1 - 0.5 / 4), 1.5);
  EXPECT_EQ(alpha(10, 0), alpha(0, 5)) << "the same all round";
  // The colour is not multiplied by alpha: red stays 255 where alpha is about 156.
  EXPECT_EQ(rim->pixels[size_t(5 * 20) * 4], 255) << "red";
}

// A figure is painted right up to its own edges, on fractions of a pixel and past the picture's
// sides, and nowhere else.
TEST_F(SpriteFixture, AFigureIsPaintedUpToItsEdgesWhereverItLies) {
  struct Pixel {
    int x, y;
    int alpha;  // -1: partly covered
  };
  struct Case {
    const char* what;
    const char* layer;
    std::vector<Pixel> pixels;
  };
  // In the first case the box spans x 2.5 to 6.5 and y 3.25 to 8.25. Column 2 is half covered,
  // giving 128; row 3 is three quarters covered, giving 191; row 8 is a quarter covered, giving
  // 64. The line's round end reaches 1.5 past x 3, so column 1 is touched and column 0 is not. A
  // negative width paints nothing at all.
  const Case cases[] = {
      {"a box on fractions of pixels", R"({"shape":"rect","rect":[2.5,3.25,4,5]})",
       {{2, 5, 128}, {1, 5, 0}, {6, 5, 128}, {7, 5, 0}, {4, 3, 191}, {4, 2, 0}, {4, 8, 64}, {4, 9, 0}}},
      {"a line's round end", R"({"shape":"line","from":[3,2],"to":[8,2],"width":3})", {{1, 2, -1}, {0, 2, 0}, {5, 0, -1}}},
      {"an arc's outer rim", R"({"shape":"arc","center":[6,6],"radius":4,"width":2,"from":170,"to":190})",
       {{1, 6, -1}, {0, 6, 0}, {11, 6, 0}}},
      {"a circle over the top left corner", R"({"shape":"circle","rect":[-3,-3,8,8]})", {{0, 0, 255}, {3, 3, -1}, {6, 0, 0}}},
      {"a polygon against the right side", R"({"shape":"polygon","points":[[11.5,0],[12,12],[9.25,6]]})",
       {{9, 6, -1}, {8, 6, 0}, {11, 6, 191}}},
      {"a box of negative width", R"({"shape":"rect","rect":[8,2,-4,4]})", {{5, 3, 0}, {7, 5, 0}, {4, 2, 0}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh name for each case keeps get() from handing back an earlier case's picture.
    std::string name = "figure" + std::to_string(n++);
    // The base is fully transparent and the layers keep their default opaque colour, so the alpha
    // read back is the figure's own coverage.
    write(name + ".json", std::string(R"({"shape":"rect","width":12,"height":12,"color":[0,0,0,0],"layers":[)") + c.layer + "]}");
    const Sprite* sprite = engine->assets().get<Sprite>(name);
    ASSERT_NE(sprite, nullptr) << c.what;
    for (const Pixel& p : c.pixels) {
      int alpha = sprite->pixels[size_t(p.y * 12 + p.x) * 4 + 3];
      if (p.alpha >= 0) {
        EXPECT_EQ(alpha, p.alpha) << c.what << " at " << p.x << ", " << p.y;
      } else {
        EXPECT_GT(alpha, 0) << c.what << " at " << p.x << ", " << p.y;
        EXPECT_LT(alpha, 255) << c.what << " at " << p.x << ", " << p.y;
      }
    }
  }
}

TEST_F(SpriteFixture, BadSpriteFilesStopTheLoadAndSayWhy) {
  std::string good = png();
  struct Case {
    const char* file;
    std::string bytes;
    const char* expected;
  };
  std::string wrongChunk = good;
  // A PNG opens with an 8-byte signature and a 4-byte chunk length, so byte 12 is the first letter
  // of the chunk type IHDR.
  wrongChunk[12] = 'X';
  std::string changedHeader = good;  // a width of 0, its checksum left as it was
  // Bytes 16 to 19 hold the width, the first field of the IHDR data.
  for (int i = 16; i < 20; ++i) changedHeader[size_t(i)] = 0;
  // The signature and the IHDR chunk take 33 bytes, so cutting at 40 ends the file inside the next
  // chunk's header.
  std::string damaged = good.substr(0, 40);
  // The expected texts are fragments, searched for within the first error. Layers are counted from
  // 0, so the star after a good rect is "layer 1".
  const Case cases[] = {
      {"text.png", "hello, not a picture", "PNG signature is missing"},
      {"short.png", good.substr(0, 20), "cut short: chunk IHDR at byte 8"},
      {"chunk.png", wrongChunk, "not a 13-byte IHDR header"},
      {"header.png", changedHeader, "the CRC of chunk IHDR at byte 8 does not match"},
      {"damaged.png", damaged, "cut short at byte 40"},
      {"shape.json", R"({"shape":"star","width":4,"height":4})", "unknown shape \"star\""},
      {"size.json", R"({"shape":"rect","width":0,"height":4})", "\"width\" must be a whole number"},
      {"key.json", R"({"shape":"rect","width":4,"height":4,"colour":"#fff"})", "unknown sprite recipe key \"colour\""},
      {"color.json", R"({"shape":"rect","width":4,"height":4,"color":"red"})", "\"color\""},
      {"broken.json", "{", "not valid JSON"},
      {"layers.json", R"({"shape":"rect","width":4,"height":4,"layers":{}})", "\"layers\" must be a list"},
      {"figure.json", R"({"shape":"rect","width":4,"height":4,"layers":[{"shape":"rect","rect":[0,0,1,1]},{"shape":"star"}]})",
       "layer 1: unknown shape \"star\""},
      {"line.json", R"({"shape":"rect","width":4,"height":4,"layers":[{"shape":"line","from":[0,0],"to":[3,3]}]})",
       "layer 0: \"width\" must be a positive number"},
      {"poly.json", R"({"shape":"rect","width":4,"height":4,"layers":[{"shape":"polygon","points":[[0,0],[1,1]]}]})",
       "\"points\" must list three"},
      {"edge.json", R"({"shape":"rect","width":4,"height":4,"layers":[{"shape":"edge","color":"#ff0000"}]})",
       "layer 0: \"width\" must be a positive number"},
  };
  for (const auto& c : cases) {
    write(c.file, c.bytes);
    std::string name = std::filesystem::path(c.file).stem().string();
    // loadErrors() hands the errors back, where load() would fail the test on them.
    auto errors = loadErrors(imageScene(name));
    // Must be fatal, since front() on an empty list is undefined.
    ASSERT_FALSE(errors.empty()) << c.file;
    EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find(c.file), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("Icon"), std::string::npos) << "names the object: " << errors.front();
  }
  auto errors = loadErrors(imageScene("missing"));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("no sprite asset named \"missing\""), std::string::npos) << errors.front();
}

}  // namespace
}  // namespace cd::uitest
