#include "platform/physics/swept_capsule.h"

#include <algorithm>
#include <cmath>

namespace cd {

namespace {

using D3 = DVec3;
D3 toD3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
D3 operator+(const D3& a, const D3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(const D3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length2(const D3& a) { return dot(a, a); }

struct Triangle {
  D3 a, b, c;
};

// The squared distance from a point to the nearest point of a triangle, by the region of the
// triangle's plane the point projects into (vertex, edge or face).
double pointTriangle2(const D3& p, const Triangle& t) {
  D3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
  double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return length2(ap);
  D3 bp = p - t.b;
  double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return length2(bp);
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return length2(ap - ab * (d1 / (d1 - d3)));
  D3 cp = p - t.c;
  double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return length2(cp);
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return length2(ap - ac * (d2 / (d2 - d6)));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return length2(bp - (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
  double denom = 1 / (va + vb + vc);
  return length2(ap - ab * (vb * denom) - ac * (vc * denom));
}

// The squared distance between two segments, p1-q1 and p2-q2 (either may be a point).
double segmentSegment2(const D3& p1, const D3& q1, const D3& p2, const D3& q2) {
  D3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  double a = length2(d1), e = length2(d2), f = dot(d2, r);
  constexpr double kPoint = 1e-18;
  double s = 0, t = 0;
  if (a <= kPoint && e <= kPoint) return length2(r);
  if (a <= kPoint) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    double c = dot(d1, r);
    if (e <= kPoint) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      double b = dot(d1, d2), denom = a * e - b * b;
      s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  return length2((p1 + d1 * s) - (p2 + d2 * t));
}

// The squared distance between a segment and a triangle: the nearest points lie at an end of
// the segment and in the triangle, on the segment and an edge, or (where the segment passes
// through the triangle) both at the crossing.
double segmentTriangle2(const D3& p, const D3& q, const Triangle& t) {
  double best = std::min(pointTriangle2(p, t), pointTriangle2(q, t));
  best = std::min({best, segmentSegment2(p, q, t.a, t.b), segmentSegment2(p, q, t.b, t.c), segmentSegment2(p, q, t.c, t.a)});
  D3 n = cross(t.b - t.a, t.c - t.a);
  double sp = dot(n, p - t.a), sq = dot(n, q - t.a);
  if ((sp <= 0 && sq >= 0) || (sp >= 0 && sq <= 0)) {
    if (sp != sq) best = std::min(best, pointTriangle2(p + (q - p) * (sp / (sp - sq)), t));
  }
  return best;
}

Triangle toTriangle(const btVector3* v) { return {toD3(v[0]), toD3(v[1]), toD3(v[2])}; }

}  // namespace

SweptCore::SweptCore(const btVector3& base, const btVector3& axis, const btVector3& move) {
  D3 p0 = toD3(base), a = toD3(axis), m = toD3(move);
  alongCore_ = !(length2(cross(a, m)) > 1e-12 * length2(a) * length2(m));
  if (alongCore_) {
    // The core sweeps one segment, from the lowest to the highest of its four corners along
    // whichever of the core and the move is longer.
    D3 along = length2(a) >= length2(m) ? a : m;
    D3 corners[] = {p0, p0 + a, p0 + m, p0 + a + m};
    from_ = to_ = corners[0];
    for (const D3& c : corners) {
      if (dot(c, along) < dot(from_, along)) from_ = c;
      if (dot(c, along) > dot(to_, along)) to_ = c;
    }
    return;
  }
  // Looking down the core it sweeps the move; looking down the move it is itself.
  auto view = [](const btVector3& sight, const D3& from, const D3& to) {
    btVector3 e1, e2;
    btPlaneSpace1(sight.normalized(), e1, e2);
    View v{toD3(e1), toD3(e2), {}, {}};
    v.from = {dot(v.u, from), dot(v.w, from), 0};
    v.to = {dot(v.u, to), dot(v.w, to), 0};
    return v;
  };
  views_[0] = view(axis, p0, p0 + m);
  views_[1] = view(move, p0, p0 + a);
}

double SweptCore::distanceBound(const btVector3* triangle) const {
  Triangle t = toTriangle(triangle);
  if (alongCore_) return std::sqrt(segmentTriangle2(from_, to_, t));
  double farthest = 0;
  for (const View& v : views_) {
    auto flat = [&](const D3& p) { return D3{dot(v.u, p), dot(v.w, p), 0}; };
    farthest = std::max(farthest, segmentTriangle2(v.from, v.to, {flat(t.a), flat(t.b), flat(t.c)}));
  }
  return std::sqrt(farthest);
}

}  // namespace cd
