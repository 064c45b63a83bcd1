#pragma once
// The mini map in the top right corner. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "LittleMap".
// A missing layout throws from the constructor (int 0).
//
// It shows a 147 x 127 window onto the current map's small picture centred
// on the local player, with a dot per living monster, other player and NPC
// (NPC names above their dots) and the player's own marker; the map's name,
// the player's cell and region kind, and the latency as an icon and hint.
// The picture is drawn off-screen on every tenth frame only, and only while
// unfolded; every frame draws the finished image. The fold state is the
// entry's user data in the window position store ("FALSE": folded).
//
// It owns the latency worker (CPingTimeThread): started with the map,
// triggered every ten seconds, stopped and joined when the map goes. The
// worker only writes ClientEnvCL::ping, read here once a frame. Everything
// else runs on the game thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasRect.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/CPingTimeThread.h"

class DXCanvas;
class IRDFont;
class RenderTargetImage;

class LittleMap : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kViewWidth = 147;
  static constexpr int32_t kViewHeight = 127;
  // Where the finished image stands in the window.
  static constexpr int32_t kImageX = 62;
  static constexpr int32_t kImageY = 28;
  static constexpr uint32_t kCampaignTimer = 1;
  static constexpr uint32_t kPingTimer = 2;
  static constexpr int32_t kCampaignInterval = 200;
  static constexpr int32_t kPingInterval = 10000;
  static constexpr int32_t kPingTimeoutMs = 500;
  static constexpr uint32_t kRedrawEvery = 10;

  static constexpr uint32_t kNetSmoothImage = 0x71475471u;
  static constexpr uint32_t kNetBusyImage = 0x71475474u;
  static constexpr uint32_t kNetCongestedImage = 0x71475470u;
  static constexpr uint32_t kUnfoldedImage = 0x71475464u;
  static constexpr uint32_t kFoldedImage = 0x71475460u;
  static constexpr uint32_t kSelfMarkerImage = 0x7147542Bu;

  static constexpr uint32_t kMonsterColour = 0xFFF04140u;
  static constexpr uint32_t kPlayerColour = 0xFFFCDC04u;
  static constexpr uint32_t kNpcColour = 0xFF79FF35u;
  static constexpr uint32_t kNpcNameColour = 0xFFDEC77Bu;
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;

  static constexpr const char* kCampaignReminder = "新活动提醒";
  static constexpr const char* kHelpBox = "游戏帮助";

  LittleMap(const std::string& name, RDWnd2DBaseCL* parent);
  ~LittleMap() override;

  // The worker's ping operation for maps made from now on (PingHosts when
  // empty): tests give a recording one.
  static void SetPingOperation(CPingTimeThread::PingOperation ping);

  // The map of that key in the Map table: its display name when it has one
  // (else the name stays), then the texts.
  void UpdateMapInfo(const char* mapKey);
  void UpdateMapInfoAndPlayerPos();
  void UpdataZoneInfo();
  // Applies the fold state to the children.
  void ShowLittleMap();

  void UpDatedataM() override;
  bool DrawM(ICanvas* canvas) override;
  // The off-screen drawing of the map and its markers (every tenth frame
  // while unfolded runs it).
  void Redraw();
  virtual void OnTimer(uint32_t id);

  bool IsUnfolded() const { return unfolded_ != 0; }
  const std::string& GetMapName() const { return mapName_; }
  RenderTargetImage* GetMapImage() const { return image_.get(); }
  int32_t GetShiftX() const { return shiftX_; }
  int32_t GetShiftY() const { return shiftY_; }

protected:
  void ReleaseCanvasImagesM() override;

private:
  void BindButton(const char* child, void (LittleMap::*handler)(EventDataD));
  void ShowLittleMap_OnLButtonUp(EventDataD event);
  void BigMap_OnLButtonUp(EventDataD event);
  void ShowVip_OnLButtonUp(EventDataD event);
  void ShowRank_OnLButtonUp(EventDataD event);
  void ShowCampaign_OnLButtonUp(EventDataD event);
  void ShowHelp_OnLButtonUp(EventDataD event);
  void ShowAid_OnLButtonUp(EventDataD event);
  void ShowAchieve_OnLButtonUp(EventDataD event);

  void UpdateLatency();
  // The off-screen image on the current canvas, made when missing.
  RenderTargetImage* Image();
  // Redraw's drawing, into the target buffer (both not null).
  void DrawImage(DXCanvas* canvas, RenderTargetImage* image);
  void SetChildText(const char* child, const std::string& text);

  std::unique_ptr<RenderTargetImage> image_;
  uint32_t mapImageId_ = 0;
  uint32_t frame_ = 0;
  int32_t shiftX_ = 0;
  int32_t shiftY_ = 0;
  int32_t unfolded_ = 1;
  std::string mapName_;
  int32_t lastCellX_ = 0;
  int32_t lastCellY_ = 0;
  // d * size / cells (truncated) for every cell distance d on the map,
  // kept while the picture and the map keep their sizes: the redraw places
  // hundreds of roles and a division each way per role would dominate it.
  struct ScaleTable {
    int64_t size = -1, cells = -1;
    std::vector<int32_t> byDistance; // index d + cells - 1
    int64_t Scale(int64_t d) const;
    void Prepare(int64_t newSize, int64_t newCells);
  };
  ScaleTable scaleX_;
  ScaleTable scaleY_;
  // Room for the dots of the monsters, then of the players, gathered and
  // recorded in one go; it only grows.
  std::vector<CanvasFill> dots_;
  // Each NPC's name label (its first line in the canvas's text codes and
  // its width in the font), in the order of the scene's NPC places: remade
  // only when the place's stamp (another NPC there, or a new name) or the
  // font changes.
  struct NpcLabel {
    uint64_t stamp = 0;         // of the place it was made for; 0: none
    std::vector<uint16_t> wide; // 0-terminated
    int32_t bytes = 0, units = 0, width = 0;
  };
  static void MakeNpcLabel(NpcLabel& entry, const std::string& name, DXCanvas& canvas, IRDFont& font);
  std::vector<NpcLabel> npcLabels_;
  const IRDFont* labelFont_ = nullptr;
  std::unique_ptr<CPingTimeThread> ping_;
  int32_t lastPing_ = 0;
  bool helpMissingLogged_ = false;
};
