#include "save.h"

#include "camera.h"
#include "files.h"
#include "menu.h"
#include "overlays.h"
#include "record.h"
#include "script.h"
#include "timers.h"

#include "../../platform/files.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <set>

namespace {

constexpr size_t kEntryAnimationBytes = 24;

void ReadChecked(Stream& in, const std::function<bool(int32_t)>& valid)
{
    if (!valid(in.ReadInt32()))
        throw ReadError("a value no save holds");
}

// An index into a list of count entries, or -1 for none.
auto IndexOrNone(int32_t count)
{
    return [count](int32_t v) { return v >= -1 && v < count; };
}

// What the checker learns from one block and needs for a later one. The global functions are
// stored after block 2, whose click function indexes them: its check waits for their count.
struct TSaveBounds {
    int32_t GlobalFunctions = -1; // -1: not read yet
    std::vector<int32_t> WaitingGlobalIndexes;
};

// A global function index, -1 for none, checked once the stored global functions are known.
auto GlobalIndexOrNone(TSaveBounds& bounds)
{
    return [&bounds](int32_t v) {
        if (bounds.GlobalFunctions < 0) {
            bounds.WaitingGlobalIndexes.push_back(v);
            return true;
        }
        return IndexOrNone(bounds.GlobalFunctions)(v);
    };
}

// The three directions one block description runs in. A writer writes the live fields; a checker
// reads the same fields into nothing, so that a save is measured against the live scene before any
// of it is applied; an applier reads them into the scene.
class TSaveWriter {
public:
    static constexpr bool kWriting = true;
    static constexpr bool kApplying = false;

    explicit TSaveWriter(Stream& out) : out_(out) {}

    void Int32(int32_t& v) { out_.WriteInt32(v); }
    void Float32(float& v) { out_.WriteFloat32(v); }
    void Bool(bool& v) { out_.WriteBool(v); }
    template <int N>
    void String(ShortString<N>& s)
    {
        out_.WriteString(s);
    }
    // A count written before its records; the caller passes the live count.
    int32_t Count(int32_t live, size_t) { out_.WriteInt32(live); return live; }
    // A value that only some numbers can be (an index, a state); the checker holds it to valid.
    template <class Valid>
    void Checked(int32_t& v, Valid)
    {
        out_.WriteInt32(v);
    }
    // A block with procedures of its own unit: save, load into the scene, or measure.
    template <class Save, class Load, class Check>
    void Block(Save save, Load, Check)
    {
        save(out_);
    }

private:
    Stream& out_;
};

class TSaveReader {
public:
    explicit TSaveReader(Stream& in) : in_(in) {}

    void Int32(int32_t& v) { v = in_.ReadInt32(); }
    void Float32(float& v) { v = in_.ReadFloat32(); }
    void Bool(bool& v) { v = in_.ReadBool(); }
    template <int N>
    void String(ShortString<N>& s)
    {
        in_.ReadString(s);
    }
    int32_t Count(int32_t, size_t bytesEach)
    {
        const int32_t count = in_.ReadInt32();
        in_.RequireCount(count, bytesEach);
        return count;
    }

protected:
    Stream& in_;
};

class TSaveApplier : public TSaveReader {
public:
    static constexpr bool kWriting = false;
    static constexpr bool kApplying = true;
    using TSaveReader::TSaveReader;

    template <class Valid>
    void Checked(int32_t& v, Valid)
    {
        v = in_.ReadInt32();
    }

    template <class Save, class Load, class Check>
    void Block(Save, Load load, Check)
    {
        load(in_);
    }
};

// Every string the checker reads, its own and those of the blocks' readers, refuses a length byte
// above its size: no save the game writes holds one (the data files' texts are cut to their fields
// as they are read, and every text set in play is cut), so a save holding one is read out of step
// or damaged.
class TSaveChecker : public TSaveReader {
public:
    static constexpr bool kWriting = false;
    static constexpr bool kApplying = false;

    explicit TSaveChecker(Stream& in) : TSaveReader(in), longTextBefore_(in.LongText())
    {
        in.SetLongText(Stream::TLongText::Refuse);
    }
    ~TSaveChecker() { in_.SetLongText(longTextBefore_); }
    TSaveChecker(const TSaveChecker&) = delete;
    TSaveChecker& operator=(const TSaveChecker&) = delete;

    // Fields are read into scratch values: the scene stays as it is.
    void Int32(int32_t&) { in_.ReadInt32(); }
    void Float32(float&) { in_.ReadFloat32(); }
    void Bool(bool&) { in_.ReadBool(); }
    template <int N>
    void String(ShortString<N>&)
    {
        in_.ReadString<N>();
    }
    template <class Valid>
    void Checked(int32_t&, Valid valid)
    {
        ReadChecked(in_, valid);
    }
    template <class Save, class Load, class Check>
    void Block(Save, Load, Check check)
    {
        check(in_);
    }

private:
    const Stream::TLongText longTextBefore_;
};

struct TSaveHeader {
    int32_t Picture = 0;
    ShortString<50> Caption;
    ShortString<50> PersonPack;
    ShortString<50> LocationPack;
    ShortString<50> Bank;
    ShortString<120> PrevScene;
    ShortString<120> Scene;
};

template <class Io>
void SyncHeader(Io& io, TSaveHeader& h)
{
    io.Int32(h.Picture);
    io.String(h.Caption);
    io.String(h.PersonPack);
    io.String(h.LocationPack);
    io.String(h.Bank);
    io.String(h.PrevScene);
    io.String(h.Scene);
}

// A text kept as std::string in the record and stored as a string[50].
template <class Io>
void SyncText50(Io& io, std::string& text)
{
    ShortString<50> stored;
    if constexpr (Io::kWriting)
        stored.Set(text);
    io.String(stored);
    if constexpr (Io::kApplying)
        text = stored.Str();
}

// Block 1, one object. P1 and P2 come back through ObjectMoveTo, after the rest, so that the hit
// circles move with the object.
template <class Io>
void SyncObject(Io& io, TzelScene& scene, int32_t i)
{
    TzelObject& o = scene.Objects[size_t(i)];
    float x = o.Props[kPropX];
    float y = o.Props[kPropY];
    for (int k = 0; k < kObjectProps; ++k)
        io.Float32(k == kPropX ? x : k == kPropY ? y : o.Props[size_t(k)]);
    std::string material = o.Sprite != nullptr ? o.Sprite->MaterialName : std::string();
    SyncText50(io, material);
    if constexpr (Io::kApplying) {
        if (scene.Player == i) {
            PlayerSetAnimation(scene, material, true);
        } else {
            if (o.Sprite != nullptr)
                o.Sprite->Library = scene.Library1;
            ObjectSetAnimation(scene, i, material, true);
        }
    }
    io.Bool(o.Animating);
    SyncText50(io, o.NextMaterial);
    io.Float32(o.FrameTimer);
    io.Float32(o.FrameTime);
    io.Float32(o.TargetX);
    io.Float32(o.TargetY);
    io.Bool(o.Moving);
    io.Bool(o.BoundsOn);
    io.Float32(o.BoundsMinX);
    io.Float32(o.BoundsMaxX);
    io.Float32(o.BoundsMinY);
    io.Float32(o.BoundsMaxY);
    io.Float32(o.VelocitySpeed);
    io.Float32(o.VelocityAngle);
    io.Float32(o.Orient);
    io.Float32(o.Radius);
    io.Bool(o.Visible);
    if constexpr (Io::kApplying)
        ObjectMoveTo(scene, i, x, y);
}

// Block 2. Outside the menu the cursor's own visibility is stored: CursorWasVisible is only taken
// when the menu opens, and a quick save made before that would hide the cursor after loading.
template <class Io>
void SyncPlayerFlags(Io& io, TzelScene& scene, TSaveBounds& bounds)
{
    io.Checked(scene.PlayerClickFunction, GlobalIndexOrNone(bounds));
    io.Float32(scene.PlayerHitHalfSize[0]);
    io.Float32(scene.PlayerHitHalfSize[1]);
    io.Float32(scene.WalkSpeed);
    io.Checked(scene.DraggedObject, IndexOrNone(int32_t(scene.Objects.size())));
    bool cursorVisible =
        scene.MenuShown || scene.Cursor == nullptr ? scene.CursorWasVisible : scene.Cursor->Visible;
    io.Bool(cursorVisible);
    if constexpr (Io::kApplying)
        scene.CursorWasVisible = cursorVisible;
    io.Bool(scene.Active);
    io.Bool(scene.PrevActive);
}

template <class Io>
void SyncGlobalFunctions(Io& io, TzelScene& scene, TSaveBounds& bounds)
{
    io.Block([&](Stream& out) { ScriptSaveGlobalFunctions(scene, out); },
             [&](Stream& in) { ScriptLoadGlobalFunctions(scene, in); },
             [&](Stream& in) {
                 const int32_t count = in.ReadInt32();
                 in.RequireCount(count, kFunctionHeaderBytes);
                 for (int32_t i = 0; i < count; ++i) {
                     TzelFunction scratch;
                     FunctionLoadFromStream(scratch, in);
                 }
                 bounds.GlobalFunctions = count;
                 for (const int32_t index : bounds.WaitingGlobalIndexes)
                     if (!IndexOrNone(count)(index))
                         throw ReadError("a global function index out of range");
             });
}

template <class Io>
void SyncButtons(Io& io, TzelScene& scene, const TSaveBounds& bounds)
{
    io.Block([&](Stream& out) { InventoryWriteButtons(scene.Inventory, out); },
             [&](Stream& in) { InventoryReadButtons(scene.Inventory, in); },
             [&](Stream& in) {
                 // The same reader on a stand-in inventory, with a root where the live one has one.
                 TSceneNode root;
                 TInventory scratch;
                 scratch.Root = scene.Inventory.Root != nullptr ? &root : nullptr;
                 InventoryReadButtons(scratch, in);
                 const auto globalIndex = IndexOrNone(bounds.GlobalFunctions);
                 for (const TzelHudButton& button : scratch.Buttons)
                     if (!globalIndex(button.Function))
                         throw ReadError("a screen button's function out of range");
                 // An inventory that no script gave a slot function has 0.
                 if (scratch.SlotFunction != 0 && !globalIndex(scratch.SlotFunction))
                     throw ReadError("the slot function out of range");
             });
}

// The smallest view block: three counts and the one area record that always follows the areas.
constexpr size_t kCloseUpMinBytes = 3 * 4 + kCloseUpAreaBytes;

template <class Io>
void SyncCloseUps(Io& io, TzelScene& scene)
{
    const auto readCount = [](Stream& in) {
        const int32_t count = in.ReadInt32();
        in.RequireCount(count, kCloseUpMinBytes);
        return count;
    };
    io.Block(
        [&](Stream& out) {
            out.WriteInt32(int32_t(scene.CloseUps.size()));
            for (const TzelAddLoc& view : scene.CloseUps)
                CloseUpSaveToStream(view, out);
        },
        [&](Stream& in) {
            const int32_t count = readCount(in);
            CloseUpClearAll(scene);
            for (int32_t i = 0; i < count; ++i) {
                CloseUpAdd(scene);
                CloseUpLoadFromStream(scene.CloseUps.back(), in);
            }
        },
        [&](Stream& in) {
            const int32_t count = readCount(in);
            for (int32_t i = 0; i < count; ++i) {
                TzelAddLoc scratch; // no scene-graph objects: only the bytes are read
                CloseUpLoadFromStream(scratch, in);
            }
        });
}

// Block 12. The game gives an item only when it is not carried: each id is carried once.
template <class Io>
void SyncItems(Io& io, TzelScene& scene)
{
    TInventory& inv = scene.Inventory;
    const int32_t count = io.Count(int32_t(inv.Items.size()), 4);
    if constexpr (Io::kApplying)
        InventoryClearItems(inv);
    std::set<int32_t> carried;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if constexpr (Io::kWriting)
            id = inv.Items[size_t(i)];
        io.Checked(id, [&](int32_t v) { return carried.insert(v).second; });
        if constexpr (Io::kApplying)
            InventoryAddItem(inv, id);
    }
    if constexpr (Io::kApplying)
        InventoryRefresh(inv);
}

template <class Io>
void SyncSound(Io& io, TzelScene& scene)
{
    TzelSound& sound = scene.Sound;
    for (TzelSoundSeq& seq : sound.Seqs)
        io.Int32(seq.Position);
    io.Block([&](Stream& out) { SoundSaveSeqGroups(sound, out); },
             [&](Stream& in) { SoundLoadSeqGroups(sound, in); },
             [](Stream& in) {
                 TzelSound scratch;
                 SoundLoadSeqGroups(scratch, in);
             });
    io.Block([&](Stream& out) { SoundSaveSlots(sound, out); }, [&](Stream& in) { SoundLoadSlots(sound, in); },
             [](Stream& in) { in.Skip(kSaveSlotBytes * kSoundSlots); });
    io.Int32(scene.MenuMusicGroup);
    io.Int32(scene.MusicGroup);
}

// Block 18, the animation speeds of the four packs, ends the file and has no count of its own. A
// pack may have gained or lost pictures since the save was made (the menu pack is loaded by a
// script, so a save made before that holds none of its entries), and a few speeds are not worth
// refusing a whole game for: the speeds are applied as far as both the file and the live packs have
// entries. The block must still be whole entries, and no more of them than a pack could hold.
constexpr size_t kMaxStoredPackEntries = 65536;

template <class Io>
void SyncPackAnimations(Io& io, TzelScene& scene)
{
    TzelMatLib* const packs[] = {&scene.ObjectMaterials, &scene.PlayerMaterials, &scene.InterfaceMaterials,
                                 &scene.Menu.Pack};
    io.Block(
        [&](Stream& out) {
            for (const TzelMatLib* pack : packs)
                PackSaveAnimation(*pack, out);
        },
        [&](Stream& in) {
            for (TzelMatLib* pack : packs)
                for (TzelPackEntry& entry : pack->BitmapEntries)
                    if (in.Remaining() >= kEntryAnimationBytes)
                        PackReadEntryAnimation(entry, in);
            in.Skip(in.Remaining());
        },
        [](Stream& in) {
            const size_t bytes = in.Remaining();
            if (bytes % kEntryAnimationBytes != 0 || bytes / kEntryAnimationBytes > kMaxStoredPackEntries)
                throw ReadError("the pack animation block is not a whole number of entries");
            in.Skip(bytes);
        });
}

// Blocks 1 to 18, everything after the header. The object, click-area and sequence blocks carry no
// count: they are read against the live scene, which the saved scene's start function has built.
//
// Checking, the values are held to what the game can write: texts within their fields, indexes
// into the scene's objects and functions and the save's own global functions (or -1), each item
// carried once, key states 0 to 3. A save read out of step (a count changed, bytes lost) fails
// these long before its end.
template <class Io>
void SyncBody(Io& io, TzelScene& scene)
{
    TSaveBounds bounds;
    const auto object = IndexOrNone(int32_t(scene.Objects.size()));
    const auto function = IndexOrNone(scene.FunctionCount());
    for (int32_t i = 0; i < int32_t(scene.Objects.size()); ++i)
        SyncObject(io, scene, i);
    SyncPlayerFlags(io, scene, bounds);
    for (TzelArea& area : scene.Areas)
        io.Bool(area.Active);
    io.Block([&](Stream& out) { ScriptSaveTimers(scene, out); }, [&](Stream& in) { ScriptLoadTimers(scene, in); },
             [&](Stream& in) {
                 for (int k = 0; k < kTimerSlots; ++k) {
                     ReadChecked(in, function);
                     in.Skip(4 + 1);
                 }
             });
    io.Checked(scene.TickFunction, function);
    io.Float32(scene.ScrollX);
    SyncGlobalFunctions(io, scene, bounds);
    io.Block([&](Stream& out) { ScriptSaveGlobalTimers(scene, out); },
             [&](Stream& in) { ScriptLoadGlobalTimers(scene, in); },
             [&](Stream& in) {
                 for (int k = 0; k < kTimerSlots; ++k) {
                     ReadChecked(in, IndexOrNone(bounds.GlobalFunctions));
                     in.Skip(4);
                 }
             });
    io.Checked(scene.SunObject, object);
    io.Block([&](Stream& out) { DayTimeSave(scene.DayTime, out); }, [&](Stream& in) { DayTimeLoad(scene.DayTime, in); },
             [](Stream& in) {
                 TzelDayTime scratch;
                 DayTimeLoad(scratch, in);
             });
    SyncButtons(io, scene, bounds);
    SyncCloseUps(io, scene);
    io.Block([&](Stream& out) { ScriptSaveVars(scene, out); }, [&](Stream& in) { ScriptLoadVars(scene, in); },
             [](Stream& in) { in.Skip(kVarCount * 4); });
    SyncItems(io, scene);
    io.Int32(scene.Direction);
    for (TzelKeyBinding& binding : scene.KeyBindings) {
        io.Int32(binding.Key);
        io.Checked(binding.Press, function);
        io.Checked(binding.Release, function);
        io.Checked(binding.Hold, function);
        io.Checked(binding.State, [](int32_t v) { return v >= 0 && v <= 3; });
    }
    SyncSound(io, scene);
    SyncPackAnimations(io, scene);
}

std::string LoadFailure(std::string_view name, std::string_view why)
{
    return "Cannot load the saved game \"" + GamePathShown(SavePath(name)) + "\": " + std::string(why);
}

// The caption of a new save: the local date and time.
std::string SaveCaptionNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

TSaveHeader ReadHeader(Stream& file)
{
    TSaveHeader header;
    file.Require(kSaveHeaderBytes);
    TSaveApplier reader(file);
    SyncHeader(reader, header);
    return header;
}

// The load scene in any spelling the game finds it by ("LOADGAME.ZEL", ".\loadgame.zel").
bool NamesLoadScene(std::string_view scene)
{
    return scene == kLoadSceneName ||
           GameSameFile("SCENE\\" + std::string(scene), "SCENE\\" + std::string(kLoadSceneName));
}

// A stored pack or bank that would be loaded must exist; an empty name or the one in use loads
// nothing.
bool StoredFileUsable(std::string_view stored, std::string_view live, std::string_view path)
{
    return stored.empty() || stored == live || GameFileExists(path);
}

// Why the header cannot be loaded, or null when it can.
const char* HeaderRefusal(const TzelScene& scene, const TSaveHeader& h)
{
    // The load scene's start function restores the game: restoring into it would restore again.
    if (NamesLoadScene(h.Scene.View()))
        return "it names the load scene";
    if (h.Scene.Empty() || !GameFileExists("SCENE\\" + h.Scene.Str()))
        return "the scene it names does not exist";
    if (!StoredFileUsable(h.PersonPack.View(), scene.PlayerMaterials.FileName.View(), h.PersonPack.View()) ||
        !StoredFileUsable(h.LocationPack.View(), scene.ObjectMaterials.FileName.View(), h.LocationPack.View()))
        return "a graphics pack it names does not exist";
    if (!StoredFileUsable(h.Bank.View(), scene.Sound.BankName.View(), h.Bank.View()))
        return "the sound bank it names does not exist";
    return nullptr;
}

// Reads the header of a save from its start into header; gives why the save cannot be loaded, or
// nothing when it can.
std::string CheckHeader(const TzelScene& scene, Stream& file, TSaveHeader& header)
{
    try {
        header = ReadHeader(file);
    } catch (const ReadError&) {
        return "the file is shorter than its header";
    }
    if (const char* why = HeaderRefusal(scene, header))
        return why;
    return {};
}

// Why "save\" + name cannot be read as a save, found without reading it; empty when it can be read.
std::string SaveFileProblem(std::string_view name)
{
    if (SaveFolderUnusable())
        return "the save folder \"save\" is not a folder";
    if (const std::optional<uint64_t> size = GameFileSize(SavePath(name)); size && *size > kMaxSaveBytes)
        return "it is larger than any save the game writes";
    return {};
}

// How a restore takes the packs and the bank a save names. A save read from a file keeps what is
// loaded for an empty name; the game a load replaces comes back exactly, without a pack or a bank
// where it had none.
enum class TStoredFiles : uint8_t { EmptyKeeps, Exact };

int32_t PackEntries(const TzelMatLib& pack) { return pack.BitmapCount() + pack.TgaCount(); }

// keptEntries: the entries the pack held in the game brought back exactly, which a pack of the
// stored name no longer holding them (a failed read of that name emptied it) is read again for.
void ReloadPackIfChanged(TzelMatLib& pack, TGLMaterialLibrary* library, const ShortString<50>& stored,
                         TStoredFiles how, int32_t keptEntries)
{
    if (stored.View() == pack.FileName.View() && (how == TStoredFiles::EmptyKeeps || PackEntries(pack) == keptEntries))
        return;
    if (!stored.Empty()) {
        PackReplace(pack, library, stored.View());
    } else if (how == TStoredFiles::Exact) {
        if (library != nullptr)
            MaterialLibraryClear(*library);
        pack = TzelMatLib{};
    }
}

void ReloadBankIfChanged(TzelSound& sound, const ShortString<50>& stored, TStoredFiles how)
{
    if (!stored.Empty())
        SoundLoadBank(sound, stored.View());
    else if (how == TStoredFiles::Exact)
        SoundUnloadBank(sound);
}

// The person pack, the location pack and the bank a save names, each loaded as how takes a stored
// name (ReloadPackIfChanged, ReloadBankIfChanged) unless it is the one in use.
void LoadStoredFiles(TzelScene& scene, const TSaveHeader& header, TStoredFiles how)
{
    ReloadPackIfChanged(scene.PlayerMaterials, scene.Library2, header.PersonPack, how,
                        scene.LoadFallback.PersonPackEntries);
    ReloadPackIfChanged(scene.ObjectMaterials, scene.Library1, header.LocationPack, how,
                        scene.LoadFallback.LocationPackEntries);
    ReloadBankIfChanged(scene.Sound, header.Bank, how);
}

// The end of every restore that reached the saved scene: the camera jumps, the restored time of
// day is applied, the scene fades in from black, the location music plays and the player has
// control.
void FinishRestore(TzelScene& scene)
{
    CameraFollow(scene, -1);
    SceneTickDayTime(scene, 0);
    if (scene.Cursor != nullptr)
        scene.Cursor->Visible = scene.CursorWasVisible;
    SceneStartFadeIn(scene);
    scene.ControlOnSaved = true;
    scene.ControlOn = true;
    MusicSelectGroup(scene.Sound.Music, scene.MusicGroup);
    if (scene.GameLayers[1].Root != nullptr)
        scene.GameLayers[1].Root->Visible = true;
    SketchManagerSetMaterialLibrary(scene.Sketches, scene.Library1);
}

// How one restore ended: why it stopped (empty: restored), whether the running game had been
// cleared by then, so that some game must be brought back, and the error met while the saved scene
// was entered (a pack, bank or scene file, or what its start function reads), if that stopped it.
// FrameShown: game layer 1's root was visible when the saved scene's start function had run, before
// the end of the restore shows it.
struct TRestoreResult {
    std::string Why;
    bool Cleared = false;
    std::exception_ptr EntryError;
    bool FrameShown = false;
};

// Restores the game from a save, reporting nothing. Never raises.
TRestoreResult RestoreFromStream(TzelScene& scene, Stream& file, TStoredFiles files)
{
    // The game a load replaced is brought back whatever stands in its way: a file of it that is
    // gone now is met when it is read, as any data file the game cannot read in play.
    TSaveHeader header;
    if (files == TStoredFiles::Exact) {
        try {
            header = ReadHeader(file);
        } catch (const std::exception& e) {
            return {e.what(), false, nullptr};
        }
    } else if (std::string why = CheckHeader(scene, file, header); !why.empty()) {
        return {std::move(why), false, nullptr};
    }

    // From here on the running game gives way to the saved one.
    ++scene.RestoreSerial;
    try {
        SceneClear(scene);
        LoadStoredFiles(scene, header, files);
        scene.PrevSceneName = header.PrevScene;
        scene.SceneName = header.Scene;
        SceneResetState(scene);
        scene.Loaded = true;
        SceneOpenFile(scene, header.Scene.View());
        ScriptRunFunction(scene, 0, 0, 0, false);
        // A save made after a scene function loaded other packs or another bank (commands 48 and
        // 49) names those, and the start function has just loaded its own: the saved ones are
        // loaded again, before the blocks read against them (the objects' materials against the
        // packs, the sequence positions against the bank's sequences, the packs' speeds).
        LoadStoredFiles(scene, header, files);
    } catch (const std::exception& e) {
        return {e.what(), true, std::current_exception()};
    }
    const bool frameShown = scene.GameLayers[1].Root != nullptr && scene.GameLayers[1].Root->Visible;

    // The rest is measured against the scene the start function built before any of it is applied,
    // so that a short, damaged or foreign save never leaves half its values behind.
    const size_t body = file.Position();
    try {
        TSaveChecker checker(file);
        SyncBody(checker, scene);
    } catch (const std::exception&) {
        return {"it is damaged or does not fit its scene", true, nullptr};
    }
    try {
        file.Seek(body);
        TSaveApplier applier(file);
        SyncBody(applier, scene);
    } catch (const std::exception& e) {
        return {e.what(), true, nullptr};
    }
    FinishRestore(scene);
    return {{}, true, nullptr, frameShown};
}

// The playlist's track that played in the game kept, stopped since (the scene that failed stopped
// the playlist or loaded it again), starts again at once rather than when the music timer next
// fires, a whole track and its gap later; the shell counts the timer's wait from now. Music that
// did not play (the playlist off, or waiting out the gap after a track) is not started.
void ResumePlaylist(TzelScene& scene)
{
    TBackMusic& music = scene.BackMusic;
    if (!scene.LoadFallback.PlaylistPlaying || !music.PlaylistOn || WavePlaylistPlaying(music))
        return;
    music.CurrentTrack = scene.LoadFallback.PlaylistTrack;
    WavePlaylistPlayTrack(music, music.CurrentTrack);
    scene.PlaylistRestartRequest = true;
}

// Restoring is set for as long as one lives and goes back to what it was however the scope ends.
class TRestoringScope {
public:
    explicit TRestoringScope(TzelScene& scene) : scene_(scene), before_(scene.Restoring) { scene.Restoring = true; }
    ~TRestoringScope() { scene_.Restoring = before_; }
    TRestoringScope(const TRestoringScope&) = delete;
    TRestoringScope& operator=(const TRestoringScope&) = delete;

private:
    TzelScene& scene_;
    bool before_;
};

// The load scene's run waits (a wait or a walk before command 34) and nothing has ended the load:
// no restore ran and the load scene is still the scene.
bool LoadWaits(const TzelScene& scene)
{
    return scene.LastRestore == TRestoreEnd::None && scene.SuspendedFunction >= 0 &&
           scene.SceneSerial == scene.LoadUnderWay.SceneSerial;
}

// The end of a load through the load scene. Whatever stopped it short (the load scene restored
// nothing, or could not be read, or the restore was refused) brings back the game the load
// replaced, as a refusal before anything changed keeps it; a load started from the menu then
// finds the menu as it was before, on the load page. True when the save was loaded.
bool EndLoad(TzelScene& scene)
{
    const TLoadUnderWay load = std::move(scene.LoadUnderWay);
    scene.LoadUnderWay = {};
    if (scene.LastRestore == TRestoreEnd::None)
        SceneReportError(scene, LoadFailure(load.Name, "the load scene did not restore it"));
    if (scene.LastRestore == TRestoreEnd::None || scene.LastRestore == TRestoreEnd::Refused)
        SaveRollBack(scene);
    scene.LoadFallback = {};
    CameraFollow(scene, -1);
    SceneStartFadeIn(scene);
    const bool loaded = scene.LastRestore == TRestoreEnd::Restored;
    if (!loaded) {
        // As after a refusal before anything changed: the name of the last load as it was.
        scene.LoadFileName = load.LoadedBefore;
        if (load.FromMenu)
            MenuReopen(scene, kMenuLoadPage, load.ResumeAllowed);
    }
    return loaded;
}

} // namespace

bool SaveFolderUnusable() { return GamePathExists(kSaveFolder) && !GameFolderExists(kSaveFolder); }

void SaveKeepFallback(TzelScene& scene)
{
    scene.LoadFallback = {};
    // Without a scene, or in the load scene, there is no game a save could bring back.
    if (scene.SceneName.Empty() || NamesLoadScene(scene.SceneName.View()))
        return;
    try {
        scene.LoadFallback.Save = SaveBuildGame(scene, "").TakeBytes();
    } catch (const std::exception&) {
        return;
    }
    scene.LoadFallback.Loaded = scene.Loaded;
    scene.LoadFallback.SavePicture = scene.SavePicture;
    scene.LoadFallback.FrameShown = scene.GameLayers[1].Root != nullptr && scene.GameLayers[1].Root->Visible;
    scene.LoadFallback.PlaylistOn = scene.BackMusic.PlaylistOn;
    scene.LoadFallback.PlaylistPlaying = WavePlaylistPlaying(scene.BackMusic);
    scene.LoadFallback.PlaylistTrack = scene.BackMusic.CurrentTrack;
    scene.LoadFallback.PersonPackEntries = PackEntries(scene.PlayerMaterials);
    scene.LoadFallback.LocationPackEntries = PackEntries(scene.ObjectMaterials);
}

void SaveRollBack(TzelScene& scene)
{
    std::exception_ptr lost;
    {
        const TRestoringScope restoring(scene); // the kept game's start function restores nothing
        // What the failed scene's start function set going that no save holds ends here: a video it
        // asked for does not play, a sketch sequence it started stops and its follow-up scene never
        // loads, its slides and its frame go, and the playlist plays or stays silent as before the
        // load. The kept game's own start function may start its own again, as at every restore.
        scene.VideoRequest = false;
        OverlayFrameStop(scene);
        if (!scene.LoadFallback.PlaylistOn)
            WavePlaylistStop(scene.BackMusic);
        else
            scene.BackMusic.PlaylistOn = true;
        if (scene.LoadFallback.Save.empty()) {
            lost = std::make_exception_ptr(ReadError("There is no game from before to go back to"));
        } else {
            Stream save{std::vector<uint8_t>(scene.LoadFallback.Save)};
            const TRestoreResult result = RestoreFromStream(scene, save, TStoredFiles::Exact);
            if (result.Why.empty()) {
                scene.Loaded = scene.LoadFallback.Loaded;
                scene.SavePicture = scene.LoadFallback.SavePicture;
                // The restore shows the frame's root; the game kept shows it as it did, unless its
                // start function, run again, left it shown or set something playing in it (an intro
                // that shows the frame, plays a sketch and hides the frame when it has ended): a
                // sketch or a slide out of sight would hold the screen with nothing to watch.
                if (scene.GameLayers[1].Root != nullptr)
                    scene.GameLayers[1].Root->Visible =
                        scene.LoadFallback.FrameShown || result.FrameShown || OverlayFramePlays(scene);
                ResumePlaylist(scene);
            } else if (result.EntryError) {
                lost = result.EntryError;
            } else {
                lost = std::make_exception_ptr(
                    ReadError("The game from before could not be brought back: " + result.Why));
            }
        }
    }
    if (lost) {
        // What stands is neither game: the one that replaced the kept game stopped part way, and
        // the kept game could not be brought back (a file it needs, its scene, a pack, its bank or
        // one its start function reads, cannot be read, or it no longer fits its scene), or none
        // was kept. The game cannot go on, and ends as on any data file met in play that cannot
        // be read.
        scene.LoadFallback = {};
        scene.LoadUnderWay = {};
        scene.LastRestore = TRestoreEnd::Lost;
        std::rethrow_exception(lost);
    }
}

std::string SavePath(std::string_view name) { return "save\\" + std::string(name); }

Stream SaveBuildGame(TzelScene& scene, std::string_view caption)
{
    TSaveHeader header;
    header.Picture = scene.SavePicture;
    header.Caption.Set(caption);
    header.PersonPack = scene.PlayerMaterials.FileName;
    header.LocationPack = scene.ObjectMaterials.FileName;
    header.Bank = scene.Sound.BankName;
    header.PrevScene = scene.PrevSceneName;
    header.Scene = scene.SceneName;
    Stream out;
    TSaveWriter writer(out);
    SyncHeader(writer, header);
    SyncBody(writer, scene);
    return out;
}

bool SaveWriteGame(TzelScene& scene, std::string_view name)
{
    // A save of the load scene could never be loaded (its start function restores again), and it
    // would take the place of a good one.
    if (NamesLoadScene(scene.SceneName.View())) {
        SceneReportError(scene, "Cannot save the game in \"" + GamePathShown(SavePath(name)) +
                                    "\": the load scene is running");
        return false;
    }
    try {
        const Stream file = SaveBuildGame(scene, SaveCaptionNow());
        GameFileWrite(SavePath(name), file.Bytes());
        return true;
    } catch (const std::exception& e) {
        SceneReportError(scene, e.what());
        return false;
    }
}

bool SaveRestoreGame(TzelScene& scene, std::string_view name)
{
    std::string why = SaveFileProblem(name);
    Stream file;
    if (why.empty()) {
        try {
            file = GameFileRead(SavePath(name));
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    if (!why.empty()) {
        SceneReportError(scene, LoadFailure(name, why));
        scene.LastRestore = TRestoreEnd::Refused;
        return false;
    }
    return SaveRestoreFromStream(scene, file, name);
}

bool SaveRestoreFromStream(TzelScene& scene, Stream& file, std::string_view name)
{
    if (scene.Restoring)
        return false;
    const TRestoringScope restoring(scene);
    // A load keeps the game it replaces before it enters the load scene; any other restore keeps
    // the running game here.
    const bool ownFallback = scene.LoadFallback.Save.empty();
    if (ownFallback)
        SaveKeepFallback(scene);
    const TRestoreResult result = RestoreFromStream(scene, file, TStoredFiles::EmptyKeeps);
    if (result.Why.empty()) {
        scene.LastRestore = TRestoreEnd::Restored;
    } else {
        SceneReportError(scene, LoadFailure(name, result.Why));
        if (result.Cleared)
            SaveRollBack(scene);
        scene.LastRestore = result.Cleared ? TRestoreEnd::RolledBack : TRestoreEnd::Refused;
    }
    if (ownFallback)
        scene.LoadFallback = {};
    return result.Why.empty();
}

std::string SaveLoadRefusal(const TzelScene& scene, std::string_view name)
{
    if (!GameFileExists("SCENE\\" + std::string(kLoadSceneName)))
        return LoadFailure(name, "the load scene \"SCENE/" + std::string(kLoadSceneName) + "\" is missing");
    if (const std::string why = SaveFileProblem(name); !why.empty())
        return LoadFailure(name, why);
    Stream file;
    try {
        file = GameFileReadStart(SavePath(name), kSaveHeaderBytes);
    } catch (const std::exception& e) {
        return LoadFailure(name, e.what());
    }
    TSaveHeader header;
    const std::string why = CheckHeader(scene, file, header);
    return why.empty() ? why : LoadFailure(name, why);
}

bool SaveLoadThroughLoadScene(TzelScene& scene, std::string_view name)
{
    if (const std::string why = SaveLoadRefusal(scene, name); !why.empty()) {
        SceneReportError(scene, why);
        return false;
    }
    // A load started while another waits in the load scene replaces it and keeps what it kept.
    if (!scene.LoadUnderWay.Active) {
        scene.LoadUnderWay = {true, {}, scene.LoadFileName, scene.MenuShown, scene.Menu.ResumeAllowed, 0};
        SaveKeepFallback(scene);
    }
    scene.LoadUnderWay.Name = std::string(name);
    if (scene.MenuShown)
        MenuClose(scene);
    scene.LoadFileName = std::string(name);
    scene.LastRestore = TRestoreEnd::None;
    SceneClear(scene);
    SceneResetState(scene);
    scene.LoadUnderWay.SceneSerial = scene.SceneSerial;
    SoundStopSlots(scene.Sound);
    // The load scene's start function restores the save (command 34), maybe after a wait.
    try {
        SceneOpenFile(scene, kLoadSceneName);
        ScriptRunFunction(scene, 0, 0, 0, false);
    } catch (const std::exception& e) {
        if (scene.LastRestore == TRestoreEnd::Lost)
            throw;
        SceneReportError(scene, LoadFailure(name, e.what()));
        scene.LastRestore = TRestoreEnd::Refused;
    }
    if (LoadWaits(scene)) {
        // The load goes on in the ticks to come (SaveTickLoad), the game before it still kept.
        CameraFollow(scene, -1);
        SceneStartFadeIn(scene);
        return false;
    }
    return EndLoad(scene);
}

void SaveTickLoad(TzelScene& scene)
{
    if (scene.LoadUnderWay.Active && !LoadWaits(scene))
        EndLoad(scene);
}

void SaveReportUnusableSlots(TzelScene& scene)
{
    if (SaveFolderUnusable()) {
        SceneReportError(scene, "The saved games cannot be read: the save folder \"save\" is not a folder");
        return;
    }
    for (int32_t k = 1; k <= kSaveSlotCount; ++k) {
        const std::string path = SavePath(SaveSlotFileName(scene, k));
        if (GamePathExists(path) && !GameFileExists(path))
            SceneReportError(scene, "The saved game \"" + GamePathShown(path) + "\" cannot be read: it is not a file");
    }
}

int32_t SaveReadPicture(const TzelScene&, std::string_view name)
{
    try {
        Stream file = GameFileReadStart(SavePath(name), 4);
        return file.ReadInt32();
    } catch (const std::exception&) {
        return 0;
    }
}

std::string SaveReadCaption(const TzelScene&, std::string_view name)
{
    try {
        Stream file = GameFileReadStart(SavePath(name), 4 + 51);
        file.ReadInt32();
        return file.ReadString<50>().Str();
    } catch (const std::exception&) {
        return {};
    }
}

void SaveScanSlots(TzelScene& scene)
{
    for (int32_t k = 1; k <= kSaveSlotCount; ++k) {
        const std::string file = SaveSlotFileName(scene, k);
        const int32_t picture = SaveReadPicture(scene, file);
        scene.SlotPicture[size_t(k - 1)] = picture;
        scene.SlotCaption[size_t(k - 1)].Set(picture >= 1 ? SaveReadCaption(scene, file) : std::string());
    }
}

std::string SavePictureName(const TzelScene&, int32_t number)
{
    return (number < 10 ? "sav0" : "sav") + std::to_string(number);
}

std::string SaveSlotFileName(const TzelScene&, int32_t slot)
{
    return (slot < 10 ? "slot0" : "slot") + std::to_string(slot) + ".save";
}
