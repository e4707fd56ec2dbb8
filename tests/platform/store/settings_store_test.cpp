/*
 * Exercises the settings store from both ends: typed values, key order and revision on a store in
 * memory, then files that are reopened, killed mid-write, damaged, foreign, locked, unwritable or
 * out of space. The file tests share one pattern: prepare a file in a temporary folder, open a
 * store on it, and judge the result by the values read back, the captured log lines and the bytes
 * left on disk. An empty file() tells a store running in memory from one backed by its file. Cases
 * that change process-wide state or end in a kill run in a child process.
 */
#include "platform/store/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/services/log.h"
#include "support/read_only_profile.h"

namespace cd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Owns a fresh folder and deletes it with all its contents at the end of its scope. The tests
// declare it before their stores, so that it is destroyed after them and no store is still open
// when its folder goes.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and holds the real path only after the call.
    std::string pattern = (fs::temp_directory_path() / "settings_store_test.XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    // The overload taking an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects log lines for as long as it lives. The recorder it installs points back at this object,
// so the earlier recorder is put back in the destructor, before the list of lines is destroyed.
// Nested captures must end in reverse order.
class LogCapture {
 public:
  LogCapture() {
    previous_ = Log::setRecorder([this](const LogLine& line) { lines_.push_back(line); });
  }
  ~LogCapture() { Log::setRecorder(std::move(previous_)); }
  std::vector<std::string> at(LogLevel level) const {
    std::vector<std::string> texts;
    for (const auto& line : lines_) {
      if (line.level == level) texts.push_back(line.text);
    }
    return texts;
  }

 private:
  Log::Sink previous_;
  std::vector<LogLine> lines_;
};

// Binary mode keeps every byte as it is, since the callers compare whole files. A file that cannot
// be opened reads as an empty string.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be opened by the next reader.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Floats are compared by bit pattern so that NaN, -0.0 and denormals count as round-tripped
// only when they come back exactly.
bool sameStored(const StoredValue& a, const StoredValue& b) {
  // Comparing the held type first makes int 3 differ from float 3, and guarantees that the
  // std::get below finds a float.
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string show(const StoredValue& v) {
  if (const int* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    // Bits tell apart what decimal text would blur: the smallest denormal shows as 1, where
    // std::to_string would print 0.000000.
    return "float bits " + std::to_string(std::bit_cast<std::uint32_t>(*f));
  }
  return "string \"" + std::get<std::string>(v) + "\"";
}

::testing::AssertionResult holds(const std::optional<StoredValue>& got, const StoredValue& want) {
  // Returning an AssertionResult instead of a bool lets a failed check print both the value found
  // and the one wanted.
  if (!got) return ::testing::AssertionFailure() << "absent, wanted " << show(want);
  if (!sameStored(*got, want)) {
    return ::testing::AssertionFailure() << "got " << show(*got) << ", wanted " << show(want);
  }
  return ::testing::AssertionSuccess();
}

void setTyped(SettingsStore& store, const std::string& key, const StoredValue& value) {
  // The branch is picked at compile time from the type held, so each value goes through the setter
  // of its own type and is never converted, say from int to float.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) store.setInt(key, v);
        if constexpr (std::is_same_v<T, float>) store.setFloat(key, v);
        if constexpr (std::is_same_v<T, std::string>) store.setString(key, v);
      },
      value);
}

const std::vector<std::pair<std::string, StoredValue>>& sampleValues() {
  // Two strings are spelled with care. The one with a NUL inside passes its length, 3, because
  // building from a plain literal would stop after the first letter. The UTF-8 one is split before
  // its "e", which would otherwise be read as another digit of the hex escape.
  static const std::vector<std::pair<std::string, StoredValue>> values = {
      {"lives", 3},
      {"zero", 0},
      {"int.min", std::numeric_limits<int>::min()},
      {"int.max", std::numeric_limits<int>::max()},
      {"sensitivity", 0.1f},
      {"negative.zero", -0.0f},
      {"nan.payload", std::bit_cast<float>(std::uint32_t{0x7fc01234})},
      {"minus.infinity", -std::numeric_limits<float>::infinity()},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"float.max", std::numeric_limits<float>::max()},
      {"callsign", std::string("Ranger")},
      {"empty", std::string()},
      {"embedded.nul", std::string("a\0b", 3)},
      {"utf8", std::string("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xaf")},
      {"", std::string("the empty key is a key too")},
  };
  return values;
}

TEST(SettingsStore, TypedGettersReadTheirOwnTypeAndFallBackOtherwise) {
  auto store = SettingsStore::openInMemory();
  ASSERT_TRUE(store->file().empty());
  for (const auto& [key, value] : sampleValues()) {
    SCOPED_TRACE("key '" + key + "'");
    setTyped(*store, key, value);
    EXPECT_TRUE(store->hasKey(key));
    EXPECT_TRUE(holds(store->get(key), value));

    // At most one of these pointers is set. The getters of the other types must then give their
    // fallback: 0, positive zero or no string.
    const int* i = std::get_if<int>(&value);
    const float* f = std::get_if<float>(&value);
    const std::string* s = std::get_if<std::string>(&value);
    EXPECT_EQ(store->getInt(key), i ? *i : 0);
    // Plain equality would fail for the NaN sample and would accept -0.0 in place of 0.0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat(key)),
              std::bit_cast<std::uint32_t>(f ? *f : 0.0f));
    EXPECT_EQ(store->getString(key), s ? std::optional<std::string>(*s) : std::nullopt);
  }

  // A default view has no data pointer at all; it is still the empty string, not a missing value.
  store->setString(std::string_view(), std::string_view());
  EXPECT_EQ(store->getString(""), "");

  // Three of these differ from the stored key "lives" only in case or by a trailing space, so they
  // show that keys are matched exactly.
  for (const char* absent : {"missing", "LIVES", "Lives", "lives "}) {
    SCOPED_TRACE(absent);
    EXPECT_FALSE(store->hasKey(absent));
    EXPECT_EQ(store->get(absent), std::nullopt);
    EXPECT_EQ(store->getInt(absent), 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat(absent)), 0u);
    EXPECT_EQ(store->getString(absent), std::nullopt);
  }
}

TEST(SettingsStore, ASetReplacesTheValueAndItsType) {
  auto store = SettingsStore::openInMemory();
  store->setInt("volume", 7);
  store->setFloat("volume", 0.75f);
  // The int 7 must be gone once a float is stored under the same key: a getter of the wrong type
  // falls back, it does not find the older value.
  EXPECT_EQ(store->getInt("volume"), 0);
  EXPECT_EQ(store->getFloat("volume"), 0.75f);
  store->setString("volume", "loud");
  EXPECT_EQ(store->getFloat("volume"), 0.0f);
  EXPECT_EQ(store->getString("volume"), "loud");
  store->setInt("volume", 9);
  EXPECT_EQ(store->getString("volume"), std::nullopt);
  EXPECT_TRUE(holds(store->get("volume"), 9));
  EXPECT_THAT(store->keys(), ElementsAre("volume"));
}

// Screens that show settings every frame read them again only when the revision has moved, so
// every set must move it, a set of the same value too, and a read never.
TEST(SettingsStore, EverySetMovesTheRevisionAndNoReadDoes) {
  auto store = SettingsStore::openInMemory();
  uint64_t last = store->revision();
  // Each call also takes the current revision as the new starting point, so it answers for what
  // happened since the previous call and must be called once after each step.
  auto moved = [&] {
    const bool m = store->revision() != last;
    last = store->revision();
    return m;
  };
  store->setInt("AK47", 1);
  EXPECT_TRUE(moved());
  store->setInt("AK47", 1);
  EXPECT_TRUE(moved()) << "a set of the value already there";
  store->setFloat("SensAim", 0.5f);
  EXPECT_TRUE(moved());
  store->setString("callsign", "Ranger");
  EXPECT_TRUE(moved());
  (void)store->getInt("AK47");
  (void)store->get("callsign");
  (void)store->hasKey("SensAim");
  (void)store->keys();
  // One check covers the four reads above, because nothing has reset the starting point since the
  // last set.
  EXPECT_FALSE(moved());
}

TEST(SettingsStore, KeysAreListedInByteOrder) {
  auto store = SettingsStore::openInMemory();
  for (const char* key : {"b", "a2", "B", "a", ""}) store->setInt(key, 1);
  store->setString("a", "again");  // replacing must not list a key twice
  // Byte order puts "B" (0x42) before "a" (0x61), a prefix before the longer key, and the empty
  // key first.
  EXPECT_THAT(store->keys(), ElementsAre("", "B", "a", "a2", "b"));
}

TEST(SettingsStore, FileStoreKeepsEveryValueAcrossReopen) {
  TempDir dir;
  // Neither of the two inner folders exists yet, so opening has to create the whole chain.
  const fs::path file = dir.path() / "profile" / "not-yet-there" / "settings.db";
  {
    auto store = SettingsStore::openFile(file);
    EXPECT_EQ(store->file(), file);
    for (const auto& [key, value] : sampleValues()) setTyped(*store, key, value);
    // The key changes type before the store is closed, so the reopened file must give the float
    // and no trace of the int.
    store->setInt("retyped", 5);
    store->setFloat("retyped", 5.5f);
  }
  // Capturing starts only now, after the first store is closed, so the checks for an empty log
  // speak of the reopening alone.
  LogCapture log;
  auto store = SettingsStore::openFile(file);
  EXPECT_EQ(store->file(), file);
  for (const auto& [key, value] : sampleValues()) {
    EXPECT_TRUE(holds(store->get(key), value)) << "key '" << key << "'";
  }
  EXPECT_TRUE(holds(store->get("retyped"), 5.5f));
  // The one extra key is "retyped".
  EXPECT_EQ(store->keys().size(), sampleValues().size() + 1);
  EXPECT_THAT(log.at(LogLevel::Warning), IsEmpty());
  EXPECT_THAT(log.at(LogLevel::Error), IsEmpty());
  store.reset();

  // The durability promise rests on the file being in WAL mode, which lives in the file itself.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  // The text belongs to the statement, so it must be compared before the statement is finalized.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(raw);
}

// Reads a whole int marker, or returns false at end of stream.
bool readMarker(int fd, int& marker) {
  char* out = reinterpret_cast<char*>(&marker);
  std::size_t got = 0;
  // A read may return fewer bytes than asked for. If 3 of 4 bytes arrive, the next round asks for
  // 1 byte at offset 3.
  while (got < sizeof marker) {
    const ssize_t n = read(fd, out + got, sizeof marker - got);
    // Zero means that every write end of the pipe is closed and all its data has been read.
    if (n == 0) return false;
    if (n < 0) {
      // A signal that interrupts the read is no end of stream, so the same bytes are asked for
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The child reports each index through a pipe only after its set has returned. Whatever index the
// parent reads therefore names a value that must be found in the file after the kill.
TEST(SettingsStore, EverySetThatReturnedSurvivesKillNine) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  auto keyFor = [](int i) { return "key" + std::to_string(i); };
  auto valueFor = [](int i) -> StoredValue {
    // The value follows from the index alone, so the parent can work out what the child stored: 3
    // gives the int 3, 4 gives 4.25 and 5 gives "xxxxx5".
    switch (i % 3) {
      case 0: return i;
      case 1: return static_cast<float>(i) + 0.25f;
      default: return std::string(static_cast<std::size_t>(i % 50), 'x') + std::to_string(i);
    }
  };

  int markers[2];
  ASSERT_EQ(pipe(markers), 0);
  // The fork comes before any store is opened, because an SQLite connection must not be carried
  // across a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(markers[0]);
    auto store = SettingsStore::openFile(file);
    // Far more sets than the parent waits for; it kills us long before the end.
    for (int i = 0; i < 1'000'000; ++i) {
      setTyped(*store, keyFor(i), valueFor(i));
      // An int is far below the size up to which pipe writes are atomic, so no marker is cut in
      // half by the kill. _exit leaves without running the exit handlers copied from the parent.
      if (write(markers[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
  }
  // While the parent held its own write end open, the pipe would never report end of stream, and
  // the loop that drains it after the kill would wait forever.
  close(markers[1]);

  constexpr int kSeenBeforeKill = 300;
  std::vector<int> returned;
  int marker = 0;
  // The loop also ends if the child stops early; the checks on the exit status and the count then
  // fail the test.
  while (static_cast<int>(returned.size()) < kSeenBeforeKill && readMarker(markers[0], marker)) {
    returned.push_back(marker);
  }
  kill(child, SIGKILL);
  // Markers already in the pipe were written after their set returned; they count too.
  while (readMarker(markers[0], marker)) returned.push_back(marker);
  close(markers[0]);
  int status = 0;
  // Waiting also makes sure the child is gone, along with its file locks, before the file is
  // opened again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A writer that reached its own exit would not have been cut off in the middle of its work, and
  // the test would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended on its own (status " << status << ") instead of being killed mid-way";
  ASSERT_GE(static_cast<int>(returned.size()), kSeenBeforeKill);

  LogCapture log;
  auto store = SettingsStore::openFile(file);
  // A last set may have finished without its marker being sent. Only reported indexes are checked,
  // so such a set can neither pass nor fail the test.
  for (int i : returned) {
    ASSERT_TRUE(holds(store->get(keyFor(i)), valueFor(i)))
        << keyFor(i) << " of " << returned.size() << " returned sets";
  }
  EXPECT_THAT(log.at(LogLevel::Warning), IsEmpty());
}

// Files that are not a store we can use, each as a player might end up with one.
void writeGarbage(const fs::path& file) {
  std::string bytes;
  // A fixed formula gives the same bytes on every run. The first is 13, where an SQLite file
  // begins with the letter S.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  writeBytes(file, bytes);
}

void writeDamagedStore(const fs::path& file) {
  {
    auto store = SettingsStore::openFile(file);
    // 400 values of 200 bytes make at least 80,000 bytes, well past the four pages of 4096 bytes
    // that the check below asks for.
    for (int i = 0; i < 400; ++i) {
      store->setString("level" + std::to_string(i), std::string(200, 'r'));
    }
  }
  std::string bytes = readBytes(file);
  ASSERT_GT(bytes.size(), 4u * 4096u);
  // Pages 2 and 3 belong to the settings table; page 1 with the header and schema stays intact.
  for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xa5 ^ (i & 0xff));
  // Bytes 4096 to 12287 have been overwritten and the length is unchanged, so the file still looks
  // like a database until its table is read.
  writeBytes(file, bytes);
}

// The table has the name the store looks for but not its columns, so finding the name alone must
// not be taken as a match.
void writeForeignTable(const fs::path& file) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE settings(name TEXT, value BLOB);"
                         "INSERT INTO settings VALUES('volume', x'00ff');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
}

// Another program's database without a table of ours: adding one to it would write into their file.
void writeForeignDatabase(const fs::path& file) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE contacts(name TEXT, phone TEXT);"
                         "INSERT INTO contacts VALUES('Ranger', '555-0100');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
}

// Another program's database whose last writes are still in its WAL, as after a crash.
void writeForeignWalDatabase(const fs::path& file) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE settings(name TEXT, value BLOB);"
                         "INSERT INTO settings VALUES('volume', x'00ff');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closing the last connection normally merges the WAL into the database and deletes it. This
  // switch prevents that, and the size check below confirms that the WAL is still there.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(raw);
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

std::map<fs::path, std::string> asideFiles(const fs::path& dir) {
  // The whole name must match, so settings.db.corrupt-17 and settings.db.corrupt-17-2 count while
  // settings.db.corrupt-17-wal does not. Each moved store thus gives one entry, whether or not a
  // WAL went with it.
  static const std::regex name(R"(settings\.db\.corrupt-\d+(-\d+)?)");
  std::map<fs::path, std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), name)) {
      found[entry.path()] = readBytes(entry.path());
    }
  }
  return found;
}

TEST(SettingsStore, UnreadableFileIsMovedAsideAndAnEmptyStoreTakesItsPlace) {
  struct Fixture {
    const char* what;
    void (*write)(const fs::path&);
  };
  const Fixture fixtures[] = {
      {"garbage bytes", writeGarbage},
      {"damaged table pages", writeDamagedStore},
      {"a settings table of another layout", writeForeignTable},
      {"another program's database with writes still in its WAL", writeForeignWalDatabase},
      {"another program's database with no settings table", writeForeignDatabase},
  };

  // All in one folder and in quick succession, so that moved files landing in the same second
  // must not overwrite each other.
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  // Holds the bytes of every file moved aside in earlier rounds, so that each round can check that
  // none of them was overwritten.
  std::map<fs::path, std::string> keptSoFar;
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.what);
    // Clears away the working store left by the round before. In the first round there is nothing
    // to remove, which is no error.
    fs::remove(file);
    fixture.write(file);
    // Both copies are taken before the store is opened, since opening is what moves the files.
    const std::string oldBytes = readBytes(file);
    const fs::path wal = file.string() + "-wal";
    const std::optional<std::string> oldWal =
        fs::exists(wal) ? std::optional(readBytes(wal)) : std::nullopt;

    LogCapture log;
    auto store = SettingsStore::openFile(file);
    EXPECT_EQ(store->file(), file);
    EXPECT_THAT(store->keys(), IsEmpty());

    auto aside = asideFiles(dir.path());
    // Exactly one more than before: a file moved onto an existing name would leave the count as it
    // was.
    ASSERT_EQ(aside.size(), keptSoFar.size() + 1);
    for (const auto& [path, bytes] : keptSoFar) EXPECT_TRUE(aside[path] == bytes) << path;
    fs::path moved;
    for (const auto& [path, bytes] : aside) {
      // The only path not known from earlier rounds is the one this round produced.
      if (!keptSoFar.count(path)) moved = path;
    }
    EXPECT_TRUE(aside[moved] == oldBytes) << moved << " must keep the old bytes";
    if (oldWal) {
      // Its WAL goes along unmerged: left behind, it would be lost to the new store.
      EXPECT_TRUE(readBytes(moved.string() + "-wal") == *oldWal) << "the WAL must move along";
    }
    keptSoFar = aside;

    const auto warnings = log.at(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(file.string()));
    EXPECT_THAT(warnings[0], HasSubstr(moved.string()));
    EXPECT_THAT(log.at(LogLevel::Error), IsEmpty());

    // The replacement must be a real file store, so a value is written, the store closed and the
    // file opened again. The capture is still running, so a second warning would show up in the
    // count.
    store->setInt("lives", 3);
    store.reset();
    EXPECT_EQ(SettingsStore::openFile(file)->getInt("lives"), 3);
    EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u) << "the new store must open cleanly";
  }
}

TEST(SettingsStore, StoreLockedByAnotherProcessIsLeftAloneAndTheGameRunsInMemory) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  // The store is a temporary, closed at the end of this statement, so the value is on disk and no
  // connection of ours stands in the way of the lock.
  SettingsStore::openFile(file)->setInt("lives", 4);

  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  // In WAL mode an exclusive transaction alone still lets readers in. Setting the exclusive
  // locking mode before the first access shuts out other connections altogether.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture log;
    auto store = SettingsStore::openFile(file);
    EXPECT_TRUE(store->file().empty());
    // A lock is no sign of damage, so this is reported as one error and the file is not moved,
    // unlike the unreadable files, which give a warning.
    EXPECT_THAT(log.at(LogLevel::Warning), IsEmpty());
    ASSERT_EQ(log.at(LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.at(LogLevel::Error)[0], HasSubstr(file.string()));
    store->setInt("lives", 1);
    EXPECT_EQ(store->getInt("lives"), 1);
    EXPECT_THAT(asideFiles(dir.path()), IsEmpty());
  }
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // With the lock gone, the file still holds 4; the 1 set meanwhile lived only in memory.
  EXPECT_EQ(SettingsStore::openFile(file)->getInt("lives"), 4);
}

TEST(SettingsStore, FolderThatCannotBeCreatedLeavesAWorkingStoreInMemory) {
  TempDir dir;
  const fs::path blocker = dir.path() / "profile";
  // A plain file in the folder's place makes creating the folder fail whatever rights the user
  // running the tests has.
  writeBytes(blocker, "a file where the profile folder should be");
  LogCapture log;
  auto store = SettingsStore::openFile(blocker / "settings.db");
  EXPECT_TRUE(store->file().empty());
  ASSERT_EQ(log.at(LogLevel::Error).size(), 1u);
  EXPECT_THAT(log.at(LogLevel::Error)[0], HasSubstr(blocker.string()));
  store->setString("callsign", "Ranger");
  EXPECT_EQ(store->getString("callsign"), "Ranger");
  EXPECT_EQ(readBytes(blocker), "a file where the profile folder should be");
}

// A full disk during play: the set fails, the game carries on and the log names the key.
// Run in a child because the file size limit is process-wide.
[[noreturn]] void setOnFullDisk(const fs::path& file) {
  auto store = SettingsStore::openFile(file);
  store->setString("callsign", "Ranger");
  std::vector<std::string> errors;
  // Installed after the first set, so only errors from here on are counted. It refers to a local
  // list and is never taken out again, as the process ends inside this function.
  Log::setRecorder([&](const LogLine& line) {
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  });
  // Growing a file past the limit raises SIGXFSZ, which would end the process. With the signal
  // ignored the write fails with an error instead, much as on a full disk.
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{64 * 1024, 64 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
  const bool couldSaveBefore = store->canSave();
  bool saved = true;
  try {
    // One mebibyte cannot fit under the limit of 64 KiB, while the short value stored earlier did
    // not have to face it.
    saved = store->setString("replay", std::string(1 << 20, 'r'));
  } catch (...) {
    std::fprintf(stderr, "the set threw\n");
    std::_Exit(1);
  }
  // The parent matches its pattern against the child's standard error, so the captured lines are
  // passed on there.
  for (const auto& text : errors) std::fprintf(stderr, "%s\n", text.c_str());
  if (saved || !couldSaveBefore || store->canSave() || store->saveError().find("'replay'") == std::string::npos) {
    std::fprintf(stderr, "the failed set was answered as saved\n");
    std::_Exit(2);
  }
  const bool unchanged = !store->hasKey("replay") && store->getString("callsign") == "Ranger";
  // The exit code tells which check failed: 1 for an exception, 2 for a wrong answer about saving,
  // 3 for a wrong number of errors or changed contents.
  std::_Exit(errors.size() == 1 && unchanged ? 0 : 3);
}

TEST(SettingsStoreDeathTest, FailedSetIsLoggedWithItsKeyAndDoesNotThrow) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  EXPECT_EXIT(setOnFullDisk(file), ::testing::ExitedWithCode(0),
              "setString 'replay' failed in .*settings\\.db");
}

// A profile the player may only read, opened in a child that cannot write it.
[[noreturn]] void openReadOnlyProfile(const fs::path& dir) {
  // This has to come before the store is opened, so that the opening itself already runs without
  // the right to write.
  cdtest::asPlayerWhoCannotWrite();
  const fs::path file = dir / "settings.db";
  std::vector<std::string> warnings;
  Log::setRecorder([&](const LogLine& line) {
    if (line.level == LogLevel::Warning) warnings.push_back(line.text);
  });
  auto store = SettingsStore::openFile(file);
  auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(3);
  };
  // A fallback to memory would leave file() empty, so this tells reading the real file from
  // starting afresh.
  if (store->file() != file) fail("the read-only store was not opened from its file");
  if (store->getInt("TotalCash") != 1200 || store->getString("callsign") != "Ranger") fail("progress was not read");
  if (store->canSave() || store->saveError().find("read-only") == std::string::npos) fail("the store claims it can save");
  const uint64_t revision = store->revision();
  if (store->setInt("TotalCash", 5)) fail("a set on a read-only file was answered as saved");
  // Only a set that was saved may move the revision; otherwise screens would read everything again
  // for nothing.
  if (store->revision() != revision) fail("a failed set moved the store's revision");
  if (store->getInt("TotalCash") != 1200) fail("the failed set changed the value");
  // Checked last, so the failed set must not have added a warning to the one given at opening.
  if (warnings.size() != 1 || warnings[0].find(file.string()) == std::string::npos) fail("no single warning names the file");
  std::_Exit(0);
}

TEST(SettingsStoreDeathTest, ReadOnlyFileIsReadNeverMovedAsideAndEverySetFails) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  {
    auto store = SettingsStore::openFile(file);
    store->setInt("TotalCash", 1200);
    store->setString("callsign", "Ranger");
  }
  // Taken after the store is closed, so the bytes are final and can be compared once the child has
  // ended.
  const std::string bytes = readBytes(file);
  cdtest::makeReadOnly(dir.path(), file);
  EXPECT_EXIT(openReadOnlyProfile(dir.path()), ::testing::ExitedWithCode(0), "");
  EXPECT_THAT(asideFiles(dir.path()), IsEmpty());
  EXPECT_TRUE(readBytes(file) == bytes) << "the read-only file must stay as it was";
}

}  // namespace
}  // namespace cd
