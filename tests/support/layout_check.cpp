#ifdef COMMANDO_HAS_FRONTEND
#include "support/layout_check.h"

#include <algorithm>
#include <cmath>

#include "frontend/ui_geometry.h"
#include "platform/adsdk/ad_screens.h"
#include "platform/engine/engine.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace cdtest {

namespace {

using cd::UiRect;

// Rounding leaves labels a pixel either way of where the layout puts them.
constexpr float kSlack = 1;
// Panels at least this opaque hide what is under them.
constexpr float kOpaque = 0.9f;
constexpr float kInvisible = 0.02f;
// Panels at least this opaque put what is under them in the shade: the banner strip over a shaded
// label hides nothing the player is reading.
constexpr float kShading = 0.5f;

struct Drawn {
  std::string name;  // the object's path, or the immediate-mode button's label
  UiRect box;        // where it shows: a text's glyphs, a widget's rectangle
  bool visible = false;
  bool opaque = false;
  bool dims = false;        // a panel that shades what is under it
  bool takesPointer = false;
  bool pressable = false;   // a button, stick, slider or hold button the player can press
  bool strip = false;       // the banner strip itself
  // Texts only.
  bool text = false;
  std::string says;
  UiRect layout;
};

UiRect moved(UiRect r, cd::Vec2 offset) {
  r.x += offset.x;
  r.y += offset.y;
  return r;
}

UiRect intersection(const UiRect& a, const UiRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool meets(const UiRect& a, const UiRect& b) {
  UiRect i = intersection(a, b);
  return i.width > kSlack && i.height > kSlack;
}

bool covers(const UiRect& outer, const UiRect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
         inner.yMax() <= outer.yMax() + kSlack;
}

bool hasPointerHandler(const cd::Object& o) {
  for (cd::Component* c : o.getComponents<cd::Component>())
    if (dynamic_cast<cd::PointerHandler*>(c) && c->isActiveAndEnabled()) return true;
  return false;
}

bool isBannerStrip(const cd::Object& o) {
  const cd::Object* parent = o.parent();
  auto* banner = parent ? parent->getComponent<cd::adsdk::BannerStrip>() : nullptr;
  return banner && banner->strip.get() == &o;
}

std::string quoted(const Drawn& d) {
  std::string s = d.says.size() > 40 ? d.says.substr(0, 37) + "..." : d.says;
  for (char& c : s)
    if (c == '\n') c = ' ';
  return d.name + " \"" + s + "\"";
}

std::string named(const Drawn& d) { return d.text ? quoted(d) : d.name; }

std::string size(const UiRect& r) {
  return std::to_string(int(std::lround(r.width))) + "x" + std::to_string(int(std::lround(r.height)));
}

Drawn widget(const cd::UiDrawItem& item, float scale, cd::gfx::TextMetrics& metrics) {
  Drawn d;
  d.name = item.object->path();
  if (auto* text = dynamic_cast<cd::Text*>(item.graphic)) {
    d.text = true;
    d.says = text->text;
    d.layout = moved(item.rect, item.offset);
    cd::gfx::TextSize s = metrics.measure(text->text, cd::gfx::labelPixels(text->fontSize, scale),
                                          int(std::lround(item.rect.width)));
    d.box = cd::gfx::placeText(d.layout, text->alignment, s.width, s.height);
    d.visible = s.width > 0 && text->color.a * item.alpha > kInvisible;
    return d;
  }
  auto* image = dynamic_cast<cd::Image*>(item.graphic);
  float alpha = item.graphic->color.a * item.alpha;
  if (auto* button = item.object->getComponent<cd::Button>(); button && button->enabled())
    alpha *= button->tint().a;
  d.box = moved(item.rect, item.offset);
  bool partial = image && image->imageType == cd::ImageType::Filled && image->fillAmount() < 1;
  d.visible = alpha > kInvisible && d.box.width > 0 && d.box.height > 0;
  d.opaque = d.visible && alpha >= kOpaque && !partial;
  d.dims = d.visible && alpha >= kShading && !partial;
  d.takesPointer = item.graphic->raycastTarget && item.blocksRaycasts;
  d.pressable = d.visible && d.takesPointer && item.interactable && hasPointerHandler(*item.object);
  d.strip = isBannerStrip(*item.object);
  return d;
}

}  // namespace

std::vector<std::string> layoutFaults(cd::Engine& engine, cd::gfx::TextMetrics& metrics) {
  std::vector<std::string> faults;
  auto* ui = engine.system<cd::UiSystem>();
  if (!ui) return {"no UI system"};
  const float scale = ui->scaleFactor();
  const UiRect screen{0, 0, ui->screenSize().x, ui->screenSize().y};

  // Everything in the order the window draws it: the canvases, the immediate-mode elements, then
  // the overlays.
  std::vector<Drawn> drawn;
  const std::vector<cd::UiDrawItem> items = ui->drawList();
  for (const auto& item : items)
    if (!item.overGui) drawn.push_back(widget(item, scale, metrics));
  const int guiPixels = cd::gfx::guiLabelPixels(ui->gui().scale());
  for (const cd::GuiItem& g : ui->guiItems()) {
    bool button = g.kind == cd::GuiItem::Kind::Button;
    if (button) {
      Drawn face;
      face.name = "immediate-mode button \"" + g.text + "\"";
      face.box = g.rect;
      face.visible = face.takesPointer = face.pressable = true;
      drawn.push_back(face);
    }
    Drawn label;
    label.name = std::string("immediate-mode ") + (button ? "button" : "label");
    label.text = true;
    label.says = g.text;
    label.layout = g.rect;
    cd::gfx::TextSize s = metrics.measure(g.text, guiPixels, 0);
    label.box = cd::gfx::placeText(g.rect, button ? cd::TextAlignment::MiddleCenter : cd::TextAlignment::MiddleLeft,
                                   s.width, s.height);
    label.visible = s.width > 0;
    drawn.push_back(label);
  }
  for (const auto& item : items)
    if (item.overGui) drawn.push_back(widget(item, scale, metrics));
  if (!metrics.fonts().error().empty()) return {metrics.fonts().error()};

  // Whether something drawn after `after` covers this rectangle: an opaque panel, a shading one,
  // or for the pointer any widget that takes it.
  enum class By { Sight, Shade, Pointer };
  // What lies past the screen's edge is hidden anyway.
  auto hidden = [&](const UiRect& whole, size_t after, By by = By::Sight) {
    const UiRect r = intersection(whole, screen);
    for (size_t j = after + 1; j < drawn.size(); ++j) {
      const Drawn& d = drawn[j];
      bool over = by == By::Sight ? d.opaque : by == By::Shade ? d.dims : d.takesPointer;
      if (!d.strip && !d.text && over && covers(d.box, r)) return true;
    }
    return false;
  };

  const Drawn* strip = nullptr;
  size_t stripAt = 0;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i].strip && drawn[i].visible && !hidden(drawn[i].box, i)) strip = &drawn[i], stripAt = i;

  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    bool seen = d.visible && (d.text ? !hidden(d.box, i) : d.pressable && !hidden(d.box, i, By::Pointer));
    if (!seen || d.strip || (!d.text && !d.pressable)) continue;
    if (d.text && (d.box.width > d.layout.width + kSlack || d.box.height > d.layout.height + kSlack))
      faults.push_back("text overflows its rectangle: " + quoted(d) + " needs " + size(d.box) + " in " + size(d.layout));
    if (!covers(screen, d.box))
      faults.push_back(std::string(d.text ? "text" : "widget") + " off screen: " + named(d));
    // What the strip draws over, and the immediate-mode buttons that draw over it.
    bool underStrip = d.text ? i < stripAt && !hidden(d.box, i, By::Shade) : true;
    if (strip && underStrip && meets(strip->box, d.box) && !(d.text && d.name.rfind(strip->name, 0) == 0))
      faults.push_back(std::string(d.text ? "text" : "widget") + " under the banner strip: " + named(d));
    if (!d.text) continue;
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn& e = drawn[j];
      if (!e.text || !e.visible || !meets(d.box, e.box) || hidden(e.box, j)) continue;
      if (strip && e.name.rfind(strip->name, 0) == 0) continue;  // said above: under the strip
      if (hidden(intersection(d.box, e.box), i)) continue;
      faults.push_back("texts overlap: " + quoted(d) + " and " + quoted(e));
    }
  }
  return faults;
}

}  // namespace cdtest
#endif
