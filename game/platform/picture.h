// Pictures without OpenGL: the pixels a texture upload takes and the screenshot's BMP file.
#pragma once

#include "scenegraph.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Whether the picture has the pixels its size calls for, so that it can be uploaded.
bool TextureUploadable(const TImage& image);
// Whether a material's picture is uploaded as it is stored: it keeps its own alpha (image-alpha
// Default), or the texture has no alpha to take (the RGB format). Other rows go through
// TextureUploadRow.
bool TextureUploadAsStored(TImageAlpha mode, TTextureFormat format);
// Row y (counted from the top) of the pixels uploaded for a material's picture, into out (Width * 4
// bytes): RGBA, the alpha derived by the image-alpha mode, forced opaque for the RGB format.
void TextureUploadRow(const TImage& image, int32_t y, TImageAlpha mode, TTextureFormat format, uint8_t* out);

// The picture as a 32-bit BMP file (BGRA, rows bottom-up).
std::vector<uint8_t> BmpEncode(const TImage& image);
// Writes it to a game path; raises FileOpenError when the file cannot be written.
void BmpWrite(std::string_view gamePath, const TImage& image);
