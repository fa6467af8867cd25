/*
 * Wraps text into lines and looks for the largest font size at which they fit a box. LayOutText
 * picks the sizes to try, and Lay does one complete layout per size, measuring each line and
 * reporting whether the result fits. Widths and line heights come only from the functions passed
 * in, and nothing is kept between calls.
 */
#include "render/TextLayout.h"

#include <algorithm>

#include "ui/Utf8.h"

namespace engine::render {
namespace {

constexpr float kSlack = 0.5f;  // rounding room when comparing against the box

// Keeps empty pieces: "a  b" split at spaces gives "a", "" and "b", and an empty text gives one
// empty piece. Blank lines and double spaces inside a line survive that way.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// Pieces of a word that each fit `width`, cut between code points (one code point at least).
std::vector<std::string> BreakWord(const std::string& word, int size, float width,
                                   const MeasureFn& measure) {
  std::vector<std::string> out;
  std::string current;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t start = i;
    char32_t cp;
    utf8::Next(word, i, cp);
    const std::string ch = word.substr(start, i - start);
    // The emptiness test lets a single code point through even when it is wider than the box, so
    // no empty piece is produced.
    if (!current.empty() && measure(current + ch, size) > width + kSlack) {
      out.push_back(current);
      current.clear();
    }
    current += ch;
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

LaidOutText Lay(const std::string& text, const TextParams& p, int size, bool breakWords, float boxW,
                float boxH, const MeasureFn& measure, const LineHeightFn& lh) {
  LaidOutText out;
  out.fontSize = size;
  out.lineHeight = lh(size) * p.lineSpacing;
  for (const std::string& para : Split(text, '\n')) {
    if (!p.wrap) {
      out.lines.push_back(para);
      continue;
    }
    std::string line;
    for (const std::string& word : Split(para, ' ')) {
      // A word joins the line while the whole line still fits. Leading spaces vanish, because an
      // empty line takes the next word without a separator.
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (measure(candidate, size) <= boxW + kSlack) {
        line = candidate;
        continue;
      }
      if (!line.empty()) out.lines.push_back(line);
      line = word;
      if (breakWords && measure(word, size) > boxW + kSlack) {
        auto pieces = BreakWord(word, size, boxW, measure);
        // All pieces but the last are finished lines; the last stays open so that following words
        // can join it.
        for (std::size_t k = 0; k + 1 < pieces.size(); ++k) out.lines.push_back(pieces[k]);
        line = pieces.empty() ? std::string() : pieces.back();
      }
    }
    // Pushed even when empty, so a blank paragraph keeps its height.
    out.lines.push_back(line);
  }
  out.fits = true;
  for (const std::string& l : out.lines) {
    const float w = l.empty() ? 0 : measure(l, size);
    out.widths.push_back(w);
    // With word breaking off, a word wider than the box ends up here, which is what makes
    // LayOutText try a smaller size.
    if (w > boxW + kSlack) out.fits = false;
  }
  out.height = out.lineHeight * static_cast<float>(out.lines.size());
  if (out.height > boxH + kSlack) out.fits = false;
  return out;
}

}  // namespace

LaidOutText LayOutText(const std::string& text, const TextParams& p, float boxW, float boxH,
                       const MeasureFn& measure, const LineHeightFn& lh) {
  const int top = std::max(1, p.fontSize);
  if (!p.shrinkToFit) return Lay(text, p, top, true, boxW, boxH, measure, lh);
  LaidOutText best = Lay(text, p, top, false, boxW, boxH, measure, lh);
  if (best.fits) return best;
  // A minimum above the wanted size is cut to it; the search range is then empty and the last
  // resort below applies.
  const int low = std::clamp(p.minFontSize, 1, top);
  // The largest size that fits with whole words; fitting only gets easier as the size drops.
  int lo = low, hi = top - 1;
  bool found = false;
  // Binary search: from 12 to 39 the first try is 25; if it fits, 26 to 39 remain, otherwise 12 to
  // 24. Each fit raises `lo`, so the last one stored is the largest found.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    LaidOutText t = Lay(text, p, mid, false, boxW, boxH, measure, lh);
    if (t.fits) {
      best = std::move(t);
      found = true;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found) return best;
  // Nothing fits with whole words: the smallest size, words broken where they must be.
  return Lay(text, p, low, true, boxW, boxH, measure, lh);
}

}  // namespace engine::render
