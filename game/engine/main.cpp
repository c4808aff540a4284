/*
 * Starts the game inside the form: MainFormCreate runs FormCreate and turns an exception from the
 * start into an error box and a start-failure exit code. FormCreate seeds the random generator,
 * wires the input, checks OpenGL, starts the shell and switches the display to 800 x 600 at 32
 * bits; the two WMP handlers pass the player's events on to the form and the shell.
 */
#include "main.h"

#include "GLScreen.h"

#include "../platform/files.h"
#include "../platform/random.h"

#include <exception>

const char* const kMediaPlayerMissingText =
    "Для запуска игры необходим Windows Media Player 8 или выше.\r\rУстановите его с компакт диска игры из папки Redist\\mp";
const char* const kOpenGLMissingText =
    "Ошибка инициализации OpenGL!\rПопробуйте установить последнюю версию драйверов для видеокарты.\rДля более подробной информации см. раздел решение проблем в описании ReadMe.";
const char* const kRefreshRateText =
    "Установленная частота развертки экрана не поддерживается!\r\rТекущая частота - 60 Гц\r\rДля изменения воспользуйтесь программой настройки!";

std::string MessageText(const char* utf8) { return Utf8ToCp1251(utf8); }

void MainFormCreate(TMainForm& form)
{
    try {
        FormCreate(form);
    } catch (const std::exception& e) {
        // Without what it needs at start the game cannot run: after the box it ends and says so
        // in its exit code instead of leaving a window that takes no input.
        if (form.Host != nullptr)
            form.Host->ShowMessage(TMessageKind::Error, ShellFailureText(e));
        form.TerminateRequested = true;
        form.ExitCode = kStartFailedExitCode;
    }
}

void FormCreate(TMainForm& form)
{
    RandomSeedFromCounter(GameRandom());
    form.Input.CursorVisible = false;
    form.Game.Scene.Input = &form.Input;
    // The steps above hold without a window, so a form with no host still has its input wired.
    if (form.Host == nullptr)
        return;
    form.Host->SetBounds(0, 0, 800, 600);

    if (!form.GLSV.OpenGLAvailable) {
        form.Host->ShowMessage(TMessageKind::Error, MessageText(kOpenGLMissingText));
        form.TerminateRequested = true;
        form.ExitCode = kStartFailedExitCode;
        return;
    }

    ShellInit(form.Game, *form.Host, form.GLSV);
    if (form.WMP != nullptr)
        ShellSetVideoVolume(form.Game, *form.WMP);

    TDisplayModes& modes = DisplayModes();
    // The refresh rate the game's settings ask for, found automatically or fixed, is tried first;
    // when that switch fails the warning box shows and the same mode is tried at a fixed 60 Hz.
    if (!DisplaySetFullscreen(modes, DisplayFindMode(modes, 800, 600, 32), form.Game.AutoFreq, form.Game.Freq)) {
        form.Host->ShowMessage(TMessageKind::Warning, MessageText(kRefreshRateText));
        DisplaySetFullscreen(modes, DisplayFindMode(modes, 800, 600, 32), false, 60);
    }
}

void FormActivate(TMainForm& form)
{
    if (!form.GLSV.OpenGLAvailable && form.Host != nullptr)
        form.Host->Close();
}

void WMPMouseMove(TMainForm& form) { form.Input.CursorVisible = false; }

// Any state change, whatever its value, gives the shell's video watch one tick.
void WMPPlayStateChange(TMainForm& form, int32_t newState) { ShellVideoWatchTick(form.Game); }
