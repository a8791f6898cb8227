#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

// Textures by key. A file's key is its full path; look-ups also accept the name it was loaded
// by. The cache holds one reference to each texture. Reached through
// Director::getTextureCache().
class TextureCache : public Ref {
public:
    ENGINE_CREATE_FUNC(TextureCache)

    TextureCache();
    ~TextureCache() override;
    bool init() { return true; }

    // Decodes the PNG or JPEG file found on the search paths; null when missing or bad.
    // A texture already cached for the file is returned as it is.
    Texture2D* addImage(const std::string& path);
    // A texture of the image under the key; an existing texture of the key is returned as it is.
    Texture2D* addImage(Image* image, const std::string& key);
    // Puts a texture made elsewhere under a key (replacing what the key held).
    void addTexture(Texture2D* texture, const std::string& key);

    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

private:
    std::string keyFor(const std::string& name) const;

    std::map<std::string, Texture2D*> _textures;
};

}  // namespace engine
