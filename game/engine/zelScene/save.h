// Save games: the twelve menu slots "save\slot01.save" .. "save\slot12.save" and the quick save
// "save\quick.save". A save holds the names of the scene, of the two exchangeable graphics packs and
// of the sound bank, then the changeable state of the scene record, block after block, with no
// signature, version or padding. Loading always passes through the load scene "loadgame.zel",
// whose start function runs script command 34, which restores the game named by LoadFileName.
//
// What callers (the menu, the keys, command 34) may rely on:
// - A save or load that fails does not raise. A file that cannot be written or read, or a save that
//   is damaged or does not fit the scene it names, ends in the scene's ErrorMessage (the shell shows
//   it in its error box after the tick) and the game goes on: a failed write leaves the previous file
//   as it was, and a refused load leaves the game the player was playing as it was, also when the
//   save is found damaged after that game was cleared (the game is kept in memory, as a save, for
//   as long as a load runs, and restored from there). Only when that game cannot be brought back
//   (a data file it needs cannot be read either, it no longer fits its scene, or none was kept) does
//   an error escape, and the game ends as on any data file met in play that cannot be read: it
//   never goes on half restored.
// - SaveLoadThroughLoadScene checks the file's header before anything changes: one that cannot be
//   loaded is refused with ErrorMessage naming it and why, and the running game (an open menu
//   included) stays as it was. F3 without any quick save does not ask.
// - A restore never starts another: command 34 while a restore runs does nothing.
// - A save never names the load scene, in any spelling: none is written while it runs, and one
//   that names it is refused.
// - A missing slot file, or one shorter than four bytes, reads as picture 0: an empty slot. The
//   slot scan reads only the picture number and the caption of each file.
// - Saving never changes the running game (beyond the current bank's remembered sequence group).
#pragma once

#include "../../platform/stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TzelScene;

constexpr int32_t kSaveSlotCount = 12;
// Picture number, caption, person pack, location pack, sound bank, previous scene, scene.
constexpr size_t kSaveHeaderBytes = 4 + 51 + 51 + 51 + 51 + 121 + 121;
constexpr std::string_view kQuickSaveName = "quick.save";
constexpr std::string_view kLoadSceneName = "loadgame.zel";
constexpr std::string_view kSaveFolder = "save";
// The largest save file a load reads. A save grows with the scene's objects and the game's global
// functions, close-up views and screen buttons; the games this engine runs write some tens of
// kilobytes, so a file near this size is no save of theirs and is refused from its size alone.
constexpr uint64_t kMaxSaveBytes = uint64_t(64) << 20;

// The whole save file of the running game, as SaveWriteGame writes it.
Stream SaveBuildGame(TzelScene& scene, std::string_view caption);
// Writes "save\" + name through a temporary file in "save" that is flushed and renamed over the
// old one. False (with ErrorMessage set) when the file could not be written, and while the load
// scene runs, whose save could never be loaded.
bool SaveWriteGame(TzelScene& scene, std::string_view name);

// Restores the game from "save\" + name. A file that cannot be read, is larger than kMaxSaveBytes
// or shorter than its header, names the load scene or a scene, pack or bank that does not exist is
// refused before anything changes. The packs and the bank the save names are loaded before the
// saved scene's start function runs, and again after it where that function loaded others, so that
// the blocks are read against the files the game had when it was saved. A save refused after the
// running game was cleared (its scene file damaged, its start function failing, its body damaged or
// not fitting the scene) brings back the game kept by SaveKeepFallback (SaveRollBack): the one a
// load replaces, else the game running when the restore began. LastRestore tells which way it
// ended. True when every block was applied; false, doing nothing, while another restore runs.
bool SaveRestoreGame(TzelScene& scene, std::string_view name);
// The same from bytes already in memory (name is only for the messages).
bool SaveRestoreFromStream(TzelScene& scene, Stream& file, std::string_view name);

// Keeps the running game in LoadFallback, as an in-memory save with the values a save does not
// bring back, before something replaces it; keeps nothing without a scene or in the load scene.
void SaveKeepFallback(TzelScene& scene);
// Brings back the game SaveKeepFallback kept, after what replaced it failed: its scene, its packs
// and its bank exactly (none where it had none) and every saved block. What the failed game set
// going that no save holds ends first (a video asked for, a sketch sequence with its follow-up
// scene, the frame's slide) and the playlist is on or off as in the game kept; the kept game's
// start function may then start its own again. The frame of game layer 1 is left shown or hidden as
// the game kept had it, but shown where that start function left it shown or set something playing
// in it, which would otherwise hold the screen out of sight. A playlist track that played in the
// game kept and has been stopped since starts again at once (PlaylistRestartRequest asks the shell
// to wait it out from then). What replaced it stopped part way, so when no game comes back the game
// cannot go on: LastRestore is Lost, the load and the kept game are dropped and an error is raised,
// to end the game as a data file met in play that cannot be read does. That error is the file's own
// when a file the kept game needs (its scene, a pack, its bank, one its start function reads)
// cannot be read either, a ReadError when the kept game no longer fits its scene (the scene file
// changed since), and a ReadError too when none was kept (the game replaced had no scene, or was
// the load scene).
void SaveRollBack(TzelScene& scene);

// Why "save\" + name cannot be loaded through the load scene, as the error text naming the file;
// empty when it can: the load scene exists, the save folder is a folder, the file opens, is no
// larger than kMaxSaveBytes, holds the whole header and names a scene other than the load scene
// that exists, as do the packs and the bank it would load. Only the header is read.
std::string SaveLoadRefusal(const TzelScene& scene, std::string_view name);
// Loading through the load scene (F3 and the menu's load page): an open menu closes,
// LoadFileName := name, the running scene is cleared and "loadgame.zel" entered, whose start
// function restores the save. When SaveLoadRefusal refuses the file, its text goes to ErrorMessage,
// nothing else changes and the result is false. When the load fails later (the load scene cannot
// be read or restores nothing, the restore is refused), the box says why, the game before the load
// comes back, a menu it was started from opens again on the load page as it was, and the result is
// false. True when the save was loaded. A load scene whose start function waits before it restores
// leaves the load under way (LoadUnderWay, the result false): it ends in SaveTickLoad.
bool SaveLoadThroughLoadScene(TzelScene& scene, std::string_view name);
// Ends a load under way once the load scene's run has restored the save, or has ended without
// restoring it (or another scene took the load scene's place), as SaveLoadThroughLoadScene ends
// one at once. Run by the scene tick.
void SaveTickLoad(TzelScene& scene);
// Something that is not a folder stands where the save folder should be.
bool SaveFolderUnusable();
// Reports, for the load page, a save folder or slot files that cannot be read (a file where the
// folder should be, a folder where a slot file should be), which the slot scan shows as empty.
void SaveReportUnusableSlots(TzelScene& scene);

// Refreshes SlotPicture and SlotCaption from the twelve slot files; an empty slot (picture below
// 1) gets an empty caption.
void SaveScanSlots(TzelScene& scene);
// The picture number of "save\" + name; 0 when the file is missing or shorter than four bytes.
// Only the first four bytes are read.
int32_t SaveReadPicture(const TzelScene& scene, std::string_view name);
// The caption of "save\" + name; empty when the file is missing or too short to hold it.
std::string SaveReadCaption(const TzelScene& scene, std::string_view name);
// The menu material of a save picture number: "sav" + at least two digits (sav00, sav07, sav123).
std::string SavePictureName(const TzelScene& scene, int32_t number);
// The file name of slot 1 to 12: "slot01.save" .. "slot12.save".
std::string SaveSlotFileName(const TzelScene& scene, int32_t slot);
// The game path of a save file: "save\" + name.
std::string SavePath(std::string_view name);
