#pragma once
// The web boxes' two skins: for each UI type a layout file below the program
// folder ("GUIRes\WebBox\WebBox2.lay" for type 0, "Register.lay" for type 1)
// naming, for each of fifteen parts (frame tiles, title image, title
// buttons), the PNG picture(s) beside it by number.
//
// A skin loads whole or not at all: a missing file or element, a "Property"
// without "UIID" before the part's own, an unmatched part, an "ImageID" that
// is not a plain decimal number (a file name never leaves the skin's folder)
// or a picture that cannot be read fails it and frees what it had loaded.
// Without the skin of type 0 neither loads (no box has a frame); without
// the other, type 1 falls back to type 0.
//
// Threads: the skins are loaded once, before the web thread starts (the
// manager's construction), and only read afterwards.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Game/Web/CGdiPlusBmp.h"

class TiXmlElement;

class CImageResMgr {
public:
  // The parts of a skin, by record index.
  enum Part {
    kImgTitle,
    kBtnMin,
    kBtnClose,
    kLT,
    kRT,
    kLB,
    kRB,
    kC,
    kT,
    kB,
    kL,
    kR,
    kLTH,
    kTH,
    kRTH,
  };
  static constexpr int kRecordCount = 15;
  static constexpr int kButtonStates = 4;

  // One use of a picture: kind 0 not used, 1 one picture, 2 the four states
  // of a button (normal, hover, pressed, disabled).
  struct Record {
    int index = 0;
    std::string uiid;
    int kind = 0;
    std::vector<std::unique_ptr<CGdiPlusBmp>> images;
  };
  using Table = std::array<Record, kRecordCount>;

  // The process's store for the program folder, made on first use (no
  // skin loaded until LoadBkImages).
  static CImageResMgr* GetInstance();
  // A store for a program folder of its own.
  explicit CImageResMgr(std::string programFolder);
  ~CImageResMgr();
  CImageResMgr(const CImageResMgr&) = delete;
  CImageResMgr& operator=(const CImageResMgr&) = delete;

  // Loads both skins; false when the skin of UI type 0 failed (neither is
  // kept then).
  bool LoadBkImages();
  bool LoadLayFile(int skin);
  bool LoadLayImage(const TiXmlElement& classProperty, Table& table, int index);
  void DelBkImage(Table& table, int index);
  // Frees a skin (0 or 1; other values do nothing).
  void RestBkImages(int skin);
  // The smallest box the skin of UI type 0 frames: width("RT") + width("T")
  // + width("LT") by height("L") + height("LB") + height("LT"); 0 without it.
  int GetMinWidth();
  int GetMinHeight();

  bool IsLoaded(int uiType) const noexcept;
  // A part's picture of a loaded skin (state: a button's), null when the
  // skin or the part has none.
  const CGdiPlusBmp* Image(int uiType, int part, int state = 0) const noexcept;
  // The four state pictures of a button part, null when there are none.
  const std::vector<std::unique_ptr<CGdiPlusBmp>>* Images(int uiType, int part) const noexcept;
  // The layout file of a skin (program path).
  const std::string& LayPath(int skin) const { return skins_[skin == 1 ? 1 : 0].path; }

private:
  struct Skin {
    std::unique_ptr<Table> table; // none while not loaded
    int count = kRecordCount;
    std::string path;
  };
  std::string ImagePath(const std::string& id) const;
  static std::unique_ptr<Table> NewTable(int skin);

  std::array<Skin, 2> skins_;
  int minWidth_ = 0;
  int minHeight_ = 0;
  std::string programFolder_;
};
