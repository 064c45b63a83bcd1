/*
 * Carries a self-update across two processes: the running launcher reads the published
 * description, downloads the program it names and starts that with its own path, and the temporary
 * program then puts itself in the old launcher's place. The steps share their values through the
 * CPorticoApp object, so CheckUpdate has to run before DownloadUpdate and UpdateDesktopShortcut,
 * which read the address, digest and shortcut name it fills in. SwapLauncher runs in the other
 * process and works from the path in m_argument alone.
 */
#include "launcher/PorticoUpdate.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Pack/MD5.h"
#include "Platform/Desktop/ProgramStart.h"
#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Http/UrlFetch.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "launcher/DigestText.h"
#include "launcher/DownLoadDlg.h"
#include "launcher/FolderTree.h"
#include "launcher/InstanceName.h"
#include "launcher/KeyValueFile.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherPaths.h"
#include "launcher/PorticoApp.h"
#include "launcher/ShortcutFiles.h"

#include <vector>

namespace {

// The upper-case key's first value, else the lower-case key's.
std::string ValueOf(const CKeyValueFile& file, const char* upper, const char* lower) {
  std::string value = file.GetValue(upper);
  return value.empty() ? file.GetValue(lower) : value;
}

// Compared as lower-cased text, so a path that differs only in letter case still counts as the
// same file.
bool SameFileName(const std::string& a, const std::string& b) { return LowerPathText(a) == LowerPathText(b); }

// Also closes the instance lock, so it belongs after the lock was opened. The constant false lets
// a caller log, unlock and leave in a single return.
bool SwapFailed(CPorticoApp& app, const std::string& reason) {
  WriteLog("替换登录器失败：" + reason);
  app.CloseInstanceLock();
  return false;
}

} // namespace

int DownloadUpdateFileProc(const std::string& localCopy) {
  const std::string address = GetSiteBaseAddress() + "/update.txt";
  return Http::FetchUrlToFile(address, localCopy, kUpdateCheckLimitMs) == Http::FetchResult::Done ? 1 : 0;
}

bool CheckUpdate(CPorticoApp& app) {
  const std::string localCopy = GetTempFolder() + "minidlqup.txt";
  if (DownloadUpdateFileProc(localCopy) != 1)
    return false;
  CKeyValueFile description;
  if (!description.Load(localCopy))
    return false;
  // The fields are filled only after both failing exits above, so a failed check leaves them as
  // they were.
  app.m_localDigest = FileDigestText(GetModulePath());
  WriteLog("本地MD5码：" + app.m_localDigest);
  app.m_publishedDigest = ValueOf(description, "MD5", "md5");
  WriteLog("配置文件中的MD5码：" + app.m_publishedDigest);
  app.m_launcherAddress = ValueOf(description, "URL", "url");
  WriteLog("配置文件中的总登录器的下载地址：" + app.m_launcherAddress);
  app.m_shortcutName = ValueOf(description, "KJFS", "kjfs");
  WriteLog("配置文件中的桌面快捷方式名字：" + app.m_shortcutName);
  return true;
}

bool DownloadUpdate(CPorticoApp& app, bool tookOver) {
  WriteLog("正在执行下载" + app.m_launcherAddress);
  if (!Dialog::StartDialogToolkit())
    return true; // no display to show the download on
  const std::string target = GetTempFolder() + "PtcTemp.exe";
  {
    // The block ends the dialog's life before the downloaded file is hashed and started.
    CDownLoadDlg dialog(nullptr);
    dialog.m_address = app.m_launcherAddress;
    dialog.m_finalTarget = target;
    dialog.DoModal();
    if (dialog.m_success != 1)
      return true;
  }
  const std::string digest = FileDigestText(target);
  WriteLog("网站上下载的应用程序的MD5：" + digest);
  // A file without a digest is refused on its own account, so it cannot match whatever the
  // published text is.
  if (digest.empty() || !DigestTextsEqual(digest, app.m_publishedDigest)) {
    if (!tookOver)
      WriteLog("经比较网站上配置的MD5和下载的MD5不一致，继续执行原程序");
    return true;
  }
  WriteLog("正在打开临时文件PtcTemp");
  // StartProgram gives 0 when nothing was started; the comparison turns that into true, and this
  // launcher goes on.
  return Desktop::StartProgram(target, {Os::ToSystemPath(GetModulePath())}) == 0;
}

bool SwapLauncher(CPorticoApp& app) {
  WriteLog("PtcTemp临时文件正在运行");
  bool existed = false;
  if (!app.OpenInstanceLock(existed))
    return false;
  // The launcher that started this program may still hold the lock while it ends, so an existing
  // lock is waited for before its file is touched.
  if (existed && !app.WaitForInstanceLock(CPorticoApp::kWaitMs)) {
    app.CloseInstanceLock();
    return false;
  }
  const std::string oldPath = app.m_argument;
  const std::string module = GetModulePath();
  // In the old launcher's own folder, so moving it aside is a rename within one directory.
  const std::string aside = DirectoryOfPath(oldPath) + "Portico.exe.TMP";

  // What an earlier swap left behind would block this one for good.
  if (Os::QueryPath(aside).exists && !DeleteTree(aside, true))
    return SwapFailed(app, "无法删除" + aside);
  // The new launcher is made whole beside the old one before the old one
  // is touched, and checked to be this very program.
  const std::string copy = Os::TemporarySiblingPath(oldPath);
  // An empty own digest stops the swap, because an equally empty digest of the copy would
  // otherwise pass the comparison below.
  const std::string ownDigest = FileDigestText(module);
  if (ownDigest.empty() || !Os::CopyFile(module, copy, true) || !Os::MakeExecutable(copy) ||
      FileDigestText(copy) != ownDigest) {
    Os::RemoveFile(copy);
    return SwapFailed(app, "无法复制" + module);
  }
  // From this rename to the next no launcher stands at the old path. The copy is already whole and
  // checked, so a single rename closes the gap.
  if (!Os::RenamePath(oldPath, aside)) {
    Os::RemoveFile(copy);
    return SwapFailed(app, "无法移动" + oldPath);
  }
  WriteLog("对" + oldPath + "重命名为" + aside + "成功");
  if (!Os::RenamePath(copy, oldPath)) {
    Os::RenamePath(aside, oldPath); // the old launcher back in its place
    Os::RemoveFile(copy);
    return SwapFailed(app, "无法放入" + oldPath);
  }
  WriteLog("将" + module + "复制到" + oldPath + "成功");
  if (Desktop::StartProgram(oldPath, {"NEW"}) == 0) {
    app.CloseInstanceLock();
    return false;
  }
  WriteLog("打开" + oldPath + "进程成功");
  Os::RemoveFile(aside);
  WriteLog("删除临时文件" + aside + "成功");
  return false;
}

bool RenameShortcutsToTarget(const std::string& target, const std::string& newLinkPath) {
  if (target.empty() || newLinkPath.empty())
    return false;
  // The all-users desktop and the user's own are one folder here: listed once.
  std::vector<std::string> links;
  ListShortcutFiles(links, CSIDL_COMMON_DESKTOPDIRECTORY);
  bool moved = false;
  for (const std::string& link : links) {
    ShortcutInfo info;
    info.linkPath = link;
    if (!ReadShortcut(info) || !SameFileName(info.targetPath, target))
      continue;
    moved = true;
    // A link that already has the new name counts as found and is not renamed.
    if (link != newLinkPath)
      Os::RenamePath(link, newLinkPath);
  }
  return moved;
}

void UpdateDesktopShortcut(CPorticoApp& app) {
  const std::string& name = app.m_shortcutName;
  if (name.empty())
    return;
  // The name comes from the fetched description and becomes part of a path, so it is checked
  // before the path is built.
  if (name[0] == '.' || !IsSafePathComponent(name)) {
    WriteLog("快捷方式名字不可用：" + name);
    return;
  }
  const std::string desktop = GetCommonDesktopPath();
  if (desktop.empty())
    return;
  const std::string linkPath = desktop + "\\" + name + ".desktop";
  const std::string module = GetModulePath();
  ShortcutInfo info;
  info.linkPath = linkPath;
  const bool read = ReadShortcut(info);
  if (read && SameFileName(info.targetPath, module))
    return;
  if (!read)
    RenameShortcutsToTarget(module, linkPath);
  // A link that pointed elsewhere keeps the description and arguments read from it, since only the
  // fields set here change. When none was read, the record still holds just the link path, so a
  // shortcut renamed above is written anew.
  info.targetPath = module;
  info.workingFolder = WithoutTrailingSeparator(GetExeFolder());
  info.hotKey = 0;
  info.iconPath.clear();
  info.iconIndex = 0;
  WriteShortcut(info);
}
