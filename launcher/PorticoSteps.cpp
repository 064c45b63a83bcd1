/*
 * Forwards each start step to the free function that does the work, and runs the main window as a
 * modal dialog that is registered as the launcher's main window for just that time.
 */
#include "launcher/PorticoSteps.h"

#include "Platform/Dialog/DialogLoop.h"
#include "launcher/LauncherLog.h"
#include "launcher/PorticoApp.h"
#include "launcher/PorticoDlg.h"
#include "launcher/PorticoUpdate.h"

bool PorticoSteps::CheckUpdate(CPorticoApp& app) { return ::CheckUpdate(app); }

bool PorticoSteps::DownloadUpdate(CPorticoApp& app, bool tookOver) { return ::DownloadUpdate(app, tookOver); }

void PorticoSteps::SwapLauncher(CPorticoApp& app) { ::SwapLauncher(app); }

void PorticoSteps::UpdateDesktopShortcut(CPorticoApp& app) { ::UpdateDesktopShortcut(app); }

void PorticoSteps::RunMainDialog(CPorticoApp&) {
  if (!Dialog::StartDialogToolkit()) {
    WriteLog("没有可用的显示，主窗口无法打开");
    return;
  }
  CPorticoDlg dialog;
  CConfigDialogBase::SetMainWindow(&dialog);
  dialog.DoModal();
  // The dialog is a local, so the registered pointer is cleared before it goes out of scope.
  CConfigDialogBase::SetMainWindow(nullptr);
}
