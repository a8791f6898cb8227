/*
 * Turns JSON scene descriptions into node trees and ActionTimelines. A name is resolved to a file
 * and read, or bytes are given directly; both ways meet in parseDocument, which demands an object
 * "root". Builder then walks the tree depth first, making each node, setting its properties,
 * adding its children and finally attaching callbacks. The timeline is read from the same document
 * by a separate call and refers to nodes by path. A bad property is logged and skipped so that the
 * rest still loads; a bad document gives null. Registered class factories are the state shared
 * between calls.
 */
#include "engine/scene/SceneLoader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

// Deeper nesting is left out: a description is hand-written, not a tree of thousands of levels.
constexpr int kMaxDepth = 64;
constexpr const char* kScenesFolder = "scenes/";

// A static inside the function is created on first use, so classes can be registered from static
// initialisers in other source files, whatever order those run in.
std::map<std::string, SceneLoader::ClassFactory>& classRegistry() {
    static std::map<std::string, SceneLoader::ClassFactory> registry;
    return registry;
}

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the tail. The match is case-sensitive.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The order is the order of search. "menu" gives "scenes/menu.json"; "menu.json" gives "menu.json"
// and then "scenes/menu.json", so a name with the extension may point outside the folder. An empty
// name gives no candidates, and thus no file.
std::vector<std::string> candidatesFor(const std::string& name) {
    std::vector<std::string> names;
    if (name.empty()) return names;
    if (endsWith(name, ".json")) {
        names.push_back(name);
        names.push_back(kScenesFolder + name);
    } else {
        names.push_back(kScenesFolder + name + ".json");
    }
    return names;
}

// --- reading values

bool readNumber(const Json& v, float& out) {
    // Takes whole and fractional numbers up to 1e9 either way; the limit is tested on the double,
    // before the narrowing to float. The output is untouched on failure, which the scale readers
    // count on when they try a pair next.
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

bool readInt(const Json& v, int& out) {
    // A number written with a fraction is refused even when it is whole: 5 passes, 5.0 does not,
    // because the parser stores it as a double.
    if (!v.IsInt()) return false;
    out = v.GetInt();
    return true;
}

// The first number may already be written when the second is refused, as with [1, "x"]. Callers
// therefore read into locals and use them only after a true result.
bool readPair(const Json& v, float& a, float& b) {
    return v.IsArray() && v.Size() == 2 && readNumber(v[0], a) && readNumber(v[1], b);
}

// Out-of-range values are refused, not clamped: 256 and -1 both fail.
bool readByte(const Json& v, std::uint8_t& out) {
    int i = 0;
    if (!readInt(v, i) || i < 0 || i > 255) return false;
    out = static_cast<std::uint8_t>(i);
    return true;
}

bool readColor3(const Json& v, Color3B& out) {
    if (!v.IsArray() || v.Size() != 3) return false;
    // Filled on the side and copied at the end, so a bad third component does not leave the caller
    // with a half-changed colour.
    Color3B c;
    if (!readByte(v[0], c.r) || !readByte(v[1], c.g) || !readByte(v[2], c.b)) return false;
    out = c;
    return true;
}

// [r, g, b] or [r, g, b, a].
bool readColor4(const Json& v, Color4B& out) {
    if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4)) return false;
    Color4B c;
    if (!readByte(v[0], c.r) || !readByte(v[1], c.g) || !readByte(v[2], c.b)) return false;
    // With three components the alpha keeps the value a new Color4B has. A fourth that is present
    // but bad refuses the whole colour.
    if (v.Size() == 4 && !readByte(v[3], c.a)) return false;
    out = c;
    return true;
}

// Used for node trees and timelines alike, so a description read for its timeline needs a "root"
// object too. A true result is what lets the callers use doc["root"] and search doc for members
// without further checks. The source text serves the log messages.
bool parseDocument(const std::string& bytes, rapidjson::Document& doc, const std::string& source) {
    std::size_t skip = 0;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) skip = 3;  // a byte-order mark
    std::string error;
    if (!readJson(bytes.data() + skip, bytes.size() - skip, doc, JsonReadOptions(), &error)) {
        log("SceneLoader: %s is not a valid scene description: %s%s", source.c_str(), error.c_str(),
            skip ? " (after a byte-order mark)" : "");
        return false;
    }
    if (!doc.IsObject() || !doc.HasMember("root") || !doc["root"].IsObject()) {
        log("SceneLoader: %s is not a valid scene description: it needs an object \"root\"", source.c_str());
        return false;
    }
    return true;
}

// --- building nodes

class Builder {
public:
    // The report is borrowed and may be null; it has to outlive the builder, which appends to it
    // during build.
    Builder(std::string source, std::vector<SceneNodeInfo>* report) : _source(std::move(source)), _report(report) {}

    // The root has depth 0, an empty path and no resolver. Paths are relative to it, so its own
    // name appears in none of them.
    Node* build(const Json& object) { return buildNode(object, 0, "", nullptr, true); }

private:
    Node* buildNode(const Json& object, int depth, const std::string& path, SceneCallbackResolver* resolver,
                    bool isRoot);
    // Both reference parameters are results. The kind comes back as what was really built, and the
    // resolver is replaced when the node's class brings its own.
    Node* construct(const Json& object, const std::string& path, std::string& kind, SceneCallbackResolver*& resolver);
    void applyCommon(Node* node, const Json& object, const std::string& path);
    void applyKind(Node* node, const Json& object, const std::string& path);
    // After the view's own size: a scroll view's content size.
    void applyContentSize(Node* node, const Json& object, const std::string& path);
    void applyCallbacks(Node* node, const Json& object, const std::string& path, SceneCallbackResolver* resolver);
    void addChildren(Node* node, const Json& object, int depth, const std::string& path,
                     SceneCallbackResolver* resolver);

    void ignored(const std::string& path, const char* property) {
        log("SceneLoader: %s: node '%s': property '%s' ignored", _source.c_str(), path.c_str(), property);
    }

    // Calls fn with the member when present; logs it as ignored when fn refuses it.
    template <typename Fn>
    void with(const Json& object, const char* key, const std::string& path, Fn fn) {
        // The object must be a JSON object, as a member search is not defined for other values;
        // parseDocument, addChildren and applyCallbacks check this before passing one on. A
        // missing member is not an error and leaves the node's default in place.
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return;
        if (!fn(it->value)) ignored(path, key);
    }
    // The same for a true/false member, a text, a colour ([r, g, b] or [r, g, b, a]) and a font size
    // (above 0).
    template <typename Set>
    void withBool(const Json& object, const char* key, const std::string& path, Set set) {
        // The comma expression calls the setter and then yields true whatever the setter returns,
        // so only a wrong type counts as refused.
        with(object, key, path, [&](const Json& v) { return v.IsBool() && (set(v.GetBool()), true); });
    }
    template <typename Set>
    void withString(const Json& object, const char* key, const std::string& path, Set set) {
        with(object, key, path, [&](const Json& v) {
            // Built with the length, so text after an embedded zero character is kept.
            return v.IsString() && (set(std::string(v.GetString(), v.GetStringLength())), true);
        });
    }
    template <typename Set>
    void withColor4(const Json& object, const char* key, const std::string& path, Set set) {
        with(object, key, path, [&](const Json& v) {
            Color4B c;
            return readColor4(v, c) && (set(c), true);
        });
    }
    template <typename Set>
    void withFontSize(const Json& object, const char* key, const std::string& path, Set set) {
        with(object, key, path, [&](const Json& v) {
            float f = 0.f;
            // Refuses 0 and below, so the setter is not called and the size set before stays.
            return readNumber(v, f) && f > 0.f && (set(f), true);
        });
    }

    std::string _source;
    std::vector<SceneNodeInfo>* _report;
};

// The order of steps matters. Kind properties come first, so that an explicit size overrides what
// loading a texture or setting a text did to it; the inner size follows the outer one. Callbacks
// come last, so no listener is in place while properties are set and children added. The resolver
// is passed by value: a replacement made by construct reaches this node and its descendants but
// not its siblings.
Node* Builder::buildNode(const Json& object, int depth, const std::string& path, SceneCallbackResolver* resolver,
                         bool isRoot) {
    std::string kind;
    Node* node = construct(object, path, kind, resolver);
    if (!node) return nullptr;
    // Keeps the node alive through the steps below, which run setters and, through the children,
    // registered factories.
    RefPtr<Node> hold(node);
    applyKind(node, object, path);
    applyCommon(node, object, path);
    applyContentSize(node, object, path);
    // Added before the children, so the report lists a parent ahead of its descendants, in the
    // order of the description. The root is left out.
    if (_report && !isRoot) _report->push_back(SceneNodeInfo{path, kind});
    addChildren(node, object, depth, path, resolver);
    applyCallbacks(node, object, path, resolver);
    return node;
}

// Tries the class first and the kind second. An unknown class, or a factory that makes no node,
// falls through to the kind, and an unknown kind becomes a plain node, so a wrong name does not
// cost the children below it.
Node* Builder::construct(const Json& object, const std::string& path, std::string& kind,
                         SceneCallbackResolver*& resolver) {
    kind = "node";
    auto kindIt = object.FindMember("kind");
    if (kindIt != object.MemberEnd()) {
        if (kindIt->value.IsString()) {
            kind = kindIt->value.GetString();
        } else {
            ignored(path, "kind");
        }
    }

    auto classIt = object.FindMember("class");
    if (classIt != object.MemberEnd()) {
        if (!classIt->value.IsString()) {
            ignored(path, "class");
        } else {
            auto& registry = classRegistry();
            auto factory = registry.find(classIt->value.GetString());
            if (factory == registry.end() || !factory->second) {
                log("SceneLoader: %s: node '%s': unknown class '%s'; built as its kind", _source.c_str(), path.c_str(),
                    classIt->value.GetString());
            } else {
                SceneLoader::Made made = factory->second();
                if (made.node) {
                    // From here down, callback names are looked up on this class. A class without
                    // a resolver leaves the one inherited from above in force.
                    if (made.resolver) resolver = made.resolver;
                    // The report then shows the class name in place of the kind.
                    kind = classIt->value.GetString();
                    return made.node;
                }
            }
        }
    }

    if (kind == "node") return Node::create();
    if (kind == "sprite") {
        auto frame = object.FindMember("frame");
        if (frame != object.MemberEnd() && frame->value.IsString()) {
            // When the frame is not found, an empty sprite is made instead, so the node keeps its
            // place, its children and its path.
            if (Sprite* sprite = Sprite::createWithSpriteFrameName(frame->value.GetString())) return sprite;
        }
        return Sprite::create();
    }
    if (kind == "button") return ui::Button::create();
    if (kind == "text") return ui::Text::create();
    if (kind == "textfield") return ui::TextField::create();
    if (kind == "checkbox") return ui::CheckBox::create();
    if (kind == "scrollview") return ui::ScrollView::create();
    if (kind == "panel" || kind == "layout") {
        // "layout" is an alias; the report shows one name for both.
        kind = "panel";
        return ui::Layout::create();
    }
    // The font decides which create call is used, so it has to be read here and not with the other
    // properties. A name ending in ".ttf" is taken as a font file, anything else as a system font.
    // The size of 12 holds until applyKind finds a "fontSize".
    if (kind == "label") {
        auto font = object.FindMember("font");
        const std::string fontName = font != object.MemberEnd() && font->value.IsString() ? font->value.GetString() : "";
        if (endsWith(fontName, ".ttf")) return Label::createWithTTF("", fontName, 12.f);
        return Label::createWithSystemFont("", fontName, 12.f);
    }
    log("SceneLoader: %s: node '%s': unknown kind '%s'; built as a plain node", _source.c_str(), path.c_str(),
        kind.c_str());
    kind = "node";
    return Node::create();
}

// Sets what every node has, whatever its kind. Each property stands alone: a refused one is logged
// and the next is still read.
void Builder::applyCommon(Node* node, const Json& object, const std::string& path) {
    with(object, "name", path, [&](const Json& v) {
        if (!v.IsString()) return false;
        node->setName(v.GetString());
        return true;
    });
    with(object, "tag", path, [&](const Json& v) {
        int tag = 0;
        if (!readInt(v, tag)) return false;
        node->setTag(tag);
        return true;
    });
    // Text-like kinds take a size as a fixed text area (their kind step did it).
    auto* text = dynamic_cast<ui::Text*>(node);
    auto* field = dynamic_cast<ui::TextField*>(node);
    with(object, "size", path, [&](const Json& v) {
        Size size;
        // Negative sizes are refused and zero is allowed.
        if (!readPair(v, size.width, size.height) || size.width < 0.f || size.height < 0.f) return false;
        if (text) {
            text->setTextAreaSize(size);
        } else if (field) {
            field->setTextAreaSize(size);
        } else {
            node->setContentSize(size);
        }
        return true;
    });
    with(object, "anchor", path, [&](const Json& v) {
        Vec2 p;
        if (!readPair(v, p.x, p.y)) return false;
        node->setAnchorPoint(p);
        return true;
    });
    with(object, "position", path, [&](const Json& v) {
        Vec2 p;
        if (!readPair(v, p.x, p.y)) return false;
        node->setPosition(p);
        return true;
    });
    with(object, "scale", path, [&](const Json& v) {
        // One number scales both axes, so 2 means the same as [2, 2].
        float sx = 1.f;
        float sy = 1.f;
        if (readNumber(v, sx)) {
            sy = sx;
        } else if (!readPair(v, sx, sy)) {
            return false;
        }
        node->setScaleX(sx);
        node->setScaleY(sy);
        return true;
    });
    with(object, "rotation", path, [&](const Json& v) {
        float r = 0.f;
        if (!readNumber(v, r)) return false;
        node->setRotation(r);
        return true;
    });
    withBool(object, "visible", path, [&](bool b) { node->setVisible(b); });
    // As the editor makes them: opacity and colour reach the children unless told otherwise.
    bool cascadeOpacity = true;
    bool cascadeColor = true;
    // The flags are read into locals and set even when the members are absent, so the default here
    // wins over the one the node was made with. They are set ahead of opacity and colour, so those
    // are applied with the final flags.
    withBool(object, "cascadeOpacity", path, [&](bool b) { cascadeOpacity = b; });
    withBool(object, "cascadeColor", path, [&](bool b) { cascadeColor = b; });
    node->setCascadeOpacityEnabled(cascadeOpacity);
    node->setCascadeColorEnabled(cascadeColor);
    with(object, "opacity", path, [&](const Json& v) {
        std::uint8_t o = 255;
        if (!readByte(v, o)) return false;
        node->setOpacity(o);
        return true;
    });
    with(object, "color", path, [&](const Json& v) {
        Color3B c;
        if (!readColor3(v, c)) return false;
        node->setColor(c);
        return true;
    });
    // Stored on the node now; addChildren reads it back when it adds the node to its parent.
    with(object, "z", path, [&](const Json& v) {
        int z = 0;
        if (!readInt(v, z)) return false;
        node->setLocalZOrder(z);
        return true;
    });
}

// Goes by the type of the built node, not by the "kind" text, so a registered class derived from a
// button also takes the button properties. The blocks are separate tests and not a chain: a widget
// gets the general widget properties as well as those of its own type.
void Builder::applyKind(Node* node, const Json& object, const std::string& path) {
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        withBool(object, "touchEnabled", path, [&](bool b) { widget->setTouchEnabled(b); });
        withBool(object, "swallowTouches", path, [&](bool b) { widget->setSwallowTouches(b); });
        withBool(object, "enabled", path, [&](bool b) { widget->setEnabled(b); });
        withBool(object, "bright", path, [&](bool b) { widget->setBright(b); });
    }

    if (node->asSprite()) {
        // Sets nothing; it only gets a frame of the wrong type logged, which construct passes over
        // in silence.
        with(object, "frame", path, [&](const Json& v) { return v.IsString(); });  // used when built
    }

    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        withString(object, "normal", path, [&](const std::string& s) { button->loadTextureNormal(s); });
        withString(object, "pressed", path, [&](const std::string& s) { button->loadTexturePressed(s); });
        withString(object, "disabled", path, [&](const std::string& s) { button->loadTextureDisabled(s); });
        withString(object, "title", path, [&](const std::string& s) { button->setTitleText(s); });
        withString(object, "titleFont", path, [&](const std::string& s) { button->setTitleFontName(s); });
        withFontSize(object, "titleFontSize", path, [&](float f) { button->setTitleFontSize(f); });
        with(object, "titleColor", path, [&](const Json& v) {
            Color3B c;
            if (!readColor3(v, c)) return false;
            button->setTitleColor(c);
            return true;
        });
        withBool(object, "zoomOnPress", path, [&](bool b) { button->setZoomOnPress(b); });
    }

    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        withString(object, "font", path, [&](const std::string& s) { text->setFontName(s); });
        withFontSize(object, "fontSize", path, [&](float f) { text->setFontSize(f); });
        withColor4(object, "textColor", path, [&](const Color4B& c) { text->setTextColor(c); });
        withString(object, "text", path, [&](const std::string& s) { text->setString(s); });
    }

    if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        withString(object, "font", path, [&](const std::string& s) { field->setFontName(s); });
        withFontSize(object, "fontSize", path, [&](float f) { field->setFontSize(f); });
        withColor4(object, "textColor", path, [&](const Color4B& c) { field->setTextColor(c); });
        withColor4(object, "placeholderColor", path, [&](const Color4B& c) { field->setPlaceholderColor(c); });
        withString(object, "placeholder", path, [&](const std::string& s) { field->setPlaceholder(s); });
        // Giving a length also switches the limit on. It is read before "text", so the limit is
        // already in force when the initial string is set. Negative lengths are refused.
        with(object, "maxLength", path, [&](const Json& v) {
            int n = 0;
            if (!readInt(v, n) || n < 0) return false;
            field->setMaxLength(n);
            field->setMaxLengthEnabled(true);
            return true;
        });
        withString(object, "text", path, [&](const std::string& s) { field->setString(s); });
    }

    if (auto* box = dynamic_cast<ui::CheckBox*>(node)) {
        withString(object, "background", path, [&](const std::string& s) { box->loadTextureBackground(s); });
        withString(object, "cross", path, [&](const std::string& s) { box->loadTextureCross(s); });
        withBool(object, "selected", path, [&](bool b) { box->setSelected(b); });
    }

    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
        with(object, "direction", path, [&](const Json& v) {
            if (!v.IsString()) return false;
            // An unknown word returns false, so it is logged and the view keeps its direction.
            const std::string d = v.GetString();
            if (d == "vertical") {
                view->setDirection(ui::ScrollView::Direction::VERTICAL);
            } else if (d == "horizontal") {
                view->setDirection(ui::ScrollView::Direction::HORIZONTAL);
            } else if (d == "both") {
                view->setDirection(ui::ScrollView::Direction::BOTH);
            } else if (d == "none") {
                view->setDirection(ui::ScrollView::Direction::NONE);
            } else {
                return false;
            }
            return true;
        });
        withBool(object, "bounce", path, [&](bool b) { view->setBounceEnabled(b); });
        withBool(object, "scrollBar", path, [&](bool b) { view->setScrollBarEnabled(b); });
        withBool(object, "clipping", path, [&](bool b) { view->setClippingEnabled(b); });
    }

    if (auto* panel = dynamic_cast<ui::Layout*>(node)) {
        with(object, "backgroundColor", path, [&](const Json& v) {
            Color4B c;
            if (!readColor4(v, c)) return false;
            // Naming a colour also switches the background on. The alpha goes to the background's
            // own opacity, not to the node's, which the common "opacity" sets.
            panel->setBackgroundColorEnabled(true);
            panel->setBackgroundColor(Color3B(c.r, c.g, c.b));
            panel->setBackgroundOpacity(c.a);
            return true;
        });
        withBool(object, "clipping", path, [&](bool b) { panel->setClippingEnabled(b); });
    }

    if (auto* label = dynamic_cast<Label*>(node)) {
        // As with a sprite's frame, a check of the type alone.
        with(object, "font", path, [&](const Json& v) { return v.IsString(); });  // used when built
        withFontSize(object, "fontSize", path, [&](float f) { label->setFontSize(f); });
        withColor4(object, "textColor", path, [&](const Color4B& c) { label->setTextColor(c); });
        withString(object, "text", path, [&](const std::string& s) { label->setString(s); });
    }
}

// Does nothing for nodes that are not scroll views, so an "innerSize" elsewhere passes without a
// log line.
void Builder::applyContentSize(Node* node, const Json& object, const std::string& path) {
    auto* view = dynamic_cast<ui::ScrollView*>(node);
    if (!view) return;
    with(object, "innerSize", path, [&](const Json& v) {
        Size size;
        if (!readPair(v, size.width, size.height) || size.width < 0.f || size.height < 0.f) return false;
        view->setInnerContainerSize(size);
        return true;
    });
}

// Builds each child completely, with its own descendants, before adding it here. One bad entry is
// skipped and its siblings are still built.
void Builder::addChildren(Node* node, const Json& object, int depth, const std::string& path,
                          SceneCallbackResolver* resolver) {
    auto it = object.FindMember("children");
    if (it == object.MemberEnd()) return;
    if (!it->value.IsArray()) {
        ignored(path, "children");
        return;
    }
    // Bounds the recursion between this method and buildNode. The root is at depth 0, so a node at
    // depth 63 is still built but its children are not: 64 levels in all.
    if (depth + 1 >= kMaxDepth) {
        log("SceneLoader: %s: node '%s': children deeper than %d levels left out", _source.c_str(), path.c_str(),
            kMaxDepth);
        return;
    }
    // A scroll view puts what is added to it into its inner container itself.
    for (const Json& childObject : it->value.GetArray()) {
        if (!childObject.IsObject()) {
            ignored(path, "children (an entry that is not an object)");
            continue;
        }
        std::string name;
        auto nameIt = childObject.FindMember("name");
        if (nameIt != childObject.MemberEnd() && nameIt->value.IsString()) name = nameIt->value.GetString();
        // A child "play" of the node "menu" gets the path "menu/play"; directly below the root it
        // is just "play". A name that is not a string counts as empty here and is logged when the
        // child's own properties are read.
        const std::string childPath = path.empty() ? name : path + "/" + name;
        Node* child = buildNode(childObject, depth + 1, childPath, resolver, false);
        // The order is passed explicitly, so that the "z" set while the child was built is the one
        // it is added with.
        if (child) node->addChild(child, child->getLocalZOrder());
    }
}

// Connects callback names to functions by asking the nearest class above, or the node's own, that
// came with a resolver. The lookup happens once, while building. Names on a node that is not a
// widget are logged as ignored, and without a resolver they are logged and dropped.
void Builder::applyCallbacks(Node* node, const Json& object, const std::string& path, SceneCallbackResolver* resolver) {
    auto it = object.FindMember("callbacks");
    if (it == object.MemberEnd()) return;
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (!it->value.IsObject() || !widget) {
        ignored(path, "callbacks");
        return;
    }
    if (!resolver) {
        log("SceneLoader: %s: node '%s': callbacks named but no resolving class above it", _source.c_str(),
            path.c_str());
        return;
    }
    const Json& callbacks = it->value;
    with(callbacks, "touch", path, [&](const Json& v) {
        if (!v.IsString()) return false;
        // A name the resolver does not know gives an empty function and no listener. The lambda
        // still returns true, as the property itself was well formed.
        if (auto cb = resolver->onLocateTouchCallback(v.GetString())) widget->addTouchEventListener(cb);
        return true;
    });
    with(callbacks, "click", path, [&](const Json& v) {
        if (!v.IsString()) return false;
        if (auto cb = resolver->onLocateClickCallback(v.GetString())) widget->addClickEventListener(cb);
        return true;
    });
    with(callbacks, "event", path, [&](const Json& v) {
        if (!v.IsString()) return false;
        // Check boxes and text fields each have their own event type, while the resolver's
        // callback takes an int. The lambdas convert between them and capture the callback by
        // copy, since this local is gone when the event arrives.
        ui::Widget::EventCallback cb = resolver->onLocateEventCallback(v.GetString());
        if (!cb) return true;
        if (auto* box = dynamic_cast<ui::CheckBox*>(widget)) {
            box->addEventListener([cb](Ref* sender, ui::CheckBox::EventType type) { cb(sender, static_cast<int>(type)); });
        } else if (auto* field = dynamic_cast<ui::TextField*>(widget)) {
            field->addEventListener([cb](Ref* sender, ui::TextField::EventType type) { cb(sender, static_cast<int>(type)); });
        }
        return true;
    });
}

// --- timelines

bool readKeyframe(const Json& object, ActionTimeline::Property property, ActionTimeline::Keyframe& out) {
    // The meaning of the value depends on the track's property, which must be known by now. On
    // false the output may be partly filled, so the caller drops it.
    if (!object.IsObject()) return false;
    auto frame = object.FindMember("frame");
    auto value = object.FindMember("value");
    if (frame == object.MemberEnd() || value == object.MemberEnd()) return false;
    if (!readInt(frame->value, out.frame) || out.frame < 0) return false;
    const Json& v = value->value;
    switch (property) {
        case ActionTimeline::Property::POSITION:
            return readPair(v, out.x, out.y);
        case ActionTimeline::Property::SCALE:
            // The same short form as a node's scale: 1.5 stands for [1.5, 1.5].
            if (readNumber(v, out.x)) {
                out.y = out.x;
                return true;
            }
            return readPair(v, out.x, out.y);
        case ActionTimeline::Property::ROTATION:
            return readNumber(v, out.x);
        case ActionTimeline::Property::OPACITY:
            // Fractions are allowed here, unlike a node's own opacity, which must be a whole
            // number.
            return readNumber(v, out.x) && out.x >= 0.f && out.x <= 255.f;
        case ActionTimeline::Property::VISIBLE:
            if (!v.IsBool()) return false;
            // Stored as 0 or 1 because keyframes hold floats; applyFrame tests against 0.5 to turn
            // it back.
            out.x = v.GetBool() ? 1.f : 0.f;
            return true;
    }
    return false;
}

bool readProperty(const Json& v, ActionTimeline::Property& out) {
    if (!v.IsString()) return false;
    // Built once, on the first call. Names are matched exactly, so "Position" is unknown.
    static const std::map<std::string, ActionTimeline::Property> kNames = {
        {"position", ActionTimeline::Property::POSITION}, {"scale", ActionTimeline::Property::SCALE},
        {"rotation", ActionTimeline::Property::ROTATION}, {"opacity", ActionTimeline::Property::OPACITY},
        {"visible", ActionTimeline::Property::VISIBLE},
    };
    auto it = kNames.find(v.GetString());
    if (it == kNames.end()) return false;
    out = it->second;
    return true;
}

// Null when the description has no usable timeline.
std::shared_ptr<ActionTimeline::Data> readTimeline(const Json& doc, const std::string& source) {
    // Only a missing timeline or one that is not an object gives null. Anything wrong further in
    // is logged and left out, so the result may have no animations or tracks at all.
    auto it = doc.FindMember("timeline");
    if (it == doc.MemberEnd()) return nullptr;
    const Json& t = it->value;
    auto note = [&](const char* what) { log("SceneLoader: %s: timeline: %s ignored", source.c_str(), what); };
    if (!t.IsObject()) {
        note("a timeline that is not an object");
        return nullptr;
    }
    auto data = std::make_shared<ActionTimeline::Data>();
    // Grows to the largest of the given duration, the animations' end frames and the tracks' last
    // keyframes. With duration 30, an animation ending at 40 and a keyframe at 60 it ends as 60.
    // ActionTimeline refuses frames beyond the duration, so this keeps each named animation
    // playable.
    int lastFrame = 0;

    auto fps = t.FindMember("fps");
    if (fps != t.MemberEnd()) {
        float f = 0.f;
        // Zero and negative rates are refused, and the default rate of Data stays.
        if (readNumber(fps->value, f) && f > 0.f) {
            data->fps = f;
        } else {
            note("'fps'");
        }
    }
    auto duration = t.FindMember("duration");
    if (duration != t.MemberEnd()) {
        int d = 0;
        if (readInt(duration->value, d) && d >= 0) {
            lastFrame = d;
        } else {
            note("'duration'");
        }
    }

    auto animations = t.FindMember("animations");
    if (animations != t.MemberEnd()) {
        if (!animations->value.IsArray()) {
            note("'animations'");
        } else {
            for (const Json& a : animations->value.GetArray()) {
                ActionTimeline::AnimationInfo info;
                bool ok = a.IsObject();
                if (ok) {
                    auto name = a.FindMember("name");
                    auto start = a.FindMember("start");
                    auto end = a.FindMember("end");
                    // The tests run left to right and stop at the first failure, so a value is not
                    // read before its member is known to exist. A range of one frame, such as 5 to
                    // 5, is accepted; 10 to 5 is not.
                    ok = name != a.MemberEnd() && name->value.IsString() && start != a.MemberEnd() &&
                         end != a.MemberEnd() && readInt(start->value, info.startIndex) &&
                         readInt(end->value, info.endIndex) && info.startIndex >= 0 &&
                         info.startIndex <= info.endIndex;
                    if (ok) info.name = name->value.GetString();
                }
                if (!ok) {
                    note("an animation without a name and a start and end frame (0 <= start <= end)");
                    continue;
                }
                lastFrame = std::max(lastFrame, info.endIndex);
                // A later animation of the same name replaces the earlier one.
                data->animations[info.name] = info;
            }
        }
    }

    auto tracks = t.FindMember("tracks");
    if (tracks != t.MemberEnd()) {
        if (!tracks->value.IsArray()) {
            note("'tracks'");
        } else {
            for (const Json& tr : tracks->value.GetArray()) {
                ActionTimeline::Track track;
                bool ok = tr.IsObject();
                // An entry that is not an object must not be searched for members, so it gets
                // blank iterators. These are never compared or read, because the condition below
                // stops at ok first.
                auto node = ok ? tr.FindMember("node") : Json::ConstMemberIterator();
                auto property = ok ? tr.FindMember("property") : Json::ConstMemberIterator();
                auto keyframes = ok ? tr.FindMember("keyframes") : Json::ConstMemberIterator();
                ok = ok && node != tr.MemberEnd() && node->value.IsString() && property != tr.MemberEnd() &&
                     readProperty(property->value, track.property) && keyframes != tr.MemberEnd() &&
                     keyframes->value.IsArray();
                if (!ok) {
                    note("a track without a node path, a known property and keyframes");
                    continue;
                }
                track.path = node->value.GetString();
                for (const Json& k : keyframes->value.GetArray()) {
                    ActionTimeline::Keyframe key;
                    // A bad keyframe costs only itself; the track goes on with the others.
                    if (!readKeyframe(k, track.property, key)) {
                        note("a malformed keyframe");
                        continue;
                    }
                    // One keyframe per frame: a later one replaces it.
                    auto same = std::find_if(track.keyframes.begin(), track.keyframes.end(),
                                             [&](const ActionTimeline::Keyframe& e) { return e.frame == key.frame; });
                    if (same != track.keyframes.end()) {
                        *same = key;
                    } else {
                        track.keyframes.push_back(key);
                    }
                }
                // ActionTimeline reads a track's first and last keyframe, so a track with none is
                // dropped here.
                if (track.keyframes.empty()) continue;
                // Keyframes may be written in any order. Sorting them, after duplicates were
                // merged above, gives the strictly rising frames that the sampling search and its
                // division depend on. It must also come before back() is read as the last frame.
                std::sort(track.keyframes.begin(), track.keyframes.end(),
                          [](const ActionTimeline::Keyframe& a, const ActionTimeline::Keyframe& b) {
                              return a.frame < b.frame;
                          });
                lastFrame = std::max(lastFrame, track.keyframes.back().frame);
                data->tracks.push_back(std::move(track));
            }
        }
    }
    data->duration = lastFrame;
    return data;
}

// Returns the whole file, or an empty string for both a missing and an unreadable or empty one;
// the two cases are logged differently here, so callers just return. The source is set in each
// case and names the scene in later messages.
std::string readDescription(const std::string& name, std::string& source) {
    source = "'" + name + "'";
    const std::string path = SceneLoader::fullPathForScene(name);
    if (path.empty()) {
        std::string tried;
        for (const std::string& candidate : candidatesFor(name)) tried += (tried.empty() ? "" : ", ") + candidate;
        log("SceneLoader: no scene description for '%s' (looked for %s)", name.c_str(), tried.c_str());
        return "";
    }
    std::string bytes = FileUtils::getInstance()->getStringFromFile(path);
    if (bytes.empty()) log("SceneLoader: the scene description of '%s' (%s) is empty or unreadable", name.c_str(), path.c_str());
    return bytes;
}

Node* nodeFromBytes(const std::string& bytes, const std::string& source, std::vector<SceneNodeInfo>* report) {
    // The document must live until build returns, since the builder works on references into it.
    rapidjson::Document doc;
    if (!parseDocument(bytes, doc, source)) return nullptr;
    Builder builder(source, report);
    Node* node = builder.build(doc["root"]);
    if (!node) log("SceneLoader: %s: the root node could not be built", source.c_str());
    return node;
}

// A description without a timeline gives null and no log line, as having none is allowed. The
// parsed data is handed over to the timeline, which shares it with its clones.
ActionTimeline* timelineFromBytes(const std::string& bytes, const std::string& source) {
    rapidjson::Document doc;
    if (!parseDocument(bytes, doc, source)) return nullptr;
    std::shared_ptr<ActionTimeline::Data> data = readTimeline(doc, source);
    return data ? ActionTimeline::create(std::move(data)) : nullptr;
}

}  // namespace

// The first candidate that exists wins. The result is empty when none does, which readDescription
// takes as a missing scene.
std::string SceneLoader::fullPathForScene(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& candidate : candidatesFor(name)) {
        std::string path = files->fullPathForFilename(candidate);
        if (!path.empty()) return path;
    }
    return "";
}

// Each call reads and parses the file again and gives a new tree; nothing is cached here.
Node* SceneLoader::createNode(const std::string& name) {
    std::string source;
    const std::string bytes = readDescription(name, source);
    if (bytes.empty()) return nullptr;
    return nodeFromBytes(bytes, source, nullptr);
}

Node* SceneLoader::createNodeFromData(const std::string& bytes) {
    return nodeFromBytes(bytes, "a scene description in memory", nullptr);
}

Node* SceneLoader::createNodeFromData(const std::vector<unsigned char>& bytes) {
    return createNodeFromData(std::string(bytes.begin(), bytes.end()));
}

// Reads the same file as createNode but builds no nodes. The timeline becomes useful when run on
// the root of the matching tree, as its track paths start there.
ActionTimeline* SceneLoader::createTimeline(const std::string& name) {
    std::string source;
    const std::string bytes = readDescription(name, source);
    if (bytes.empty()) return nullptr;
    return timelineFromBytes(bytes, source);
}

ActionTimeline* SceneLoader::createTimelineFromData(const std::string& bytes) {
    return timelineFromBytes(bytes, "a scene description in memory");
}

// Builds the real tree to list it, so registered factories and callback resolvers run as in
// createNode, and the kinds shown are those really built. The list is cleared first and holds
// nothing when the result is false. The root has no entry, so true with an empty list means a root
// without children.
bool SceneLoader::listNodePaths(const std::string& name, std::vector<SceneNodeInfo>& out) {
    out.clear();
    std::string source;
    const std::string bytes = readDescription(name, source);
    if (bytes.empty()) return false;
    // Owns the tree for the length of this call; it was built for the report and is let go on
    // return.
    RefPtr<Node> root(nodeFromBytes(bytes, source, &out));
    return root != nullptr;
}

bool SceneLoader::listNodePathsFromData(const std::string& bytes, std::vector<SceneNodeInfo>& out) {
    out.clear();
    RefPtr<Node> root(nodeFromBytes(bytes, "a scene description in memory", &out));
    return root != nullptr;
}

// A second registration under the same name replaces the first. An empty name or function is
// ignored, so it cannot wipe out an existing entry.
void SceneLoader::registerNodeClassFactory(const std::string& className, ClassFactory factory) {
    if (className.empty() || !factory) return;
    classRegistry()[className] = std::move(factory);
}

// Later builds treat the name as unknown and fall back to the kind; nodes already built are not
// touched. Removing a name that is not there does nothing.
void SceneLoader::unregisterNodeClass(const std::string& className) {
    classRegistry().erase(className);
}

}  // namespace engine
