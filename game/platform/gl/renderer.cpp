#include "game/platform/renderer.h"
#include "game/platform/picture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Textures not drawn for this many frames are freed: long enough that a picture hidden for a
// moment is not uploaded again, short enough that the textures of a left scene go.
constexpr uint64_t kTextureIdleFrames = 600;

GLint GLMinFilter(TMinFilter f)
{
    switch (f) {
    case TMinFilter::Nearest: return GL_NEAREST;
    case TMinFilter::Linear: return GL_LINEAR;
    case TMinFilter::NearestMipmapNearest: return GL_NEAREST_MIPMAP_NEAREST;
    case TMinFilter::LinearMipmapNearest: return GL_LINEAR_MIPMAP_NEAREST;
    case TMinFilter::NearestMipmapLinear: return GL_NEAREST_MIPMAP_LINEAR;
    case TMinFilter::LinearMipmapLinear: return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_LINEAR;
}

bool UsesMipmaps(TMinFilter f) { return f != TMinFilter::Nearest && f != TMinFilter::Linear; }

GLint GLTextureMode(TTextureMode m)
{
    switch (m) {
    case TTextureMode::Decal: return GL_DECAL;
    case TTextureMode::Modulate: return GL_MODULATE;
    case TTextureMode::Blend: return GL_BLEND;
    case TTextureMode::Replace: return GL_REPLACE;
    }
    return GL_MODULATE;
}

bool SameImage(const std::weak_ptr<const TImage>& a, const std::shared_ptr<const TImage>& b)
{
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

bool TextureCurrent(const TRendererTexture& t, const TGLLibMaterial& m)
{
    return SameImage(t.Image, m.Image) && t.Revision == m.Revision && t.Format == m.TextureFormat &&
           t.ImageAlpha == m.ImageAlpha && t.MinFilter == m.MinFilter && t.MagFilter == m.MagFilter;
}

// The picture goes up row by row, each to its place counted from the bottom as GL counts rows: no
// flipped copy of the whole picture is made, and a row is converted only where the image-alpha
// mode changes it. The mipmaps are made once, from the last row on.
void UploadPicture(const TImage& image, GLint internal, TImageAlpha mode, TTextureFormat format, bool mipmaps)
{
    glTexImage2D(GL_TEXTURE_2D, 0, internal, image.Width, image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const bool asStored = TextureUploadAsStored(mode, format);
    std::vector<uint8_t> converted(asStored ? 0 : size_t(image.Width) * 4);
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* row = image.Rgba.data() + size_t(y) * size_t(image.Width) * 4;
        if (!asStored) {
            TextureUploadRow(image, y, mode, format, converted.data());
            row = converted.data();
        }
        if (mipmaps && y == image.Height - 1)
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, image.Height - 1 - y, image.Width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    }
}

void Upload(TRendererTexture& t, const TGLLibMaterial& m)
{
    if (t.GLName == 0)
        glGenTextures(1, &t.GLName);
    glBindTexture(GL_TEXTURE_2D, t.GLName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLMinFilter(m.MinFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    m.MagFilter == TMagFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = m.TextureFormat == TTextureFormat::RGBA ? GL_RGBA8 : GL_RGB8;
    if (!TextureUploadable(*m.Image)) {
        // A picture without pixels draws as the material's colour alone.
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, UsesMipmaps(m.MinFilter) ? GL_TRUE : GL_FALSE);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else {
        UploadPicture(*m.Image, internal, m.ImageAlpha, m.TextureFormat, UsesMipmaps(m.MinFilter));
    }
    t.Image = m.Image;
    t.Revision = m.Revision;
    t.Format = m.TextureFormat;
    t.ImageAlpha = m.ImageAlpha;
    t.MinFilter = m.MinFilter;
    t.MagFilter = m.MagFilter;
}

// The GL texture of a material, uploaded when it is new or stale; 0 when the material has none.
GLuint MaterialTexture(TRenderer& renderer, const TGLLibMaterial& m)
{
    if (m.TextureDisabled || m.Image == nullptr)
        return 0;
    TRendererTexture& t = renderer.Textures[&m];
    if (t.GLName == 0 || !TextureCurrent(t, m)) {
        Upload(t, m);
        ++renderer.Uploads;
    }
    t.LastUsedFrame = renderer.Frame;
    return t.GLName;
}

void SetTextureUnit(GLenum unit, GLuint name, const TGLLibMaterial& m)
{
    glActiveTexture(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (name == 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLTextureMode(m.TextureMode));
    glTranslatef(m.TextureOffset.X, m.TextureOffset.Y, 0);
    glScalef(m.TextureScale.X, m.TextureScale.Y, 1);
}

void SetBlending(TBlendingMode mode)
{
    switch (mode) {
    case TBlendingMode::Opaque:
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        return;
    case TBlendingMode::Transparency:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Fully transparent texels leave the target alone even where rounding would tint it.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        return;
    case TBlendingMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_ALPHA_TEST);
        return;
    case TBlendingMode::Multiply:
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glDisable(GL_ALPHA_TEST);
        return;
    }
}

struct TVertex {
    float X, Y, U, V;
};

// Local y-up offsets around the node's centre, rotated counter-clockwise, to screen pixels.
void EmitVertex(const TSceneNode& node, float c, float s, bool second, const TVertex& v)
{
    glMultiTexCoord2f(GL_TEXTURE0, v.U, v.V);
    if (second)
        glMultiTexCoord2f(GL_TEXTURE1, v.U, v.V);
    glVertex2f(node.X + v.X * c - v.Y * s, node.Y - (v.X * s + v.Y * c));
}

// Makes the material current; true when it has a second texture, whose coordinates must be sent too.
bool BindMaterial(TRenderer& renderer, const TSceneNode& node, const TGLLibMaterial& m)
{
    SetBlending(m.BlendingMode);
    // Both textures are made current before either unit is set: an upload binds on the active unit.
    const TGLLibMaterial* const second =
        m.Texture2Name.empty() || node.Library == nullptr ? nullptr : MaterialLibraryFind(*node.Library, m.Texture2Name);
    const GLuint secondName = second == nullptr ? 0 : MaterialTexture(renderer, *second);
    const GLuint firstName = MaterialTexture(renderer, m);
    SetTextureUnit(GL_TEXTURE0, firstName, m);
    SetTextureUnit(GL_TEXTURE1, secondName, second != nullptr ? *second : m);
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    return secondName != 0;
}

// Inside glBegin(GL_QUADS): the node's colour and corners.
void EmitNode(const TSceneNode& node, const TGLLibMaterial& m, bool hasSecond)
{
    // A text node's own alpha, when it is not 1, takes the place of the material's for its drawing;
    // a sprite's scales it.
    float alpha = m.Diffuse.A * node.AlphaChannel;
    if (node.Kind == TNodeKind::Custom)
        alpha = node.AlphaChannel != 1 ? node.AlphaChannel : m.Diffuse.A;
    glColor4f(m.Diffuse.R, m.Diffuse.G, m.Diffuse.B, alpha);
    const double angle = double(node.Rotation) * std::numbers::pi / 180.0;
    const float c = float(std::cos(angle));
    const float s = float(std::sin(angle));
    if (node.Kind == TNodeKind::Sprite) {
        const float hw = node.Width / 2;
        const float hh = node.Height / 2;
        EmitVertex(node, c, s, hasSecond, {-hw, -hh, 0, 0});
        EmitVertex(node, c, s, hasSecond, {hw, -hh, 1, 0});
        EmitVertex(node, c, s, hasSecond, {hw, hh, 1, 1});
        EmitVertex(node, c, s, hasSecond, {-hw, hh, 0, 1});
    } else {
        const size_t count = node.Quads.size() / 4 * 4;
        for (size_t i = 0; i < count; ++i) {
            const TCustomVertex& q = node.Quads[i];
            EmitVertex(node, c, s, hasSecond, {q.X, q.Y, q.U, q.V});
        }
    }
}

struct TDrawItem {
    const TSceneNode* Node;
    const TGLLibMaterial* Material;
};

void Collect(const TSceneNode& node, std::vector<TDrawItem>& items)
{
    if (!node.Visible)
        return;
    if (node.Kind != TNodeKind::DummyCube) {
        // A node whose material cannot be found draws nothing, like any other failed lookup.
        if (const TGLLibMaterial* m = SceneNodeMaterial(node))
            items.push_back({&node, m});
    }
    for (const auto& child : node.Children)
        Collect(*child, items);
}

void FreeIdleTextures(TRenderer& renderer)
{
    for (auto it = renderer.Textures.begin(); it != renderer.Textures.end();) {
        // A picture nobody holds any more belongs to a material that is gone (a rebuilt library).
        if (it->second.Image.expired() || it->second.LastUsedFrame + kTextureIdleFrames < renderer.Frame) {
            glDeleteTextures(1, &it->second.GLName);
            it = renderer.Textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void RendererInit(TRenderer& renderer, int32_t width, int32_t height)
{
    renderer.Width = width;
    renderer.Height = height;
    glViewport(0, 0, width, height);
    glClearColor(renderer.ClearColor.R, renderer.ClearColor.G, renderer.ClearColor.B, renderer.ClearColor.A);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RendererSetTarget(TRenderer& renderer, int32_t width, int32_t height)
{
    renderer.TargetWidth = width;
    renderer.TargetHeight = height;
}

namespace {

int32_t TargetWidth(const TRenderer& renderer) { return renderer.TargetWidth > 0 ? renderer.TargetWidth : renderer.Width; }
int32_t TargetHeight(const TRenderer& renderer)
{
    return renderer.TargetHeight > 0 ? renderer.TargetHeight : renderer.Height;
}

// The target's pixels in a rectangle given from its top-left corner, rows top-down, opaque.
TImage ReadPixels(const TRenderer& renderer, const TViewport& area)
{
    TImage image;
    if (area.Width <= 0 || area.Height <= 0)
        return image;
    image.Width = area.Width;
    image.Height = area.Height;
    const size_t row = size_t(area.Width) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(area.Height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.X, TargetHeight(renderer) - area.Y - area.Height, area.Width, area.Height, GL_RGBA,
                 GL_UNSIGNED_BYTE, bottomUp.data());
    image.Rgba.resize(bottomUp.size());
    for (int32_t y = 0; y < area.Height; ++y) {
        const uint8_t* src = bottomUp.data() + size_t(area.Height - 1 - y) * row;
        uint8_t* dst = image.Rgba.data() + size_t(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255; // the screen has no transparency, whatever blending left in alpha
        }
    }
    return image;
}

} // namespace

TViewport RendererViewport(const TRenderer& renderer)
{
    return ViewportFit(renderer.Width, renderer.Height, TargetWidth(renderer), TargetHeight(renderer));
}

void RendererRender(TRenderer& renderer, const TSceneNode& root)
{
    ++renderer.Frame;
    // The whole target first, so the bars beside a scaled picture are black.
    glViewport(0, 0, TargetWidth(renderer), TargetHeight(renderer));
    glClearColor(renderer.ClearColor.R, renderer.ClearColor.G, renderer.ClearColor.B, renderer.ClearColor.A);
    glClear(GL_COLOR_BUFFER_BIT);
    const TViewport place = RendererViewport(renderer);
    glViewport(place.X, TargetHeight(renderer) - place.Y - place.Height, place.Width, place.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, renderer.Width, renderer.Height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    std::vector<TDrawItem> items;
    Collect(root, items);
    // Neighbours in the drawing order that share a material go out in one batch.
    const TGLLibMaterial* bound = nullptr;
    bool hasSecond = false;
    for (const bool blended : {false, true}) {
        for (const TDrawItem& item : items) {
            if ((item.Material->BlendingMode != TBlendingMode::Opaque) != blended)
                continue;
            if (item.Material != bound) {
                if (bound != nullptr)
                    glEnd();
                hasSecond = BindMaterial(renderer, *item.Node, *item.Material);
                bound = item.Material;
                glBegin(GL_QUADS);
            }
            EmitNode(*item.Node, *item.Material, hasSecond);
        }
    }
    if (bound != nullptr)
        glEnd();

    SetTextureUnit(GL_TEXTURE1, 0, TGLLibMaterial{});
    SetTextureUnit(GL_TEXTURE0, 0, TGLLibMaterial{});
    glMatrixMode(GL_MODELVIEW);
    SetBlending(TBlendingMode::Opaque);
    FreeIdleTextures(renderer);
}

TImage RendererReadFrame(const TRenderer& renderer)
{
    if (renderer.Width <= 0 || renderer.Height <= 0)
        return {};
    const TViewport place = RendererViewport(renderer);
    TImage shown = ReadPixels(renderer, place);
    if (shown.Width == renderer.Width && shown.Height == renderer.Height)
        return shown;
    // Scaled on the screen: each picture pixel takes the shown pixel at its centre.
    TImage image;
    image.Width = renderer.Width;
    image.Height = renderer.Height;
    image.Rgba.resize(size_t(image.Width) * size_t(image.Height) * 4);
    if (shown.Width <= 0 || shown.Height <= 0)
        return image;
    for (int32_t y = 0; y < image.Height; ++y) {
        const int32_t sy = int32_t((int64_t(y) * 2 + 1) * shown.Height / (int64_t(image.Height) * 2));
        for (int32_t x = 0; x < image.Width; ++x) {
            const int32_t sx = int32_t((int64_t(x) * 2 + 1) * shown.Width / (int64_t(image.Width) * 2));
            const uint8_t* src = shown.Rgba.data() + (size_t(sy) * size_t(shown.Width) + size_t(sx)) * 4;
            std::copy(src, src + 4, image.Rgba.data() + (size_t(y) * size_t(image.Width) + size_t(x)) * 4);
        }
    }
    return image;
}

TImage RendererDrawPicture(TRenderer& renderer, const TSceneNode& root)
{
    if (renderer.Width <= 0 || renderer.Height <= 0)
        return {};
    // A target of the picture's size holds it pixel for pixel, as the screen shows it; a framebuffer
    // of the GL's own may break ties of texture sampling the other way (the window's is upside down
    // to it), so it is only taken where it is needed.
    if (TargetWidth(renderer) == renderer.Width && TargetHeight(renderer) == renderer.Height) {
        RendererRender(renderer, root);
        return RendererReadFrame(renderer);
    }
    GLuint framebuffer = 0;
    GLuint colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, renderer.Width, renderer.Height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    TImage picture;
    if (framebuffer != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // For this drawing the target is the picture itself.
        const int32_t targetWidth = renderer.TargetWidth;
        const int32_t targetHeight = renderer.TargetHeight;
        RendererSetTarget(renderer, 0, 0);
        RendererRender(renderer, root);
        picture = ReadPixels(renderer, {0, 0, renderer.Width, renderer.Height});
        RendererSetTarget(renderer, targetWidth, targetHeight);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    if (!picture.Rgba.empty())
        return picture;
    RendererRender(renderer, root);
    return RendererReadFrame(renderer);
}

TImage RendererReadTarget(const TRenderer& renderer)
{
    return ReadPixels(renderer, {0, 0, TargetWidth(renderer), TargetHeight(renderer)});
}

void RendererFinish(TRenderer&) { glFinish(); }

void RendererShutdown(TRenderer& renderer)
{
    for (auto& [material, texture] : renderer.Textures)
        glDeleteTextures(1, &texture.GLName);
    renderer.Textures.clear();
}
