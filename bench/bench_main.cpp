// The benchmarks' start-up: the game's types register as they do when the game starts.
#include <benchmark/benchmark.h>

#include "game/register_types.h"

int main(int argc, char** argv) {
  cd::registerAllTypes();
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
