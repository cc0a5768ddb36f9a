#pragma once
// Text in a box. `size` is the box; the style sets font size, colour, weight, alignment, shadow
// and outline.
#include <memory>
#include <string>
#include <vector>

#include "ui/widget.h"

namespace ui {

class Label : public Widget {
 public:
  enum class Overflow {
    Shrink,  // one line (or the explicit '\n' lines), font shrinks until it fits the box
    Wrap,    // wrapped into lines at the box width; font shrinks if the lines overflow the height
    Free,    // drawn as is, may overflow the box
  };

  std::string text;
  TextStyle style;
  Overflow overflow = Overflow::Shrink;
  float lineSpacing = 1.15f;  // line height as a multiple of the font size
  float minShrink = 0.5f;     // the smallest font scale Shrink/Wrap go down to

  // Labels sharing a size group draw at the smallest font size any of them needed, so a row of
  // captions keeps one size even when only some of them have to shrink.
  struct SizeGroup {
    float fontSize = 0;  // 0: none measured yet
  };
  std::shared_ptr<SizeGroup> sizeGroup;

  void SetText(std::string t) { text = std::move(t); }
  void Draw(Painter& painter) override;

  // The lines and font size the label would draw with (for tests and layout).
  struct Layout {
    std::vector<std::string> lines;
    float fontSize = 0;
  };
  Layout ComputeLayout(Painter& painter) const;
  // How much wider than its box the widest line draws (0 when it fits, and for Free labels).
  float ExcessWidth(Painter& painter) const;
};

}  // namespace ui
