// The bound a ground sweep uses to pass over triangles: never farther than the triangle really
// is from the swept core (or the sweep would miss a touch), and as near as the truth when the
// move runs along the core, as the walker's falls and ground snaps do.
#include "platform/physics/swept_capsule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace cd;

namespace {

// The distance between the swept core and the triangle, from points spread over both: never
// below the truth, and above it by at most the spacing of the points.
double sampledDistance(const btVector3& base, const btVector3& axis, const btVector3& move, const btVector3* t,
                       int steps) {
  double best = 1e30;
  for (int i = 0; i <= steps; ++i)
    for (int j = 0; i + j <= steps; ++j) {
      btVector3 onTriangle = t[0] + (t[1] - t[0]) * (btScalar(i) / steps) + (t[2] - t[0]) * (btScalar(j) / steps);
      for (int k = 0; k <= steps; ++k)
        for (int l = 0; l <= steps; ++l) {
          btVector3 onCore = base + axis * (btScalar(k) / steps) + move * (btScalar(l) / steps);
          best = std::min(best, double((onCore - onTriangle).length()));
        }
    }
  return best;
}

TEST(SweptCore, KnownDistancesToTheGroundAndBesideIt) {
  // A core 1 m long from 0.5 m up, over a flat triangle at height 0 beneath it.
  const btVector3 flat[] = {{-2, 0, -2}, {2, 0, -2}, {0, 0, 3}};
  const btVector3 besideIt[] = {{1.5f, 0, -1}, {1.5f, 0, 1}, {1.5f, 2, 0}};  // a face off to +x, standing up
  struct Case {
    const char* what;
    btVector3 move;
    const btVector3* triangle;
    double expected;
  };
  const Case cases[] = {
      {"standing still over the ground", {0, 0, 0}, flat, 0.5},
      {"coming down 0.3 m", {0, -0.3f, 0}, flat, 0.2},
      {"coming down onto it", {0, -0.5f, 0}, flat, 0},
      {"coming down through it", {0, -2, 0}, flat, 0},
      {"rising away", {0, 1, 0}, flat, 0.5},
      {"walking level over it", {0.5f, 0, 0.5f}, flat, 0.5},
      {"walking down a slope into it", {1, -0.6f, 0}, flat, 0},
      {"standing beside a face", {0, 0, 0}, besideIt, 1.5},
      {"walking into that face", {2, 0, 0}, besideIt, 0},
      {"walking along past it", {0, 0, 1}, besideIt, 1.5},
  };
  for (const Case& c : cases) {
    SweptCore core({0, 0.5f, 0}, {0, 1, 0}, c.move);
    double bound = core.distanceBound(c.triangle);
    EXPECT_LE(bound, c.expected + 1e-6) << c.what;
    bool alongCore = c.move.x() == 0 && c.move.z() == 0;
    // Along the core it is exact; across it the two views still find these gaps.
    EXPECT_NEAR(bound, c.expected, alongCore ? 1e-6 : 0.05) << c.what;
  }
}

TEST(SweptCore, NeverFartherThanTheTriangleIsAndExactAlongTheCore) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> near(-1.5f, 1.5f), step(-0.8f, 0.8f), tilt(-0.3f, 0.3f);
  constexpr int kSteps = 24;
  int passedOver = 0;
  for (int i = 0; i < 300; ++i) {
    btVector3 base(near(random), near(random), near(random));
    btVector3 axis = i % 5 == 4 ? btVector3(tilt(random), 1, tilt(random)) : btVector3(0, 1, 0);
    // Every third move runs along the core (a fall), the rest anywhere, some of them nothing.
    btVector3 move = i % 3 == 0   ? axis * step(random)
                     : i % 7 == 1 ? btVector3(0, 0, 0)
                                  : btVector3(step(random), step(random) * 0.5f, step(random));
    btVector3 t[3];
    for (btVector3& v : t) v = btVector3(near(random), near(random), near(random)) * 1.5f;
    SweptCore core(base, axis, move);
    double bound = core.distanceBound(t);
    double sampled = sampledDistance(base, axis, move, t, kSteps);
    ASSERT_LE(bound, sampled + 1e-5) << "case " << i;  // the samples are worked out in floats
    // Along the core it is exact: below the sampled distance by no more than the points' spacing.
    if (i % 3 == 0) {
      EXPECT_GT(bound, sampled - 0.25) << "case " << i;
    }
    passedOver += bound > 0.5;
  }
  // The bound is worth having: many of these are seen to lie beyond a walker's reach.
  EXPECT_GT(passedOver, 60);
}

}  // namespace
