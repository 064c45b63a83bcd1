/*
 * Starts GTK at most once per process, keeping the outcome in g_started so that a failed start is
 * not retried, and drains the default main context.
 */
#include "Platform/Dialog/DialogLoop.h"

#include <gtk/gtk.h>

namespace Dialog {
namespace {
int g_started = 0; // 0 not tried, 1 started, -1 no display
}

bool StartDialogToolkit() {
  if (g_started == 0)
    g_started = gtk_init_check(nullptr, nullptr) ? 1 : -1;
  return g_started == 1;
}

bool IsDialogToolkitStarted() { return g_started == 1; }

bool RunPendingDialogEvents() {
  bool any = false;
  while (g_main_context_iteration(nullptr, FALSE))
    any = true;
  return any;
}

} // namespace Dialog
