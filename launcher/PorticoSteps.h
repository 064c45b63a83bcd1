#pragma once
// The steps of a launcher start that the start-up itself does not own: the
// update check, the self-update download, the swap run by the temporary
// program, the desktop shortcut and the main window. CPorticoApp calls them
// in the order of its start modes; a program or a test hands it the set to
// use.
//
// PorticoSteps is the program's own set: the update check, self-update,
// swap and shortcut of PorticoUpdate.h and the game list of PorticoDlg.h.
//
// All steps run on the main thread.
class CPorticoApp;

class IPorticoSteps {
public:
  virtual ~IPorticoSteps() = default;
  // Fetches and reads the update description, filling the application's
  // local and published digests, launcher address and shortcut name. False
  // when the check failed (the values then stay empty).
  virtual bool CheckUpdate(CPorticoApp& app) = 0;
  // Downloads, checks and starts the new launcher. tookOver: this launcher
  // has just closed another one. False when the new launcher was started
  // (this one must end), true when this one goes on.
  virtual bool DownloadUpdate(CPorticoApp& app, bool tookOver) = 0;
  // Run by the temporary program of a self-update: puts it in the old
  // launcher's place and starts that. The program ends afterwards.
  virtual void SwapLauncher(CPorticoApp& app) = 0;
  virtual void UpdateDesktopShortcut(CPorticoApp& app) = 0;
  // Shows the main window until it is closed. While it lives, a second
  // start of this user reaches it (restore, close).
  virtual void RunMainDialog(CPorticoApp& app) = 0;
};

class PorticoSteps : public IPorticoSteps {
public:
  bool CheckUpdate(CPorticoApp& app) override;
  bool DownloadUpdate(CPorticoApp& app, bool tookOver) override;
  void SwapLauncher(CPorticoApp& app) override;
  void UpdateDesktopShortcut(CPorticoApp& app) override;
  void RunMainDialog(CPorticoApp& app) override;
};
