#pragma once
// How near a capsule carried along a straight line can come to a triangle, so that a sweep over
// the ground passes over the triangles it cannot touch without running a convex cast on each.
//
// A capsule is the set of points within its radius of its core, the segment between the centres
// of its two end balls. Carried along a move without turning, its core sweeps a parallelogram
// (a longer segment when the move runs along the core, as a fall does). Distances here are to
// the core, worked out in double precision; the caller adds the radius and whatever margins its
// cast keeps.
#include <btBulletDynamicsCommon.h>

namespace cd {

struct DVec3 {
  double x = 0, y = 0, z = 0;
};

class SweptCore {
 public:
  // The core runs from `base` to base + axis where the move starts.
  SweptCore(const btVector3& base, const btVector3& axis, const btVector3& move);

  // A distance the core never comes nearer the triangle than over the whole move. Exact when
  // the move runs along the core; otherwise the larger of the gaps seen looking down the core
  // and looking down the move (each view shows the swept core as a segment, and a view never
  // makes two things look farther apart than they are).
  double distanceBound(const btVector3* triangle) const;

 private:
  // A plane to look at things flattened onto, and the swept core as a segment on it.
  struct View {
    DVec3 u, w;  // across the line of sight, at right angles
    DVec3 from, to;
  };
  bool alongCore_ = false;
  DVec3 from_, to_;  // the segment swept when the move runs along the core
  View views_[2];
};

}  // namespace cd
