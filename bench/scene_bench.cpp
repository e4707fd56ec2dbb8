// Loading a level: a scene file of 5,000 objects read from disk, built, its fields and references
// resolved, and made live. The biggest level we plan has about this many objects, and loading it
// must not be felt as a stall after the loading screen's last frame.
// Budget: 30 ms for the whole load and 20 allocations an object. Each phase is timed in the same
// run, beside bare parses of the same file (simdjson alone, and nlohmann's parser as it was used
// before), so that the builder's share can be read off against what parsing alone costs.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_doc.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/text_file.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"

// Counted by the allocation counter in engine_bench.cpp.
uint64_t benchAllocationCount();

namespace {

using namespace cd;
namespace fs = std::filesystem;

enum class BenchStance { Guard, Patrol, Ambush };
CD_ENUM(BenchStance, Guard, Patrol, Ambush)

struct BenchDrop {
  static constexpr const char* kTypeName = "BenchDrop";
  std::string item;
  int amount = 0;
  static void reflect(TypeBuilder<BenchDrop>& t) { t.field("item", &BenchDrop::item).field("amount", &BenchDrop::amount); }
};

class BenchHealth : public Component {
 public:
  float hitPoints = 100;
  bool regenerates = false;
  static void reflect(TypeBuilder<BenchHealth>& t) {
    t.field("hitPoints", &BenchHealth::hitPoints).field("regenerates", &BenchHealth::regenerates);
  }
};

class BenchGuard : public Component {
 public:
  std::string callSign;
  float sightRange = 20;
  int ammo = 30;
  Vec3 aimOffset{};
  Color tint = Color::white();
  BenchStance stance = BenchStance::Guard;
  Ref<Object> post;
  Ref<BenchHealth> health;
  std::vector<BenchDrop> drops;
  float alertness = 0;
  void onUpdate() override { alertness *= 0.99f; }
  static void reflect(TypeBuilder<BenchGuard>& t) {
    t.field("callSign", &BenchGuard::callSign)
        .field("sightRange", &BenchGuard::sightRange)
        .field("ammo", &BenchGuard::ammo)
        .field("aimOffset", &BenchGuard::aimOffset)
        .field("tint", &BenchGuard::tint)
        .field("stance", &BenchGuard::stance)
        .field("post", &BenchGuard::post)
        .field("health", &BenchGuard::health)
        .field("drops", &BenchGuard::drops);
  }
};

class BenchMarker : public Component {
 public:
  std::string label;
  Ref<Object> next;
  static void reflect(TypeBuilder<BenchMarker>& t) { t.field("label", &BenchMarker::label).field("next", &BenchMarker::next); }
};

void registerBenchTypes() {
  registerComponent<BenchHealth>("BenchHealth");
  registerComponent<BenchGuard>("BenchGuard");
  registerComponent<BenchMarker>("BenchMarker");
}

// 100 areas of 7 squads of 6 members: 100 × (1 + 7 + 42) = 5,000 objects, three levels deep,
// with references across areas, to components and to siblings.
constexpr int kAreas = 100, kSquads = 7, kMembers = 6;
constexpr int kObjects = kAreas * (1 + kSquads + kSquads * kMembers);

Json member(int area, int squad, int m) {
  std::string areaPath = "/Area" + std::to_string(area);
  std::string squadPath = areaPath + "/Squad" + std::to_string(squad);
  std::string otherArea = "/Area" + std::to_string((area + 1) % kAreas);
  Json guard = {{"type", "BenchGuard"},
                {"callSign", "A" + std::to_string(area) + "S" + std::to_string(squad) + "M" + std::to_string(m)},
                {"sightRange", 15 + m},
                {"ammo", 30},
                {"aimOffset", {0, 1.6, 0}},
                {"tint", m % 2 ? Json("#c04020") : Json::array({0.2, 0.6, 0.2, 1})},
                {"stance", m % 3 == 0 ? Json("Patrol") : Json(2)},
                {"post", otherArea + "/Squad" + std::to_string(squad)},
                {"health", squadPath + "/Member" + std::to_string(m) + ":BenchHealth"},
                {"drops", Json::array({{{"item", "ammo"}, {"amount", 10}}, {{"item", "cash"}, {"amount", 5 + m}}})}};
  return {{"name", "Member" + std::to_string(m)},
          {"tag", "Enemy"},
          {"position", {m * 1.5, 0, squad * 2.0}},
          {"rotation", {0, m * 30.0, 0}},
          {"components", Json::array({guard, {{"type", "BenchHealth"}, {"hitPoints", 80 + m}, {"regenerates", m == 0}}})}};
}

Json generatedScene() {
  Json roots = Json::array();
  for (int a = 0; a < kAreas; ++a) {
    Json squads = Json::array();
    for (int s = 0; s < kSquads; ++s) {
      Json members = Json::array();
      for (int m = 0; m < kMembers; ++m) members.push_back(member(a, s, m));
      std::string next = "/Area" + std::to_string(a) + "/Squad" + std::to_string((s + 1) % kSquads);
      squads.push_back({{"name", "Squad" + std::to_string(s)},
                        {"position", {0, 0, s * 10.0}},
                        {"components", Json::array({{{"type", "BenchMarker"}, {"label", "squad"}, {"next", next}}})},
                        {"children", std::move(members)}});
    }
    roots.push_back({{"name", "Area" + std::to_string(a)},
                     {"active", a % 10 != 9},
                     {"position", {a * 50.0, 0, 0}},
                     {"scale", {1, 1, 1}},
                     {"children", std::move(squads)}});
  }
  return {{"name", "Generated"}, {"objects", std::move(roots)}};
}

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "scene_bench.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The benchmark scene on disk for the whole run.
struct SceneFile {
  BenchDir dir;
  fs::path file = dir.path() / "generated.json";
  SceneFile() { std::ofstream(file) << generatedScene().dump(1); }
};
const SceneFile& sceneFile() {
  static const SceneFile f;
  return f;
}

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_LoadScene5000(benchmark::State& state) {
  registerBenchTypes();
  const fs::path& file = sceneFile().file;
  auto clock = std::make_shared<ManualClock>();
  EngineOptions options;
  options.clock = clock;
  options.assetRoot = sceneFile().dir.path();
  Engine engine(std::move(options));

  uint64_t allocations = 0;
  size_t objects = 0;
  double parseMs = 0, buildMs = 0, liveMs = 0;
  for (auto _ : state) {
    uint64_t before = benchAllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    auto builder = SceneBuilder::fromFile(engine.assets(), file, "Generated", -1);
    parseMs += msSince(t0);
    auto t1 = std::chrono::steady_clock::now();
    builder->finish();
    if (!builder->ok()) {
      state.SkipWithError(builder->errors().front().c_str());
      break;
    }
    auto scene = builder->takeScene();
    builder.reset();
    buildMs += msSince(t1);
    auto t2 = std::chrono::steady_clock::now();
    engine.replaceActiveScene(std::move(scene));
    liveMs += msSince(t2);
    allocations += benchAllocationCount() - before;

    // Unloading is not part of the load: clear the stage untimed.
    state.PauseTiming();
    objects = engine.activeScene().objectCount();
    engine.replaceActiveScene(std::make_unique<Scene>("Empty", -1));
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["allocs_per_object"] = static_cast<double>(allocations) / n / kObjects;
  state.counters["file_kib"] = static_cast<double>(fs::file_size(file)) / 1024.0;
  state.counters["read_parse_ms"] = parseMs / n;
  state.counters["build_ms"] = buildMs / n;
  state.counters["live_ms"] = liveMs / n;
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

// Bare parses of the same file from disk, each with nothing built from it.
void BM_Scene5000ParseSimdjson(benchmark::State& state) {
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto text = simdjson::padded_string::load(sceneFile().file.string());
    simdjson::dom::element root;
    if (text.error() || parser.parse(text.value_unsafe()).get(root)) return state.SkipWithError("simdjson refused the file");
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_Scene5000ParseSimdjson)->Unit(benchmark::kMillisecond);

void BM_Scene5000ParseNlohmann(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(sceneFile().file);
    Json doc = Json::parse(in);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_Scene5000ParseNlohmann)->Unit(benchmark::kMillisecond);

// The loader's own first phase: the file into the tree the builder reads.
void BM_Scene5000ParseToTree(benchmark::State& state) {
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = benchAllocationCount();
    std::string text, error;
    JsonDoc doc;
    if (!readTextFile(sceneFile().file, text, error) || !doc.parse(text, error)) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(doc);
    allocations += benchAllocationCount() - before;
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Scene5000ParseToTree)->Unit(benchmark::kMillisecond);

// What a level author waits for: `commando validate` over every scene of the build list.
// Budget: 100 ms.
void BM_ValidateShippedScenes(benchmark::State& state) {
  size_t files = 0;
  for (auto _ : state) {
    // A fresh engine each time, so that prefabs are read from disk as in one run of validate.
    state.PauseTiming();
    auto engine = benchGame();
    state.ResumeTiming();
    if (!engine) return state.SkipWithError("no engine");
    files = 0;
    for (const auto& e : engine->scenes().buildList()) {
      auto errors = validateFile(engine->assets(), engine->assets().root() / e.file);
      if (!errors.empty()) return state.SkipWithError(errors.front().c_str());
      ++files;
    }
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ValidateShippedScenes)->Unit(benchmark::kMillisecond);

}  // namespace
