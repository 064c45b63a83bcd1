#pragma once
// A plain top-level window of the dialog toolkit: a title, a size, centred
// on the screen, with a task-bar button. It is the launcher's main window
// until the skinned dialog takes its place, and what that dialog is built on.
//
// RunModal shows the window and runs the main loop until the window is gone
// (closed by the user, by Close, or destroyed), then returns; so closing the
// main window ends the program's dialog phase, as closing a modal dialog
// does. Restore, Minimize and Close are requests to the window manager and
// take effect on the main loop; without a window manager (Xvfb in tests)
// only the requests are made.
//
// Everything here runs on the main loop's thread, after StartDialogToolkit.
// Texts are program text (GB2312) and converted for the toolkit here.
#include <functional>
#include <string>
#include <string_view>

typedef struct _GtkWidget GtkWidget;

namespace Dialog {

class PlainWindow {
public:
  PlainWindow() = default;
  ~PlainWindow(); // destroys the window when it still exists
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // Makes the (hidden) window. False when the toolkit is not started or a
  // window exists already.
  bool Create(std::string_view title, int width, int height);
  bool Exists() const noexcept { return window_ != nullptr; }
  // The title as set (program text).
  const std::string& Title() const noexcept { return title_; }

  // Called once, on the main loop, when the window is gone.
  void SetOnDestroyed(std::function<void()> callback) { onDestroyed_ = std::move(callback); }

  void Show();
  // Shows a minimised or hidden window again and brings it forward.
  void Restore();
  void Minimize();
  // As if the user closed it: the window goes away and RunModal returns.
  void Close();

  // Shows the window and runs the main loop until the window is gone.
  // Returns at once when there is no window.
  void RunModal();

  // For the skinned dialog built on it.
  GtkWidget* Widget() const noexcept { return window_; }

private:
  static void OnDestroy(GtkWidget* widget, void* self);

  GtkWidget* window_ = nullptr;
  std::string title_;
  std::function<void()> onDestroyed_;
  int modalDepth_ = 0;
};

} // namespace Dialog
