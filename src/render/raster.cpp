/*
 * Draws on the CPU into a buffer of premultiplied pixels. Small helpers do the arithmetic on
 * pixels, with SSE2 forms where the platform has them, and the drawing methods of Raster clip
 * their area to the bounds before running them row by row. Triangles go from FillTriangles through
 * ToVtx to FillTriangle; pictures go through BlendSpan at whole-pixel offsets, or through the
 * bilinear samplers under an affine map. The blending relies on colour channels staying at or
 * below their alpha, because Over adds without checking for carries.
 */
#include "render/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

namespace {

constexpr std::uint32_t kRB = 0x00FF00FFu;

// (x * f + 127) / 255 for two 8-bit lanes at once (`lanes` holds them at bits 0 and 16).
inline std::uint32_t ScaleLanes255(std::uint32_t lanes, std::uint32_t f) {
  // The largest lane value is 255 * 255 + 128 = 65153, so the low lane cannot carry into the high
  // one. Adding v >> 8 before the final shift turns a division by 256 into a rounded division by
  // 255: 200 * 128 gives 25728, plus 100 is 25828, and >> 8 leaves 100.
  std::uint32_t v = lanes * f + 0x00800080u;
  return ((v + ((v >> 8) & kRB)) >> 8) & kRB;
}

// Premultiplied source over destination.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
  std::uint32_t sa = s >> 24;
  if (sa == 255) return s;
  if (s == 0) return d;
  std::uint32_t inv = 255 - sa;
  // The plain addition holds as long as the source is premultiplied: a channel is at most sa and
  // the scaled destination at most 255 - sa. With sa = 128 and red 128 over red 255, the sum is
  // 128 + 127 = 255. A channel above its alpha could spill into the next one.
  return s + (ScaleLanes255(d & kRB, inv) | (ScaleLanes255((d >> 8) & kRB, inv) << 8));
}

// Channels multiplied by a tint in 0..256 fixed point.
inline std::uint32_t Mul(std::uint32_t p, const Tint& t) {
  std::uint32_t r = ((p & 0xFF) * t.r) >> 8;
  std::uint32_t g = (((p >> 8) & 0xFF) * t.g) >> 8;
  std::uint32_t b = (((p >> 16) & 0xFF) * t.b) >> 8;
  std::uint32_t a = ((p >> 24) * t.a) >> 8;
  return r | (g << 8) | (b << 16) | (a << 24);
}

#if defined(__SSE2__)
// Four pixels at a time, with the same rounding as the scalar code above.
inline __m128i Div255x8(__m128i x) {
  // The lanes are used as unsigned 16-bit values: 65153 plus its own high byte still fits, and the
  // shifts are logical, so values above 32767 are not taken as negative.
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i Over4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  // Alpha is copied into both 16-bit halves of its pixel, and the unpacks below double that again,
  // so the four channels of a pixel meet the same 255 - alpha. Opaque and empty sources need no
  // branch here: their factors are 0 and 255.
  __m128i a = _mm_srli_epi32(s, 24);
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(inv, inv)));
  __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(inv, inv)));
  return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
}

inline __m128i Mul4(__m128i p, __m128i tint16) {
  const __m128i zero = _mm_setzero_si128();
  // The largest product, 255 * 256 = 65280, fits an unsigned 16-bit lane, so keeping just the low
  // half of the multiplication loses nothing.
  __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), tint16), 8);
  __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), tint16), 8);
  return _mm_packus_epi16(lo, hi);
}

inline __m128i TintLanes(const Tint& t) {
  auto v = [](std::uint32_t x) { return static_cast<short>(x); };
  // The factors are laid out twice because Mul4 widens two pixels at a time, in the R, G, B, A
  // order that unpacking the bytes gives.
  return _mm_setr_epi16(v(t.r), v(t.g), v(t.b), v(t.a), v(t.r), v(t.g), v(t.b), v(t.a));
}
#endif

// Blends one premultiplied colour over a run of pixels.
void OverSpan(std::uint32_t* d, int n, std::uint32_t s) {
  int x = 0;
#if defined(__SSE2__)
  __m128i sv = _mm_set1_epi32(static_cast<int>(s));
  for (; x + 4 <= n; x += 4) {
    auto* p = reinterpret_cast<__m128i*>(d + x);
    _mm_storeu_si128(p, Over4(sv, _mm_loadu_si128(p)));
  }
#endif
  // Finishes the pixels left after the groups of four, or the whole run without SSE2. A run of 10
  // is two groups and 2 single pixels.
  for (; x < n; ++x) d[x] = Over(s, d[x]);
}

// Blends a run of premultiplied pixels, each multiplied by `tint` unless it is the identity.
void BlendSpan(std::uint32_t* d, const std::uint32_t* s, int n, const Tint& tint) {
  bool identity = tint.Identity();
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaOnes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i t16 = TintLanes(tint);
  for (; x + 4 <= n; x += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xFFFF) continue;  // nothing there
    auto* dp = reinterpret_cast<__m128i*>(d + x);
    if (identity) {
      // Copying is allowed just for the identity tint, since a tint can lower alpha and make an
      // opaque source translucent. Groups with mixed alpha fall through to the full blend.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaOnes), alphaOnes)) == 0xFFFF) {
        _mm_storeu_si128(dp, sv);  // all opaque
        continue;
      }
    } else {
      sv = Mul4(sv, t16);
    }
    _mm_storeu_si128(dp, Over4(sv, _mm_loadu_si128(dp)));
  }
#endif
  for (; x < n; ++x) d[x] = Over(identity ? s[x] : Mul(s[x], tint), d[x]);
}

inline std::uint32_t Pack(int r, int g, int b, int a) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
         static_cast<std::uint32_t>(a) << 24;
}

struct Vtx {
  float x, y;
  float c[4];  // premultiplied 0..255
};

// Premultiplies before interpolation, so a transparent corner adds no colour of its own to the
// gradient. Red 200 with alpha 128 becomes about 100.4.
Vtx ToVtx(const ui::Vertex& v) {
  float a = v.color.a;
  float k = a / 255.0f;
  return {v.pos.x, v.pos.y, {v.color.r * k, v.color.g * k, v.color.b * k, a}};
}

// x where the edge p -> q (p above q) crosses height y. Computed the same way for every triangle
// that shares the edge, so neighbours split a row at exactly the same place.
struct Edge {
  float x0, y0, slope;
  // A horizontal edge gets slope 0 instead of a division by zero.
  Edge(const Vtx& p, const Vtx& q) : x0(p.x), y0(p.y), slope(q.y > p.y ? (q.x - p.x) / (q.y - p.y) : 0.0f) {}
  float At(float y) const { return x0 + (y - y0) * slope; }
};

// Orders two vertices top to bottom, ties broken by x, so an edge always has the same direction.
bool Above(const Vtx& a, const Vtx& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// ceil(v - 0.5): the first pixel whose centre is at or after v (far-off values clamped).
inline int FirstCentre(float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e7f, 1e7f) - 0.5f)); }

// Fills one triangle by scanline. The colour is set up as a plane over x and y, the vertices are
// sorted by height, and the long edge and one of the two short edges bound the span of a row.
// Depending on how much the colour varies, a span is filled with one colour or stepped pixel by
// pixel. The caller must pass a clip that lies inside dst, because rows are written without
// further checks.
void FillTriangle(Raster& dst, Vtx v0, Vtx v1, Vtx v2, const PixelRect& clip) {
  float area2 = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
  // Written as a negated comparison so that a NaN area also takes the early return; the division
  // by area2 below depends on that.
  if (!(std::fabs(area2) >= 1e-9f) || !std::isfinite(area2)) return;  // degenerate, or not a number
  if (v0.c[3] <= 0 && v1.c[3] <= 0 && v2.c[3] <= 0) return;
  // Colour plane: c(x, y) = c(v0) + dcdx * (x - v0.x) + dcdy * (y - v0.y).
  float dcdx[4], dcdy[4];
  bool uniform = true;
  for (int k = 0; k < 4; ++k) {
    float d1 = v1.c[k] - v0.c[k], d2 = v2.c[k] - v0.c[k];
    // Clamped: a steeper gradient only happens across less than a pixel, where it does not matter.
    dcdx[k] = std::clamp((d1 * (v2.y - v0.y) - d2 * (v1.y - v0.y)) / area2, -16000.0f, 16000.0f);
    dcdy[k] = std::clamp((d2 * (v1.x - v0.x) - d1 * (v2.x - v0.x)) / area2, -16000.0f, 16000.0f);
    if (std::fabs(d1) > 0.25f || std::fabs(d2) > 0.25f) uniform = false;
  }
  // Copied before the swaps: the gradients were derived from this vertex, and the sorting below
  // may put another one into v0.
  const Vtx origin = v0;
  if (Above(v1, v0)) std::swap(v0, v1);
  if (Above(v2, v1)) std::swap(v1, v2);
  if (Above(v1, v0)) std::swap(v0, v1);
  const Vtx &top = v0, &mid = v1, &bot = v2;

  // Covers the rows whose centre lies in [top.y, bot.y). With top 1.2 and bottom 3.5 these are
  // rows 1 and 2; the centre of row 3 lies exactly at 3.5 and is left to the triangle below.
  int yStart = std::max(clip.y0, FirstCentre(top.y));
  int yEnd = std::min(clip.y1, FirstCentre(bot.y));
  if (yStart >= yEnd) return;
  Edge longEdge(top, bot), upper(top, mid), lower(mid, bot);

  std::uint32_t flat = 0;
  if (uniform) {
    // Channels are capped at alpha after rounding, as Over requires. The same cap is repeated in
    // the two gradient paths below.
    int a = ClampByte(static_cast<int>(origin.c[3] + 0.5f));
    flat = Pack(std::min(a, ClampByte(static_cast<int>(origin.c[0] + 0.5f))),
                std::min(a, ClampByte(static_cast<int>(origin.c[1] + 0.5f))),
                std::min(a, ClampByte(static_cast<int>(origin.c[2] + 0.5f))), a);
    if (flat == 0) return;
  }
  constexpr float kFix = 65536.0f;
  int stepX[4];
  // The clamp on the gradients makes this cast fit: 16000 * 65536 = 1048576000 is below the 32-bit
  // limit. The clamp on the start value of a row serves the same purpose.
  for (int k = 0; k < 4; ++k) stepX[k] = static_cast<int>(dcdx[k] * kFix);

  for (int y = yStart; y < yEnd; ++y) {
    float yc = static_cast<float>(y) + 0.5f;
    float xa = longEdge.At(yc);
    // The long edge spans the full height, while the short side changes edge at mid.y. With a flat
    // top, mid.y equals top.y and the lower edge serves all rows. Which side lies left depends on
    // the triangle, hence the min and max next.
    float xb = yc < mid.y ? upper.At(yc) : lower.At(yc);
    float xl = std::min(xa, xb), xr = std::max(xa, xb);
    int x0 = std::max(clip.x0, FirstCentre(xl));
    int x1 = std::min(clip.x1, FirstCentre(xr));
    if (x0 >= x1) continue;
    std::uint32_t* px = dst.row(y);
    if (uniform) {
      if ((flat >> 24) == 255) {
        std::fill(px + x0, px + x1, flat);
      } else {
        OverSpan(px + x0, x1 - x0, flat);
      }
      continue;
    }
    // Offsets from the origin vertex to the centre of the first visible pixel, so a span cut by
    // the clip still starts with the right colour.
    float fx = static_cast<float>(x0) + 0.5f - origin.x, fy = yc - origin.y;
    auto span = static_cast<float>(x1 - x0);
    if (std::fabs(dcdx[0]) * span < 0.5f && std::fabs(dcdx[1]) * span < 0.5f && std::fabs(dcdx[2]) * span < 0.5f &&
        std::fabs(dcdx[3]) * span < 0.5f) {
      // The colour changes by less than half a step along this row (vertical gradients): one colour.
      float mx = fx + (span - 1) * 0.5f;
      int ch[4];
      for (int k = 0; k < 4; ++k) ch[k] = ClampByte(static_cast<int>(origin.c[k] + dcdx[k] * mx + dcdy[k] * fy + 0.5f));
      std::uint32_t sc = Pack(std::min(ch[3], ch[0]), std::min(ch[3], ch[1]), std::min(ch[3], ch[2]), ch[3]);
      if (ch[3] == 255) {
        std::fill(px + x0, px + x1, sc);
      } else if (ch[3] > 0) {
        OverSpan(px + x0, x1 - x0, sc);
      }
      continue;
    }
    int c[4];
    for (int k = 0; k < 4; ++k) {
      float v = std::clamp(origin.c[k] + dcdx[k] * fx + dcdy[k] * fy, -16000.0f, 16000.0f);
      // Adding 32768, half a unit in 16.16, makes the later >> 16 round to nearest: 99.6 becomes
      // 100 rather than 99.
      c[k] = static_cast<int>(v * kFix) + 32768;
    }
    for (int x = x0; x < x1; ++x) {
      int a = ClampByte(c[3] >> 16);
      if (a > 0) {
        std::uint32_t s = Pack(std::min(a, ClampByte(c[0] >> 16)), std::min(a, ClampByte(c[1] >> 16)),
                               std::min(a, ClampByte(c[2] >> 16)), a);
        px[x] = Over(s, px[x]);
      }
      // Runs for transparent pixels too, otherwise the colours after them would lag behind their
      // position.
      for (int k = 0; k < 4; ++k) c[k] += stepX[k];
    }
  }
}

// Bilinear blend of four premultiplied pixels with 8-bit weights (fx, fy in 0..256).
inline std::uint32_t Bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, std::uint32_t fx,
                              std::uint32_t fy) {
  // The last weight takes what the other three lost to truncation, so the sum is exactly 256 and a
  // flat area keeps its colour. With fx = fy = 100 the weights are 95, 60, 60 and 41. A lane then
  // reaches at most 255 * 256 = 65280 and does not carry into its neighbour.
  std::uint32_t w00 = ((256 - fx) * (256 - fy)) >> 8, w10 = (fx * (256 - fy)) >> 8;
  std::uint32_t w01 = ((256 - fx) * fy) >> 8, w11 = 256 - w00 - w10 - w01;
  std::uint32_t rb = ((p00 & kRB) * w00 + (p10 & kRB) * w10 + (p01 & kRB) * w01 + (p11 & kRB) * w11) >> 8;
  std::uint32_t ag = (((p00 >> 8) & kRB) * w00 + ((p10 >> 8) & kRB) * w10 + ((p01 >> 8) & kRB) * w01 +
                      ((p11 >> 8) & kRB) * w11) >> 8;
  return (rb & kRB) | ((ag & kRB) << 8);
}

// Sample at fixed-point (16.16) source coordinates already shifted by half a pixel; outside the
// raster is transparent, so picture edges stay anti-aliased.
inline std::uint32_t SampleFixed(const Raster& src, std::int32_t U, std::int32_t V) {
  // The shift rounds towards minus infinity, so U = -0.25 gives ix = -1 and a fraction of 192/256,
  // a valid position between column -1 and column 0.
  int ix = U >> 16, iy = V >> 16;
  auto fx = static_cast<std::uint32_t>((U >> 8) & 0xFF), fy = static_cast<std::uint32_t>((V >> 8) & 0xFF);
  int w = src.width(), h = src.height();
  // The unsigned comparison covers both ix >= 0 and ix + 1 < w, since a negative index turns into
  // a huge number. The raster must not be empty, as w - 1 would wrap as well; BlendAffine returns
  // before that.
  if (static_cast<unsigned>(ix) < static_cast<unsigned>(w - 1) && static_cast<unsigned>(iy) < static_cast<unsigned>(h - 1)) {
    const std::uint32_t* r0 = src.row(iy) + ix;
    const std::uint32_t* r1 = r0 + w;
    return Bilinear(r0[0], r0[1], r1[0], r1[1], fx, fy);
  }
  // At ix = -1 or ix = w - 1 one column of taps is still inside, which fades the border into
  // transparency. Beyond that all four taps are outside.
  if (ix < -1 || iy < -1 || ix >= w || iy >= h) return 0;
  auto at = [&](int x, int y) -> std::uint32_t {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0u : src.pixel(x, y);
  };
  return Bilinear(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1), fx, fy);
}

#if defined(__SSE2__)
// The same bilinear sample for a pixel whose four taps are inside the raster, in 16-bit lanes.
inline std::uint32_t BilinearInside(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t fx, std::uint32_t fy) {
  const __m128i zero = _mm_setzero_si128();
  // Loads two adjacent pixels from each row at once, so r0[1] and r1[1] must be readable. The rows
  // are mixed first, then the two columns, dropping the fraction after each pass; the weights add
  // up to 256, so 16 bits suffice.
  __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
  __m128i bot = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
  __m128i wy1 = _mm_set1_epi16(static_cast<short>(fy)), wy0 = _mm_set1_epi16(static_cast<short>(256 - fy));
  __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bot, wy1)), 8);
  __m128i right = _mm_srli_si128(col, 8);
  __m128i wx1 = _mm_set1_epi16(static_cast<short>(fx)), wx0 = _mm_set1_epi16(static_cast<short>(256 - fx));
  __m128i px = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(col, wx0), _mm_mullo_epi16(right, wx1)), 8);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(px, zero)));
}
#endif

inline std::int32_t ToFixed(float v) {
  // The limit of 30000 keeps the product at 1966080000, inside 32 bits. Floor matches the downward
  // rounding of the shifts in SampleFixed.
  return static_cast<std::int32_t>(std::floor(std::clamp(v, -30000.0f, 30000.0f) * 65536.0f));
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  // Rectangles that do not meet collapse to all zeros rather than keeping inverted edges, so empty
  // results compare equal.
  if (r.Empty()) return {};
  return r;
}

PixelRect PixelRect::Union(const PixelRect& o) const {
  // An empty rectangle is skipped, otherwise its zero corner would stretch the union to the
  // origin.
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::Covering(const ui::Rect& r) {
  // The same rule as FirstCentre, so adjacent rectangles neither overlap nor leave a gap. From 0.4
  // to 2.4 the columns are 0 and 1, with centres 0.5 and 1.5.
  auto lo = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e7f, 1e7f) - 0.5f)); };
  return {lo(r.x), lo(r.y), lo(r.Right()), lo(r.Bottom())};
}

Tint Tint::From(Color c) {
  float a = std::clamp(c.a, 0.0f, 1.0f);
  // A colour of (1, 0.5, 0) with alpha 0.5 becomes r = 128, g = 64, b = 0, a = 128.
  auto fix = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); };
  return {fix(c.r * a), fix(c.g * a), fix(c.b * a), fix(a)};
}

Raster::Raster(int width, int height) { Reset(width, height); }

void Raster::Reset(int width, int height) {
  // Negative sizes count as zero. The assign below overwrites old pixels as well, so nothing
  // survives a resize.
  m_w = std::max(width, 0);
  m_h = std::max(height, 0);
  m_px.assign(static_cast<size_t>(m_w) * static_cast<size_t>(m_h), 0u);
}

void Raster::Clear(const PixelRect& area) {
  PixelRect a = area.Intersect(bounds());
  for (int y = a.y0; y < a.y1; ++y) std::fill(row(y) + a.x0, row(y) + a.x1, 0u);
}

void Raster::Fill(std::uint32_t premultiplied) { std::fill(m_px.begin(), m_px.end(), premultiplied); }

void Raster::FillTriangles(std::span<const ui::Vertex> vertices, std::span<const int> indices, const PixelRect& clip) {
  PixelRect c = clip.Intersect(bounds());
  if (c.Empty()) return;
  auto n = static_cast<int>(vertices.size());
  // One or two indices left over at the end are ignored, and a triangle with an index outside the
  // vertices is skipped without stopping the others.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], d = indices[i + 2];
    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
    FillTriangle(*this, ToVtx(vertices[static_cast<size_t>(a)]), ToVtx(vertices[static_cast<size_t>(b)]),
                 ToVtx(vertices[static_cast<size_t>(d)]), c);
  }
}

void Raster::Blend(const Raster& src, int x, int y, Tint tint, const PixelRect& clip) {
  // The area is in this raster's coordinates, and subtracting (x, y) leads back to the source.
  // With x = -3 the area starts at column 0 and reads from source column 3.
  PixelRect area = PixelRect{x, y, x + src.width(), y + src.height()}.Intersect(clip).Intersect(bounds());
  if (area.Empty() || tint.a == 0) return;
  for (int yy = area.y0; yy < area.y1; ++yy) {
    BlendSpan(row(yy) + area.x0, src.row(yy - y) + (area.x0 - x), area.Width(), tint);
  }
}

void Raster::BlendAffine(const Raster& src, const ui::Transform2D& m, const PixelRect& areaIn, Tint tint,
                         const PixelRect& clip, const Raster* mask, int maskX, int maskY) {
  PixelRect area = areaIn.Intersect(clip).Intersect(bounds());
  // Outside the mask counts as fully masked, and this intersection also keeps the mask lookups
  // below in range.
  if (mask) area = area.Intersect({maskX, maskY, maskX + mask->width(), maskY + mask->height()});
  if (area.Empty() || tint.a == 0 || src.empty()) return;
  bool identity = tint.Identity();
  // Moving one pixel right adds (m.a, m.b) to the source position. The start of a row is computed
  // afresh from the matrix, so rounding in these steps builds up along one row at most.
  const std::int32_t du = ToFixed(m.a), dv = ToFixed(m.b);
  for (int y = area.y0; y < area.y1; ++y) {
    float yc = static_cast<float>(y) + 0.5f, xc = static_cast<float>(area.x0) + 0.5f;
    // Source coordinates of the pixel centre, less half a source pixel (bilinear taps).
    std::int32_t U = ToFixed(m.a * xc + m.c * yc + m.tx - 0.5f), V = ToFixed(m.b * xc + m.d * yc + m.ty - 0.5f);
    std::uint32_t* d = row(y);
    const std::uint32_t* mk = mask ? mask->row(y - maskY) : nullptr;
    const int w = src.width(), h = src.height();
    for (int x = area.x0; x < area.x1; ++x, U += du, V += dv) {
      std::uint32_t p;
#if defined(__SSE2__)
      int ix = U >> 16, iy = V >> 16;
      if (static_cast<unsigned>(ix) < static_cast<unsigned>(w - 1) && static_cast<unsigned>(iy) < static_cast<unsigned>(h - 1)) {
        const std::uint32_t* r0 = src.row(iy) + ix;
        p = BilinearInside(r0, r0 + w, static_cast<std::uint32_t>((U >> 8) & 0xFF), static_cast<std::uint32_t>((V >> 8) & 0xFF));
      } else {
        p = SampleFixed(src, U, V);
      }
#else
      p = SampleFixed(src, U, V);
#endif
      if (p == 0) continue;
      if (!identity) p = Mul(p, tint);
      if (mk) {
        std::uint32_t ma = mk[x - maskX] >> 24;
        if (ma == 0) continue;
        if (ma < 255) {
          // Stretches the mask alpha towards the 0..256 scale that Mul expects: 128 becomes 129,
          // which turns a channel of 200 into 100. A mask alpha of 255 skips the multiplication
          // and keeps the pixel exact.
          std::uint32_t f = ma + (ma >> 7);  // 0..256
          p = Mul(p, Tint{f, f, f, f});
        }
      }
      d[x] = Over(p, d[x]);
    }
  }
}

bool Raster::Opaque() const {
  // Needed because all_of is true for an empty range.
  if (empty()) return false;
  return std::all_of(m_px.begin(), m_px.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
}

void Raster::ToStraight(const PixelRect& areaIn, std::uint8_t* out, int pitch) const {
  static const std::array<std::uint32_t, 256> recip = [] {
    std::array<std::uint32_t, 256> t{};
    // Holds 255 / a in 16.16, rounded, so un can divide by multiplying. For a = 128 the entry is
    // 130560, and a channel of 100 becomes 199. Even 255 times the largest entry, 16711680, fits
    // 32 bits. Entry 0 stays unused, as alpha 0 is handled separately.
    for (std::uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
    return t;
  }();
  // Output starts at the corner of the clipped area: if the requested area begins left of or above
  // the raster, the first bytes of out belong to the first pixel inside.
  PixelRect area = areaIn.Intersect(bounds());
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* s = row(y) + area.x0;
    auto* o = reinterpret_cast<std::uint32_t*>(out + static_cast<ptrdiff_t>(y - area.y0) * pitch);
    for (int x = 0; x < area.Width(); ++x) {
      std::uint32_t p = s[x], a = p >> 24;
      if (a == 255 || a == 0) {
        o[x] = a == 0 ? 0u : p;
        continue;
      }
      std::uint32_t k = recip[a];
      auto un = [&](std::uint32_t c) { return std::min<std::uint32_t>(255u, (c * k + 32768u) >> 16); };
      o[x] = un(p & 0xFF) | un((p >> 8) & 0xFF) << 8 | un((p >> 16) & 0xFF) << 16 | a << 24;
    }
  }
}

eng::Image Raster::ToImage() const {
  eng::Image img;
  img.width = m_w;
  img.height = m_h;
  img.rgba.resize(m_px.size() * 4);
  ToStraight(bounds(), img.rgba.data(), m_w * 4);
  return img;
}

Raster Raster::FromImage(const eng::Image& img) {
  Raster r;
  // A bad size or a short buffer yields an empty raster, which callers can test with empty().
  if (img.width <= 0 || img.height <= 0 ||
      img.rgba.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4) {
    return r;
  }
  r.Reset(img.width, img.height);
  const std::uint8_t* s = img.rgba.data();
  for (auto& p : r.m_px) {
    std::uint32_t a = s[3];
    // Rounds to nearest and cannot exceed a, so the pixels start out in the form Over relies on.
    auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p = pm(s[0]) | pm(s[1]) << 8 | pm(s[2]) << 16 | a << 24;
    s += 4;
  }
  return r;
}

Raster Raster::FromCoverage(const std::uint8_t* coverage, int width, int height, int pitch) {
  Raster r(width, height);
  for (int y = 0; y < r.m_h; ++y) {
    const std::uint8_t* s = coverage + static_cast<ptrdiff_t>(y) * pitch;
    std::uint32_t* d = r.row(y);
    // The multiplication copies the byte into all four channels: 0x80 becomes 0x80808080, white at
    // half coverage. A Tint can then colour it while blending.
    for (int x = 0; x < r.m_w; ++x) d[x] = static_cast<std::uint32_t>(s[x]) * 0x01010101u;
  }
  return r;
}

}  // namespace gfx
