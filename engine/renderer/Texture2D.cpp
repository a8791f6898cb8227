/*
 * Holds a picture as a pixel size, an optional RGBA copy and a pixels-per-point ratio. The init
 * methods check their input before writing a field, so a refused call leaves the texture as it
 * was. Sizes in points are worked out on demand from the ratio.
 */
#include "engine/renderer/Texture2D.h"

#include <cmath>

#include "engine/base/Window.h"
#include "engine/image/Image.h"

namespace engine {

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    if (!initWithData(image->getData(), image->getDataLen(), image->getWidth(), image->getHeight())) {
        return false;
    }
    // Must follow initWithData, which sets _hasAlpha to true.
    _hasAlpha = image->hasAlpha();
    return true;
}

bool Texture2D::initWithData(const unsigned char* rgba, std::size_t length, int pixelsWide,
                             int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::MAX_DIMENSION ||
        pixelsHigh > Image::MAX_DIMENSION) {
        return false;
    }
    // Four bytes per pixel: 2 x 3 pixels need 24 bytes. Extra input is ignored; less is refused.
    const std::size_t needed =
        static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh) * 4u;
    if (length < needed) return false;
    _pixels.assign(rgba, rgba + needed);
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _hasAlpha = true;
    return true;
}

bool Texture2D::initBlank(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::MAX_DIMENSION ||
        pixelsHigh > Image::MAX_DIMENSION) {
        return false;
    }
    _pixels.clear();
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _hasAlpha = true;
    return true;
}

void Texture2D::setPixelsPerPoint(float pixelsPerPoint) {
    if (std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0.f) _pixelsPerPoint = pixelsPerPoint;
}

float Texture2D::getPixelsPerPoint() const {
    // The result is above 0 on each path, so getContentSize can divide by it: 200 pixels at 2 per
    // point make 100 points.
    if (_pixelsPerPoint > 0.f) return _pixelsPerPoint;
    const float scale = Window::getContentScaleFactor();
    return scale > 0.f ? scale : 1.f;
}

Size Texture2D::getContentSize() const {
    return getContentSizeInPixels() / getPixelsPerPoint();
}

}  // namespace engine
