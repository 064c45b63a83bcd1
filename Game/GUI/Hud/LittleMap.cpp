#include "Game/GUI/Hud/LittleMap.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CXmlSettingDataMgr.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

CPingTimeThread::PingOperation& MiniMapPingOperation() {
  static CPingTimeThread::PingOperation ping;
  return ping;
}

// The controls that fold away with the map and stop taking input.
constexpr const char* kFoldingControls[] = {"LittleMapBack", "ScaleLarge", "ScaleSmall",   "BigMap",
                                            "Achieve",       "Vip",        "Campaign",     "Help",
                                            "Rank",          "Aid",        "NetworkStatus"};

constexpr uint32_t kEditStyle = 0x400000u;
constexpr int32_t kHelpSize = 400;
// At most this much of an NPC name is looked at for its first line.
constexpr size_t kNpcNameLimit = 255;

// The first line of an NPC name: up to its first backslash, which is found
// by character so that a double-byte character's trail byte never ends it.
std::string_view NpcFirstLine(const std::string& name) {
  const size_t n = name.size() < kNpcNameLimit ? name.size() : kNpcNameLimit;
  size_t i = 0;
  while (i < n) {
    const auto c = static_cast<uint8_t>(name[i]);
    if (c == '\\')
      break;
    i += (c >= 0x81 && i + 1 < n) ? 2 : 1;
  }
  return std::string_view(name.data(), i < n ? i : n);
}

// The pixel position's cell, as the map counts cells (64 x 32 pixels).
void CellOf(RoleCL* role, int32_t& cx, int32_t& cy) {
  float x = 0, y = 0;
  role->GetPos(x, y);
  cx = int32_t(x) / 64;
  cy = int32_t(y) / 32;
}

void MapFieldText(std::string& out, const char* field, size_t size) { out.assign(field, strnlen(field, size)); }
} // namespace

void LittleMap::SetPingOperation(CPingTimeThread::PingOperation ping) { MiniMapPingOperation() = std::move(ping); }

LittleMap::LittleMap(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadHudPanelLayout(this, "LittleMap");
  BindButton("ShowLittleMap", &LittleMap::ShowLittleMap_OnLButtonUp);
  BindButton("BigMap", &LittleMap::BigMap_OnLButtonUp);
  BindButton("Vip", &LittleMap::ShowVip_OnLButtonUp);
  BindButton("Rank", &LittleMap::ShowRank_OnLButtonUp);
  BindButton("Campaign", &LittleMap::ShowCampaign_OnLButtonUp);
  BindButton("Help", &LittleMap::ShowHelp_OnLButtonUp);
  BindButton("Aid", &LittleMap::ShowAid_OnLButtonUp);
  BindButton("Achieve", &LittleMap::ShowAchieve_OnLButtonUp);
  for (const char* edit : {"MapInfoEdit", "PlayerPos", "ZoneInfo"})
    if (RDWndBaseCL* child = TryFindChildM(edit)) {
      child->SetEnableM(false);
      child->SetStyleM(kEditStyle);
    }
  SetChildText("ZoneInfo", "普通区域");
  if (auto* status = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("NetworkStatus"))) {
    status->SetHint("网络流畅: 0 ms");
    status->SetImageID(kNetSmoothImage);
  }
  ClientEnvCL& env = ClientEnvCL::Instance();
  mapImageId_ = env.miniMapImageId;
  Image();
  std::string folded;
  unfolded_ = WndPosMgr::GetInstance()->GetWndData(GetNameM(), folded) != 0 && folded == "FALSE" ? 0 : 1;
  ShowLittleMap();
  if (GameSence* scene = GameSence::Instance())
    mapName_ = scene->GetMapShowName();
  AddTimer(kPingTimer, kPingInterval, [this](uint32_t id) { OnTimer(id); });
  AddTimer(kCampaignTimer, kCampaignInterval, [this](uint32_t id) { OnTimer(id); });
  lastPing_ = 0;
  ping_ = std::make_unique<CPingTimeThread>(kPingTimeoutMs, env.gameHost, MiniMapPingOperation());
  ping_->Start();
  UpDatedataM();
  RD_CATCH("LittleMap::LittleMap")
}

LittleMap::~LittleMap() {
  RD_TRY
  image_.reset();
  // Signals the worker and waits for it: it writes the latency until then.
  ping_.reset();
  RD_CATCH_IN_DESTRUCTOR("LittleMap::~LittleMap")
}

void LittleMap::BindButton(const char* child, void (LittleMap::*handler)(EventDataD)) {
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
    button->AddLButtonUpCB(WndEventCB(this, handler));
}

void LittleMap::SetChildText(const char* child, const std::string& text) {
  if (RDWndBaseCL* wnd = TryFindChildM(child))
    wnd->SetTextM(text);
}

RenderTargetImage* LittleMap::Image() {
  if (!image_)
    if (auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas())) {
      image_ = std::make_unique<RenderTargetImage>(1);
      image_->Create(canvas, kViewWidth, kViewHeight, 1);
      SetHoldsCanvasImages(true);
    }
  return image_ && image_->IsCreated() ? image_.get() : nullptr;
}

void LittleMap::ReleaseCanvasImagesM() { image_.reset(); }

void LittleMap::UpdateMapInfo(const char* mapKey) {
  RD_TRY
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  const MapRecord* row = maps != nullptr && mapKey != nullptr ? maps->FindByKeyName<MapRecord>(mapKey) : nullptr;
  if (row == nullptr)
    return;
  std::string name;
  MapFieldText(name, row->Name, sizeof row->Name);
  if (name.empty())
    return;
  mapName_ = std::move(name);
  UpdateMapInfoAndPlayerPos();
  RD_CATCH("LittleMap::UpdateMapInfo")
}

void LittleMap::UpdateMapInfoAndPlayerPos() {
  RD_TRY
  int32_t x = 0, y = 0;
  if (GameSence* scene = GameSence::Instance()) {
    x = scene->GetPlayerSelfGridX();
    y = scene->GetPlayerSelfGridY();
  }
  // Map names come from the table: a long one is cut at a whole character.
  char text[64];
  if (unfolded_ != 0)
    FormatBounded(text, sizeof text, "%s", mapName_.c_str());
  else
    FormatBounded(text, sizeof text, "%s(%d %d)", mapName_.c_str(), x, y);
  SetChildText("MapInfoEdit", text);
  FormatBounded(text, sizeof text, "%d %d", x, y);
  SetChildText("PlayerPos", text);
  RD_CATCH("LittleMap::UpdateMapInfoAndPlayerPos")
}

void LittleMap::UpdataZoneInfo() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<RoleCL> self = scene != nullptr ? scene->GetPlayerSelfAsRole() : RDSmartPtr<RoleCL>();
  if (!self)
    return;
  int32_t cx = 0, cy = 0;
  CellOf(self.get(), cx, cy);
  if (cx == lastCellX_ && cy == lastCellY_)
    return;
  lastCellX_ = cx;
  lastCellY_ = cy;
  const char* zone = scene->IsInAthleticsRegion(cx, cy) ? "攻城区域"
                     : scene->IsInSafeRegion(cx, cy)    ? "安全区域"
                                                        : "普通区域";
  SetChildText("ZoneInfo", zone);
  RD_CATCH("LittleMap::UpdataZoneInfo")
}

void LittleMap::ShowLittleMap() {
  RD_TRY
  const bool on = unfolded_ != 0;
  for (const char* name : kFoldingControls)
    if (RDWndBaseCL* child = TryFindChildM(name)) {
      child->SetVisibleM(on);
      child->SetMsgEnableM(on ? 1 : 0);
    }
  for (const char* name : {"PlayerPos", "ZoneInfo"})
    if (RDWndBaseCL* child = TryFindChildM(name))
      child->SetVisibleM(on);
  if (RDWndBaseCL* fold = TryFindChildM("ShowLittleMap"))
    fold->SetImageID(on ? kUnfoldedImage : kFoldedImage);
  RD_CATCH("LittleMap::ShowLittleMap")
}

void LittleMap::OnTimer(uint32_t id) {
  RD_TRY
  if (id == kCampaignTimer) {
    if (auto* campaign = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("Campaign")))
      campaign->SetShine(RequestMsgList::GetInstance()->Count(kCampaignReminder) > 0 ? 1 : 0);
    return;
  }
  if (ping_)
    ping_->PingNow();
  RD_CATCH("LittleMap::OnTimer")
}

void LittleMap::UpdateLatency() {
  auto* status = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("NetworkStatus"));
  if (status == nullptr)
    return;
  const int32_t ms = ClientEnvCL::Instance().ping.load();
  if (ms == lastPing_)
    return;
  lastPing_ = ms;
  const std::string value = std::to_string(ms) + " ms";
  if (ms > 200) {
    status->SetHint("网络繁忙: " + value);
    status->SetImageID(kNetCongestedImage);
  } else if (ms > 100) {
    status->SetHint("网络较忙: " + value);
    status->SetImageID(kNetBusyImage);
  } else {
    status->SetHint("网络流畅: " + value);
    status->SetImageID(kNetSmoothImage);
  }
}

void LittleMap::UpDatedataM() {
  RD_TRY
  UpdateLatency();
  frame_ %= kRedrawEvery;
  if (frame_ == 0) {
    UpdataZoneInfo();
    if (unfolded_ != 0 && Image() != nullptr)
      Redraw();
    UpdateMapInfoAndPlayerPos();
  }
  ++frame_;
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("LittleMap::UpDatedataM")
}

// Tables beyond this many cells are not kept: such a map divides per role.
constexpr int64_t kScaleTableCells = 1 << 16;

void LittleMap::ScaleTable::Prepare(int64_t newSize, int64_t newCells) {
  if (newSize == size && newCells == cells)
    return;
  size = newSize;
  cells = newCells;
  byDistance.clear();
  if (cells <= 0 || cells > kScaleTableCells)
    return;
  byDistance.resize(size_t(2 * cells - 1));
  for (int64_t d = -(cells - 1); d < cells; ++d)
    byDistance[size_t(d + cells - 1)] = int32_t(d * size / cells);
}

inline int64_t LittleMap::ScaleTable::Scale(int64_t d) const {
  // Roles off the map (a server may place them there) divide.
  if (d > -cells && d < cells && !byDistance.empty())
    return byDistance[size_t(d + cells - 1)];
  return d * size / cells;
}

void LittleMap::MakeNpcLabel(NpcLabel& entry, const std::string& name, DXCanvas& canvas, IRDFont& font) {
  const std::string_view line = NpcFirstLine(name);
  entry.bytes = int32_t(line.size());
  entry.units = 0;
  entry.width = 0;
  entry.wide.clear();
  if (line.empty())
    return;
  int32_t units = 0;
  const uint16_t* wide = canvas.ToWideChars(reinterpret_cast<const uint8_t*>(line.data()), &units, entry.bytes);
  entry.width = font.GetTextWidthW(wide);
  entry.units = units;
  entry.wide.assign(wide, wide + units + 1); // with its terminator
}

void LittleMap::Redraw() {
  auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas());
  RenderTargetImage* image = Image();
  if (canvas == nullptr || image == nullptr)
    return;
  // The map is drawn into a buffer of its own, which the draw thread
  // always replays (the newest of it): recorded into the frame, it was lost
  // with every frame the draw thread dropped or skipped, and a lagging or
  // inactive game showed the map blank.
  DXCanvas::TargetScope target(*canvas);
  DrawImage(canvas, image);
}

void LittleMap::DrawImage(DXCanvas* canvas, RenderTargetImage* image) {
  mapImageId_ = ClientEnvCL::Instance().miniMapImageId;
  RDSmartPtr<ITexture> picture = mapImageId_ != 0 ? canvas->GetTexture(mapImageId_) : RDSmartPtr<ITexture>();
  if (!picture) {
    if (image->BeginRender(nullptr, 0xFF000000u))
      image->EndRender();
    return;
  }
  GameSence* scene = GameSence::Instance();
  TerrainCL* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
  if (terrain == nullptr)
    return;
  // Products in 64 bits: a picture or cell far from the origin cannot wrap.
  const int64_t texW = picture->GetWidth(), texH = picture->GetHeight();
  const int64_t mapW = terrain->GetWidth(), mapH = terrain->GetHeight();
  // Markers divide by the map's size: a map of no cells has no place to show.
  if (mapW <= 0 || mapH <= 0)
    return;
  const int64_t px = scene->GetPlayerSelfGridX(), py = scene->GetPlayerSelfGridY();
  int64_t left = texW * px / mapW - kViewWidth / 2;
  int64_t top = texH * py / mapH - kViewHeight / 2;
  if (!image->BeginRender(nullptr, 0))
    return;
  if (left + kViewWidth > texW) {
    shiftX_ = int32_t(left + kViewWidth - texW);
    left = texW - kViewWidth;
  } else if (left < 0) {
    shiftX_ = int32_t(left);
    left = 0;
  } else {
    shiftX_ = 0;
  }
  if (top + kViewHeight > texH) {
    shiftY_ = int32_t(top + kViewHeight - texH);
    top = texH - kViewHeight;
  } else if (top < 0) {
    shiftY_ = int32_t(top);
    top = 0;
  } else {
    shiftY_ = 0;
  }
  int32_t ox = 0, oy = 0;
  canvas->GetOrigin(&ox, &oy);
  canvas->SetOrigin(0, 0);
  // A picture smaller than the view starts at its own edge.
  const CanvasRect source{int32_t(top < 0 ? 0 : top), int32_t(left < 0 ? 0 : left),
                          int32_t(top < 0 ? texH : top + kViewHeight), int32_t(left < 0 ? texW : left + kViewWidth)};
  canvas->DrawTextureRect(0, 0, &source, picture, kWhite);
  canvas->SpriteFlush();

  scaleX_.Prepare(texW, mapW);
  scaleY_.Prepare(texH, mapH);
  // Taken by value: the placement runs for every role.
  const int32_t centreX = shiftX_ + kViewWidth / 2, centreY = shiftY_ + kViewHeight / 2;
  const ScaleTable& scaleX = scaleX_;
  const ScaleTable& scaleY = scaleY_;
  const auto markX = [&scaleX, px, centreX](int64_t cx) { return int32_t(scaleX.Scale(cx - px) + centreX); };
  const auto markY = [&scaleY, py, centreY](int64_t cy) { return int32_t(scaleY.Scale(cy - py) + centreY); };
  // The roles are read from the scene's places: a role's own position is
  // evaluated only while it walks a path. Inlined into each loop, so that
  // the placement's inputs stay in registers.
  const auto dot = [=](const SceneRolePlace& place, uint32_t colour, int32_t& mx, int32_t& my)
      __attribute__((always_inline)) {
    int32_t cx = place.cellX, cy = place.cellY;
    if (place.moving)
      CellOf(place.role, cx, cy);
    mx = markX(cx);
    my = markY(cy);
    return CanvasFill{mx - 1, my - 1, mx + 2, my + 2, colour};
  };
  int32_t mx = 0, my = 0;
  // Monsters and players are dots alone: theirs are gathered and recorded
  // in one go, written in place (a dot copied in whole from the stack
  // stalls on reading back what was just stored).
  const auto room = [this](size_t n) {
    if (dots_.size() < n)
      dots_.resize(n);
    return dots_.data();
  };
  const auto& monsters = scene->GetMonsterPlaces();
  CanvasFill* dots = room(monsters.size());
  size_t count = 0;
  for (const SceneRolePlace& place : monsters)
    if (place.alive)
      dots[count++] = dot(place, kMonsterColour, mx, my);
  canvas->FillRects({dots, count});
  canvas->SpriteFlush();
  // The scene's name colours are white for everyone unless a siege or a
  // guild war is on: then each player is asked (a siege by its cell, a war
  // by its family, whose colour is asked once while the name repeats).
  // Otherwise the first player still goes through the name colour question,
  // which settles the scene's note of the siege area.
  const bool siege = scene->SiegeColoursApply();
  const bool guildWar = scene->GuildWarColoursApply();
  bool settled = false;
  std::string family;
  uint32_t familyColour = kWhite;
  bool familyKnown = false;
  const auto& players = scene->GetPlayerPlaces();
  dots = room(players.size());
  count = 0;
  for (const SceneRolePlace& place : players) {
    if (scene->IsPlayerSelf(place.role))
      continue;
    uint32_t colour = kWhite;
    if (siege || !settled) {
      scene->GetRoleNameColor(colour, RDSmartPtr<RoleCL>(place.role));
      settled = true;
    }
    if (colour == kWhite && guildWar) {
      std::string name = static_cast<const CPlayer*>(place.role)->GetFamilyName();
      if (!familyKnown || name != family) {
        familyColour = kWhite;
        scene->GetFamilyNameColor(familyColour, name);
        family = std::move(name);
        familyKnown = true;
      }
      colour = familyColour;
    }
    if (colour == kWhite)
      colour = kPlayerColour;
    dots[count++] = dot(place, colour, mx, my);
  }
  canvas->FillRects({dots, count});
  canvas->SpriteFlush();
  IRDFont* font = canvas->GetCurrentFont();
  if (font != labelFont_) {
    npcLabels_.clear();
    labelFont_ = font;
  }
  size_t label = 0;
  // An NPC's dot goes before its name, each in turn.
  for (const SceneRolePlace& place : scene->GetNpcPlaces()) {
    const CanvasFill f = dot(place, kNpcColour, mx, my);
    canvas->FillRect(f.left, f.top, f.right, f.bottom, f.colour);
    if (font == nullptr)
      continue;
    if (label == npcLabels_.size())
      npcLabels_.emplace_back();
    NpcLabel& entry = npcLabels_[label++];
    if (entry.stamp != place.stamp) {
      MakeNpcLabel(entry, static_cast<const CNpc*>(place.role)->GetNpcName(), *canvas, *font);
      entry.stamp = place.stamp;
    }
    if (entry.bytes > 0)
      canvas->DrawTextWide(entry.bytes, entry.units, mx - entry.width / 2, my - 10, entry.wide.data(), kNpcNameColour);
  }
  // Labels of NPCs that left go; the rest keep their room.
  if (font != nullptr)
    npcLabels_.resize(label);
  canvas->SpriteFlush();
  if (unfolded_ != 0) {
    const int32_t sx = markX(px), sy = markY(py);
    RDSmartPtr<ITexture> marker = canvas->GetTexture(kSelfMarkerImage);
    const int32_t s = marker ? marker->GetWidth() : 3;
    if (marker)
      canvas->DrawImage(sx - s / 2, sy - s / 2, kSelfMarkerImage, 0);
    else
      canvas->FillRect(sx - s / 2, sy - s / 2, sx - s / 2 + s, sy - s / 2 + s, kWhite);
    canvas->SpriteFlush();
  }
  canvas->SetOrigin(ox, oy);
  image->EndRender();
}

bool LittleMap::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && unfolded_ != 0 && image_ && image_->IsCreated()) {
    // The toolkit's drawing origin stands at the window's corner.
    canvas->DrawTexture(kImageX, kImageY, image_->GetTexture(), kWhite, 0);
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("LittleMap::DrawM")
}

// ---- buttons ----

namespace {

// Closes the window when the form manager holds it, else shows it; true
// when it was shown.
bool ToggleForm(GUIFormWindow cls) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (forms->Get(cls) != nullptr) {
    forms->Close(cls);
    return false;
  }
  forms->Show(cls);
  return forms->Get(cls) != nullptr;
}

} // namespace

void LittleMap::ShowLittleMap_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  unfolded_ = unfolded_ != 0 ? 0 : 1;
  WndPosMgr::GetInstance()->SetWndData(GetNameM(), unfolded_ != 0 ? "TRUE" : "FALSE");
  ShowLittleMap();
  UpdateMapInfoAndPlayerPos();
  CalSize();
  RD_CATCH("LittleMap::ShowLittleMap_OnLButtonUp")
}

void LittleMap::BigMap_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (ToggleForm(GUIFormWindow::BigMapWindow))
    Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(GUIFormManager::GetInstance()->GetBigMapWindow(), nullptr, 0);
  RD_CATCH("LittleMap::BigMap_OnLButtonUp")
}

void LittleMap::ShowVip_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    ToggleForm(GUIFormWindow::VipWnd);
  RD_CATCH("LittleMap::ShowVip_OnLButtonUp")
}

void LittleMap::ShowRank_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (ToggleForm(GUIFormWindow::RankWnd))
    Seams::SocialWindows().RankWnd_ShowRankList(GUIFormManager::GetInstance()->GetRankWnd());
  RD_CATCH("LittleMap::ShowRank_OnLButtonUp")
}

void LittleMap::ShowAid_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    ToggleForm(GUIFormWindow::GameSettingDlg);
  RD_CATCH("LittleMap::ShowAid_OnLButtonUp")
}

void LittleMap::ShowAchieve_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    ToggleForm(GUIFormWindow::AchieveWnd);
  RD_CATCH("LittleMap::ShowAchieve_OnLButtonUp")
}

void LittleMap::ShowCampaign_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (auto* campaign = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("Campaign")))
    campaign->SetIsActivePageBtn(false);
  RequestMsgList::GetInstance()->RemoveByName(kCampaignReminder, kCampaignReminder);
  ToggleForm(GUIFormWindow::Campaign);
  RD_CATCH("LittleMap::ShowCampaign_OnLButtonUp")
}

void LittleMap::ShowHelp_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  std::string options = "ResizeOnce";
  const std::string url = CXmlSettingDataMgr::GetInstance()->GetLink(kHelpBox, std::string(), &options);
  if (url.empty()) {
    if (!helpMissingLogged_) {
      helpMissingLogged_ = true;
      RDLogCL::Instance()->LogF("LittleMap: no address for \"%s\" in Links.xml", kHelpBox);
    }
    return;
  }
  WebViewSeam& web = Seams::WebView();
  if (web.GWebBoxMgr_FindWebBox(kHelpBox))
    web.GWebBoxMgr_ShowWebBox(kHelpBox);
  else
    web.GWebBoxMgr_NewWebBox(kHelpBox, 0, 0, kHelpSize, kHelpSize, url, options, nullptr);
  RD_CATCH("LittleMap::ShowHelp_OnLButtonUp")
}
