/*
 * Makes the UI known to the engine by name: the sprite asset kind, two engine systems and the
 * components that objects can carry.
 */
#include "platform/register_types.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/below_top_strip.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace cd {

void registerUiTypes() {
  registerSpriteAssetKind();
  // What is registered is a factory, not a system: nothing is built here, and each call of the
  // lambda makes a new UiSystem for the Engine it is handed.
  registerEngineSystem({SystemOrder::Ui, "UiSystem", [](Engine& e) { return std::make_unique<UiSystem>(e); }});
  registerEngineSystem({SystemOrder::KeyShortcuts, "KeyShortcuts", [](Engine& e) { return std::make_unique<KeyShortcuts>(e); }});
  registerComponent<KeyShortcut>("KeyShortcut");
  registerComponent<RectTransform>("RectTransform");
  registerComponent<Canvas>("Canvas");
  registerComponent<Text>("Text");
  registerComponent<Image>("Image");
  registerComponent<Button>("Button");
  registerComponent<Slider>("Slider");
  registerComponent<CanvasGroup>("CanvasGroup");
  registerComponent<PressBinding>("PressBinding");
  registerComponent<BelowTopStrip>("BelowTopStrip");
}

}  // namespace cd
