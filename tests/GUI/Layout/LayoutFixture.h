#pragma once
// The tooltip, item slot and layout tests run on the control tests' fixture
// (a game folder whose packs hold the toolkit's fixed images, a recording
// canvas whose "system" font is 6 pixels per ASCII byte and 12 high, a fresh
// UI manager with an 800 x 600 desktop and a recording bridge). Added here:
// a tooltip's items as text, and a 1024-wide game canvas for placing boxes.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "GUI/Controls/ControlFixture.h"
#include "GUI/src/GUITip.h"

// "T text@x,y#colour [font]", "L x,y+length#colour", "I id@x,y wxh[ gray]".
inline std::string TipItemText(const TipItem& item) {
  char text[160];
  switch (item.kind) {
  case TipItem::kLine:
    std::snprintf(text, sizeof text, "L %d,%d+%d#%08X", item.x, item.y, item.length, item.colour);
    return text;
  case TipItem::kText:
    std::snprintf(text, sizeof text, "@%d,%d#%08X", item.x, item.y, item.colour);
    return "T " + item.text + text + (item.font.empty() ? "" : " " + item.font);
  case TipItem::kImage:
    std::snprintf(text, sizeof text, "I %u@%d,%d %dx%d%s", item.imageId, item.x, item.y, item.width, item.height,
                  item.gray ? " gray" : "");
    return text;
  }
  return "?";
}

inline std::vector<std::string> TipItemTexts(const GUITipBase& tip) {
  std::vector<std::string> out;
  for (const TipItem& item : tip.GetItems())
    out.push_back(TipItemText(item));
  return out;
}

class LayoutTestBase : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    screen_ = std::make_unique<RecordingCanvas>(1024, 768);
    CoreGlobal::Instance().SetCanvas(screen_.get());
  }
  void TearDown() override {
    CoreGlobal::Instance().SetCanvas(nullptr);
    ControlTest::TearDown();
    screen_.reset();
  }

  std::unique_ptr<RecordingCanvas> screen_;
};
