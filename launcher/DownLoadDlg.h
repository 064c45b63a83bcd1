#pragma once
// The download dialog: a small skinned strip titled "正在加载登录器" with a
// progress bar, the text "进度：x.xx%" and a close button, shown modally
// while one address downloads.
//
// The owner sets the address and the final target (and, for a program
// from the game list, the digest the file must have), runs the dialog
// modally and then reads m_success. The dialog empties the temporary folder
// "PorticoTemp", downloads (CINetDownLoad) on a worker thread into
// "PorticoTemp\<last segment of the address>.tmp", and lands the file: it
// is copied beside the final target, checked against the wanted digest
// (ignoring case) when there is one, made executable, and then takes the
// final target's name in one rename, so the target is either the old file
// or the whole checked new one. Only then m_success is 1. The .tmp file
// stays until the next download empties the folder.
//
// An empty address or target ends the dialog at once (nothing started,
// nothing touched). Escape, the close button and the window manager's close
// cancel the download at the next block and end the dialog; Enter does
// nothing. The bar only grows, never past 100 %; without an announced
// length it stays empty.
//
// Logs: "下载成功！" once the download is complete; "文件移动失败，错误码：%d"
// when the file cannot be landed; "下载的文件MD5不符：" and the digests when
// the check fails.
//
// At most one download dialog exists at a time (the progress callback finds
// it through a process-wide pointer).
//
// Threads: the dialog thread runs the dialog; the worker runs the download,
// the landing and the progress callback, and hands the repaint and the
// close back through the dialog's message queue. The worker is always
// joined before the dialog ends or goes.
#include "launcher/ConfigDialogBase.h"
#include "launcher/INetDownLoad.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>

class CDownLoadDlg : public CConfigDialogBase {
public:
  explicit CDownLoadDlg(CConfigDialogBase* parent);
  ~CDownLoadDlg() override;

  bool OnInitDialog() override;
  void OnOK() override {} // Enter does not end the dialog
  void OnCancel() override;
  void InitSkin() override;
  int OnNcHitTest(int, int) override { return HTCAPTION; } // the whole strip drags
  void OnEraseBackground(Dialog::SkinSurface& screen) override;

  static void OnDownloadProgress(uint64_t total, uint64_t received);
  void DownloadThreadProc();
  void OnDownloadFinished(bool ok);
  void DrawProgress(Dialog::SkinSurface& surface);

  float Progress() const noexcept { return m_progress.load(); }
  const std::string& TempTarget() const noexcept { return m_tempTarget; }
  bool WorkerStarted() const noexcept { return m_workerStarted; }
  CINetDownLoad& Downloader() noexcept { return m_downloader; }

  // Set by the owner before the modal run.
  std::string m_address;
  std::string m_finalTarget;
  std::optional<std::string> m_wantedDigest; // when set, the file must have it
  bool m_makeExecutable = true;

  // Read by the owner after the modal run.
  std::atomic<int> m_success{0};

private:
  enum class Landing { Landed, DigestDiffers, Failed };
  Landing LandDownload(int& error);

  std::atomic<float> m_progress{0.0f};
  std::unique_ptr<Dialog::SkinImage> m_fillImage;
  std::unique_ptr<Dialog::SkinFont> m_progressFont;
  float m_textX = 405.0f;
  float m_textY = 75.0f;
  CINetDownLoad m_downloader;
  std::thread m_worker;
  bool m_workerStarted = false;
  std::string m_tempTarget;
};
