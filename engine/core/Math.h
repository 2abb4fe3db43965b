// Small value types for positions, sizes and colours, and the few helpers
// the scene and UI code need on them.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Equality is the defaulted one, so both floats must match exactly; values that went through
// different arithmetic may compare unequal.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Plain float division with no test for zero: the caller must rule out s == 0 to get finite
    // components.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;

    // Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped, so values outside 0..1 extrapolate: from (0, 0) to (10, 20), t = 1.5 gives
    // (15, 30).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Needs no square root, so to test a distance compare this with the squared limit. (3, 4)
    // gives 25 here and 5 from Magnitude().
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

constexpr Vector2 operator*(float s, Vector2 v)
{
    return v * s;
}

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected and lands on the
    // plane z = 0.
    constexpr Vector3(Vector2 v, float zValue = 0.0f) : x(v.x), y(v.y), z(zValue) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr Vector2 XY() const { return {x, y}; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
};

constexpr Vector3 operator*(float s, Vector3 v)
{
    return v * s;
}

// Holds four floats and compares them exactly; it has no arithmetic of its own.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }
    constexpr bool operator==(const Vector4&) const = default;
};

// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // Opaque white is the neutral value of operator*, so a default colour used as a tint changes
    // nothing.
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const Color&) const = default;

    // Multiplies channel by channel, alpha included, without clamping: alphas of 0.5 and 0.5 give
    // 0.25. Factors within 0..1 keep the result within 0..1.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Differs from Black() only in alpha, so the two compare unequal.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBBAA.
    static constexpr Color FromHex(std::uint32_t rgba)
    {
        // Each byte is shifted down, masked and divided by 255, so that 0xFF becomes exactly 1.
        // 0xFF8000FF gives r = 1, g = 128/255 (about 0.502), b = 0 and a = 1.
        return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
    }
};

// Axis-aligned rectangle given by its minimum corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float w, float h) : x(xValue), y(yValue), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    // The far edges are derived from corner and size, so changing x or y moves the rectangle and
    // does not stretch it.
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The minimum edges are inside and the maximum edges outside, so a point on the border shared
    // by two adjacent rectangles belongs to one of them. Rect(0, 0, 10, 10) contains (0, 0) but
    // not (10, 5), and a rectangle of zero or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const
    {
        // Strict comparisons, so rectangles that only touch do not overlap: with x ranges 0..10
        // and 10..15, the test 10 < 10 fails.
        return o.x < XMax() && o.XMax() > x && o.y < YMax() && o.YMax() > y;
    }
};

namespace math {
constexpr float Clamp01(float v)
{
    // NaN fails both comparisons and is returned unchanged.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
constexpr float Clamp(float v, float lo, float hi)
{
    // Expects lo <= hi. The lower bound is tested first, so with swapped bounds Clamp(5, 10, 0)
    // returns 10.
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Lerp(float a, float b, float t)
{
    // Extrapolates when t is outside 0..1; pass t through Clamp01 first where the result must stay
    // between a and b.
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b)
{
    // Within a millionth of the larger magnitude, or a few denormals apart.
    const float larger = std::fmax(std::fabs(a), std::fabs(b));
    // The tolerance scales with the values: 1000 and 1000.0005 match (the limit is about 0.001),
    // while 1 and 1.00001 do not. The tiny fixed floor makes 0 equal to 0 under the strict
    // comparison, but 0 and 0.000001 still differ.
    return std::fabs(b - a) < std::fmax(0.000001f * larger, 1.17549435e-38f * 8.0f);
}
}  // namespace math

}  // namespace engine
