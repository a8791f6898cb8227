#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from sheet descriptions (JSON files of our own):
//
//   { "texture": "sheets/dice.png", "size": [256, 256],
//     "scale": 1,                                              (optional, default 1)
//     "frames": { "dice/1.png": { "rect": [0, 0, 40, 40],
//                                 "rotated": false,            (optional)
//                                 "offset": [0, 0],            (optional)
//                                 "sourceSize": [40, 40] } } } (optional, default: rect size)
//
// A rect is x, y (from the top left of the texture, as the picture's rows are stored), width
// and height, in pixels of the picture, as are "size", "offset" and "sourceSize". "scale" is the
// picture's pixels per point: a sheet made for a content scale says so, and a sheet without it
// is one pixel per point and so stretched over a denser frame. Frames are kept in points, so a
// page shows the same at every frame size and content scale whichever sheet serves it.
// When the texture file cannot be loaded a blank texture of "size" stands in, so every frame
// still exists with its size. A file may instead list other sheet files to load:
//   { "sheets": ["sheets/dice.json", "sheets/ui.json"] }
// Frames that do not fit their texture (in pixels), or have no positive size, are skipped.
class SpriteFrameCache {
public:
    // The list of every sheet the game ships; load it once at start.
    static constexpr const char* ALL_SHEETS = "sheets/all.json";

    static SpriteFrameCache* getInstance();
    // Empties the cache (for tests and the host's shut-down).
    static void destroyInstance();

    // Files (and retains) the frame under the name, replacing an older one.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Loads a sheet description (or a list of them) found on the search paths. False when the
    // file is missing or malformed; frames loaded before an error stay.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    // The same from JSON text; the texture (when given) replaces the one the text names.
    bool addSpriteFramesWithFileContent(const std::string& json, Texture2D* texture = nullptr,
                                        const std::string& sheetName = "");

    // Null when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFrameInCache(const std::string& name) const;
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    // The frames that the sheet file added (as loaded, by the same name).
    void removeSpriteFramesFromFile(const std::string& sheetFile);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool loadFile(const std::string& sheetFile, int depth);
    bool loadContent(const std::string& json, Texture2D* texture, const std::string& sheetName,
                     int depth);

    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::set<std::string>> _framesOfSheet;
};

}  // namespace engine
