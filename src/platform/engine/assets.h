#pragma once
// Assets: clips, sprites, prefabs and controllers, found by name under the asset folder and loaded
// on first use. An asset lives as long as the asset database.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/json_doc.h"

namespace cd {

class AssetBase {
 public:
  virtual ~AssetBase() = default;
  std::string name;
  std::filesystem::path file;
};

// A field that refers to an asset of kind T (T::kAssetKind names the kind).
template <class T>
class Asset {
 public:
  static constexpr bool isAssetRef = true;
  static constexpr const char* kind = T::kAssetKind;
  Asset() = default;
  Asset(const T* a) : ptr_(a) {}
  const T* get() const { return ptr_; }
  const T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  friend bool operator==(const Asset& a, const Asset& b) { return a.ptr_ == b.ptr_; }
  void set(AssetBase* a) { ptr_ = dynamic_cast<const T*>(a); }

 private:
  const T* ptr_ = nullptr;
};

struct AssetKind {
  std::string name;    // "audio", "sprite", "prefab", ...
  std::string folder;  // under the asset root
  std::vector<std::string> extensions;
  // Loads one file; on failure returns null and says why in error.
  std::function<std::unique_ptr<AssetBase>(const std::filesystem::path&, std::string& error)> load;
  // Makes an asset that has no file (generated sprites, synthesized sounds); may be empty.
  std::function<std::unique_ptr<AssetBase>(std::string_view name, std::string& error)> generate;
};

class AssetDB {
 public:
  explicit AssetDB(std::filesystem::path root);
  static void registerKind(AssetKind kind);  // from the folders' register_types.cpp
  static const AssetKind* kind(std::string_view name);

  const std::filesystem::path& root() const { return root_; }
  AssetBase* find(std::string_view kind, std::string_view name, std::string& error);
  template <class T>
  const T* get(std::string_view name) {
    std::string error;
    return dynamic_cast<const T*>(find(T::kAssetKind, name, error));
  }
  std::vector<std::string> names(std::string_view kind) const;  // every asset of a kind on disk
  // Adds an asset made in code (tests, generated content).
  AssetBase* add(std::string_view kind, std::unique_ptr<AssetBase> asset);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<AssetBase>, std::less<>> loaded_;  // "kind/name"
};

// The default asset folder: $COMMANDO_ASSETS, else next to the binary, else the source tree.
std::filesystem::path defaultAssetRoot();

// A prefab: a tree of objects written like a scene object, copied into scenes at run time.
class Prefab : public AssetBase {
 public:
  static constexpr const char* kAssetKind = "prefab";
  JsonDoc doc;  // its root is one object
};

// The "prefab" asset kind (prefab files under prefabs/); called from the engine folder's
// register_types.cpp.
void registerPrefabAssetKind();

}  // namespace cd
