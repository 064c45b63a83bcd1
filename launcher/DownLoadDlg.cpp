/*
 * Runs one download behind a modal skinned dialog. InitSkin lays out the pictures, then
 * OnInitDialog empties the temporary folder and starts the worker, which downloads, lands the
 * file, sets m_success and posts WM_CLOSE. That message leads through OnClose to OnCancel, so a
 * finished and a cancelled run take the same way out and both end with IDCANCEL; m_success tells
 * them apart. The two threads share the atomic m_progress, which the worker raises and the repaint
 * reads.
 */
#include "launcher/DownLoadDlg.h"

#include "Core/Pack/MD5.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"
#include "launcher/DigestText.h"
#include "launcher/FolderTree.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherPaths.h"
#include "launcher/LauncherResources.h"

#include <cerrno>
#include <cstdio>

namespace {

std::atomic<CDownLoadDlg*> g_downloadDialog{nullptr};

} // namespace

CDownLoadDlg::CDownLoadDlg(CConfigDialogBase* parent) : CConfigDialogBase(parent) {
  m_downloader.Init();
  g_downloadDialog.store(this);
}

CDownLoadDlg::~CDownLoadDlg() {
  // A std::thread destroyed while joinable terminates the program, so the worker is stopped and
  // joined here if OnCancel did not run.
  if (m_worker.joinable()) {
    m_downloader.SetCancel(1);
    m_worker.join();
  }
  // Cleared after the join, because the worker's progress callback reaches the dialog through this
  // pointer.
  g_downloadDialog.store(nullptr);
  m_downloader.Uninit();
}

void CDownLoadDlg::InitSkin() {
  m_background = LoadPngResource(410);
  if (m_background) {
    const int w = m_background->Width(), h = m_background->Height();
    if (Parent() && Parent()->Window().Exists()) {
      const Dialog::SkinRect p = Parent()->Window().ScreenRect();
      const int L = p.left, T = p.top, PW = p.Width(), PH = p.Height();
      // Left and right are halved separately yet keep the width: a parent 801 wide and a picture
      // 538 wide give offsets 131 and 669, which are 538 apart.
      m_windowRect = {L + (PW - w) / 2, T + (PH - h) / 2, L + (PW + w) / 2, T + (PH + h) / 2};
      m_centred = false;
    } else {
      m_windowRect = {0, 0, w, h};
      m_centred = true;
    }
  }
  m_captionHeight = 0;
  m_borderWidth = 0;
  m_resizeZones = false;
  m_roundedTopCorners = false;
  m_taskbarWindow = false;
  m_sysMenuAndMinimize = false;
  m_sysMenuOnly = false;

  ImageItem track;
  track.image = LoadPngResource(411);
  const int W = m_windowRect.Width(), H = m_windowRect.Height();
  const int tw = track.image ? track.image->Width() : 0, th = track.image ? track.image->Height() : 0;
  track.left = (W - tw) / 2;
  track.top = (H - th) / 2;
  track.right = (W + tw) / 2;
  track.bottom = (H + th) / 2;
  // Must stay the first image item: DrawProgress takes its front entry as the track to place the
  // bar on.
  m_imageItems.push_back(std::move(track));

  TextItem title;
  title.x = 32;
  title.y = 18;
  title.font = std::make_unique<Dialog::SkinFont>("宋体", 12, true);
  title.runs.push_back({"正在加载登录器", 0xFF9BC8FF});
  m_textItems.push_back(std::move(title));

  ImageButton close;
  close.normal = LoadPngResource(413);
  close.hover = LoadPngResource(414);
  close.pressed = LoadPngResource(415);
  close.rect = {505, 5, 533, 32};
  close.target = this;
  close.message = WM_SYSCOMMAND;
  close.wParam = SC_CLOSE;
  close.lParam = 0;
  m_buttons.push_back(std::move(close));

  m_fillImage = LoadPngResource(412);
  m_progressFont = std::make_unique<Dialog::SkinFont>("宋体", 12, false);
}

bool CDownLoadDlg::OnInitDialog() {
  CConfigDialogBase::OnInitDialog();
  if (m_address.empty() || m_finalTarget.empty()) {
    // The base version is named outright because this class's own OnOK does nothing and would
    // leave the dialog open.
    CConfigDialogBase::OnOK();
    return true;
  }
  const std::string folder = WithoutTrailingSeparator(GetTempFolder());
  DeleteTree(folder, false);
  Os::MakeDirectory(folder);
  m_tempTarget = GetTempFolder() + FileNameOfPath(m_address) + ".tmp";
  m_downloader.SetProgressCallback(&CDownLoadDlg::OnDownloadProgress);
  // Started last, since the worker reads the addresses, the temporary path and the callback
  // without a lock.
  m_worker = std::thread([this] { DownloadThreadProc(); });
  m_workerStarted = true;
  return true;
}

void CDownLoadDlg::DownloadThreadProc() {
  const int result = m_downloader.DownLoad(m_address, m_tempTarget);
  OnDownloadFinished(result == kDownloadComplete);
}

CDownLoadDlg::Landing CDownLoadDlg::LandDownload(int& error) {
  // Written beside the target under a name of its own, checked there, and
  // renamed over the target only when whole and right.
  const std::string landing = Os::TemporarySiblingPath(m_finalTarget);
  // Cleared so that the logged code cannot be a leftover from an earlier call; it stays 0 if the
  // failing step sets none.
  errno = 0;
  if (!Os::CopyFile(m_tempTarget, landing, true)) {
    error = errno;
    return Landing::Failed;
  }
  if (m_wantedDigest) {
    // The digest is taken from the copy, not from the .tmp file, so a copying error is caught too
    // and the bytes checked are the ones renamed.
    const std::string digest = FileDigestText(landing);
    if (digest.empty() || !DigestTextsEqual(digest, *m_wantedDigest)) {
      WriteLog("下载的文件MD5不符：" + digest + " 要求：" + *m_wantedDigest);
      Os::RemoveFile(landing);
      return Landing::DigestDiffers;
    }
  }
  errno = 0;
  // The execute right is set before the rename, so the final name never shows a program that
  // cannot be started yet. A failure of either step removes the copy and leaves the old target.
  if ((m_makeExecutable && !Os::MakeExecutable(landing)) || !Os::CommitReplacement(landing, m_finalTarget, true)) {
    error = errno;
    Os::RemoveFile(landing);
    return Landing::Failed;
  }
  return Landing::Landed;
}

void CDownLoadDlg::OnDownloadFinished(bool ok) {
  if (ok && Os::QueryPath(m_tempTarget).isRegularFile) {
    WriteLog("下载成功！");
    int error = 0;
    switch (LandDownload(error)) {
    case Landing::Landed: m_success = 1; break;
    case Landing::DigestDiffers: break;
    case Landing::Failed: {
      char line[64];
      std::snprintf(line, sizeof line, "文件移动失败，错误码：%d", error);
      WriteLog(line);
      break;
    }
    }
  }
  // Posted whatever the outcome, or the dialog would stay open after a failure. It has to be a
  // post: OnCancel joins the worker, and a direct call from here would make the thread join
  // itself.
  PostMessage(WM_CLOSE, 0, 0);
}

// The callback type carries no user argument, hence the lookup through the global pointer.
void CDownLoadDlg::OnDownloadProgress(uint64_t total, uint64_t received) {
  CDownLoadDlg* dialog = g_downloadDialog.load();
  if (!dialog || total == 0)
    return;
  const float r = static_cast<float>(static_cast<double>(received) / static_cast<double>(total));
  const float stored = dialog->m_progress.load();
  // Only a larger share is stored: 50 of 200 bytes gives 0.25, and a second attempt starting again
  // from 0 leaves the bar there until it passes 0.25.
  if (r != stored && r <= 1.0f && r > stored) {
    dialog->m_progress.store(r);
    dialog->m_window.Post([dialog] { dialog->m_window.Invalidate(); });
  }
}

void CDownLoadDlg::OnCancel() {
  if (m_worker.joinable()) {
    // Set before the join, which would otherwise wait for the whole download. A landing already
    // under way is not interrupted: the join waits for it, and m_success may still become 1.
    m_downloader.SetCancel(1);
    m_worker.join();
  }
  CConfigDialogBase::OnCancel();
}

void CDownLoadDlg::OnEraseBackground(Dialog::SkinSurface& screen) {
  // The bar is drawn on the screen's copy, so the back buffer keeps the empty track for the next
  // repaint.
  if (m_backBuffer)
    screen.CopyFrom(*m_backBuffer, 0, 0, {0, 0, screen.Width(), screen.Height()});
  DrawProgress(screen);
}

void CDownLoadDlg::DrawProgress(Dialog::SkinSurface& surface) {
  const float progress = m_progress.load();
  if (m_fillImage && !m_imageItems.empty()) {
    const ImageItem& track = m_imageItems.front();
    const int fillW = m_fillImage->Width(), fillH = m_fillImage->Height();
    const int top = track.top + static_cast<int>(static_cast<uint32_t>((track.bottom - track.top) - fillH) / 2);
    // Rounded down to whole pixels: 0.333 of a 400-pixel fill picture gives 133.
    const int width = static_cast<int>(progress * static_cast<float>(fillW));
    surface.DrawImage(*m_fillImage, {track.left, top, track.left + width, top + fillH});
  }
  if (surface.IsValid() && m_progressFont) {
    char text[64];
    std::snprintf(text, sizeof text, "进度：%.2f%%", static_cast<double>(progress) * 100.0);
    surface.DrawText(*m_progressFont, text, static_cast<int>(m_textX), static_cast<int>(m_textY), 0xFFA08564);
  }
}
