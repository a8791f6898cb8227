#pragma once

#include <functional>
#include <string>

#include "engine/2d/Font.h"
#include "engine/2d/Node.h"
#include "engine/image/Image.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

// An off-screen picture that nodes are drawn into between begin() and end(): visiting a node
// meanwhile paints its visible subtree in drawing order, source-over, at pixelsPerPoint pixels
// per point (1 unless set): world point (x, y) falls in the pixel x * k from the left,
// y * k from the bottom, and whatever lies outside the picture is clipped. Nodes that show something paint in their draw() through the
// paint operations below while current() is set; with no render texture drawing they do nothing.
// Saving writes a real picture file of the texture's size.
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

    // Finite and above 0, else ignored. Set it before painting: a screenshot at a frame's pixel
    // size has the frame's pixels per design point.
    void setPixelsPerPoint(float k);
    float getPixelsPerPoint() const { return _pixelsPerPoint; }

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    // Called by every visited node: inline, as the answer is nearly always null.
    static RenderTexture* current() { return s_current; }
    void noteVisit() { ++_visited; }

    // --- painting, by the draw() of visited nodes. Each fills the part of the node's local
    // rectangle `local` that its world transform puts over the picture; a pixel is covered when
    // its centre is. Colours are straight (not premultiplied), 0..1.
    // The colour of a point of the rectangle: u, v in 0..1 from its bottom left; false leaves
    // the pixel as it is.
    using Shader = std::function<bool(float u, float v, Color4F* out)>;
    void paint(const AffineTransform& toWorld, const Rect& local, const Shader& shader);
    void paintColor(const AffineTransform& toWorld, const Rect& local, const Color4F& color);
    // From start to end along direction (a unit vector in local space; (0, -1): top to bottom).
    void paintGradient(const AffineTransform& toWorld, const Rect& local, const Color4F& start, const Color4F& end,
                       const Vec2& direction);
    // The texture's rectangle texRect (points, from its top left; rotated: stored turned 90
    // degrees clockwise) stretched over local, nearest pixel, each multiplied by tint (its
    // alpha the opacity). A texture without pixels paints nothing.
    void paintPicture(const AffineTransform& toWorld, const Rect& local, Texture2D* texture, const Rect& texRect,
                      bool rotated, bool flippedX, bool flippedY, const Color4F& tint);
    // The same, only where the mask (a point of the node's local space) says so.
    using Mask = std::function<bool(const Vec2& localPoint)>;
    void paintPicture(const AffineTransform& toWorld, const Rect& local, Texture2D* texture, const Rect& texRect,
                      bool rotated, bool flippedX, bool flippedY, const Color4F& tint, const Mask& mask);
    // A sprite frame over the node's content, scaled from the frame's original size (its
    // trimmed part where it sits), tinted by shade(node, tint).
    void paintFrame(const Node* node, SpriteFrame* frame, const Color4B& tint = Color4B::WHITE);
    // Glyphs of a laid-out text inside the local box, aligned in it, rasterised by the font at
    // the size the transform gives them (upright whatever the rotation); with an outline, each
    // glyph is first painted in outlineColor outlineWidth points around.
    struct TextStyle {
        TextHAlignment hAlignment = TextHAlignment::LEFT;
        TextVAlignment vAlignment = TextVAlignment::TOP;
        Color4F color{1.f, 1.f, 1.f, 1.f};
        Color4F outlineColor{0.f, 0.f, 0.f, 1.f};
        float outlineWidth = 0.f;
    };
    void paintText(const AffineTransform& toWorld, const Rect& local, Font* font, float fontSize,
                   const TextLayout& layout, const TextStyle& style);
    // The straight colour of the node for painting: its displayed colour times rgb, alpha times
    // its displayed opacity.
    static Color4F shade(const Node* node, const Color4B& color);

    // While a clipping node's subtree is visited, painting stays inside the world box given
    // (and inside every box pushed before it).
    void pushClip(const Rect& worldBox);
    void popClip();

    // Reads one pixel (x from the left, y from the top); transparent outside the picture.
    Color4B getPixel(int x, int y) const;

    void draw() override {}

private:
    // The innermost begun render texture (the drawing stack's top), or null.
    static inline RenderTexture* s_current = nullptr;
    static void noteStackChanged();
    void blend(std::size_t offset, const Color4F& src);
    void paintGlyph(const Font::Glyph& glyph, int penX, int penY, const Color4F& color);

    int _width = 0;
    int _height = 0;
    bool _drawing = false;
    int _visited = 0;
    float _pixelsPerPoint = 1.f;
    Color4F _clearColor{0.f, 0.f, 0.f, 0.f};
    std::vector<unsigned char> _pixels;
    std::vector<Rect> _clips;  // in pixels, innermost last, each already inside the ones before
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
};

}  // namespace engine
