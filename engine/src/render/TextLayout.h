#pragma once
// Breaking a label into lines and choosing its size so it fits its box. The measuring is
// passed in, so the rules do not depend on the font library.
#include <functional>
#include <string>
#include <vector>

namespace engine::render {

struct TextParams {
  int fontSize = 40;
  int minFontSize = 12;
  bool wrap = true;
  bool shrinkToFit = true;
  float lineSpacing = 1.0f;
};

struct LaidOutText {
  int fontSize = 0;
  std::vector<std::string> lines;
  std::vector<float> widths;
  float lineHeight = 0;
  float height = 0;
  bool fits = true;  // false: even the smallest size overflows (drawn beyond the box, unclipped)
};

// Width of a one-line text at a size.
using MeasureFn = std::function<float(const std::string& text, int size)>;
// Distance between two lines' tops at a size.
using LineHeightFn = std::function<float(int size)>;

LaidOutText LayOutText(const std::string& text, const TextParams& params, float boxWidth,
                       float boxHeight, const MeasureFn& measure, const LineHeightFn& lineHeight);

}  // namespace engine::render
