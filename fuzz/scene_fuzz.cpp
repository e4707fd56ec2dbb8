// Feeds arbitrary bytes to the scene and prefab loader as a file of the shipped game would come:
// parsed, built with the game's own component types and the shipped prefabs, made live for a
// frame, then written back and read again. A refused file always says why; a tree the game wrote
// always reads back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "driver/boot.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_doc.h"
#include "platform/engine/scene_loader.h"
#include "platform/services/log.h"

namespace {

// One engine for the whole run, never torn down: the handle table it uses is a static of its own,
// and the order statics end in is not ours to choose.
cd::Engine& engine() {
  static cd::Engine* e = [] {
    cd::Log::setEcho(false);
    cd::BootOptions o;
    o.memoryStore = true;
    o.manualClock = true;
    o.assetRoot = COMMANDO_SOURCE_ASSETS;
    std::string error;
    auto made = cd::makeEngine(o, error);
    if (!made) __builtin_trap();
    return made.release();
  }();
  return *e;
}

// Every root written back and built again: what the game writes, it must read.
void roundTrip(cd::Engine& e) {
  for (const auto& root : e.activeScene().roots()) {
    cd::JsonDoc doc = cd::JsonDoc::fromJson(cd::serializeTree(*root));
    std::vector<std::string> errors;
    auto copy = cd::buildObjectTree(e.assets(), "copy", doc.root(), errors, true);
    if (!copy || !errors.empty()) {
      for (const auto& m : errors) fprintf(stderr, "read back: %s\n", m.c_str());
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cd::Engine& e = engine();
  std::string text(reinterpret_cast<const char*>(data), size), error;
  cd::JsonDoc doc;
  if (!doc.parse(text, error)) {
    if (error.find("line ") != 0) __builtin_trap();  // every refusal says where
    return 0;
  }
  // A file without "objects" is a prefab, as validate reads it.
  std::vector<std::string> errors;
  if (doc.root().isObject() && !doc.root().find("objects")) {
    auto tree = cd::buildObjectTree(e.assets(), "fuzz.json", doc.root(), errors);
    if (!tree && errors.empty()) __builtin_trap();
    return 0;
  }
  cd::SceneBuilder builder(e.assets(), "fuzz.json", std::move(doc), "Fuzz", -1);
  builder.finish();
  if (!builder.ok()) {
    for (const auto& m : builder.errors())
      if (m.rfind("fuzz.json: ", 0) != 0 && m.find(".json: ") == std::string::npos) __builtin_trap();
    return 0;
  }
  e.replaceActiveScene(builder.takeScene());
  e.step(1.0 / 60);
  roundTrip(e);
  e.replaceActiveScene(std::make_unique<cd::Scene>("Empty", -1));
  return 0;
}
