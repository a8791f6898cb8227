/*
 * Feeds scene descriptions to the loader by name, by file and as text, and checks the node trees
 * that come out. Good input must give the same tree whichever way it is loaded, and the tree must
 * match the path listing made from the description. A description without a usable root gives null
 * and one log line, while a bad property or child entry costs only itself. Handlers named in a
 * description are looked up through the root's registered class, so that class has to be
 * registered before the tree is built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// Holds the tree loaded last, so that the child handed to a test stays alive while it is examined.
class SceneLoaderTest : public ludo_test::UiFixture {
protected:
    // A description whose root holds the given nodes (a JSON array body).
    static std::string withChildren(const std::string& children) {
        return R"({"root": {"name": "root", "children": [)" + children + "]}}";
    }
    // The result is borrowed from the tree in root, and the next call replaces that tree, so
    // pointers from an earlier call must not be used afterwards. It is null when the description
    // does not load or has no direct child of that name, which is why the JSON in the tests calls
    // its node "n".
    Node* loadChild(const std::string& node, const std::string& name = "n") {
        root = SceneLoader::createNodeFromData(withChildren(node));
        return root ? root->getChildByName(name) : nullptr;
    }
    RefPtr<Node> root;
};

TEST_F(SceneLoaderTest, BuildsTheSampleFromItsNameAndFromItsBytes) {
    const std::string path = SceneLoader::fullPathForScene("uiSample.csb");
    // A scene name is turned into a JSON file under scenes, with ".json" added after the old
    // extension.
    EXPECT_NE(path.find("scenes/uiSample.csb.json"), std::string::npos);

    // Depth first, each parent before its children, in the order of the description. The root
    // itself is left out, so paths begin with its children, and the items of a scroll view sit
    // directly under it with no step for its inner container.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"mainMenu", "node"},          {"mainMenu/button1", "button"},   {"mainMenu/button1/text", "text"},
        {"mainMenu/button2", "button"}, {"mainMenu/title", "text"},       {"mainMenu/option", "checkbox"},
        {"mainMenu/nameField", "textfield"}, {"list", "scrollview"},     {"list/item1", "button"},
        {"list/item2", "button"},      {"list/item3", "button"},         {"hiddenPanel", "panel"},
        {"hiddenPanel/hiddenBtn", "button"}, {"legacy", "node"},         {"badge", "sprite"},
    };
    std::vector<SceneNodeInfo> listed;
    ASSERT_TRUE(SceneLoader::listNodePaths("uiSample.csb", listed));
    // Asserted, not just expected, because the loop below indexes both lists by the same number.
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].path, expected[i].first);
        EXPECT_EQ(listed[i].kind, expected[i].second);
    }

    // The tree agrees with the listing, whichever way it was loaded.
    RefPtr<Node> fromName(SceneLoader::createNode("uiSample.csb"));
    // Reads the very file that the name resolves to, but goes through the overload that takes the
    // bytes.
    RefPtr<Node> fromBytes(SceneLoader::createNodeFromData(FileUtils::getInstance()->getDataFromFile(path)));
    for (Node* tree : {fromName.get(), fromBytes.get()}) {
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->getName(), "root");
        // This listing walks the built nodes, unlike SceneLoader::listNodePaths above, which works
        // from the scene's name, so agreement ties the two together.
        std::vector<std::string> paths = listNodePaths(tree);
        ASSERT_EQ(paths.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(paths[i], expected[i].first);
    }
    auto* button = dynamic_cast<ui::Button*>(findNodeByPath(fromName.get(), "mainMenu/button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Play");
    // The caption is also reachable as a child called "text", which is what the path
    // "mainMenu/button1/text" in the list refers to.
    EXPECT_EQ(static_cast<ui::Text*>(button->getChildByName("text"))->getString(), "Play");
}

TEST_F(SceneLoaderTest, MissingOrMalformedDescriptionsGiveNullAndOneLogLine) {
    // The text breaks off after a colon, so the file exists and can be read but does not parse.
    // Its full path is passed where other cases give a scene name.
    const std::string badFile = FileUtils::getInstance()->getWritablePath() + "broken.json";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("{\"root\": {\"name\": ", badFile));

    // Each case has a label for the trace, a way to load, and a fragment that its single log line
    // must contain. Fragments are enough, so the rest of the wording may change.
    const struct {
        const char* what;
        std::function<Node*()> load;
        const char* logged;
    } cases[] = {
        {"missing", [] { return SceneLoader::createNode("nowhere.csb"); }, "no scene description for 'nowhere.csb'"},
        {"empty name", [] { return SceneLoader::createNode(""); }, "no scene description"},
        {"truncated file", [&] { return SceneLoader::createNode(badFile); }, "not a valid scene description"},
        {"empty bytes", [] { return SceneLoader::createNodeFromData(std::string()); }, "not a valid"},
        {"not JSON", [] { return SceneLoader::createNodeFromData(std::string("<csb>")); }, "not a valid"},
        {"no root", [] { return SceneLoader::createNodeFromData(std::string("[1, 2]")); }, "needs an object \"root\""},
        {"root not an object", [] { return SceneLoader::createNodeFromData(std::string("{\"root\": 3}")); }, "root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that the count of one line does not include earlier
        // failures.
        LogCapture capture;
        EXPECT_EQ(c.load(), nullptr);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.logged)) << capture.lines()[0].text;
    }
    LogCapture capture;
    // Timelines follow the same rule for a missing description: null and exactly one line.
    EXPECT_EQ(SceneLoader::createTimeline("nowhere.csb"), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(SceneLoaderTest, UnknownKindsAndMalformedPropertiesDegradeToWhatCanBeBuilt) {
    LogCapture capture;
    // Good and bad properties are mixed on purpose: position and scale must still take effect
    // although their neighbours are malformed.
    Node* node = loadChild(R"({"kind": "wobble", "name": "n", "position": [5, 6], "opacity": 300, "tag": "x",
                               "anchor": [1], "scale": [2, 3], "children": {"name": "c"}})");
    ASSERT_NE(node, nullptr);
    // Compares the exact type, so a subclass would fail: an unknown kind falls back to a plain
    // Node.
    EXPECT_EQ(typeid(*node), typeid(Node));
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    // Opacity ends at 255 for the out-of-range 300, and the log has to mention it.
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getTag(), Node::INVALID_TAG);
    // An anchor needs two numbers; with one the node keeps its default.
    EXPECT_EQ(node->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.f);
    // An object where an array is expected gives no children at all, even though the object itself
    // looks like a node.
    EXPECT_EQ(node->getChildrenCount(), 0u);
    for (const char* fragment : {"unknown kind 'wobble'", "'opacity'", "'tag'", "'anchor'", "'children'"}) {
        EXPECT_TRUE(capture.contains(fragment)) << fragment;
    }

    // Entries of children that are not objects are skipped, the others built; nesting beyond
    // the limit is cut off instead of exhausting the stack.
    node = loadChild(R"({"name": "n", "children": [7, {"name": "ok"}, "x"]})");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->getChildByName("ok"), nullptr);
    std::string deep = R"({"name": "n")";
    // Each round opens one more children array with one node in it, and the next loop closes them
    // all, so the text is valid JSON with 200 levels below "n".
    for (int i = 0; i < 200; ++i) deep += R"(, "children": [{"name": "d")";
    for (int i = 0; i < 200; ++i) deep += "}]";
    deep += "}";
    node = loadChild(deep);
    ASSERT_NE(node, nullptr);
    int depth = 0;
    // Follows the first child down and counts the levels that were built. The bounds are loose so
    // that the limit can be tuned without touching the test: some real nesting must survive, but
    // not all 200 levels.
    for (Node* n = node; n->getChildrenCount() > 0; n = n->getChildren()[0]) ++depth;
    EXPECT_GT(depth, 30);
    EXPECT_LT(depth, 200);
}

TEST_F(SceneLoaderTest, MangledDescriptionsNeverBreakTheLoader) {
    const std::string sample = FileUtils::getInstance()->getStringFromFile(SceneLoader::fullPathForScene("uiSample.csb"));
    // Also guards the modulo by the text's size below, which an empty sample would turn into a
    // division by zero.
    ASSERT_FALSE(sample.empty());
    // A fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "0", "-1e308", "null", "true", "\"kind\"",
                                  "\"children\"", "\xC3", "\\u0000", " "};
    LogCapture quiet;
    int built = 0;
    for (int i = 0; i < 400; ++i) {
        std::string mangled = sample;
        // One to four edits a round; each erases up to eight bytes, inserts a piece or overwrites
        // one byte, so most of the sample stays intact and damage also reaches the deeper parts of
        // the loader.
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            const std::size_t at = random() % mangled.size();
            switch (random() % 3) {
                case 0: mangled.erase(at, 1 + random() % 8); break;
                case 1: mangled.insert(at, pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))]); break;
                default: mangled[at] = static_cast<char>(random() % 256); break;
            }
        }
        // Nodes and timeline are read from the same damaged text, since either reader may be the
        // one to stumble. Null is a fine answer here; what counts is that both calls return. The
        // RefPtrs let go of the results at the end of each round.
        RefPtr<Node> node(SceneLoader::createNodeFromData(mangled));
        RefPtr<ActionTimeline> timeline(SceneLoader::createTimelineFromData(mangled));
        if (node) ++built;
    }
    EXPECT_GT(built, 0);  // some edits leave valid JSON: those must still build
}

TEST_F(SceneLoaderTest, PropertiesMapOntoTheNodes) {
    // Pairs the JSON of one node with the checks on what it became. An ASSERT inside a check
    // leaves only that lambda, so the remaining cases still run.
    struct Case {
        const char* json;
        std::function<void(Node*)> check;
    };
    const std::vector<Case> cases = {
        {R"({"name": "n", "tag": 7, "position": [10, 20], "anchor": [0.5, 1], "size": [30, 40], "rotation": 90,
             "visible": false, "opacity": 128, "color": [1, 2, 3], "scale": 2})",
         [](Node* n) {
             EXPECT_EQ(n->getTag(), 7);
             EXPECT_EQ(n->getPosition(), Vec2(10, 20));
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 1.f));
             EXPECT_EQ(n->getContentSize(), Size(30, 40));
             EXPECT_FLOAT_EQ(n->getRotation(), 90.f);
             EXPECT_FALSE(n->isVisible());
             EXPECT_EQ(n->getOpacity(), 128);
             EXPECT_EQ(n->getColor(), Color3B(1, 2, 3));
             // A single number scales both axes; a pair, as in the test of malformed properties,
             // sets them separately.
             EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 2.f);
             // The description does not mention cascading, so this is the default; the next case
             // turns it off.
             EXPECT_TRUE(n->isCascadeOpacityEnabled());
         }},
        {R"({"name": "n", "cascadeOpacity": false, "cascadeColor": false,
             "children": [{"name": "b", "z": 2}, {"name": "a", "z": -1}]})",
         [](Node* n) {
             EXPECT_FALSE(n->isCascadeOpacityEnabled());
             EXPECT_FALSE(n->isCascadeColorEnabled());
             // "b" is written first but has the higher z, so the children come out ordered by z
             // and not as listed.
             EXPECT_EQ(n->getChildren()[0]->getName(), "a");
             EXPECT_EQ(n->getChildren()[0]->getLocalZOrder(), -1);
         }},
        {R"({"kind": "button", "name": "n", "normal": "a.png", "pressed": "b.png", "disabled": "c.png",
             "title": "Go", "titleFontSize": 18, "titleColor": [0, 0, 0], "enabled": false, "zoomOnPress": true})",
         [](Node* n) {
             auto* b = dynamic_cast<ui::Button*>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->getNormalTextureName(), "a.png");
             EXPECT_EQ(b->getPressedTextureName(), "b.png");
             // Because "enabled" is false the button shows its disabled picture, whichever order
             // the properties were written in.
             EXPECT_EQ(b->getCurrentTextureName(), "c.png");
             EXPECT_EQ(b->getTitleText(), "Go");
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 18.f);
             EXPECT_EQ(b->getTitleColor(), Color3B::BLACK);
             EXPECT_FALSE(b->isEnabled());
             EXPECT_TRUE(b->isZoomOnPress());
         }},
        {R"({"kind": "text", "name": "n", "text": "abc", "font": "fonts/bold.ttf", "fontSize": 10,
             "textColor": [9, 8, 7, 6]})",
         [](Node* n) {
             auto* t = dynamic_cast<ui::Text*>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getString(), "abc");
             EXPECT_EQ(t->getFontName(), "fonts/bold.ttf");
             EXPECT_EQ(t->getTextColor(), Color4B(9, 8, 7, 6));
             EXPECT_EQ(t->getContentSize(), ui::Text::estimateTextSize("abc", 10, "fonts/bold.ttf"));  // follows the text
             EXPECT_GT(t->getContentSize().width, 0.f);
         }},
        {R"({"kind": "text", "name": "n", "text": "abc", "size": [100, 20]})",
         [](Node* n) {
             auto* t = static_cast<ui::Text*>(n);
             // The text is set after loading, to show that a size given in the description stays
             // in force, while the case above, without one, fits its text.
             t->setString("a much longer text");
             EXPECT_EQ(t->getContentSize(), Size(100, 20));  // a fixed area
         }},
        {R"({"kind": "textfield", "name": "n", "placeholder": "Name", "maxLength": 3, "text": "abcdef",
             "placeholderColor": [1, 1, 1], "fontSize": 12})",
         [](Node* n) {
             auto* f = dynamic_cast<ui::TextField*>(n);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->getPlaceholder(), "Name");
             // Giving maxLength is enough to switch the limit on, and it applies to the initial
             // text too: "abcdef" is cut to "abc".
             EXPECT_TRUE(f->isMaxLengthEnabled());
             EXPECT_EQ(f->getString(), "abc");
             // Three components are accepted for a colour with alpha, which is then filled in as
             // 255.
             EXPECT_EQ(f->getPlaceholderColor(), Color4B(1, 1, 1, 255));
             EXPECT_FLOAT_EQ(f->getFontSize(), 12.f);
         }},
        {R"({"kind": "checkbox", "name": "n", "selected": true, "background": "bg.png", "cross": "x.png"})",
         [](Node* n) {
             auto* c = dynamic_cast<ui::CheckBox*>(n);
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->isSelected());
             EXPECT_EQ(c->getCrossTextureName(), "x.png");
         }},
        {R"({"kind": "scrollview", "name": "n", "size": [100, 50], "innerSize": [300, 200], "direction": "both",
             "bounce": true, "scrollBar": false, "clipping": false, "children": [{"name": "item"}]})",
         [](Node* n) {
             auto* v = dynamic_cast<ui::ScrollView*>(n);
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->getInnerContainerSize(), Size(300, 200));
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::BOTH);
             EXPECT_TRUE(v->isBounceEnabled());
             EXPECT_FALSE(v->isScrollBarEnabled());
             EXPECT_FALSE(v->isClippingEnabled());
             ASSERT_NE(v->getChildByName("item"), nullptr);
             // The child is found through the scroll view but hangs in its inner container, so its
             // parent is not the scroll view itself.
             EXPECT_EQ(v->getChildByName("item")->getParent(), v->getInnerContainer());
             // With y pointing up, showing the top means moving the content down by what does not
             // fit: 50 - 200 = -150.
             EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -150.f);  // shows the top
         }},
        {R"({"kind": "panel", "name": "n", "backgroundColor": [10, 20, 30, 40], "clipping": true, "touchEnabled": true})",
         [](Node* n) {
             auto* p = dynamic_cast<ui::Layout*>(n);
             ASSERT_NE(p, nullptr);
             // No separate switch is needed: giving a colour turns the background on. The fourth
             // number becomes the background's opacity and is kept apart from its colour.
             EXPECT_TRUE(p->isBackgroundColorEnabled());
             EXPECT_EQ(p->getBackgroundColor(), Color3B(10, 20, 30));
             EXPECT_EQ(p->getBackgroundOpacity(), 40);
             EXPECT_TRUE(p->isClippingEnabled());
             EXPECT_TRUE(p->isTouchEnabled());
         }},
        {R"({"kind": "label", "name": "n", "text": "hi", "fontSize": 20, "font": "fonts/bold.ttf"})",
         [](Node* n) {
             auto* l = dynamic_cast<Label*>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getString(), "hi");
             EXPECT_FLOAT_EQ(l->getFontSize(), 20.f);
             EXPECT_EQ(l->getFontFile(), "fonts/bold.ttf");
         }},
        {R"({"kind": "sprite", "name": "n", "frame": "not-in-cache.png", "size": [12, 14]})",
         [](Node* n) {
             ASSERT_NE(n->asSprite(), nullptr);
             // A frame missing from the cache still gives a sprite, and its size then comes from
             // the description.
             EXPECT_EQ(n->getContentSize(), Size(12, 14));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each pass replaces the tree in root, so a check must not keep its node beyond the call.
        Node* node = loadChild(c.json);
        ASSERT_NE(node, nullptr);
        c.check(node);
    }
}

TEST_F(SceneLoaderTest, KindPropertiesOfTheWrongTypeAreIgnoredAndLogged) {
    LogCapture capture;
    // Each value is wrong in its own way: text for a boolean, a number for text, a font size of
    // zero, a colour with two parts, and the number 1, which does not pass as true. The button is
    // still built and keeps its defaults.
    Node* node = loadChild(R"({"kind": "button", "name": "n", "enabled": "no", "title": 5, "titleFontSize": 0,
                               "titleColor": [1, 2], "zoomOnPress": 1})");
    auto* button = dynamic_cast<ui::Button*>(node);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getTitleText(), "");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 14.f);
    EXPECT_EQ(button->getTitleColor(), Color3B::WHITE);
    EXPECT_FALSE(button->isZoomOnPress());
    // This load replaces the tree the button belonged to, so button must not be touched from here
    // on. The capture goes on, and the loop below can look for the messages of both loads.
    node = loadChild(R"({"kind": "text", "name": "n", "text": ["a"], "fontSize": -3, "textColor": "red"})");
    auto* text = dynamic_cast<ui::Text*>(node);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "");
    EXPECT_FLOAT_EQ(text->getFontSize(), ui::Text::kDefaultFontSize);
    EXPECT_EQ(text->getTextColor(), Color4B::WHITE);
    for (const char* property : {"'enabled'", "'title'", "'titleFontSize'", "'titleColor'", "'zoomOnPress'",
                                 "'text'", "'fontSize'", "'textColor'"}) {
        EXPECT_TRUE(capture.contains(std::string("property ") + property + " ignored")) << property;
    }
}

// A root class that names its handlers, as a description's callbacks ask.
class CallbackRoot : public Node, public SceneCallbackResolver {
public:
    ENGINE_CREATE_FUNC(CallbackRoot)
    ui::Widget::TouchCallback onLocateTouchCallback(const std::string& name) override {
        // Returning null says that the name is not known as this sort of handler. Each of the
        // three lookups knows a single name, so a name asked for under the wrong sort finds
        // nothing.
        if (name != "onTouch") return nullptr;
        // The handlers hold a plain pointer to this node. That works because they are given to
        // widgets inside its own tree, and a handler kept elsewhere would have to be dropped
        // before the node goes.
        return [this](Ref*, ui::Widget::TouchEventType type) { heard.push_back("touch " + std::to_string(static_cast<int>(type))); };
    }
    ui::Widget::ClickCallback onLocateClickCallback(const std::string& name) override {
        if (name != "onClick") return nullptr;
        // The sender has to be a Node for the cast to hold; the click handlers here are set on
        // widgets.
        return [this](Ref* sender) { heard.push_back("click " + static_cast<Node*>(sender)->getName()); };
    }
    ui::Widget::EventCallback onLocateEventCallback(const std::string& name) override {
        if (name != "onEvent") return nullptr;
        return [this](Ref*, int type) { heard.push_back("event " + std::to_string(type)); };
    }
    // One list for all three sorts of handler, so that their order relative to each other can be
    // checked.
    std::vector<std::string> heard;
};

TEST_F(SceneLoaderTest, NamedCallbacksResolveThroughTheRootClass) {
    // The description refers to the class by this string, so it must be registered before the tree
    // is created.
    SceneLoader::registerNodeClass<CallbackRoot>("CallbackRoot");
    const std::string description = R"({"root": {"class": "CallbackRoot", "size": [300, 450], "children": [
        {"kind": "button", "name": "go", "position": [50, 50], "size": [40, 40],
         "callbacks": {"touch": "onTouch", "click": "onClick"}},
        {"kind": "checkbox", "name": "box", "position": [150, 50], "size": [40, 40],
         "callbacks": {"event": "onEvent", "click": "onTouch"}}]}})";
    std::vector<SceneNodeInfo> listed;
    ASSERT_TRUE(SceneLoader::listNodePathsFromData(description, listed));
    // The cast relies on the registration above: without it the root would be built as some other
    // type. Null is checked before the first use.
    auto* loaded = static_cast<CallbackRoot*>(SceneLoader::createNodeFromData(description));
    // Done before the ASSERT, which could leave the test early and let the entry reach other
    // tests. It also sets up the last part, which needs the class to be unknown.
    SceneLoader::unregisterNodeClass("CallbackRoot");
    ASSERT_NE(loaded, nullptr);
    scene->addChild(loaded);

    input.tap(Vec2(50, 50));
    input.tap(Vec2(150, 50));  // "onTouch" is no click handler: the box has none
    // The tap on the button gives a press (0), a release (2) and then the click. The tap on the
    // box gives only its event, with 0 for selected, since its click handler was asked for under a
    // touch handler's name.
    EXPECT_EQ(loaded->heard, (std::vector<std::string>{"touch 0", "touch 2", "click go", "event 0"}));

    // Without the class the description still builds; the callbacks are left out.
    LogCapture capture;
    // The same text as before: only the registry differs, so the unknown class costs the handlers
    // but not the nodes.
    RefPtr<Node> plain(SceneLoader::createNodeFromData(description));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(capture.contains("unknown class 'CallbackRoot'"));
}

}  // namespace
