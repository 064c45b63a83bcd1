#pragma once
// The board over a player who keeps a stall: a picture with the stall's
// title on it, centred on the player and standing 130 pixels above the
// feet. The player sets the title and the owner, places the board at its
// feet every frame and draws it; the scene asks it whether a click landed
// on the board.
//
// The board's size is that of picture kBoardPicture; without that picture
// (not loaded, or missing) no board is drawn and nothing hits it. The
// picture drawn shows whether the stall is open: kOpenPicture when the
// scene's stall map holds the owner with state 1, kClosedPicture otherwise.
// Positions are scene pixels (the canvas adds its origin). Game thread only.
#include <cstdint>
#include <string>

class ICanvas;

class PlayerStallTitle {
public:
  static constexpr uint32_t kOpenPicture = 1902000045;
  static constexpr uint32_t kClosedPicture = 1902000049;
  static constexpr uint32_t kBoardPicture = kOpenPicture;
  static constexpr int32_t kRise = 130; // from the feet to the board's top
  static constexpr uint32_t kTitleColour = 0xFFFFFFFFu;

  // The board draws on and measures with `canvas` (borrowed).
  explicit PlayerStallTitle(ICanvas* canvas) : m_pCanvas(canvas) {}

  void SetTitle(std::string title) { m_strTitle = std::move(title); }
  const std::string& GetTitle() const { return m_strTitle; }
  void SetOwnerID(uint64_t id) { m_ownerId = id; }
  uint64_t GetOwnerID() const { return m_ownerId; }
  // The board's centre x and the owner's feet y; (-1, -1) until placed.
  void SetPos(int x, int y) {
    m_nX = x;
    m_nY = y;
  }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }

  // Whether the point lies on the board (right and bottom edges excluded).
  bool IsPosIn(int x, int y) const;
  // The board's picture (when there is one) and the title over it, each
  // flushed.
  void Draw();

private:
  ICanvas* m_pCanvas;
  std::string m_strTitle;
  uint64_t m_ownerId = 0;
  int32_t m_nX = -1;
  int32_t m_nY = -1;
  uint32_t m_dwBoardPicture = kBoardPicture;
};
