/*
 * Turns JSON sheets into named sprite frames and keeps them in one map, with a reference held by
 * hand for each entry. loadFile reads the text and loadContent either follows a list of further
 * sheets, calling loadFile again one level deeper, or settles on a texture and builds the frames
 * from it. Sheets give pixels and frames hold points, so the texture's scale must be set before
 * any frame is made. A second map remembers which names came from which sheet, for removal by
 * sheet.
 */
#include "engine/2d/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <rapidjson/document.h>

#include "engine/2d/Director.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Lists of sheets may name lists; this deep and no deeper (a list naming itself ends here).
constexpr int kMaxDepth = 4;

// Needs an array of exactly count finite numbers, none beyond a million in size. Elements before a
// bad one have already been written when it returns false, so out may be partly changed.
bool readNumbers(const rapidjson::Value& value, float* out, rapidjson::SizeType count) {
    if (!value.IsArray() || value.Size() != count) return false;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!value[i].IsNumber()) return false;
        const double d = value[i].GetDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// A frame entry's "rect" and "rotated".
bool readFrameRect(const rapidjson::Value& entry, float* rect, bool* rotated) {
    // The rectangle is required; a "rotated" that is absent or not a boolean reads as false.
    if (!entry.IsObject() || !entry.HasMember("rect") || !readNumbers(entry["rect"], rect, 4)) return false;
    *rotated = entry.HasMember("rotated") && entry["rotated"].IsBool() && entry["rotated"].GetBool();
    return true;
}

SpriteFrameCache* g_instance = nullptr;

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    // Cleared so that the next getInstance builds a new, empty cache instead of returning the
    // deleted one.
    g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // Retained before the old entry is released: when the same frame is filed again under its
    // name, releasing first could destroy it.
    frame->retain();
    frame->setName(name);
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        SpriteFrame* old = it->second;
        it->second = frame;
        old->release();
        return;
    }
    _frames.emplace(name, frame);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    return loadFile(sheetFile, 0);
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& json, Texture2D* texture,
                                                      const std::string& sheetName) {
    return loadContent(json, texture, sheetName, 0);
}

bool SpriteFrameCache::loadFile(const std::string& sheetFile, int depth) {
    // The first file has depth 0, so depths 0 to 4 are read and a list that names itself is
    // refused at depth 5. That failure travels back up as false.
    if (depth > kMaxDepth) {
        log("SpriteFrameCache: sheet lists nested too deep at \"%s\"", sheetFile.c_str());
        return false;
    }
    const std::string json = FileUtils::getInstance()->getStringFromFile(sheetFile);
    // An empty file is treated like a missing one.
    if (json.empty()) {
        log("SpriteFrameCache: no sheet \"%s\"", sheetFile.c_str());
        return false;
    }
    return loadContent(json, nullptr, sheetFile, depth);
}

bool SpriteFrameCache::loadContent(const std::string& json, Texture2D* texture,
                                   const std::string& sheetName, int depth) {
    rapidjson::Document doc;
    if (!readJson(json, doc) || !doc.IsObject()) {
        log("SpriteFrameCache: sheet \"%s\" is not a JSON object", sheetName.c_str());
        return false;
    }

    // A "sheets" member takes precedence, and any "frames" beside it are not read. A bad entry
    // does not stop the loop: the remaining sheets are still loaded, and the result is true only
    // if all of them succeeded.
    if (doc.HasMember("sheets")) {
        const rapidjson::Value& sheets = doc["sheets"];
        if (!sheets.IsArray()) return false;
        bool all = true;
        for (const rapidjson::Value& entry : sheets.GetArray()) {
            if (!entry.IsString() || !loadFile(entry.GetString(), depth + 1)) all = false;
        }
        return all;
    }

    if (!doc.HasMember("frames") || !doc["frames"].IsObject()) {
        log("SpriteFrameCache: sheet \"%s\" has no frames", sheetName.c_str());
        return false;
    }
    const rapidjson::Value& frames = doc["frames"];

    // Holds a reference for the whole load, whether the texture was handed in or comes from the
    // cache.
    RefPtr<Texture2D> sheetTexture(texture);
    if (!sheetTexture) {
        std::string textureName;
        if (doc.HasMember("texture") && doc["texture"].IsString()) textureName = doc["texture"].GetString();
        TextureCache* cache = Director::getInstance()->getTextureCache();
        if (!textureName.empty() && FileUtils::getInstance()->isFileExist(textureName)) {
            sheetTexture.reset(cache->addImage(textureName));
        }
        if (!sheetTexture) {
            // The picture is missing: a blank texture of the sheet's size keeps every frame.
            const std::string key = textureName.empty() ? sheetName : textureName;
            // A texture already cached under this key is reused, so loading the same sheet again
            // does not make a second blank one.
            sheetTexture.reset(cache->getTextureForKey(key));
            if (!sheetTexture) {
                float size[2] = {0.f, 0.f};
                if (!doc.HasMember("size") || !readNumbers(doc["size"], size, 2)) {
                    // With no usable "size", the texture is made just large enough for the
                    // furthest frame edges. A rotated frame takes its height across and its width
                    // down: [10, 0, 30, 40] reaches 50 across and 30 down.
                    for (auto it = frames.MemberBegin(); it != frames.MemberEnd(); ++it) {
                        float r[4];
                        bool rotated = false;
                        if (!readFrameRect(it->value, r, &rotated)) continue;
                        size[0] = std::max(size[0], r[0] + (rotated ? r[3] : r[2]));
                        size[1] = std::max(size[1], r[1] + (rotated ? r[2] : r[3]));
                    }
                }
                auto* blank = Texture2D::create();
                // Rounded up, so a frame ending at 50.2 still lies inside a blank texture 51
                // pixels wide.
                if (!blank || !blank->initBlank(static_cast<int>(std::ceil(size[0])),
                                                static_cast<int>(std::ceil(size[1])))) {
                    log("SpriteFrameCache: sheet \"%s\" has no texture and no size", sheetName.c_str());
                    return false;
                }
                if (!key.empty()) cache->addTexture(blank, key);
                sheetTexture.reset(blank);
            }
        }
    }

    // The picture's pixels per point: the sheet's own, else one for a picture loaded here; a
    // texture handed in keeps its own.
    const double declared = doc.HasMember("scale") && doc["scale"].IsNumber() ? doc["scale"].GetDouble() : 0.0;
    // A scale that is zero, negative or above 16 counts as not declared.
    if (declared > 0.0 && declared <= 16.0) {
        sheetTexture->setPixelsPerPoint(static_cast<float>(declared));
    } else if (!texture) {
        sheetTexture->setPixelsPerPoint(1.f);
    }
    const float k = sheetTexture->getPixelsPerPoint();
    const float pixelsWide = static_cast<float>(sheetTexture->getPixelsWide());
    const float pixelsHigh = static_cast<float>(sheetTexture->getPixelsHigh());
    // Creates the sheet's entry if needed. Loading a sheet again adds to its earlier names, which
    // stay listed.
    std::set<std::string>& names = _framesOfSheet[sheetName];
    for (auto it = frames.MemberBegin(); it != frames.MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        const rapidjson::Value& entry = it->value;
        float r[4];
        bool rotated = false;
        // The order matters: r is filled in by readFrameRect, so its elements may only be tested
        // after that call has succeeded.
        if (name.empty() || !readFrameRect(entry, r, &rotated) || r[2] <= 0.f || r[3] <= 0.f ||
            r[0] < 0.f || r[1] < 0.f) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" skipped", name.c_str(), sheetName.c_str());
            continue;
        }
        const float usedW = rotated ? r[3] : r[2];
        const float usedH = rotated ? r[2] : r[3];
        // Checked in pixels, before the division by k, using the area the frame covers in the
        // texture: a rotated 30 by 40 frame needs 40 pixels across and 30 down.
        if (r[0] + usedW > pixelsWide || r[1] + usedH > pixelsHigh) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" lies outside its texture", name.c_str(),
                sheetName.c_str());
            continue;
        }
        float offset[2] = {0.f, 0.f};
        if (entry.HasMember("offset")) readNumbers(entry["offset"], offset, 2);
        float source[2] = {r[2], r[3]};
        if (entry.HasMember("sourceSize") &&
            (!readNumbers(entry["sourceSize"], source, 2) || source[0] <= 0.f || source[1] <= 0.f)) {
            // A failed read may have overwritten one element, so both go back to the trimmed size.
            source[0] = r[2];
            source[1] = r[3];
        }
        // Pixels become points here. With k = 2, the rectangle [20, 10, 60, 40] is stored as (10,
        // 5, 30, 20), and the offset and source size are halved likewise.
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            sheetTexture.get(), Rect(r[0] / k, r[1] / k, r[2] / k, r[3] / k), rotated,
            Vec2(offset[0] / k, offset[1] / k), Size(source[0] / k, source[1] / k));
        if (!frame) continue;
        addSpriteFrame(frame, name);
        names.insert(name);
    }
    // Skipped frames do not make the load fail; the result is true even if none was added.
    return true;
}

// The pointer is returned without an added reference, so a caller that needs the frame after its
// removal from the cache has to retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isSpriteFrameInCache(const std::string& name) const {
    return _frames.count(name) != 0;
}

// Only the frame map is changed. The name stays in its sheet's list, which does no harm because
// removing an unknown name returns early.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* frame = it->second;
    _frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetFile) {
    auto it = _framesOfSheet.find(sheetFile);
    if (it == _framesOfSheet.end()) return;
    // Copied because erasing the entry destroys the set being walked. Removal goes by name, so a
    // frame later filed under one of these names goes too, whichever sheet it came from.
    const std::set<std::string> names = it->second;
    _framesOfSheet.erase(it);
    for (const std::string& name : names) removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<SpriteFrame*> unused;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means the cache's own reference is the last one. Such frames are collected
        // first and released after the loop, so no frame is destroyed while the map is being
        // walked.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    for (SpriteFrame* frame : unused) frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> frames;
    // The entries are moved to a local map first, so the cache is already empty while the frames
    // are released.
    frames.swap(_frames);
    _framesOfSheet.clear();
    for (auto& entry : frames) entry.second->release();
}

}  // namespace engine
