#pragma once

// A court scene written to a picture file: PNG, SVG or PDF by the file's name. The
// file appears complete under its name or not at all.

#include "platform/court_scene.h"

#include <string>

namespace velkaro {

enum class PictureFormat { Png, Svg, Pdf };

// Throws HandoutError for a name that ends in none of .png, .svg and .pdf.
PictureFormat pictureFormatOf(const std::string& path);

// `pixelWidth` wide, the court's height following the panel's shape, the scene's
// caption in a band under it; `title` goes into SVG and PDF files. Returns the height
// in pixels. Throws HandoutError.
int writePictureFile(const std::string& path, const CourtScene& scene, int pixelWidth, SceneStyle style,
                     const std::string& title);

} // namespace velkaro
