// Arbitrary bytes as a scene description: built into nodes, listed as node paths and read as a
// timeline, the way the screens and the scene-paths tool read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::Node> node(engine::SceneLoader::createNodeFromData(bytes));
    std::vector<engine::SceneNodeInfo> paths;
    const bool listed = engine::SceneLoader::listNodePathsFromData(bytes, paths);
    if (listed != (node != nullptr)) std::abort();  // both read the same descriptions
    engine::RefPtr<engine::ActionTimeline> timeline(engine::SceneLoader::createTimelineFromData(bytes));
    if (timeline && node) node->runAction(timeline.get());
    node.reset();
    timeline.reset();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
