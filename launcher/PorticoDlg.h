#pragma once
// The launcher's main window: the skinned game list (591 × 601, dragged by
// its top 50 pixels, close, minimise and a third button without effect)
// with the game-list site's start page in a web view at (14, 51), 562 × 535,
// titled "Tarnwick游戏列表" on the task bar. While it lives, a second start
// of this user reaches it (restore, or close when that start updates).
//
// The page's MoveWindow moves the web view inside the dialog, cut to its
// client area (any values: the far edges are taken in 64 bits); the dialog
// itself never moves or grows.
//
// The game start (the page's DownDLQ with a digest and an address): a
// program beside the launcher with that digest is started; else the
// address is downloaded with the download dialog, which lands the file
// beside the launcher only when it has the digest, and then started. After
// a start the launcher minimises itself. A download that fails, is
// cancelled or has another digest shows "加载失败!"; nothing is started or
// replaced then. One game start runs at a time: a call arriving while one
// runs is dropped (logged).
//
// The file name a download lands under is the address's last path segment
// without query or fragment; it must be one plain name (not empty, not
// starting with '.', no separator) and never the launcher's own, or nothing
// is downloaded.
//
// Candidates for the digest: regular files (not links) beside the launcher
// with an execute bit, under 16 MiB, in name order; the first match counts.
// Unreadable files never match.
//
// Logs: "找到了目标文件，正在打开<path>", "未找到目标文件!正在下载网络上的
// 登录器...", and for each candidate "文件名:%s    所对应的MD5码：%s   新的
// MD5：%s    比较结果：%d".
//
// Dialog thread only.
#include "Platform/Desktop/InstanceMessenger.h"
#include "launcher/ConfigDialogBase.h"
#include "launcher/JsExternal.h"
#include "launcher/WebBrowserBase.h"

#include <memory>
#include <string>

class CPorticoDlg : public CConfigDialogBase, private JsExternal::Host {
public:
  CPorticoDlg();
  ~CPorticoDlg() override;

  bool OnInitDialog() override;
  void InitSkin() override;
  void OnDestroy() override;
  void OnCommand(uint32_t) override {} // the third button's 500 does nothing

  void OpenOrDownloadGame(const std::string& address, const std::string& wantedDigest) override;
  // Looks beside the launcher; found gets the path of the first match.
  static bool FindExeByMd5(std::string& found, const std::string& wantedDigest);
  static bool FileMatchesMd5(const std::string& wantedDigest, const std::string& path);
  // Starts the program (no arguments); minimises the main window when it
  // started. False when it could not be started (nothing else happens).
  bool StartProgram(const std::string& path);

  // The name a download from the address lands under; empty when the
  // address gives no name that may be used.
  static std::string GameFileNameOf(const std::string& address);

  CWebBrowserBase& Browser() noexcept { return m_browser; }
  bool IsStartingGame() const noexcept { return m_gameStartBusy; }

  static constexpr uint64_t kMaxCandidateSize = 16u * 1024u * 1024u;

private:
  void MoveBrowser(int32_t x, int32_t y, int32_t width, int32_t height) override;

  std::unique_ptr<Dialog::SkinImage> m_icon;
  CWebBrowserBase m_browser;
  Desktop::InstanceMessenger m_messenger;
  bool m_gameStartBusy = false;
};
