#pragma once
// Plain shapes rasterised in software, anti-aliased: rectangles with rounded corners, outlines,
// vertical gradients and the cuts of a fill, at the exact pixel size they are shown. Pure code
// (no SDL), so the pixels are easy to check.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/UI.h"

namespace engine::render {

struct ShapeSpec {
  int width = 0, height = 0;  // pixels
  float radius = 0;           // corner radius in pixels
  float outline = 0;          // > 0: only a ring of this width
  bool gradient = false;      // top to bottom; otherwise white
  Color top, bottom;
  Color tint{1, 1, 1, 1};  // multiplies every pixel
  // A picture of width x height RGBA pixels (rows from the top, straight alpha) to cut and
  // tint in place of the plain colour; not part of the key (the caller's key names it).
  const std::uint8_t* source = nullptr;
  bool fill = false;  // cut by a fill
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;

  // Equal keys, equal pixels.
  std::string Key() const;
};

struct ShapePixels {
  std::vector<std::uint32_t> argb;  // rows from the top, straight alpha, 0xAARRGGBB
  bool opaque = false;              // every pixel has full alpha
};

ShapePixels RasteriseShape(const ShapeSpec& spec);

}  // namespace engine::render
