#include "engine/2d/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/2d/Sprite.h"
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
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) return false;
    _width = width;
    _height = height;
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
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
    if (_drawing) return;
    _drawing = true;
    _visited = 0;
    drawingStack().push_back(this);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!_drawing) return;
    _drawing = false;
    auto& stack = drawingStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (_texture) _texture->initWithData(_pixels.data(), _pixels.size(), _width, _height);
}

RenderTexture* RenderTexture::current() {
    auto& stack = drawingStack();
    return stack.empty() ? nullptr : stack.back();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const std::uint8_t px[4] = {toByte(r), toByte(g), toByte(b), toByte(a)};
    for (std::size_t i = 0; i + 3 < _pixels.size(); i += 4) std::copy(px, px + 4, &_pixels[i]);
    if (_texture && !_drawing) _texture->initWithData(_pixels.data(), _pixels.size(), _width, _height);
}

Image* RenderTexture::newImage() const {
    auto* image = new Image();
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
    if (fileName.empty() || fileName.find('\0') != std::string::npos ||
        FileUtils::isAbsolutePath(fileName) || clean.empty() || clean == "." || clean == ".." ||
        clean.compare(0, 3, "../") == 0 || clean.back() == '/') {
        log("RenderTexture: refusing to save to \"%s\": not a file inside the writable folder",
            fileName.c_str());
        return false;
    }
    const std::string fullPath = files->getWritablePath() + clean;
    const std::size_t slash = clean.rfind('/');
    if (slash != std::string::npos) files->createDirectory(clean.substr(0, slash));

    std::vector<unsigned char> bytes =
        format == Image::Format::JPG ? Image::encodeJPEG(_pixels.data(), _width, _height)
                                     : Image::encodePNG(_pixels.data(), _width, _height, isRGBA);
    const bool written = !bytes.empty() && files->writeDataToFile(bytes, clean);
    if (!written) log("RenderTexture: could not write \"%s\"", fullPath.c_str());
    if (callback) {
        RefPtr<RenderTexture> self(this);
        runOnUIThread([self, callback, fullPath] { callback(self.get(), fullPath); });
    }
    return written;
}

}  // namespace engine
