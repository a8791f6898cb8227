#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;

// A picture the sprites show. Nothing is uploaded anywhere: it keeps its size and, when made
// from pixels, a copy of them (RGBA8, rows from the top).
class Texture2D : public Ref {
public:
    ENGINE_CREATE_FUNC(Texture2D)

    Texture2D();
    ~Texture2D() override;
    bool init() { return true; }

    bool initWithImage(Image* image);
    bool initWithData(const unsigned char* rgba, std::size_t length, int pixelsWide, int pixelsHigh);
    // A texture of the size without pixels (it stands in for a picture that is missing).
    bool initBlank(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    }
    // In points: the pixel size over the pixels per point.
    Size getContentSize() const;
    // Pixels per point: the picture's own once set (finite, above 0), else the director's
    // content scale factor. A sheet made for one pixel per point keeps its size in points
    // at every content scale.
    void setPixelsPerPoint(float pixelsPerPoint);
    float getPixelsPerPoint() const;

    bool hasPixelData() const { return !_pixels.empty(); }
    const std::vector<unsigned char>& getPixelData() const { return _pixels; }
    bool hasAlpha() const { return _hasAlpha; }

    // The key it has in the texture cache ("" when it is in none).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

private:
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    bool _hasAlpha = true;
    float _pixelsPerPoint = 0.f;  // 0: the content scale factor
    std::vector<unsigned char> _pixels;
    std::string _path;
};

}  // namespace engine
