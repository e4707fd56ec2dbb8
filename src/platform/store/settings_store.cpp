#include "platform/store/settings_store.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "platform/services/log.h"

namespace cd {

namespace fs = std::filesystem;

namespace {

// The `kind` column says which of the value columns holds the setting.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;
constexpr int kKindString = 3;

// A float lives in `ivalue` as its 32-bit pattern, which is the only encoding that brings back
// every float exactly: SQLite turns NaN into NULL and may write -0.0 as the integer 0. `fvalue`
// carries the same number as REAL only so that someone opening the file with sqlite3 can read it.
constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID";
constexpr const char* kHasTableSql =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'";
constexpr const char* kOtherTablesSql =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'settings'";
constexpr const char* kSelectSql = "SELECT kind, ivalue, svalue FROM settings WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, kind, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue,"
    " fvalue = excluded.fvalue, svalue = excluded.svalue";
constexpr const char* kExistsSql = "SELECT 1 FROM settings WHERE key = ?1";
constexpr const char* kKeysSql = "SELECT key FROM settings ORDER BY key";

// A copy of the game that is just quitting may hold the file for a moment longer; wait for it at
// start-up rather than run without saved settings, but not so long that start-up visibly hangs.
constexpr int kBusyTimeoutMs = 1000;

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may have a null data pointer, which SQLite would store as NULL, not "".
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// Steps a statement once and leaves it reset, so that no read transaction stays open between
// frames (an open one would stop the WAL from ever being checkpointed).
class Step {
 public:
  Step(sqlite3_stmt* statement, std::string_view key) : statement_(statement) {
    rc_ = bindText(statement_, 1, key);
    if (rc_ == SQLITE_OK) rc_ = sqlite3_step(statement_);
  }
  explicit Step(sqlite3_stmt* statement) : statement_(statement), rc_(sqlite3_step(statement)) {}
  ~Step() { sqlite3_reset(statement_); }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

  bool row() const { return rc_ == SQLITE_ROW; }
  bool failed() const { return rc_ != SQLITE_ROW && rc_ != SQLITE_DONE; }
  void next() { rc_ = sqlite3_step(statement_); }
  int kind() const { return sqlite3_column_int(statement_, 0); }
  sqlite3_int64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes) return {};
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  sqlite3_stmt* statement_;
  int rc_;
};

float floatFromBits(sqlite3_int64 bits) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

std::string quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

// Why an open went wrong, and whether the file itself is to blame. Only a file that is to blame
// is moved aside: a locked, unreachable or full disk says nothing about the player's settings.
struct OpenFailure {
  std::string reason;
  bool fileAtFault = true;
};

bool blamesFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

OpenFailure failure(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return OpenFailure{std::move(reason), blamesFile(rc)};
}

// Runs a fixed statement to its end and hands back the first column of its first row.
int runFixed(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  bool first = true;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && first && firstValue) {
      const auto* text = sqlite3_column_text(statement, 0);
      *firstValue = text ? reinterpret_cast<const char*>(text) : "";
      first = false;
    }
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string describe(const fs::path& file) { return file.empty() ? "memory" : file.string(); }

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

// Renames the file to "<file>.corrupt-<unix time>", together with its journal files: the WAL may
// hold the file's last writes, and SQLite would throw a WAL away that it finds next to the new,
// empty store.
std::optional<fs::path> moveAside(const fs::path& file, std::string& reason) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string stamp = ".corrupt-" + std::to_string(now);
  fs::path aside = withSuffix(file, stamp);
  std::error_code ec;
  // Two bad files within one second must not overwrite each other.
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = withSuffix(file, stamp + "-" + std::to_string(n));
  }
  fs::rename(file, aside, ec);
  if (ec) {
    reason = ec.message();
    return std::nullopt;
  }
  for (const char* journal : {"-wal", "-shm"}) {
    const fs::path from = withSuffix(file, journal);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, withSuffix(aside, journal), ec);
    if (ec) {
      reason = "moved the file but not " + from.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

}  // namespace

class SettingsStatements {
 public:
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* exists = nullptr;
  sqlite3_stmt* keys = nullptr;

  SettingsStatements() = default;
  SettingsStatements(const SettingsStatements&) = delete;
  SettingsStatements& operator=(const SettingsStatements&) = delete;
  ~SettingsStatements() {
    for (sqlite3_stmt* statement : {select, upsert, exists, keys}) sqlite3_finalize(statement);
  }

  int prepare(sqlite3* db) {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&select, kSelectSql}, {&upsert, kUpsertSql}, {&exists, kExistsSql}, {&keys, kKeysSql}};
    for (auto [statement, sql] : all) {
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }
};

namespace {

// "file:" address of a file for reading only; the characters that mean something in a URI are
// escaped so that any file name works.
std::string immutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static const char* const hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

struct Opened {
  sqlite3* db = nullptr;
  std::unique_ptr<SettingsStatements> statements;
  bool readOnly = false;  // our store, but the file may only be read
};

// Opens the database and makes sure it is a store we can use; `file` empty means in memory.
std::variant<Opened, OpenFailure> openDatabase(const fs::path& file) {
  const bool onDisk = !file.empty();
  const std::string name = onDisk ? file.string() : ":memory:";
  Opened opened;
  auto giveUp = [&](OpenFailure why) -> std::variant<Opened, OpenFailure> {
    opened.statements.reset();
    sqlite3_close(opened.db);
    return why;
  };
  auto fail = [&](int rc) { return giveUp(failure(opened.db, rc)); };

  int rc = sqlite3_open_v2(name.c_str(), &opened.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // A file we may not write is still the player's progress: it is read as it stands, and only
  // moved aside if it turns out not to be a store of ours. Opened as immutable, since a WAL-mode
  // file can otherwise only be read where its shared-memory file can be made, which a read-only
  // profile folder forbids; nothing writes a file that nobody may write.
  if (onDisk && sqlite3_db_readonly(opened.db, "main") == 1) {
    sqlite3_close(opened.db);
    opened.db = nullptr;
    opened.readOnly = true;
    rc = sqlite3_open_v2(immutableUri(file).c_str(), &opened.db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  sqlite3_extended_result_codes(opened.db, 1);
  // Closing a failed attempt must leave a file we are about to move aside as we found it,
  // its unmerged journal included.
  sqlite3_db_config(opened.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  if (onDisk) {
    sqlite3_busy_timeout(opened.db, kBusyTimeoutMs);
    // The running game is the only user of its profile, so it holds the file for as long as the
    // store is open. That spares every get and set the file locks of shared access, which cost
    // more than the lookup itself, and a second copy of the game started on the same profile
    // finds it locked instead of quietly writing over this one's settings. It must be set
    // before the first read so that the WAL index lives in our memory, not in a shared file.
    if (!opened.readOnly && (rc = runFixed(opened.db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK)
      return fail(rc);
    // Everything up to the journal mode only reads, so a file that turns out not to be ours is
    // moved aside exactly as we found it.
    //
    // The store is a few pages, so checking it whole costs next to nothing and finds damage at
    // start-up instead of as a stream of errors during play.
    std::string check;
    if ((rc = runFixed(opened.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") return giveUp({"the database is damaged: " + check, true});
  }
  std::string tables;
  if ((rc = runFixed(opened.db, kHasTableSql, &tables)) != SQLITE_OK) return fail(rc);
  if (tables == "0") {
    // Only an empty database becomes a store; tables of another program's mean it is theirs.
    std::string others;
    if ((rc = runFixed(opened.db, kOtherTablesSql, &others)) != SQLITE_OK) return fail(rc);
    if (others != "0") return giveUp({"it is another program's database, with no settings table", true});
    if (opened.readOnly) return giveUp({"the file is read-only and holds no settings", true});
  }
  opened.statements = std::make_unique<SettingsStatements>();
  // A table called "settings" with some other layout fails to prepare.
  if (tables != "0" && (rc = opened.statements->prepare(opened.db)) != SQLITE_OK) return fail(rc);

  if (onDisk && !opened.readOnly) {
    std::string mode;
    if ((rc = runFixed(opened.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
      return giveUp({"the file system does not support write-ahead logging", false});
    }
    // With WAL, NORMAL still writes every commit into the WAL file before the set returns; only
    // the fsync is left to checkpoints. The commit is then in the operating system's hands, so a
    // crash or kill -9 of the game loses nothing; only a power cut can take the last few sets.
    if ((rc = runFixed(opened.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  }
  if (tables == "0") {
    if ((rc = runFixed(opened.db, kSchemaSql)) != SQLITE_OK) return fail(rc);
    if ((rc = opened.statements->prepare(opened.db)) != SQLITE_OK) return fail(rc);
  }
  // Ours after all: merge the journal on close as usual so that it does not keep growing.
  sqlite3_db_config(opened.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return opened;
}

}  // namespace

SettingsStore::SettingsStore(sqlite3* db, fs::path file,
                             std::unique_ptr<SettingsStatements> statements)
    : db_(db), file_(std::move(file)), statements_(std::move(statements)) {}

SettingsStore::~SettingsStore() {
  statements_.reset();
  sqlite3_close(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
  auto result = openDatabase({});
  // An in-memory database only fails to open when memory has run out.
  if (auto* why = std::get_if<OpenFailure>(&result)) {
    Log::error("settings store: cannot create an in-memory store: " + why->reason);
    throw std::bad_alloc();
  }
  auto& opened = std::get<Opened>(result);
  return std::unique_ptr<SettingsStore>(
      new SettingsStore(opened.db, {}, std::move(opened.statements)));
}

std::unique_ptr<SettingsStore> SettingsStore::openFile(const fs::path& file) {
  auto inMemory = [&](const std::string& what) {
    Log::error("settings store: " + what + "; settings will not be kept after this session");
    return openInMemory();
  };

  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      return inMemory("cannot create folder " + file.parent_path().string() + ": " +
                      ec.message());
    }
  }

  auto result = openDatabase(file);
  if (auto* why = std::get_if<OpenFailure>(&result)) {
    const bool present = fs::exists(fs::symlink_status(file, ec));
    if (!present || !why->fileAtFault) {
      return inMemory("cannot open " + file.string() + ": " + why->reason);
    }
    std::string moveError;
    const auto aside = moveAside(file, moveError);
    if (!aside) {
      return inMemory("cannot open " + file.string() + " (" + why->reason +
                      ") nor move it aside: " + moveError);
    }
    Log::warning("settings store: " + file.string() + " could not be read as a settings store (" +
                 why->reason + "); moved it to " + aside->string() +
                 " and started with empty settings");
    result = openDatabase(file);
    if (auto* again = std::get_if<OpenFailure>(&result)) {
      return inMemory("cannot create a new store at " + file.string() + ": " + again->reason);
    }
  }
  auto& opened = std::get<Opened>(result);
  auto store = std::unique_ptr<SettingsStore>(
      new SettingsStore(opened.db, file, std::move(opened.statements)));
  if (opened.readOnly) {
    store->saveError_ = file.string() + " is read-only";
    Log::warning("settings store: " + store->saveError_ +
                 "; the saved settings are read, but nothing from this session will be kept");
  }
  return store;
}

namespace {

std::string failureText(sqlite3* db, const fs::path& file, std::string_view operation,
                        std::string_view key) {
  return std::string(operation) + " " + quoted(key) + " failed in " + describe(file) + ": " +
         sqlite3_errmsg(db);
}

void reportFailure(sqlite3* db, const fs::path& file, std::string_view operation,
                   std::string_view key) {
  Log::error("settings store: " + failureText(db, file, operation, key));
}

}  // namespace

int SettingsStore::getInt(std::string_view key) const {
  Step step(statements_->select, key);
  if (step.failed()) {
    reportFailure(db_, file_, "getInt", key);
    return 0;
  }
  return step.row() && step.kind() == kKindInt ? static_cast<int>(step.integer(1)) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
  Step step(statements_->select, key);
  if (step.failed()) {
    reportFailure(db_, file_, "getFloat", key);
    return 0.0f;
  }
  return step.row() && step.kind() == kKindFloat ? floatFromBits(step.integer(1)) : 0.0f;
}

std::optional<std::string> SettingsStore::getString(std::string_view key) const {
  Step step(statements_->select, key);
  if (step.failed()) {
    reportFailure(db_, file_, "getString", key);
    return std::nullopt;
  }
  if (!step.row() || step.kind() != kKindString) return std::nullopt;
  return step.text(2);
}

std::optional<StoredValue> SettingsStore::get(std::string_view key) const {
  Step step(statements_->select, key);
  if (step.failed()) {
    reportFailure(db_, file_, "get", key);
    return std::nullopt;
  }
  if (!step.row()) return std::nullopt;
  switch (step.kind()) {
    case kKindInt: return StoredValue(static_cast<int>(step.integer(1)));
    case kKindFloat: return StoredValue(floatFromBits(step.integer(1)));
    case kKindString: return StoredValue(step.text(2));
    default: return std::nullopt;  // a row someone wrote by hand; not one of ours
  }
}

bool SettingsStore::put(std::string_view operation, std::string_view key, NewValue value) {
  sqlite3_stmt* upsert = statements_->upsert;
  int rc = bindText(upsert, 1, key);
  if (rc == SQLITE_OK) {
    if (const int* i = std::get_if<int>(&value)) {
      rc = sqlite3_bind_int(upsert, 2, kKindInt);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 3, *i);
      if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 4);
      if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 5);
    } else if (const float* f = std::get_if<float>(&value)) {
      rc = sqlite3_bind_int(upsert, 2, kKindFloat);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert, 3, std::bit_cast<std::uint32_t>(*f));
      if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert, 4, *f);
      if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 5);
    } else {
      rc = sqlite3_bind_int(upsert, 2, kKindString);
      if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 3);
      if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 4);
      if (rc == SQLITE_OK) rc = bindText(upsert, 5, std::get<std::string_view>(value));
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
  const bool done = rc == SQLITE_DONE;
  if (done) ++revision_;
  if (!done) {
    saveError_ = failureText(db_, file_, operation, key);
    Log::error("settings store: " + saveError_);
  }
  sqlite3_reset(upsert);
  return done;
}

bool SettingsStore::setInt(std::string_view key, int value) { return put("setInt", key, value); }

bool SettingsStore::setFloat(std::string_view key, float value) { return put("setFloat", key, value); }

bool SettingsStore::setString(std::string_view key, std::string_view value) {
  return put("setString", key, value);
}

bool SettingsStore::hasKey(std::string_view key) const {
  Step step(statements_->exists, key);
  if (step.failed()) reportFailure(db_, file_, "hasKey", key);
  return step.row();
}

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> result;
  Step step(statements_->keys);
  for (; step.row(); step.next()) result.push_back(step.text(0));
  if (step.failed()) {
    Log::error("settings store: listing keys failed in " + describe(file_) + ": " +
               sqlite3_errmsg(db_));
  }
  return result;
}

}  // namespace cd
