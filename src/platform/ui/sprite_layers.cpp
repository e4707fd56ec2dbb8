/*
 * Paints a recipe's "layers" over a sprite whose pixels are already filled. Each layer is checked
 * and turned into a function: most figures get an in-or-out test with a bounding box, while "edge"
 * gets a share of colour per pixel. The painting loop samples that function and blend lays the
 * colour over what is there, so list order is drawing order. Layers are painted as they are read,
 * so a failure in a later one leaves the earlier ones in the sprite, and the caller must drop it.
 */
#include "platform/ui/sprite_layers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/type_builder.h"
#include "platform/ui/sprite.h"

namespace cd {

namespace {

// Gives 16 samples a pixel, so coverage moves in steps of 1/16.
constexpr int kSamples = 4;  // per side of a pixel
constexpr float kDegreesPerRadian = 57.2957795f;

class NoSceneReader : public ValueReader {
 public:
  Object* findObject(std::string_view) override { return nullptr; }
  AssetBase* findAsset(std::string_view, std::string_view, std::string& error) override {
    error = "not here";
    return nullptr;
  }
};

bool numbers(const nlohmann::json& j, size_t count) {
  return j.is_array() && j.size() == count &&
         std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number(); });
}

struct Point {
  float x, y;
};

// The pixels a figure may touch: nothing outside its box is painted, so only the pixels inside
// it, and one more round it for rounding, are sampled.
struct Box {
  float minX, minY, maxX, maxY;
  // Sorts the two corners, so a line may run in any direction; pad widens the box for figures with
  // a stroke.
  static Box around(Point a, Point b, float pad = 0) {
    return {std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad, std::max(a.y, b.y) + pad};
  }
  // Grows the box to hold p. It has to hold a point already, which is why the polygon starts it
  // from its first one.
  void take(Point p) {
    minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
};

struct PixelSpan {
  int x0, y0, x1, y1;  // x1, y1 past the last
};
PixelSpan pixelsUnder(const Box& b, int width, int height) {
  // Written as a negation so that a NaN side, which fails every comparison, also gives the empty
  // span.
  if (!(b.minX <= b.maxX && b.minY <= b.maxY)) return {0, 0, 0, 0};
  // Clamped before the cast: a figure far off the picture must not overflow an int.
  auto pixel = [](float v, int limit) { return int(std::clamp(v, -2.0f, float(limit) + 2.0f)); };
  // One pixel of slack on each side: on a picture 64 wide, a box from 10.3 to 20.2 gives 9 and 22,
  // so columns 9 to 21 are sampled.
  auto low = [&](float v, int limit) { return std::clamp(pixel(std::floor(v), limit) - 1, 0, limit); };
  auto high = [&](float v, int limit) { return std::clamp(pixel(std::ceil(v), limit) + 1, 0, limit); };
  return {low(b.minX, width), low(b.minY, height), high(b.maxX, width), high(b.maxY, height)};
}

// Distance from p to the segment ab.
float segmentDistance(Point p, Point a, Point b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  // How far along ab the nearest point lies. The clamp makes a line's ends round, and a segment of
  // no length counts as a point, so such a line paints a disc.
  float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Even-odd rule, so any simple polygon fills as drawn.
bool insidePolygon(Point p, const std::vector<Point>& poly) {
  bool in = false;
  // j trails i and starts at the last point, so the closing edge is tested without the recipe
  // repeating its first point.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point &a = poly[i], &b = poly[j];
    // Counts the edges crossed to the right of p. The first test passes only when the two ends
    // differ in y, so the division is never by zero, and a corner level with p is not counted
    // twice where the outline passes through it.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Whether the angle (degrees) lies on the arc from `from` to `to`, counter-clockwise.
bool onArc(float angle, float from, float to) {
  // Brings any angle into 0 to 360, whatever its sign. For an arc from 350 to 370, an angle of -5
  // gives wrap(-355) = 5, within the span of 20; an angle of 15 gives 25 and is outside.
  auto wrap = [](float a) { return a - 360.0f * std::floor(a / 360.0f); };
  float span = to - from;
  // Has to come before the wrap, which would turn a span of 360 into 0 and lose the full circle.
  if (span >= 360.0f) return true;
  return wrap(angle - from) <= wrap(span);
}

// Lays the colour over the pixel, with colour channels not multiplied by alpha, hence the division
// by the resulting alpha. On a clear pixel the colour goes in unchanged and only alpha carries the
// coverage; half-covering white on opaque black gives 128 and stays opaque.
void blend(uint8_t* px, const Color& c, float coverage) {
  float a = clamp01(c.a) * coverage;
  if (a <= 0) return;
  float below = float(px[3]) / 255.0f;
  float out = a + below * (1 - a);
  const float src[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) {
    float d = float(px[k]) / 255.0f;
    float v = out > 0 ? (clamp01(src[k]) * a + d * below * (1 - a)) / out : 0;
    px[k] = uint8_t(std::lround(clamp01(v) * 255.0f));
  }
  px[3] = uint8_t(std::lround(clamp01(out) * 255.0f));
}

}  // namespace

bool paintSpriteLayers(const nlohmann::json& layers, Sprite& sprite, std::string& error) {
  if (!layers.is_array()) {
    error = "\"layers\" must be a list of figures";
    return false;
  }
  NoSceneReader reader;
  for (size_t n = 0; n < layers.size(); ++n) {
    const nlohmann::json& layer = layers[n];
    auto fail = [&](const std::string& message) {
      error = "layer " + std::to_string(n) + ": " + message;
      return false;
    };
    if (!layer.is_object()) return fail("a layer is a JSON object with \"shape\"");
    auto shapeIt = layer.find("shape");
    if (shapeIt == layer.end() || !shapeIt->is_string())
      return fail("\"shape\" must be \"rect\", \"circle\", \"polygon\", \"line\", \"arc\" or \"edge\"");
    const std::string shape = shapeIt->get<std::string>();

    Color color = Color::white();
    if (auto it = layer.find("color"); it != layer.end()) {
      readJson(*valueTypeOf<Color>(), &color, *it, reader);
      if (reader.failed()) return fail("\"color\": " + reader.errors.front());
    }
    // Answers false both for a missing key and for a wrong one, so the caller's message has to
    // cover both. The old contents of `out` go only once the new list has passed.
    auto need = [&](const char* key, size_t count, std::vector<float>& out) {
      auto it = layer.find(key);
      if (it == layer.end() || !numbers(*it, count)) return false;
      out.clear();
      for (const auto& v : *it) out.push_back(v.get<float>());
      return true;
    };
    auto number = [&](const char* key, float& out) {
      auto it = layer.find(key);
      if (it == layer.end() || !it->is_number()) return false;
      out = it->get<float>();
      // A JSON number can be too large for a float; the infinity that results is refused here.
      return std::isfinite(out);
    };

    // The functions below capture by value, since they are called after the locals of their branch
    // have gone.
    std::function<bool(Point)> inside;
    std::function<float(Point)> fade;  // instead of `inside`: a share of the colour per pixel
    Box box{};                         // where `inside` may hold
    std::vector<float> v, w;
    if (shape == "edge") {
      float width = 0;
      if (!number("width", width) || width <= 0) return fail("\"width\" must be a positive number of pixels");
      const float sw = float(sprite.width), sh = float(sprite.height);
      fade = [=](Point p) {
        // Distance to the nearest side of the picture. With width 10, a pixel 5 from the side gets
        // t = 0.5 and a quarter of the colour; from 10 inwards it gets none.
        float rim = std::min(std::min(p.x, sw - p.x), std::min(p.y, sh - p.y));
        float t = clamp01(1 - rim / width);
        return t * t;  // strong at the very edge, soft where it meets the clear middle
      };
    } else if (shape == "rect" || shape == "circle") {
      if (!need("rect", 4, v)) return fail("\"rect\" must be [x, y, width, height]");
      float x = v[0], y = v[1], rw = v[2], rh = v[3];
      box = Box::around({x, y}, {x + rw, y + rh});
      if (shape == "rect") {
        // Low sides in, high sides out, so two rectangles that share a side never both take the
        // same sample.
        inside = [=](Point p) { return p.x >= x && p.x < x + rw && p.y >= y && p.y < y + rh; };
      } else {
        inside = [=](Point p) {
          // Keeps the divisions below from a zero half side; a negative size paints nothing
          // either.
          if (rw <= 0 || rh <= 0) return false;
          float dx = (p.x - x - rw / 2) / (rw / 2), dy = (p.y - y - rh / 2) / (rh / 2);
          return dx * dx + dy * dy <= 1;
        };
      }
    } else if (shape == "polygon") {
      auto it = layer.find("points");
      if (it == layer.end() || !it->is_array() || it->size() < 3) return fail("\"points\" must list three [x, y] or more");
      std::vector<Point> poly;
      for (const auto& p : *it) {
        if (!numbers(p, 2)) return fail("each point is [x, y]");
        poly.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      box = Box::around(poly[0], poly[0]);
      for (Point p : poly) box.take(p);
      inside = [poly](Point p) { return insidePolygon(p, poly); };
    } else if (shape == "line") {
      float width = 0;
      if (!need("from", 2, v) || !need("to", 2, w)) return fail("\"from\" and \"to\" must be [x, y]");
      if (!number("width", width) || width <= 0) return fail("\"width\" must be a positive number of pixels");
      Point a{v[0], v[1]}, b{w[0], w[1]};
      box = Box::around(a, b, width / 2);
      inside = [=](Point p) { return segmentDistance(p, a, b) <= width / 2; };
    } else if (shape == "arc") {
      float radius = 0, width = 0, from = 0, to = 0;
      if (!need("center", 2, v)) return fail("\"center\" must be [x, y]");
      if (!number("radius", radius) || radius <= 0) return fail("\"radius\" must be a positive number of pixels");
      if (!number("width", width) || width <= 0) return fail("\"width\" must be a positive number of pixels");
      // An arc across the zero direction is written with `to` past 360, such as 350 to 370.
      if (!number("from", from) || !number("to", to) || to < from) return fail("\"from\" and \"to\" are degrees, to ≥ from");
      Point c{v[0], v[1]};
      // The box holds the whole ring, not just the arc's part of it; onArc does the rest.
      box = Box::around(c, c, radius + width / 2);
      inside = [=](Point p) {
        // Picture y runs down, so it is turned over here: 0 degrees points right and 90 points up.
        // The ends are cut along the radius, not rounded like a line's.
        float dx = p.x - c.x, dy = c.y - p.y;  // up is positive on screen
        float r = std::sqrt(dx * dx + dy * dy);
        if (std::abs(r - radius) > width / 2) return false;
        return onArc(std::atan2(dy, dx) * kDegreesPerRadian, from, to);
      };
    } else {
      return fail("unknown shape \"" + shape + "\" (rect, circle, polygon, line, arc or edge)");
    }
    // Runs before this layer is painted. The list is shared by all figures, so a key that belongs
    // to another one, such as "radius" on a "rect", is accepted and ignored.
    for (auto& item : layer.items()) {
      const std::string& key = item.key();
      static const char* const known[] = {"shape", "color", "rect", "points", "from", "to", "width", "center", "radius"};
      if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known))
        return fail("unknown key \"" + key + "\"");
    }

    // The fade already yields a share, so one call at the pixel's centre does, and the whole
    // picture is visited because no box was set.
    if (fade) {
      for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
          blend(&sprite.pixels[(size_t(y) * size_t(sprite.width) + size_t(x)) * 4], color,
                fade({float(x) + 0.5f, float(y) + 0.5f}));
      continue;
    }
    const PixelSpan span = pixelsUnder(box, sprite.width, sprite.height);
    for (int y = span.y0; y < span.y1; ++y)
      for (int x = span.x0; x < span.x1; ++x) {
        // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way. With 8 of the 16 inside,
        // the colour goes on at half strength.
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits += inside({float(x) + (float(sx) + 0.5f) / kSamples, float(y) + (float(sy) + 0.5f) / kSamples});
        if (hits)
          blend(&sprite.pixels[(size_t(y) * size_t(sprite.width) + size_t(x)) * 4], color,
                float(hits) / float(kSamples * kSamples));
      }
  }
  return true;
}

}  // namespace cd
