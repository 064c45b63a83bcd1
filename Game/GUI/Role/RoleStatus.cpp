/*
 * Shows the local role's properties as text in the numbered edits of a layout and refreshes them
 * whenever the observer hub reports a change. The constructor registers the page, loads the
 * layout, locks the edits and fills them once; later notices arrive through OnRolePropertyChange
 * and run the same UpdataRoleProperty. That method reads the role's attribute array and the
 * matching Role row, formats the values with Bonus and SignedPercent, and writes them through
 * SetStatusText. Drawing only switches the canvas's text outline colour, which DrawPostM puts
 * back.
 */
#include "Game/GUI/Role/RoleStatus.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Role/RolePageTools.h"
#include "GameBaseLib/CRoleProperty.h"

namespace {

constexpr int kStatusJobAttribute = 1;
constexpr int kStatusAttribute52 = 52;
constexpr int kHpRecoveryAttribute = 44, kMpRecoveryAttribute = 45, kPoisonAttribute = 46;
constexpr int kPercent110Attribute = 110, kPercent109Attribute = 109;
constexpr int kFirstListedAttribute = 34, kListedAttributes = 10;
constexpr int kFirstListedEdit = 9;
constexpr const char* kJobNames[] = {"战士", "法师", "道士"};

// An edit the layout does not have is skipped, so a layout may leave out fields.
void SetStatusText(RDWnd2DBaseCL* page, const char* edit, const std::string& text) {
  if (RDWndBaseCL* wnd = page->TryFindChildM(edit))
    wnd->SetTextM(text);
}

} // namespace

RoleStatus::RoleStatus(const std::string& name, RDWnd2DBaseCL* parent) : RoleImagePage(name, parent) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  SetImageID(0);
  LoadLayout(name);
  CalSize();
  // The edits only show.
  const int32_t children = GetChildCountM();
  // The child count bounds the numbers tried: with 12 children, Edit0 to Edit11 are looked up and
  // missing ones passed over.
  for (int32_t i = 0; i < children; ++i)
    if (RDWndBaseCL* edit = TryFindChildM("Edit" + std::to_string(i)))
      edit->SetEnableM(false);
  if (RDWndBaseCL* experience = TryFindChildM("Edit2"))
    experience->SetEnableM(false);
  UpdataRoleProperty();
  RD_CATCH("RoleStatus::RoleStatus")
}

// Unregisters while the page is still whole, so the hub holds no pointer to it once its members
// and bases go.
RoleStatus::~RoleStatus() { ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this); }

std::string RoleStatus::Bonus(double value, double base) {
  // A base of 0 has nothing to be measured against.
  const double g = base != 0 ? value * 100.0 / base - 100.0 : 0.0;
  // The size is cut toward zero and the sign comes from g: 50 against a base of 80 gives g = -37.5
  // and "-37%", 120 against 100 gives "+20%".
  const double size = std::trunc(std::fabs(g));
  char text[32];
  std::snprintf(text, sizeof text, g >= 0 ? "+%.0f%%" : "-%.0f%%", size);
  return text;
}

// The attributes passed in are 32-bit and widen to int64_t first, so negating even the lowest of
// them cannot overflow.
std::string RoleStatus::SignedPercent(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, value >= 0 ? "+%" PRId64 "%%" : "-%" PRId64 "%%", value >= 0 ? value : -value);
  return text;
}

void RoleStatus::UpdataRoleProperty() {
  RD_TRY
  const SRoleProp* prop = RolePage::LocalProperty();
  const RoleRecord* row = prop != nullptr ? RolePage::RoleRow(*prop) : nullptr;
  if (row == nullptr)
    return;
  const int32_t* a = prop->attributes;
  const int32_t job = a[kStatusJobAttribute];
  // Jobs count from 1 and the names from 0; a job outside 1 to 3 leaves Edit0 as it was.
  if (job >= 1 && job <= 3)
    SetStatusText(this, "Edit0", kJobNames[job - 1]);
  SetStatusText(this, "Edit1", std::to_string(a[kStatusAttribute52]));
  SetStatusText(this, "Edit4", Bonus(a[kHpRecoveryAttribute], row->HPRec));
  SetStatusText(this, "Edit5", Bonus(a[kMpRecoveryAttribute], row->MPRec));
  SetStatusText(this, "Edit6", Bonus(a[kPoisonAttribute], row->Poison));
  SetStatusText(this, "Edit7", SignedPercent(a[kPercent110Attribute]));
  SetStatusText(this, "Edit8", SignedPercent(a[kPercent109Attribute]));
  for (int i = 0; i < kListedAttributes; ++i)
    SetStatusText(this, ("Edit" + std::to_string(kFirstListedEdit + i)).c_str(),
                  std::to_string(a[kFirstListedAttribute + i]));
  // Two 20-digit numbers, the separator and the terminator take 44 characters, so 64 hold the
  // longest text.
  char experience[64];
  std::snprintf(experience, sizeof experience, "%" PRIu64 " / %" PRIu64, RolePage::Experience(*prop),
                uint64_t(row->UpgradeExp));
  SetStatusText(this, "Edit2", experience);
  RD_CATCH("RoleStatus::UpdataRoleProperty")
}

bool RoleStatus::DrawM(ICanvas* canvas) {
  const bool children = RoleImagePage::DrawM(canvas);
  // Set after the base has drawn, so the colour stays on the canvas until DrawPostM resets it.
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kOutlineColour);
  return children;
}

void RoleStatus::DrawPostM(ICanvas* canvas) {
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kPlainOutline);
}
