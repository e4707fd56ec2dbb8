#include "platform/engine/scene_loader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/object.h"
#include "platform/engine/text_file.h"
#include "platform/engine/theme.h"
#include "platform/engine/type_builder.h"

namespace cd {

namespace {

// Caps on what one file may make, prefab copies included: deeper trees overflow the recursive
// walks over live objects, and a few small prefabs copying each other can ask for millions.
constexpr int kMaxObjectDepth = 128;
constexpr size_t kMaxObjects = 100000;

// Where a path from "/" starts: the roots of the scene, or the root of one prefab copy. The
// scope also names the file its objects come from, for messages.
struct Scope {
  std::string file;
  std::vector<std::pair<std::string, Object*>> roots;
  Object* find(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& [name, obj] : roots) {
      if (name != first) continue;
      if (slash == std::string_view::npos) return obj;
      return obj->find(path.substr(slash + 1));
    }
    return nullptr;
  }
  // The path of an object as its file writes it: up to the scope's root, under the root's name
  // in the file (a prefab copy's root keeps the prefab's own name here). Unnamed objects show "?".
  std::string pathOf(const Object* o) const {
    std::vector<std::string_view> names;
    for (; o; o = o->parent()) {
      auto root = std::find_if(roots.begin(), roots.end(), [o](const auto& r) { return r.second == o; });
      if (root != roots.end()) {
        names.push_back(root->first);
        break;
      }
      names.push_back(o->name);
    }
    std::string path;
    for (auto n = names.rbegin(); n != names.rend(); ++n) path.append("/").append(n->empty() ? "?" : *n);
    return path;
  }
};

class ScopeReader : public ValueReader {
 public:
  ScopeReader(AssetDB& assets, const Scope& scope, bool handles) : assets_(assets), scope_(&scope), handles_(handles) {}
  void setScope(const Scope& scope) { scope_ = &scope; }
  Object* findObject(std::string_view path) override { return scope_->find(path); }
  AssetBase* findAsset(std::string_view kind, std::string_view name, std::string& error) override {
    return assets_.find(kind, name, error);
  }
  bool acceptsHandles() const override { return handles_; }

 private:
  AssetDB& assets_;
  const Scope* scope_;
  bool handles_;
};

bool readVec3(JsonView j, Vec3& out) {
  if (!j.isArray() || j.size() != 3) return false;
  float f[3];
  int i = 0;
  for (JsonView e : j) {
    auto v = e.asFloat();
    if (!v) return false;
    f[i++] = *v;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// The keys of one object, found in one pass over it.
struct ObjectKeys {
  JsonView name, tag, active, position, rotation, scale, components, children, prefab, set;
  JsonView* slot(std::string_view key) {
    switch (key.size()) {
      case 3: return key == "tag" ? &tag : key == "set" ? &set : nullptr;
      case 4: return key == "name" ? &name : nullptr;
      case 5: return key == "scale" ? &scale : nullptr;
      case 6: return key == "active" ? &active : key == "prefab" ? &prefab : nullptr;
      case 8: return key == "position" ? &position : key == "rotation" ? &rotation : key == "children" ? &children : nullptr;
      case 10: return key == "components" ? &components : nullptr;
      default: return nullptr;
    }
  }
};

}  // namespace

struct SceneBuilder::Impl {
  AssetDB& assets;
  std::string file;
  JsonDoc document;  // the file's own tree; prefab trees live in their assets
  JsonView rootJson;
  std::unique_ptr<Scene> scene;
  bool acceptHandles = false;
  // A lone prefab object is built into a holder instead of a scene.
  bool singleObject = false;
  std::unique_ptr<Object> single;

  struct Node {
    JsonView json;
    Object* parent;  // null: a root of the scene or of a prefab copy
    Scope* scope;    // where the node's own references resolve
    int depth;       // counted from the scene's roots, through prefab copies
  };
  struct PendingFields {
    Component* component;
    JsonView json;
    Scope* scope;
  };
  struct PendingOverride {
    Object* object;
    JsonView json;  // {"Type": {"field": value}}
    Scope* scope;
  };
  std::vector<Node> stack;
  std::vector<PendingFields> fields;
  std::vector<PendingOverride> overrides;
  size_t nextField = 0, nextOverride = 0;
  std::vector<std::unique_ptr<Scope>> scopes;
  size_t totalNodes = 0, builtNodes = 0;
  int prefabDepth = 0;
  bool started = false;
  // Objects made for the whole file: a prefab copy's builder counts into its scene's.
  size_t ownMade = 0;
  size_t* made = &ownMade;
  bool ownTooMany = false;
  bool* tooMany = &ownTooMany;
  // The shared theme, looked up at the first style; a theme that fails is told once per file.
  const Theme* theme = nullptr;
  bool themeFailed = false;

  Impl(AssetDB& a, std::string f, JsonDoc d) : assets(a), file(std::move(f)), document(std::move(d)) {
    rootJson = document.root();
  }

  Scope* newScope(std::string scopeFile) {
    scopes.push_back(std::make_unique<Scope>());
    scopes.back()->file = std::move(scopeFile);
    return scopes.back().get();
  }

  static void error(std::vector<std::string>& errors, const std::string& file, const std::string& where,
                    const std::string& message) {
    errors.push_back(file + ": " + (where.empty() ? "/" : where) + ": " + message);
  }
  static std::string where(const Scope& scope, const Object* o, std::string_view typeName = {}) {
    std::string w = scope.pathOf(o);
    if (!typeName.empty()) w.append(":").append(typeName);
    return w;
  }

  // Without recursion, and no deeper than the cap: a file may nest as deep as it likes.
  static size_t countNodes(JsonView root) {
    size_t n = 0;
    std::vector<std::pair<JsonView, int>> todo{{root, 1}};
    while (!todo.empty() && n <= kMaxObjects) {
      auto [j, depth] = todo.back();
      todo.pop_back();
      ++n;
      if (!j.isObject() || depth >= kMaxObjectDepth) continue;
      for (JsonView c : j.find("children")) todo.emplace_back(c, depth + 1);
    }
    return n;
  }

  void begin(std::vector<std::string>& errors) {
    started = true;
    Scope* top = newScope(file);
    if (singleObject) {
      if (!rootJson.isObject()) return error(errors, file, "", "a prefab is one object");
      stack.push_back(Node{rootJson, nullptr, top, 1});
      totalNodes = countNodes(rootJson);
      return;
    }
    if (!rootJson.isObject()) return error(errors, file, "", "a scene file is a JSON object with \"objects\"");
    for (auto [key, value] : rootJson.items())
      if (key != "name" && key != "objects") error(errors, file, "", "unknown scene key \"" + std::string(key) + "\"");
    JsonView objects = rootJson.find("objects");
    if (!objects.isArray()) return error(errors, file, "", "\"objects\" must be a list");
    for (JsonView n : objects) {
      stack.push_back(Node{n, nullptr, top, 1});
      totalNodes += countNodes(n);
    }
    std::reverse(stack.begin(), stack.end());
  }

  // Builds one object (and queues its children); prefab copies are built whole.
  void buildNode(const Node& node, std::vector<std::string>& errors) {
    JsonView j = node.json;
    Scope& scope = *node.scope;
    ++builtNodes;
    if (*tooMany) return;
    if (!j.isObject()) return error(errors, scope.file, where(scope, node.parent), "an object must be a JSON object");
    ObjectKeys keys;
    std::vector<std::string_view> unknown;
    for (auto it = j.begin(), e = j.end(); it != e; ++it) {
      if (JsonView* slot = keys.slot(it.key())) *slot = *it;
      else unknown.push_back(it.key());
    }
    std::string name(keys.name.asString());
    // Messages about an object that is not made yet name it under its parent.
    auto pathHere = [&] { return where(scope, node.parent) + "/" + (name.empty() ? "?" : name); };
    if (keys.name && !keys.name.isString()) error(errors, scope.file, pathHere(), "\"name\" must be a string");
    for (std::string_view key : unknown) error(errors, scope.file, pathHere(), "unknown object key \"" + std::string(key) + "\"");
    if (node.depth > kMaxObjectDepth) {
      stack.clear();
      return error(errors, scope.file, pathHere(), "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    if (++*made > kMaxObjects) {
      *tooMany = true;
      stack.clear();
      return error(errors, scope.file, pathHere(),
                   "the file makes more than " + std::to_string(kMaxObjects) + " objects (prefab copies included)");
    }

    std::unique_ptr<Object> copy;
    if (keys.prefab) {
      if (!keys.prefab.isString()) return error(errors, scope.file, pathHere(), "\"prefab\" must be a prefab name");
      std::string why;
      auto* prefab = dynamic_cast<Prefab*>(assets.find("prefab", keys.prefab.asString(), why));
      if (!prefab) return error(errors, scope.file, pathHere(), "prefab: " + why);
      if (++prefabDepth > 16) {
        --prefabDepth;
        return error(errors, scope.file, pathHere(), "prefabs nest too deep (a prefab that contains itself?)");
      }
      // The copy gets its own scope: its references resolve inside it.
      Scope* inner = newScope(prefab->file.string());
      JsonView prefabRoot = prefab->doc.root();
      copy = buildTree(prefabRoot, inner, node.depth, errors);
      --prefabDepth;
      if (!copy) return;
      inner->roots.push_back({std::string(prefabRoot.find("name").asString()), copy.get()});
      if (name.empty()) name = copy->name;
      copy->name = name;
    } else {
      copy = std::make_unique<Object>(std::move(name));
    }

    Object* obj = copy.get();
    // Attach first, so that every later message can name the object by its path.
    if (node.parent) {
      node.parent->adoptChild(std::move(copy));
    } else if (singleObject) {
      single = std::move(copy);
    } else {
      scene->addRoot(std::move(copy));
    }
    if (!node.parent) scope.roots.push_back({obj->name, obj});

    if (keys.tag) {
      if (!keys.tag.isString()) error(errors, scope.file, where(scope, obj), "\"tag\" must be a string");
      else obj->tag.assign(keys.tag.asString());
    }
    if (keys.active) {
      if (!keys.active.isBool()) error(errors, scope.file, where(scope, obj), "\"active\" must be true or false");
      else obj->setActive(keys.active.asBool());
    }
    Vec3 v;
    if (keys.position) {
      if (!readVec3(keys.position, v)) error(errors, scope.file, where(scope, obj), "\"position\" must be [x, y, z]");
      else obj->transform.setLocalPosition(v);
    }
    if (keys.rotation) {
      if (!readVec3(keys.rotation, v)) error(errors, scope.file, where(scope, obj), "\"rotation\" must be [x, y, z] in degrees");
      else obj->transform.setLocalRotation(Quat::euler(v));
    }
    if (keys.scale) {
      if (!readVec3(keys.scale, v)) error(errors, scope.file, where(scope, obj), "\"scale\" must be [x, y, z]");
      else obj->transform.setLocalScale(v);
    }
    if (keys.components) {
      if (!keys.components.isArray()) error(errors, scope.file, where(scope, obj), "\"components\" must be a list");
      else
        for (JsonView cj : keys.components) addComponentFrom(*obj, cj, node.scope, errors);
    }
    if (keys.set) {
      if (!keys.set.isObject()) error(errors, scope.file, where(scope, obj), "\"set\" must map component types to fields");
      else overrides.push_back(PendingOverride{obj, keys.set, node.scope});
    }

    // Queue the children, in order, under the new object.
    if (keys.children) {
      if (!keys.children.isArray()) return error(errors, scope.file, where(scope, obj), "\"children\" must be a list");
      size_t first = stack.size();
      for (JsonView c : keys.children) stack.push_back(Node{c, obj, node.scope, node.depth + 1});
      std::reverse(stack.begin() + static_cast<ptrdiff_t>(first), stack.end());
    }
  }

  // A prefab copy, whole, with its own scope.
  std::unique_ptr<Object> buildTree(JsonView root, Scope* scope, int depth, std::vector<std::string>& errors) {
    Impl sub(assets, scope->file, JsonDoc());
    sub.singleObject = true;
    sub.prefabDepth = prefabDepth;
    sub.acceptHandles = acceptHandles;
    sub.started = true;
    sub.made = made;
    sub.tooMany = tooMany;
    sub.stack.push_back(Node{root, nullptr, scope, depth});
    while (!sub.stack.empty()) {
      Node n = sub.stack.back();
      sub.stack.pop_back();
      sub.buildNode(n, errors);
    }
    // The copy's own fields wait with ours, so that the whole tree exists before any reference
    // is resolved; its scopes move over to stay alive.
    fields.insert(fields.end(), sub.fields.begin(), sub.fields.end());
    overrides.insert(overrides.end(), sub.overrides.begin(), sub.overrides.end());
    for (auto& s : sub.scopes) scopes.push_back(std::move(s));
    // The root's name was recorded in the copy's scope when it was made there: drop that entry,
    // the caller records the root under the prefab's name.
    std::erase_if(scope->roots, [&](const auto& r) { return r.second == sub.single.get(); });
    return std::move(sub.single);
  }

  void addComponentFrom(Object& obj, JsonView cj, Scope* scope, std::vector<std::string>& errors) {
    JsonView typeJson = cj.find("type");
    if (!cj.isObject() || !typeJson.isString())
      return error(errors, scope->file, where(*scope, &obj), "a component needs a \"type\"");
    std::string_view typeName = typeJson.asString();
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || !type->create)
      return error(errors, scope->file, where(*scope, &obj), "unknown component type \"" + std::string(typeName) + "\"");
    Component& c = obj.addComponent(*type);
    if (JsonView e = cj.find("enabled")) {
      if (!e.isBool()) error(errors, scope->file, where(*scope, &obj, typeName), "\"enabled\" must be true or false");
      else c.setEnabled(e.asBool());
    }
    fields.push_back(PendingFields{&c, cj, scope});
  }

  // Sets the fields of one component from an object of values; messages name the component as
  // `path:Type`, computed only when there is something to say.
  void applyFields(Component& c, JsonView j, Scope* scope, std::vector<std::string>& errors, bool skipReserved,
                   ScopeReader& reader) {
    reader.setScope(*scope);
    // A style's values come first, so that the fields written beside it win.
    if (skipReserved)
      if (JsonView style = j.find("style")) applyStyle(c, style, scope, errors, reader);
    reader.errors.clear();
    std::vector<std::string_view> unknown;
    for (auto [key, value] : j.items()) {
      if (skipReserved && (key == "type" || key == "enabled" || key == "style")) continue;
      const FieldInfo* f = c.type().field(key);
      if (!f) {
        unknown.push_back(key);
        continue;
      }
      reader.context.assign(key);
      const ValueType* vt = f->type();
      vt->read(*vt, f->access(&c), value, reader);
    }
    if (unknown.empty() && reader.errors.empty()) return;
    std::string w = where(*scope, &c.object(), c.typeName());
    for (std::string_view key : unknown) error(errors, scope->file, w, "unknown field \"" + std::string(key) + "\"");
    for (auto& e : reader.errors) error(errors, scope->file, w, e);
  }

  void applyStyle(Component& c, JsonView style, Scope* scope, std::vector<std::string>& errors, ScopeReader& reader) {
    auto fail = [&](const std::string& message) {
      error(errors, scope->file, where(*scope, &c.object(), c.typeName()), message);
    };
    if (!style.isString()) return fail("\"style\" must name a style of the theme");
    if (!theme && !themeFailed) {
      std::string why;
      theme = dynamic_cast<const Theme*>(assets.find(Theme::kAssetKind, Theme::kSharedName, why));
      themeFailed = !theme;
      if (!theme) return fail("style: " + why);
    }
    if (!theme) return;
    std::string_view name = style.asString();
    JsonView fields = theme->fieldsFor(name, c.type());
    if (!fields) {
      if (!theme->hasStyle(name)) return fail("style: no style \"" + std::string(name) + "\" in " + theme->file.string());
      return fail("style: the style \"" + std::string(name) + "\" has nothing for " + std::string(c.typeName()) +
                  " in " + theme->file.string());
    }
    reader.errors.clear();
    for (auto [key, value] : fields.items()) {
      const FieldInfo* f = c.type().field(key);  // the theme checked that it is there
      if (!f) continue;
      reader.context = std::string("style \"").append(name).append("\" (").append(theme->file.string()).append("): ").append(key);
      const ValueType* vt = f->type();
      vt->read(*vt, f->access(&c), value, reader);
    }
    for (auto& e : reader.errors) fail(e);
  }

  void applyOverride(const PendingOverride& o, std::vector<std::string>& errors, ScopeReader& reader) {
    for (auto [typeName, values] : o.json.items()) {
      const TypeInfo* type = TypeRegistry::find(typeName);
      Component* c = type ? o.object->getComponent(*type) : nullptr;
      if (!c) {
        error(errors, o.scope->file, where(*o.scope, o.object),
              "\"set\": the object has no component \"" + std::string(typeName) + "\"");
        continue;
      }
      if (!values.isObject()) {
        error(errors, o.scope->file, where(*o.scope, o.object, typeName), "\"set\" values must be an object of fields");
        continue;
      }
      applyFields(*c, values, o.scope, errors, false, reader);
    }
  }

  bool step(size_t budget, std::vector<std::string>& errors) {
    if (!started) begin(errors);
    size_t done = 0;
    while (!stack.empty() && done < budget) {
      Node n = stack.back();
      stack.pop_back();
      buildNode(n, errors);
      ++done;
    }
    if (!stack.empty()) return false;
    if (nextField < fields.size() || nextOverride < overrides.size()) {
      ScopeReader reader(assets, *scopes.front(), acceptHandles);
      while (nextField < fields.size() && done < budget) {
        auto& f = fields[nextField++];
        applyFields(*f.component, f.json, f.scope, errors, true, reader);
        ++done;
      }
      if (nextField < fields.size()) return false;
      // Scene overrides of prefab copies come last, so that they win over the prefab's values.
      while (nextOverride < overrides.size() && done < budget) {
        applyOverride(overrides[nextOverride++], errors, reader);
        ++done;
      }
    }
    return nextOverride >= overrides.size();
  }
};

SceneBuilder::SceneBuilder(AssetDB& assets, std::string file, JsonDoc document, std::string sceneName, int buildIndex)
    : impl_(std::make_unique<Impl>(assets, std::move(file), std::move(document))) {
  impl_->scene = std::make_unique<Scene>(std::move(sceneName), buildIndex);
  impl_->scene->file = impl_->file;
}

SceneBuilder::~SceneBuilder() = default;

namespace {
// The file's tree, or why there is none: "is a folder, not a file", "not valid JSON: line 3, …".
bool readDocument(const std::filesystem::path& file, JsonDoc& doc, std::string& error) {
  // The text is only needed while parsing: one buffer for every file read on this thread spares
  // the system handing out (and zeroing) fresh pages for each load.
  thread_local std::string text;
  if (!readTextFile(file, text, error)) return false;
  if (doc.parse(text, error)) return true;
  error = "not valid JSON: " + error;
  return false;
}
}  // namespace

std::unique_ptr<SceneBuilder> SceneBuilder::fromFile(AssetDB& assets, const std::filesystem::path& file,
                                                     std::string sceneName, int buildIndex) {
  JsonDoc doc;
  std::string parseError;
  bool parsed = readDocument(file, doc, parseError);
  auto b = std::make_unique<SceneBuilder>(assets, file.string(), std::move(doc), std::move(sceneName), buildIndex);
  if (!parsed) {
    b->errors_.push_back(file.string() + ": " + parseError);
    b->impl_->started = true;
  }
  return b;
}

bool SceneBuilder::step(size_t budget) {
  if (!errors_.empty() && impl_->started && impl_->stack.empty() && impl_->totalNodes == 0) return true;
  return impl_->step(budget, errors_);
}

float SceneBuilder::progress() const {
  size_t total = impl_->totalNodes + impl_->fields.size() + impl_->overrides.size();
  if (total == 0) return impl_->started ? 1.0f : 0.0f;
  size_t done = impl_->builtNodes + impl_->nextField + impl_->nextOverride;
  return std::min(1.0f, static_cast<float>(done) / static_cast<float>(total));
}

std::unique_ptr<Scene> SceneBuilder::takeScene() {
  if (!ok()) return nullptr;
  return std::move(impl_->scene);
}

std::unique_ptr<Object> buildObjectTree(AssetDB& assets, const std::string& file, JsonView object,
                                        std::vector<std::string>& errors, bool acceptHandles) {
  SceneBuilder::Impl impl(assets, file, JsonDoc());
  impl.rootJson = object;
  impl.singleObject = true;
  impl.acceptHandles = acceptHandles;
  while (!impl.step(static_cast<size_t>(-1), errors)) {
  }
  if (!errors.empty()) return nullptr;
  return std::move(impl.single);
}

std::vector<std::string> validateFile(AssetDB& assets, const std::filesystem::path& file) {
  JsonDoc doc;
  std::string error;
  if (!readDocument(file, doc, error)) return {file.string() + ": " + error};
  // The theme is checked as a theme: it holds styles, not objects.
  JsonView root = doc.root();
  if (root.isObject() && !root.find("objects") && !root.find("components") && !root.find("children") &&
      (root.find("styles") || root.find("palette") || root.find("sizes"))) {
    if (themeFromJson(root.toJson(), file.string(), error)) return {};
    return {error};
  }
  // A prefab file is one object; a scene has "objects".
  std::vector<std::string> errors;
  if (doc.root().isObject() && !doc.root().find("objects")) {
    buildObjectTree(assets, file.string(), doc.root(), errors);
    return errors;
  }
  SceneBuilder builder(assets, file.string(), std::move(doc), file.stem().string(), -1);
  builder.finish();
  return builder.errors();
}

// ---- writing live objects back as JSON ------------------------------------------------------

namespace {

class TreeWriter : public ValueWriter {
 public:
  explicit TreeWriter(const Object& root) : root_(root) {}
  Json objectRef(const Object* o) override {
    if (!o) return nullptr;
    std::string rel;
    for (const Object* p = o; p; p = p->parent()) {
      if (p == &root_) return "/" + root_.name + rel;
      rel = "/" + p->name + rel;
    }
    return Json{{"$handle", {o->handle().index, o->handle().generation}}};
  }
  Json componentRef(const Component* c) override {
    if (!c) return nullptr;
    Json o = objectRef(&c->object());
    if (o.is_string()) return o.get<std::string>() + ":" + std::string(c->typeName());
    return Json{{"$handle", {c->handle().index, c->handle().generation}}};
  }

 private:
  const Object& root_;
};

Json writeObject(const Object& o, TreeWriter& w) {
  Json j;
  j["name"] = o.name;
  if (o.tag != "Untagged") j["tag"] = o.tag;
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform;
  j["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
  Vec3 e = t.localRotation().eulerAngles();
  j["rotation"] = {e.x, e.y, e.z};
  j["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    Json cj = detail::writeRecord(c->type(), c.get(), w);
    cj["type"] = c->type().name;
    if (!c->enabled()) cj["enabled"] = false;
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json children = Json::array();
  for (const auto& ch : o.children())
    if (!ch->pendingDestroy()) children.push_back(writeObject(*ch, w));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

}  // namespace

Json serializeTree(const Object& root) {
  TreeWriter w(root);
  return writeObject(root, w);
}

}  // namespace cd
