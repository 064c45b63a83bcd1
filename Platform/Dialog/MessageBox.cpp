/*
 * Shows a blocking GTK message box, its text and caption converted from GBK to UTF-8; without a
 * started toolkit it returns and shows nothing.
 */
#include "Platform/Dialog/MessageBox.h"

#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/TextCodec.h"

#include <gtk/gtk.h>

#include <string>

namespace Dialog {

void ShowMessageBox(const SkinWindow* owner, std::string_view text, std::string_view caption, MessageBoxIcon icon) {
  if (!IsDialogToolkitStarted())
    return;
  // An owner whose window is already gone counts as no owner.
  GtkWindow* parent = owner && owner->Widget() ? GTK_WINDOW(owner->Widget()) : nullptr;
  const GtkMessageType type = icon == MessageBoxIcon::Error     ? GTK_MESSAGE_ERROR
                              : icon == MessageBoxIcon::Warning ? GTK_MESSAGE_WARNING
                                                                : GTK_MESSAGE_INFO;
  const std::string message = Os::Utf8FromGbk(text);
  // The text goes in as data, never as a format.
  GtkWidget* box = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          type, GTK_BUTTONS_OK, "%s", message.c_str());
  const std::string title = Os::Utf8FromGbk(caption);
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  // This runs a nested main loop: timers and other sources of the default context can still fire
  // before it returns.
  gtk_dialog_run(GTK_DIALOG(box));
  // The end of the run leaves the box in existence, so it has to be destroyed here.
  gtk_widget_destroy(box);
}

} // namespace Dialog
