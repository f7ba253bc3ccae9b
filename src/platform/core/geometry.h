/*
 * Supplies the arithmetic for placing things in 2D, all held by value. Affine::Make builds a
 * matrix from position, rotation and scale, operator* chains a parent with its child, and Inverse
 * leads back from the outer space to the inner one. Angles go in and come out in degrees.
 */
#pragma once
// Plain 2D value types shared by the engine: vectors, colours and affine transforms.

#include <cmath>
#include <cstdint>

namespace dl {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 Scale(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr bool operator==(const Vec2&) const = default;
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    float Length() const { return std::sqrt(x * x + y * y); }
};

// Colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // 0xRRGGBB or 0xRRGGBBAA with has_alpha.
    static constexpr Color Hex(uint32_t rgb, uint8_t a = 255) {
        // Only the low 24 bits are read and alpha comes from the second argument: 0xFF8000 gives r
        // = 1, g = 128 / 255 and b = 0.
        return Rgba((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, a);
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

// Row-major 2x3 affine matrix: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Make(Vec2 position, float rotationDegrees, Vec2 scale) {
        // Most nodes are not turned: the same numbers as below, without the sine and cosine.
        if (rotationDegrees == 0)
            return {scale.x, 0.f * scale.x, -0.f * scale.y, scale.y, position.x, position.y};
        const float r = rotationDegrees * 3.14159265358979f / 180.f;
        const float cs = std::cos(r), sn = std::sin(r);
        // A point is scaled first, then turned, then moved: scale (2, 1) and 90 degrees take (1,
        // 0) to (0, 2) before the offset.
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
    // The right operand acts first: (parent * child).Apply(p) equals parent.Apply(child.Apply(p)),
    // up to rounding.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine Inverse() const {
        const float det = a * d - b * c;
        // A zero scale on either axis makes the determinant zero; the identity comes back then
        // instead of a division by zero.
        if (det == 0) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Vec2 Origin() const { return {tx, ty}; }
    Vec2 AxisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
    // Reads the direction of the x axis, so a negative x scale shows up as an extra half turn.
    float RotationDegrees() const { return std::atan2(b, a) * 180.f / 3.14159265358979f; }
};

struct Rect {
    float xMin = 0, yMin = 0, width = 0, height = 0;
    // Edges count as inside, so a point on the border shared by two boxes is in both.
    bool Contains(Vec2 p) const {
        return p.x >= xMin && p.x <= xMin + width && p.y >= yMin && p.y <= yMin + height;
    }
};

}  // namespace dl
