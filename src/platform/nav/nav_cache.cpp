/*
 * Keeps baked navmeshes in a map shared by the whole process and, where a directory is set, in one
 * file per hash. A lookup tries the map, then the disk, and what it reads from disk goes into the
 * map for the next time. The mutex guards only the map; files are read and written outside it.
 * Trouble with a file is logged and costs no more than another bake.
 */
#include "platform/nav/nav_cache.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/services/log.h"

namespace cd {

namespace {

constexpr char kMagic[4] = {'C', 'D', 'N', 'M'};
// Has to go up when Header, the checksum or the payload's layout changes; files with another
// number are then ignored.
constexpr uint32_t kFileVersion = 1;
// A handful of levels is all a run visits; the oldest go first.
constexpr size_t kMemoryEntries = 8;

// Written and read as raw memory: 4 + 4 + 8 + 8 + 8 is 32 bytes with no gaps, in the machine's own
// byte order. The size and checksum are those of the navmesh bytes that follow.
struct Header {
  char magic[4];
  uint32_t version;
  uint64_t hash;
  uint64_t size;
  uint64_t checksum;
};

uint64_t checksum(const NavMeshData& d) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : d) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The order lists each key of entries once, oldest first. A lookup does not move a key, so age
// counts from the first store, not the last use. A navmesh pushed out lives on for whoever still
// holds its pointer.
struct Memory {
  std::mutex mutex;
  std::map<uint64_t, std::shared_ptr<const NavMeshData>> entries;
  std::vector<uint64_t> order;
};
Memory& memory() {
  static Memory m;
  return m;
}

// A file that is not there is an ordinary miss and is not logged.
std::shared_ptr<const NavMeshData> readFile(const std::filesystem::path& file, uint64_t hash) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  std::ifstream in(file, std::ios::binary);
  Header h{};
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  auto data = std::make_shared<NavMeshData>();
  // The size is checked before it is used, so a damaged header cannot ask for a gigabyte or more.
  bool ok = in.good() && std::memcmp(h.magic, kMagic, 4) == 0 && h.version == kFileVersion && h.hash == hash &&
            h.size > 0 && h.size < (uint64_t(1) << 30);
  if (ok) {
    data->resize(size_t(h.size));
    in.read(reinterpret_cast<char*>(data->data()), std::streamsize(h.size));
    // The count has to be read before peek, which resets it. Peek then makes sure that nothing
    // follows the navmesh.
    ok = in.gcount() == std::streamsize(h.size) && in.peek() == std::char_traits<char>::eof() &&
         checksum(*data) == h.checksum;
  }
  if (!ok) {
    Log::warning("navmesh cache: " + file.string() + " is damaged; ignoring it and baking again");
    return nullptr;
  }
  return data;
}

}  // namespace

NavMeshCache::NavMeshCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path NavMeshCache::defaultDirectory() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "commando-drop" / "navmesh";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "commando-drop" / "navmesh";
  return {};
}

// The name is the hash as 16 hex digits: 42 gives 000000000000002a.bin.
std::filesystem::path NavMeshCache::fileFor(uint64_t hash) const {
  if (directory_.empty()) return {};
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(hash));
  return directory_ / name;
}

// The source is written only on a hit; on a miss the caller's value stands.
std::shared_ptr<const NavMeshData> NavMeshCache::find(uint64_t hash, NavMeshSource& from) {
  {
    Memory& m = memory();
    std::lock_guard lock(m.mutex);
    if (auto it = m.entries.find(hash); it != m.entries.end()) {
      from = NavMeshSource::MemoryCache;
      return it->second;
    }
  }
  if (directory_.empty()) return nullptr;
  auto data = readFile(fileFor(hash), hash);
  if (!data) return nullptr;
  from = NavMeshSource::DiskCache;
  // With no directory, store stops after the map, so what was just read is not written back to
  // disk.
  NavMeshCache memoryOnly{std::filesystem::path{}};
  memoryOnly.store(hash, data);
  return data;
}

void NavMeshCache::store(uint64_t hash, std::shared_ptr<const NavMeshData> data) {
  if (!data || data->empty()) return;
  {
    Memory& m = memory();
    std::lock_guard lock(m.mutex);
    // A hash already held gets the new data but keeps its place in the order. A ninth hash pushes
    // out the first.
    if (!m.entries.contains(hash)) {
      m.order.push_back(hash);
      if (m.order.size() > kMemoryEntries) {
        m.entries.erase(m.order.front());
        m.order.erase(m.order.begin());
      }
    }
    m.entries[hash] = data;
  }
  if (directory_.empty()) return;
  std::error_code ec;
  // An error here is not looked at, since the file below then fails to open and that is reported.
  std::filesystem::create_directories(directory_, ec);
  auto file = fileFor(hash);
  auto temp = file;
  temp += ".tmp";
  {
    // The inner block closes the file before it is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, 4);
    h.version = kFileVersion;
    h.hash = hash;
    h.size = data->size();
    h.checksum = checksum(*data);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
    if (!out.good()) {
      Log::warning("navmesh cache: could not write " + temp.string() + "; the level will bake again next run");
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  // Written whole, then renamed: another run never reads half a file.
  std::filesystem::rename(temp, file, ec);
  if (ec) Log::warning("navmesh cache: could not write " + file.string() + ": " + ec.message());
}

// Both go together, as the order must list just the keys in the map.
void NavMeshCache::clearMemory() {
  Memory& m = memory();
  std::lock_guard lock(m.mutex);
  m.entries.clear();
  m.order.clear();
}

}  // namespace cd
