#pragma once
// Three floats as the lit scenes use them: points, directions and normals.
#include <cmath>

struct QV_Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    QV_Vec3 operator+(const QV_Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    QV_Vec3 operator-(const QV_Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    QV_Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float dot(const QV_Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    float lengthSquared() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSquared()); }
    // A zero vector stays zero.
    QV_Vec3 normalised() const {
        const float l = length();
        return l > 0.0f ? QV_Vec3{x / l, y / l, z / l} : *this;
    }
};
