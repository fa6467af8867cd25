/*
 * Does the double-precision geometry behind collision tests: turning vectors, bounding shapes,
 * measuring distances and finding when moving spheres touch. Everything rests on one signed
 * distance, negative inside a shape, which the sweep calls repeatedly as it advances. Shapes keep
 * their bounds as stored values, so ComputeBounds has to run again after a shape changes. The free
 * functions keep no state.
 */
#include "physics/Geometry.h"

#include <algorithm>

namespace engine::physics {

// Needs a unit quaternion. For 90 degrees about z, z and w are 0.7071: (1, 0, 0) gives t = (0,
// 1.414, 0) and ends as (0, 1, 0).
D3 DQuat::Rotate(D3 v) const {
  const D3 u{x, y, z};
  const D3 t = Cross(u, v) * 2.0;
  return v + t * w + Cross(u, t);
}

DQuat DQuat::Integrated(D3 omega, double seconds) const {
  const double angle = Length(omega) * seconds;
  if (angle <= 0) return *this;
  const D3 axis = Normalized(omega);
  const double s = std::sin(angle / 2);
  const DQuat d{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
  // The new turn multiplies from the left, so `omega` is in world axes. Normalizing afterwards
  // stops rounding errors from building up over many steps, which Rotate would show as stretching.
  DQuat r{d.w * x + d.x * w + d.y * z - d.z * y, d.w * y - d.x * z + d.y * w + d.z * x,
          d.w * z + d.x * y - d.y * x + d.z * w, d.w * w - d.x * x - d.y * y - d.z * z};
  const double n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  r.x /= n;
  r.y /= n;
  r.z /= n;
  r.w /= n;
  return r;
}

void Shape::ComputeBounds() {
  switch (kind) {
    case Kind::Sphere:
      lo = center - D3{radius, radius, radius};
      hi = center + D3{radius, radius, radius};
      break;
    case Kind::Box: {
      D3 e;
      // Each axis adds its reach along x whatever its sign. A cube with half size 1, turned 45
      // degrees about z, reaches 0.707 + 0.707 = 1.414.
      e.x = std::abs(axis[0].x) * half.x + std::abs(axis[1].x) * half.y +
            std::abs(axis[2].x) * half.z;
      e.y = std::abs(axis[0].y) * half.x + std::abs(axis[1].y) * half.y +
            std::abs(axis[2].y) * half.z;
      e.z = std::abs(axis[0].z) * half.x + std::abs(axis[1].z) * half.y +
            std::abs(axis[2].z) * half.z;
      lo = center - e;
      hi = center + e;
      break;
    }
    case Kind::Capsule:
      lo =
          D3{std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::min(a.z, b.z) - radius};
      hi =
          D3{std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius, std::max(a.z, b.z) + radius};
      break;
  }
}

namespace {

double PointDistance(D3 p, D3 centre, double radius, D3& normal, D3& closest) {
  const D3 d = p - centre;
  const double l = Length(d);
  // At the exact centre no direction stands out, so up is chosen to avoid dividing by zero.
  normal = l > 0 ? d / l : D3{0, 1, 0};
  closest = centre + normal * radius;
  return l - radius;
}

double BoxDistance(const Shape& s, D3 p, D3& normal, D3& closest) {
  const D3 d = p - s.center;
  const double q[3] = {Dot(d, s.axis[0]), Dot(d, s.axis[1]), Dot(d, s.axis[2])};
  const double h[3] = {s.half.x, s.half.y, s.half.z};
  double c[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    c[i] = std::clamp(q[i], -h[i], h[i]);
    if (c[i] != q[i]) inside = false;
  }
  if (!inside) {
    closest = s.center + s.axis[0] * c[0] + s.axis[1] * c[1] + s.axis[2] * c[2];
    const D3 out = p - closest;
    const double l = Length(out);
    normal = out / l;
    return l;
  }
  // Inside: the nearest face decides.
  int best = 0;
  // With half sizes (1, 2, 3) and a point at (0.5, 0, 0), the depths are 0.5, 2 and 3: the x face
  // wins and the result is -0.5. Ties keep the earlier axis.
  double depth = h[0] - std::abs(q[0]);
  for (int i = 1; i < 3; ++i) {
    const double di = h[i] - std::abs(q[i]);
    if (di < depth) {
      depth = di;
      best = i;
    }
  }
  const double side = q[best] >= 0 ? 1.0 : -1.0;
  normal = s.axis[best] * side;
  closest = p + normal * depth;
  return -depth;
}

D3 ClosestOnSegment(D3 a, D3 b, D3 p) {
  const D3 ab = b - a;
  const double len2 = Dot(ab, ab);
  // A segment of no length acts as a point, which makes such a capsule a sphere.
  if (len2 <= 0) return a;
  const double t = std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0);
  return a + ab * t;
}

}  // namespace

double SignedDistance(const Shape& s, D3 p, D3& normal, D3& closest) {
  switch (s.kind) {
    case Shape::Kind::Sphere:
      return PointDistance(p, s.center, s.radius, normal, closest);
    case Shape::Kind::Box:
      return BoxDistance(s, p, normal, closest);
    case Shape::Kind::Capsule:
      return PointDistance(p, ClosestOnSegment(s.a, s.b, p), s.radius, normal, closest);
  }
  return 0;
}

// `dir` must have unit length, as gaps are added to `t` as distances. For a sphere of radius 1
// centered 5 ahead and a sweep radius of 0.5, the gap is 3.5 and the next step touches: the result
// is 3.5. A miss gives -1.
double SweepSphere(const Shape& s, D3 origin, double radius, D3 dir, double maxDistance) {
  // Conservative advancement: the sphere may always move by its gap without touching. Along
  // a line the gap to a convex shape first falls and then rises, so once it stops falling
  // the sweep has missed.
  constexpr double kClose = 1e-9;
  constexpr int kMaxSteps = 64;
  D3 n, c;
  double t = 0;
  double gap = SignedDistance(s, origin, n, c) - radius;
  // Already touching counts as a hit only when moving inwards, so a sphere can slide along or
  // leave a surface.
  if (gap <= kClose) return Dot(dir, n) < 0 ? 0 : -1;
  for (int i = 0; i < kMaxSteps; ++i) {
    t += gap;
    if (t > maxDistance) return -1;
    const double next = SignedDistance(s, origin + dir * t, n, c) - radius;
    if (next <= kClose) return t;
    if (next >= gap) return -1;
    gap = next;
  }
  // A glancing approach can use up the steps; what is then within a millionth still counts as a
  // hit.
  return gap < 1e-6 ? t : -1;
}

// Offset (10, 0, 0), relative velocity (-2, 0, 0) and contact 1 give b = -20, c = 99 and disc = 4,
// so t = 99 / 22 = 4.5.
double SpheresMeet(D3 offset, D3 relative, double contact, double maxTime) {
  const double b = Dot(offset, relative);
  if (b >= 0) return -1;  // not closing
  const double c = Dot(offset, offset) - contact * contact;
  if (c <= 0) return 0;  // already touching and closing
  const double a = Dot(relative, relative);
  const double disc = b * b - a * c;
  if (disc < 0) return -1;
  // The smaller root of a t^2 + 2 b t + c, in the form that keeps its precision.
  const double t = c / (-b + std::sqrt(disc));
  return t <= maxTime ? t : -1;
}

}  // namespace engine::physics
