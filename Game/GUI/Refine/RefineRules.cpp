/*
 * Copies two script tables into memory and answers lookups on them for the refine windows. Load
 * fills the ordered lists and both maps, so until it has run the lookups give their not-found
 * values. RuleIndexOf turns an item into an index in rules_, which FillTypeCombo takes to list the
 * attributes for that item.
 */
#include "Game/GUI/Refine/RefineRules.h"

#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"

namespace {
constexpr uint8_t kRefineEquipmentType = 1;
} // namespace

void RefineRules::Load() {
  types_.clear();
  rules_.clear();
  nameToType_.clear();
  typeToName_.clear();
  LuaHelp::EnhanceTypeList types;
  if (LuaHelp::GetEnhanceTypeStr(types))
    for (auto& [name, type] : types) {
      nameToType_[name] = type;
      typeToName_[type] = name;
      // The name is moved last, after both maps have taken their copies; moved earlier, it would
      // reach them with unspecified content.
      types_.push_back({std::move(name), type});
    }
  LuaHelp::ItemEnhanceRuleList rules;
  if (LuaHelp::GetItemCanEnhanceTypes(rules))
    for (auto& [subType, names] : rules)
      rules_.push_back({subType, std::move(names)});
}

int RefineRules::TypeOf(const std::string& name) const {
  const auto found = nameToType_.find(name);
  return found == nameToType_.end() ? 0 : found->second;
}

std::string RefineRules::NameOf(int type) const {
  const auto found = typeToName_.find(type);
  return found == typeToName_.end() ? std::string() : found->second;
}

int RefineRules::RuleIndexOf(uint16_t templateId) const {
  if (templateId == 0)
    return -1;
  const ItemRecord* row = CDBManager::Instance()->FindItem(templateId);
  // Other types are turned away before the search because a rule holds just a SubType, and an item
  // that is no equipment could carry the same number.
  if (row == nullptr || row->Type != kRefineEquipmentType)
    return -1;
  for (size_t i = 0; i < rules_.size(); ++i)
    if (rules_[i].subType == row->SubType)
      return int(i);
  return -1;
}

void RefineRules::FillTypeCombo(RDWnd2DComboBoxCL* combo, const std::string& placeholder, int rule,
                                uint32_t colour) const {
  if (combo == nullptr)
    return;
  const auto add = [combo, colour](const std::string& text) {
    if (colour != 0)
      combo->AddColorString(text, 0, colour);
    else
      combo->AddString(text, 0);
  };
  combo->ResetContent();
  add(placeholder);
  // An index past the end gets the full list just as -1 does, so a stale index never reads outside
  // rules_.
  if (rule < 0 || size_t(rule) >= rules_.size()) {
    for (const EnhanceTypeEntry& entry : types_)
      add(entry.name);
  } else {
    for (const std::string& name : rules_[size_t(rule)].names) {
      if (name.empty())
        break;
      add(name);
    }
  }
  combo->SetCurSelect(0);
}

void RefineRules::StyleCombo(RDWnd2DComboBoxCL* combo) {
  if (combo == nullptr)
    return;
  combo->SetListFillImage(kListFillImage, true);
  combo->SetScrollBarImage(kScrollUp, kScrollThumb, kScrollDown, 0);
  if (RDWnd2DEditCL* edit = combo->GetEdit())
    edit->SetPosM(4, 0);
}

std::string RefineRules::ComboText(RDWnd2DComboBoxCL* combo) {
  RDWnd2DEditCL* edit = combo != nullptr ? combo->GetEdit() : nullptr;
  return edit != nullptr ? edit->GetTextM() : std::string();
}
