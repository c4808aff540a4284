// The retained scene graph the game draws: plain data, no GL. A tree of nodes whose child order is
// the drawing order; screen-space sprites placed by the centre of their picture in pixels of the
// 800 x 600 screen (origin top-left, y down); material libraries addressed by name and by index.
// The renderer is the only code that turns it into pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A decoded picture: Width x Height pixels of 8-bit RGBA, rows top-down.
struct TImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Rgba;
};

enum class TTextureFormat { RGB, RGBA };
enum class TMinFilter { Nearest, Linear, NearestMipmapNearest, LinearMipmapNearest, NearestMipmapLinear, LinearMipmapLinear };
enum class TMagFilter { Nearest, Linear };
enum class TTextureMode { Decal, Modulate, Blend, Replace };
enum class TImageAlpha {
    Default,
    AlphaFromIntensity,
    Luminance,
    LuminanceSqrt,
    Opaque,
    SuperBlackTransparent,
    TopLeftPointColorTransparent,
    HEdgeTransparent,
};
enum class TBlendingMode { Opaque, Transparency, Additive, Multiply };

struct TColor4 {
    float R = 1, G = 1, B = 1, A = 1;
};

struct TVector2 {
    float X = 0, Y = 0;
};

struct TGLLibMaterial {
    std::string Name;
    std::shared_ptr<const TImage> Image; // the texture image; null: no texture
    TTextureFormat TextureFormat = TTextureFormat::RGB;
    bool TextureDisabled = true;
    TMinFilter MinFilter = TMinFilter::LinearMipmapLinear;
    TMagFilter MagFilter = TMagFilter::Linear;
    TTextureMode TextureMode = TTextureMode::Decal;
    TImageAlpha ImageAlpha = TImageAlpha::Default;
    TBlendingMode BlendingMode = TBlendingMode::Opaque;
    TColor4 Diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    TVector2 TextureScale{1, 1};
    TVector2 TextureOffset{0, 0};
    std::string Texture2Name; // a material of the same library used as second texture; empty: none
    // Raised whenever the picture or a property baked into the uploaded texture changes (image,
    // format, filters, image alpha), so the renderer knows to upload it again.
    uint32_t Revision = 0;
};

struct TGLMaterialLibrary {
    std::string Name;
    std::vector<TGLLibMaterial> Materials;
};

// Index of the first material with this exact name, -1 for none.
int32_t MaterialLibraryIndexOf(const TGLMaterialLibrary& lib, std::string_view name);
TGLLibMaterial* MaterialLibraryFind(TGLMaterialLibrary& lib, std::string_view name);
const TGLLibMaterial* MaterialLibraryFind(const TGLMaterialLibrary& lib, std::string_view name);
// Appends a texture material as the library's add-texture-material operation does: linear-mipmap
// minification, linear magnification, modulate, texture enabled. The picture is shared, not copied:
// it must not change while the material shows it (a new picture is a new image). The reference
// holds until the next material is added.
TGLLibMaterial& MaterialLibraryAddTextureMaterial(TGLMaterialLibrary& lib, std::string_view name,
                                                  std::shared_ptr<const TImage> image);
void MaterialLibraryClear(TGLMaterialLibrary& lib);

enum class TNodeKind { DummyCube, Sprite, Custom };

// One vertex of a custom-drawn node, in the node's local frame (pixels, y up, around the node's
// position) with its texture coordinates.
struct TCustomVertex {
    float X = 0, Y = 0, U = 0, V = 0;
};

struct TSceneNode {
    TNodeKind Kind = TNodeKind::DummyCube;
    TSceneNode* Parent = nullptr;
    std::vector<std::unique_ptr<TSceneNode>> Children; // drawing order
    bool Visible = true;
    int32_t Tag = 0;

    // Sprites and custom nodes: centre in screen pixels, size in pixels, rotation in degrees
    // counter-clockwise, alpha multiplying the material's diffuse alpha.
    float X = 0, Y = 0;
    float Width = 16, Height = 16;
    float Rotation = 0;
    float AlphaChannel = 1;
    const TGLMaterialLibrary* Library = nullptr;
    std::string MaterialName;

    // Custom nodes: quads (four vertices each, counter-clockwise) drawn with the node's material;
    // the node's owner rebuilds them when its content changes.
    std::vector<TCustomVertex> Quads;
};

// Creates a node as the last child of parent and gives it back; the parent owns it.
TSceneNode* SceneNodeAdd(TSceneNode& parent, TNodeKind kind);
// Removes the node (and its children) from its parent and frees it.
void SceneNodeFree(TSceneNode* node);
// Frees every child of the node.
void SceneNodeClearChildren(TSceneNode& node);
int32_t SceneNodeIndex(const TSceneNode& node);
// Exchanges the node with the child before it in its parent's order; nothing for the first.
void SceneNodeMoveUp(TSceneNode& node);
// Visible when the node and every ancestor is visible.
bool SceneNodeShown(const TSceneNode& node);
// The material a sprite or custom node draws with, or null.
const TGLLibMaterial* SceneNodeMaterial(const TSceneNode& node);
