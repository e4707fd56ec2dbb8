/*
 * Hooks navigation into the engine: a factory for the NavMesh system in its Navigation slot, and
 * the NavMeshAgent component by name.
 */
#include "platform/register_types.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"

namespace cd {

void registerNavTypes() {
  registerEngineSystem({SystemOrder::Navigation, "navigation", [](Engine& e) { return std::make_unique<NavMesh>(e); }});
  registerComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace cd
