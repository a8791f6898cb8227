/*
 * Draws in software into a buffer of four bytes per pixel, red, green, blue and alpha, stored top
 * row first. begin puts the picture on a shared stack whose last entry is current(), and end takes
 * it off and passes the buffer to the texture that the sprite shows. Colours, gradients, pictures
 * and frames all go through paint, which finds the covered pixels and asks a shader for each one's
 * colour; text goes through paintGlyph instead. Both paths end in blend, respect the innermost
 * clip and work in pixels, after world coordinates are scaled by the pixels per point.
 */
#include "engine/2d/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/base/UIThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// Render textures begun and not yet ended, innermost last.
std::vector<RenderTexture*>& drawingStack() {
    static std::vector<RenderTexture*> stack;
    return stack;
}

std::uint8_t toByte(float v) {
    // Infinity gives 0 as well, not 255; a finite 0.5 becomes 127.5 and rounds to 128.
    if (!std::isfinite(v)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->initWithWidthAndHeight(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    auto& stack = drawingStack();
    // A picture destroyed between begin and end must leave the stack, or current() would keep
    // pointing at freed memory.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    noteStackChanged();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    // The limit also bounds the buffer: 4096 * 4096 * 4 bytes is 64 MiB, well inside the range of
    // the size arithmetic.
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) return false;
    _width = width;
    _height = height;
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
    // Filled before the texture is made, so on a first init the texture starts out with the clear
    // colour.
    clear(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    auto* texture = Texture2D::create();
    if (!texture || !texture->initWithData(_pixels.data(), _pixels.size(), width, height)) return false;
    _texture.reset(texture);
    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) return false;
    _sprite.reset(sprite);
    setContentSize(texture->getContentSize());
    return true;
}

void RenderTexture::begin() {
    // A second begin is ignored, which keeps each picture on the stack at most once and preserves
    // the clips and the visit count of the drawing under way.
    if (_drawing) return;
    _drawing = true;
    _clips.clear();
    _visited = 0;
    // Drawings nest: a picture begun while another is drawing becomes current, and the outer one
    // takes over again when the inner one ends.
    drawingStack().push_back(this);
    noteStackChanged();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Runs while drawing is on, so clear only fills the buffer and the texture is refreshed once,
    // in end.
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!_drawing) return;
    _drawing = false;
    auto& stack = drawingStack();
    // Removes this picture wherever it stands in the stack, so ending an outer picture before an
    // inner one leaves the inner one current.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    noteStackChanged();
    if (_texture) _texture->initWithData(_pixels.data(), _pixels.size(), _width, _height);
}

void RenderTexture::noteStackChanged() {
    // s_current mirrors the top of the stack, so every change to the stack has to be followed by
    // this call.
    auto& stack = drawingStack();
    s_current = stack.empty() ? nullptr : stack.back();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const std::uint8_t px[4] = {toByte(r), toByte(g), toByte(b), toByte(a)};
    // Fills the whole buffer whatever clip is in force, and does nothing while the buffer is still
    // empty.
    for (std::size_t i = 0; i + 3 < _pixels.size(); i += 4) std::copy(px, px + 4, &_pixels[i]);
    // While drawing, the refresh is left to end; outside a drawing nothing else would bring the
    // texture up to date.
    if (_texture && !_drawing) _texture->initWithData(_pixels.data(), _pixels.size(), _width, _height);
}

Image* RenderTexture::newImage() const {
    auto* image = new Image();
    // Reads the buffer rather than the texture, so an image taken between begin and end already
    // has what was painted so far.
    if (!image->initWithRawData(_pixels.data(), _pixels.size(), _width, _height)) {
        image->release();
        return nullptr;
    }
    return image;
}

Texture2D* RenderTexture::getTexture() const {
    return _texture.get();
}

Sprite* RenderTexture::getSprite() const {
    return _sprite.get();
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback) {
    const bool jpeg = Image::formatForFileName(fileName) == Image::Format::JPG;
    return saveToFile(fileName, jpeg ? Image::Format::JPG : Image::Format::PNG, isRGBA, std::move(callback));
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool isRGBA,
                               SaveCallback callback) {
    FileUtils* files = FileUtils::getInstance();
    const std::string clean = FileUtils::normalizePath(fileName);
    // The tests on the cleaned path refuse one that climbs out with a leading "../" or that names
    // a folder instead of a file. A zero character is refused because C-style path functions would
    // stop there and use a shorter name.
    if (fileName.empty() || fileName.find('\0') != std::string::npos ||
        FileUtils::isAbsolutePath(fileName) || clean.empty() || clean == "." || clean == ".." ||
        clean.compare(0, 3, "../") == 0 || clean.back() == '/') {
        log("RenderTexture: refusing to save to \"%s\": not a file inside the writable folder",
            fileName.c_str());
        return false;
    }
    const std::string fullPath = files->getWritablePath() + clean;
    const std::size_t slash = clean.rfind('/');
    // For "shots/day/a.png" this asks for the folder "shots/day". The folder and the write both
    // take the relative path; fullPath is for the log and the callback.
    if (slash != std::string::npos) files->createDirectory(clean.substr(0, slash));

    std::vector<unsigned char> bytes =
        format == Image::Format::JPG ? Image::encodeJPEG(_pixels.data(), _width, _height)
                                     : Image::encodePNG(_pixels.data(), _width, _height, isRGBA);
    const bool written = !bytes.empty() && files->writeDataToFile(bytes, clean);
    if (!written) log("RenderTexture: could not write \"%s\"", fullPath.c_str());
    if (callback) {
        // The queued call holds a reference, so the picture outlives the wait even if its other
        // owners let go of it.
        RefPtr<RenderTexture> self(this);
        runOnUIThread([self, callback, fullPath] { callback(self.get(), fullPath); });
    }
    return written;
}

}  // namespace engine

namespace engine {

Color4B RenderTexture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    // y counts from the top here, as the rows are stored, so there is no flip as in paint. In a
    // picture 100 wide, (2, 3) starts at byte (3 * 100 + 2) * 4 = 1208.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4u;
    return Color4B(_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]);
}

// Both factors are bytes, so each is divided by 255: alpha 128 on a node of opacity 128 gives
// about 0.502 * 0.502 = 0.252.
Color4F RenderTexture::shade(const Node* node, const Color4B& color) {
    const Color3B& tint = node->getDisplayedColor();
    return Color4F(color.r / 255.f * tint.r / 255.f, color.g / 255.f * tint.g / 255.f, color.b / 255.f * tint.b / 255.f,
                   color.a / 255.f * node->getDisplayedOpacity() / 255.f);
}

// Source-over for straight colours, with i the index of the pixel's red byte. Each channel is
// weighted by its alpha and divided by the resulting alpha. Half-opaque white over opaque black
// gives (1 * 0.5 + 0) / 1 = 0.5, stored as 128; over a transparent pixel it gives 0.5 / 0.5 = 1,
// so the colour stays full white and only the alpha is 128.
void RenderTexture::blend(std::size_t i, const Color4F& src) {
    const float sa = std::clamp(src.a, 0.f, 1.f);
    // Past this point outA is above zero, so the division below is defined; a not-a-number alpha
    // stops here too.
    if (!(sa > 0.f)) return;
    const float da = _pixels[i + 3] / 255.f;
    const float outA = sa + da * (1.f - sa);
    const float srcC[3] = {src.r, src.g, src.b};
    for (int c = 0; c < 3; ++c) {
        const float dc = _pixels[i + c] / 255.f;
        _pixels[i + c] = toByte((std::clamp(srcC[c], 0.f, 1.f) * sa + dc * da * (1.f - sa)) / outA);
    }
    _pixels[i + 3] = toByte(outA);
}

void RenderTexture::setPixelsPerPoint(float k) {
    // A zero scale would flatten every transform and leave paint with nothing to invert.
    if (std::isfinite(k) && k > 0.f && k <= static_cast<float>(MAX_SIZE)) _pixelsPerPoint = k;
}

// Works backwards from the picture: the transformed rectangle's bounding box gives the candidate
// pixels, and each centre is taken back into local space to see whether it really lies inside.
// This handles rotation and skew without leaving holes.
void RenderTexture::paint(const AffineTransform& worldTransform, const Rect& local, const Shader& shader) {
    if (!_drawing || !shader || !(local.size.width > 0.f) || !(local.size.height > 0.f)) return;
    const float k = _pixelsPerPoint;
    // From here on toWorld leads to pixels, not points, so the box, the centres and the stored
    // clips share one unit.
    const AffineTransform toWorld = AffineTransform{k, 0.f, 0.f, k, 0.f, 0.f} * worldTransform;
    const Rect box = toWorld.apply(local);
    if (!std::isfinite(box.getMinX()) || !std::isfinite(box.getMinY()) || !std::isfinite(box.getMaxX()) ||
        !std::isfinite(box.getMaxY())) {
        return;
    }
    // World y grows upwards, rows downwards: world row band [y, y + 1) is row height - 1 - y.
    // Clamped before the casts: a box far outside the picture stays in int range.
    const auto column = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, 0.f, static_cast<float>(limit)));
    };
    // Rounded outwards so that no partly covered column is missed: a box from 2.3 to 5.1 gives
    // columns 2 to 5, with x1 = 6 left out of the loop.
    const int x0 = column(std::floor(box.getMinX()), _width);
    const int x1 = column(std::ceil(box.getMaxX()), _width);
    const int y0 = column(std::floor(box.getMinY()), _height);
    const int y1 = column(std::ceil(box.getMaxY()), _height);
    if (x0 >= x1 || y0 >= y1) return;
    const bool clipped = !_clips.empty();
    const Rect clip = clipped ? _clips.back() : Rect();
    const AffineTransform toLocal = toWorld.inverse();
    const float minX = local.getMinX(), minY = local.getMinY();
    const float w = local.size.width, h = local.size.height;
    Color4F color;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (clipped && !(centre.x >= clip.getMinX() && centre.x < clip.getMaxX() && centre.y >= clip.getMinY() &&
                             centre.y < clip.getMaxY())) {
                continue;
            }
            const Vec2 p = toLocal.apply(centre);
            const float u = (p.x - minX) / w, v = (p.y - minY) / h;
            // The far edges are excluded, so a centre on the edge shared by two adjoining
            // rectangles belongs to one of them and is not blended twice. This also drops the
            // corners of a rotated rectangle's bounding box.
            if (!(u >= 0.f && u < 1.f && v >= 0.f && v < 1.f)) continue;
            // color is reused from pixel to pixel, so a shader that returns true has to have
            // written it.
            if (!shader(u, v, &color)) continue;
            const std::size_t row = static_cast<std::size_t>(_height - 1 - y);
            blend((row * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4u, color);
        }
    }
}

void RenderTexture::pushClip(const Rect& worldBox) {
    const float k = _pixelsPerPoint;
    // Converted to pixels once, at the push; changing the pixels per point afterwards does not
    // rescale boxes already pushed.
    Rect box(worldBox.origin.x * k, worldBox.origin.y * k, worldBox.size.width * k, worldBox.size.height * k);
    if (!_clips.empty()) {
        const Rect& outer = _clips.back();
        const float minX = std::max(box.getMinX(), outer.getMinX()), minY = std::max(box.getMinY(), outer.getMinY());
        const float maxX = std::min(box.getMaxX(), outer.getMaxX()), maxY = std::min(box.getMaxY(), outer.getMaxY());
        // Storing the intersection lets painting test the last box alone. An outer 0 to 100 and an
        // inner 80 to 150 leave 80 to 100; boxes that don't meet get size 0, which no pixel centre
        // can fall in.
        box = Rect(minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY));
    }
    _clips.push_back(box);
}

void RenderTexture::popClip() {
    // begin empties the list, so a pop may find nothing to remove; calling pop_back on an empty
    // vector would be undefined.
    if (!_clips.empty()) _clips.pop_back();
}

void RenderTexture::paintColor(const AffineTransform& toWorld, const Rect& local, const Color4F& color) {
    if (!(color.a > 0.f)) return;
    paint(toWorld, local, [&color](float, float, Color4F* out) {
        *out = color;
        return true;
    });
}

void RenderTexture::paintGradient(const AffineTransform& toWorld, const Rect& local, const Color4F& start,
                                  const Color4F& end, const Vec2& direction) {
    // Along the direction from the corner where it starts: t = 0 there, 1 at the far corner.
    const float dx = direction.x, dy = direction.y;
    const float ext = std::fabs(dx) + std::fabs(dy);
    // Without a direction there is nothing to run along, and t would be a division by zero.
    if (!(ext > 0.f)) return paintColor(toWorld, local, start);
    // The lowest value u * dx + v * dy takes over the rectangle. For (0, -1) it is -1 and ext is
    // 1, so the top, v = 1, gives t = 0 and the bottom, v = 0, gives t = 1. The direction's length
    // cancels out.
    const float base = std::min(0.f, dx) + std::min(0.f, dy);
    paint(toWorld, local, [&](float u, float v, Color4F* out) {
        const float t = std::clamp((u * dx + v * dy - base) / ext, 0.f, 1.f);
        *out = Color4F(start.r + (end.r - start.r) * t, start.g + (end.g - start.g) * t,
                       start.b + (end.b - start.b) * t, start.a + (end.a - start.a) * t);
        return true;
    });
}

void RenderTexture::paintPicture(const AffineTransform& toWorld, const Rect& local, Texture2D* texture,
                                 const Rect& texRect, bool rotated, bool flippedX, bool flippedY, const Color4F& tint) {
    // An empty Mask tests false in the version below, so no point is held back.
    paintPicture(toWorld, local, texture, texRect, rotated, flippedX, flippedY, tint, Mask());
}

void RenderTexture::paintPicture(const AffineTransform& toWorld, const Rect& local, Texture2D* texture,
                                 const Rect& texRect, bool rotated, bool flippedX, bool flippedY, const Color4F& tint,
                                 const Mask& mask) {
    if (!texture || !texture->hasPixelData() || !(tint.a > 0.f)) return;
    const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    const std::vector<unsigned char>& px = texture->getPixelData();
    // The shader indexes the buffer with no check of its own, so the buffer must hold every pixel
    // the dimensions promise.
    if (tw <= 0 || th <= 0 || px.size() < static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4u) return;
    // Rectangles are in points; the texture's pixels may be denser.
    const Size points = texture->getContentSize();
    // A texture 200 pixels wide that measures 100 points gives sx = 2, so point 30 is read at
    // pixel 60.
    const float sx = points.width > 0.f ? tw / points.width : 1.f;
    const float sy = points.height > 0.f ? th / points.height : 1.f;
    paint(toWorld, local, [&](float u, float v, Color4F* out) {
        // The mask is asked before the flips, with the point as it lies on the node, so flipping
        // the picture does not flip the masked shape.
        if (mask && !mask(Vec2(local.getMinX() + u * local.size.width, local.getMinY() + v * local.size.height))) {
            return false;
        }
        if (flippedX) u = 1.f - u;
        if (flippedY) v = 1.f - v;
        // Point of the picture from its top left, then where it is stored.
        const float across = u * texRect.size.width, down = (1.f - v) * texRect.size.height;
        // texRect keeps the upright size even when the picture is stored turned. For origin (10,
        // 20) and size 30 by 8, the picture's top left is read at (10 + 8, 20), the top right of
        // the stored area, and moving right in the picture moves down in the texture.
        const float tx = rotated ? texRect.origin.x + (texRect.size.height - down) : texRect.origin.x + across;
        const float ty = rotated ? texRect.origin.y + across : texRect.origin.y + down;
        // A centre exactly on an edge can give a coordinate equal to the texture's size, for
        // example v = 0 on its lowest row; the clamp brings it back to the last pixel.
        const int ix = std::clamp(static_cast<int>(std::floor(tx * sx)), 0, tw - 1);
        const int iy = std::clamp(static_cast<int>(std::floor(ty * sy)), 0, th - 1);
        const std::size_t i = (static_cast<std::size_t>(iy) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(ix)) * 4u;
        *out = Color4F(px[i] / 255.f * tint.r, px[i + 1] / 255.f * tint.g, px[i + 2] / 255.f * tint.b,
                       px[i + 3] / 255.f * tint.a);
        return true;
    });
}

}  // namespace engine

namespace engine {

void RenderTexture::paintFrame(const Node* node, SpriteFrame* frame, const Color4B& tint) {
    if (!node || !frame) return;
    const Size& original = frame->getOriginalSize();
    const Rect& rect = frame->getRect();
    const Size& content = node->getContentSize();
    if (!(original.width > 0.f) || !(original.height > 0.f)) return;
    // Frame units to node units: content 200 wide over an original width of 100 gives kx = 2.
    const float kx = content.width / original.width, ky = content.height / original.height;
    // The offset is measured between centres. A 60 by 40 part in a 100 by 100 original with offset
    // (5, -10) starts at (20 + 5, 30 - 10) = (25, 20), before scaling by kx and ky.
    const Vec2 at((original.width - rect.size.width) / 2.f + frame->getOffset().x,
                  (original.height - rect.size.height) / 2.f + frame->getOffset().y);
    paintPicture(node->getNodeToWorldTransform(),
                 Rect(at.x * kx, at.y * ky, rect.size.width * kx, rect.size.height * ky), frame->getTexture(), rect,
                 frame->isRotated(), false, false, shade(node, tint));
}

}  // namespace engine

namespace engine {

void RenderTexture::paintGlyph(const Font::Glyph& glyph, int penX, int penY, const Color4F& color) {
    // penY counts pixels from the bottom, as world y does; the glyph's rows go down from its top.
    const int left = penX + glyph.left;
    // With penY 10 and top 8 the first row is y = 17, and the eighth is y = 10, just above the
    // baseline.
    const int topFromBottom = penY + glyph.top - 1;
    const bool clipped = !_clips.empty();
    const Rect clip = clipped ? _clips.back() : Rect();
    for (int row = 0; row < glyph.rows; ++row) {
        const int y = topFromBottom - row;
        if (y < 0 || y >= _height) continue;
        // The same half-open test on pixel centres as in paint, so text and pictures are cut along
        // the same line.
        if (clipped && !(y + 0.5f >= clip.getMinY() && y + 0.5f < clip.getMaxY())) continue;
        const std::uint8_t* cover = glyph.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width);
        const std::size_t rowStart = static_cast<std::size_t>(_height - 1 - y) * static_cast<std::size_t>(_width);
        for (int col = 0; col < glyph.width; ++col) {
            if (cover[col] == 0) continue;
            const int x = left + col;
            if (x < 0 || x >= _width) continue;
            if (clipped && !(x + 0.5f >= clip.getMinX() && x + 0.5f < clip.getMaxX())) continue;
            Color4F c = color;
            // Coverage scales the alpha and leaves the colour alone, which gives smooth edges:
            // coverage 128 of an opaque colour blends at about 0.502.
            c.a *= cover[col] / 255.f;
            blend((rowStart + static_cast<std::size_t>(x)) * 4u, c);
        }
    }
}

void RenderTexture::paintText(const AffineTransform& worldTransform, const Rect& local, Font* font, float fontSize,
                              const TextLayout& layout, const TextStyle& style) {
    // The fill colour's alpha decides for the outline too: with a transparent fill neither is
    // painted.
    if (!_drawing || !font || !font->hasFace() || layout.lines.empty() || !(style.color.a > 0.f)) return;
    const float k = _pixelsPerPoint;
    const AffineTransform toPixels = AffineTransform{k, 0.f, 0.f, k, 0.f, 0.f} * worldTransform;
    // Glyphs are rasterised at the size the transform gives them, and stay upright.
    const float scale = std::sqrt(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
    const float pixelSizeF = fontSize * scale;
    if (!std::isfinite(pixelSizeF) || pixelSizeF < 1.f) return;
    const int pixelSize = std::min(Font::kMaxPixelSize, static_cast<int>(std::lround(pixelSizeF)));
    const Rect bounds = toPixels.apply(local);
    // Skips text far from the picture before any glyph is asked of the font; the right and top
    // edges allow a margin of four glyph sizes.
    if (!std::isfinite(bounds.getMinX()) || !std::isfinite(bounds.getMinY()) || bounds.getMaxX() < 0.f ||
        bounds.getMaxY() < 0.f || bounds.getMinX() > static_cast<float>(_width) + pixelSizeF * 4.f ||
        bounds.getMinY() > static_cast<float>(_height) + pixelSizeF * 4.f) {
        return;
    }

    const float blockHeight = layout.height();
    float top = local.getMaxY();
    // The centred block has equal space above and below: a height of 100 from 0 with a block of 40
    // gives top = 70, so the text fills 30 to 70.
    if (style.vAlignment == TextVAlignment::CENTER) top = local.getMinY() + (local.size.height + blockHeight) / 2.f;
    if (style.vAlignment == TextVAlignment::BOTTOM) top = local.getMinY() + blockHeight;
    // At least one pixel when an outline is wanted: the loops below step by this value and would
    // never finish with 0. Without an outline, pass 0 is left out.
    const int outline = style.outlineWidth > 0.f ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * scale))) : 0;

    // All outlines are painted before any fill, so a glyph's outline cannot cover the fill of its
    // neighbour.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const Color4F& color = pass == 0 ? style.outlineColor : style.color;
        for (std::size_t n = 0; n < layout.lines.size(); ++n) {
            const TextLayout::Line& line = layout.lines[n];
            float x = local.getMinX();
            if (style.hAlignment == TextHAlignment::CENTER) x += (local.size.width - line.width) / 2.f;
            if (style.hAlignment == TextHAlignment::RIGHT) x += local.size.width - line.width;
            // With top 70, ascent 16 and line height 20, the baselines are at 54, 34 and so on
            // downwards.
            const float baseline = top - layout.lineHeight * static_cast<float>(n) - layout.ascent;
            for (char32_t cp : line.text) {
                const Vec2 pen = toPixels.apply(Vec2(x, baseline));
                // Advanced before the checks below, so spaces and characters without a glyph still
                // take up their width. x stays in local units, so the pens follow a rotated line
                // even though the glyphs stay upright.
                x += font->advance(cp) * fontSize;
                if (cp == U' ') continue;
                const Font::Glyph* glyph = font->glyph(cp, pixelSize);
                if (!glyph || glyph->coverage.empty() || !std::isfinite(pen.x) || !std::isfinite(pen.y)) continue;
                // Limited before rounding, so that the conversion to int and the offsets added
                // later cannot overflow.
                const int px = static_cast<int>(std::lround(std::clamp(pen.x, -1e6f, 1e6f)));
                const int py = static_cast<int>(std::lround(std::clamp(pen.y, -1e6f, 1e6f)));
                if (pass == 1) {
                    paintGlyph(*glyph, px, py, color);
                    continue;
                }
                // Eight copies around the glyph: an outline of 2 uses offsets -2, 0 and 2 on each
                // axis, leaving out (0, 0), where the fill goes.
                for (int dy = -outline; dy <= outline; dy += outline) {
                    for (int dx = -outline; dx <= outline; dx += outline) {
                        if (dx != 0 || dy != 0) paintGlyph(*glyph, px + dx, py + dy, color);
                    }
                }
            }
        }
    }
}

}  // namespace engine
