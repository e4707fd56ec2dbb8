/*
 * Looks up assets by kind and name. Kinds live in one table shared by all databases, while each
 * AssetDB keeps its own root folder and its own loaded assets. find tries the loaded assets, then
 * files, then the kind's generator, and stores what it gets. Callers receive plain pointers that
 * the database still owns, and a kind must be registered before assets can be loaded through it.
 */
#include "platform/engine/assets.h"

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/engine/text_file.h"

namespace cd {

namespace {
// A static inside a function is built on first call, so kinds can be registered without depending
// on the initialization order of globals.
std::map<std::string, AssetKind, std::less<>>& kinds() {
  static std::map<std::string, AssetKind, std::less<>> k;
  return k;
}

// Asset names come from scene files: they may name subfolders, never leave the asset folder.
bool safeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.size() > 200) return false;
  // Two dots in a row are refused anywhere, so "a..b" fails just like "../a".
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              c == '_' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Prefabs come only from files: the generator is null, so a name without a file ends in find's "no
// asset" error.
void registerPrefabAssetKind() {
  AssetDB::registerKind(AssetKind{
      "prefab", "prefabs", {".json"},
      [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<AssetBase> {
        auto p = std::make_unique<Prefab>();
        std::string text;
        if (!readTextFile(file, text, error)) {
          error = file.string() + ": " + error;
          return nullptr;
        }
        if (!p->doc.parse(text, error)) {
          error = file.string() + ": not valid JSON: " + error;
          return nullptr;
        }
        if (!p->doc.root().isObject()) {
          error = file.string() + ": a prefab file is one JSON object";
          return nullptr;
        }
        return p;
      },
      nullptr});
}

namespace {
}  // namespace

AssetDB::AssetDB(std::filesystem::path root) : root_(std::move(root)) {}

void AssetDB::registerKind(AssetKind kind) {
  std::string name = kind.name;
  // Registering a name again replaces the earlier kind.
  kinds()[name] = std::move(kind);
}

const AssetKind* AssetDB::kind(std::string_view name) {
  auto it = kinds().find(name);
  return it == kinds().end() ? nullptr : &it->second;
}

AssetBase* AssetDB::find(std::string_view kindName, std::string_view name, std::string& error) {
  std::string key = std::string(kindName) + "/" + std::string(name);
  // This comes before the name check, so an asset put in by add is found even under a name that
  // files could not have.
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.get();
  const AssetKind* k = kind(kindName);
  if (!k) {
    error = "unknown asset kind \"" + std::string(kindName) + "\"";
    return nullptr;
  }
  if (!safeAssetName(name)) {
    error = "\"" + std::string(name) + "\" is not a valid " + std::string(kindName) + " asset name";
    return nullptr;
  }
  std::unique_ptr<AssetBase> asset;
  std::filesystem::path found;
  for (const auto& ext : k->extensions) {
    auto file = root_ / k->folder / (std::string(name) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      asset = k->load(file, error);
      found = file;
      // The first extension with a file decides. If that file is broken, the lookup fails instead
      // of hiding the error behind another extension or a generated asset.
      if (!asset) return nullptr;
      break;
    }
  }
  if (!asset && k->generate) {
    asset = k->generate(name, error);
    // A generator that returns null with a message has failed; null without one means it does not
    // know the name, and the general error below applies.
    if (!asset && !error.empty()) return nullptr;
  }
  if (!asset) {
    error = "no " + std::string(kindName) + " asset named \"" + std::string(name) + "\" in " +
            (root_ / k->folder).string();
    return nullptr;
  }
  asset->name = std::string(name);
  asset->file = found;
  AssetBase* raw = asset.get();
  loaded_[key] = std::move(asset);
  return raw;
}

AssetBase* AssetDB::add(std::string_view kindName, std::unique_ptr<AssetBase> asset) {
  std::string key = std::string(kindName) + "/" + asset->name;
  AssetBase* raw = asset.get();
  // Adding under a key already in use destroys the earlier asset, so pointers to it must no longer
  // be used.
  loaded_[key] = std::move(asset);
  return raw;
}

std::vector<std::string> AssetDB::names(std::string_view kindName) const {
  std::vector<std::string> out;
  const AssetKind* k = kind(kindName);
  if (!k) return out;
  std::error_code ec;
  auto dir = root_ / k->folder;
  // A missing folder sets ec, which ends the loop at once and gives an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    for (const auto& ext : k->extensions)
      if (it->path().extension() == ext) {
        // Names are relative to the kind's folder with forward slashes, the form find accepts:
        // "ui/click.wav" is listed as "ui/click".
        auto rel = std::filesystem::relative(it->path(), dir).replace_extension();
        out.push_back(rel.generic_string());
      }
  }
  return out;
}

std::filesystem::path defaultAssetRoot() {
  if (const char* env = std::getenv("COMMANDO_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the binary's folder and stops before the file system root, so a binary in a
    // nested build folder still finds assets/build.json further up.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_regular_file(dir / "assets" / "build.json", ec)) return dir / "assets";
    }
  }
  return COMMANDO_SOURCE_ASSETS;
}

}  // namespace cd
