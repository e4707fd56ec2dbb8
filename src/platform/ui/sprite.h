#pragma once
// Sprites: the pictures that images show. Asset kind "sprite", folder "sprites".
//
// A sprite named "icons/pistol" is assets/sprites/icons/pistol.png or, failing that,
// assets/sprites/icons/pistol.json:
//   .png   a PNG picture, decoded to RGBA within the same limits as a downloaded one.
//   .json  a recipe for a generated sprite, for panels and buttons that need no artwork:
//            {"shape": "rect" | "circle" | "rounded", "width": 64, "height": 64,
//             "color": "#ffffff" or [r, g, b, a], "radius": 8 (rounded corners only),
//             "pixelsPerUnit": 100, "pivot": [0.5, 0.5]}
//          width, height and shape are required. A circle fills the ellipse inside the rectangle;
//          "rounded" defaults its radius to a quarter of the shorter side. "layers" paints
//          figures over the shape, for icons (sprite_layers.h).
// A name with neither file is an error: a missing picture is nearly always a misspelt name, and a
// white stand-in would hide it from the scene check. A plain panel needs no sprite at all.
//
// Sprite fields
//   width, height   pixels
//   pixelsPerUnit   100 unless the recipe or the maker says otherwise
//   pivot           0..1 of the picture, (0.5, 0.5) unless said otherwise
//   pixels          RGBA, 8 bits a channel, rows from the top
//   shape           "image" for pictures, else the recipe's shape
//   color           the recipe's colour (white for pictures)
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/math.h"
#include "platform/ui/picture_decode.h"

namespace cd {

class Sprite : public AssetBase {
 public:
  static constexpr const char* kAssetKind = "sprite";
  int width = 0;
  int height = 0;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  std::vector<uint8_t> pixels;
  std::string shape = "image";
  Color color = Color::white();
};

// A sprite from PNG bytes, decoded within `limits` (picture_decode.h). `where` names the source
// (the file or the address) in messages.
std::unique_ptr<Sprite> spriteFromPng(std::span<const uint8_t> bytes, const std::string& where,
                                      std::string& error, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f},
                                      const PictureLimits& limits = {});
// A generated sprite from a recipe (see above).
std::unique_ptr<Sprite> spriteFromRecipe(const nlohmann::json& recipe, const std::string& where, std::string& error);
// A sprite file, .png or .json.
std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error);

// The "sprite" asset kind (pictures under sprites/); called from the folder's register_types.cpp.
void registerSpriteAssetKind();

}  // namespace cd
