#pragma once
// The world map: its layout with one icon button per WorldIcon row (named
// "WorldMapBtn<id>", at the row's place, with its image and its name written
// down beside it). Clicking an icon shows the big map on the row's map and
// closes the world map. Made by the form manager ("WorldMapWnd"), at most
// one at a time; placed at (86, 78), draggable, closed by ESC and CloseBtn.
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"

// An icon of the world map: a button whose label is drawn in a column to the
// right of its image, one character a line, centred on the image's height.
class WorldIconButton : public RDWnd2DButtonCL {
public:
  static constexpr const char* kLabelFont = "SIMLI18";
  static constexpr uint32_t kLabelColour = 0xFFFFF000u;

  WorldIconButton(const std::string& name, RDWnd2DBaseCL* parent);
  ~WorldIconButton() override = default;

  bool DrawM(ICanvas* canvas) override;
  void SetLabel(std::string label) { label_ = std::move(label); }
  const std::string& GetLabel() const { return label_; }

private:
  std::string label_;
};

class WorldMapWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kX = 86;
  static constexpr int32_t kY = 78;

  explicit WorldMapWnd(const std::string& name);
  ~WorldMapWnd() override;

private:
  void OnIcon(EventDataD event);
  void OnClose(EventDataD event);
};
