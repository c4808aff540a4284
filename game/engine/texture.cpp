/*
 * Loads a graphics pack (a signature and version, a name, a list of bitmap pictures, a list of TGA
 * pictures and, optionally, nearest-filter flags for each list) and turns its entries into the
 * materials of a GL material library. The two lists share one index, bitmaps first and TGA entries
 * after them, and material k of the library PackBuildMaterials builds is pack entry k, which
 * PackAnimate relies on when it scrolls and fades materials each step. Scale, offset and diffuse
 * fields are stored as thousandths; the animation speeds of bitmap entries are saved and loaded on
 * their own.
 */
#include "texture.h"

#include "../platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Compared byte for byte with the file's first ten bytes, and the version after them must equal
// kPackVersion; a mismatch is the only case in which PackLoadFromStream returns false.
constexpr uint8_t kPackSignature[10] = {9, 'd', 'o', 'r', 'v', 'v', 'k', 'p', '0', '0'};
constexpr uint32_t kPackVersion = 2;
// The smallest entries the file can hold: the 8 skipped bytes, the smallest picture, the tail.
constexpr size_t kMinBitmapEntrySize = 8 + 14 + 12 + kPackEntryTailSize;
constexpr size_t kMinTgaEntrySize = 8 + 18 + kPackEntryTailSize;

// Reads one entry: the decoded picture and the tail go into the pack only once both are whole, so
// an entry whose picture or tail fails keeps its zero fields and empty picture.
void PackReadPictureEntry(TzelPackEntry& entry, TPackPicture& picture, Stream& in, TImage (*decode)(Stream&))
{
    // The eight bytes before each picture are read past and kept nowhere.
    in.Skip(8);
    TPackPicture decoded = std::make_shared<const TImage>(decode(in));
    TzelPackEntry tail;
    PackReadEntry(tail, in);
    picture = std::move(decoded);
    entry = tail;
}

// The count and the entries of the bitmap list or of the TGA list.
void PackReadEntryList(TzelMatLib& pack, Stream& in, bool tga)
{
    const int32_t count = in.ReadInt32();
    // Checked before any entry is added, against the smallest size an entry of that list can take.
    in.RequireCount(count, tga ? kMinTgaEntrySize : kMinBitmapEntrySize);
    for (int32_t i = 0; i < count; ++i) {
        if (tga) {
            // The entry and its empty picture go in first and are filled in place, so an exception
            // from the decoder leaves the list one entry longer with that entry still empty.
            PackAddTgaEntry(pack);
            PackReadPictureEntry(pack.TgaEntries.back(), pack.TgaPictures.back(), in, TgaDecode);
        } else {
            PackAddBitmapEntry(pack);
            PackReadPictureEntry(pack.BitmapEntries.back(), pack.BitmapPictures.back(), in, BitmapDecode);
        }
    }
}

void PackReadFilters(std::vector<TzelPackEntry>& entries, Stream& in)
{
    // Two bytes an entry, one for the minifying and one for the magnifying filter; any non-zero
    // byte selects nearest.
    in.RequireCount(int64_t(entries.size()), 2);
    for (auto& e : entries) {
        e.MinNearest = in.ReadByte() != 0;
        e.MagNearest = in.ReadByte() != 0;
    }
}

// An unknown code returns the fallback, which PackBuildMaterials passes as the material's current
// value, so the material keeps it; the two functions below work the same way.
TTextureMode TextureModeFromCode(uint16_t code, TTextureMode fallback)
{
    switch (code) {
    case 0: return TTextureMode::Blend;
    case 1: return TTextureMode::Decal;
    case 2: return TTextureMode::Modulate;
    case 3: return TTextureMode::Replace;
    default: return fallback;
    }
}

TImageAlpha ImageAlphaFromCode(uint16_t code, TImageAlpha fallback)
{
    switch (code) {
    case 0: return TImageAlpha::AlphaFromIntensity;
    case 1: return TImageAlpha::Default;
    case 2: return TImageAlpha::Luminance;
    case 3: return TImageAlpha::LuminanceSqrt;
    case 4: return TImageAlpha::Opaque;
    case 5: return TImageAlpha::SuperBlackTransparent;
    case 6: return TImageAlpha::TopLeftPointColorTransparent;
    case 7: return TImageAlpha::HEdgeTransparent;
    default: return fallback;
    }
}

TBlendingMode BlendingFromCode(uint16_t code, TBlendingMode fallback)
{
    switch (code) {
    case 0: return TBlendingMode::Additive;
    case 1: return TBlendingMode::Opaque;
    case 2: return TBlendingMode::Transparency;
    case 3: return TBlendingMode::Multiply;
    default: return fallback;
    }
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

void FadeComponent(float& component, int32_t speed, float dt)
{
    // Zero speed leaves the component untouched, even outside 0 to 1; otherwise, with speed 200
    // and dt 0.5, 0.3 becomes 0.3 + 200 * 0.5 / 1000 = 0.4.
    if (speed != 0)
        component = Clamp01(component + float(speed) * dt / 1000.0f);
}

} // namespace

void PackClear(TzelMatLib& pack)
{
    pack.BitmapEntries.clear();
    pack.BitmapPictures.clear();
    pack.TgaEntries.clear();
    pack.TgaPictures.clear();
}

void PackAddBitmapEntry(TzelMatLib& pack)
{
    pack.BitmapEntries.emplace_back();
    pack.BitmapPictures.push_back(std::make_shared<const TImage>());
}

void PackAddTgaEntry(TzelMatLib& pack)
{
    pack.TgaEntries.emplace_back();
    pack.TgaPictures.push_back(std::make_shared<const TImage>());
}

void PackReadEntry(TzelPackEntry& entry, Stream& in)
{
    in.Require(kPackEntryTailSize);
    in.ReadString(entry.Name);
    entry.FrameTime = in.ReadInt32();
    in.ReadString(entry.NextMaterial);
    in.ReadString(entry.Texture2Name);
    entry.ScaleX = in.ReadInt32();
    entry.ScaleY = in.ReadInt32();
    entry.OffsetX = in.ReadInt32();
    entry.OffsetY = in.ReadInt32();
    entry.DiffuseR = in.ReadInt32();
    entry.DiffuseG = in.ReadInt32();
    entry.DiffuseB = in.ReadInt32();
    entry.DiffuseA = in.ReadInt32();
    entry.TextureMode = in.ReadUInt16();
    entry.ImageAlpha = in.ReadUInt16();
    entry.Blending = in.ReadUInt16();
}

bool PackLoadFromStream(TzelMatLib& pack, Stream& in)
{
    uint8_t signature[sizeof kPackSignature];
    in.ReadBytes(signature, sizeof signature);
    const uint32_t version = in.ReadUInt32();
    if (std::memcmp(signature, kPackSignature, sizeof signature) != 0 || version != kPackVersion)
        return false;
    // The name is read only after signature and version match, so a rejected file leaves PackName
    // as it was.
    in.ReadString(pack.PackName);

    PackReadEntryList(pack, in, false);
    // The sections after the bitmap list are optional: a file may end after that list, after the
    // TGA list or after the bitmap filters, and what is not read keeps its defaults.
    if (in.Remaining() == 0)
        return true;
    PackReadEntryList(pack, in, true);

    if (in.Remaining() == 0)
        return true;
    PackReadFilters(pack.BitmapEntries, in);
    if (in.Remaining() == 0)
        return true;
    PackReadFilters(pack.TgaEntries, in);
    return true;
}

void PackLoadFromFile(TzelMatLib& pack, std::string_view fileName)
{
    // Cleared first, so a file with the wrong signature or version leaves the pack empty rather
    // than holding the previous pack's entries.
    PackClear(pack);
    pack.FileName = fileName;
    const bool loaded =
        GameFileOpenWith("graphics pack", fileName, [&](Stream& in) { return PackLoadFromStream(pack, in); });
    // The game goes on without the pictures, as it always has; the line says why they are missing.
    if (!loaded)
        std::fprintf(stderr, "graphics pack \"%s\" has a wrong signature or version: it is left empty\n",
                     GamePathShown(fileName).c_str());
}

void PackReplace(TzelMatLib& pack, TGLMaterialLibrary* library, std::string_view fileName)
{
    if (library != nullptr)
        MaterialLibraryClear(*library);
    PackClear(pack);
    PackLoadFromFile(pack, fileName);
    if (library != nullptr)
        PackBuildMaterials(pack, *library);
}

int32_t PackFindEntry(const TzelMatLib& pack, std::string_view name)
{
    // Bitmaps are searched first and the first matching name wins; a TGA hit is offset by the
    // bitmap count, so with 3 bitmaps TGA entry 1 is returned as 4.
    for (int32_t i = 0; i < pack.BitmapCount(); ++i)
        if (pack.BitmapEntries[size_t(i)].Name.View() == name)
            return i;
    for (int32_t i = 0; i < pack.TgaCount(); ++i)
        if (pack.TgaEntries[size_t(i)].Name.View() == name)
            return pack.BitmapCount() + i;
    return -1;
}

TzelPackEntry* PackEntryAt(TzelMatLib& pack, int32_t k)
{
    return const_cast<TzelPackEntry*>(PackEntryAt(std::as_const(pack), k));
}

const TzelPackEntry* PackEntryAt(const TzelMatLib& pack, int32_t k)
{
    if (k < 0)
        return nullptr;
    if (k < pack.BitmapCount())
        return &pack.BitmapEntries[size_t(k)];
    // With 3 bitmaps and 2 TGA entries, k = 4 gives TGA entry 1 and k = 5 gives null.
    if (k - pack.BitmapCount() < pack.TgaCount())
        return &pack.TgaEntries[size_t(k - pack.BitmapCount())];
    return nullptr;
}

void PackBuildMaterials(const TzelMatLib& pack, TGLMaterialLibrary& library)
{
    // Materials that replace older ones at the same index get a later revision, so that a renderer
    // which keeps textures by library position uploads the new picture.
    std::vector<uint32_t> oldRevisions;
    // Revisions are taken by position before the clear, since new material k takes the place of
    // old material k.
    for (const auto& m : library.Materials)
        oldRevisions.push_back(m.Revision);
    MaterialLibraryClear(library);

    const int32_t total = pack.BitmapCount() + pack.TgaCount();
    for (int32_t k = 0; k < total; ++k) {
        const TzelPackEntry& e = *PackEntryAt(pack, k);
        const TPackPicture& picture = k < pack.BitmapCount() ? pack.BitmapPictures[size_t(k)]
                                                           : pack.TgaPictures[size_t(k - pack.BitmapCount())];
        TGLLibMaterial& m = MaterialLibraryAddTextureMaterial(library, e.Name.View(), picture);
        m.TextureFormat = TTextureFormat::RGB;
        m.TextureDisabled = false;
        if (e.MinNearest)
            m.MinFilter = TMinFilter::Nearest;
        if (e.MagNearest)
            m.MagFilter = TMagFilter::Nearest;
        // Stored in thousandths: ScaleX 1500 gives 1.5, DiffuseA 250 gives 0.25.
        m.TextureScale = {float(e.ScaleX) / 1000.0f, float(e.ScaleY) / 1000.0f};
        m.TextureOffset = {float(e.OffsetX) / 1000.0f, float(e.OffsetY) / 1000.0f};
        m.Diffuse = {float(e.DiffuseR) / 1000.0f, float(e.DiffuseG) / 1000.0f, float(e.DiffuseB) / 1000.0f,
                     float(e.DiffuseA) / 1000.0f};
        m.TextureMode = TextureModeFromCode(e.TextureMode, m.TextureMode);
        m.ImageAlpha = ImageAlphaFromCode(e.ImageAlpha, m.ImageAlpha);
        m.BlendingMode = BlendingFromCode(e.Blending, m.BlendingMode);
        // Code 2, transparency blending, is the only code that switches the texture format from
        // RGB to RGBA.
        if (e.Blending == 2)
            m.TextureFormat = TTextureFormat::RGBA;
        if (size_t(k) < oldRevisions.size())
            m.Revision = oldRevisions[size_t(k)] + 1;
    }
    // Second textures name other materials of the library, so they are set once all exist.
    for (int32_t k = 0; k < total; ++k)
        library.Materials[size_t(k)].Texture2Name = PackEntryAt(pack, k)->Texture2Name.Str();
}

void PackAnimate(const TzelMatLib& pack, TGLMaterialLibrary& library, float dt)
{
    // Capped by the library's size, which may hold fewer materials than the pack has entries.
    const int32_t total = std::min<int32_t>(pack.BitmapCount() + pack.TgaCount(), int32_t(library.Materials.size()));
    for (int32_t k = 0; k < total; ++k) {
        const TzelPackEntry& e = *PackEntryAt(pack, k);
        TGLLibMaterial& m = library.Materials[size_t(k)];
        if (e.ScrollSpeedX != 0)
            m.TextureOffset.X += float(e.ScrollSpeedX) * dt / 1000000.0f;
        if (e.ScrollSpeedY != 0)
            m.TextureOffset.Y += float(e.ScrollSpeedY) * dt / 1000000.0f;
        FadeComponent(m.Diffuse.R, e.FadeSpeedR, dt);
        FadeComponent(m.Diffuse.G, e.FadeSpeedG, dt);
        FadeComponent(m.Diffuse.B, e.FadeSpeedB, dt);
        FadeComponent(m.Diffuse.A, e.FadeSpeedA, dt);
    }
}

void PackWriteEntryAnimation(const TzelPackEntry& entry, Stream& out)
{
    out.WriteInt32(entry.ScrollSpeedX);
    out.WriteInt32(entry.ScrollSpeedY);
    out.WriteInt32(entry.FadeSpeedR);
    out.WriteInt32(entry.FadeSpeedG);
    out.WriteInt32(entry.FadeSpeedB);
    out.WriteInt32(entry.FadeSpeedA);
}

void PackReadEntryAnimation(TzelPackEntry& entry, Stream& in)
{
    // Each entry's 24 bytes, six 32-bit integers, are required before its first field is read.
    in.Require(24);
    entry.ScrollSpeedX = in.ReadInt32();
    entry.ScrollSpeedY = in.ReadInt32();
    entry.FadeSpeedR = in.ReadInt32();
    entry.FadeSpeedG = in.ReadInt32();
    entry.FadeSpeedB = in.ReadInt32();
    entry.FadeSpeedA = in.ReadInt32();
}

void PackSaveAnimation(const TzelMatLib& pack, Stream& out)
{
    // Only bitmap entries are written, with no count before them; the loader reads as many as the
    // current pack has, so the pack must hold the same bitmap entries in the same order when the
    // animation is loaded.
    for (const auto& e : pack.BitmapEntries)
        PackWriteEntryAnimation(e, out);
}

void PackLoadAnimation(TzelMatLib& pack, Stream& in)
{
    for (auto& e : pack.BitmapEntries)
        PackReadEntryAnimation(e, in);
}
