// Pictures without OpenGL: the pixels a texture upload takes and the screenshot's BMP file.
#pragma once

#include "scenegraph.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The pixels uploaded for a material's picture: RGBA, rows bottom-up as GL takes them, the alpha
// derived by the image-alpha mode and forced opaque for the RGB format (which has no alpha).
std::vector<uint8_t> TextureUploadPixels(const TImage& image, TImageAlpha mode, TTextureFormat format);

// The picture as a 32-bit BMP file (BGRA, rows bottom-up).
std::vector<uint8_t> BmpEncode(const TImage& image);
// Writes it to a game path; raises FileOpenError when the file cannot be written.
void BmpWrite(std::string_view gamePath, const TImage& image);
