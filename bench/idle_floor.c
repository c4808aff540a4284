/* The floor for the idle measurement (scripts/bench-idle.sh): the least a program can do to show
 * what the game shows while it idles. Plain SDL2 and OpenGL, none of the game's code: an 800 x 600
 * window, one full-screen textured quad and 40 blended sprites per frame, at the display's rate
 * (vsync, or a sleep to the next 1/60 s where the swap returns at once). Runs until closed. */
#include <SDL.h>
#include <SDL_opengl.h>

#include <stdlib.h>

static GLuint MakeTexture(int size, int blended)
{
    unsigned char* pixels = malloc((size_t)size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = pixels + ((size_t)y * size + x) * 4;
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = (unsigned char)(x ^ y);
            p[3] = blended ? (unsigned char)((x + y) & 255) : 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
    return texture;
}

static void Quad(float x, float y, float w, float h)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(x, y);
    glTexCoord2f(1, 0); glVertex2f(x + w, y);
    glTexCoord2f(1, 1); glVertex2f(x + w, y + h);
    glTexCoord2f(0, 1); glVertex2f(x, y + h);
    glEnd();
}

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("idle floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window == NULL || SDL_GL_CreateContext(window) == NULL)
        return 1;
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);

    const GLuint background = MakeTexture(1024, 0);
    const GLuint sprite = MakeTexture(64, 1);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 800, 600, 0, -1, 1);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter() + period;
    for (int frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                return 0;
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, background);
        Quad(0, 0, 800, 600);
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, sprite);
        for (int i = 0; i < 40; ++i)
            Quad((float)((i * 97 + frame) % 736), (float)((i * 53) % 536), 64, 64);
        SDL_GL_SwapWindow(window);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now + period / 8 < next) {
            SDL_Delay((Uint32)((next - now) * 1000 / frequency));
            next += period;
        } else {
            next = now + period;
        }
    }
}
