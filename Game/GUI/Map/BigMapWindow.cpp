/*
 * Draws a map's picture with its path, zones and position marks into an off-screen view and shows
 * that view in a window where a click starts a walk. UpdateBigMapUI comes first: it chooses the
 * map, its picture and its size, and creates the view. From then on UpDatedataM hands over a
 * pending walk, refreshes the zoom and redraws the view at intervals, while DrawM copies the
 * finished view to the screen. Positions pass through three systems: logic grid cells, picture
 * pixels (cells times scale) and view pixels (picture pixels times zoom).
 */
#include "Game/GUI/Map/BigMapWindow.h"

#include <algorithm>

#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Util/SaturatingCast.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"
#include "Game/Seams/BigMapRequest.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/Terrain/TerrainDataServer.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

// View points of cells far off the map (a table or a server may name them)
// are held here, so that the squares and rectangles built around them stay
// in range; nothing this far out lies in the view.
constexpr int64_t kFarOut = 1 << 20;

// A value of 5,000,000 becomes 1,048,576, and its negative becomes -1,048,576. Adding or
// subtracting half a mark's size afterwards cannot overflow an int32_t.
int32_t HoldNear(int64_t v) { return int32_t(std::clamp<int64_t>(v, -kFarOut, kFarOut)); }

// The zone overlay's colour of a region kind; 0 for kinds never shown.
uint32_t ZoneColour(int32_t kind) {
  switch (kind) {
  case BigMapWindow::kSafeZone: return BigMapWindow::kSafeZoneColour;
  case BigMapWindow::kStallZone: return BigMapWindow::kStallZoneColour;
  case BigMapWindow::kReliveZone: return BigMapWindow::kReliveZoneColour;
  default: return 0;
  }
}

} // namespace

// Children are looked up by name and may be absent from the layout. Each pointer is tested before
// use and stays null if the child is absent, so the later methods have to test the members again.
BigMapWindow::BigMapWindow(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  canvas_ = RDGetUICanvas();
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndMove | Tools::kWndCloseByESC | Tools::kWndDrag, kX, kY, 0, 0);
  SetStyleM(kWindowStyle);
  PrepareCheck("ReliveCB", "复活区", &BigMapWindow::ReliveCB_OnLButtonUp);
  PrepareCheck("StallCB", "摆摊区", &BigMapWindow::StallCB_OnLButtonUp);
  // Team members are always drawn: the box changes nothing.
  BindButton("TeamCB", &BigMapWindow::TeamCB_OnLButtonUp);
  PrepareCheck("SafeCB", "安全区", &BigMapWindow::SafeCB_OnLButtonUp);
  BindButton("CloseBtn", &BigMapWindow::CloseBtn_OnLButtonUp);
  BindButton("WorldMapBtn", &BigMapWindow::WorldMapBtn_OnLButtonUp);
  BindButton("NPCFilterBtn", &BigMapWindow::NPCFilterBtn_OnLButtonUp);
  BindButton("NearbyPlayerFilterBtn", &BigMapWindow::NearbyPlayerFilterBtn_OnLButtonUp);
  SetTabPushed();
  mapNameEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("MapNameEdit"));
  if (mapNameEdit_ != nullptr) {
    mapNameEdit_->SetTextColor(kMapNameColour);
    mapNameEdit_->SetEnableM(false);
  }
  mousePosEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("MousePosEdit"));
  if (mousePosEdit_ != nullptr)
    mousePosEdit_->SetEnableM(false);
  rolePosEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("RolePosEdit"));
  if (rolePosEdit_ != nullptr)
    rolePosEdit_->SetEnableM(false);
  mapCtrl_ = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("BigMapCtrl"));
  if (mapCtrl_ != nullptr) {
    mapCtrl_->SetCheckPoint(0);
    mapCtrl_->AddLButtonUpCB(WndEventCB(this, &BigMapWindow::BigMapCtrl_OnLButtonUp));
    mapCtrl_->SetEventHandler1009(WndEventCB(this, &BigMapWindow::BigMapCtrl_OnMouseMove));
  }
  list_ = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("MonsNPCNearbyPlayerLB"));
  if (list_ != nullptr) {
    list_->AddLButtonDblClkCB(WndEventCB(this, &BigMapWindow::NPCListBox_OnLButtonDbClick));
    list_->AddRButtonUpCB(WndEventCB(this, &BigMapWindow::MonsNPCListBox_OnRButtonUP));
  }
  // The name menu: no parent, the window's own.
  menu_ = new OtherHeaderMenu("OtherHeaderMenu");
  menu_->SetVisibleM(false);
  menuHandle_ = menu_->GetHandle();
  SetShowEffect(true);
  RD_CATCH("BigMapWindow::BigMapWindow")
}

// The menu has no parent, so this window has to let it go itself. It is reached through GetMenu(),
// which may answer null, and is released when idle instead of being deleted on the spot.
// Exceptions are caught here because one leaving a destructor would end the program.
BigMapWindow::~BigMapWindow() {
  RD_TRY
  if (OtherHeaderMenu* menu = GetMenu())
    menu->ReleaseWhenIdle();
  menu_ = nullptr;
  WindowPattern::PlayCloseSound();
  view_.reset();
  GUIFormManager::GetInstance()->ReleaseBigMapWindow(this);
  RD_CATCH_IN_DESTRUCTOR("BigMapWindow::~BigMapWindow")
}

// After this there is nothing to draw into or copy from: UpDatedataM and DrawM test view_ and skip
// the map. UpdateBigMapUI creates a new view when it finds none.
void BigMapWindow::ReleaseCanvasImagesM() { view_.reset(); }

void BigMapWindow::BindButton(const char* child, void (BigMapWindow::*handler)(EventDataD)) {
  if (auto* control = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
    control->AddLButtonUpCB(WndEventCB(this, handler));
}

// Wires, labels and colours one zone box. A missing box or a child of another type is passed over,
// and its zone then simply has no switch.
void BigMapWindow::PrepareCheck(const char* child, const char* label, void (BigMapWindow::*handler)(EventDataD)) {
  auto* box = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM(child));
  if (box == nullptr)
    return;
  box->AddLButtonUpCB(WndEventCB(this, handler));
  box->SetTitleM(label);
  box->SetTextColor(kCheckLabelColour);
}

// ---- choosing the map ----

void BigMapWindow::UpdateBigMapUI(const BigMapRequest* selection) {
  RD_TRY
  canvas_ = RDGetUICanvas();
  // Without a loaded terrain nothing is changed, and the window keeps the map it showed before.
  GameSence* scene = GameSence::Instance();
  if (scene == nullptr || scene->GetTerrain() == nullptr)
    return;
  // No selection means the map the player is on.
  shownMap_ = selection != nullptr ? selection->mapKey : scene->GetCurMapName();
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  const MapRecord* row = maps != nullptr ? maps->FindByKeyName<MapRecord>(shownMap_) : nullptr;
  if (row == nullptr) {
    // Picture 0 stands for no picture; UpdateZoom returns early on it and leaves zoom and scale
    // alone.
    pictureId_ = 0;
    if (mapNameEdit_ != nullptr)
      mapNameEdit_->SetTextM("");
    return;
  }
  pictureId_ = row->MiniMap;
  // The Logic field, not the map's own key, names the terrain whose size is needed.
  InitBigMapInfo(std::string(RecordFieldText(row->Logic)), pictureId_);
  if (!view_)
    if (auto* canvas = dynamic_cast<DXCanvas*>(canvas_)) {
      // The view has a fixed size, so one target serves every map and is made just once until it
      // is released. On a canvas that is not a DXCanvas view_ stays null.
      view_ = std::make_unique<RenderTargetImage>(1);
      view_->Create(canvas, kViewWidth, kViewHeight, 1);
      SetHoldsCanvasImages(true);
    }
  // This flag gates whatever depends on the player's own surroundings: walking by click, the path,
  // the own and team marks, and the colour of blocked cells.
  currentMap_ = shownMap_ == scene->GetCurMapName();
  if (mapNameEdit_ != nullptr)
    mapNameEdit_->SetTextM(std::string(RecordFieldText(row->Name)));
  RebuildContent();
  // Another map, or the first: drawn with the next frame.
  frame_ = 0;
  RD_CATCH("BigMapWindow::UpdateBigMapUI")
}

// Finds the map's size in cells and from it the scale, in picture pixels per cell: a picture 1024
// wide for a map of 512 cells gives a scaleX_ of 2.0. UpdateZoom repeats the scale part later, for
// pictures that were not loaded yet.
void BigMapWindow::InitBigMapInfo(const std::string& terrainKey, int32_t pictureId) {
  RD_TRY
  // The map the player stands on is loaded already; another one's size is
  // read from its file's header alone (loading the whole map would stall
  // the frame).
  GameSence* scene = GameSence::Instance();
  TerrainCL* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  const MapRecord* current =
      terrain != nullptr && maps != nullptr ? maps->FindByKeyName<MapRecord>(scene->GetCurMapName()) : nullptr;
  TerrainDataServer header;
  std::string path;
  // Terrain keys are compared, so a different map that uses the same terrain also takes its size
  // from the loaded one. The file is looked up only when this comparison fails.
  if (current != nullptr && RecordFieldText(current->Logic) == terrainKey) {
    mapWidth_ = terrain->GetWidth();
    mapHeight_ = terrain->GetHeight();
  } else if (path = Tools::GetTerrainPathByKeyname(terrainKey); !path.empty() && header.ReadHeader(path) != 0) {
    mapWidth_ = header.GetWidth();
    mapHeight_ = header.GetHeight();
  } else {
    // A size of 0 marks the map as unreadable. The divisions below and in UpdateZoom test for it,
    // so the last scale stays in use.
    mapWidth_ = mapHeight_ = 0;
  }
  RDSmartPtr<ITexture> picture = canvas_ != nullptr ? canvas_->GetTexture(uint32_t(pictureId)) : RDSmartPtr<ITexture>();
  // A picture still loading answers a size of 0: the scale keeps its value.
  if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0 && mapWidth_ > 0 && mapHeight_ > 0) {
    scaleX_ = float(picture->GetWidth()) / float(mapWidth_);
    scaleY_ = float(picture->GetHeight()) / float(mapHeight_);
  }
  RD_CATCH("BigMapWindow::InitBigMapInfo")
}

// ---- coordinates ----

RDPoint BigMapWindow::LogicGridCoordToMapCoord(int32_t x, int32_t y) const {
  // Cell to picture pixel: with a scale of 2.0, cell 100 lies at picture pixel 200. The conversion
  // saturates, so a huge cell number ends at the int32_t limit instead of overflowing.
  return {SaturatingInt32(scaleX_ * float(x)), SaturatingInt32(scaleY_ * float(y))};
}

RDPoint BigMapWindow::MapCoordToClientCoord(int32_t x, int32_t y) const {
  // Picture pixel to view pixel: with a zoom of 0.5, picture pixel 200 lies at view pixel 100.
  return {SaturatingInt32(float(x) * zoomX_), SaturatingInt32(float(y) * zoomY_)};
}

// The inverse of LogicGridCoordToMapCoord; with a scale of 2.0, picture pixel 200 is cell 100
// again.
RDPoint BigMapWindow::MapCoordToLogicGridCoord(int32_t x, int32_t y) const {
  return {SaturatingInt32(float(x) / scaleX_), SaturatingInt32(float(y) / scaleY_)};
}

// Undoes zoom and scale in two steps, with the picture position made a whole number in between.
// MoveToHandler uses it for clicks.
RDPoint BigMapWindow::ClientCoordToLogicGridCoord(int32_t x, int32_t y) const {
  const RDPoint picture{SaturatingInt32(float(x) / zoomX_), SaturatingInt32(float(y) / zoomY_)};
  return MapCoordToLogicGridCoord(picture.x, picture.y);
}

RDPoint BigMapWindow::MouseCoordToLogicGridCoord(int32_t x, int32_t y) const {
  // Divides once by the combined factor, with no whole picture pixel in between: at scale 2.0 and
  // zoom 0.5 the factor is 1.0, and view pixel 300 is cell 300. The mouse handler uses it for the
  // cell it shows.
  return {SaturatingInt32(float(x) / (scaleX_ * zoomX_)), SaturatingInt32(float(y) / (scaleY_ * zoomY_))};
}

RDPoint BigMapWindow::LogicGridCoordToClientCoord(int32_t x, int32_t y) const {
  const RDPoint picture = LogicGridCoordToMapCoord(x, y);
  return MapCoordToClientCoord(picture.x, picture.y);
}

// Converts both corners instead of the corner and the size, so zones that touch on the grid also
// touch in the view. At scale 2 and zoom 1.5, left 10 and width 5 give 30 to 45, and a neighbour
// starting at cell 15 starts at 45 too.
CanvasFill BigMapWindow::GetRegionRenderRect(int32_t left, int32_t top, int32_t width, int32_t height) const {
  const RDPoint from = LogicGridCoordToClientCoord(left, top);
  // The sums are made in 64 bits and then clamped, because a left edge close to INT32_MAX plus a
  // width would overflow 32 bits.
  const RDPoint to =
      LogicGridCoordToClientCoord(int32_t(std::clamp<int64_t>(int64_t(left) + width, INT32_MIN, INT32_MAX)),
                                  int32_t(std::clamp<int64_t>(int64_t(top) + height, INT32_MIN, INT32_MAX)));
  return {from.x, from.y, to.x, to.y, 0};
}

RDPoint BigMapWindow::GetPlayerLogicGridPos() {
  // (0, 0) is also the answer when there is no player, so a caller that must tell the two apart
  // has to test GetPlayerSelf() itself.
  GameSence* scene = GameSence::Instance();
  if (scene == nullptr || !scene->GetPlayerSelf())
    return {0, 0};
  return {scene->GetPlayerSelfGridX(), scene->GetPlayerSelfGridY()};
}

// ---- walking and zones ----

void BigMapWindow::MoveToHandler(int32_t x, int32_t y, int32_t cellX, int32_t cellY, int32_t kind) {
  RD_TRY
  if (cellX == -1 && cellY == -1) {
    // A cell of (-1, -1) says that the caller only knows the position in the view, and the cell is
    // worked out from x and y.
    const RDPoint cell = ClientCoordToLogicGridCoord(x, y);
    cellX = cell.x;
    cellY = cell.y;
  }
  // The walk is only noted here and starts in the next UpDatedataM. A second click before then
  // replaces the first.
  pending_ = {cellX, cellY, kind};
  RD_CATCH("BigMapWindow::MoveToHandler")
}

bool BigMapWindow::IsRegionShow(int32_t kind) const {
  // The range is tested before the shift, since shifting by a negative count is undefined. Kind 2,
  // for example, tests the bit with value 4.
  if (kind < 0 || kind > 5)
    return false;
  return (regionFilter_ & (1u << kind)) != 0;
}

// Each accepted release flips the kind's bit without reading the box's own state, so box and
// filter agree only if they started out alike. No redraw is forced; the zone appears or vanishes
// with the next redraw of the view.
void BigMapWindow::FlipRegion(const EventDataD& event, int32_t kind) {
  if (ReleasedInsideSender(event))
    regionFilter_ ^= 1u << kind;
}

void BigMapWindow::ReliveCB_OnLButtonUp(EventDataD event) {
  RD_TRY
  FlipRegion(event, kReliveZone);
  RD_CATCH("BigMapWindow::ReliveCB_OnLButtonUp")
}

void BigMapWindow::StallCB_OnLButtonUp(EventDataD event) {
  RD_TRY
  FlipRegion(event, kStallZone);
  RD_CATCH("BigMapWindow::StallCB_OnLButtonUp")
}

void BigMapWindow::SafeCB_OnLButtonUp(EventDataD event) {
  RD_TRY
  FlipRegion(event, kSafeZone);
  RD_CATCH("BigMapWindow::SafeCB_OnLButtonUp")
}

void BigMapWindow::TeamCB_OnLButtonUp(EventDataD) {}

void BigMapWindow::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The manager is asked to close only while it still holds this very window; otherwise the
  // request would hit a different one.
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (forms->GetBigMapWindow() == this)
    forms->CloseBigMapWindow();
  RD_CATCH("BigMapWindow::CloseBtn_OnLButtonUp")
}

void BigMapWindow::WorldMapBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowWorldMapWnd();
  RD_CATCH("BigMapWindow::WorldMapBtn_OnLButtonUp")
}

// ---- the mouse ----

uint32_t BigMapWindow::CellColour(int32_t x, int32_t y) const {
  // The loaded terrain describes the player's map alone, so cells of another map are white
  // whatever lies there.
  GameSence* scene = GameSence::Instance();
  TerrainCL* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
  // The map's own walls and water, not the roles standing on a cell.
  return currentMap_ && terrain != nullptr && terrain->IsStaticBlock(x, y) != 0 ? kBlockedColour : kWhite;
}

void BigMapWindow::BigMapCtrl_OnMouseMove(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // p2 and p3 are taken as view pixels counted from the map control's corner; DrawM adds that
  // corner again to place the label.
  const RDPoint cell = MouseCoordToLogicGridCoord(event.p2, event.p3);
  mouseCellX_ = cell.x;
  mouseCellY_ = cell.y;
  mouseX_ = event.p2;
  mouseY_ = event.p3;
  if (mousePosEdit_ != nullptr) {
    char text[32];
    FormatBounded(text, sizeof text, "%d, %d", cell.x, cell.y);
    mousePosEdit_->SetTextM(text);
    mousePosEdit_->SetTextColor(CellColour(cell.x, cell.y));
  }
  // The view follows the mouse at the next frame (the NPC name under it).
  frame_ = 0;
  RD_CATCH("BigMapWindow::BigMapCtrl_OnMouseMove")
}

// The two -1 for the cell make MoveToHandler work it out from the mouse position, and the kind -1
// goes on to SetAutoMove as it is. Clicks on another map are ignored, because their cells would be
// taken for cells of the player's own map.
void BigMapWindow::BigMapCtrl_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && currentMap_)
    MoveToHandler(event.p2, event.p3, -1, -1, -1);
  RD_CATCH("BigMapWindow::BigMapCtrl_OnLButtonUp")
}

// ---- the frame ----

void BigMapWindow::UpdateZoom() {
  if (pictureId_ == 0 || canvas_ == nullptr)
    return;
  RDSmartPtr<ITexture> picture = canvas_->GetTexture(uint32_t(pictureId_));
  // A picture still loading answers a size of 0: zoom and scale keep their
  // last good values until it has one.
  if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
    return;
  const float width = float(picture->GetWidth()), height = float(picture->GetHeight());
  // Each axis has its own zoom, so the picture fills the view exactly, whatever its proportions. A
  // picture twice as wide as the view gives a zoomX_ of 0.5.
  zoomX_ = float(kViewWidth) / width;
  zoomY_ = float(kViewHeight) / height;
  // Repeated here because InitBigMapInfo may have run while the picture was still loading and had
  // no size to offer.
  if (mapWidth_ > 0 && mapHeight_ > 0) {
    scaleX_ = width / float(mapWidth_);
    scaleY_ = height / float(mapHeight_);
  }
}

void BigMapWindow::UpDatedataM() {
  RD_TRY
  if (pending_.x != -1 && pending_.y != -1) {
    // Copied and cleared before the call, so a walk is handed over once. If there is no player at
    // that moment, it is dropped and not kept for later.
    const PendingWalk walk = pending_;
    pending_ = {};
    GameSence* scene = GameSence::Instance();
    if (RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>())
      self->SetAutoMove(walk.kind, walk.x, walk.y);
  }
  // Counts the updates between two redraws. With an interval of 10, the view would be redrawn at
  // counts 0, 10 and 20; setting frame_ to 0 elsewhere brings the redraw forward to the next
  // update.
  frame_ %= kRedrawEvery;
  // Runs before RenderView, whose layers all place their marks with this zoom and scale.
  UpdateZoom();
  if (frame_ == 0 && view_ && canvas_ != nullptr)
    RenderView();
  ++frame_;
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("BigMapWindow::UpDatedataM")
}

void BigMapWindow::RenderView() {
  RD_TRY
  auto* canvas = dynamic_cast<DXCanvas*>(canvas_);
  if (canvas == nullptr || !view_ || !view_->IsCreated())
    return;
  // Into a buffer of the view's own, which the draw thread replays newest
  // first: recorded into the frame, a frame it dropped lost the redraw.
  DXCanvas::TargetScope target(*canvas);
  if (!view_->BeginRender(nullptr, 0))
    return;
  // The view is drawn from its own corner, so the shared canvas's origin is set to 0 for the time
  // being and put back at the end.
  int32_t ox = 0, oy = 0;
  canvas->GetOrigin(&ox, &oy);
  canvas->SetOrigin(0, 0);
  // Only the map picture is drawn through the canvas's scale. The old scale returns before the
  // layers, because their positions already contain the zoom and their marks are meant to keep
  // their size.
  const float scaleX = canvas->GetScaleX(), scaleY = canvas->GetScaleY();
  canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  canvas->SetScale(zoomX_, zoomY_);
  canvas->DrawImage(0, 0, uint32_t(pictureId_), 0);
  canvas->SpriteFlush();
  canvas->SetScale(scaleX, scaleY);
  canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  // Later layers cover earlier ones.
  RenderTrack();
  RenderNPC();
  RenderRegion();
  RenderPlayer(nullptr);
  RenderPlayerInTeam();
  RenderJumpName();
  canvas->SpriteFlush();
  canvas->SetOrigin(ox, oy);
  view_->EndRender();
  RD_CATCH("BigMapWindow::RenderView")
}

void BigMapWindow::RenderTrack() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!currentMap_ || canvas_ == nullptr || !self)
    return;
  canvas_->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  // Path points and the player's position are both in logic grid cells, so they can be compared
  // directly below.
  const RDPoint cell = GetPlayerLogicGridPos();
  const std::vector<PathRecord::Point>& path = self->GetPathRecord()->points;
  if (path.empty())
    return;
  // A path whose last point is the player's cell has been walked to its end, and neither dots nor
  // end mark are drawn.
  const PathRecord::Point& last = path.back();
  if (last.x == float(cell.x) && last.y == float(cell.y))
    return;
  // About three view pixels between two dots; the destination has the end
  // mark instead of a dot (a path of one point shows that mark alone). The
  // dots share one centre and one batch.
  const size_t step = size_t(std::max(1, SaturatingInt32(3.0 / double(zoomX_))));
  if (RDSmartPtr<ITexture> dot = canvas_->GetTexture(kPathDotImage)) {
    // The centre is half the dot's size, so each dot lies over its path point instead of beside
    // it.
    canvas_->SetSpriteCenter(float(dot->GetWidth() / 2), float(dot->GetHeight() / 2), 0.0f);
    // i + 1 < size() leaves out the last point, which gets the end mark. At a zoomX_ of 0.5 the
    // step is 6, so a path of 20 points has dots at 0, 6, 12 and 18. The lower limit of 1 keeps
    // the loop moving when the zoom is above 3.
    for (size_t i = 0; i + 1 < path.size(); i += step) {
      const RDPoint p = LogicGridCoordToClientCoord(SaturatingInt32(path[i].x), SaturatingInt32(path[i].y));
      canvas_->DrawTexture(HoldNear(p.x), HoldNear(p.y), dot, kWhite, 0);
    }
    canvas_->SpriteFlush();
    // The centre stays set on the canvas until it is changed, and the end mark is drawn without
    // the dot's offset.
    canvas_->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  }
  const RDPoint end = LogicGridCoordToClientCoord(SaturatingInt32(last.x), SaturatingInt32(last.y));
  canvas_->DrawImage(HoldNear(end.x), HoldNear(end.y), kPathEndImage, 0);
  canvas_->SpriteFlush();
  RD_CATCH("BigMapWindow::RenderTrack")
}

void BigMapWindow::RenderRegion() {
  RD_TRY
  if (canvas_ == nullptr || regionFilter_ == 0)
    return;
  for (const auto& [key, entry] : CRegionDataMgr::GetInstance()->GetRegions()) {
    // Kinds beyond kJump are never drawn; the others need their bit in the filter.
    if (entry.Kind > RegionEntry::kJump || !IsRegionShow(entry.Kind))
      continue;
    // A jump zone belongs to the map it leads away from, so it is matched by FromMap, the other
    // kinds by KeyName.
    const std::string& map = entry.Kind == RegionEntry::kJump ? entry.FromMap : entry.KeyName;
    if (map != shownMap_)
      continue;
    // Table positions can lie far outside the map. Each edge is held near the view separately, so
    // a zone reaching in from outside still covers its part of it.
    const CanvasFill r = GetRegionRenderRect(entry.Left, entry.Top, entry.Width, entry.Height);
    canvas_->FillRect(HoldNear(r.left), HoldNear(r.top), HoldNear(r.right), HoldNear(r.bottom), ZoneColour(entry.Kind));
  }
  canvas_->SpriteFlush();
  RD_CATCH("BigMapWindow::RenderRegion")
}

// Draws a mark centred on a cell, or a plain square while its image is not to be had. A mark 16
// wide starts 8 pixels left of and above the point. For an odd size of 5, h is 2 and the square
// runs from x - 2 to x + 3, the full 5 pixels.
void BigMapWindow::DrawMark(ICanvas& canvas, int32_t cellX, int32_t cellY, uint32_t image, uint32_t fallback) {
  const RDPoint p = LogicGridCoordToClientCoord(cellX, cellY);
  const int32_t x = HoldNear(p.x), y = HoldNear(p.y);
  RDSmartPtr<ITexture> mark = canvas.GetTexture(image);
  const int32_t s = mark ? mark->GetWidth() : kMarkFallbackSize, h = s / 2;
  if (mark)
    canvas.DrawTexture(x - h, y - h, mark, kWhite, 0);
  else
    canvas.FillRect(x - h, y - h, x - h + s, y - h + s, fallback);
}

void BigMapWindow::SetRolePosText(int32_t x, int32_t y) {
  // The text is set only when the position changes. rolePosShown_ lets the very first position
  // through, even if it equals the value rolePos_ starts with.
  if (rolePosEdit_ == nullptr || (rolePosShown_ && rolePos_ == RDPoint{x, y}))
    return;
  char text[32];
  FormatBounded(text, sizeof text, "%d, %d", x, y);
  rolePosEdit_->SetTextM(text);
  rolePos_ = {x, y};
  rolePosShown_ = true;
}

void BigMapWindow::RenderPlayer(RoleCL* role) {
  RD_TRY
  if (!currentMap_ || canvas_ == nullptr)
    return;
  GameSence* scene = GameSence::Instance();
  // A null role stands for the player's own, who then has to exist; otherwise the mark would land
  // on cell (0, 0).
  if (role == nullptr && (scene == nullptr || !scene->GetPlayerSelf()))
    return;
  canvas_->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  const RDPoint cell = GetPlayerLogicGridPos();
  // The position field is updated with the view's redraw, not with each frame.
  SetRolePosText(cell.x, cell.y);
  DrawMark(*canvas_, cell.x, cell.y, kOwnMarkImage, kWhite);
  canvas_->SpriteFlush();
  RD_CATCH("BigMapWindow::RenderPlayer")
}

void BigMapWindow::RenderPlayerInTeam() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!currentMap_ || canvas_ == nullptr || scene == nullptr)
    return;
  canvas_->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  const std::string& current = scene->GetCurMapName();
  // Members on other maps are left out, since their coordinates would point at unrelated places
  // here. The shown map is known to be the player's own at this point.
  for (const auto& [id, member] : CTeamDataMgr::GetInstance()->Members())
    if (RecordFieldText(member.info.mapName) == current)
      DrawMark(*canvas_, member.x, member.y, kTeamMarkImage, kTeamColour);
  canvas_->SpriteFlush();
  RD_CATCH("BigMapWindow::RenderPlayerInTeam")
}

// ---- drawing ----

bool BigMapWindow::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && view_ && view_->IsCreated()) {
    // Opaque: the view's own alpha is that of its picture. The toolkit's
    // origin stands at the window's corner.
    canvas->SetAlphaBlend(0);
    canvas->DrawTexture(kViewX, kViewY, view_->GetTexture(), kWhite, 0);
    canvas->SpriteFlush();
    // Blending goes back on before the label and the base class's drawing.
    canvas->SetAlphaBlend(1);
  }
  // A coordinate of -1 means that there is no mouse cell to label.
  if (canvas != nullptr && mouseCellX_ != -1 && mouseCellY_ != -1) {
    char text[32];
    const int32_t length = FormatBounded(text, sizeof text, "%d %d", mouseCellX_, mouseCellY_).length;
    // The label is placed relative to the map control, or to the view's fixed position when the
    // layout has no such control.
    const RDPoint at = mapCtrl_ != nullptr ? mapCtrl_->GetPosM() : RDPoint{kViewX, kViewY};
    // The label stands 35 pixels above the mouse: with the control at (20, 40), a mouse at (100,
    // 200) puts it at (120, 205). Close to the left or top edge it takes a fixed place instead, so
    // a mouse at (10, 10) gives (60, 50).
    int32_t x = at.x + mouseX_, y = at.y + mouseY_ - 35;
    if (mouseX_ < 40)
      x = at.x + 40;
    if (mouseY_ < 30)
      y = at.y + 10;
    // Kept inside the view at its right and bottom edges.
    x = std::min(x, at.x + kViewWidth - length * kLabelCharWidth);
    // This limit comes after the edge rules above, so the bottom edge has the last word on y.
    y = std::min(y, at.y + kViewHeight - kLabelHeight);
    canvas->DrawText(x, y, text, CellColour(mouseCellX_, mouseCellY_));
    canvas->SpriteFlush();
  }
  // The base class draws last, over the map and the label.
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("BigMapWindow::DrawM")
}
