/*
 * Turns a theme's JSON into a Theme whose styles need no further name lookup. The registered
 * loader reads and parses the file, then themeFromJson() checks the palette and the sizes first,
 * since the styles refer to both. Each style value has its palette or size name replaced and is
 * then test-read into a throwaway component; what is stored is the resolved JSON, not that
 * component. The first mistake ends the load with a message and no theme.
 */
#include "platform/engine/theme.h"

#include "platform/engine/object.h"
#include "platform/engine/text_file.h"
#include "platform/engine/type_builder.h"

namespace cd {

namespace {

// Checks style values without a scene around them: there are no objects to point at, and asset
// names are only looked up when a scene applies the style (with the asset folder at hand).
class StyleCheckReader : public ValueReader {
 public:
  Object* findObject(std::string_view) override { return nullptr; }
  // Returns a placeholder, not null, so that a field naming an asset can be read without the asset
  // being there.
  AssetBase* findAsset(std::string_view, std::string_view, std::string&) override { return &anyAsset_; }

 private:
  AssetBase anyAsset_;
};

// Tells a name such as "gold" from a literal such as "#e8d27a". Anything else, an empty string
// included, is left for the colour reader to judge.
bool isPaletteName(const nlohmann::json& v) {
  return v.is_string() && !v.get_ref<const std::string&>().empty() && v.get_ref<const std::string&>()[0] != '#';
}

std::string namesOf(const nlohmann::json& table) {
  std::string names;
  for (auto& [name, value] : table.items()) names += (names.empty() ? "" : ", ") + name;
  return names.empty() ? "none" : names;
}

}  // namespace

// fieldsFor() gives an empty view both for an unknown style and for one that says nothing about
// the type; this tells the two apart.
bool Theme::hasStyle(std::string_view style) const { return bool(styles_.root().find(style)); }

JsonView Theme::fieldsFor(std::string_view style, const TypeInfo& type) const {
  JsonView entry = styles_.root().find(style);
  if (!entry) return {};
  // The nearest type wins outright and nothing is merged: if a style has entries for a type and
  // for its base, the base's fields are not used for that type.
  for (const TypeInfo* t = &type; t; t = t->base())
    if (JsonView fields = entry.find(t->name)) return fields;
  return {};
}

// The pointer leads into the theme's own map, so it must not outlive the theme.
const Color* Theme::colour(std::string_view name) const {
  auto it = palette_.find(name);
  return it == palette_.end() ? nullptr : &it->second;
}

std::unique_ptr<Theme> themeFromJson(const nlohmann::json& doc, const std::string& where, std::string& error) {
  // Builds "where: entry: message" and returns null, so each check can fail in one statement. An
  // empty entry leaves out the middle part.
  auto fail = [&](const std::string& entry, const std::string& message) -> std::unique_ptr<Theme> {
    error = where + ": " + (entry.empty() ? "" : entry + ": ") + message;
    return nullptr;
  };
  if (!doc.is_object()) return fail("", "a theme is a JSON object with \"palette\", \"sizes\" and \"styles\"");
  for (auto& [key, value] : doc.items())
    if (key != "palette" && key != "sizes" && key != "styles")
      return fail("", "unknown theme key \"" + key + "\" (palette, sizes or styles)");
  // Stands in for a section that is left out, since all three are optional. It has to outlive the
  // references taken from section() below.
  const nlohmann::json empty = nlohmann::json::object();
  auto section = [&](const char* key) -> const nlohmann::json& {
    auto it = doc.find(key);
    return it == doc.end() ? empty : *it;
  };
  const nlohmann::json &palette = section("palette"), &sizes = section("sizes"), &styles = section("styles");
  for (auto [key, table] : {std::pair{"palette", &palette}, std::pair{"sizes", &sizes}, std::pair{"styles", &styles}})
    if (!table->is_object()) return fail(key, "must be an object of named entries");

  auto theme = std::make_unique<Theme>();
  StyleCheckReader reader;
  for (auto& [name, value] : palette.items()) {
    // One reader serves every check, so errors are cleared before each read.
    reader.errors.clear();
    Color c;
    readJson(*valueTypeOf<Color>(), &c, value, reader);
    if (reader.failed()) return fail("palette." + name, reader.errors.front());
    theme->palette_[name] = c;
  }
  // Sizes are only checked here and used to resolve the styles; the Theme itself does not keep
  // them.
  for (auto& [name, value] : sizes.items())
    if (!value.is_number() || value.get<double>() <= 0)
      return fail("sizes." + name, "a size is a positive number");

  nlohmann::json resolved = nlohmann::json::object();
  for (auto& [styleName, byType] : styles.items()) {
    const std::string styleEntry = "styles." + styleName;
    if (!byType.is_object() || byType.empty())
      return fail(styleEntry, "a style maps component types to their fields, as {\"Text\": {\"fontSize\": 26}}");
    nlohmann::json& out = resolved[styleName];
    for (auto& [typeName, fields] : byType.items()) {
      const std::string typeEntry = styleEntry + "." + typeName;
      const TypeInfo* type = TypeRegistry::find(typeName);
      if (!type || !type->create) return fail(typeEntry, "unknown component type \"" + typeName + "\"");
      if (!fields.is_object()) return fail(typeEntry, "must be an object of fields");
      // The values are read into a component of the type, exactly as a scene file's would be.
      Object scratch("style");
      Component& component = scratch.addComponent(*type);
      nlohmann::json& outFields = out[typeName];
      for (auto& [fieldName, value] : fields.items()) {
        const std::string entry = typeEntry + "." + fieldName;
        const FieldInfo* field = type->field(fieldName);
        if (!field) return fail(entry, "the component type " + typeName + " has no field \"" + fieldName + "\"");
        const ValueType* vt = field->type();
        // Worked on as a copy, because the document is const and a name may be replaced by its
        // value.
        nlohmann::json v = value;
        switch (vt->kind) {
          case ValueKind::ObjectRef:
          case ValueKind::ComponentRef:
          case ValueKind::Event:
            return fail(entry, "a style cannot hold references or events; give them on the widget itself");
          case ValueKind::Color:
            if (isPaletteName(v)) {
              auto it = palette.find(v.get<std::string>());
              if (it == palette.end())
                return fail(entry, "no colour \"" + v.get<std::string>() + "\" in the palette (it has " +
                                       namesOf(palette) + ")");
              // Takes the palette's JSON value, not the parsed Color, so "gold" becomes "#e8d27a"
              // and passes through the same read below as a colour written out.
              v = *it;
            }
            break;
          case ValueKind::Int:
          case ValueKind::Float:
          case ValueKind::Double:
            // Only strings are looked up: "title" becomes 48 when the sizes say so, while a plain
            // number goes on unchanged.
            if (v.is_string()) {
              auto it = sizes.find(v.get<std::string>());
              if (it == sizes.end())
                return fail(entry, "no size \"" + v.get<std::string>() + "\" in the sizes (they are " +
                                       namesOf(sizes) + ")");
              v = *it;
            }
            break;
          default:
            break;
        }
        reader.errors.clear();
        // The component only proves that the value fits the field; it is dropped after its type's
        // fields, and `v` is what the theme keeps.
        readJson(*vt, field->access(&component), v, reader);
        if (reader.failed()) return fail(entry, reader.errors.front());
        outFields[fieldName] = std::move(v);
      }
    }
  }
  theme->styles_ = JsonDoc::fromJson(resolved);
  return theme;
}

void registerThemeAssetKind() {
  AssetDB::registerKind(AssetKind{
      "theme", "ui", {".json"},
      [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<AssetBase> {
        std::string text;
        if (!readTextFile(file, text, error)) {
          // readTextFile() and the parser do not get the file's name here, so it is added to their
          // errors; themeFromJson() adds it itself through `where`.
          error = file.string() + ": " + error;
          return nullptr;
        }
        // The scene files' parser: it says where the text goes wrong, and refuses a key given twice.
        JsonDoc doc;
        if (!doc.parse(text, error)) {
          error = file.string() + ": not valid JSON: " + error;
          return nullptr;
        }
        return themeFromJson(doc.root().toJson(), file.string(), error);
      },
      nullptr});
}

}  // namespace cd
