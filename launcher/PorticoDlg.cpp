/*
 * Runs the main window: a skinned dialog around a web view whose page can move the view or ask for
 * a game. OnInitDialog attaches the view and starts listening for later starts before it loads the
 * page. A game request looks beside the launcher for an executable with the wanted digest and
 * downloads one when none matches; once the program has started, the window is minimised. Teardown
 * stops the messenger before the browser goes.
 */
#include "launcher/PorticoDlg.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Pack/MD5.h"
#include "Platform/Browser/WebView.h"
#include "Platform/Desktop/ProgramStart.h"
#include "Platform/Dialog/MessageBox.h"
#include "Platform/Os/FileSystem.h"
#include "launcher/DigestText.h"
#include "launcher/DownLoadDlg.h"
#include "launcher/InstanceName.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherPaths.h"
#include "launcher/LauncherResources.h"
#include "launcher/PorticoApp.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr Dialog::SkinRect kBrowserRect{14, 51, 14 + 562, 51 + 535};

void ShowLoadFailed(const Dialog::SkinWindow& owner) {
  Dialog::ShowMessageBox(&owner, "加载失败!", "Tarnwick", Dialog::MessageBoxIcon::Error);
}

} // namespace

CPorticoDlg::CPorticoDlg() : CConfigDialogBase(nullptr), m_icon(LoadPngResource(128)) {}

CPorticoDlg::~CPorticoDlg() {
  // Repeats OnDestroy's teardown for an object whose window never reached it, so these calls may
  // run twice.
  m_messenger.Stop();
  m_browser.DetachWebSite();
  m_browser.Destroy();
}

void CPorticoDlg::InitSkin() {
  m_captionHeight = 50;
  m_borderWidth = 0;
  m_resizeZones = false;
  m_windowRect = {0, 0, 591, 601};
  m_centred = true;
  m_roundedTopCorners = false;
  m_background = LoadPngResource(400);
  struct Button {
    int firstImage;
    Dialog::SkinRect rect;
    uint32_t message, wParam;
  };
  const Button buttons[] = {
      {401, {550, 19, 574, 42}, WM_SYSCOMMAND, SC_CLOSE},
      {404, {526, 19, 550, 42}, WM_SYSCOMMAND, SC_MINIMIZE},
      {407, {451, 19, 511, 42}, WM_COMMAND, 500},
  };
  for (const Button& b : buttons) {
    ImageButton button;
    // Each button uses three consecutive pictures: 401 is normal, 402 hover and 403 pressed, and
    // the next button begins at 404.
    button.normal = LoadPngResource(b.firstImage);
    button.hover = LoadPngResource(b.firstImage + 1);
    button.pressed = LoadPngResource(b.firstImage + 2);
    button.rect = b.rect;
    button.target = this;
    button.message = b.message;
    button.wParam = b.wParam;
    button.lParam = 0;
    m_buttons.push_back(std::move(button));
  }
}

bool CPorticoDlg::OnInitDialog() {
  CConfigDialogBase::OnInitDialog();
  const std::string site = GetSiteBaseAddress();
  m_browser.AttachWebSite(m_window, kBrowserRect, site, *this);
  m_window.SetTitle("Tarnwick游戏列表");
  // A second start of this user finds this window through its name.
  m_messenger.Listen(InstanceLockName(), [this](Desktop::InstanceCommand command) {
    if (command == Desktop::InstanceCommand::Restore) {
      SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
      m_messenger.Stop(); // no later start may reach a window that is going
      SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  });
  if (m_icon)
    m_window.SetIcon(*m_icon);
  m_browser.View().Place(kBrowserRect);
  m_browser.View().Navigate(site);
  return true;
}

void CPorticoDlg::OnDestroy() {
  // The listener's callback uses this object, so it is stopped before anything is torn down.
  m_messenger.Stop();
  m_browser.DetachWebSite();
  m_browser.Destroy();
}

void CPorticoDlg::MoveBrowser(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!m_browser.IsWindow())
    return;
  // The page's values may be anything: the far edges are taken in 64 bits,
  // and the view moves inside the dialog, which itself never changes.
  auto edge = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  // With x 2147483647 and width 10 the sum 2147483657 would overflow 32 bits; it is cut to
  // 2147483647 and then confined to the 591 by 601 window.
  const Dialog::SkinRect asked{x, y, edge(int64_t{x} + width), edge(int64_t{y} + height)};
  m_browser.View().Place(asked.ClampedTo({0, 0, m_windowRect.Width(), m_windowRect.Height()}));
}

std::string CPorticoDlg::GameFileNameOf(const std::string& address) {
  // The query goes first, since a '/' in it would be taken for the last separator:
  // "/dl/Game.exe?v=a/b" gives "Game.exe", not "b".
  const std::string path = address.substr(0, address.find_first_of("?#"));
  const std::string name = FileNameOfPath(path);
  if (name.empty() || name[0] == '.' || !IsSafePathComponent(name))
    return {};
  // Refuses the launcher's own name in any letter case, so that a download does not land on the
  // running program.
  if (LowerPathText(name) == LowerPathText(FileNameOfPath(GetModulePath())))
    return {};
  return name;
}

bool CPorticoDlg::FileMatchesMd5(const std::string& wantedDigest, const std::string& path) {
  const std::string text = FileDigestText(path);
  // An empty digest text is no match, even when the wanted digest is empty as well.
  const bool same = !text.empty() && DigestTextsEqual(text, wantedDigest);
  WriteLog("文件名:" + path + "    所对应的MD5码：" + text + "   新的MD5：" + wantedDigest + "    比较结果：" +
           (same ? "1" : "0"));
  return same;
}

bool CPorticoDlg::FindExeByMd5(std::string& found, const std::string& wantedDigest) {
  const std::string folder = GetExeFolder();
  std::vector<Os::DirectoryEntry> entries;
  Os::ListDirectory(folder, false, entries);
  for (const Os::DirectoryEntry& entry : entries) {
    // Cheap tests on the listing come first; the path is then queried for its current state and
    // the executable flag before the costly digest.
    if (entry.isDirectory || entry.isSymlink || entry.size >= kMaxCandidateSize)
      continue;
    const std::string path = folder + entry.name;
    const Os::PathInfo info = Os::QueryPath(path);
    if (!info.isRegularFile || info.isSymlink || !info.isExecutable || info.size >= kMaxCandidateSize)
      continue;
    // Set before the test, so after a false answer it may hold the last file tried; only a true
    // makes it meaningful.
    found = path;
    if (FileMatchesMd5(wantedDigest, path))
      return true;
  }
  return false;
}

bool CPorticoDlg::StartProgram(const std::string& path) {
  // Zero means nothing was started, and the window then stays as it is.
  if (Desktop::StartProgram(path, {}) == 0)
    return false;
  if (CConfigDialogBase* main = GetMainWindow())
    main->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  return true;
}

void CPorticoDlg::OpenOrDownloadGame(const std::string& address, const std::string& wantedDigest) {
  // The download dialog is modal, so another page call can arrive while this one is still running.
  if (m_gameStartBusy) {
    WriteLog("正在启动游戏，忽略新的请求：" + address);
    return;
  }
  m_gameStartBusy = true;
  // Clears the flag on every way out, early returns and exceptions included; a flag left set would
  // refuse all later requests.
  struct Done {
    bool& busy;
    ~Done() { busy = false; }
  } done{m_gameStartBusy};

  std::string path;
  if (FindExeByMd5(path, wantedDigest)) {
    WriteLog("找到了目标文件，正在打开" + path);
    StartProgram(path);
    return;
  }
  WriteLog("未找到目标文件!正在下载网络上的登录器...");
  const std::string name = GameFileNameOf(address);
  if (name.empty()) {
    WriteLog("下载地址中没有可用的文件名：" + address);
    ShowLoadFailed(m_window);
    return;
  }
  CDownLoadDlg dialog(this);
  dialog.m_address = address;
  dialog.m_finalTarget = GetExeFolder() + name;
  dialog.m_wantedDigest = wantedDigest;
  dialog.DoModal();
  if (dialog.m_success == 1)
    StartProgram(dialog.m_finalTarget);
  else
    ShowLoadFailed(m_window);
}
