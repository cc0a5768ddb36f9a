#pragma once
// Widgets are engine components that draw. Every drawing component implements ui::Drawable; most
// derive from ui::Widget (= eng::Component + Drawable). The object's transform places the widget:
// the widget's rectangle is `size` around the object's position, offset by `pivot`
// ((0.5, 0.5) centres it, (0, 0) puts its top-left corner on the position).
//
// Alpha: each object's alpha is the product of the `alpha` of the drawables on it; it multiplies
// into every descendant (a popup root's alpha tween fades the whole popup).
#include "engine/component.h"
#include "engine/rect.h"
#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/painter.h"

namespace eng {
class GameObject;
}

namespace ui {

class Drawable {
 public:
  virtual ~Drawable() = default;

  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Color color = Color::White();  // tint or main colour, depending on the widget
  float alpha = 1.0f;

  // The widget's rectangle in object space.
  Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  eng::Rect LocalEngRect() const;
  void SetSize(Vec2 s) { size = s; }

  // Draws in object space: the painter's transform is the object's world transform and its alpha
  // the inherited alpha. Called only while the component is active and enabled.
  virtual void Draw(Painter& painter) = 0;
  // A widget that clips its descendants (scroll views) gives the clip rectangle in object space.
  virtual bool ClipsChildren(Rect& /*localClip*/) const { return false; }
};

class Widget : public eng::Component, public Drawable {};

// A widget that draws nothing: carries alpha for a subtree (popup roots, groups).
class Group : public Widget {
 public:
  void Draw(Painter&) override {}
};

// A rounded rectangle: panels, cards, backgrounds, dim overlays.
class Box : public Widget {
 public:
  float radius = 16;
  Color bottomColor = Color::Clear();  // when visible: a vertical gradient from `color` to this
  Color borderColor = Color::Clear();
  float borderWidth = 0;
  Color shadowColor = Color::Clear();  // soft drop shadow when visible
  Vec2 shadowOffset{0, 6};
  float shadowSpread = 10;

  void Draw(Painter& painter) override;
};

Rect FromEngRect(const eng::Rect& r);
eng::Rect ToEngRect(const Rect& r);

}  // namespace ui
