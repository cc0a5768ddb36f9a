/*
 * Fits text to a widget's box and draws it line by line. Drawing and the excess-width query both
 * go through the same layout step, so they agree on line breaks and font size. That step may also
 * lower a font size shared between labels, so measuring one label can affect others.
 */
#include "ui/label.h"

#include <algorithm>

namespace ui {

Label::Layout Label::ComputeLayout(Painter& p) const {
  Layout out;
  float fontSize = style.size;
  float minSize = style.size * std::clamp(minShrink, 0.1f, 1.0f);
  auto fits = [&](const std::vector<std::string>& lines, float fs) {
    if (overflow == Overflow::Free) return true;
    float h = static_cast<float>(lines.size()) * fs * lineSpacing;
    // Height counts only for several lines; a single line is judged by width alone.
    if (lines.size() > 1 && h > size.y + 0.5f) return false;
    for (const auto& l : lines) {
      if (p.MeasureText(l, fs, style.bold).x > size.x + 0.5f) return false;
    }
    return true;
  };
  auto split = [&](float fs) {
    if (overflow == Overflow::Wrap) return WrapText(p, text, fs, style.bold, size.x);
    return WrapText(p, text, fs, style.bold, 0);  // only the explicit line breaks
  };
  out.lines = split(fontSize);
  // Splits again at each size, since a smaller font can wrap into fewer lines. Size 28 with
  // minShrink 0.5 tries 25.76, then 23.70, and stops at 14 even if the text still overflows.
  while (!fits(out.lines, fontSize) && fontSize > minSize) {
    fontSize = std::max(minSize, fontSize * 0.92f);
    out.lines = split(fontSize);
  }
  if (sizeGroup) {
    // The shared size only ever goes down here.
    if (sizeGroup->fontSize <= 0 || fontSize < sizeGroup->fontSize) sizeGroup->fontSize = fontSize;
    fontSize = sizeGroup->fontSize;
  }
  out.fontSize = fontSize;
  return out;
}

float Label::ExcessWidth(Painter& p) const {
  if (text.empty() || overflow == Overflow::Free) return 0.0f;
  const Layout layout = ComputeLayout(p);
  float widest = 0.0f;
  for (const auto& line : layout.lines) widest = std::max(widest, p.MeasureText(line, layout.fontSize, style.bold).x);
  return std::max(0.0f, widest - size.x);
}

void Label::Draw(Painter& p) {
  if (text.empty()) return;
  Layout layout = ComputeLayout(p);
  Rect box = LocalRect();
  TextStyle s = style;
  s.size = layout.fontSize;
  s.color = style.color * Color{color.r, color.g, color.b, color.a};
  float lineH = layout.fontSize * lineSpacing;
  float total = lineH * static_cast<float>(layout.lines.size());
  float y = box.y;
  // Two lines of 23 in a box 100 high start 27 below its top.
  if (style.valign == VAlign::Middle) y = box.y + (box.h - total) * 0.5f;
  if (style.valign == VAlign::Bottom) y = box.Bottom() - total;
  s.valign = VAlign::Middle;
  for (const auto& line : layout.lines) {
    p.DrawText(line, {box.x, y, box.w, lineH}, s);
    y += lineH;
  }
}

}  // namespace ui
