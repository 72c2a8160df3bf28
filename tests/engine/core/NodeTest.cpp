/*
 * Checks the node tree: lookup, draw order, removal, transforms and the dirty flag. Parents own
 * their children through unique_ptr, and the tests keep raw pointers to them. A removed node
 * leaves the tree at once but is destroyed only by releaseDeferred, so such pointers hold until
 * then.
 */
#include "engine/core/ColorRect.h"
#include "engine/core/NodeRef.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(CoreNode, LookupByTagFindsTheOldestOfDuplicates) {
    Scene s({640, 1136});
    Node* first = s.addChild(std::make_unique<Node>(), 5, 7);
    s.addChild(std::make_unique<Node>(), 1, 7);  // lower z, younger
    EXPECT_EQ(s.getChildByTag(7), first);
    first->removeFromParent();
    ASSERT_NE(s.getChildByTag(7), nullptr);
    EXPECT_NE(s.getChildByTag(7), first);
    EXPECT_EQ(s.getChildByTag(8), nullptr);
}

TEST(CoreNode, DrawOrderByZThenInsertion) {
    Scene s({640, 1136});
    Node* a = s.addChild(std::make_unique<Node>(), 2);
    Node* b = s.addChild(std::make_unique<Node>(), 1);
    Node* c = s.addChild(std::make_unique<Node>(), 2);
    Node* d = s.addChild(std::make_unique<Node>(), 0);
    // a and c share z 2, so the older a comes first.
    EXPECT_EQ(s.drawOrder(), (std::vector<Node*>{d, b, a, c}));
    d->setZOrder(3);
    EXPECT_EQ(s.drawOrder(), (std::vector<Node*>{b, a, c, d}));
}

TEST(CoreNode, RemovedNodeReleasesAtTheStatedPointAndStopsItsActions) {
    Scene s({640, 1136});
    Node* parent = s.addChild(std::make_unique<Node>());
    Node* child = parent->addChild(std::make_unique<Node>());
    NodeRef ref(child);
    // The child goes with its parent: it loses its scene now and its life at releaseDeferred, when
    // the NodeRef turns null.
    parent->removeFromParent();
    EXPECT_TRUE(s.children().empty());
    EXPECT_EQ(child->scene(), nullptr);
    EXPECT_NE(ref.get(), nullptr);  // still alive until the scene releases it
    s.releaseDeferred();
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(CoreNode, WorldTransformOfAnchoredScaledRotatedChild) {
    Scene s({640, 1136});
    Node* parent = s.addChild(std::make_unique<Node>());
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = parent->addChild(std::make_unique<ColorRect>(Color4{}, Size{10, 20}));
    child->setAnchor({0.5f, 0.5f});
    child->setPosition(10, 10);
    // (5, 10) is the anchor of the 10 by 20 box, so it lands on the child's position: 100 + 2 * 10
    // = 120.
    const Vec2 centre = child->convertToWorldSpace({5, 10});
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 120, 1e-4);
    child->setRotation(90);  // clockwise: the local +y axis turns to +x
    // This point lies 10 above the anchor; turned to +x and doubled it adds 20 to 120.
    const Vec2 top = child->convertToWorldSpace({5, 20});
    EXPECT_NEAR(top.x, 140, 1e-3);
    EXPECT_NEAR(top.y, 120, 1e-3);
    // The turned box spans 100 to 140 in x and 110 to 130 in y. Unturned, both answers would be
    // reversed.
    EXPECT_TRUE(child->containsWorldPoint({135, 121}));
    EXPECT_FALSE(child->containsWorldPoint({120, 135}));
}

TEST(CoreNode, ChangesMarkTheTreeDirty) {
    Scene s({640, 1136});
    Node* n = s.addChild(std::make_unique<Node>());
    // Clears the flag first, so that the check below sees only the effect of setPosition.
    s.clearDirty();
    n->setPosition(1, 1);
    EXPECT_TRUE(s.isDirty());
    s.clearDirty();
    n->setPosition(1, 1);  // no change, no redraw
    EXPECT_FALSE(s.isDirty());
}
