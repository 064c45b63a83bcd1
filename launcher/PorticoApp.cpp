/*
 * Decides how a start of the launcher proceeds and who owns the instance lock. InitInstance picks
 * a mode from the argument; the normal mode checks for an update, takes the lock or sends a
 * command to its holder, and may hand over to the download step. A false from a mode ends the
 * program, while true leads on to the shortcut and the main window. The steps receive this object
 * and share its public fields.
 */
#include "launcher/PorticoApp.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Desktop/InstanceMessenger.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "launcher/DigestText.h"
#include "launcher/InstanceName.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherPaths.h"
#include "launcher/PorticoSteps.h"

namespace {

PorticoSteps& DefaultSteps() {
  static PorticoSteps steps;
  return steps;
}

bool SameNameNoCase(const std::string& a, const char* b) { return LowerPathText(a) == LowerPathText(b); }

} // namespace

std::string InstanceLockName() { return Desktop::UserScopedName(MakeInstanceMutexName(GetIdentityText())); }

bool IsLauncherSwap(const std::string& modulePath, const std::string& argument) {
  if (!SameNameNoCase(FileNameOfPath(modulePath), "PtcTemp.exe"))
    return false;
  // FileNameOfPath answers empty for a path ending in a separator, so that is dropped first:
  // "\opt\portico\PorticoTemp\PtcTemp.exe" gives the folder name "PorticoTemp" and then the parent
  // "\opt\portico\".
  const std::string tempFolder = WithoutTrailingSeparator(DirectoryOfPath(modulePath));
  if (!SameNameNoCase(FileNameOfPath(tempFolder), "PorticoTemp"))
    return false;
  std::string parent = DirectoryOfPath(tempFolder);
  std::string target = argument;
  // Both sides are made canonical before the folders are compared, so a relative argument or one
  // with ".." is judged by the place it leads to.
  if (parent.empty() || !CanonicalizePath(parent, std::string()) || !CanonicalizePath(target, Os::CurrentDirectory()))
    return false;
  if (LowerPathText(DirectoryOfPath(target)) != LowerPathText(parent) || FileNameOfPath(target).empty())
    return false;
  const Os::PathInfo info = Os::QueryPath(target);
  return info.isRegularFile && !info.isSymlink;
}

CPorticoApp::CPorticoApp(IPorticoSteps* steps) : m_steps(steps ? steps : &DefaultSteps()) {
  const std::string temp = WithoutTrailingSeparator(GetTempFolder());
  if (!Os::QueryPath(temp).isDirectory)
    Os::MakeDirectory(temp);
}

CPorticoApp::~CPorticoApp() { CloseInstanceLock(); }

PorticoStartMode CPorticoApp::ChooseStartMode(const std::string& arguments) {
  m_argument = arguments;
  Trim(m_argument, " \t\r\n");
  if (!m_argument.empty() && m_argument != "NEW" && !Os::QueryPath(m_argument).exists)
    m_argument.clear();
  if (m_argument.empty())
    return PorticoStartMode::Normal;
  if (m_argument == "NEW")
    return PorticoStartMode::AfterUpdate;
  if (IsLauncherSwap(GetModulePath(), m_argument))
    return PorticoStartMode::Swap;
  // Only the temporary program of an update may replace a launcher: a path
  // handed over any other way (a file dropped on the launcher) is ignored.
  WriteLog("参数不是待替换的登录器，正常启动：" + m_argument);
  return PorticoStartMode::Normal;
}

bool CPorticoApp::InitInstance(const std::string& arguments) {
  switch (ChooseStartMode(arguments)) {
  case PorticoStartMode::Normal:
    if (!NormalStartup())
      return false;
    break;
  case PorticoStartMode::AfterUpdate:
    if (!StartAfterUpdate())
      return false;
    break;
  case PorticoStartMode::Swap: m_steps->SwapLauncher(*this); return false;
  }
  m_steps->UpdateDesktopShortcut(*this);
  m_steps->RunMainDialog(*this);
  return false;
}

bool CPorticoApp::OpenInstanceLock(bool& existed) {
  existed = false;
  if (!m_instanceLock.OpenNamed(InstanceLockName()))
    return false;
  // A wait of 0 only tries the lock; on a time-out the file stays open so that WaitForInstanceLock
  // can wait on it later.
  switch (m_instanceLock.Wait(0)) {
  case Os::LockFile::WaitResult::Acquired:
  case Os::LockFile::WaitResult::AcquiredAbandoned:
    // A lock left by a launcher that died long ago: nobody else has it,
    // this one is the only launcher.
    return true;
  case Os::LockFile::WaitResult::TimedOut: existed = true; return true;
  case Os::LockFile::WaitResult::Failed: break;
  }
  CloseInstanceLock();
  return false;
}

bool CPorticoApp::WaitForInstanceLock(uint32_t milliseconds) {
  // A lock gained from a dead holder gives false here, unlike in OpenInstanceLock; the start modes
  // then close it, which lets it go.
  return m_instanceLock.Wait(milliseconds) == Os::LockFile::WaitResult::Acquired;
}

void CPorticoApp::CloseInstanceLock() { m_instanceLock.Close(); }

bool CPorticoApp::NormalStartup() {
  const bool checked = m_steps->CheckUpdate(*this);
  // A failed check or an empty published digest counts as no update, so the launcher still starts
  // when no description could be had.
  m_updateNeeded = checked && !m_publishedDigest.empty() && !DigestTextsEqual(m_publishedDigest, m_localDigest) ? 1 : 0;
  bool existed = false;
  if (!OpenInstanceLock(existed))
    return false;
  if (!existed) {
    if (m_updateNeeded == 1 && !m_launcherAddress.empty())
      return m_steps->DownloadUpdate(*this, false);
    return true;
  }
  const Desktop::InstanceCommand command =
      m_updateNeeded == 1 ? Desktop::InstanceCommand::Close : Desktop::InstanceCommand::Restore;
  const Desktop::SendResult sent = Desktop::SendInstanceCommand(InstanceLockName(), command, kWaitMs);
  // Without an update this start has done its part once the command is sent. NoInstance ends it
  // too, even with an update pending.
  if (sent == Desktop::SendResult::NoInstance || m_updateNeeded == 0) {
    CloseInstanceLock();
    return false;
  }
  if (!WaitForInstanceLock(kWaitMs)) {
    CloseInstanceLock();
    return false;
  }
  // Without an address nothing can be downloaded, so the new owner of the lock goes on to the main
  // window.
  if (m_launcherAddress.empty())
    return true;
  return m_steps->DownloadUpdate(*this, true);
}

bool CPorticoApp::StartAfterUpdate() {
  bool existed = false;
  if (!OpenInstanceLock(existed))
    return false;
  if (existed && !WaitForInstanceLock(kWaitMs)) {
    CloseInstanceLock();
    return false;
  }
  return true;
}
