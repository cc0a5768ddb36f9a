/*
 * Opens an SDL window with a renderer, then carries input one way and pictures the other.
 * PumpEvents turns queued SDL events into engine keys, text and pointer calls, converting each
 * position through WindowToLogical first. Frame draws the world, serves the screenshots SavePng
 * has queued, and presents. Mouse and touch share one pressed state, so the engine sees a single
 * pointer. Open also registers a resolution handler holding the raw SDL window, which the
 * destructor removes before the window goes.
 */
#include "render/window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/application.h"
#include "engine/input.h"
#include "render/png_io.h"
#include "ui/layout.h"
#include "util/debug_util.h"

namespace gfx {

namespace {

// Passed to HandlePointer as a plain int, because the header doesn't know this enum.
enum PointerKind { kDown, kMove, kUp };

// Keys without a case become Unknown, which PumpEvents drops; typed characters arrive as
// SDL_TEXTINPUT instead.
eng::Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return eng::Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return eng::Key::Enter;
    case SDLK_BACKSPACE: return eng::Key::Backspace;
    case SDLK_DELETE: return eng::Key::Delete;
    case SDLK_TAB: return eng::Key::Tab;
    case SDLK_SPACE: return eng::Key::Space;
    case SDLK_LEFT: return eng::Key::Left;
    case SDLK_RIGHT: return eng::Key::Right;
    case SDLK_UP: return eng::Key::Up;
    case SDLK_DOWN: return eng::Key::Down;
    case SDLK_HOME: return eng::Key::Home;
    case SDLK_END: return eng::Key::End;
    case SDLK_F1: return eng::Key::F1;
    case SDLK_F2: return eng::Key::F2;
    case SDLK_F12: return eng::Key::F12;
    default: return eng::Key::Unknown;
  }
}

std::string RendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return "?";
  std::string name = info.name;
  // Only OpenGL names get the rasteriser appended, giving something like "opengl (llvmpipe ...)";
  // RasterisesOnCpu searches for that part, so other backends are never matched by it.
  if (name.rfind("opengl", 0) == 0) {
    // The OpenGL renderer's context is current: ask it which rasteriser it runs on.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    // glGetString needs a current context, and the looked-up pointer may be null; in either case
    // the plain name is returned.
    if (SDL_GL_GetCurrentContext() && getString) {
      if (const unsigned char* gl = getString(kGlRenderer)) name += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
    }
  }
  return name;
}

// True for OpenGL on Mesa's CPU rasterisers (machines without a GPU, virtual displays).
bool RasterisesOnCpu(SDL_Renderer* r) {
  std::string name = RendererName(r);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"}) {
    if (name.find(cpu) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Owned from the start, so each failed return below runs the destructor, which copes with a
  // window or renderer that was never created.
  std::unique_ptr<Window> w(new Window());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
    // Set only when this call started SDL video, so the destructor leaves a subsystem started
    // elsewhere running.
    w->m_ownsVideo = true;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(o.width, 90), std::max(o.height, 160), flags);
  if (!w->m_window) return fail(std::string("SDL_CreateWindow: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(w->m_window, 180, 320);
  SDL_Renderer* r = nullptr;
  if (!o.software) {
    r = SDL_CreateRenderer(w->m_window, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // The renderer has to exist before it can be asked what it runs on, so a slow one is created,
    // examined and destroyed again.
    if (r && RasterisesOnCpu(r)) {
      // OpenGL emulated on the CPU is slower than composing the frame ourselves.
      DebugUtil::Log(std::string("renderer ") + RendererName(r) + " draws on the CPU: using the software renderer");
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  // Reached with null in three cases: software was requested, the accelerated renderer failed, or
  // it was rejected above.
  if (!r) r = SDL_CreateRenderer(w->m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return fail(std::string("SDL_CreateRenderer: ") + SDL_GetError());
  w->Attach(r);
  w->painter().SetTargetFormat(SDL_GetWindowPixelFormat(w->m_window));
  SDL_StopTextInput();  // only while a text field has the focus

  // Reports the starting size directly; later changes come through SDL_WINDOWEVENT_SIZE_CHANGED in
  // PumpEvents. Both are in window points, not pixels.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w->m_window, &ww, &wh);
  eng::Screen::ReportSize(ww, wh);
  SDL_Window* sdlWindow = w->m_window;
  eng::Screen::SetResolutionHandler([sdlWindow](int width, int height, bool fullScreen) {
    // Desktop full screen keeps the desktop's own mode, so width and height matter only when
    // windowed, and then only if both are positive.
    SDL_SetWindowFullscreen(sdlWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen && width > 0 && height > 0) SDL_SetWindowSize(sdlWindow, width, height);
  });
  return w;
}

Window::~Window() {
  // Goes first: the handler captured the raw window pointer and would otherwise outlive it.
  eng::Screen::SetResolutionHandler({});
  // Fetched before Detach so the pointer is still at hand to destroy, and destroyed before the
  // window it draws into.
  SDL_Renderer* r = renderer();
  Detach();
  if (r) SDL_DestroyRenderer(r);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::TargetSize(int* w, int* h) {
  if (SDL_GetRendererOutputSize(renderer(), w, h) != 0) SDL_GetWindowSize(m_window, w, h);
}

ui::Vec2 Window::WindowToLogical(float x, float y) const {
  // Events come in points while the letterbox is computed in output pixels. With a 450-point
  // window and a 900-pixel output, sx is 2, so x = 100 becomes pixel 200 before ToLogical. If the
  // output size can't be read, points count as pixels.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(m_window, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer(), &ow, &oh) != 0) {
    ow = ww;
    oh = wh;
  }
  float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
  return ComputeLetterbox(ow, oh).ToLogical({x * sx, y * sy});
}

// Moves and releases pass only after a press, so hovering with the mouse sends nothing and each
// release has a matching press.
void Window::HandlePointer(int kind, ui::Vec2 p) {
  switch (kind) {
    case kDown:
      m_pointerDown = true;
      eng::Input::PushPointerDown(p);
      break;
    case kMove:
      if (m_pointerDown) eng::Input::PushPointerMove(p);
      break;
    case kUp:
      if (m_pointerDown) eng::Input::PushPointerUp(p);
      m_pointerDown = false;
      break;
  }
}

void Window::PumpEvents() {
  // Text input follows the engine's focused field, and SDL is called only when that changes. A
  // focus change made after this check takes effect on the next call.
  bool wantText = eng::Input::focused.Get() != nullptr;
  if (wantText != m_textInput) {
    m_textInput = wantText;
    if (wantText) SDL_StartTextInput(); else SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        eng::Application::Quit(0);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) eng::Screen::ReportSize(e.window.data1, e.window.data2);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also synthesise mouse events from touches, marked SDL_TOUCH_MOUSEID. They are
        // skipped here and below, or one tap would arrive twice.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          HandlePointer(kDown, WindowToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          HandlePointer(kMove, WindowToLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          HandlePointer(kUp, WindowToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down is the pointer; others are ignored until it lifts.
        if (e.type == SDL_FINGERDOWN && m_finger < 0) m_finger = static_cast<long long>(e.tfinger.fingerId);
        if (static_cast<long long>(e.tfinger.fingerId) != m_finger) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        // Finger positions are fractions of the window: 0.5 across 450 points is 225, which then
        // takes the same path as a mouse position.
        ui::Vec2 p = WindowToLogical(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        HandlePointer(e.type == SDL_FINGERDOWN ? kDown : e.type == SDL_FINGERUP ? kUp : kMove, p);
        // Released only after HandlePointer has seen the lift, leaving the next finger down free
        // to become the pointer.
        if (e.type == SDL_FINGERUP) m_finger = -1;
        break;
      }
      case SDL_MOUSEWHEEL: {
        // The pointer position is asked for separately, to find the scroll view under it.
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        ui::Vec2 p = WindowToLogical(static_cast<float>(mx), static_cast<float>(my));
        if (ui::ScrollView* sv = ui::ScrollView::FindAt(p)) {
          // One notch is 70 units, and the horizontal wheel counts only when the vertical one is
          // zero. A notch of y = 1 calls ScrollBy(-70), or ScrollBy(70) when SDL reports a flipped
          // direction.
          float amount = static_cast<float>(e.wheel.y != 0 ? e.wheel.y : e.wheel.x) * 70.0f;
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
          sv->ScrollBy(-amount);
        }
        break;
      }
      case SDL_KEYDOWN: {
        eng::Key k = MapKey(e.key.keysym.sym);
        // A plain "a" maps to Unknown, so only the Ctrl combination yields a key here.
        if (e.key.keysym.sym == SDLK_a && (e.key.keysym.mod & KMOD_CTRL) != 0) k = eng::Key::SelectAll;
        if (k != eng::Key::Unknown) eng::Input::PushKey(k);
        break;
      }
      case SDL_TEXTINPUT:
        eng::Input::PushText(e.text.text);
        break;
      default:
        break;
    }
  }
}

void Window::Frame(eng::World& world) {
  DrawWorld(world);
  if (!m_pendingShots.empty()) {
    // Read before SDL_RenderPresent, since the back buffer's content is undefined afterwards. One
    // capture serves every queued path.
    auto img = Capture(false);
    for (const auto& path : m_pendingShots) {
      std::string err;
      if (!img || !gfx::SavePng(path, *img, &err)) DebugUtil::Error("screenshot " + path + " failed: " + err);
    }
    m_pendingShots.clear();
  }
  SDL_RenderPresent(renderer());
}

bool Window::SavePng(const std::string& path, std::string*) {
  // Nothing is written yet: true means queued, and the next Frame writes the file and logs any
  // failure.
  m_pendingShots.push_back(path);
  return true;
}

std::optional<eng::Image> Window::Capture(bool whole) { return ReadPixels(whole); }

}  // namespace gfx
