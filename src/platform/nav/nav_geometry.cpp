#include "platform/nav/nav_geometry.h"

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace cd {

TriangleSoup collectNavGeometry(Engine& engine) {
  TriangleSoup soup;
  engine.forEachObject([&](Object& o) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return;
    // Things with a body move; the navmesh is for what stays put.
    if (auto* rb = o.getComponent<Rigidbody>(); rb && rb->enabled()) return;
    for (Collider* c : o.getComponents<Collider>())
      if (c->enabled() && c->navigationStatic && !c->isTrigger) c->appendTriangles(soup);
  });
  return soup;
}

}  // namespace cd
