/*
 * Makes physics known to the engine: the mesh asset kind, the system entry whose factory builds a
 * PhysicsWorld for the engine passed in, and the collider and Rigidbody components, each
 * registered under its own type name.
 */
#include "platform/register_types.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace cd {

void registerPhysicsTypes() {
  registerMeshAssetKind();
  registerEngineSystem({SystemOrder::Physics, "physics", [](Engine& e) { return std::make_unique<PhysicsWorld>(e); }});
  registerComponent<BoxCollider>("BoxCollider");
  registerComponent<SphereCollider>("SphereCollider");
  registerComponent<CapsuleCollider>("CapsuleCollider");
  registerComponent<MeshCollider>("MeshCollider");
  registerComponent<TerrainCollider>("TerrainCollider");
  registerComponent<Rigidbody>("Rigidbody");
}

}  // namespace cd
