/*
 * Lays out immediate-mode elements and answers their clicks. Each element is appended to one list
 * as it is asked for, and place gives it a rectangle from the running cursor. A click is stored by
 * index and label, and the next pass's button call compares itself with it, so beginFrame leaves
 * the clicks alone and endFrame drops them after the pass. The static Gui calls forward to the
 * current UI system's layout and do nothing without one.
 */
#include "platform/ui/gui.h"

#include <algorithm>

#include "platform/ui/ui_system.h"

namespace cd {

namespace {
// Characters, not bytes: a label in any language is as wide as it reads.
float characters(std::string_view s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return float(n);
}
}  // namespace

void GuiLayout::beginFrame(float scale, float top) {
  items_.clear();
  scale_ = scale > 0 ? scale : 1;
  cursor_ = {0, std::max(0.0f, top)};
  horizontalDepth_ = 0;
  rowX_ = rowHeight_ = 0;
}

UiRect GuiLayout::place(float width, float height) {
  width *= scale_;
  height *= scale_;
  const float gap = kGap * scale_;
  if (horizontalDepth_ > 0) {
    // Inside a row only rowX_ advances; cursor_.y stays put until endHorizontal adds the tallest
    // height.
    UiRect r{rowX_, cursor_.y, width, height};
    rowX_ += width + gap;
    rowHeight_ = std::max(rowHeight_, height);
    return r;
  }
  UiRect r{cursor_.x, cursor_.y, width, height};
  cursor_.y += height + gap;
  return r;
}

void GuiLayout::space(float pixels) {
  pixels *= scale_;
  if (horizontalDepth_ > 0) rowX_ += pixels;
  else cursor_.y += pixels;
}

void GuiLayout::beginHorizontal() {
  // A row inside a row simply carries on the outer row.
  if (horizontalDepth_++ > 0) return;
  rowX_ = cursor_.x;
  rowHeight_ = 0;
}

void GuiLayout::endHorizontal() {
  // An end without a begin is ignored, and an inner end leaves the outer row open.
  if (horizontalDepth_ == 0 || --horizontalDepth_ > 0) return;
  // A row that placed no element takes up no height, even if it held spaces.
  if (rowHeight_ > 0) cursor_.y += rowHeight_ + kGap * scale_;
}

bool GuiLayout::button(std::string_view label) {
  size_t index = items_.size();
  items_.push_back({GuiItem::Kind::Button, std::string(label),
                    place(characters(label) * kCharWidth + 2 * kButtonPadding, kButtonHeight)});
  // Both must match: if the list shifted since the click, a different button now at that index
  // does not fire.
  return std::any_of(clicks_.begin(), clicks_.end(),
                     [&](const Click& c) { return c.index == index && c.label == label; });
}

void GuiLayout::label(std::string_view text) {
  items_.push_back({GuiItem::Kind::Label, std::string(text), place(characters(text) * kCharWidth, kLabelHeight)});
}

int GuiLayout::buttonAt(Vec2 point) const {
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].kind == GuiItem::Kind::Button && items_[i].rect.contains(point)) return int(i);
  return -1;
}

void GuiLayout::click(int index) {
  if (index < 0 || size_t(index) >= items_.size()) return;
  clicks_.push_back({size_t(index), items_[size_t(index)].text});
}

// ---- the onGui API -------------------------------------------------------------------------

namespace {
GuiLayout* layout() {
  UiSystem* ui = UiSystem::current();
  return ui ? &ui->gui() : nullptr;
}
}  // namespace

void Gui::space(float pixels) {
  if (auto* g = layout()) g->space(pixels);
}
void Gui::beginHorizontal() {
  if (auto* g = layout()) g->beginHorizontal();
}
void Gui::endHorizontal() {
  if (auto* g = layout()) g->endHorizontal();
}
bool Gui::button(std::string_view label) {
  auto* g = layout();
  return g && g->button(label);
}
void Gui::label(std::string_view text) {
  if (auto* g = layout()) g->label(text);
}

}  // namespace cd
