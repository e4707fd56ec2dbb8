#pragma once
// Scene and prefab files: JSON trees of objects with components and their fields. Building is
// split into steps so that an asynchronous load can spread it over frames and report real
// progress. Nothing built here is live until the engine awakens it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/json_doc.h"
#include "platform/engine/scene.h"
#include "platform/engine/type_info.h"

namespace cd {

class AssetDB;

class SceneBuilder {
 public:
  // The document may be a scene ({"name", "objects"}) or a single prefab object.
  SceneBuilder(AssetDB& assets, std::string file, JsonDoc document, std::string sceneName, int buildIndex);
  // A document made in code (tests, tools).
  SceneBuilder(AssetDB& assets, std::string file, const Json& document, std::string sceneName, int buildIndex)
      : SceneBuilder(assets, std::move(file), JsonDoc::fromJson(document), std::move(sceneName), buildIndex) {}
  ~SceneBuilder();
  static std::unique_ptr<SceneBuilder> fromFile(AssetDB& assets, const std::filesystem::path& file,
                                                std::string sceneName, int buildIndex);

  // Does up to `budget` units of work (an object or a component's fields); true when finished.
  bool step(size_t budget);
  bool finish() { return step(static_cast<size_t>(-1)); }
  float progress() const;
  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  std::unique_ptr<Scene> takeScene();

 private:
  friend std::unique_ptr<Object> buildObjectTree(AssetDB&, const std::string&, JsonView,
                                                 std::vector<std::string>&, bool);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> errors_;
};

// Builds one object tree from a prefab's JSON (not live). References inside resolve inside the
// copy; with acceptHandles, a clone of live objects may also point at objects outside it.
std::unique_ptr<Object> buildObjectTree(AssetDB& assets, const std::string& file, JsonView object,
                                        std::vector<std::string>& errors, bool acceptHandles = false);

// Writes a live subtree in the file format. References inside the subtree become paths from its
// root; references outside it become handles, which only a clone accepts.
Json serializeTree(const Object& root);

// Checks a scene or prefab file without running anything; returns its errors.
std::vector<std::string> validateFile(AssetDB& assets, const std::filesystem::path& file);

}  // namespace cd
