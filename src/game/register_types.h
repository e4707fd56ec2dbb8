#pragma once
// Every folder of the game registers its own component types (and engine systems, if it has any)
// in one function of its register_types.cpp. A new component type is one line in its folder's
// function:
//   cd::registerComponent<MyComponent>("MyComponent");
// with the name scene files use for it; a new folder adds its function here and to
// registerAllTypes().

void registerProgressTypes();
void registerPlayerTypes();
void registerPlayTypes();
void registerEnemyTypes();
void registerMenuTypes();
void registerStoreTypes();
void registerAdsTypes();
void registerSceneryTypes();

namespace cd {

// The one start-up of the type registry: the engine layer's folders, then the game's, in a fixed
// order. The game, the tests and the benchmarks call it before they make an engine; calling it
// again does nothing.
void registerAllTypes();

}  // namespace cd
