// Arbitrary bytes as a sprite-sheet description, loaded as the game loads its sheets (a list of
// sheets may name the shipped ones). Nothing stays when the frames are removed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/2d/Director.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/renderer/TextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFileContent(json, nullptr, "fuzz-sheet");
    frames->removeSpriteFrames();
    if (frames->getSpriteFrameCount() != 0) std::abort();
    engine::AutoreleasePool::getInstance()->clear();
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    return 0;
}
