/*
 * Keeps a list of entries, one per node with live actions, and steps their actions on each
 * update(). The list fixes the stepping order, while a map from node to entry and a set of running
 * actions serve lookups and refuse duplicates. Removal works in stages: a slot is nulled, an entry
 * with no live slots loses its target, compact() later erases both, and the references are given
 * up last. While an update walks the lists, compaction waits for its end, so indices and Entry
 * pointers stay valid even when a step adds or removes actions.
 */
#include "engine/2d/ActionManager.h"

#include <algorithm>

#include "engine/2d/Action.h"
#include "engine/2d/Node.h"

namespace engine {

// Removal never frees anything while the manager's own lists are half changed: what is to be
// released is gathered and released once the lists are consistent, because a release can free
// a node whose destructor calls back into the manager.

ActionManager::ActionManager() = default;

// Deleting an Entry releases nothing by itself, so removeAllActions() has to give up the node and
// action references first.
ActionManager::~ActionManager() {
    removeAllActions();
    for (Entry* entry : _entries) delete entry;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// The list is swapped into a local batch first, so the caller's vector is already empty when
// destructors start running.
void ActionManager::releaseAll(std::vector<Ref*>& refs) {
    std::vector<Ref*> batch;
    batch.swap(refs);
    for (Ref* ref : batch) ref->release();
}

// The paused argument counts only when the node gets a new entry; a node that already has actions
// keeps its current state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (_running.count(action)) return;
    Entry* entry = find(target);
    if (!entry) {
        entry = new Entry();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        _entries.push_back(entry);
        _byTarget.emplace(target, entry);
    }
    action->retain();
    _running.insert(action);
    // An update raises the count before it steps anything, so 0 never equals a running update's
    // number. An action added during update 8 is stamped 8, skipped for the rest of that pass and
    // stepped in update 9.
    entry->slots.push_back(Slot{action, _updating ? _updateCount : 0});
    ++entry->live;
    // Starting the action may run code that removes it again; this reference keeps it alive until
    // the call returns.
    RefPtr<Action> hold(action);
    action->startWithTarget(target);
}

// Nulls the slot instead of erasing it, so loops over the slots keep their indices. The manager's
// reference passes to toRelease, which the caller must release.
void ActionManager::removeSlot(Entry* entry, std::size_t index, std::vector<Ref*>& toRelease) {
    Slot& slot = entry->slots[index];
    if (!slot.action) return;
    _running.erase(slot.action);
    toRelease.push_back(slot.action);
    slot.action = nullptr;
    _compactPending = true;
    --entry->live;
    dropEntryIfEmpty(entry, toRelease);
}

void ActionManager::dropEntryIfEmpty(Entry* entry, std::vector<Ref*>& toRelease) {
    if (entry->live != 0 || !entry->target) return;
    // With the map entry gone, an action added to the same node from now on gets a fresh entry at
    // the end of the list.
    _byTarget.erase(entry->target);
    toRelease.push_back(entry->target);
    entry->target = nullptr;
    _compactPending = true;
}

void ActionManager::compact() {
    // During an update the pending flag stays set, and the update's own call at its end does the
    // work.
    if (_updating || !_compactPending) return;
    _compactPending = false;
    auto dead = std::remove_if(_entries.begin(), _entries.end(), [](Entry* e) {
        if (e->target) return false;
        delete e;
        return true;
    });
    _entries.erase(dead, _entries.end());
    for (Entry* entry : _entries) {
        auto& slots = entry->slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                    slots.end());
    }
}

template <typename Match>
void ActionManager::removeFromEntry(Entry* entry, Match match, bool firstOnly, std::vector<Ref*>& toRelease) {
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        Action* action = entry->slots[i].action;
        if (!action || !match(action)) continue;
        removeSlot(entry, i, toRelease);
        if (firstOnly) return;
    }
}

// Compacts before releasing, so destructors that call back find consistent lists. stop() is not
// called on this path; update() calls it for actions that finish.
template <typename Match>
void ActionManager::removeFromTarget(const Node* target, Match match, bool firstOnly) {
    Entry* entry = find(target);
    if (!entry) return;
    std::vector<Ref*> toRelease;
    removeFromEntry(entry, match, firstOnly, toRelease);
    compact();
    releaseAll(toRelease);
}

void ActionManager::removeAllActions() {
    std::vector<Ref*> toRelease;
    for (Entry* entry : _entries) removeFromEntry(entry, [](Action*) { return true; }, false, toRelease);
    compact();
    releaseAll(toRelease);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    removeFromTarget(target, [](Action*) { return true; }, false);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !_running.count(action)) return;
    removeFromTarget(action->getOriginalTarget(), [action](Action* a) { return a == action; }, true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    // The invalid tag matches nothing, so it cannot remove actions that carry it.
    if (tag == Action::INVALID_TAG) return;
    removeFromTarget(target, [tag](Action* a) { return a->getTag() == tag; }, true);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    removeFromTarget(target, [tag](Action* a) { return a->getTag() == tag; }, false);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) return nullptr;
    for (const Slot& slot : entry->slots) {
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    // The live count is used because slots may still hold nulled places until the next compaction.
    return entry ? entry->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return _running.size();
}

// The state lives in the entry: without running actions the call has no effect, and the state is
// lost when the last action goes.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    if (_updating) return;
    // Written as a negation so that NaN, which fails every comparison, becomes 0 just like a
    // negative step.
    if (!(dt >= 0.f)) dt = 0.f;
    _updating = true;
    ++_updateCount;
    std::vector<Ref*> toRelease;
    // Entries and slots added during this pass wait for the next one.
    const std::size_t entryCount = _entries.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* entry = _entries[i];
        if (!entry->target || entry->paused) continue;
        // A step may remove the node's actions, which gives up the manager's reference at once;
        // this one keeps the node alive until its slots are done.
        RefPtr<Node> holdTarget(entry->target);
        for (std::size_t j = 0; j < entry->slots.size(); ++j) {
            // Tested before each action, since an earlier one may have paused the node or removed
            // everything from it.
            if (!entry->target || entry->paused) break;
            Action* action = entry->slots[j].action;
            if (!action || entry->slots[j].addedInUpdate == _updateCount) continue;
            RefPtr<Action> holdAction(action);
            action->step(dt);
            // The step may have removed it (or everything); only a still-registered action is
            // stopped and dropped here.
            if (entry->slots[j].action == action && action->isDone()) {
                action->stop();
                // stop() can itself remove the action, so the slot is compared again before it is
                // emptied.
                if (entry->slots[j].action == action) removeSlot(entry, j, toRelease);
            }
        }
    }
    // Must be cleared before compact(), which otherwise returns without doing anything.
    _updating = false;
    compact();
    releaseAll(toRelease);
}

}  // namespace engine
