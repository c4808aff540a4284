/*
 * Window events set Down and Pressed, InputKeyTest reads Pressed and then clears it, and
 * InputSpendAllKeys marks held keys Spent until they are let go.
 */
#include "input.h"

void InputKeyEvent(TInputState& input, int32_t vk, bool down)
{
    // 0 is a key the game has no code for.
    if (vk <= 0 || vk > 255)
        return;
    if (down && vk == VK_F4 && input.Down[VK_MENU])
        input.CloseRequested = true;
    input.Down[size_t(vk)] = down;
    // Letting go ends the spending, so the next press counts; a down event that arrives while the
    // key is still spent sets no press.
    if (!down)
        input.Spent[size_t(vk)] = false;
    else if (!input.Spent[size_t(vk)])
        input.Pressed[size_t(vk)] = true;
}

bool InputKeyTest(TInputState& input, int32_t vk)
{
    if (vk < 0 || vk > 255)
        return false;
    const bool result = !input.Spent[size_t(vk)] && (input.Down[size_t(vk)] || input.Pressed[size_t(vk)]);
    input.Pressed[size_t(vk)] = false;
    return result;
}

void InputSpendAllKeys(TInputState& input)
{
    input.Pressed.fill(false);
    input.Spent = input.Down;
}
