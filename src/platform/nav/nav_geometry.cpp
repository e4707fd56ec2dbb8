#include "platform/nav/nav_geometry.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/physics/rigidbody.h"

namespace cd {

TriangleSoup collectNavGeometry(Engine& engine) {
  TriangleSoup soup;
  // The same objects in the same order as a walk of every object, without going down into an
  // inactive branch, none of which counts: a gameplay scene carries the nine levels not played.
  for (Scene* s : {&engine.survivors(), &engine.activeScene()})
    for (const auto& root : s->roots())
      visitTree(*root, [&](Object& o) {
        if (!o.activeSelf()) return false;
        if (o.pendingDestroy()) return true;
        // Things with a body move; the navmesh is for what stays put.
        if (auto* rb = o.getComponent<Rigidbody>(); rb && rb->enabled()) return true;
        for (Collider* c : o.getComponents<Collider>())
          if (c->enabled() && c->navigationStatic && !c->isTrigger) c->appendTriangles(soup);
        return true;
      });
  return soup;
}

}  // namespace cd
