// Lists the nodes of scene descriptions, one "path<TAB>kind" line each, so that a screen's
// node names can be checked against its description without running the game.
//
//   scene_paths [--root <resources folder>] <scene name or .json file>...
//
// Exit status: 0 when every description loaded, 1 when one did not, 2 on bad usage.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SceneLoader.h"

int main(int argc, char** argv) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            engine::FileUtils::getInstance()->setResourceRoot(argv[++i]);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: scene_paths [--root <resources folder>] <scene>...\n");
            return 2;
        } else {
            names.emplace_back(argv[i]);
        }
    }
    if (names.empty()) {
        std::fprintf(stderr, "usage: scene_paths [--root <resources folder>] <scene>...\n");
        return 2;
    }
    int status = 0;
    for (const std::string& name : names) {
        std::vector<engine::SceneNodeInfo> nodes;
        if (!engine::SceneLoader::listNodePaths(name, nodes)) {
            status = 1;
            continue;
        }
        if (names.size() > 1) std::printf("# %s\n", name.c_str());
        for (const engine::SceneNodeInfo& node : nodes) std::printf("%s\t%s\n", node.path.c_str(), node.kind.c_str());
    }
    engine::Director::getInstance()->reset();
    return status;
}
