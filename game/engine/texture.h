// Graphics packs (.vkp): the pictures of the game with the settings of the materials made from
// them, the material libraries built from a pack, and the per-tick texture scroll and colour fade.
//
// Entry k of a pack counts the bitmap entries first and the TGA entries after them; a library built
// from the pack holds material k for entry k, so an entry index is also a material index.
#pragma once

#include "../platform/scenegraph.h"
#include "../platform/stream.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct TzelPackEntry {
    ShortString<30> Name;         // material name; the first match wins
    ShortString<30> NextMaterial; // next frame of an animation chain; empty: none
    ShortString<30> Texture2Name; // material used as second texture; empty: none
    int32_t FrameTime = 0;        // ms this frame of a chain is shown
    int32_t ScaleX = 0, ScaleY = 0;   // thousandths
    int32_t OffsetX = 0, OffsetY = 0; // thousandths
    int32_t DiffuseR = 0, DiffuseG = 0, DiffuseB = 0, DiffuseA = 0; // thousandths
    uint16_t TextureMode = 0;
    uint16_t ImageAlpha = 0;
    uint16_t Blending = 0;
    bool MinNearest = false;
    bool MagNearest = false;
    // Not in the pack file: set by script command 40 and by save games.
    int32_t ScrollSpeedX = 0, ScrollSpeedY = 0;                        // millionths per second
    int32_t FadeSpeedR = 0, FadeSpeedG = 0, FadeSpeedB = 0, FadeSpeedA = 0; // thousandths per second
};

// The decoded pictures are shared with the materials built from the pack, never copied: a pack's
// pixels are held once however many libraries show them, and go with the last of their holders.
using TPackPicture = std::shared_ptr<const TImage>;

struct TzelMatLib {
    std::vector<TzelPackEntry> BitmapEntries;
    std::vector<TPackPicture> BitmapPictures; // never null; an entry without a picture has an empty one
    int32_t BitmapCount() const { return static_cast<int32_t>(BitmapEntries.size()); }
    std::vector<TzelPackEntry> TgaEntries;
    std::vector<TPackPicture> TgaPictures;
    int32_t TgaCount() const { return static_cast<int32_t>(TgaEntries.size()); }
    ShortString<20> PackName;
    ShortString<50> FileName;
};

// The size of the part of an entry that follows its picture.
constexpr size_t kPackEntryTailSize = 135;

void PackClear(TzelMatLib& pack);
void PackAddBitmapEntry(TzelMatLib& pack);
void PackAddTgaEntry(TzelMatLib& pack);
void PackReadEntry(TzelPackEntry& entry, Stream& in);
// Reads a pack from the stream's position into an empty pack. A wrong signature or version leaves it
// empty and gives false; a picture the decoders refuse or a file that ends early raises ReadError,
// and the entries read before it stay.
bool PackLoadFromStream(TzelMatLib& pack, Stream& in);
// Empties the pack, remembers the name (cut to 50 characters) and loads the file. FileOpenError when
// the file cannot be opened, ReadError as PackLoadFromStream. A file that is no pack of this game
// (a wrong signature or version) leaves the pack empty and the game going, with one line naming the
// file on standard error.
void PackLoadFromFile(TzelMatLib& pack, std::string_view fileName);
// Replaces a pack with the file's and rebuilds the library from it (a null library only reloads the
// pack): script command 49 and a restored save exchange the location and person packs so.
void PackReplace(TzelMatLib& pack, TGLMaterialLibrary* library, std::string_view fileName);
// Entry index of the first entry with exactly this name (bitmap entries first), -1 for none.
int32_t PackFindEntry(const TzelMatLib& pack, std::string_view name);
// Entry k of the pack, or null when k is out of range.
TzelPackEntry* PackEntryAt(TzelMatLib& pack, int32_t k);
const TzelPackEntry* PackEntryAt(const TzelMatLib& pack, int32_t k);

// The picture decoders: each consumes exactly the embedded file from the stream's position and
// raises ReadError for a picture it does not take or that lies about its size.
TImage BitmapDecode(Stream& in);
TImage TgaDecode(Stream& in);

// Fills the library with one material per entry, each showing the entry's picture itself. Whatever
// the library held before is replaced, so that material k is entry k whatever the caller did before.
void PackBuildMaterials(const TzelMatLib& pack, TGLMaterialLibrary& library);
// Texture scroll and colour fades of every entry with a speed, on material k of the library.
void PackAnimate(const TzelMatLib& pack, TGLMaterialLibrary& library, float dt);
void PackWriteEntryAnimation(const TzelPackEntry& entry, Stream& out);
void PackReadEntryAnimation(TzelPackEntry& entry, Stream& in);
// The save block: the speeds of the bitmap entries only, no count.
void PackSaveAnimation(const TzelMatLib& pack, Stream& out);
void PackLoadAnimation(TzelMatLib& pack, Stream& in);
