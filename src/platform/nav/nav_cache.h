#pragma once
// Baked navmeshes kept by the hash of the geometry they came from: in memory for this run, and on
// disk for the next one, so that an unchanged level never bakes twice. A cache file that does not
// read back exactly as written is ignored (and said so in the log); the level bakes again.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/nav/nav_bake.h"

namespace cd {

enum class NavMeshSource { None, Baked, MemoryCache, DiskCache };

class NavMeshCache {
 public:
  // An empty directory keeps the cache in memory only.
  explicit NavMeshCache(std::filesystem::path directory = defaultDirectory());
  // $XDG_CACHE_HOME/commando-drop/navmesh, else ~/.cache/commando-drop/navmesh; empty if neither.
  static std::filesystem::path defaultDirectory();

  std::shared_ptr<const NavMeshData> find(uint64_t hash, NavMeshSource& from);
  void store(uint64_t hash, std::shared_ptr<const NavMeshData> data);
  std::filesystem::path fileFor(uint64_t hash) const;
  const std::filesystem::path& directory() const { return directory_; }
  void setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

  // Forgets every navmesh this run baked or read (the disk cache stays).
  static void clearMemory();

 private:
  std::filesystem::path directory_;
};

}  // namespace cd
