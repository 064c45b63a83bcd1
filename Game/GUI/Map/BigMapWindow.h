#pragma once
// The big map: one map of the world drawn into an off-screen view of
// 608 x 373 pixels (the map's big-map picture scaled to it), with the
// player's own mark, the path of its automatic walk and its team's marks
// while the shown map is the map it stands on, and the safe, stall and
// revive zones whose boxes are checked. The mouse over the view ("BigMapCtrl")
// shows the cell under it; a click there walks the player to that cell on the
// next frame. Beside the view: the map's name, the mouse's cell, the player's
// cell, and a list of the map's exits and NPCs or of the players nearby.
//
// The shown map's content (BigMapWindowLists.cpp), rebuilt with each choice
// of map: its exits (one per destination name, the first in the Jump table's
// order) and its NPCs (once each, with their first placement in the
// placement store's key order, unless kept off the big map), both sorted by
// name as GB2312 bytes; NPC marks (their names under the mouse), the exit
// labels of the Mapicon table and the monster-area icons of the MonsInfo
// table (children of "BigMapCtrl" with their texts as tips). A double click
// on a listed exit or NPC walks there (current map only); a right click on a
// listed player shows the name menu, which the window owns.
//
// Three frames of coordinates: cells of the map; picture pixels of the
// big-map picture (scale: picture pixels per cell); view pixels of the view
// (zoom: view pixels per picture pixel), which are also the mouse positions
// in "BigMapCtrl". Every conversion truncates towards zero after each step.
// Zoom and scale keep their last good values while the picture is not loaded
// yet or the map has no cells.
//
// The view is drawn into a target buffer of its own on the first frame, on
// every tenth frame after, and on the frame after a mouse move over it; the
// draw thread replays the newest one. DrawM only draws the finished view and
// the mouse-cell label.
//
// Made by the form manager ("BigMapWindow"); its destructor frees the slot
// while it still holds this window. Game thread only. Failures: the
// catch-all convention ("BigMapWindow::<operation>", int 0 thrown on).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Canvas/CanvasRect.h"
#include "GUI/src/RDPoint.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/WorldPlaceRecords.h"

class ICanvas;
class OtherHeaderMenu;
class RDWnd2DEditCL;
class RDWnd2DListBoxCL;
class RDWnd2DImageCL;
class RenderTargetImage;
class RoleCL;
struct BigMapRequest;

class BigMapWindow : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kX = 86;
  static constexpr int32_t kY = 78;
  static constexpr int32_t kViewWidth = 608;
  static constexpr int32_t kViewHeight = 373;
  // Where the view stands in the window ("BigMapCtrl" lies over it).
  static constexpr int32_t kViewX = 12;
  static constexpr int32_t kViewY = 101;
  static constexpr uint32_t kRedrawEvery = 10;
  static constexpr uint32_t kWindowStyle = 0x100u;

  static constexpr uint32_t kCheckLabelColour = 0xFFFEE24Eu;
  static constexpr uint32_t kMapNameColour = 0xFFD49533u;
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;
  static constexpr uint32_t kBlockedColour = 0xFFF04140u;
  static constexpr uint32_t kSafeZoneColour = 0x6400FF00u;
  static constexpr uint32_t kStallZoneColour = 0x640000FFu;
  static constexpr uint32_t kReliveZoneColour = 0x64FFFF00u;
  static constexpr uint32_t kTeamColour = 0xFF16E2ABu;

  static constexpr uint32_t kOwnMarkImage = 1900500011u;
  static constexpr uint32_t kTeamMarkImage = 1900500082u;
  static constexpr uint32_t kPathEndImage = 1900900041u;
  static constexpr uint32_t kPathDotImage = 1900900042u;
  // The square drawn in place of a mark image that is missing.
  static constexpr int32_t kMarkFallbackSize = 3;

  // Region kinds shown (bits of the filter).
  static constexpr int32_t kSafeZone = 0;
  static constexpr int32_t kStallZone = 1;
  static constexpr int32_t kReliveZone = 3;

  // The mouse-cell label: its height, the width of a character, its lift.
  static constexpr int32_t kLabelCharWidth = 6;
  static constexpr int32_t kLabelHeight = 12;

  // The list's two tabs.
  static constexpr int32_t kExitsAndNpcs = 0;
  static constexpr int32_t kNearbyPlayers = 2;
  static constexpr size_t kMaxNearbyPlayers = 31;
  static constexpr uint32_t kExitRowColour = 0xFF00FFFFu;
  static constexpr uint32_t kNpcMarkColour = 0xFF79FF35u;
  static constexpr uint32_t kLabelColour = 0xFFFFF000u;
  static constexpr const char* kExitLabelFont = "SIMLI18";
  // What an exit's row ends in.
  static constexpr std::string_view kExitSuffix = "跳转点";

  // The placement store the big maps read (null: the process's own); the
  // caller keeps it alive while a big map may read it.
  static void SetPlacementStore(const CMonsterNPCDataMgr* store);
  static const CMonsterNPCDataMgr& Placements();

  explicit BigMapWindow(const std::string& name);
  ~BigMapWindow() override;

  // Chooses the map (the request's key; the current map when null) and
  // rebuilds the window for it. Nothing while no map is loaded; a map the
  // Map table does not hold empties the name and keeps everything else.
  void UpdateBigMapUI(const BigMapRequest* selection);
  // Measures the picture against the map's size (from the map file's header).
  void InitBigMapInfo(const std::string& terrainKey, int32_t pictureId);

  void UpDatedataM() override;
  bool DrawM(ICanvas* canvas) override;

  // The view image of one frame: the picture, then the layers.
  void RenderView();
  void RenderTrack();
  void RenderNPC();
  void RenderRegion();
  // `role` null: the local player.
  void RenderPlayer(RoleCL* role);
  void RenderPlayerInTeam();
  void RenderJumpName();
  void RenderNPCItem(const MapMarker& placement);

  // ---- the shown map's content ----
  // The exits, the NPCs, the list and the monster-area icons of the shown
  // map (the end of UpdateBigMapUI).
  void RebuildContent();
  void SortListByName();
  void DoNPCFilterBtn_OnLButtonUp();
  void UpdateMonsInfo();
  bool LBDbClick_IsJumpPoint(const std::string& text) const;

  // ---- coordinates ----
  RDPoint LogicGridCoordToMapCoord(int32_t x, int32_t y) const;
  RDPoint MapCoordToClientCoord(int32_t x, int32_t y) const;
  RDPoint MapCoordToLogicGridCoord(int32_t x, int32_t y) const;
  RDPoint ClientCoordToLogicGridCoord(int32_t x, int32_t y) const;
  // The mouse-move path: one conversion from view pixels to cells.
  RDPoint MouseCoordToLogicGridCoord(int32_t x, int32_t y) const;
  // The view point of a cell (picture pixels, then view pixels).
  RDPoint LogicGridCoordToClientCoord(int32_t x, int32_t y) const;
  // {left, top, right, bottom} of a cell rectangle in view pixels.
  CanvasFill GetRegionRenderRect(int32_t left, int32_t top, int32_t width, int32_t height) const;
  // The local player's cell; (0, 0) without one.
  static RDPoint GetPlayerLogicGridPos();

  // Stores the walk handed to the player on the next frame: the cell under
  // view point (x, y) when both cells are -1, else the given cell.
  void MoveToHandler(int32_t x, int32_t y, int32_t cellX, int32_t cellY, int32_t kind);
  bool IsRegionShow(int32_t kind) const;

  // ---- state, as the frame and the tests read it ----
  float GetZoomX() const { return zoomX_; }
  float GetZoomY() const { return zoomY_; }
  float GetScaleX() const { return scaleX_; }
  float GetScaleY() const { return scaleY_; }
  const std::string& GetShownMap() const { return shownMap_; }
  int32_t GetPictureId() const { return pictureId_; }
  bool IsCurrentMap() const { return currentMap_; }
  RDPoint GetMouseCell() const { return {mouseCellX_, mouseCellY_}; }
  struct PendingWalk {
    int32_t x = -1, y = -1, kind = -1;
  };
  PendingWalk GetPendingWalk() const { return pending_; }
  uint32_t GetRegionFilter() const { return regionFilter_; }
  RenderTargetImage* GetViewImage() const { return view_.get(); }
  const std::vector<JumpRecord>& GetExits() const { return exits_; }
  const std::vector<NpcRecord>& GetNpcs() const { return npcs_; }
  const std::map<std::string, MapMarker>& GetNpcPlacements() const { return placements_; }
  int32_t GetListTab() const { return listTab_; }
  // The name menu, null once it is gone.
  OtherHeaderMenu* GetMenu() const;

protected:
  void ReleaseCanvasImagesM() override;

private:
  void BindButton(const char* child, void (BigMapWindow::*handler)(EventDataD));
  void PrepareCheck(const char* child, const char* label, void (BigMapWindow::*handler)(EventDataD));
  void ReliveCB_OnLButtonUp(EventDataD event);
  void StallCB_OnLButtonUp(EventDataD event);
  void SafeCB_OnLButtonUp(EventDataD event);
  void TeamCB_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);
  void WorldMapBtn_OnLButtonUp(EventDataD event);
  void BigMapCtrl_OnMouseMove(EventDataD event);
  void BigMapCtrl_OnLButtonUp(EventDataD event);
  void NPCFilterBtn_OnLButtonUp(EventDataD event);
  void NearbyPlayerFilterBtn_OnLButtonUp(EventDataD event);
  void NPCListBox_OnLButtonDbClick(EventDataD event);
  void MonsNPCListBox_OnRButtonUP(EventDataD event);
  // The tab buttons' pressed look follows the list's tab.
  void SetTabPushed();
  // An NPC's square at its cell's view point, its name while the mouse is
  // over the square.
  void DrawNpcMark(int64_t cellX, int64_t cellY, const std::string& name);
  void FlipRegion(const EventDataD& event, int32_t kind);
  // The colour of a cell's label: blocked cells of the current map red.
  uint32_t CellColour(int32_t x, int32_t y) const;
  // The square rule of the own and team marks at a cell's view point.
  void DrawMark(ICanvas& canvas, int32_t cellX, int32_t cellY, uint32_t image, uint32_t fallback);
  // Takes the picture's size into the zoom and the scale once it is loaded.
  void UpdateZoom();
  void SetRolePosText(int32_t x, int32_t y);

  ICanvas* canvas_ = nullptr;
  RDWnd2DEditCL* mapNameEdit_ = nullptr;
  RDWnd2DEditCL* mousePosEdit_ = nullptr;
  RDWnd2DEditCL* rolePosEdit_ = nullptr;
  RDWnd2DImageCL* mapCtrl_ = nullptr;
  RDWnd2DListBoxCL* list_ = nullptr;
  std::vector<JumpRecord> exits_;
  std::vector<NpcRecord> npcs_;
  std::map<std::string, MapMarker> placements_;
  // What the view draws of them, settled at the rebuild: each placement's
  // cell and its NPC's name in key order, and the exit labels of the map.
  struct Label {
    int64_t x = 0, y = 0; // cells
    std::string text;
  };
  std::vector<Label> npcMarks_;
  std::vector<Label> exitLabels_;
  std::unique_ptr<RenderTargetImage> view_;
  uint32_t frame_ = 0;
  float zoomX_ = 1.0f;
  float zoomY_ = 1.0f;
  uint32_t regionFilter_ = 0;
  int32_t listTab_ = kExitsAndNpcs;
  bool currentMap_ = true;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  // The shown map's size in cells, from its file's header (0 when unknown):
  // the scale follows the picture once it has loaded.
  int32_t mapWidth_ = 0;
  int32_t mapHeight_ = 0;
  std::string shownMap_;
  int32_t pictureId_ = 0;
  int32_t mouseCellX_ = -1;
  int32_t mouseCellY_ = -1;
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  PendingWalk pending_;
  // What "RolePosEdit" shows: set again only when the cell changes.
  RDPoint rolePos_{-1, -1};
  bool rolePosShown_ = false;
  OtherHeaderMenu* menu_ = nullptr;
  uint32_t menuHandle_ = 0;
};
