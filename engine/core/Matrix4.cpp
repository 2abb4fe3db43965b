/*
 * Builds, combines, applies and inverts affine transforms that act on column vectors: the
 * translation sits in column 3 and the bottom row is 0 0 0 1. In a product the right operand acts
 * first, so parent * local takes a child's point into the space above the parent. The point,
 * vector and inverse functions read only the top three rows and rely on that bottom row.
 */
#include "engine/core/Matrix4.h"

#include <cmath>
#include <numbers>

namespace engine {

Matrix4 Matrix4::Identity()
{
    Matrix4 m;
    for (int i = 0; i < 4; ++i) {
        m.At(i, i) = 1.0f;
    }
    return m;
}

Matrix4 Matrix4::TRS(Vector3 translation, float rotationZDegrees, Vector3 scale)
{
    const float radians = rotationZDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 m;
    // Each column is a rotated axis times its own scale. With 90 degrees and scale.x = 2, column 0
    // is about (0, 2, 0): local x points along y at double length.
    m.At(0, 0) = c * scale.x;
    m.At(1, 0) = s * scale.x;
    m.At(0, 1) = -s * scale.y;
    m.At(1, 1) = c * scale.y;
    m.At(2, 2) = scale.z;
    m.At(0, 3) = translation.x;
    m.At(1, 3) = translation.y;
    m.At(2, 3) = translation.z;
    m.At(3, 3) = 1.0f;
    return m;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += At(row, k) * o.At(k, col);
            }
            r.At(row, col) = sum;
        }
    }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const
{
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const
{
    // Column 3 is left out, so a direction or offset is rotated and scaled but not moved.
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4 Matrix4::InverseAffine() const
{
    // Invert the 3x3 linear part by cofactors, then the translation.
    const float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    const float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    const float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // For a TRS matrix the determinant is the product of the three scales, so a zero scale on one
    // axis, even z, ends here.
    if (std::fabs(det) < 1e-12f) {
        return Identity();
    }
    const float inv = 1.0f / det;
    Matrix4 r;
    r.At(0, 0) = (e * i - f * h) * inv;
    r.At(0, 1) = (c * h - b * i) * inv;
    r.At(0, 2) = (b * f - c * e) * inv;
    r.At(1, 0) = (f * g - d * i) * inv;
    r.At(1, 1) = (a * i - c * g) * inv;
    r.At(1, 2) = (c * d - a * f) * inv;
    r.At(2, 0) = (d * h - e * g) * inv;
    r.At(2, 1) = (b * g - a * h) * inv;
    r.At(2, 2) = (a * e - b * d) * inv;
    const Vector3 t{At(0, 3), At(1, 3), At(2, 3)};
    // The inverse of L * p + t is inv(L) * p - inv(L) * t, so the linear part must be filled in
    // first. With scale 2 and translation 10 on x, the new translation is -5, and 14 maps back to
    // 7 - 5 = 2.
    const Vector3 it = r.MultiplyVector(t);
    r.At(0, 3) = -it.x;
    r.At(1, 3) = -it.y;
    r.At(2, 3) = -it.z;
    r.At(3, 3) = 1.0f;
    return r;
}

}  // namespace engine
