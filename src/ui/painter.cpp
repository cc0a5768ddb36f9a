/*
 * Turns rectangles, ellipses, polygons, sectors and lines into triangles for RenderTriangles, and
 * adds helpers for cache keys and text wrapping. Shapes start as paths in local space; FillOutline
 * and StrokePolyline map them to target pixels with m_transform and add an edge about one pixel
 * wide that fades to transparent. Both build their geometry in the same scratch vectors, so their
 * contents last only until the next shape. Transforms and clips are stacks, so each push needs its
 * matching pop.
 */
#include "ui/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/shape_path.h"

namespace ui {

namespace {

Vec2 Normalized(Vec2 v) {
  float l = Length(v);
  // Very short vectors become zero instead of being divided by almost nothing; StrokePolyline
  // relies on this to notice normals that cancel out.
  return l > 1e-6f ? v / l : Vec2{0, 0};
}

// Colour of a vertical gradient at local height y.
Color GradientAt(float y, float top, float bottom, Color ct, Color cb) {
  float span = bottom - top;
  return Mix(ct, cb, span > 1e-6f ? (y - top) / span : 0.0f);
}

}  // namespace

Rect Rect::Intersect(const Rect& o) const {
  float l = std::max(x, o.x), t = std::max(y, o.y);
  float r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
  // Rectangles that do not overlap give a zero width or height, never a negative one.
  return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
}

Transform2D Transform2D::TRS(Vec2 pos, float degrees, Vec2 scale) {
  // Read from right to left: with scale 2, 90 degrees and position (10, 10), the point (1, 0)
  // becomes (2, 0), then (0, 2), then (10, 12).
  return Translate(pos) * Rotate(degrees) * Scale(scale);
}

Transform2D Transform2D::Inverse() const {
  float det = Determinant();
  if (std::fabs(det) < 1e-12f) return {};
  float id = 1.0f / det;
  Transform2D r{d * id, -b * id, -c * id, a * id, 0, 0};
  // The old translation is sent through the inverted linear part and negated. For scale 2 and tx
  // 10, r.a is 0.5 and r.tx is -5, so 3 maps to 16 and back to 8 - 5 = 3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Rect Transform2D::MapRectBounds(const Rect& r) const {
  // All four corners are mapped, since under rotation any of them can be the extreme one.
  Vec2 p[4] = {Apply({r.x, r.y}), Apply({r.Right(), r.y}), Apply({r.Right(), r.Bottom()}), Apply({r.x, r.Bottom()})};
  float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
  for (const auto& q : p) {
    l = std::min(l, q.x);
    t = std::min(t, q.y);
    rr = std::max(rr, q.x);
    bb = std::max(bb, q.y);
  }
  return {l, t, rr - l, bb - t};
}

void Painter::PushTransform(const Transform2D& t) {
  m_transformStack.push_back(m_transform);
  // The new transform goes on the right, so it acts first and is expressed in the current local
  // space.
  m_transform = m_transform * t;
}

void Painter::PopTransform() {
  if (m_transformStack.empty()) return;
  m_transform = m_transformStack.back();
  m_transformStack.pop_back();
}

void Painter::SetAlpha(float a) { m_alpha = std::clamp(a, 0.0f, 1.0f); }

void Painter::PushClip(const Rect& local) {
  Rect r = m_transform.MapRectBounds(local);
  // Each entry is already cut by the one below it and held in target pixels, so the top entry
  // alone is the effective clip and PopClip only has to reapply it.
  if (!m_clips.empty()) r = r.Intersect(m_clips.back());
  m_clips.push_back(r);
  ApplyClip(&m_clips.back());
}

void Painter::PopClip() {
  if (m_clips.empty()) return;
  m_clips.pop_back();
  ApplyClip(m_clips.empty() ? nullptr : &m_clips.back());
}

// Fills a closed outline as a triangle fan around the average of its points, then adds a soft
// fringe. The fan needs every edge to be visible from that average point, as in any convex shape.
// `colors` counts only when it has one entry per point; otherwise the whole shape takes `c`.
void Painter::FillOutline(std::span<const Vec2> localPts, Color c, std::span<const Color> colors) {
  if (localPts.size() < 3) return;
  bool perPoint = colors.size() == localPts.size();
  if (!perPoint && c.a == 0) return;

  // Transform to target pixels and drop repeated points.
  auto& pts = m_scratchPts;
  pts.clear();
  std::vector<Color> cols;
  for (size_t i = 0; i < localPts.size(); ++i) {
    Vec2 p = m_transform.Apply(localPts[i]);
    // Points this close give an edge without a usable direction. The colour is skipped along with
    // its point so that pts and cols stay parallel.
    if (!pts.empty() && Length(p - pts.back()) < 0.01f) continue;
    pts.push_back(p);
    cols.push_back(Apply(perPoint ? colors[i] : c));
  }
  if (pts.size() > 3 && Length(pts.front() - pts.back()) < 0.01f) {
    pts.pop_back();
    cols.pop_back();
  }
  size_t n = pts.size();
  if (n < 3) return;

  float area = 0;
  Vec2 centroid{0, 0};
  Color sum{0, 0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % n];
    // The sum is twice the signed area, and its sign gives the winding: a 10 x 10 square listed
    // clockwise on screen yields +200.
    area += p.x * q.y - q.x * p.y;
    centroid = centroid + p;
    sum = {sum.r + cols[i].r, sum.g + cols[i].g, sum.b + cols[i].b, sum.a + cols[i].a};
  }
  if (std::fabs(area) < 1e-4f) return;
  float inv = 1.0f / static_cast<float>(n);
  centroid = centroid * inv;
  Color centerColor{sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
  float orient = area > 0 ? 1.0f : -1.0f;
  auto ni = static_cast<int>(n);

  auto& verts = m_scratchVerts;
  auto& idx = m_scratchIdx;
  verts.clear();
  idx.clear();
  bool opaque = centerColor.a >= 0.999f;
  verts.push_back({centroid, centerColor.ToColor32()});
  // Ring 1: the outline pulled in by half a pixel (full colour); ring 2: pushed out (transparent).
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    Vec2 e0 = Normalized(cur - prev), e1 = Normalized(next - cur);
    // `orient` flips the normals for the opposite winding, so they point out of the shape either
    // way.
    Vec2 n0{e0.y * orient, -e0.x * orient}, n1{e1.y * orient, -e1.x * orient};
    Vec2 nv = Normalized(n0 + n1);
    float dot = nv.x * n1.x + nv.y * n1.y;
    // Moving along the bisector by 1 / dot keeps both edges at the full half-pixel distance: a
    // right-angled corner has dot 0.707 and factor 1.414. Very sharp corners stop at 3.3 so that
    // the fringe does not shoot out into a spike.
    float miter = dot > 0.3f ? 1.0f / dot : 3.3f;
    Vec2 off = nv * (0.5f * miter);
    Color32 solid = cols[i].ToColor32();
    // One translucent point is enough to have the whole interior drawn with blending.
    if (solid.a < 255) opaque = false;
    Color32 transparent = solid;
    transparent.a = 0;
    verts.push_back({cur - off, solid});
    verts.push_back({cur + off, transparent});
  }
  // The interior first (opaque shapes need no blending), then the feathered fringe.
  for (int i = 0; i < ni; ++i) {
    int j = (i + 1) % ni;
    // Vertex 0 is the centre, 1 + 2i the inner ring and 2 + 2i the outer ring; j wraps round so
    // that the last triangle closes the fan.
    idx.insert(idx.end(), {0, 1 + 2 * i, 1 + 2 * j});
  }
  RenderTriangles(verts, idx, opaque);
  idx.clear();
  for (int i = 0; i < ni; ++i) {
    int j = (i + 1) % ni;
    int in0 = 1 + 2 * i, out0 = 2 + 2 * i, in1 = 1 + 2 * j, out1 = 2 + 2 * j;
    idx.insert(idx.end(), {in0, out0, out1, in0, out1, in1});
  }
  RenderTriangles(verts, idx, false);
}

void Painter::FillRect(const Rect& r, Color c) { FillRoundRect(r, 0, c); }

void Painter::FillRoundRect(const Rect& r, float radius, Color c) {
  if (r.Empty()) return;
  auto path = RoundRectPath(r, radius, m_transform.UniformScale());
  FillOutline(path, c);
}

void Painter::FillRoundRectGradient(const Rect& r, float radius, Color top, Color bottom) {
  if (r.Empty()) return;
  auto path = RoundRectPath(r, radius, m_transform.UniformScale());
  std::vector<Color> cols;
  cols.reserve(path.size());
  for (const auto& p : path) cols.push_back(GradientAt(p.y, r.y, r.Bottom(), top, bottom));
  // There is one colour per path point, so FillOutline uses those and `top` merely fills the
  // parameter.
  FillOutline(path, top, cols);
}

void Painter::StrokeRoundRect(const Rect& r, float radius, float width, Color c) {
  if (r.Empty()) return;
  auto path = RoundRectPath(r, radius, m_transform.UniformScale());
  // The line is centred on the outline, so a width of 4 reaches 2 beyond the rectangle.
  StrokePolyline(path, width, c, true);
}

void Painter::FillEllipse(Vec2 center, Vec2 radii, Color c) {
  if (radii.x <= 0 || radii.y <= 0) return;
  auto path = EllipsePath(center, radii, m_transform.UniformScale());
  FillOutline(path, c);
}

void Painter::FillEllipseGradient(Vec2 center, Vec2 radii, Color top, Color bottom) {
  if (radii.x <= 0 || radii.y <= 0) return;
  auto path = EllipsePath(center, radii, m_transform.UniformScale());
  std::vector<Color> cols;
  for (const auto& p : path) cols.push_back(GradientAt(p.y, center.y - radii.y, center.y + radii.y, top, bottom));
  FillOutline(path, top, cols);
}

void Painter::StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c) {
  if (radii.x <= 0 || radii.y <= 0) return;
  auto path = EllipsePath(center, radii, m_transform.UniformScale());
  StrokePolyline(path, width, c, true);
}

void Painter::FillPolygon(std::span<const Vec2> pts, Color c) { FillOutline(pts, c); }

void Painter::FillPolygonGradient(std::span<const Vec2> pts, Color top, Color bottom) {
  if (pts.empty()) return;
  // The gradient spans the polygon's own height, found by a scan because the points may come in
  // any order.
  float t = pts[0].y, b = pts[0].y;
  for (const auto& p : pts) {
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  std::vector<Color> cols;
  for (const auto& p : pts) cols.push_back(GradientAt(p.y, t, b, top, bottom));
  FillOutline(pts, top, cols);
}

// Puts four vertices across the line at each point (clear, solid, solid, clear) and joins
// neighbouring points with three bands: fade, core, fade. `width` is in local units and is scaled
// to target pixels here.
void Painter::StrokePolyline(std::span<const Vec2> localPts, float width, Color c, bool closed) {
  if (localPts.size() < 2 || c.a == 0 || width <= 0) return;
  auto& pts = m_scratchPts;
  pts.clear();
  for (const auto& lp : localPts) {
    Vec2 p = m_transform.Apply(lp);
    if (!pts.empty() && Length(p - pts.back()) < 0.01f) continue;
    pts.push_back(p);
  }
  if (closed && pts.size() > 2 && Length(pts.front() - pts.back()) < 0.01f) pts.pop_back();
  size_t n = pts.size();
  if (n < 2) return;
  float w = width * m_transform.UniformScale();
  Color fc = Apply(c);
  if (w < 1.0f) {  // thinner than a pixel: draw one pixel wide and fade instead
    // A width of 0.25 pixels becomes a one-pixel line with a fade factor of 0.25.
    fc = Faded(fc, w);
    w = 1.0f;
  }
  float half = w * 0.5f;
  Color32 col = fc.ToColor32();
  Color32 edge = col;
  edge.a = 0;

  auto& verts = m_scratchVerts;
  auto& idx = m_scratchIdx;
  verts.clear();
  idx.clear();
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Vec2 cur = pts[i];
    // The ends of an open line have only one neighbour and use that segment's direction for both
    // sides, which cuts the line off square.
    Vec2 e0 = hasPrev ? Normalized(cur - pts[(i + n - 1) % n]) : Normalized(pts[i + 1] - cur);
    Vec2 e1 = hasNext ? Normalized(pts[(i + 1) % n] - cur) : e0;
    Vec2 n0{-e0.y, e0.x}, n1{-e1.y, e1.x};
    Vec2 nv = Normalized(n0 + n1);
    // Where the line doubles back the two normals cancel out; the next segment's normal stands in,
    // so the line does not collapse to zero width.
    if (Length(nv) < 0.5f) nv = n1;
    float dot = nv.x * n1.x + nv.y * n1.y;
    float miter = dot > 0.3f ? 1.0f / dot : 3.3f;
    // The fade straddles the true edge: for a width of 4 the core ends at 1.5 and the fringe at
    // 2.5. At the minimum width of 1 the core shrinks to the centre line.
    Vec2 inner = nv * ((half - 0.5f) * miter), outer = nv * ((half + 0.5f) * miter);
    verts.push_back({cur + outer, edge});
    verts.push_back({cur + inner, col});
    verts.push_back({cur - inner, col});
    verts.push_back({cur - outer, edge});
  }
  size_t segs = closed ? n : n - 1;
  for (size_t s = 0; s < segs; ++s) {
    // The modulo links the last point to the first on closed lines; on open ones segs stops at n -
    // 1, so it never wraps.
    int a = static_cast<int>(4 * s), b = static_cast<int>(4 * ((s + 1) % n));
    for (int k = 0; k < 3; ++k) idx.insert(idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
  }
  RenderTriangles(verts, idx, false);
}

void Painter::FillSector(Vec2 center, float innerRadius, float outerRadius, float fromDeg, float toDeg, Color c) {
  if (outerRadius <= innerRadius || c.a == 0) return;
  float sweep = toDeg - fromDeg;
  int seg = CurveSegments(outerRadius * m_transform.UniformScale(), sweep);
  if (innerRadius <= 0.01f) {
    std::vector<Vec2> path{center};
    AppendArc(path, center, {outerRadius, outerRadius}, fromDeg, toDeg, seg);
    // A full turn needs no centre point: keeping it would put a cut from the rim to the middle
    // into the outline.
    if (std::fabs(sweep) >= 360) path.erase(path.begin());
    FillOutline(path, c);
    return;
  }
  std::vector<Vec2> arc;
  // A ring segment is drawn as a thick line along its middle radius: radii 30 and 50 give an arc
  // at 40 with width 20. A full turn is closed so that no seam shows.
  float mid = (innerRadius + outerRadius) * 0.5f;
  AppendArc(arc, center, {mid, mid}, fromDeg, toDeg, seg);
  StrokePolyline(arc, outerRadius - innerRadius, c, std::fabs(sweep) >= 360);
}

std::uint64_t NextCacheVersion() {
  static std::uint64_t next = 1;  // main thread only, like all drawing
  return next++;
}

namespace {
std::uint64_t MixBits(std::uint64_t x) {  // splitmix64 finaliser
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

PictureKey& PictureKey::AddBits(std::uint64_t bits) {
  // The running hash is mixed again after every value, so order matters: the same values added in
  // another order give a different key.
  m_hash = MixBits(m_hash ^ MixBits(bits));
  return *this;
}

PictureKey& PictureKey::Add(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (unsigned char ch : text) h = (h ^ ch) * 0x100000001B3ull;
  // The length enters as a separate step beside the hash of the characters.
  AddBits(text.size());
  return AddBits(h);
}

PictureKey& PictureKey::Add(float v) {
  if (v == 0.0f) v = 0.0f;  // -0 and +0 draw the same
  std::uint32_t bits = 0;
  // The exact bit pattern is hashed, so floats that differ in the last bit give different keys;
  // Quantize can round them to a common step first.
  std::memcpy(&bits, &v, sizeof bits);
  return AddBits(bits);
}

float PixelStep(const Painter& p, float pixels) {
  float scale = std::clamp(p.transform().UniformScale(), 1e-3f, 1e3f);
  // Rounds the scale up to a quarter power of two, so small scale changes share one step: 1.1 has
  // log2 0.1375, times 4 is 0.55, rounded up to 1, giving a bucket of about 1.19. The clamp above
  // keeps log2 away from zero.
  float bucket = std::exp2(std::ceil(std::log2(scale) * 4.0f) / 4.0f);
  return pixels / bucket;
}

float Quantize(float v, float step) {
  // Written as a negated comparison so that a NaN step also returns v unchanged.
  if (!(step > 0) || !std::isfinite(v)) return v;
  return std::round(v / step) * step;
}

// Fills lines greedily, word by word, within each paragraph between line breaks. A maxWidth of 0
// or less turns wrapping off and leaves only the explicit breaks.
std::vector<std::string> WrapText(Painter& p, std::string_view text, float size, bool bold, float maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The comparison includes the end, so empty text gives one empty line and "a\n" gives "a" and an
  // empty line.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t sp = para.find(' ', i);
      std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (maxWidth <= 0 || p.MeasureText(candidate, size, bold).x <= maxWidth) {
        line = std::move(candidate);
      } else if (line.empty()) {
        // A single word wider than the box: break it at UTF-8 character boundaries.
        std::string part;
        for (size_t k = 0; k < word.size();) {
          size_t len = 1;
          auto ch = static_cast<unsigned char>(word[k]);
          // The lead byte tells how many bytes the character has, for example 0xC3 two and 0xE2
          // three, so a break never splits a well-formed character.
          if (ch >= 0xF0) len = 4; else if (ch >= 0xE0) len = 3; else if (ch >= 0xC0) len = 2;
          std::string next = part + std::string(word.substr(k, len));
          // A piece takes at least one character even if that alone is too wide, so a very narrow
          // box cannot stall the loop or produce empty pieces.
          if (!part.empty() && p.MeasureText(next, size, bold).x > maxWidth) {
            lines.push_back(part);
            part = std::string(word.substr(k, len));
          } else {
            part = std::move(next);
          }
          k += len;
        }
        // The last piece stays open so that the following words can join it.
        line = std::move(part);
      } else {
        lines.push_back(line);  // the word starts the next line (and is measured again there)
        line.clear();
        // `i` is not advanced, so the same word is tried again; the line is now empty, so it
        // either fits or gets broken up.
        continue;
      }
      if (sp == std::string_view::npos) break;
      i = sp + 1;
    }
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace ui
