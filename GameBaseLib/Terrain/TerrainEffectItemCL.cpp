/*
 * Draws a still image whose bottom centre rests on a ground point. Init copies the record and
 * fetches the texture, and Draw does nothing until that has succeeded. An image id of 0 is the
 * shared mark for nothing to draw, so Init resets the id on each failure.
 */
#include "GameBaseLib/Terrain/TerrainEffectItemCL.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Platform/Os/CrtRand.h"
#include "Platform/Render/RenderStates.h"

TerrainEffectItemCL::TerrainEffectItemCL(ICanvas* canvas) : m_pCanvas(canvas), m_nPhase(Os::Rand()) {}

TerrainEffectItemCL::~TerrainEffectItemCL() = default;

void TerrainEffectItemCL::Init(const TerrainEffectRecord& record) {
  m_nX = record.x;
  m_nY = record.y;
  m_dwImageId = record.imageId;
  m_dwFlags = record.flags;
  if (m_dwImageId == 0)
    return;
  if (!m_pCanvas) {
    m_dwImageId = 0;
    return;
  }
  m_texture = m_pCanvas->GetTexture(m_dwImageId);
  if (!m_texture) {
    m_dwImageId = 0;
    return;
  }
  m_fPosX = float(m_nX);
  m_fPosY = float(m_nY);
  // Half the width and the full height come off the point: a 64 x 48 image at (100, 200) is drawn
  // from (68, 152).
  m_fDrawX = float(m_nX - m_texture->GetWidth() / 2);
  m_fDrawY = float(m_nY - m_texture->GetHeight());
}

void TerrainEffectItemCL::Draw(int, int, uint32_t) {
  if (m_dwImageId == 0 || !m_texture || !m_pCanvas)
    return;
  const bool additive = (m_dwFlags & 1u) != 0;
  if (additive) {
    m_pCanvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
    m_pCanvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  }
  m_pCanvas->DrawTexture(int32_t(m_fDrawX), int32_t(m_fDrawY), m_texture, 0xFFFFFFFFu, m_nPhase);
  m_pCanvas->SpriteFlush();
  // The states come off in the reverse order of the pushes.
  if (additive) {
    m_pCanvas->PopRenderState(Gfx::kRsDestBlend);
    m_pCanvas->PopRenderState(Gfx::kRsSrcBlend);
  }
}

void TerrainEffectItemCL::GetPos(float& x, float& y) {
  x = float(m_nX);
  y = float(m_nY);
}
