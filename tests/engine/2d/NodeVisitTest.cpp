// A visit walks the children in place and copies the list only when it changes under the walk:
// what the walk must still give when a draw adds, removes or reorders nodes meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

class DrawProbe : public Node {
public:
    static DrawProbe* create(Journal* journal, const std::string& name, int z = 0) {
        auto* node = createAutoreleased<DrawProbe>();
        node->journal = journal;
        node->setName(name);
        node->setLocalZOrder(z);
        return node;
    }
    void draw() override {
        journal->push_back(getName());
        if (onDraw) {
            // Once: a second walk sees the tree as the first one left it.
            auto once = std::move(onDraw);
            onDraw = nullptr;
            once();
        }
    }
    Journal* journal = nullptr;
    std::function<void()> onDraw;
};

class NodeVisitTest : public ludo_test::EngineFixture {};

TEST_F(NodeVisitTest, ChangesDuringTheWalkKeepItsOrderAndWaitForTheNextOne) {
    struct Case {
        const char* name;
        // Acts from b's draw on the parent p with children a, b, c, d (z -1, 0, 1, 2).
        std::function<void(Node* p, Journal* journal)> act;
        Journal first, second;
    } cases[] = {
        {"a later sibling removed (and freed) is not drawn",
         [](Node* p, Journal*) { p->getChildByName("c")->removeFromParent(); },
         {"a", "p", "b", "d"}, {"a", "p", "b", "d"}},
        {"an earlier sibling removed changes nothing after it",
         [](Node* p, Journal*) { p->getChildByName("a")->removeFromParent(); },
         {"a", "p", "b", "c", "d"}, {"p", "b", "c", "d"}},
        {"a new child waits for the next walk",
         [](Node* p, Journal* journal) { p->addChild(DrawProbe::create(journal, "n", 1)); },
         {"a", "p", "b", "c", "d"}, {"a", "p", "b", "c", "n", "d"}},
        {"a reorder keeps this walk's order",
         [](Node* p, Journal*) {
             p->getChildByName("d")->setLocalZOrder(-5);
             p->getChildren();  // sorts now, under the walk
         },
         {"a", "p", "b", "c", "d"}, {"d", "a", "p", "b", "c"}},
        {"all children removed",
         [](Node* p, Journal*) { p->removeAllChildren(); },
         {"a", "p", "b"}, {"p"}},
        {"the walking parent itself removed from its parent and freed",
         [](Node* p, Journal*) { p->removeFromParent(); },
         {"a", "p", "b", "c", "d"}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        RefPtr<Node> root(Node::create());
        auto* parent = DrawProbe::create(&journal, "p");
        root->addChild(parent);
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) parent->addChild(DrawProbe::create(&journal, names[i], i - 1));
        AutoreleasePool::getInstance()->clear();  // the tree alone holds the nodes now
        auto* b = static_cast<DrawProbe*>(parent->getChildByName("b"));
        b->onDraw = [&, parent] { c.act(parent, &journal); };
        root->visit();
        EXPECT_EQ(journal, c.first);
        journal.clear();
        root->visit();
        EXPECT_EQ(journal, c.second);
        AutoreleasePool::getInstance()->clear();
    }
}

TEST_F(NodeVisitTest, AWalkHoldsItsRootWhenTheLastOtherReferenceGoes) {
    Journal journal;
    auto* root = DrawProbe::create(&journal, "r");
    root->retain();  // the only reference once the pool is cleared
    AutoreleasePool::getInstance()->clear();
    auto* child = DrawProbe::create(&journal, "c");
    root->addChild(child);
    root->onDraw = [root] { root->release(); };
    root->visit();
    EXPECT_EQ(journal, (Journal{"r", "c"}));
}

TEST_F(NodeVisitTest, ANodeVisitedFromADrawHoldsItselfThoughItsParentIsWalking) {
    Journal journal;
    RefPtr<Node> parent(Node::create());
    auto* a = DrawProbe::create(&journal, "a");
    parent->addChild(a);
    AutoreleasePool::getInstance()->clear();
    a->onDraw = [&journal, p = parent.get()] {
        // Added under the walk (after the walk's copy was taken), held by the list alone.
        auto* n = DrawProbe::create(&journal, "n");
        n->addChild(DrawProbe::create(&journal, "m"));
        p->addChild(n);
        AutoreleasePool::getInstance()->clear();
        n->onDraw = [n] { n->removeFromParent(); };
        n->visit();
    };
    parent->visit();
    EXPECT_EQ(journal, (Journal{"a", "n", "m"}));
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

}  // namespace
