#pragma once
// The settings dialog's operation guide page: a tree of the guide's
// categories and their entries (UserGuideMgr, in file order) on the left,
// the title and text of what was chosen on the right. It opens on the
// category "基本操作" with all its entries at once; a click on an entry
// shows that entry alone, a click on a category only opens or closes it.
// Links in the text run through the hyper-link helper. The page only
// shows; it stores nothing.
//
// Made by GameSettingDlg; a missing layout throws (int 0). Game thread
// only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DEditCL;
class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;
class RDWnd2DTreeCtrlCL;

class GameUserGuide : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kTitleStyle = 0x400000;
  static constexpr uint32_t kTextStyle = 64;
  static constexpr uint32_t kTitleColour = 0xFFFEE24E;

  GameUserGuide(const std::string& name, RDWndBaseCL* parent);
  ~GameUserGuide() override;

  // The tree from the guide's content; the text emptied.
  void BuildTree();
  // Every entry of the first category of exactly that name; the title is
  // the name even when there is none.
  void ShowCategory(const std::string& name);

  void OnNodeClick(EventDataD event);
  void OnTreeScroll(EventDataD event);
  void OnTreeScrollBar(EventDataD event);
  void OnDescClick(EventDataD event);
  void OnDescScroll(EventDataD event);
  void OnDescScrollBar(EventDataD event);

  // The tree's bar position for top row S of T rows with V visible.
  static int32_t TreeBarPosition(int32_t rows, int32_t visible, int32_t top);
  // The tree's top row for bar position p in min..max.
  static int32_t TreeTopRow(int32_t rows, int32_t visible, int32_t position, int32_t minimum, int32_t maximum);

  RDWnd2DTreeCtrlCL* Tree();
  RDWnd2DScrollBarVCL* TreeBar();
  RDWnd2DEditCL* Title();
  RDWnd2DRichEditCL* Text();
  RDWnd2DScrollBarVCL* TextBar();
};
