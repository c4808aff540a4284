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
//   as it was, a refused load changes nothing, and a save found damaged after its scene was opened
//   leaves that scene as its start function made it, with control given to the player.
// - SaveLoadThroughLoadScene checks the file before anything changes: one that cannot be loaded is
//   refused with ErrorMessage naming it and why, and the running game (an open menu included)
//   stays as it was. F3 without any quick save does not ask.
// - A restore never starts another: command 34 while a restore runs does nothing.
// - A missing slot file, or one shorter than four bytes, reads as picture 0: an empty slot.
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

// The whole save file of the running game, as SaveWriteGame writes it.
Stream SaveBuildGame(TzelScene& scene, std::string_view caption);
// Writes "save\" + name through a temporary file in "save" that is flushed and renamed over the
// old one. False (with ErrorMessage set) when the file could not be written.
bool SaveWriteGame(TzelScene& scene, std::string_view name);

// Restores the game from "save\" + name. A file that cannot be read, is shorter than its header,
// names the load scene or a scene, pack or bank that does not exist is refused before anything
// changes. A save refused after its scene was entered leaves that scene playable, with control
// given to the player. True when every block was applied; false, doing nothing, while another
// restore runs.
bool SaveRestoreGame(TzelScene& scene, std::string_view name);
// The same from bytes already in memory (name is only for the messages).
bool SaveRestoreFromStream(TzelScene& scene, Stream& file, std::string_view name);

// Why "save\" + name cannot be loaded through the load scene, as the error text naming the file;
// empty when it can: the load scene exists, the file opens, holds the whole header and names a
// scene other than the load scene that exists, as do the packs and the bank it would load.
std::string SaveLoadRefusal(const TzelScene& scene, std::string_view name);
// Loading through the load scene (F3 and the menu's load page): an open menu closes,
// LoadFileName := name, the running scene is cleared and "loadgame.zel" entered, whose start
// function restores the save. When SaveLoadRefusal refuses the file, its text goes to ErrorMessage,
// nothing else changes and the result is false.
bool SaveLoadThroughLoadScene(TzelScene& scene, std::string_view name);

// Refreshes SlotPicture and SlotCaption from the twelve slot files; an empty slot (picture below
// 1) gets an empty caption.
void SaveScanSlots(TzelScene& scene);
// The picture number of "save\" + name; 0 when the file is missing or shorter than four bytes.
int32_t SaveReadPicture(const TzelScene& scene, std::string_view name);
// The caption of "save\" + name; empty when the file is missing or too short to hold it.
std::string SaveReadCaption(const TzelScene& scene, std::string_view name);
// The menu material of a save picture number: "sav" + at least two digits (sav00, sav07, sav123).
std::string SavePictureName(const TzelScene& scene, int32_t number);
// The file name of slot 1 to 12: "slot01.save" .. "slot12.save".
std::string SaveSlotFileName(const TzelScene& scene, int32_t slot);
// The game path of a save file: "save\" + name.
std::string SavePath(std::string_view name);
