#include "engine/renderer/Texture2D.h"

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
    _hasAlpha = image->hasAlpha();
    return true;
}

bool Texture2D::initWithData(const unsigned char* rgba, std::size_t length, int pixelsWide,
                             int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::MAX_DIMENSION ||
        pixelsHigh > Image::MAX_DIMENSION) {
        return false;
    }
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

Size Texture2D::getContentSize() const {
    float scale = Window::getContentScaleFactor();
    if (!(scale > 0.f)) scale = 1.f;
    return getContentSizeInPixels() / scale;
}

}  // namespace engine
