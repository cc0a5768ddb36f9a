#pragma once
// Layout containers: Grid places its children in rows or columns; ScrollView shows a clipped,
// draggable window onto its content.
#include "engine/handle.h"
#include "ui/widget.h"

namespace eng {
class GameObject;
class TapTarget;
}  // namespace eng

namespace ui {

// Places the children of its object on a grid of `cellSize` cells, in sibling order, starting at
// the object's position (first cell centred there) and going right then down (Horizontal) or down
// then right (Vertical). `maxPerLine` 0 keeps one line. Inactive children are skipped when
// `hideInactive`. Reposition() lays out at once; `repositionNow` lays out in the next LateUpdate.
class Grid : public eng::Component {
 public:
  enum class Arrangement { Horizontal, Vertical };
  Arrangement arrangement = Arrangement::Vertical;
  Vec2 cellSize{200, 100};
  int maxPerLine = 0;
  bool hideInactive = true;
  bool sortByName = false;
  bool centered = false;  // centre the whole grid on the object instead of starting there
  bool repositionNow = false;

  void Reposition();
  // Size of the laid-out grid (cells used times cell size).
  Vec2 ContentSize() const;
  void LateUpdate() override;
};

// A clipped view: items go under content(); dragging (or the mouse wheel, through ScrollAt) moves
// the content along `direction`, kept within the content's extent. Tap targets of items scrolled
// out of view are switched off so they cannot be hit through the clip.
class ScrollView : public Widget {
 public:
  enum class Direction { Vertical, Horizontal };
  Direction direction = Direction::Vertical;
  // Extent of the content along the scroll direction; <= 0: measured from the content's widgets.
  float contentLength = 0;
  float padding = 0;  // empty space kept before the first and after the last item

  eng::GameObject* content();
  // Scroll offset along the direction (0 = start; grows as the content moves up / left).
  float offset() const { return m_offset; }
  float MaxOffset();
  void SetOffset(float offset);
  void ScrollBy(float delta);
  // Back to the start (the game's ResetPosition), stopping any fling.
  void ResetPosition();
  // A drag by `delta` screen pixels (from the view's own tap target or a child button).
  void Drag(Vec2 delta);

  // The topmost active scroll view under a screen point (for wheel events), or null.
  static ScrollView* FindAt(Vec2 screenPos);

  void Awake() override;
  void LateUpdate() override;
  void Draw(Painter& painter) override;
  bool ClipsChildren(Rect& localClip) const override;

 private:
  void ApplyOffset();
  void UpdateTapTargets();
  float MeasureContent();

  eng::Handle<eng::GameObject> m_content;
  eng::Handle<eng::TapTarget> m_tap;
  std::vector<eng::Handle<eng::TapTarget>> m_hidden;  // targets this view switched off
  float m_offset = 0;
  float m_velocity = 0;
  bool m_dragging = false;
};

}  // namespace ui
