#pragma once
// The settings store: the player's options and progress as typed key/value pairs in one SQLite
// file. A set is on disk when it returns, so a crash never costs the player a setting. A store
// file we cannot use is kept aside for bug reports and the game carries on with empty settings.
//
// One store is used from one thread (the game loop); it is not safe to share between threads.
// An open file store holds its file exclusively: another store, process or sqlite3 shell that
// opens the same file meanwhile finds it locked.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cd {

class SettingsStatements;

using StoredValue = std::variant<int, float, std::string>;

class SettingsStore {
 public:
  // Opens (creating folders as needed) the store at `file`. A file that cannot be opened or read
  // as our store (damaged, or another program's database) is renamed to
  // "<file>.corrupt-<unix time>" (never deleted), the log says so in one warning line, and a
  // fresh empty store is opened at `file`. A store file we may only read is read as it is: its
  // settings are there, every set fails and canSave() is false. When even that is impossible
  // (read-only folder, file locked by another running game) the log gets an error and the store
  // lives in memory for this session, so the game still runs. Never returns null.
  static std::unique_ptr<SettingsStore> openFile(const std::filesystem::path& file);
  static std::unique_ptr<SettingsStore> openInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Keys are case-sensitive. A typed getter reads a missing key, or a key holding another type,
  // as 0 / 0.0f / nullopt.
  int getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::optional<std::string> getString(std::string_view key) const;
  std::optional<StoredValue> get(std::string_view key) const;

  // A set replaces both the value and its type. It returns false when the value did not reach
  // the file (disk full, read-only file): the old value stays and the log says why.
  bool setInt(std::string_view key, int value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);

  // Whether progress made from now on is kept: false once a set has failed, and from the start
  // for a store file that could be opened for reading only. saveError() says why.
  bool canSave() const { return saveError_.empty(); }
  const std::string& saveError() const { return saveError_; }

  // Goes up by one with every set that reaches the store (the file is ours alone while open, so
  // nothing else changes it). What shows settings every frame reads them again only when this
  // has moved, instead of asking SQLite each frame.
  uint64_t revision() const { return revision_; }

  bool hasKey(std::string_view key) const;
  std::vector<std::string> keys() const;  // sorted byte-wise
  const std::filesystem::path& file() const { return file_; }  // empty when in memory

 private:
  using NewValue = std::variant<int, float, std::string_view>;
  SettingsStore(sqlite3* db, std::filesystem::path file,
                std::unique_ptr<SettingsStatements> statements);
  bool put(std::string_view operation, std::string_view key, NewValue value);

  sqlite3* db_;
  std::filesystem::path file_;
  std::unique_ptr<SettingsStatements> statements_;  // prepared once, kept while the store lives
  std::string saveError_;
  uint64_t revision_ = 0;
};

}  // namespace cd
