/*
 * Measures the width of a GTK scroll bar on the toolkit's thread and keeps it in an atomic for
 * readers on other threads.
 */
#include "Platform/Browser/ScrollBarSize.h"

#include <gtk/gtk.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Browser {
namespace {
// Relaxed order is enough, as no other data is published with this number.
std::atomic<int> g_scrollBarWidth{0};
} // namespace

int ScrollBarWidth() noexcept { return g_scrollBarWidth.load(std::memory_order_relaxed); }

void MeasureScrollBars() {
  const char* overlay = std::getenv("GTK_OVERLAY_SCROLLING");
  // An unset variable, or a value other than exactly 0, means overlay bars.
  if (!overlay || std::strcmp(overlay, "0") != 0) {
    g_scrollBarWidth.store(0, std::memory_order_relaxed);
    return;
  }
  // A scroll bar takes its theme's size only inside a shown window.
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* bar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
  gtk_container_add(GTK_CONTAINER(window), bar);
  gtk_widget_show_all(window);
  gint least = 0, natural = 0;
  gtk_widget_get_preferred_width(bar, &least, &natural);
  // Destroys the bar inside it too.
  gtk_widget_destroy(window);
  g_scrollBarWidth.store(natural > 0 ? natural : least, std::memory_order_relaxed);
}

} // namespace Browser
