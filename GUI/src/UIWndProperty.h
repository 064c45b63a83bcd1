#pragma once
// The attributes of one layout element, as the layout reader fills them,
// the scroll bar's record with its button images (the bar's length is kept
// in SizeX) and the static text's record (its text and colour are never
// read from a layout: a static text from a layout starts empty). Plain records; the layout reader makes, reads and deletes
// them.
#include <cstdint>
#include <string>

struct UIWndProperty {
  virtual ~UIWndProperty() = default;

  int32_t ImageID = 0;
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t SizeX = 0;
  int32_t SizeY = 0;
  int32_t UIType = 2;
  std::string UIID;
  std::string UIHint;
  int32_t AlignType = 0; // the control's style word
};

struct ScrollBar_UIWndProperty : UIWndProperty {
  ScrollBar_UIWndProperty() {
    ImageID = 1900100120; // the track
    SizeX = 60;           // the length
    SizeY = 20;
    UIType = 9;
  }

  int32_t ImageUp = 1900100104;
  int32_t ImageDown = 1900100108;
  int32_t ImageThumb = 1900100100;
  int32_t kind = 1; // 1 vertical, 0 horizontal
};

struct Static_UIWndProperty : UIWndProperty {
  Static_UIWndProperty() {
    SizeX = 60;
    SizeY = 20;
    UIType = 8;
  }

  uint32_t TextColour = 0xFFFFFFFF;
  std::string Text;
};
