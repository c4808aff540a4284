// Script functions and their commands, and the close-up views that carry copies of them.
#pragma once

#include "../platform/scenegraph.h"
#include "../platform/stream.h"
#include "zelScene/input.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// One script command: 195 bytes in files, the opcode, nine integers and five texts.
struct TzelCommand {
    int32_t Opcode = 0;
    std::array<int32_t, 9> A{}; // A[0] is A1 ... A[8] is A9
    std::array<ShortString<30>, 5> S{}; // S[0] is S1 ... S[4] is S5

    int32_t A1() const { return A[0]; }
    int32_t A2() const { return A[1]; }
    int32_t A3() const { return A[2]; }
    int32_t A4() const { return A[3]; }
    int32_t A5() const { return A[4]; }
    int32_t A6() const { return A[5]; }
    int32_t A7() const { return A[6]; }
    int32_t A8() const { return A[7]; }
    int32_t A9() const { return A[8]; }
    std::string_view S1() const { return S[0].View(); }
    std::string_view S2() const { return S[1].View(); }
    std::string_view S3() const { return S[2].View(); }
    std::string_view S4() const { return S[3].View(); }
    std::string_view S5() const { return S[4].View(); }
};

constexpr size_t kCommandBytes = 195;

struct TzelFunction {
    std::vector<TzelCommand> Commands;
    int32_t CommandCount() const { return static_cast<int32_t>(Commands.size()); }
    ShortString<30> Name;
};

// Bytes of a function without commands in a stream: the name and the command count.
constexpr size_t kFunctionHeaderBytes = 35;

void FunctionAddCommand(TzelFunction& function, int32_t opcode);
// Reads the part of a command record after its opcode: A1 to A9, then S1 to S5.
void CommandReadArguments(TzelCommand& command, Stream& stream);
void FunctionClear(TzelFunction& function);
// Replaces the function's name and commands with the next function of the stream.
void FunctionLoadFromStream(TzelFunction& function, Stream& stream);
void FunctionSaveToStream(const TzelFunction& function, Stream& stream);

// A close-up view: a small screen of its own drawn over the scene (a note, a lock, a device seen up
// close) with up to 16 pictures, 16 copies of scene functions and 16 click areas that run them.
// Views belong to the running game: they outlive scene changes and a new game.
constexpr int32_t kCloseUpSlots = 16;
// One area record of the save-game view block: centre x, centre y, width, height, function, cursor,
// active.
constexpr size_t kCloseUpAreaBytes = 25;
// One picture record of that block: x, y, width, height, material name as string[32], visible.
constexpr size_t kCloseUpPictureBytes = 50;

struct TzelAddLoc {
    TSceneNode* Root = nullptr; // the view shows while its root is visible
    std::array<TSceneNode*, kCloseUpSlots> Sprites{};
    int32_t SpriteCount = 0;
    std::array<TzelFunction, kCloseUpSlots> Functions{};
    int32_t FunctionCount = 0;
    // Screen pixels, no scroll; Function indexes Functions, -1 when the script named none the view has.
    std::array<TzelArea, kCloseUpSlots> Areas{};
    int32_t AreaCount = 0;
    bool ButtonDown = false;    // left button at the last click test of this view
    bool ButtonWasDown = false; // ... and at the one before
};

struct TzelScene;

// Appends a hidden, empty view under game layer 1 drawing from the interface library.
void CloseUpAdd(TzelScene& scene);
void CloseUpInit(TzelAddLoc& view, TSceneNode& parent, const TGLMaterialLibrary* library);
// The next free picture, shown; nothing when all 16 are in use.
void CloseUpAddSprite(TzelAddLoc& view, std::string_view material, float x, float y, float width, float height);
void CloseUpHideSprites(TzelAddLoc& view);
void CloseUpAddArea(TzelAddLoc& view, int32_t function, int32_t cursor, float centerX, float centerY, float width,
                    float height);
// A copy of the function: later changes to the scene's function do not reach it.
void CloseUpAddFunction(TzelAddLoc& view, const TzelFunction& source);
int32_t CloseUpFindFunction(const TzelAddLoc& view, std::string_view name);
void CloseUpShow(TzelAddLoc& view);
void CloseUpHide(TzelAddLoc& view);
bool CloseUpShown(const TzelAddLoc& view);
// Frees the pictures and empties the functions; the view is not used again.
void CloseUpClear(TzelAddLoc& view);
// Drops every view: only a restored save game does this.
void CloseUpClearAll(TzelScene& scene);
// The cursor number of the first active area holding the point, 1 when none does.
int32_t CloseUpCursorAt(const TzelAddLoc& view, int32_t x, int32_t y);
// buttonDown: the left mouse button now. On a release since the view's previous test, the function of
// the first active area holding the point; -1 otherwise. Each view keeps its own button state.
int32_t CloseUpClickTest(TzelAddLoc& view, int32_t x, int32_t y, bool buttonDown);
// Runs function f of view i from command start to its end without suspending: waits and walks do
// not hold the commands back and a stop does not end the run. Nothing for an index out of range.
void CloseUpRunFunction(TzelScene& scene, int32_t view, int32_t function, int32_t start, float dt);

// The view block of save games. The reader takes a view fresh from CloseUpAdd (or one without
// scene-graph objects, to check a file) and leaves it hidden.
void CloseUpSaveToStream(const TzelAddLoc& view, Stream& stream);
void CloseUpLoadFromStream(TzelAddLoc& view, Stream& stream);
void CloseUpAreaWrite(const TzelArea& area, Stream& stream);
void CloseUpAreaRead(TzelArea& area, Stream& stream);
