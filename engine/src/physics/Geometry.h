#pragma once
// Double-precision geometry the solver and the queries share: vectors, the collider shapes in
// world space, distances to them and sweeps of a sphere against them.
#include <cmath>

#include "engine/Math.h"

namespace engine::physics {

struct D3 {
  double x = 0, y = 0, z = 0;
  constexpr D3() = default;
  constexpr D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit constexpr D3(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
  constexpr D3 operator+(D3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr D3 operator-(D3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr D3 operator-() const { return {-x, -y, -z}; }
  constexpr D3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr D3 operator/(double s) const { return {x / s, y / s, z / s}; }
  D3& operator+=(D3 o) { return *this = *this + o; }
  D3& operator-=(D3 o) { return *this = *this - o; }
  constexpr bool operator==(const D3&) const = default;
  Vec3 ToFloat() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
};

constexpr double Dot(D3 a, D3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr D3 Cross(D3 a, D3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(D3 a) {
  return std::sqrt(Dot(a, a));
}
inline D3 Normalized(D3 a) {
  const double l = Length(a);
  return l > 0 ? a / l : D3{};
}
// The part of `v` across the unit normal `n`.
constexpr D3 Tangential(D3 v, D3 n) {
  return v - n * Dot(v, n);
}

struct DQuat {
  double x = 0, y = 0, z = 0, w = 1;
  static DQuat From(Quat q) { return {q.x, q.y, q.z, q.w}; }
  Quat ToFloat() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
            static_cast<float>(w)};
  }
  D3 Rotate(D3 v) const;
  // This rotation turned further by the angular velocity `omega` for `seconds`.
  DQuat Integrated(D3 omega, double seconds) const;
};

// A collider's shape in world space.
struct Shape {
  enum class Kind { Sphere, Box, Capsule } kind = Kind::Sphere;
  D3 center;          // sphere and box centre
  D3 axis[3];         // box axes (unit)
  D3 half;            // box half extents
  D3 a, b;            // capsule segment
  double radius = 0;  // sphere and capsule radius
  // World bounds.
  D3 lo, hi;
  void ComputeBounds();
};

// Signed distance from `p` to the shape's surface (negative inside), the surface normal that
// points from the shape towards `p`, and the surface point nearest `p`.
double SignedDistance(const Shape& s, D3 p, D3& normal, D3& closest);

// Sweep of a sphere of `radius` from `origin` along the unit `dir` for up to `maxDistance`
// against a shape the sphere does not start in: the distance at which it first touches, or a
// negative value when it does not within the range.
double SweepSphere(const Shape& s, D3 origin, double radius, D3 dir, double maxDistance);

// Two spheres moving apart by `relative` per second, `offset` between centres now: the time
// within [0, maxTime] at which their centres are `contact` apart while closing, else negative.
double SpheresMeet(D3 offset, D3 relative, double contact, double maxTime);

// Box of a shape, or of a sphere swept over a segment, overlaps another box.
inline bool Overlaps(D3 lo1, D3 hi1, D3 lo2, D3 hi2) {
  return lo1.x <= hi2.x && lo2.x <= hi1.x && lo1.y <= hi2.y && lo2.y <= hi1.y && lo1.z <= hi2.z &&
         lo2.z <= hi1.z;
}

}  // namespace engine::physics
