/*
 * Finds nodes by slash-separated names and lists the paths of a tree. findNodeByPath walks down
 * from a given node one name at a time, while findAllNodesByPath looks for the first name anywhere
 * in the tree and lets findNodeByPath follow the rest. The whole-tree walks go through
 * pathChildren, so they see a scroll view's content as its children.
 */
#include "engine/ui/NodePath.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {

// An empty name makes the path invalid: "a//b" gives "a", "" and "b" with valid set to false, and
// so does a slash at either end.
std::vector<std::string> splitPath(const std::string& path, bool& valid) {
    std::vector<std::string> parts;
    valid = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (parts.back().empty()) valid = false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The children a path step walks: a scroll view's content stands in for its real children.
const std::vector<Node*>& pathChildren(Node* node) {
    // Returns a reference to the node's own list, so the tree must not change while a caller loops
    // over it.
    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
        if (Node* container = view->getInnerContainer()) return container->getChildren();
    }
    return node->getChildren();
}

// Children with a negative z order come before their parent, the others after it, so the last
// entry is drawn on top. This relies on the child list being sorted by z order.
void collectInDrawingOrder(Node* node, std::vector<Node*>& out) {
    const std::vector<Node*>& children = pathChildren(node);
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectInDrawingOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawingOrder(children[i], out);
}

// Lists each parent before its children: a child "a" holding "b" gives "a", then "a/b". The root's
// name is left out.
void listUnder(Node* node, const std::string& prefix, std::vector<std::string>& out) {
    for (Node* child : pathChildren(node)) {
        const std::string path = prefix.empty() ? child->getName() : prefix + "/" + child->getName();
        out.push_back(path);
        listUnder(child, path, out);
    }
}

}  // namespace

Node* findNodeByPath(Node* from, const std::string& path) {
    if (!from) return nullptr;
    // An empty path means the starting node itself, which findAllNodesByPath relies on below.
    if (path.empty()) return from;
    bool valid = false;
    const std::vector<std::string> parts = splitPath(path, valid);
    if (!valid) return nullptr;
    Node* node = from;
    for (const std::string& name : parts) {
        node = node->getChildByName(name);
        if (!node) return nullptr;
    }
    return node;
}

std::vector<Node*> findAllNodesByPath(Node* root, const std::string& path) {
    std::vector<Node*> found;
    if (!root || path.empty()) return found;
    if (path[0] == '/') {
        if (Node* node = findNodeByPath(root, path.substr(1))) {
            // The path "/" leaves an empty rest, which resolves to the root; the root never counts
            // as a match.
            if (node != root) found.push_back(node);
        }
        return found;
    }
    bool valid = false;
    const std::vector<std::string> parts = splitPath(path, valid);
    if (!valid) return found;
    // Keeps its leading slash: "menu/list/ok" splits into "menu" and "/list/ok", and the slash is
    // cut off before the lookup below.
    const std::string rest = path.substr(parts.front().size());
    std::vector<Node*> nodes;
    collectInDrawingOrder(root, nodes);
    for (Node* node : nodes) {
        if (node == root || node->getName() != parts.front()) continue;
        Node* target = rest.empty() ? node : findNodeByPath(node, rest.substr(1));
        // A target is added once, and the order follows the nodes that matched the first name,
        // which tapNode uses to pick the topmost.
        if (target && std::find(found.begin(), found.end(), target) == found.end()) found.push_back(target);
    }
    return found;
}

std::vector<std::string> listNodePaths(Node* root) {
    std::vector<std::string> out;
    if (root) listUnder(root, "", out);
    return out;
}

// One hidden ancestor is enough to hide the node. Only the visible flags count: a node outside any
// scene can pass, and null gives false.
bool isNodeShown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return node != nullptr;
}

}  // namespace engine
