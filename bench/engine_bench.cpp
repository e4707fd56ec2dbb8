// The cost of the frame itself. A level of ours runs a few thousand small behaviours every frame;
// the engine's share of that (walking the hook lists, the clocks, the scheduler, the end-of-frame
// bookkeeping) must stay small next to the behaviours' own work. So the frame over 10,000 live
// components is timed next to a bare virtual-call loop over the very same component objects: the
// difference between the two lines is what the engine adds.
// Budget: a frame within 1.5x of the bare loop, and no heap allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"

// ---- heap allocation counter -----------------------------------------------------------------
// Every allocation of the benchmark binary goes through here, so a benchmark can tell how many
// its loop made. The scene benchmark reads the same counter. It counts per thread: a benchmark
// runs on one thread, and a plain increment keeps the other benchmarks' timings honest where a
// locked one would not.

namespace {
thread_local uint64_t t_allocations = 0;

void* countedAlloc(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
  ++t_allocations;
  auto a = static_cast<std::size_t>(align);
  if (a < sizeof(void*)) a = sizeof(void*);
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t benchAllocationCount() { return t_allocations; }

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return countedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return countedAlignedAlloc(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace cd;

// Three kinds of small behaviour, each doing a little arithmetic on its own state, as turrets,
// pick-ups and timers do. They keep their own step rather than asking the engine, so that both
// loops run exactly the same instructions inside the calls.
constexpr float kStep = 1.0f / 60.0f;

class BenchSpinner : public Component {
 public:
  float degreesPerSecond = 90;
  float angle = 0;
  void onUpdate() override {
    angle += degreesPerSecond * kStep;
    if (angle >= 360.0f) angle -= 360.0f;
  }
};

class BenchDrifter : public Component {
 public:
  Vec3 velocity{0.5f, 0.0f, -0.25f};
  Vec3 offset{};
  void onUpdate() override {
    offset += velocity * kStep;
    if (offset.lengthSquared() > 100.0f) offset = {};
  }
};

class BenchTicker : public Component {
 public:
  float period = 0.5f;
  float elapsed = 0;
  int ticks = 0;
  void onUpdate() override {
    elapsed += kStep;
    if (elapsed >= period) {
      elapsed -= period;
      ++ticks;
    }
  }
};

constexpr int kComponents = 10000;

// A live engine on a manual clock with kComponents behaviours, the three kinds interleaved, one
// per object, and all of them past their first activation.
struct Level {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<Engine> engine;
  std::vector<Component*> components;  // in the order the engine calls them

  Level() {
    registerComponent<BenchSpinner>("BenchSpinner");
    registerComponent<BenchDrifter>("BenchDrifter");
    registerComponent<BenchTicker>("BenchTicker");
    EngineOptions options;
    options.clock = clock;
    engine = std::make_unique<Engine>(std::move(options));
    components.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i) {
      Object& o = engine->createObject("Thing");
      switch (i % 3) {
        case 0: components.push_back(&engine->addComponent<BenchSpinner>(o)); break;
        case 1: components.push_back(&engine->addComponent<BenchDrifter>(o)); break;
        default: components.push_back(&engine->addComponent<BenchTicker>(o)); break;
      }
    }
    // The first frames run the first activations and let every list settle to its working size.
    engine->runFrames(3, kStep);
  }
};

void BM_FrameDispatch(benchmark::State& state) {
  Level level;
  uint64_t before = benchAllocationCount();
  for (auto _ : state) level.engine->step(kStep);
  uint64_t allocations = benchAllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["components"] = static_cast<double>(level.engine->liveComponentCount());
}
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
  Level level;
  const std::vector<Component*>& components = level.components;
  uint64_t before = benchAllocationCount();
  for (auto _ : state) {
    for (Component* c : components) c->onUpdate();
    benchmark::ClobberMemory();
  }
  uint64_t allocations = benchAllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["components"] = static_cast<double>(components.size());
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
