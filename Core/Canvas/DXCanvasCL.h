#pragma once
// The game's canvas: a 32-bit back buffer, its own log line for a failed
// hardware device, the hook that asks for missing image packs, and the
// receiver of the run-time pack update, which also tells the avatar part
// index of the packs merged into the avatar image classes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvas.h"
#include "Core/PackIndex/IImageTableReceiver.h"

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

  int32_t CreateDevice(const DXDeviceParam* params) override;
  int32_t ChangeDevice(const uint16_t size[2]) override;
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override;
  int32_t DrawStandaloneFrame() override { return 0; }

  using DXCanvas::UpdataImageHashTable;
  // The canvas's own bucket install, then, for the avatar image classes
  // (bucket / 10 of 5 to 9, 11, 12 or 15), every pack number in order to
  // the avatar pack handler.
  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records, int32_t count,
                            const std::vector<uint32_t>& packs) override;
  // Hands the id to the pack download (set by the game shell once its pack
  // lists are loaded; it skips packs already queued or present). Nothing
  // without one; the caller asks again on its next draw.
  void RequestImagePack(uint32_t id) override;

  // Game thread, before the first pack update or image lookup.
  void SetAvatarPackHandler(PackHandler handler) { avatarPacks_ = std::move(handler); }
  void SetImagePackRequester(ImagePackRequester requester) { packRequester_ = std::move(requester); }

  // The image classes (id / 100,000,000) of avatar parts, whose packs the
  // avatar pack handler hears of.
  static bool IsAvatarBucket(uint32_t bucket) noexcept;

  // The start gate's progress: -1 when every required pack is there, else
  // 0 to 100 (the share present). Game thread writes, the loading screen
  // on the draw thread reads.
  void SetPackCheckProgress(int32_t percent) noexcept { packCheckProgress_ = percent; }
  int32_t GetPackCheckProgress() const noexcept { return packCheckProgress_; }
  // Game thread, into the game's current buffer: the screen shown while
  // the game waits for packs of the scene, at `percent` (0 to 100). A
  // frame cleared to opaque white; the loading bar and its words are the
  // loading screen's.
  virtual void DrawSceneInitScreen(int32_t percent);

  // Pictures of frames for a person to look at (the headless driver's
  // "shot"). Game thread: the next buffer the draw thread replays after the
  // request is saved from the back buffer, right after it ran, to the
  // program path (PNG). A later request replaces one not yet served.
  enum class ShotState : int32_t { None, Waiting, Saved, Failed };
  void RequestFrameShot(const std::string& programPath);
  ShotState GetFrameShotState() const noexcept { return shotState_.load(); }
  // Draw thread: the replay, then the requested picture.
  void ExecuteBuffer(CommandBuffer* buffer) override;

private:
  PackHandler avatarPacks_;
  ImagePackRequester packRequester_;
  std::atomic<int32_t> packCheckProgress_{-1};
  std::mutex shotMutex_;
  std::string shotPath_; // under shotMutex_
  std::atomic<ShotState> shotState_{ShotState::None};
};
