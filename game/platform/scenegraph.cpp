/*
 * Material lookups scan the library's vector and return the first name match, so the pointers they
 * return last only until that vector grows. Each node is owned by its parent's Children through
 * unique_ptr. Adding, freeing and reordering edit that vector, and visibility is decided by
 * walking Parent up to the root.
 */
#include "scenegraph.h"

#include <algorithm>

int32_t MaterialLibraryIndexOf(const TGLMaterialLibrary& lib, std::string_view name)
{
    for (size_t i = 0; i < lib.Materials.size(); ++i)
        if (lib.Materials[i].Name == name)
            return int32_t(i);
    return -1;
}

TGLLibMaterial* MaterialLibraryFind(TGLMaterialLibrary& lib, std::string_view name)
{
    const int32_t i = MaterialLibraryIndexOf(lib, name);
    return i < 0 ? nullptr : &lib.Materials[size_t(i)];
}

const TGLLibMaterial* MaterialLibraryFind(const TGLMaterialLibrary& lib, std::string_view name)
{
    const int32_t i = MaterialLibraryIndexOf(lib, name);
    return i < 0 ? nullptr : &lib.Materials[size_t(i)];
}

TGLLibMaterial& MaterialLibraryAddTextureMaterial(TGLMaterialLibrary& lib, std::string_view name,
                                                  std::shared_ptr<const TImage> image)
{
    // Duplicate names are not rejected. The append may reallocate, which leaves earlier material
    // pointers and references dangling.
    TGLLibMaterial& m = lib.Materials.emplace_back();
    m.Name = std::string(name);
    m.Image = std::move(image);
    m.MinFilter = TMinFilter::LinearMipmapLinear;
    m.MagFilter = TMagFilter::Linear;
    m.TextureMode = TTextureMode::Modulate;
    m.TextureDisabled = false;
    return m;
}

void MaterialLibraryClear(TGLMaterialLibrary& lib) { lib.Materials.clear(); }

TSceneNode* SceneNodeAdd(TSceneNode& parent, TNodeKind kind)
{
    auto node = std::make_unique<TSceneNode>();
    node->Kind = kind;
    node->Parent = &parent;
    parent.Children.push_back(std::move(node));
    return parent.Children.back().get();
}

void SceneNodeFree(TSceneNode* node)
{
    // A root has no parent vector to leave, so it is not freed here; a node missing from its
    // parent's list is left alone.
    if (node == nullptr || node->Parent == nullptr)
        return;
    auto& siblings = node->Parent->Children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [node](const std::unique_ptr<TSceneNode>& c) { return c.get() == node; });
    // Erasing destroys the owning unique_ptr and with it the whole subtree; the node pointer
    // dangles afterwards.
    if (it != siblings.end())
        siblings.erase(it);
}

void SceneNodeClearChildren(TSceneNode& node) { node.Children.clear(); }

int32_t SceneNodeIndex(const TSceneNode& node)
{
    if (node.Parent == nullptr)
        return -1;
    const auto& siblings = node.Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &node)
            return int32_t(i);
    return -1;
}

void SceneNodeMoveUp(TSceneNode& node)
{
    const int32_t i = SceneNodeIndex(node);
    // Covers both the first child (0) and a root or orphan (-1).
    if (i <= 0)
        return;
    auto& siblings = node.Parent->Children;
    std::swap(siblings[size_t(i)], siblings[size_t(i - 1)]);
}

bool SceneNodeShown(const TSceneNode& node)
{
    for (const TSceneNode* n = &node; n != nullptr; n = n->Parent)
        if (!n->Visible)
            return false;
    return true;
}

const TGLLibMaterial* SceneNodeMaterial(const TSceneNode& node)
{
    // An empty name returns null without a search.
    if (node.Library == nullptr || node.MaterialName.empty())
        return nullptr;
    return MaterialLibraryFind(*node.Library, node.MaterialName);
}
