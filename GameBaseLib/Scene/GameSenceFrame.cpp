// The scene's frame pass: the terrain layers, the background, the region
// marks, the terrain's items, the roles row by row between the objects of
// their rows, the ghosts, the debug grid, the delayed hits and the roles'
// updates.
#include <algorithm>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/ListNodeReuse.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Render/RenderStates.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint32_t kBorderMark = 1071400000;
constexpr uint32_t kAthleticsTint = 0xFFFF0000u;
constexpr uint32_t kGhostColour = 0x50FFFFFFu;
constexpr uint32_t kHitDelay = 300;
// The background and the ground: the same picture frame after frame while
// the view stands, kept by the draw side as one layer.
constexpr uint32_t kGroundLayer = 1;

// Truncating division, as the pass's cell arithmetic does it.
int32_t FrameCell(int32_t pixels, int32_t size) { return pixels / size; }

} // namespace

int32_t GameSence::GetViewCellsX() { return (m_pCanvas ? m_pCanvas->GetLogicWidth() : 1024) / 64 + 6; }

int32_t GameSence::GetViewCellsY() { return (m_pCanvas ? m_pCanvas->GetLogicHeight() : 768) / 32 + 8; }

void GameSence::AddDelayedBeAttack(uint64_t source, uint64_t target, int32_t hurtValue, int32_t hurtKind,
                                   int32_t skillId) {
  AppendReusing(m_delayedHits, m_spareHits,
                DelayedBeAttack{source, target, hurtValue, hurtKind, GetLogicClock(), skillId});
}

void GameSence::UpdateDelayedBeAttack() {
  const uint32_t now = GetLogicClock();
  for (auto it = m_delayedHits.begin(); it != m_delayedHits.end();) {
    if (now - it->tick <= kHitDelay) {
      ++it;
      continue;
    }
    const DelayedBeAttack hit = *it;
    it = EraseReusing(m_delayedHits, m_spareHits, it);
    const uint32_t lo = uint32_t(hit.source), hi = uint32_t(hit.source >> 32);
    switch (RoleKindOf(hit.target)) {
    case kRoleKindPlayer:
      if (hit.target != 0)
        if (RDSmartPtr<CPlayer> player = GetPlayer(hit.target); player && player->IsAlive())
          player->BeAttack(lo, hi, hit.hurtValue, hit.hurtKind, hit.skillId);
      break;
    case kRoleKindMonster:
      if (RDSmartPtr<CMonster> monster = GetMonster(hit.target); monster && monster->IsAlive())
        monster->BeAttack(lo, hi, hit.hurtValue, hit.hurtKind, hit.skillId);
      break;
    default: break;
    }
  }
}

void GameSence::Render(int32_t x, int32_t y) {
  RD_TRY
  if (MouseManager* mouse = GetMouseManager()) {
    m_nCursorX = mouse->GetCursorX();
    m_nCursorY = mouse->GetCursorY();
  }
  m_mouseOverRole.Reset();
  m_pHoveredItem = nullptr;
  UpdateDelayedBeAttack();
  if (!m_terrain)
    return;
  RenderSence(x, y);
  if (m_nFlags & 1)
    DrawGrid(x, y);
  // The players' and monsters' target marks are taken down here and put
  // up again for the local player's target in their updates below (one walk
  // over them instead of two; nothing in between reads the marks).
  RenderSenceItemPost(x, y);

  RDSmartPtr<RoleCL> selected;
  if (m_playerSelf) {
    m_playerSelf->OnUpdate();
    m_playerSelf->Render();
    selected = m_playerSelf->GetSelectedRole();
  }
  auto markTarget = [&](RoleCL& role) {
    role.SetTargetMark(selected && role.GetID() == selected->GetID() && role.IsAlive() ? 1 : 0);
  };
  // The roles of a snapshot are visited one after the other: the next ones
  // and their avatars are fetched while one updates.
  auto prefetchAhead = [this](size_t i) {
    if (i + 4 < m_snapshot.size())
      __builtin_prefetch(m_snapshot[i + 4].get());
    if (i + 2 < m_snapshot.size())
      if (RoleCL* ahead = m_snapshot[i + 2].get())
        __builtin_prefetch(ahead->Avatar());
  };

  // A role's update may reach handlers that change the lists: each list is
  // walked over a snapshot of its handles.
  m_snapshot.assign(m_players.Items().begin(), m_players.Items().end());
  for (size_t i = 0; i < m_snapshot.size(); ++i) {
    prefetchAhead(i);
    const RDSmartPtr<RoleCL>& role = m_snapshot[i];
    if (!role)
      continue;
    CPlayer* player = static_cast<CPlayer*>(role.get());
    markTarget(*player);
    player->OnUpdate();
    player->Render();
  }
  const int32_t playerLevel = m_players.size() > 20 ? 2 : 1;
  ClientStateCL::Instance().playerAvatarLevel.store(playerLevel);

  m_snapshot.assign(m_monsters.Items().begin(), m_monsters.Items().end());
  for (size_t i = 0; i < m_snapshot.size(); ++i) {
    prefetchAhead(i);
    const RDSmartPtr<RoleCL>& role = m_snapshot[i];
    if (!role)
      continue;
    CMonster* monster = static_cast<CMonster*>(role.get());
    markTarget(*monster);
    if (!monster->IsAlive() && monster->IsDeleted()) {
      monster->ClearBuff();
      monster->DelRoleMagics();
      OnRoleRemoved(monster->GetID(), int32_t(monster->GetMonsterID()));
      m_monsters.Remove(monster);
      continue;
    }
    monster->OnUpdate();
    monster->Render();
  }
  const size_t crowd = m_players.size() + m_monsters.size();
  const int32_t monsterLevel = crowd > 60 ? 4 : crowd > 40 ? 2 : 1;
  ClientStateCL::Instance().monsterAvatarLevel.store(monsterLevel);
  SceneMagic::SetCrowdLevel(monsterLevel);

  m_snapshot.assign(m_npcs.Items().begin(), m_npcs.Items().end());
  for (size_t i = 0; i < m_snapshot.size(); ++i) {
    prefetchAhead(i);
    const RDSmartPtr<RoleCL>& role = m_snapshot[i];
    if (!role)
      continue;
    CNpc* npc = static_cast<CNpc*>(role.get());
    if (!npc->IsAlive() && npc->IsDeleted()) {
      m_npcs.Remove(npc);
      continue;
    }
    npc->OnUpdate();
    npc->Render();
  }
  m_snapshot.clear();
  SceneMagic::Update();
  RD_CATCH("GameSence::Render")
}

void GameSence::ObserveRole(RoleCL& role, SceneDrawEvent::Kind kind, int32_t row) {
  float fx = 0, fy = 0;
  role.GetMoveTrack()->GetCurPos(fx, fy);
  int32_t ox = 0, oy = 0;
  m_pCanvas->GetOrigin(&ox, &oy);
  m_drawObserver({kind, role.GetID(), row, int32_t(fx) + ox, int32_t(fy) + oy});
}

void GameSence::ObserveRow(int32_t row, SceneDrawEvent::Kind kind) {
  RoleManagerCL* manager = RoleManagerCL::Instance();
  for (const RoleManagerCL::ItemHandle& item : manager->GetRow(row - manager->GetOriginY()))
    if (item && item->IsRole())
      ObserveRole(static_cast<RoleCL&>(*item), kind, row);
}

void GameSence::DrawObjectRow(int32_t row, int32_t x0, int32_t x1) {
  // Cells without an object draw nothing in either pass.
  for (const SceneTerrainLayers::Object& o : m_layers.ObjectsOfRow(row, std::max(x0, 0), x1))
    m_pCanvas->DrawImage(o.cellX * 64, (row + 1) * 32 - o.offsetY, o.imageId, 0);
}

void GameSence::FileRole(RoleCL& role) {
  float fx = 0, fy = 0;
  role.GetMoveTrack()->GetCurPos(fx, fy);
  if (!RoleManagerCL::Instance()->AddRole(RDSmartPtr<TerrainRenderItemCL>(&role)))
    return;
  role.SetDrawEntry(m_avatarDraws.GetPass(),
                    m_avatarDraws.Add(role.Avatar(), int32_t(fx), int32_t(fy), role.GetAvatarDrawLevel()));
}

void GameSence::UpdataDeadRoleMap() {
  m_avatarDraws.Begin();
  if (m_playerSelf && m_playerSelf->GetDeadHandling() != 0)
    FileRole(*m_playerSelf);
  for (const RDSmartPtr<CPlayer>& p : m_players.Items())
    if (p && p->GetDeadHandling() != 0)
      FileRole(*p);
  for (const RDSmartPtr<CMonster>& m : m_monsters.Items())
    if (m && m->GetDeadHandling() != 0)
      FileRole(*m);
  for (const RDSmartPtr<CNpc>& n : m_npcs.Items())
    if (n && n->GetDeadHandling() != 0)
      FileRole(*n);
}

void GameSence::UpdataRoleMap() {
  RD_TRY
  m_avatarDraws.Begin();
  if (m_playerSelf && m_playerSelf->GetDeadHandling() == 0)
    FileRole(*m_playerSelf);
  for (const RDSmartPtr<CPlayer>& p : m_players.Items())
    if (p && p->GetDeadHandling() == 0)
      FileRole(*p);
  for (const RDSmartPtr<CMonster>& m : m_monsters.Items())
    if (m && m->GetDeadHandling() == 0)
      FileRole(*m);
  for (const RDSmartPtr<CNpc>& n : m_npcs.Items())
    if (n && n->GetDeadHandling() == 0)
      FileRole(*n);
  RD_CATCH("GameSence::UpdataRoleMap")
}

void GameSence::RenderSence(int32_t x, int32_t y) {
  RD_TRY
  ICanvas* canvas = m_pCanvas;
  const int32_t w = canvas->GetLogicWidth(), h = canvas->GetLogicHeight();
  const int32_t mh = m_terrain->GetHeight();
  const int32_t x0 = FrameCell(x - w / 2, 64) - 2;
  const int32_t y0 = FrameCell(y - h / 2, 32) + m_nViewOffsetY - 4;
  const int32_t x1 = x0 + GetViewCellsX();
  const int32_t y1 = y0 + GetViewCellsY();
  const int32_t cxFrom = std::max(x0, 0), cyFrom = std::max(y0, 0);

  canvas->BeginStaticLayer(kGroundLayer);
  if (DBTable* maps = CDBManager::Instance()->GetMapTable())
    if (const MapRecord* row = maps->FindByKeyName<MapRecord>(m_strCurMapName))
      RenderBackSence(row->BackPic, x, y);

  // Ground layers: the first two on every second column of every fourth
  // row, the third on every second row; each layer flushed over the last.
  // The cells held bound the walk (cells outside have no pictures).
  canvas->SetAsyncTextureLoad(0);
  const SceneTerrainLayers& layers = m_layers;
  const int32_t cxTo = std::min(x1, layers.GetWidth() - 1), cyTo = std::min(y1, layers.GetHeight() - 1);
  for (int layer = 1; layer <= 2; ++layer) {
    for (int32_t cx = cxFrom + (cxFrom & 1); cx <= cxTo; cx += 2)
      for (int32_t cy = cyFrom + (-cyFrom & 3); cy <= cyTo; cy += 4) {
        const SceneTerrainLayers::Ground& g = layers.GroundAt(cx, cy);
        if (const uint32_t id = layer == 1 ? g.layer1 : g.layer2)
          canvas->DrawImage(cx * 64, cy * 32, id, 0);
      }
    canvas->SpriteFlush();
  }
  for (int32_t cx = cxFrom; cx <= cxTo; ++cx)
    for (int32_t cy = cyFrom + (cyFrom & 1); cy <= cyTo; cy += 2)
      if (const uint32_t id = layers.Layer3At(cx, cy))
        canvas->DrawImage(cx * 64, cy * 32, id, 0);
  canvas->SpriteFlush();
  canvas->EndStaticLayer(kGroundLayer);

  // Region borders: the mark centred on each border cell, added to what is
  // under it; athletics borders in red.
  canvas->SetAsyncTextureLoad(0);
  if (RDSmartPtr<ITexture> mark = canvas->GetTexture(kBorderMark)) {
    canvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
    canvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
    canvas->SetSpriteCenter(float(mark->GetWidth() / 2), float(mark->GetHeight() / 2), 0.0f);
    canvas->SetUserValue2(0);
    auto inView = [&](const SceneCell& c) { return c.x >= x0 && c.x < x1 && c.y >= y0 && c.y < y1; };
    for (const SceneCell& c : m_safeBorders)
      if (inView(c))
        canvas->DrawImage(c.x * 64 + 32, c.y * 32 + 16, kBorderMark, 0);
    for (const SceneCell& c : m_athleticsBorders)
      if (inView(c))
        canvas->DrawImageEx(c.x * 64 + 32, c.y * 32 + 16, kBorderMark, kAthleticsTint, 0);
    canvas->SpriteFlush();
    canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
    canvas->SetUserValue2(1);
    canvas->PopRenderState(Gfx::kRsSrcBlend);
    canvas->PopRenderState(Gfx::kRsDestBlend);
  }

  SceneMagic::DrawGroundLayer();
  RenderSenceItem(x, y);
  canvas->SpriteFlush();
  canvas->SetAsyncTextureLoad(0);

  // The role window around the local player's server cell.
  RoleManagerCL* manager = RoleManagerCL::Instance();
  const int32_t hx = (w / 64) / 2 + 1, hy = (h / 32) / 2 + 1;
  int gx = 0, gy = 0;
  if (m_playerSelf)
    m_playerSelf->GetGrid(gx, gy);
  manager->CreateRoleMap(gx - hx, gy - hy, 2 * hx + 1, 2 * hy + 1);
  const int32_t mx = m_nCursorX - w / 2 + x, my = m_nCursorY - h / 2 + y;
  const int32_t lastRow = int32_t(std::min<int64_t>(int64_t(mh) - 1, 2 * int64_t(y1)));

  // Dead roles, each row under the objects of its row.
  UpdataDeadRoleMap();
  if (RoleManagerCL::ItemHandle picked = manager->GetItem(mx, my)) {
    m_mouseOverRole = RDSmartPtr<RoleCL>(static_cast<RoleCL*>(picked.get()));
    picked->SetMouseOver(1);
  }
  for (int32_t ry = y0; ry <= lastRow; ++ry) {
    canvas->SetAsyncTextureLoad(0);
    DrawObjectRow(ry, x0, x1);
    canvas->SpriteFlush();
    canvas->SetAsyncTextureLoad(0);
    if (m_drawObserver)
      ObserveRow(ry, SceneDrawEvent::Kind::Dead);
    manager->DrawRow(ry);
  }
  manager->ClearRows();
  manager->CreateRoleMap(gx - hx, gy - hy, 2 * hx + 1, 2 * hy + 1);

  // Living roles and the effects among them; the objects drawn again so
  // that a row's objects cover the dead of that row.
  UpdataRoleMap();
  if (RoleManagerCL::ItemHandle picked = manager->GetItem(mx, my)) {
    picked->SetMouseOver(1);
    m_mouseOverRole = RDSmartPtr<RoleCL>(static_cast<RoleCL*>(picked.get()));
  }
  SceneMagic::AddRoleLayerMagics();
  for (int32_t ry = y0; ry <= lastRow; ++ry) {
    canvas->SetAsyncTextureLoad(1);
    DrawObjectRow(ry, x0, x1);
    canvas->SpriteFlush();
    canvas->SetAsyncTextureLoad(0);
    if (m_drawObserver)
      ObserveRow(ry, SceneDrawEvent::Kind::Live);
    manager->DrawRow(ry);
  }
  manager->ClearRows();
  m_avatarDraws.Begin(); // what follows draws outside the rows

  SceneMagic::DrawTopLayer();

  // The local player and the role under the mouse once more over all, faint,
  // so that they show through what covers them.
  if (m_playerSelf) {
    if (m_drawObserver)
      ObserveRole(*m_playerSelf, SceneDrawEvent::Kind::Ghost, 0);
    m_playerSelf->DrawAvatar(0, 0, kGhostColour);
  }
  if (m_mouseOverRole) {
    if (m_drawObserver)
      ObserveRole(*m_mouseOverRole, SceneDrawEvent::Kind::Ghost, 0);
    m_mouseOverRole->DrawAvatar(0, 0, kGhostColour);
  }

  // The effect records around the camera (the terrain takes the centre's y
  // first).
  m_terrain->DrawEffect(y, x, canvas, w, h);
  RD_CATCH("GameSence::RenderSence")
}

void GameSence::RenderBackSence(uint32_t imageId, int32_t x, int32_t y) {
  RD_TRY
  if (m_nBackCentreX == 0 || m_nBackCentreY == 0) {
    m_nBackOffsetX = m_nBackOffsetY = 0;
  } else {
    m_nBackOffsetX += -((x - m_nBackCentreX) / 2);
    m_nBackOffsetY += -((y - m_nBackCentreY) / 2);
    RDSmartPtr<ITexture> image = m_pCanvas->GetTexture(imageId);
    const int32_t iw = image ? image->GetWidth() : 0, ih = image ? image->GetHeight() : 0;
    // A picture without size has no tiles (and would divide by zero).
    if (image && iw > 0 && ih > 0) {
      if (m_nBackOffsetX > 0)
        m_nBackOffsetX -= iw;
      else if (m_nBackOffsetX <= -iw)
        m_nBackOffsetX = -(int32_t(std::abs(int64_t(m_nBackOffsetX)) % iw));
      if (m_nBackOffsetY > 0)
        m_nBackOffsetY -= ih;
      else if (m_nBackOffsetY <= -ih)
        m_nBackOffsetY = -(int32_t(std::abs(int64_t(m_nBackOffsetY)) % ih));
      const int32_t w = m_pCanvas->GetLogicWidth(), h = m_pCanvas->GetLogicHeight();
      const int32_t nx = (w - m_nBackOffsetX) / iw + 1, ny = (h - m_nBackOffsetY) / ih + 1;
      int32_t ox = 0, oy = 0;
      m_pCanvas->GetOrigin(&ox, &oy);
      m_pCanvas->SetOrigin(0, 0);
      for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
          m_pCanvas->DrawImage(i * iw + m_nBackOffsetX, j * ih + m_nBackOffsetY, imageId, 0);
      m_pCanvas->SpriteFlush();
      m_pCanvas->SetOrigin(ox, oy);
    }
  }
  m_nBackCentreX = x;
  m_nBackCentreY = y;
  RD_CATCH("GameSence::RenderBackSence")
}

void GameSence::DrawGrid(int32_t x, int32_t y) {
  RD_TRY
  const int32_t w = m_pCanvas->GetLogicWidth(), h = m_pCanvas->GetLogicHeight();
  const int32_t left = x - w / 2, top = y - h / 2;
  const int32_t gx = (left / 64) * 64, gy = (top / 32) * 32;
  for (int32_t yy = gy; yy < top + h; yy += 32)
    m_pCanvas->DrawLine(left, yy, left + w, yy, 0x8000FF00u);
  for (int32_t xx = gx; xx < left + w; xx += 64)
    m_pCanvas->DrawLine(xx, top, xx, top + h, 0x8000FF00u);
  for (int32_t yy = gy; yy < top + h; yy += 32) {
    for (int32_t xx = gx; xx < left + w; xx += 64) {
      const int32_t cx = xx / 64, cy = yy / 32;
      if (m_terrain->IsBlock(cx, cy)) {
        m_pCanvas->DrawLine(xx + 8, yy + 8, xx + 24, yy + 24, 0xFFFF0000u);
        m_pCanvas->DrawLine(xx + 24, yy + 8, xx + 8, yy + 24, 0xFFFF0000u);
      }
      if (m_terrain->IsFlyBlock(cx, cy)) {
        m_pCanvas->DrawLine(xx + 40, yy + 8, xx + 56, yy + 24, 0xFF0000FFu);
        m_pCanvas->DrawLine(xx + 56, yy + 8, xx + 40, yy + 24, 0xFF0000FFu);
      }
    }
  }
  m_pCanvas->SpriteFlush();
  RD_CATCH("GameSence::DrawGrid")
}
