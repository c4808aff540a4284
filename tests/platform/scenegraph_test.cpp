/*
 * Tests of the scene tree and the material library: child order and index, removal from the
 * parent, visibility through ancestors, and exact-name lookup of materials.
 */
#include "game/platform/scenegraph.h"

#include <gtest/gtest.h>

TEST(SceneGraph, ChildOrderMovesUpAndFrees)
{
    TSceneNode root;
    TSceneNode* a = SceneNodeAdd(root, TNodeKind::Sprite);
    TSceneNode* b = SceneNodeAdd(root, TNodeKind::Sprite);
    TSceneNode* c = SceneNodeAdd(root, TNodeKind::DummyCube);
    SceneNodeAdd(*c, TNodeKind::Sprite);

    // Moving c up swaps it with b; a first child stays where it is, and the root, having no
    // parent, has index -1.
    SceneNodeMoveUp(*c);
    EXPECT_EQ(SceneNodeIndex(*c), 1);
    EXPECT_EQ(SceneNodeIndex(*b), 2);
    SceneNodeMoveUp(*a); // already first
    EXPECT_EQ(SceneNodeIndex(*a), 0);
    EXPECT_EQ(SceneNodeIndex(root), -1);

    // Freeing c takes it out of root's children, and a and b keep their order.
    SceneNodeFree(c);
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[1].get(), b);
    SceneNodeFree(&root); // no parent: nothing to do
    EXPECT_EQ(root.Children.size(), 2u);
}

TEST(SceneGraph, ShownNeedsEveryAncestorVisible)
{
    TSceneNode root;
    TSceneNode* group = SceneNodeAdd(root, TNodeKind::DummyCube);
    TSceneNode* s = SceneNodeAdd(*group, TNodeKind::Sprite);
    EXPECT_TRUE(SceneNodeShown(*s));
    group->Visible = false;
    EXPECT_FALSE(SceneNodeShown(*s));
}

TEST(SceneGraph, MaterialsByNameFirstMatchWins)
{
    TGLMaterialLibrary lib;
    MaterialLibraryAddTextureMaterial(lib, "a", nullptr);
    MaterialLibraryAddTextureMaterial(lib, "b", nullptr);
    // A second "b" is accepted, so names need not be unique; lookups return the first, at index 1.
    MaterialLibraryAddTextureMaterial(lib, "b", nullptr);
    const TGLLibMaterial& second = lib.Materials[1];
    EXPECT_EQ(MaterialLibraryIndexOf(lib, "b"), 1);
    EXPECT_EQ(MaterialLibraryIndexOf(lib, "B"), -1); // exact, case-sensitive
    EXPECT_EQ(MaterialLibraryFind(lib, "b"), &second);
    // Defaults of a material added this way: Modulate, trilinear mipmapped minification, texture
    // enabled.
    EXPECT_EQ(second.TextureMode, TTextureMode::Modulate);
    EXPECT_EQ(second.MinFilter, TMinFilter::LinearMipmapLinear);
    EXPECT_FALSE(second.TextureDisabled);

    TSceneNode node;
    node.Library = &lib;
    node.MaterialName = "a";
    // The lookup goes through the node's Library pointer and MaterialName; an unknown name gives
    // nullptr.
    EXPECT_EQ(SceneNodeMaterial(node), &lib.Materials[0]);
    node.MaterialName = "zz";
    EXPECT_EQ(SceneNodeMaterial(node), nullptr);
}
