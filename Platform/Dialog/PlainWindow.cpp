/*
 * Wraps one GTK top-level window whose "destroy" signal is the one place where window_ is cleared.
 * Close, the destructor and GTK itself all end in OnDestroy, which stops the loop RunModal is
 * waiting in and then calls the owner's callback.
 */
#include "Platform/Dialog/PlainWindow.h"

#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Os/TextCodec.h"

#include <gtk/gtk.h>

namespace Dialog {

PlainWindow::~PlainWindow() {
  if (window_) {
    GtkWidget* w = window_;
    // Dropped first, so that an owner being torn down is not called back.
    onDestroyed_ = nullptr;
    gtk_widget_destroy(w); // OnDestroy clears window_
  }
}

bool PlainWindow::Create(std::string_view title, int width, int height) {
  if (window_ || !IsDialogToolkitStarted())
    return false;
  title_ = std::string(title);
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  const std::string utf8 = Os::Utf8FromGbk(title_);
  gtk_window_set_title(GTK_WINDOW(window_), utf8.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), FALSE);
  g_signal_connect(window_, "destroy", G_CALLBACK(&PlainWindow::OnDestroy), this);
  return true;
}

void PlainWindow::OnDestroy(GtkWidget*, void* selfPtr) {
  auto* self = static_cast<PlainWindow*>(selfPtr);
  self->window_ = nullptr;
  // gtk_main_quit is valid only while a gtk_main runs, which modalDepth_ records.
  if (self->modalDepth_ > 0)
    gtk_main_quit();
  // The callback is moved to a local, so it runs once and may set a new one; self is not used
  // after the call.
  if (auto callback = std::move(self->onDestroyed_)) {
    self->onDestroyed_ = nullptr;
    callback();
  }
}

void PlainWindow::Show() {
  if (window_)
    gtk_widget_show_all(window_);
}

void PlainWindow::Restore() {
  if (!window_)
    return;
  gtk_widget_show(window_);
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

void PlainWindow::Minimize() {
  if (window_)
    gtk_window_iconify(GTK_WINDOW(window_));
}

void PlainWindow::Close() {
  // No window manager may be there to ask: the window is destroyed here,
  // as a close button's default answer would.
  if (window_)
    gtk_widget_destroy(window_);
}

void PlainWindow::RunModal() {
  if (!window_)
    return;
  Show();
  // Raised before the loop starts, so that OnDestroy knows there is one to quit.
  ++modalDepth_;
  gtk_main();
  --modalDepth_;
}

} // namespace Dialog
