#pragma once

#include <functional>
#include <string>

#include "engine/2d/Node.h"
#include "engine/image/Image.h"

namespace engine {

class Sprite;
class Texture2D;

// An off-screen picture that nodes are drawn into between begin() and end(). There is no
// renderer yet: the picture holds its clear colour (transparent by default), whatever is
// visited. Saving writes a real picture file of the texture's size.
class RenderTexture : public Node {
public:
    static constexpr int MAX_SIZE = 4096;

    // Null for a size outside 1..MAX_SIZE.
    static RenderTexture* create(int width, int height);

    RenderTexture();
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return _drawing; }
    // Fills the picture with the colour (0..1 each).
    void clear(float r, float g, float b, float a);
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    // The nodes visited since the last begin.
    int getVisitedNodeCount() const { return _visited; }

    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;
    // Writes the picture as PNG (with alpha when isRGBA) or JPEG under the writable path.
    // The file name is a relative path that stays inside the writable folder; anything else is
    // refused (false, no callback). After a write, success or not, the callback runs on the UI
    // thread (at the start of the next frame) with the full path; the file is there when the
    // write succeeded. Returns whether the file was written.
    bool saveToFile(const std::string& fileName, Image::Format format = Image::Format::PNG,
                    bool isRGBA = true, SaveCallback callback = nullptr);
    // The format from the extension (".jpg"/".jpeg" give JPEG, anything else PNG).
    bool saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback = nullptr);

    // A new image of the picture (the caller owns the one reference).
    Image* newImage() const;
    Texture2D* getTexture() const;
    Sprite* getSprite() const;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    // Called by visited nodes while drawing.
    static RenderTexture* current();
    void noteVisit() { ++_visited; }

private:
    int _width = 0;
    int _height = 0;
    bool _drawing = false;
    int _visited = 0;
    Color4F _clearColor{0.f, 0.f, 0.f, 0.f};
    std::vector<unsigned char> _pixels;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
};

}  // namespace engine
