#pragma once
// The launcher program's application object: the argument and its three
// start modes, the instance lock that lets one launcher run per user, and
// the values the update steps share.
//
// The argument is the program's arguments joined by blanks and trimmed:
//   empty          normal start: update check, single instance, then the
//                  self-update download or the main window;
//   "NEW"          start after an update: wait for the lock, main window;
//   a path         the swap of a self-update, only when this program is
//                  "PtcTemp.exe" in a folder "PorticoTemp" and the path
//                  names a plain file in that folder's parent; any other
//                  path (a file dropped on the launcher) is a normal start,
//                  logged. A word naming nothing counts as empty.
//
// Single instance: the lock is an Os::LockFile named after the identity
// (MakeInstanceMutexName), made this user's own; the first launcher's main
// window listens for a second start (Desktop::InstanceMessenger). A second
// start with no update pending restores the first and ends; with an update
// pending it closes the first and waits up to 2000 ms for the lock. A lock
// left by a process that died while this one waited counts as not had. A
// launcher that gives way never shows a window and writes no log line.
//
// The lock is held from the moment it is had until the object goes (the
// process ends). Everything here runs on the main thread.
#include "Platform/Os/LockFile.h"

#include <cstdint>
#include <string>

class IPorticoSteps;

enum class PorticoStartMode { Normal, AfterUpdate, Swap };

class CPorticoApp {
public:
  // Makes the temporary folder beside the program when it is missing (one
  // level). steps must outlive the object; null uses the program's own.
  explicit CPorticoApp(IPorticoSteps* steps = nullptr);
  ~CPorticoApp();
  CPorticoApp(const CPorticoApp&) = delete;
  CPorticoApp& operator=(const CPorticoApp&) = delete;

  // The whole start: the argument (the program's arguments joined by
  // blanks), the mode, the instance handling, the shortcut and the main
  // window. Always false: the program then ends.
  bool InitInstance(const std::string& arguments);

  // The argument trimmed and checked as above; fills m_argument.
  PorticoStartMode ChooseStartMode(const std::string& arguments);
  bool NormalStartup();
  bool StartAfterUpdate();

  // The instance lock, as the modes and the swap use it. Open: false when
  // the lock cannot be opened; existed tells whether another launcher has
  // it (this one then does not have it yet). Wait: true only when had
  // within the time and not left behind by a dead holder.
  bool OpenInstanceLock(bool& existed);
  bool WaitForInstanceLock(uint32_t milliseconds);
  void CloseInstanceLock();
  bool HoldsInstanceLock() const noexcept { return m_instanceLock.IsHeld(); }

  IPorticoSteps& Steps() noexcept { return *m_steps; }

  // Values the update steps share.
  std::string m_localDigest;     // MD5 of the running program, 32 upper-case digits
  std::string m_publishedDigest; // "MD5" of the update description
  std::string m_shortcutName;    // "KJFS"
  std::string m_launcherAddress; // "URL"
  int m_updateNeeded = 0;
  std::string m_argument;

  // How long a second start waits for the first to answer or to let go.
  static constexpr uint32_t kWaitMs = 2000;

private:
  IPorticoSteps* m_steps;
  Os::LockFile m_instanceLock;
};

// True when this program (modulePath) is the temporary program of a
// self-update, "PtcTemp.exe" in a folder "PorticoTemp", and the argument
// names a plain file (not a link) in that folder's parent.
bool IsLauncherSwap(const std::string& modulePath, const std::string& argument);

// The instance lock's and messenger's name for this user.
std::string InstanceLockName();
