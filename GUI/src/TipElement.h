#pragma once
// One element of a parsed tooltip description, as the GUI bridge's
// ParseTipString appends them to the tooltip's list, in description order.
// `kind` says which fields belong to the element and `flags` which of them
// the description gave (one bit each, numbered per kind below). Every element
// starts zeroed: a field whose bit is clear holds 0 or "", never what an
// earlier element left.
#include <cstdint>
#include <string>

enum TipKind : uint8_t {
  kTipAll = 1,  // "all": the box's minimum width and height
  kTipSet = 2,  // "set": cursor moves (offx, offy) and positions (posx, posy)
  kTipLine = 3, // "line": a separator to the right margin
  kTipImg = 4,  // "img": an image by id
  kTipText = 5, // "text": a text, plain or wrapped
};

struct TipElement {
  // Bits of kTipAll.
  static constexpr uint32_t kAllWidth = 0x1;
  static constexpr uint32_t kAllHeight = 0x2;
  // Bits of kTipSet.
  static constexpr uint32_t kSetOffX = 0x1;
  static constexpr uint32_t kSetOffY = 0x2;
  static constexpr uint32_t kSetPosX = 0x4;
  static constexpr uint32_t kSetPosY = 0x8;
  // Bits of kTipImg (the image id is always given).
  static constexpr uint32_t kImgColor = 0x1;
  static constexpr uint32_t kImgGray = 0x2;
  static constexpr uint32_t kImgWidth = 0x4;
  static constexpr uint32_t kImgHeight = 0x8;
  static constexpr uint32_t kImgAnimate = 0x10;
  // Bits of kTipText.
  static constexpr uint32_t kTextAutoline = 0x1;
  static constexpr uint32_t kTextColor = 0x2;
  static constexpr uint32_t kTextFont = 0x4;
  static constexpr uint32_t kTextLeft = 0x8;
  static constexpr uint32_t kTextWidth = 0x10;
  static constexpr uint32_t kTextAlign = 0x20;
  static constexpr uint32_t kTextInfo = 0x40;

  uint8_t kind = 0;
  uint32_t flags = 0;

  bool Has(uint32_t bit) const { return (flags & bit) != 0; }

  int32_t width = 0;  // "all", "img", "text"
  int32_t height = 0; // "all", "img"
  int32_t offx = 0;   // "set"
  int32_t offy = 0;
  int32_t posx = 0;
  int32_t posy = 0;
  uint32_t imgid = 0; // "img"
  uint32_t color = 0; // "img", "text": ARGB
  bool gray = false;  // "img"
  bool animate = false;
  bool autoline = false; // "text"
  std::string font;
  int32_t left = 0;
  uint8_t align = 0; // 0 top, 1 middle, any other value bottom
  std::string info;  // GB2312
};
