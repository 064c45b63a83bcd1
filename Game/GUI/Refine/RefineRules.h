#pragma once
// What the refine windows share: the refine attributes the scripts name
// ("EnhanceTypeStr", {name, type} in order), the rules of which attributes
// an equipment sub-type may take ("ItemCanEnhanceTypes", {sub-type,
// {names}}), the name and type maps, and the attribute combo boxes' rows.
// Read once when a window opens. Game thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RDWnd2DComboBoxCL;

struct EnhanceTypeEntry {
  std::string name; // shown to the player; the combo boxes' key
  int type = 0;     // the number the server and the item use
};

struct EnhanceRule {
  int subType = 0;                // the equipment's SubType
  std::vector<std::string> names; // the attributes it may take, in order
};

class RefineRules {
public:
  // The combo boxes' row colours and pictures.
  static constexpr int32_t kListFillImage = 1901500047;
  static constexpr int32_t kScrollUp = 1901900022, kScrollThumb = 1900100100, kScrollDown = 1901900026;

  // Reads both tables from the scripts (a missing table: empty lists).
  void Load();
  const std::vector<EnhanceTypeEntry>& Types() const { return types_; }
  const std::vector<EnhanceRule>& Rules() const { return rules_; }
  // The type of a name (0 when none); the name of a type (empty when none).
  // A later entry with the same key wins.
  int TypeOf(const std::string& name) const;
  std::string NameOf(int type) const;
  // The index of the rule for the item template: -1 for id 0, an id the
  // Item table lacks, an item that is no equipment (Type 1) or a sub-type
  // no rule names; the first matching rule wins.
  int RuleIndexOf(uint16_t templateId) const;
  // The combo box's rows: `placeholder`, then the names of rule `rule`
  // (stopping at the first empty one), or every attribute when `rule` is
  // -1; row 0 selected. `colour` 0 leaves the rows in the box's own colour.
  void FillTypeCombo(RDWnd2DComboBoxCL* combo, const std::string& placeholder, int rule, uint32_t colour) const;

  // Shared combo box settings: the list and scroll-bar pictures, the edit
  // child at (4, 0).
  static void StyleCombo(RDWnd2DComboBoxCL* combo);
  // The text the combo box's edit child shows (empty without one).
  static std::string ComboText(RDWnd2DComboBoxCL* combo);

private:
  std::vector<EnhanceTypeEntry> types_;
  std::vector<EnhanceRule> rules_;
  std::map<std::string, int> nameToType_;
  std::map<int, std::string> typeToName_;
};
