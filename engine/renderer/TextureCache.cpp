/*
 * Keeps one shared texture per key and owns one reference to each map entry. Files are resolved to
 * their full path first, so two names for the same file meet in one entry; decoding happens when
 * that entry is absent. Both addImage forms store through addTexture, which takes the reference,
 * and the remove methods take the entry out of the map before giving the reference back.
 */
#include "engine/renderer/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
}

// Falls back to the name itself, since keys given to addTexture or to the Image overload need not
// be files.
std::string TextureCache::keyFor(const std::string& name) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return full.empty() ? name : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: no file \"%s\"", path.c_str());
        return nullptr;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;
    RefPtr<Image> image(Image::create());
    if (!image || !image->initWithImageFile(full)) {
        log("TextureCache: cannot decode \"%s\"", path.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::create();
    if (!texture || !texture->initWithImage(image.get())) return nullptr;
    addTexture(texture, full);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) return nullptr;
    // The cache is asked before the image is checked, so a known key succeeds even with a null
    // image.
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    if (!image || image->isEmpty()) return nullptr;
    Texture2D* texture = Texture2D::create();
    if (!texture || !texture->initWithImage(image)) return nullptr;
    addTexture(texture, key);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    // Retained before the old entry is released: putting the same texture under its own key again
    // must not drop its last reference.
    texture->retain();
    texture->setPath(key);
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        Texture2D* old = it->second;
        it->second = texture;
        old->release();
        return;
    }
    _textures.emplace(key, texture);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    auto it = _textures.find(key);
    // The exact key goes first, which spares the file search and finds keys that are not paths.
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it = _textures.erase(it);
            // Gives back the one reference of the erased entry. The texture may be gone after
            // this, so the loop must not go on comparing; a texture held under two keys takes two
            // calls.
            texture->release();
            return;
        }
        ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (Texture2D* texture : unused) texture->release();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> textures;
    // The map is emptied before the first release, so whatever a release sets off sees an empty
    // cache and not a half-released one.
    textures.swap(_textures);
    for (auto& entry : textures) entry.second->release();
}

}  // namespace engine
