/*
 * Fills a page of figures and bars from two tables that tie a control's name to attribute ids.
 * UpdataRoleProperty walks both tables once on construction and again at each notice from the
 * observer hub. The experience bar is handled apart from them, because its maximum comes from the
 * role table and not from the attributes. Controls the layout lacks are skipped.
 */
#include "Game/GUI/Role/RolePropertyGUI.h"

#include <cstdint>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Role/RolePageTools.h"
#include "GameBaseLib/CRoleProperty.h"

namespace {

// The display-only value edits.
constexpr const char* kPropertyEdits[] = {
    "HPEdit",     "MPEdit",       "WeightEdit",     "HandPowerEdit", "HitEdit",         "MissEdit", "ExtremAtcEdit",
    "PhyDefEdit", "PhyAttacEdit", "MagicAttacEdit", "DaoAttacEdit",  "MagicDefineEdit", "RoleLucky"};

// An edit's text of one attribute ("%d") or a pair ("%d/%d", "%d-%d").
struct PropertyLine {
  const char* edit;
  // Needs two conversions when second is an id and one when it is -1, because second decides how
  // many arguments snprintf gets.
  const char* format;
  int first, second; // attribute ids; second -1 for one value
};
// The range lines name the higher id first: with attribute 7 at 5 and attribute 6 at 12,
// "PhyDefEdit" reads "5-12".
constexpr PropertyLine kPropertyLines[] = {
    {"HPEdit", "%d/%d", 2, 3},           {"MPEdit", "%d/%d", 4, 5},         {"WeightEdit", "%d/%d", 20, 21},
    {"HandPowerEdit", "%d/%d", 24, 25},  {"HitEdit", "%d", 16, -1},         {"MissEdit", "%d", 17, -1},
    {"ExtremAtcEdit", "%d", 49, -1},     {"PhyDefEdit", "%d-%d", 7, 6},     {"PhyAttacEdit", "%d-%d", 11, 10},
    {"MagicAttacEdit", "%d-%d", 13, 12}, {"DaoAttacEdit", "%d-%d", 15, 14}, {"MagicDefineEdit", "%d-%d", 9, 8},
    {"RoleLucky", "%d", 50, -1}};

// A bar of value over maximum, with its tip.
struct PropertyBar {
  const char* image;
  // Also a format: it takes the value and then the maximum, both as "%d".
  const char* hint;
  int value, maximum;
};
constexpr PropertyBar kPropertyBars[] = {{"RoleWareWeight", "穿戴负重：%d / %d", 22, 23},
                                         {"WeightImage", "背包负重：%d / %d", 20, 21},
                                         {"HPImage", "生命值：%d / %d", 2, 3},
                                         {"MPImage", "魔法值：%d / %d", 4, 5}};

} // namespace

RolePropertyGUI::RolePropertyGUI(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  LoadLayout(name);
  CalSize();
  // The names repeat those of kPropertyLines. A line added there needs its edit in kPropertyEdits
  // too, or that edit isn't disabled.
  for (const char* edit : kPropertyEdits)
    if (RDWndBaseCL* wnd = TryFindChildM(edit))
      wnd->SetEnableM(false);
  UpdataRoleProperty();
  RD_CATCH("RolePropertyGUI::RolePropertyGUI")
}

RolePropertyGUI::~RolePropertyGUI() { ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this); }

void RolePropertyGUI::UpdataRoleProperty() {
  RD_TRY
  const SRoleProp* prop = RolePage::LocalProperty();
  if (prop == nullptr)
    return;
  const int32_t* a = prop->attributes;
  char text[96];
  for (const PropertyLine& line : kPropertyLines) {
    RDWndBaseCL* edit = TryFindChildM(line.edit);
    if (edit == nullptr)
      continue;
    // Decided before the second attribute is read, since -1 is no valid index.
    if (line.second < 0)
      std::snprintf(text, sizeof text, line.format, a[line.first]);
    else
      std::snprintf(text, sizeof text, line.format, a[line.first], a[line.second]);
    edit->SetTextM(text);
  }
  for (const PropertyBar& bar : kPropertyBars) {
    auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(bar.image));
    if (image == nullptr)
      continue;
    // The bar is clamped but its tip isn't: 150 of 120 fills the bar while the tip says "150 /
    // 120".
    RolePage::SetBar(image, double(a[bar.value]), double(a[bar.maximum]));
    std::snprintf(text, sizeof text, bar.hint, a[bar.value], a[bar.maximum]);
    image->SetHint(text);
  }
  auto* exp = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("ExpImage"));
  const RoleRecord* row = RolePage::RoleRow(*prop);
  // Without a role row the bar and its tip keep what they showed before.
  if (exp != nullptr && row != nullptr) {
    // The experience of the level, as a share of what the level needs; a
    // level that needs none shows none.
    const double experience = double(RolePage::Experience(*prop));
    const double need = double(uint64_t(row->UpgradeExp));
    RolePage::SetBar(exp, experience, need);
    // 250 of 1000 gives "25.00%". The percentage isn't clamped as the bar is, so 1200 of 1000
    // reads "120.00%" beside a full bar.
    std::snprintf(text, sizeof text, "经验：%0.2f%%", need > 0 ? experience * 100.0 / need : 0.0);
    exp->SetHint(text);
  }
  RD_CATCH("RolePropertyGUI::UpdataRoleProperty")
}
