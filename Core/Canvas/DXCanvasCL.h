#pragma once
// The game's canvas: its device attempts, the loading screens shown while
// packs are prepared or downloaded (animated backgrounds, tips, progress
// bar, the logo shown once when the start gate opens, and the game's
// scene-initialisation screen), the hook that asks for missing image packs,
// and the receiver of the run-time pack update, which also tells the avatar
// part index of the packs merged into the avatar image classes.
//
// Threads: the loading screen of the pack check is drawn by the draw thread
// into the canvas's own loading buffer (DrawStandaloneFrame, in place of the
// game's frames until the logo has faded out); the scene-initialisation
// screen by the game thread into the game's buffer. Their animation state
// is guarded by loadingMutex_, so either thread may draw. The start gate's
// ready mark and the pack-check progress are atomic; the loading source and
// the tips are set on the game thread before the draw thread first needs
// them (they are read under loadingMutex_).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/PackIndex/IImageTableReceiver.h"
#include "Platform/Window/GlContext.h"

class DXCanvasCL : public DXCanvas, public IImageTableReceiver {
public:
  using DXCanvas::DXCanvas;
  // Ends the draw thread first: it calls this class's overrides, which use
  // its members.
  ~DXCanvasCL() override;
  // Takes a pack number.
  using PackHandler = std::function<void(uint32_t pack)>;
  // Takes the id of an image that no loaded pack holds.
  using ImagePackRequester = std::function<void(uint32_t id)>;
  // Makes (or returns) the window's GL context for one device attempt; null
  // when it cannot.
  using ContextFactory = std::function<Wnd::GlContext*(const Wnd::GlContextRequest& request)>;

  // What the loading screen needs of the game: the pack store's preparation
  // progress (0-100 merging packs, 100-200 initialising) and a random number
  // strictly between -n and n. Both are called under the loading lock on
  // whichever thread draws, so the generator must be one that only the
  // loading screen uses.
  struct LoadingSource {
    std::function<int32_t()> preparation;
    std::function<int32_t(int32_t n)> random;
  };

  static constexpr int32_t kBackgrounds = 5;
  static constexpr uint32_t kChangeAfterMs = 30000;
  static constexpr int32_t kLogoWidth = 1024;
  static constexpr int32_t kLogoHeight = 768;
  // The no-tip value: no tip is available.
  static constexpr int32_t kNoTip = -2;
  static constexpr int32_t kTipNotPicked = -1;

  // Four attempts, stopping at the first that gives a device: a 3.3 core
  // context with a 16-bit depth buffer and a 32-bit back buffer (failure
  // logged "创建硬加速设件备失败"); a context without depth or profile demands
  // (failure logged "创建固定图像格式设备失败"); the driver's default visual with
  // the display's back-buffer format; the driver's software rasteriser with
  // cleared parameters (the window's size, no depth buffer). 0 when all
  // four fail, with no device left.
  int32_t CreateDevice(const DXDeviceParam* params) override;
  using DXCanvas::ChangeDevice;
  int32_t ChangeDevice(const uint16_t size[2]) override;
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override;
  // Draw thread, every pass: the loading screen while it is due (paced to
  // one frame per 17 ms of the tick). Non-zero while it stands in for the
  // game's frames.
  int32_t DrawStandaloneFrame() override;

  using DXCanvas::UpdataImageHashTable;
  // The canvas's own bucket install, then, for the avatar image classes
  // (bucket / 10 of 5 to 9, 11, 12 or 15), every pack number in order to
  // the avatar pack handler.
  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records, int32_t count,
                            const std::vector<uint32_t>& packs) override;
  // Hands the id to the pack requester (set by the game shell to its pack
  // rule). Nothing without one; the caller asks again on its next draw.
  void RequestImagePack(uint32_t id) override;

  // Game thread, before the first pack update or image lookup.
  void SetAvatarPackHandler(PackHandler handler) { avatarPacks_ = std::move(handler); }
  void SetImagePackRequester(ImagePackRequester requester) { packRequester_ = std::move(requester); }
  // Before Init; without one the window's own context is asked.
  void SetContextFactory(ContextFactory factory) { contextFactory_ = std::move(factory); }
  // Game thread, at start-up: draws the two first backgrounds from the
  // source's generator.
  void SetLoadingSource(LoadingSource source);
  // Game thread: the loading tips (GB2312), copied. Fewer than two: no tip.
  void SetLoadingTips(const std::vector<const char*>& tips);

  // The start gate: -1 no check, else the percent of required packs present.
  void SetPackCheckProgress(int32_t percent) noexcept { packCheckProgress_ = percent; }
  int32_t GetPackCheckProgress() const noexcept { return packCheckProgress_.load(); }

  // Draw thread (or a test): one loading frame into the loading buffer,
  // executed at once. False, drawing nothing, once the logo has faded out.
  bool DrawLoadingHook();
  // Game thread: the scene-initialisation screen into the game's current
  // buffer, with the bar at percent / 100 (virtual: tests record it).
  virtual void DrawSceneInitScreen(int32_t percent);
  // Game thread: backgrounds, tips, bar and text into `buffer` (the current
  // buffer when null), with one animation step.
  void DrawLoadingScreen(float fraction, const char* text, CommandBuffer* buffer);
  // Game thread: one tip, wrapped at 0.8 x the logical width with the
  // widths of "SIMLI18", into `buffer` (the current buffer when null).
  void DrawTip(const char* tip, int32_t alpha, CommandBuffer* buffer);

  // The image classes (id / 100,000,000) of avatar parts, whose packs the
  // avatar pack handler hears of.
  static bool IsAvatarBucket(uint32_t bucket) noexcept;

  // What the loading screen shows now, for tests and diagnostics.
  struct LoadingState {
    int32_t logoAlpha = 0;
    bool logoFadingIn = true;
    int32_t currentBackground = 0;
    int32_t nextBackground = 1;
    int32_t currentTip = kTipNotPicked;
    int32_t nextTip = kTipNotPicked;
    bool downloadSeen = false;
    bool showCurrentTip = false;
    bool showTips = false;
    int32_t crossFade = 255;
    uint32_t lastChange = 0;
    bool changing = false;
    int32_t pulse = 255;
    bool pulseFalling = false;
  };
  LoadingState GetLoadingState();
  CommandBuffer* GetLoadingBuffer() noexcept { return loadingBuffer_.get(); }

  // Pictures of frames for a person to look at (the headless driver's
  // "shot"). Game thread: the first frame the game records after the
  // request (or the next loading frame) is saved from the back buffer,
  // right after the draw thread ran it, to the program path (PNG); frames
  // recorded before the request and still waiting are passed over. A later
  // request replaces one not yet served.
  enum class ShotState : int32_t { None, Waiting, Saved, Failed };
  void RequestFrameShot(const std::string& programPath);
  ShotState GetFrameShotState() const noexcept { return shotState_.load(); }
  // Whole frames the draw thread has drawn (render targets not counted).
  uint32_t DrawnFrames() const noexcept { return drawnFrames_.load(std::memory_order_relaxed); }
  // Draw thread: the replay, then the requested picture.
  void ExecuteBuffer(CommandBuffer* buffer) override;

private:
  // Under loadingMutex_.
  void AnimationStep();
  int32_t Random(int32_t n);
  int32_t PickTip();
  void DrawScreenLocked(float fraction, const char* text, CommandBuffer* b, IRDFont* measure,
                        const std::string& restoreFont);
  void DrawTipLocked(const std::string& tip, int32_t alpha, CommandBuffer* b, IRDFont* measure);
  // An image file centred at (x, y), `width` pixels of it from the left
  // (all when negative); nothing when it cannot be read.
  void DrawCentredFile(CommandBuffer* b, const std::string& file, float x, float y, uint32_t colour,
                       int32_t width = -1);
  // The header of a loading picture, read once it could be read.
  ImageFileInfo LoadingFileInfo(const std::string& file);
  // The "SIMLI18" font of the draw side (draw thread) or of the game side.
  IRDFont* TipFont(bool drawSide);

  PackHandler avatarPacks_;
  ImagePackRequester packRequester_;
  ContextFactory contextFactory_;

  std::mutex loadingMutex_;
  LoadingSource source_;
  std::vector<std::string> tips_;
  LoadingState state_;
  std::unique_ptr<CommandBuffer> loadingBuffer_;
  std::map<std::string, ImageFileInfo> fileInfos_;
  std::atomic<int32_t> packCheckProgress_{-1};
  std::atomic<bool> loadingEnabled_{false};
  uint32_t lastLoadingFrame_ = 0; // draw thread
  bool framesDrawn_ = false;      // draw thread
  bool loadingDone_ = false;      // draw thread
  std::mutex shotMutex_;
  std::string shotPath_;   // under shotMutex_
  uint64_t shotAfter_ = 0; // under shotMutex_: the last frame recorded before the request
  std::atomic<ShotState> shotState_{ShotState::None};
  std::atomic<uint32_t> drawnFrames_{0};
};
