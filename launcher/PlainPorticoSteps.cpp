/*
 * Provides start steps that do no update work and show a plain window, which obeys a later start's
 * restore or close command.
 */
#include "Platform/Desktop/InstanceMessenger.h"
#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/PlainWindow.h"
#include "launcher/LauncherLog.h"
#include "launcher/PorticoApp.h"
#include "launcher/PorticoSteps.h"

bool PlainPorticoSteps::CheckUpdate(CPorticoApp&) { return false; }

// True lets the start go on to the main window, since NormalStartup returns this answer as its
// own.
bool PlainPorticoSteps::DownloadUpdate(CPorticoApp&, bool) { return true; }

void PlainPorticoSteps::SwapLauncher(CPorticoApp&) {}

void PlainPorticoSteps::UpdateDesktopShortcut(CPorticoApp&) {}

void PlainPorticoSteps::RunMainDialog(CPorticoApp&) {
  if (!Dialog::StartDialogToolkit()) {
    WriteLog("没有可用的显示，主窗口无法打开");
    return;
  }
  Dialog::PlainWindow window;
  if (!window.Create("Tarnwick游戏列表", 591, 601))
    return;
  Desktop::InstanceMessenger messenger;
  // The callback holds references to both locals, so listening has to end before they go out of
  // scope; the Stop after RunModal sees to that.
  messenger.Listen(InstanceLockName(), [&window, &messenger](Desktop::InstanceCommand command) {
    if (command == Desktop::InstanceCommand::Restore) {
      window.Restore();
    } else {
      messenger.Stop(); // no second start may reach a window that is going
      window.Close();
    }
  });
  window.RunModal();
  messenger.Stop();
}
