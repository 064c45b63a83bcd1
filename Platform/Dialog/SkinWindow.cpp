#include "Platform/Dialog/SkinWindow.h"

#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace Dialog {

struct SkinWindow::Token {
  bool alive = false; // read and written on the dialog thread only
};

struct SkinWindow::ModalRun {
  GMainLoop* loop = nullptr;
  ModalRun* outer = nullptr;
};

namespace {

struct PostedWork {
  std::shared_ptr<void> token;
  bool* alive;
  std::function<void()> work;
};

// Work on its way from any thread to the dialog thread. The queue's own
// lock orders each hand-over, and an eventfd (one count per posted work)
// wakes the main loop: GLib is only ever called on the dialog thread, so no
// hand-over depends on locks inside GLib, which the thread sanitizer cannot
// see. The loop's watch runs one work per dispatch and may recurse, so a
// work that runs a modal loop does not hold back the ones after it.
struct PostQueue {
  std::mutex lock;
  std::deque<std::unique_ptr<PostedWork>> items; // in order of posting
  std::atomic<int> wakeFd{-1};                   // set once, on the dialog thread
};

PostQueue& ThePostQueue() {
  static PostQueue queue;
  return queue;
}

gboolean RunPosted(gint fd, GIOCondition, gpointer) {
  uint64_t one = 0;
  if (::read(fd, &one, sizeof one) != sizeof one)
    return G_SOURCE_CONTINUE; // another dispatch took the count
  std::unique_ptr<PostedWork> posted;
  {
    PostQueue& queue = ThePostQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.items.empty())
      return G_SOURCE_CONTINUE;
    posted = std::move(queue.items.front());
    queue.items.pop_front();
  }
  if (*posted->alive)
    posted->work();
  return G_SOURCE_CONTINUE;
}

// Made with the first window, on the dialog thread.
void EnsurePostWatch() {
  PostQueue& queue = ThePostQueue();
  if (queue.wakeFd.load() >= 0)
    return;
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
  if (fd < 0)
    return;
  GSource* source = g_unix_fd_source_new(fd, G_IO_IN);
  g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&RunPosted)), nullptr,
                        nullptr);
  g_source_set_can_recurse(source, TRUE);
  g_source_attach(source, nullptr);
  g_source_unref(source); // the main context keeps it for the life of the process
  queue.wakeFd.store(fd);
}

// The client rectangle a child was placed at, kept on the child itself (so
// it goes with the child).
constexpr const char* kChildRectKey = "skin-window-child-rect";

// Whether a window manager is there to carry out a move drag. GDK would
// otherwise move the window itself under a pointer grab of its own, which
// only a real button release ends.
bool CanAskForMoveDrag(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  if (!GDK_IS_X11_SCREEN(screen))
    return true;
  return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_MOVERESIZE"));
}

} // namespace

struct SkinWindow::Signals {
  static void OnDestroy(GtkWidget*, gpointer self) { static_cast<SkinWindow*>(self)->Gone(); }

  // Children lie where they were placed, whatever size they would like.
  static gboolean OnChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer) {
    const auto* rect = static_cast<const SkinRect*>(g_object_get_data(G_OBJECT(child), kChildRectKey));
    if (!rect)
      return FALSE;
    *allocation = GdkRectangle{rect->left, rect->top, rect->Width(), rect->Height()};
    return TRUE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    if (self->handlers_.closeRequest)
      self->handlers_.closeRequest();
    return TRUE; // the owner decides whether the window goes
  }

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    if (!self->screen_ || self->screen_->Width() != w || self->screen_->Height() != h) {
      self->screen_ = std::make_unique<SkinSurface>(w, h);
      self->dirty_ = true;
    }
    if (!self->screen_->IsValid())
      return FALSE;
    if (self->dirty_) {
      self->dirty_ = false;
      if (self->handlers_.paint)
        self->handlers_.paint(*self->screen_);
    }
    cairo_set_source_surface(cr, self->screen_->Surface(), 0, 0);
    cairo_paint(cr);
    return FALSE;
  }

  // Client coordinates of an event, wherever it was reported (a child, or
  // anywhere while the mouse is captured).
  static void ClientPoint(SkinWindow* self, double rootX, double rootY, int& x, int& y) {
    int originX = 0, originY = 0;
    if (GdkWindow* w = gtk_widget_get_window(self->window_))
      gdk_window_get_origin(w, &originX, &originY);
    x = static_cast<int>(rootX) - originX;
    y = static_cast<int>(rootY) - originY;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    int x, y;
    ClientPoint(self, event->x_root, event->y_root, x, y);
    if (self->handlers_.mouse)
      self->handlers_.mouse(MouseAction::Move, x, y);
    return TRUE;
  }

  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    if (event->button != GDK_BUTTON_PRIMARY || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE))
      return FALSE;
    int x, y;
    ClientPoint(self, event->x_root, event->y_root, x, y);
    const bool down = event->type == GDK_BUTTON_PRESS;
    if (down)
      self->pressed_ = {static_cast<int>(event->button), static_cast<int>(event->x_root),
                        static_cast<int>(event->y_root), event->time};
    else
      self->pressed_ = {};
    if (self->handlers_.mouse)
      self->handlers_.mouse(down ? MouseAction::LeftDown : MouseAction::LeftUp, x, y);
    return TRUE;
  }

  static gboolean OnKeyFirst(GtkWidget*, GdkEventKey* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    return self->handlers_.keyFirst && self->handlers_.keyFirst(event->keyval) ? TRUE : FALSE;
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    if (self->handlers_.key) {
      switch (event->keyval) {
      case GDK_KEY_Escape: self->handlers_.key(DialogKey::Escape); return TRUE;
      case GDK_KEY_Return:
      case GDK_KEY_KP_Enter:
      case GDK_KEY_ISO_Enter: self->handlers_.key(DialogKey::Enter); return TRUE;
      default: break;
      }
    }
    if (!self->handlers_.anyKey)
      return FALSE;
    // A child may hand the press on after its release came (it decides
    // later): the pair then goes to the owner at once.
    auto early = std::find_if(self->releasedEarly_.begin(), self->releasedEarly_.end(),
                              [&](const EarlyKeyUp& r) { return r.key == event->keyval && r.time >= event->time; });
    if (early != self->releasedEarly_.end()) {
      self->releasedEarly_.erase(early);
      self->handlers_.anyKey(true, event->keyval);
      if (self->handlers_.anyKey)
        self->handlers_.anyKey(false, event->keyval);
      return TRUE;
    }
    if (std::find(self->keysDown_.begin(), self->keysDown_.end(), event->keyval) == self->keysDown_.end())
      self->keysDown_.push_back(event->keyval);
    self->handlers_.anyKey(true, event->keyval);
    return TRUE;
  }

  // Before any child: the release of a key whose press no child took goes to
  // the owner too (children keep releases to themselves), and the child
  // still gets it.
  static gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    auto it = std::find(self->keysDown_.begin(), self->keysDown_.end(), event->keyval);
    if (it == self->keysDown_.end()) {
      // Perhaps its press is still with a child; a few are kept.
      if (self->releasedEarly_.size() >= 8)
        self->releasedEarly_.erase(self->releasedEarly_.begin());
      self->releasedEarly_.push_back({event->keyval, event->time});
      return FALSE;
    }
    self->keysDown_.erase(it);
    if (self->handlers_.anyKey)
      self->handlers_.anyKey(false, event->keyval);
    return FALSE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    // Moving onto a child is no leaving.
    if (event->detail != GDK_NOTIFY_INFERIOR && self->handlers_.mouseLeave)
      self->handlers_.mouseLeave();
    return FALSE;
  }

  static gboolean OnAnyPressOfWindow(GtkWidget* widget, GdkEventButton* event, gpointer selfPtr) {
    return OnAnyPress(widget, event, selfPtr);
  }

  static gboolean OnAnyPress(GtkWidget*, GdkEventButton* event, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    if (event->type == GDK_BUTTON_PRESS && self->handlers_.anyPress)
      self->handlers_.anyPress();
    return FALSE; // the press goes on to whoever it was for
  }

  static void OnRealize(GtkWidget* widget, gpointer selfPtr) {
    auto* self = static_cast<SkinWindow*>(selfPtr);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    if (!gdk)
      return;
    if (self->cursor_)
      gdk_window_set_cursor(gdk, self->cursor_);
    if (self->foreign_)
      gdk_window_set_transient_for(gdk, self->foreign_);
  }
};

SkinWindow::SkinWindow() : token_(std::make_shared<Token>()) {}

SkinWindow::~SkinWindow() {
  handlers_ = Handlers();
  Destroy();
}

bool SkinWindow::Create(std::string_view title, const SkinRect& rect, const SkinWindow* parent,
                        const SkinWindowStyle& style, Handlers handlers) {
  if (window_ || !IsDialogToolkitStarted())
    return false;
  EnsurePostWatch();
  handlers_ = std::move(handlers);
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  token_->alive = true;
  SetTitle(title);
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  if (parent && parent->window_)
    gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(parent->window_));
  SetStyle(style);

  // The window's size is the canvas's alone: children lie over it and never
  // make it grow, whatever size their content would like.
  overlay_ = gtk_overlay_new();
  canvas_ = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(overlay_), canvas_);
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  g_signal_connect(overlay_, "get-child-position", G_CALLBACK(&Signals::OnChildPosition), this);
  gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);

  g_signal_connect(window_, "destroy", G_CALLBACK(&Signals::OnDestroy), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&Signals::OnDelete), this);
  g_signal_connect(canvas_, "draw", G_CALLBACK(&Signals::OnDraw), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(&Signals::OnMotion), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&Signals::OnAnyPressOfWindow), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&Signals::OnButton), this);
  g_signal_connect(window_, "button-release-event", G_CALLBACK(&Signals::OnButton), this);
  // Before the window's own handling, which hands the key to the focused
  // child.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&Signals::OnKeyFirst), this);
  // After the focused child: keys it takes never reach the dialog.
  g_signal_connect_after(window_, "key-press-event", G_CALLBACK(&Signals::OnKey), this);
  g_signal_connect(window_, "key-release-event", G_CALLBACK(&Signals::OnKeyRelease), this);
  gtk_widget_add_events(window_, GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  g_signal_connect(window_, "leave-notify-event", G_CALLBACK(&Signals::OnLeave), this);
  g_signal_connect_after(window_, "realize", G_CALLBACK(&Signals::OnRealize), this);
  Place(rect);
  return true;
}

void SkinWindow::Destroy() {
  if (window_)
    gtk_widget_destroy(window_); // OnDestroy forgets it
}

void SkinWindow::Gone() {
  if (captured_)
    ReleaseMouse();
  if (cursor_)
    g_object_unref(cursor_);
  if (foreign_)
    g_object_unref(foreign_);
  cursor_ = nullptr;
  foreign_ = nullptr;
  window_ = overlay_ = canvas_ = nullptr;
  token_->alive = false;
  screen_.reset();
  for (ModalRun* run = modal_; run; run = run->outer)
    g_main_loop_quit(run->loop);
  if (auto destroyed = std::move(handlers_.destroyed)) {
    handlers_.destroyed = nullptr;
    destroyed();
  }
}

void SkinWindow::SetStyle(const SkinWindowStyle& style) {
  if (!window_)
    return;
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), !style.taskbar);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), !style.taskbar);
  gtk_window_set_type_hint(GTK_WINDOW(window_),
                           style.taskbar ? GDK_WINDOW_TYPE_HINT_NORMAL : GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_modal(GTK_WINDOW(window_), style.modal);
}

void SkinWindow::SetTitle(std::string_view title) {
  title_ = std::string(title);
  if (window_) {
    const std::string utf8 = Os::Utf8FromGbk(title_);
    gtk_window_set_title(GTK_WINDOW(window_), utf8.c_str());
  }
}

void SkinWindow::SetIcon(const SkinImage& image) {
  if (!window_)
    return;
  if (GdkPixbuf* icon = gdk_pixbuf_get_from_surface(image.Surface(), 0, 0, image.Width(), image.Height())) {
    gtk_window_set_icon(GTK_WINDOW(window_), icon);
    g_object_unref(icon);
  }
}

void SkinWindow::Place(const SkinRect& rect) {
  if (!window_)
    return;
  const int w = std::max(rect.Width(), 1), h = std::max(rect.Height(), 1);
  gtk_widget_set_size_request(canvas_, w, h);
  gtk_window_resize(GTK_WINDOW(window_), w, h);
  gtk_window_move(GTK_WINDOW(window_), rect.left, rect.top);
  dirty_ = true;
}

SkinRect SkinWindow::ScreenRect() const {
  if (!window_)
    return {};
  int x = 0, y = 0, w = 0, h = 0;
  GdkWindow* gdk = gtk_widget_get_window(window_);
  if (gdk && gtk_widget_get_mapped(window_)) {
    gdk_window_get_origin(gdk, &x, &y);
    w = gdk_window_get_width(gdk);
    h = gdk_window_get_height(gdk);
  } else {
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    gtk_widget_get_size_request(canvas_, &w, &h);
  }
  return {x, y, x + w, y + h};
}

SkinRect SkinWindow::WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display)
    return {};
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor)
    monitor = gdk_display_get_monitor(display, 0);
  if (!monitor)
    return {};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

void SkinWindow::Show() {
  if (window_)
    gtk_widget_show_all(window_);
}

void SkinWindow::Hide() {
  if (window_)
    gtk_widget_hide(window_);
}

bool SkinWindow::IsShown() const { return window_ && gtk_widget_get_visible(window_); }

void SkinWindow::Raise() {
  if (GdkWindow* gdk = window_ ? gtk_widget_get_window(window_) : nullptr)
    gdk_window_raise(gdk);
}

void SkinWindow::KeepOverForeign(unsigned long x11Window) {
  if (!window_)
    return;
  if (foreign_)
    g_object_unref(foreign_);
  foreign_ = nullptr;
  GdkDisplay* display = gtk_widget_get_display(window_);
  if (x11Window != 0 && GDK_IS_X11_DISPLAY(display))
    foreign_ = gdk_x11_window_foreign_new_for_display(display, static_cast<::Window>(x11Window));
  if (GdkWindow* gdk = gtk_widget_get_window(window_))
    gdk_window_set_transient_for(gdk, foreign_);
}

void SkinWindow::SetCursorPicture(const uint32_t* argb, int width, int height, int hotX, int hotY) {
  if (!window_)
    return;
  if (cursor_)
    g_object_unref(cursor_);
  cursor_ = nullptr;
  GdkDisplay* display = gtk_widget_get_display(window_);
  if (argb && width > 0 && height > 0 && width <= 256 && height <= 256) {
    GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (picture) {
      guchar* pixels = gdk_pixbuf_get_pixels(picture);
      const int stride = gdk_pixbuf_get_rowstride(picture);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint32_t c = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
          guchar* p = pixels + y * stride + x * 4;
          p[0] = static_cast<guchar>(c >> 16);
          p[1] = static_cast<guchar>(c >> 8);
          p[2] = static_cast<guchar>(c);
          p[3] = static_cast<guchar>(c >> 24);
        }
      cursor_ =
          gdk_cursor_new_from_pixbuf(display, picture, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1));
      g_object_unref(picture);
    }
  }
  if (!cursor_)
    cursor_ = gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
  if (GdkWindow* gdk = gtk_widget_get_window(window_))
    gdk_window_set_cursor(gdk, cursor_);
}

void SkinWindow::Minimize() {
  if (!window_)
    return;
  Tell(WindowRequest::Minimize);
  gtk_window_iconify(GTK_WINDOW(window_));
}

void SkinWindow::Restore() {
  if (!window_)
    return;
  Tell(WindowRequest::Restore);
  gtk_widget_show(window_);
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

void SkinWindow::Invalidate() {
  dirty_ = true;
  if (canvas_)
    gtk_widget_queue_draw(canvas_);
}

void SkinWindow::BeginDrag() {
  if (!window_ || pressed_.button == 0)
    return;
  Tell(WindowRequest::Drag);
  if (CanAskForMoveDrag(window_))
    gtk_window_begin_move_drag(GTK_WINDOW(window_), pressed_.button, pressed_.rootX, pressed_.rootY, pressed_.time);
}

void SkinWindow::CaptureMouse() {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!gdk || captured_)
    return;
  GdkDisplay* display = gdk_window_get_display(gdk);
  GdkCursor* arrow = gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
  captured_ = gdk_seat_grab(gdk_display_get_default_seat(display), gdk, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, arrow,
                            nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
  if (arrow)
    g_object_unref(arrow);
}

void SkinWindow::ReleaseMouse() {
  if (!captured_)
    return;
  captured_ = false;
  if (GdkDisplay* display = gdk_display_get_default())
    gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

void SkinWindow::RunModal() {
  if (!window_)
    return;
  Show();
  ModalRun run;
  run.loop = g_main_loop_new(nullptr, FALSE);
  run.outer = modal_;
  modal_ = &run;
  g_main_loop_run(run.loop);
  modal_ = run.outer;
  g_main_loop_unref(run.loop);
}

void SkinWindow::EndModal() {
  if (modal_)
    g_main_loop_quit(modal_->loop);
}

void SkinWindow::Post(std::function<void()> work) const {
  PostQueue& queue = ThePostQueue();
  const int fd = queue.wakeFd.load();
  if (fd < 0)
    return; // no window was ever made: nothing could run it
  auto posted = std::make_unique<PostedWork>(PostedWork{token_, &token_->alive, std::move(work)});
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.items.push_back(std::move(posted));
  }
  const uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {}
}

void SkinWindow::PlaceChild(GtkWidget* child, const SkinRect& rect) {
  if (!overlay_ || !child)
    return;
  // Only the client area can show a child: what reaches beyond it is cut,
  // and a child left with nothing is hidden.
  int width = 0, height = 0;
  gtk_widget_get_size_request(canvas_, &width, &height);
  const SkinRect placed = rect.ClampedTo({0, 0, width, height});
  auto* kept = static_cast<SkinRect*>(g_object_get_data(G_OBJECT(child), kChildRectKey));
  if (!kept) {
    kept = new SkinRect;
    g_object_set_data_full(G_OBJECT(child), kChildRectKey, kept, [](gpointer p) { delete static_cast<SkinRect*>(p); });
  }
  *kept = placed;
  if (gtk_widget_get_parent(child) != overlay_) {
    gtk_widget_set_no_show_all(child, TRUE); // shown here, never by showing the window
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), child);
    // Before the child's own handling, which keeps its presses to itself.
    gtk_widget_add_events(child, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(child, "button-press-event", G_CALLBACK(&Signals::OnAnyPress), this);
  }
  if (placed.Width() <= 0 || placed.Height() <= 0) {
    gtk_widget_hide(child);
    return;
  }
  gtk_widget_show(child);
  gtk_widget_queue_resize(child);
}

bool SkinWindow::SavePicture(std::string_view programPath) const {
  GdkWindow* gdk = window_ && gtk_widget_get_mapped(window_) ? gtk_widget_get_window(window_) : nullptr;
  if (!gdk)
    return false;
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  if (!picture)
    return false;
  const std::string temporary = Os::TemporarySiblingPath(programPath);
  const std::string system = Os::ToSystemPath(temporary);
  const bool saved = !system.empty() && gdk_pixbuf_save(picture, system.c_str(), "png", nullptr, nullptr);
  g_object_unref(picture);
  if (!saved) {
    Os::RemoveFile(temporary);
    return false;
  }
  return Os::CommitReplacement(temporary, programPath, true);
}

void SkinWindow::Tell(WindowRequest request) const {
  if (observer_)
    observer_(request);
}

} // namespace Dialog
