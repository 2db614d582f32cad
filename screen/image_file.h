// The one writer for every image the program saves, shared by the window and
// lvx2bmp. A surface only ever holds the two colours back and word, so the
// smallest exact file is a two-colour one; 24-bit files are made on request.
#pragma once

#include <optional>
#include <string>

#include "common/error.h"
#include "screen/raster.h"

namespace screen {

enum class ImageFormat { kBmp, kPng };

struct ImageOptions {
  ImageFormat format = ImageFormat::kBmp;
  // 1: a two-entry palette, back first, then word (two entries even when the
  // colours are equal); a pixel that is not word is written as back.
  // 24: every pixel's own colour.
  int depth = 1;
  ColorValue back = kDefaultBackColor;
  ColorValue word = kDefaultWordColor;
};

// An uncompressed Windows BMP (BITMAPINFOHEADER, bottom-up rows padded to 4
// bytes), 1-bit with a two-colour palette or 24-bit.
std::string EncodeBmp(const Raster& image, const ImageOptions& options);

// A PNG through libpng: a 1-bit palette image, or 8-bit RGB for depth 24.
// Empty if libpng fails (it cannot for a valid image short of memory).
std::string EncodePng(const Raster& image, const ImageOptions& options);

// EncodeBmp or EncodePng as options.format says.
std::string EncodeImage(const Raster& image, const ImageOptions& options);

// kBmp for a name ending in ".bmp", kPng for ".png", in any letter case;
// nothing for any other name.
std::optional<ImageFormat> FormatOfName(const std::string& path);

// The window's save: PNG for a ".png" name, else BMP, two colours.
ImageOptions ImageOptionsForName(const std::string& path, ColorValue back, ColorValue word);

// Writes image to path with the safe writer (common::WriteFileAtomically).
// Returns kNone on success, else the writer's error (kEmptyImage for an image
// without pixels); see WriteFileAtomically for what a failure leaves.
common::Error SaveImageFile(const std::string& path, const Raster& image,
                            const ImageOptions& options);

}  // namespace screen
