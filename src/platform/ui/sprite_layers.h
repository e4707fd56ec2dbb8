#pragma once
// Layers of a sprite recipe: simple figures painted in order over the recipe's base shape, so an
// icon (a speaker, a note, a cross over it) can be drawn by a recipe instead of a picture file.
//
//   "layers": [
//     {"shape": "rect",    "rect": [x, y, w, h], "color": …},
//     {"shape": "circle",  "rect": [x, y, w, h], "color": …},      the ellipse inside the rect
//     {"shape": "polygon", "points": [[x, y], …], "color": …},      three points or more, convex or not
//     {"shape": "line",    "from": [x, y], "to": [x, y], "width": w, "color": …},   round ends
//     {"shape": "arc",     "center": [x, y], "radius": r, "width": w, "from": a, "to": b, "color": …}
//     {"shape": "edge",    "width": w, "color": …}   the sprite's border, w deep, fading inward
//   ]
// Positions are pixels of the sprite, origin top left, y down; arc angles are degrees from the
// right, counter-clockwise as seen on screen, from `from` to `to`. Edges are smoothed (each pixel
// is sampled 4 x 4 times) and a layer's colour is blended over what lies below it. An edge is at
// its full colour along the sprite's rim and fades smoothly to nothing `width` pixels in: a
// picture stretched over the screen that leaves its middle clear.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace cd {

class Sprite;

// Paints every layer onto the sprite's pixels; on a malformed layer returns false and says which
// layer and what is wrong.
bool paintSpriteLayers(const nlohmann::json& layers, Sprite& sprite, std::string& error);

}  // namespace cd
