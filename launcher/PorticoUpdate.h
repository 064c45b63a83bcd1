#pragma once
// The launcher's self-update and desktop shortcut.
//
// CheckUpdate fetches the site's "/update.txt" (site: GetSiteBaseAddress)
// into "PorticoTemp\minidlqup.txt" within 2000 ms in all; a late or failed
// fetch leaves no file and fails the check, and nothing can change the file
// afterwards. It then reads "MD5"/"md5", "URL"/"url" and "KJFS"/"kjfs" (the
// upper-case key first, the lower-case one when that is empty; the first of
// repeated lines) into the application object, with the running program's
// own digest, and logs each ("本地MD5码：", "配置文件中的MD5码：",
// "配置文件中的总登录器的下载地址：", "配置文件中的桌面快捷方式名字："). A failed
// check logs nothing and leaves the values empty.
//
// DownloadUpdate downloads the launcher address to "PorticoTemp\PtcTemp.exe"
// with the download dialog ("正在执行下载<address>"), logs its digest
// ("网站上下载的应用程序的MD5："), and only when it equals the published one
// (ignoring case) starts it with this program's path as its argument
// ("正在打开临时文件PtcTemp"). False when it was started (this launcher must
// end); true when this launcher goes on (download failed, another digest —
// logged "经比较网站上配置的MD5和下载的MD5不一致，继续执行原程序" unless this
// launcher took over from another — or the start failed).
//
// SwapLauncher, run by the temporary program with the old launcher's path:
// takes the instance lock (waiting up to 2000 ms), copies itself into the
// old launcher's folder under a temporary name and checks the copy's digest
// against its own, moves the old launcher aside to "Portico.exe.TMP" (one
// left by an earlier swap is removed first), renames the copy into the old
// launcher's place (moving the old one back when that fails), starts it
// with "NEW", and deletes the moved-aside file; each step logged as the old
// launcher did. At every failure the old launcher is left in place (or put
// back) and the swap ends, logged "替换登录器失败：<reason>". Always false.
//
// UpdateDesktopShortcut keeps "<shortcut name>.desktop" on the desktop
// pointing at this program: left alone when it does, rewritten when it
// points elsewhere, and when it is missing a shortcut to this program under
// another name is renamed to it first. The name must be one plain file name
// (not empty, no separator, not starting with '.'); otherwise, or without a
// desktop folder, nothing is written.
//
// Everything runs on the main thread.
#include <string>

class CPorticoApp;

// Time allowed for the whole update-description fetch.
constexpr unsigned kUpdateCheckLimitMs = 2000;

bool CheckUpdate(CPorticoApp& app);
// Fetches the description into the local copy: 1 when it arrived, else 0.
int DownloadUpdateFileProc(const std::string& localCopy);
bool DownloadUpdate(CPorticoApp& app, bool tookOver);
bool SwapLauncher(CPorticoApp& app);
void UpdateDesktopShortcut(CPorticoApp& app);
// Moves every shortcut to the target to the new link path; true when one was.
bool RenameShortcutsToTarget(const std::string& target, const std::string& newLinkPath);
