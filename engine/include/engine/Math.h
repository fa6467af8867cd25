/*
 * Value types made of plain floats: arithmetic operators return new values, and only the compound
 * assignments of Vec3 change their operand. Dot is the base of Vec3's lengths and of Reflect, and
 * Normalized builds on Length. Equality throughout is exact, member by member, with no tolerance
 * for rounding.
 */
#pragma once
// Small vector, rotation and colour types shared by the UI and the 3D scene.
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right-handed order: Cross of (1,0,0) and (0,1,0) gives (0,0,1), and swapping the arguments
  // flips the sign.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  float Length() const { return std::sqrt(Dot(*this, *this)); }
  constexpr float SqrLength() const { return Dot(*this, *this); }
  // A vector of length 1e-6 or less comes back as zero instead of being divided by a tiny or zero
  // length, so callers cannot count on a unit result.
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
  // `normal` must have unit length, or the result is scaled wrongly. With dir (1,-1,0) and normal
  // (0,1,0) the dot product is -1, so twice the normal is added, giving (1,1,0).
  static Vec3 Reflect(Vec3 dir, Vec3 normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
};

// Unit quaternion rotation.
struct Quat {
  // The defaults are the identity rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Z, then X, then Y rotation, angles in degrees.
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  Vec3 EulerAngles() const;
  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  // Negating the vector part gives the inverse only at unit length; nothing is renormalised here.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  constexpr bool operator==(const Quat&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // "#RRGGBB" or "#RRGGBBAA"; white when the text is not a colour.
  static Color FromHex(const char* hex);
};

// Axis-aligned rectangle; y grows upwards (origin at the lower-left, as screen positions are).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool Contains(Vec2 p) const {
    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // is in both.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
