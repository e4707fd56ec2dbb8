#pragma once
// The theme: one file (assets/ui/theme.json, asset kind "theme") that holds the look every scene
// shares, so that a menu's colours and type sizes are changed in one place and stay alike.
//
//   {
//     "palette": {"gold": "#e8d27a", "panel": "#16241af2", …},    named colours
//     "sizes":   {"title": 48, "button": 26, …},                     named type sizes
//     "styles":  {"Title": {"Text": {"fontSize": "title", "color": "gold", "alignment": "MiddleCenter"}},
//                 "Panel": {"Image": {"color": "panel"}}, …}
//   }
//
// A style gives field values by component type. A component in a scene file names one with
// "style": its fields start from the style's values for its type (or for the nearest type it
// derives from), and the fields written beside "style" win over them. Inside a style, a colour
// field may name a palette colour and a number field a size; everything else is written as in a
// scene file. Styles cannot hold references to objects or components, nor events: those belong
// to the widget.
//
// Everything is checked when the theme loads; a mistake fails with the file and the entry,
// as in "ui/theme.json: styles.Title.Text.color: no colour \"gld\" in the palette".
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/json_doc.h"
#include "platform/engine/math.h"

namespace cd {

class TypeInfo;

class Theme : public AssetBase {
 public:
  static constexpr const char* kAssetKind = "theme";
  // The asset every scene's styles come from.
  static constexpr const char* kSharedName = "theme";

  bool hasStyle(std::string_view style) const;
  // The style's field values for a component of this type, palette names and sizes already
  // replaced; an empty view when the style says nothing for the type or the types it derives from.
  JsonView fieldsFor(std::string_view style, const TypeInfo& type) const;
  // A palette colour, or null.
  const Color* colour(std::string_view name) const;
  Color colourOr(std::string_view name, Color fallback) const {
    const Color* c = colour(name);
    return c ? *c : fallback;
  }

 private:
  friend std::unique_ptr<Theme> themeFromJson(const nlohmann::json&, const std::string&, std::string&);
  std::map<std::string, Color, std::less<>> palette_;
  JsonDoc styles_;  // {"Style": {"Type": {"field": value}}}, resolved
};

// A theme from its file's JSON; `where` names the file in messages.
std::unique_ptr<Theme> themeFromJson(const nlohmann::json& doc, const std::string& where, std::string& error);

// The "theme" asset kind (files under ui/); called from the engine folder's register_types.cpp.
void registerThemeAssetKind();

}  // namespace cd
