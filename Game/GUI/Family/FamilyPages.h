#pragma once
// The family window's pages that are built here: the main page (layout
// "FamilyMain": notice, information log, notice editor and dismiss
// buttons), the relations page ("FamilyRelation": allied and hostile
// families, their add and remove buttons, the information log) and the
// family chat page ("FamilyChat"). Each is a child of the family window,
// which binds their buttons and fills them; a page only sets up its views.
//
// A scrolled view is a rich edit and a vertical bar that keep each other in
// step (each names the other as its user value): the text scrolled moves
// the bar, the bar moved scrolls the text. The edit takes no keyboard and
// no selection. A page missing either keeps the other unbound.
//
// Game thread only; failures follow the catch-all convention
// ("<Page>::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct ChatLine;
class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;

// A page with at most one scrolled view (its rich edit and bar named by the
// page).
class FamilyPage : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kViewFlags = 64;
  static constexpr int32_t kBarStep = 5;

  ~FamilyPage() override;
  RDWnd2DRichEditCL* GetView() const { return view_; }
  RDWnd2DScrollBarVCL* GetBar() const { return bar_; }

protected:
  // Loads the page's layout (its name) under `parent` and sizes it to its
  // children.
  FamilyPage(const std::string& name, RDWndBaseCL* parent);
  // Sets up the view of these two children, scrolled to its end.
  void SetUpView(const char* viewName, const char* barName);

private:
  void View_OnScroll(EventDataD event);
  void Bar_OnScroll(EventDataD event);

  RDWnd2DRichEditCL* view_ = nullptr;
  RDWnd2DScrollBarVCL* bar_ = nullptr;
};

// "NoticeRE" (a disabled multi-line edit of at most 900 characters, its bar
// hidden) and the information view "InfoRE".
class FamilyMain : public FamilyPage {
public:
  static constexpr int32_t kNoticeChars = 900;
  FamilyMain(const std::string& name, RDWndBaseCL* parent);
};

// The information view "InfoRE" beside the lists "AllyLB" and "EnemyLB".
class FamilyRelation : public FamilyPage {
public:
  FamilyRelation(const std::string& name, RDWndBaseCL* parent);
};

// The family channel's lines in "ChatContentRE", redrawn ten times a second
// while the page shows.
class FamilyChatWnd : public FamilyPage {
public:
  static constexpr uint32_t kSenderColour = 0xFF00FF00;
  static constexpr uint32_t kSystemColour = 0xFFFFFF00;
  static constexpr int32_t kRedrawMs = 100;

  FamilyChatWnd(const std::string& name, RDWndBaseCL* parent);
  // "[" name "]" and the text (its markup honoured) in the sender's colour,
  // or the text alone in the system colour for a line without sender; the
  // view's colour stays as it was, scrolled to the end.
  void AddChatLine(const ChatLine& line);

private:
  void OnRefreshTimer();
};
