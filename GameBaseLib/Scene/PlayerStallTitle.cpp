/*
 * Draws a stall's board with its title over a player and tells whether a point hits it. Drawing
 * and hit test work out the board's left edge and top in the same way, so a click matches what is
 * on screen.
 */
#include "GameBaseLib/Scene/PlayerStallTitle.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "GameBaseLib/Scene/GameSence.h"

bool PlayerStallTitle::IsPosIn(int x, int y) const {
  if (!m_pCanvas)
    return false;
  RDSmartPtr<ITexture> board = m_pCanvas->GetTexture(m_dwBoardPicture);
  if (!board)
    return false;
  // Wide sums: a board placed near the ends of the range has no edge that
  // wraps round to the other side.
  const int64_t left = int64_t(m_nX) - board->GetWidth() / 2;
  const int64_t top = int64_t(m_nY) - kRise;
  return x >= left && x < left + board->GetWidth() && y >= top && y < top + board->GetHeight();
}

void PlayerStallTitle::Draw() {
  if (!m_pCanvas)
    return;
  std::map<uint64_t, int32_t>& stalls = GameSence::Instance()->GetStallFlagMap();
  const auto stall = stalls.find(m_ownerId);
  const uint32_t picture = stall != stalls.end() && stall->second == 1 ? kOpenPicture : kClosedPicture;
  if (RDSmartPtr<ITexture> board = m_pCanvas->GetTexture(m_dwBoardPicture)) {
    // The closed picture is also placed by the width of m_dwBoardPicture, the one IsPosIn
    // measures: for width 200 at x 500 both begin at 400.
    m_pCanvas->DrawImage(m_nX - board->GetWidth() / 2, m_nY - kRise, picture, 0);
    m_pCanvas->SpriteFlush();
  }
  IRDFont* font = m_pCanvas->GetCurrentFont();
  if (!font || m_strTitle.empty())
    return;
  const int32_t width = font->GetTextWidth(m_strTitle.c_str());
  m_pCanvas->DrawText(m_nX - width / 2, m_nY - kRise, m_strTitle.c_str(), kTitleColour);
  m_pCanvas->SpriteFlush();
}
