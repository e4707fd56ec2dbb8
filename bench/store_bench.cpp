// The settings store against bare SQLite doing the same work on the same kind of file, so that
// the cost of the store's own layer shows up as the difference between neighbouring lines.
// Budget: a store set within 1.5x of the bare upsert, a store get under 2 microseconds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/store/settings_store.h"

namespace {

namespace fs = std::filesystem;

// Times integer writes and reads through cd::SettingsStore, and the matching upsert and select
// issued straight through SQLite's C interface. Each benchmark opens a database in a temporary
// directory of its own and cycles through the same 64 keys; the read benchmarks fill in the keys
// before timing starts. The directory is declared ahead of the database, so the database is closed
// before its files are removed.
class BenchDir {
 public:
  // mkdtemp writes the final name over the X's in place, hence the mutable string. On failure
  // path_ stays empty, which is what ok() reports.
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "store_bench.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  fs::path file() const { return path_ / "settings.db"; }
  bool ok() const { return !path_.empty(); }

 private:
  fs::path path_;
};

// About as many keys as a real profile holds, so lookups walk a realistic tree.
constexpr int kKeyCount = 64;

std::vector<std::string> settingKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeyCount; ++i) keys.push_back("options.setting" + std::to_string(i));
  return keys;
}

// The bare side: same table, same pragmas as the store opens its file with.
class RawDb {
 public:
  // The chain stops at the first failure, so ok_ is true only if the file opened and the whole
  // script ran. CREATE TABLE has no IF NOT EXISTS, so the file must not hold a settings table yet.
  explicit RawDb(const fs::path& file) {
    ok_ = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                                  SQLITE_OPEN_NOMUTEX,
                          nullptr) == SQLITE_OK &&
          sqlite3_exec(db_,
                       "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL;"
                       "PRAGMA synchronous=NORMAL;"
                       "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL,"
                       " kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)"
                       " WITHOUT ROWID;",
                       nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~RawDb() {
    // Statements go first, because sqlite3_close refuses a connection that still has some.
    // Finalizing a null left by a failed prepare does nothing.
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  // The returned statement belongs to RawDb and must not be finalized by the caller. A failure
  // clears ok_ for good, so one check after the last prepare covers them all.
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      ok_ = false;
    }
    statements_.push_back(statement);
    return statement;
  }
  bool ok() const { return ok_; }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
  std::vector<sqlite3_stmt*> statements_;
};

// The first pass over the keys inserts and later ones update: with 64 keys, i = 64 returns to
// setting0 and replaces its 0 with 64.
constexpr const char* kRawUpsert =
    "INSERT INTO settings(key, kind, ivalue, fvalue, svalue) VALUES(?1, 1, ?2, NULL, NULL)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue,"
    " fvalue = NULL, svalue = NULL";
constexpr const char* kRawSelect = "SELECT ivalue FROM settings WHERE key = ?1";

// SQLITE_STATIC makes SQLite read the key's bytes without copying them, so the key must stay alive
// and unchanged through the step. The reset makes the statement ready for the next bind. With no
// transaction open, each call commits by itself.
bool rawUpsert(sqlite3_stmt* upsert, const std::string& key, int value) {
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert, 2, value);
  const bool done = sqlite3_step(upsert) == SQLITE_DONE;
  sqlite3_reset(upsert);
  return done;
}

void BM_StoreSetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = cd::SettingsStore::openFile(dir.file());
  const auto keys = settingKeys();
  int i = 0;
  for (auto _ : state) {
    // The value keeps growing, so no write repeats what its key already holds: setting3 gets 3,
    // then 67, then 131.
    store->setInt(keys[static_cast<std::size_t>(i % kKeyCount)], i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawSqliteUpsert(benchmark::State& state) {
  BenchDir dir;
  RawDb raw(dir.file());
  sqlite3_stmt* upsert = raw.prepare(kRawUpsert);
  // Checked after the prepare, so that a bad directory, schema or statement is caught before
  // timing.
  if (!dir.ok() || !raw.ok()) {
    state.SkipWithError("could not set up the bare database");
    return;
  }
  const auto keys = settingKeys();
  int i = 0;
  for (auto _ : state) {
    if (!rawUpsert(upsert, keys[static_cast<std::size_t>(i % kKeyCount)], i)) {
      state.SkipWithError("upsert failed");
      break;
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StoreGetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = cd::SettingsStore::openFile(dir.file());
  const auto keys = settingKeys();
  for (int i = 0; i < kKeyCount; ++i) store->setInt(keys[static_cast<std::size_t>(i)], i);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->getInt(keys[static_cast<std::size_t>(i % kKeyCount)]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawSqliteSelect(benchmark::State& state) {
  BenchDir dir;
  RawDb raw(dir.file());
  sqlite3_stmt* upsert = raw.prepare(kRawUpsert);
  sqlite3_stmt* select = raw.prepare(kRawSelect);
  if (!dir.ok() || !raw.ok()) {
    state.SkipWithError("could not set up the bare database");
    return;
  }
  const auto keys = settingKeys();
  for (int i = 0; i < kKeyCount; ++i) rawUpsert(upsert, keys[static_cast<std::size_t>(i)], i);
  int i = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<std::size_t>(i % kKeyCount)];
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int value = 0;
    // The column has to be read before the reset, which discards the row.
    if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 0);
    sqlite3_reset(select);
    benchmark::DoNotOptimize(value);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

// Benchmarks run in the order they are registered, which puts each store line directly above its
// bare counterpart.
BENCHMARK(BM_StoreSetInt);
BENCHMARK(BM_RawSqliteUpsert);
BENCHMARK(BM_StoreGetInt);
BENCHMARK(BM_RawSqliteSelect);

}  // namespace
