#pragma once

#include "engine/base/Types.h"

namespace engine {

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this after other: (this * other)(p) == this(other(p)).
    AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // A map that collapses space (a zero scale) has no inverse; then only the translation is
    // undone, so callers get finite numbers.
    AffineTransform inverse() const {
        const float det = a * d - b * c;
        if (det == 0.f) return {1.f, 0.f, 0.f, 1.f, -tx, -ty};
        const float inv = 1.f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around the mapped rectangle.
    Rect apply(const Rect& r) const {
        const Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                           apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = q.x < minX ? q.x : minX;
            maxX = q.x > maxX ? q.x : maxX;
            minY = q.y < minY ? q.y : minY;
            maxY = q.y > maxY ? q.y : maxY;
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    static constexpr AffineTransform identity() { return {}; }
};

}  // namespace engine
