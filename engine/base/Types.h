/*
 * Plain value types for geometry and color: points, sizes, rectangles built from the two, and
 * colors with byte or float channels. They own no memory and are copied freely, and much of their
 * arithmetic can run at compile time. Default construction gives zero geometry but opaque white
 * colors. Ranges are not checked, so callers keep sizes non-negative and divisors non-zero.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Division by zero is not caught; with IEEE floats it yields infinity or NaN components.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison, suited to values that were copied or assigned. Results of arithmetic are
    // better compared with fuzzyEquals().
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Each axis is tested alone, so the tolerance is a square and not a circle: with eps 1, (0, 0)
    // and (1, 1) match although they are 1.41 apart. A difference of exactly eps still matches.
    bool fuzzyEquals(const Vec2& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }

    // Only declared here, because Vec2 is still incomplete inside its own body; the definitions
    // follow the struct.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    // Anchors are fractions of a size, with x counted from the left and y from the bottom: top
    // left is (0, 1). Multiplied by width and height they give a point within the box.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Being inline, the definitions may sit in a header that many sources include. Being constexpr,
// they are ready before any dynamic initialization, so other static objects can use them.
inline constexpr Vec2 Vec2::ZERO{0.f, 0.f};
inline constexpr Vec2 Vec2::ONE{1.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.f};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.f, 0.f};

// The origin is the corner with the smallest x and y. A negative width or height is not
// normalized: it puts the maximum below the minimum, and containsPoint() is then false for every
// point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width / 2.f; }
    constexpr float getMidY() const { return origin.y + size.height / 2.f; }
    // All four edges belong to the rectangle: one at the origin with size 10 by 10 contains (10,
    // 10). A point on the border shared by two neighbors is therefore inside both.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the answer. Touching edges leave no gap, so x
    // ranges 0 to 10 and 10 to 20 intersect if the y ranges also meet.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

// Because edges are inclusive, even this empty rectangle contains the point (0, 0).
inline constexpr Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

struct Color4B;
struct Color4F;

struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb) : r(rr), g(gg), b(bb) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb, std::uint8_t aa)
        : r(rr), g(gg), b(bb), a(aa) {}
    // The alpha has to be given, so a Color3B never turns into a Color4B silently.
    constexpr Color4B(const Color3B& c, std::uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    constexpr bool operator==(const Color4B& o) const {
        // Alpha counts like the other channels: two fully transparent colors with different red
        // are unequal.
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
// Opaque black; transparent black has to be built with an explicit alpha of 0.
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

// Channels use 1.0 for full intensity where the byte colors use 255. They are stored as given, so
// values outside 0 to 1 are kept.
struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    constexpr bool operator==(const Color4F& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }

    static const Color4F WHITE;
    static const Color4F BLACK;
    static const Color4F YELLOW;
};

inline constexpr Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};
inline constexpr Color4F Color4F::YELLOW{1.f, 1.f, 0.f, 1.f};

}  // namespace engine
