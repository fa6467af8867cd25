#pragma once
// Pictures and off-screen drawing of the current scene.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A decoded picture: straight-alpha RGBA, 4 bytes a pixel, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
  };
  // The pixel at (x, y) counted from the top-left corner; a transparent black one outside.
  Pixel At(int x, int y) const;
  // The same with y counted from the bottom (screen positions, as the UI uses them).
  Pixel AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};

// Decodes PNG or JPEG bytes; null (with `error` set when given) when they are no picture.
std::shared_ptr<Picture> DecodePicture(std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);
// Reads a PNG or JPEG file.
std::shared_ptr<Picture> LoadPicture(const std::string& path, std::string* error = nullptr);

// Draws the current scene's UI with the software renderer into a picture of the logical screen
// size (or width x height when given) and writes it as PNG. Needs no display. False (logged)
// when the file cannot be written.
bool RenderToPng(const std::string& path, int width = 0, int height = 0);
// The same drawing, handed back as a picture.
std::shared_ptr<Picture> RenderToPicture(int width = 0, int height = 0);

}  // namespace engine
