#pragma once
// The centre of the view in scene pixels. The game shell moves it to the
// local player once per frame; the scene, the mouse manager and the effects
// read it to turn scene pixels into view pixels and back:
//   view = scene - centre + half the logical size.
// The process has one, made on first use by Instance; tests may make their
// own. Game thread only.
#include <cstdint>

class ViewCamera {
public:
  // The process's camera; its centre is (0, 0) until the first MoveTo.
  static ViewCamera& Instance();

  // The centre becomes (x, y) when `follow` is not 0, or while the centre
  // is still (0, 0) (so the first move always lands); otherwise the call
  // changes nothing. The shell's per-frame move passes follow 1.
  void MoveTo(int32_t x, int32_t y, int32_t follow);

  int32_t GetX() const { return m_nX; }
  int32_t GetY() const { return m_nY; }

private:
  int32_t m_nX = 0;
  int32_t m_nY = 0;
};
