#pragma once
// Every folder of the engine layer registers its own component types and engine systems, in one
// function of its register_types.cpp. A new component type is one line there:
//   registerComponent<MyComponent>("MyComponent");
// with the name scene files use for it.
namespace cd {

void registerEngineTypes();
void registerUiTypes();
void registerAudioTypes();
void registerPhysicsTypes();
void registerNavTypes();
void registerAnimTypes();
void registerRenderTypes();
void registerTouchTypes();
void registerFpsTypes();
void registerIndicatorTypes();
void registerNetTypes();
void registerAdSdkTypes();

// All of the above, in this order.
void registerPlatformTypes();

}  // namespace cd
