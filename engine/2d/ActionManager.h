#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/2d/ActionRunner.h"

namespace engine {

class Action;
class Node;

// Runs every node's actions once per frame, registered at the scheduler's system priority by
// the director (Director::getActionManager()).
//
// While a node has actions the manager holds a reference to it and to each action, so a node
// released by everyone else, or an action that removes its own node, is safe. An action added
// during a frame takes its first step in the next frame. Nodes are stepped in the order they
// got their first action, a node's actions in the order they were added.
class ActionManager : public ActionRunner {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target. An action already running (here or elsewhere) is refused.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions() override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeAction(Action* action);
    // The first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    // The first running action of the target with the tag; null when none.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;

    void update(float dt) override;

private:
    struct Slot {
        Action* action = nullptr;  // retained; null once removed
        std::uint64_t addedInUpdate = 0;  // the update it was added during (0: outside one)
    };
    struct Entry {
        Node* target = nullptr;  // retained
        std::vector<Slot> slots;
        bool paused = false;
        std::size_t live = 0;
    };

    Entry* find(const Node* target) const;
    void removeSlot(Entry* entry, std::size_t index, std::vector<Ref*>& toRelease);
    void dropEntryIfEmpty(Entry* entry, std::vector<Ref*>& toRelease);
    // Actions of the entry that match, or only the first of them.
    template <typename Match>
    void removeFromEntry(Entry* entry, Match match, bool firstOnly, std::vector<Ref*>& toRelease);
    template <typename Match>
    void removeFromTarget(const Node* target, Match match, bool firstOnly);
    // Drops emptied entries and slots (not while an update walks them).
    void compact();
    static void releaseAll(std::vector<Ref*>& refs);

    std::vector<Entry*> _entries;  // in order of arrival
    std::unordered_map<const Node*, Entry*> _byTarget;
    std::unordered_set<const Action*> _running;
    std::uint64_t _updateCount = 0;
    bool _updating = false;
    bool _compactPending = false;  // a slot or entry was emptied since the last compaction
};

}  // namespace engine
