/*
 * Makes Sprite objects from PNG bytes or from JSON recipes. loadSpriteFile picks the path by file
 * extension; the PNG path hands the bytes to decodePng, while the recipe path checks the keys,
 * fills the base shape and then lets paintSpriteLayers draw over it. Failures come back as a null
 * pointer with the source's name put in front of the message.
 */
#include "platform/ui/sprite.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/type_builder.h"
#include "platform/ui/sprite_layers.h"

namespace cd {

namespace {

// Far beyond any panel a recipe draws; keeps a mistyped size from asking for gigabytes.
constexpr int kMaxSide = 8192;

// Colours in recipes read exactly as colours in scene files.
class PlainReader : public ValueReader {
 public:
  // A recipe stands outside any scene or asset folder, so references to objects or assets find
  // nothing.
  Object* findObject(std::string_view) override { return nullptr; }
  AssetBase* findAsset(std::string_view, std::string_view, std::string& error) override {
    error = "not here";
    return nullptr;
  }
};

// Coverage of one pixel centre by the shape, in or out.
bool insideShape(const std::string& shape, float px, float py, float w, float h, float radius) {
  if (shape == "circle") {
    // Distances are scaled by the half sides, so a picture that is not square gets an ellipse.
    float dx = (px - w * 0.5f) / (w * 0.5f), dy = (py - h * 0.5f) / (h * 0.5f);
    return dx * dx + dy * dy <= 1.0f;
  }
  if (shape == "rounded") {
    // Finds the nearest point of the rectangle shrunk by the radius; only in the corners do both
    // coordinates differ from it. With w = h = 64 and radius 16, the pixel centre (0.5, 0.5) is
    // measured from (16, 16), about 21.9 away, and stays clear.
    float cx = px < radius ? radius : (px > w - radius ? w - radius : px);
    float cy = py < radius ? radius : (py > h - radius ? h - radius : py);
    float dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= radius * radius;
  }
  return true;  // rect
}

}  // namespace

void registerSpriteAssetKind() {
  AssetDB::registerKind(AssetKind{"sprite", "sprites", {".png", ".json"},
                                  [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<AssetBase> {
                                    return loadSpriteFile(file, error);
                                  },
                                  nullptr});
}

std::unique_ptr<Sprite> spriteFromPng(std::span<const uint8_t> bytes, const std::string& where, std::string& error,
                                      float pixelsPerUnit, Vec2 pivot, const PictureLimits& limits) {
  DecodedPicture picture;
  if (!decodePng(bytes, limits, picture, error)) {
    // decodePng does not know the source, so its name is added here.
    error = where + ": " + error;
    return nullptr;
  }
  auto sprite = std::make_unique<Sprite>();
  sprite->width = picture.width;
  sprite->height = picture.height;
  sprite->pixels = std::move(picture.pixels);
  sprite->pixelsPerUnit = pixelsPerUnit;
  sprite->pivot = pivot;
  return sprite;
}

std::unique_ptr<Sprite> spriteFromRecipe(const nlohmann::json& recipe, const std::string& where, std::string& error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<Sprite> {
    error = where + ": " + message;
    return nullptr;
  };
  if (!recipe.is_object()) return fail("a sprite recipe is a JSON object with \"shape\", \"width\" and \"height\"");
  // Unknown keys are refused, so a misspelt optional key gives an error instead of silently
  // leaving the default.
  for (auto& [key, value] : recipe.items())
    if (key != "shape" && key != "width" && key != "height" && key != "color" && key != "radius" &&
        key != "pixelsPerUnit" && key != "pivot" && key != "layers")
      return fail("unknown sprite recipe key \"" + key + "\"");
  auto sprite = std::make_unique<Sprite>();
  auto shape = recipe.find("shape");
  if (shape == recipe.end() || !shape->is_string()) return fail("\"shape\" must be \"rect\", \"circle\" or \"rounded\"");
  sprite->shape = shape->get<std::string>();
  if (sprite->shape != "rect" && sprite->shape != "circle" && sprite->shape != "rounded")
    return fail("unknown shape \"" + sprite->shape + "\" (rect, circle or rounded)");
  for (auto [key, out] : {std::pair{"width", &sprite->width}, std::pair{"height", &sprite->height}}) {
    auto it = recipe.find(key);
    // Compared as 64-bit before the narrowing to int below, so a huge number is refused rather
    // than wrapped into range. The type test comes first because get would throw on a string.
    if (it == recipe.end() || !it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxSide)
      return fail(std::string("\"") + key + "\" must be a whole number from 1 to " + std::to_string(kMaxSide));
    *out = it->get<int>();
  }
  // Shared by colour and pivot. The first failure returns at once, so an error found after a read
  // belongs to that read.
  PlainReader reader;
  if (auto it = recipe.find("color"); it != recipe.end()) {
    readJson(*valueTypeOf<Color>(), &sprite->color, *it, reader);
    if (reader.failed()) return fail("\"color\": " + reader.errors.front());
  }
  if (auto it = recipe.find("pivot"); it != recipe.end()) {
    readJson(*valueTypeOf<Vec2>(), &sprite->pivot, *it, reader);
    if (reader.failed()) return fail("\"pivot\": " + reader.errors.front());
  }
  if (auto it = recipe.find("pixelsPerUnit"); it != recipe.end()) {
    if (!it->is_number() || it->get<float>() <= 0) return fail("\"pixelsPerUnit\" must be a positive number");
    sprite->pixelsPerUnit = it->get<float>();
  }
  float w = float(sprite->width), h = float(sprite->height);
  float radius = std::fmin(w, h) * 0.25f;
  if (auto it = recipe.find("radius"); it != recipe.end()) {
    if (!it->is_number() || it->get<float>() < 0) return fail("\"radius\" must be a number of pixels, 0 or more");
    // Held to half the shorter side, beyond which the corner centres would cross: a 64 x 32
    // picture defaults to 8 and goes no higher than 16.
    radius = std::fmin(it->get<float>(), std::fmin(w, h) * 0.5f);
  }
  // Clamped first, because a value above 1 would wrap round in a uint8_t; 0.5 becomes 128.
  auto channel = [](float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); };
  const uint8_t rgba[4] = {channel(sprite->color.r), channel(sprite->color.g), channel(sprite->color.b),
                           channel(sprite->color.a)};
  // Starts fully transparent, so pixels outside the shape stay clear. This must come before the
  // layers, which blend into the buffer and never resize it.
  sprite->pixels.assign(size_t(sprite->width) * size_t(sprite->height) * 4, 0);
  // Each pixel is tested once at its centre, hence the + 0.5, and is either full colour or clear;
  // smooth edges come only from layers.
  for (int y = 0; y < sprite->height; ++y)
    for (int x = 0; x < sprite->width; ++x)
      if (insideShape(sprite->shape, float(x) + 0.5f, float(y) + 0.5f, w, h, radius))
        std::memcpy(&sprite->pixels[(size_t(y) * size_t(sprite->width) + size_t(x)) * 4], rgba, 4);
  if (auto it = recipe.find("layers"); it != recipe.end()) {
    std::string why;
    if (!paintSpriteLayers(*it, *sprite, why)) return fail(why);
  }
  return sprite;
}

std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return nullptr;
  }
  // The comparison is exact, so anything but ".json" is read as a PNG.
  if (file.extension() == ".json") {
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
      error = file.string() + ": not valid JSON";
      return nullptr;
    }
    return spriteFromRecipe(doc, file.string(), error);
  }
  // The extra brackets round the first argument keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return spriteFromPng(bytes, file.string(), error);
}

}  // namespace cd
