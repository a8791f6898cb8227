#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class ActionTimeline;
class Node;

// A root node class for scene descriptions that name their callbacks ("callbacks" of a
// widget): widgets below a node of such a class get the callbacks it resolves by name. An
// empty callback leaves the widget without one.
class SceneCallbackResolver {
public:
    virtual ~SceneCallbackResolver() = default;
    virtual ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) = 0;
    virtual ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) = 0;
    virtual ui::Widget::EventCallback onLocateEventCallback(const std::string& callbackName) = 0;
};

// One node of a description: its name path below the root and the kind that was built.
struct SceneNodeInfo {
    std::string path;
    std::string kind;
};

// Builds node trees and timelines from scene descriptions: JSON files of our own that stand in
// for the editor's scene files. The game names a scene by its editor file name
// ("maingame.csb"); the description of "<name>" is "scenes/<name>.json" on the search paths
// (a name that ends in ".json" is also tried as it is first). The format is described in
// Resources/scenes/README.md.
//
// A missing or malformed description gives null and one log line. An unknown node kind gives a
// plain node; a malformed property is left out (logged) and the rest of the node is built.
// Results are autoreleased. UI thread only.
class SceneLoader {
public:
    // The full path of the description of a scene name; "" when there is none.
    static std::string fullPathForScene(const std::string& name);

    static Node* createNode(const std::string& name);
    // The bytes of a description (a file read earlier, for instance).
    static Node* createNodeFromData(const std::string& bytes);
    static Node* createNodeFromData(const std::vector<unsigned char>& bytes);

    // The timeline of the description; null when the description is missing, malformed or
    // has no timeline.
    static ActionTimeline* createTimeline(const std::string& name);
    static ActionTimeline* createTimelineFromData(const std::string& bytes);

    // Every node of the description, as built (parents first). False when it cannot be built.
    static bool listNodePaths(const std::string& name, std::vector<SceneNodeInfo>& out);
    static bool listNodePathsFromData(const std::string& bytes, std::vector<SceneNodeInfo>& out);

    // Node classes a description may ask for with "class": the class's create() builds the
    // node, then the node's kind properties apply as far as the class has them. A class that
    // is a SceneCallbackResolver resolves the callbacks named below it.
    template <typename T>
    static void registerNodeClass(const std::string& className) {
        registerNodeClassFactory(className, []() -> Made {
            T* node = T::create();
            SceneCallbackResolver* resolver = nullptr;
            if constexpr (std::is_base_of<SceneCallbackResolver, T>::value) resolver = node;
            return Made{node, resolver};
        });
    }
    static void unregisterNodeClass(const std::string& className);

    struct Made {
        Node* node = nullptr;
        SceneCallbackResolver* resolver = nullptr;
    };
    using ClassFactory = std::function<Made()>;
    static void registerNodeClassFactory(const std::string& className, ClassFactory factory);
};

}  // namespace engine
