#pragma once

#include <string>
#include <vector>

namespace engine {

class Node;

// Name paths: child names joined by "/" ("mainMenu/button1"), each step a direct child as
// Node::getChildByName finds it (so a scroll view's content counts as its children).

// The node at the path below `from`; `from` itself for an empty path; null when a step is
// missing or a name is empty ("a//b").
Node* findNodeByPath(Node* from, const std::string& path);

// Every node at the path anywhere in the tree of `root`: the first name may match at any depth,
// the rest are children. A leading "/" anchors the first name at the root's children. In
// drawing order, the topmost last.
std::vector<Node*> findAllNodesByPath(Node* root, const std::string& path);

// The path of every descendant of `root` (the root itself excluded), parents before children,
// children in drawing order; the content of a scroll view is listed as its children.
std::vector<std::string> listNodePaths(Node* root);

// False when the node or one of its ancestors is hidden.
bool isNodeShown(const Node* node);

}  // namespace engine
