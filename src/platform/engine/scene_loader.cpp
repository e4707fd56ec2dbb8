#include "platform/engine/scene_loader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine/assets.h"
#include "platform/engine/object.h"
#include "platform/engine/text_file.h"

namespace cd {

namespace {

const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "active", "position", "rotation", "scale", "components", "children", "prefab", "set"};

// Where a path from "/" starts: the roots of the scene, or the root of one prefab copy.
struct Scope {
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
};

class ScopeReader : public ValueReader {
 public:
  ScopeReader(AssetDB& assets, const Scope& scope, bool handles) : assets_(assets), scope_(scope), handles_(handles) {}
  Object* findObject(std::string_view path) override { return scope_.find(path); }
  AssetBase* findAsset(std::string_view kind, std::string_view name, std::string& error) override {
    return assets_.find(kind, name, error);
  }
  bool acceptsHandles() const override { return handles_; }

 private:
  AssetDB& assets_;
  const Scope& scope_;
  bool handles_;
};

// Caps on what one file may make, prefab copies included: deeper trees overflow the recursive
// walks over live objects, and a few small prefabs copying each other can ask for millions.
constexpr int kMaxObjectDepth = 128;
constexpr size_t kMaxObjects = 100000;

// The "name" of an object, or empty when it has none or it is not a string.
std::string nameOf(const Json& j) {
  if (!j.is_object()) return {};
  auto it = j.find("name");
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool readVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& e : j)
    if (!e.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

}  // namespace

struct SceneBuilder::Impl {
  AssetDB& assets;
  std::string file;
  Json document;
  std::unique_ptr<Scene> scene;
  bool acceptHandles = false;
  // A lone prefab object is built into a holder instead of a scene.
  bool singleObject = false;
  std::unique_ptr<Object> single;

  struct Node {
    const Json* json;
    Object* parent;      // null: a root of the scene
    Scope* scope;        // where the node's own references resolve
    std::string path;    // of the parent, for messages
    bool prefabRoot = false;
    int depth = 1;       // counted from the scene's roots, through prefab copies
  };
  struct PendingFields {
    Component* component;
    const Json* json;
    Scope* scope;
    std::string where;
  };
  struct PendingOverride {
    Object* object;
    const Json* json;  // {"Type": {"field": value}}
    Scope* scope;
    std::string where;
  };
  std::vector<Node> stack;
  std::vector<PendingFields> fields;
  std::vector<PendingOverride> overrides;
  size_t nextField = 0, nextOverride = 0;
  std::vector<std::unique_ptr<Scope>> scopes;
  std::vector<Json> prefabDocs;  // keeps prefab JSON alive while its nodes wait
  std::vector<std::unique_ptr<Json>> ownedJson;
  size_t totalNodes = 0, builtNodes = 0;
  int prefabDepth = 0;
  bool started = false;
  // Objects made for the whole file: a prefab copy's builder counts into its scene's.
  size_t ownMade = 0;
  size_t* made = &ownMade;
  bool ownTooMany = false;
  bool* tooMany = &ownTooMany;

  Impl(AssetDB& a, std::string f, Json d) : assets(a), file(std::move(f)), document(std::move(d)) {}

  void error(std::vector<std::string>& errors, const std::string& where, const std::string& message) {
    errors.push_back(file + ": " + (where.empty() ? "/" : where) + ": " + message);
  }

  // Without recursion, and no deeper than the cap: a file may nest as deep as it likes.
  static size_t countNodes(const Json& root) {
    size_t n = 0;
    std::vector<std::pair<const Json*, int>> todo{{&root, 1}};
    while (!todo.empty() && n <= kMaxObjects) {
      auto [j, depth] = todo.back();
      todo.pop_back();
      ++n;
      if (!j->is_object() || depth >= kMaxObjectDepth) continue;
      auto it = j->find("children");
      if (it != j->end() && it->is_array())
        for (const auto& c : *it) todo.emplace_back(&c, depth + 1);
    }
    return n;
  }

  void begin(std::vector<std::string>& errors) {
    started = true;
    scopes.push_back(std::make_unique<Scope>());
    Scope* top = scopes.back().get();
    const Json* objects = nullptr;
    if (singleObject) {
      if (!document.is_object()) return error(errors, "", "a prefab is one object");
      stack.push_back(Node{&document, nullptr, top, "", false});
      totalNodes = countNodes(document);
      return;
    }
    if (!document.is_object()) return error(errors, "", "a scene file is a JSON object with \"objects\"");
    for (auto& [key, value] : document.items())
      if (key != "name" && key != "objects") error(errors, "", "unknown scene key \"" + key + "\"");
    auto it = document.find("objects");
    if (it == document.end() || !it->is_array()) return error(errors, "", "\"objects\" must be a list");
    objects = &*it;
    for (auto n = objects->rbegin(); n != objects->rend(); ++n) stack.push_back(Node{&*n, nullptr, top, "", false});
    for (const auto& n : *objects) totalNodes += countNodes(n);
  }

  // Builds one object (and queues its children); prefab copies are built whole.
  void buildNode(const Node& node, std::vector<std::string>& errors) {
    const Json& j = *node.json;
    ++builtNodes;
    if (*tooMany) return;
    if (!j.is_object()) return error(errors, node.path, "an object must be a JSON object");
    std::string name = nameOf(j);
    std::string path = node.path + "/" + (name.empty() ? "?" : name);
    if (auto n = j.find("name"); n != j.end() && !n->is_string()) error(errors, path, "\"name\" must be a string");
    if (node.depth > kMaxObjectDepth) {
      stack.clear();
      return error(errors, path, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    if (++*made > kMaxObjects) {
      *tooMany = true;
      stack.clear();
      return error(errors, path, "the file makes more than " + std::to_string(kMaxObjects) +
                                     " objects (prefab copies included)");
    }
    for (auto& [key, value] : j.items())
      if (!kObjectKeys.count(key)) error(errors, path, "unknown object key \"" + key + "\"");

    std::unique_ptr<Object> copy;
    std::string scopeName = name;
    if (auto pf = j.find("prefab"); pf != j.end()) {
      if (!pf->is_string()) return error(errors, path, "\"prefab\" must be a prefab name");
      std::string why;
      auto* prefab = dynamic_cast<Prefab*>(assets.find("prefab", pf->get<std::string>(), why));
      if (!prefab) return error(errors, path, "prefab: " + why);
      if (++prefabDepth > 16) {
        --prefabDepth;
        return error(errors, path, "prefabs nest too deep (a prefab that contains itself?)");
      }
      // The copy gets its own scope: its references resolve inside it.
      scopes.push_back(std::make_unique<Scope>());
      Scope* inner = scopes.back().get();
      std::string innerName = nameOf(prefab->root);
      copy = buildTree(prefab->root, inner, prefab->file.string(), node.depth, errors);
      --prefabDepth;
      if (!copy) return;
      inner->roots.push_back({innerName, copy.get()});
      if (name.empty()) name = copy->name;
      scopeName = name;
      path = node.path + "/" + name;
      copy->name = name;
    } else {
      copy = std::make_unique<Object>(name);
    }

    Object* obj = copy.get();
    if (auto t = j.find("tag"); t != j.end()) {
      if (!t->is_string()) error(errors, path, "\"tag\" must be a string");
      else obj->tag = t->get<std::string>();
    }
    if (auto a = j.find("active"); a != j.end()) {
      if (!a->is_boolean()) error(errors, path, "\"active\" must be true or false");
      else obj->setActive(a->get<bool>());
    }
    Vec3 v;
    if (auto p = j.find("position"); p != j.end()) {
      if (!readVec3(*p, v)) error(errors, path, "\"position\" must be [x, y, z]");
      else obj->transform.localPosition = v;
    }
    if (auto r = j.find("rotation"); r != j.end()) {
      if (!readVec3(*r, v)) error(errors, path, "\"rotation\" must be [x, y, z] in degrees");
      else obj->transform.localRotation = Quat::euler(v);
    }
    if (auto s = j.find("scale"); s != j.end()) {
      if (!readVec3(*s, v)) error(errors, path, "\"scale\" must be [x, y, z]");
      else obj->transform.localScale = v;
    }
    if (auto c = j.find("components"); c != j.end()) {
      if (!c->is_array()) error(errors, path, "\"components\" must be a list");
      else
        for (const auto& cj : *c) addComponentFrom(*obj, cj, node.scope, path, errors);
    }
    if (auto o = j.find("set"); o != j.end()) {
      if (!o->is_object()) error(errors, path, "\"set\" must map component types to fields");
      else overrides.push_back(PendingOverride{obj, &*o, node.scope, path});
    }

    // Attach, then queue the children (in order) under the new object.
    if (node.parent) {
      node.parent->adoptChild(std::move(copy));
    } else if (singleObject) {
      single = std::move(copy);
    } else {
      scene->addRoot(std::move(copy));
    }
    if (!node.parent) node.scope->roots.push_back({scopeName, obj});
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array()) return error(errors, path, "\"children\" must be a list");
      for (auto n = ch->rbegin(); n != ch->rend(); ++n)
        stack.push_back(Node{&*n, obj, node.scope, path, false, node.depth + 1});
    }
  }

  // A prefab copy, whole, with its own scope.
  std::unique_ptr<Object> buildTree(const Json& root, Scope* scope, const std::string& prefabFile, int depth,
                                    std::vector<std::string>& errors) {
    Impl sub(assets, prefabFile, Json());
    sub.singleObject = true;
    sub.prefabDepth = prefabDepth;
    sub.acceptHandles = acceptHandles;
    sub.started = true;
    sub.made = made;
    sub.tooMany = tooMany;
    sub.stack.push_back(Node{&root, nullptr, scope, "", false, depth});
    while (!sub.stack.empty()) {
      Node n = sub.stack.back();
      sub.stack.pop_back();
      sub.buildNode(n, errors);
    }
    // The copy's own fields wait with ours, so that the whole tree exists before any reference
    // is resolved; its scopes move over to stay alive.
    for (auto& f : sub.fields) fields.push_back(std::move(f));
    for (auto& o : sub.overrides) overrides.push_back(std::move(o));
    for (auto& s : sub.scopes) scopes.push_back(std::move(s));
    return std::move(sub.single);
  }

  void addComponentFrom(Object& obj, const Json& cj, Scope* scope, const std::string& path,
                        std::vector<std::string>& errors) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      return error(errors, path, "a component needs a \"type\"");
    std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || !type->create) return error(errors, path, "unknown component type \"" + typeName + "\"");
    Component& c = obj.addComponent(*type);
    if (auto e = cj.find("enabled"); e != cj.end()) {
      if (!e->is_boolean()) error(errors, path + ":" + typeName, "\"enabled\" must be true or false");
      else c.setEnabled(e->get<bool>());
    }
    fields.push_back(PendingFields{&c, &cj, scope, path + ":" + typeName});
  }

  void applyFields(Component& c, const Json& j, Scope* scope, const std::string& where,
                   std::vector<std::string>& errors, bool skipReserved) {
    ScopeReader reader(assets, *scope, acceptHandles);
    for (auto& [key, value] : j.items()) {
      if (skipReserved && (key == "type" || key == "enabled")) continue;
      const FieldInfo* f = nullptr;
      for (const TypeInfo* t = &c.type(); t && !f; t = t->base()) f = t->field(key);
      if (!f) {
        error(errors, where, "unknown field \"" + key + "\"");
        continue;
      }
      reader.context = key;
      const ValueType* vt = f->type();
      vt->read(*vt, f->access(&c), value, reader);
    }
    for (auto& e : reader.errors) error(errors, where, e);
  }

  void applyOverride(const PendingOverride& o, std::vector<std::string>& errors) {
    for (auto& [typeName, values] : o.json->items()) {
      const TypeInfo* type = TypeRegistry::find(typeName);
      Component* c = type ? o.object->getComponent(*type) : nullptr;
      if (!c) {
        error(errors, o.where, "\"set\": the object has no component \"" + typeName + "\"");
        continue;
      }
      if (!values.is_object()) {
        error(errors, o.where + ":" + typeName, "\"set\" values must be an object of fields");
        continue;
      }
      applyFields(*c, values, o.scope, o.where + ":" + typeName, errors, false);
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
    while (nextField < fields.size() && done < budget) {
      auto& f = fields[nextField++];
      applyFields(*f.component, *f.json, f.scope, f.where, errors, true);
      ++done;
    }
    if (nextField < fields.size()) return false;
    // Scene overrides of prefab copies come last, so that they win over the prefab's values.
    while (nextOverride < overrides.size() && done < budget) {
      applyOverride(overrides[nextOverride++], errors);
      ++done;
    }
    return nextOverride >= overrides.size();
  }
};

SceneBuilder::SceneBuilder(AssetDB& assets, std::string file, Json document, std::string sceneName, int buildIndex)
    : impl_(std::make_unique<Impl>(assets, std::move(file), std::move(document))) {
  impl_->scene = std::make_unique<Scene>(std::move(sceneName), buildIndex);
  impl_->scene->file = impl_->file;
}

SceneBuilder::~SceneBuilder() = default;

std::unique_ptr<SceneBuilder> SceneBuilder::fromFile(AssetDB& assets, const std::filesystem::path& file,
                                                     std::string sceneName, int buildIndex) {
  std::string text, parseError;
  Json doc;
  if (readTextFile(file, text, parseError)) {
    try {
      doc = Json::parse(text);
    } catch (const Json::exception& e) {  // syntax errors and numbers out of range alike
      parseError = std::string("not valid JSON: ") + e.what();
    }
  }
  auto b = std::make_unique<SceneBuilder>(assets, file.string(), std::move(doc), std::move(sceneName), buildIndex);
  if (!parseError.empty()) {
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

std::unique_ptr<Object> buildObjectTree(AssetDB& assets, const std::string& file, const Json& object,
                                        std::vector<std::string>& errors, bool acceptHandles) {
  SceneBuilder::Impl impl(assets, file, object);
  impl.singleObject = true;
  impl.acceptHandles = acceptHandles;
  while (!impl.step(static_cast<size_t>(-1), errors)) {
  }
  if (!errors.empty()) return nullptr;
  return std::move(impl.single);
}

std::vector<std::string> validateFile(AssetDB& assets, const std::filesystem::path& file) {
  auto builder = SceneBuilder::fromFile(assets, file, file.stem().string(), -1);
  // A prefab file is one object; a scene has "objects".
  std::string text, ignored;
  Json peek = readTextFile(file, text, ignored) ? Json::parse(text, nullptr, false) : Json();
  if (!peek.is_discarded() && peek.is_object() && !peek.contains("objects")) {
    std::vector<std::string> errors;
    buildObjectTree(assets, file.string(), peek, errors);
    return errors;
  }
  builder->finish();
  return builder->errors();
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
  j["position"] = {t.localPosition.x, t.localPosition.y, t.localPosition.z};
  Vec3 e = t.localRotation.eulerAngles();
  j["rotation"] = {e.x, e.y, e.z};
  j["scale"] = {t.localScale.x, t.localScale.y, t.localScale.z};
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
