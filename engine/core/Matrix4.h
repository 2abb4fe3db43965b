// Affine 4x4 transform matrix, column-major, used for local-to-world
// conversion of transforms. Rotation is about the z axis only, which is all
// a flat UI scene needs.
#pragma once

#include "engine/core/Math.h"

#include <array>

namespace engine {

class Matrix4 {
public:
    Matrix4() = default;

    static Matrix4 Identity();
    // Translation * RotationZ(degrees) * Scale.
    static Matrix4 TRS(Vector3 translation, float rotationZDegrees, Vector3 scale);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // Inverse of an affine matrix; a singular matrix yields the identity.
    Matrix4 InverseAffine() const;

    float At(int row, int col) const { return _m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)]; }
    float& At(int row, int col) { return _m[static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row)]; }

private:
    std::array<float, 16> _m{};
};

}  // namespace engine
