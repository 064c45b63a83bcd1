#pragma once
// What the two quest panels (the quest list's display area and the accept
// and finish dialog's) share: a quest definition and the role's quest state
// turned into a display record of markup texts (colour tags, NPCLINK and
// LINK links), reward amounts as decimal text and reward items as slot
// records; and the five layout operations each panel implements, placing
// its controls at a cursor that moves down the panel.
//
// Goal lines come from the definition's tracker text: "\n" (backslash and
// n) ends a line, "#MONSTER0#" and the other goal tokens become green
// counts, NPCLINK and LINK tags are coloured and, for a traced quest whose
// link carries MOVE, followed by a teleport link captioned "传送". A '#'
// whose closing '#' is missing or lies more than 255 characters on is a
// plain character, so the scan never leaves the text.
//
// Missing tables or placements leave the link texts as they were. Game
// thread only; exceptions pass to the caller.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Data/Items/ItemGUIDataCL.h"

class QuestDefinition;
class RDWnd2DBaseCL;

// One quest as a panel shows it; owned by the panel.
class QuestDisplayData {
public:
  // Which dialogue text the record carries: 0 description, 1 brief,
  // 2 await, 3 finish.
  enum Mode : int32_t { kDescription = 0, kBrief = 1, kAwait = 2, kFinish = 3 };

  // Empties the seven texts and the three lists; ids and mode stay.
  void Clear();
  void CopyFrom(const QuestDisplayData& other);

  uint32_t questId = 0;
  uint32_t nextQuestId = 0;
  int32_t mode = kDescription;
  std::string name;
  std::string text;
  std::string acceptNpcLink;
  std::string finishNpcLink;
  std::string nextAcceptNpcLink;
  std::string gold;                   // decimal, empty when none
  std::string experience;             // decimal, empty when none
  std::vector<std::string> goalLines; // each ends in a line feed
  std::vector<ItemGUIDataCL> rewardItems;
  std::vector<ItemGUIDataCL> optionalItems;
};

class QuestDisplay {
public:
  // The nine pieces of the frame behind the panels' rich edits (top-left,
  // top, top-right, left, centre, right, bottom-left, bottom, bottom-right)
  // and a tenth word.
  struct BackFrame {
    std::array<uint32_t, 9> pieces;
    int32_t tenth;
  };
  static constexpr const char* kTextColour = "#COLORCOLOR_BROWN2#";
  static constexpr const char* kCountColour = "#COLORCOLOR_GREENG#";
  static constexpr const char* kNpcLinkColour = " #COLORCOLOR_GREENG#";
  static constexpr const char* kPosLinkColour = " #COLORCOLOR_GOLD2#";
  static constexpr const char* kColourEnd = "#COLOREND#";
  static constexpr const char* kDoneMark = "#COLORCOLOR_DARK# (完成)#COLOREND#";
  // The longest run of characters between a tag's two '#'.
  static constexpr size_t kMaxTagBody = 255;

  QuestDisplay();
  virtual ~QuestDisplay() = default;

  // Fills the record for its mode from the definition; the caller clears a
  // reused record first.
  void BuildDisplayData(const QuestDefinition& quest, QuestDisplayData& data);
  // Replaces the record's goal lines.
  void BuildGoalLines(const QuestDefinition& quest, QuestDisplayData& data);
  // The NPC's link (MAP, POSX, POSY, STR, NPCKEYNAME) into `target`; the
  // target stays as it was when the NPC has no placement.
  void FormatNpcLink(const std::string& keyName, std::string& target);
  // Appends the green "(current/required)" and a blank; true when the two
  // are equal.
  bool AppendCountText(int32_t current, int32_t required, std::string& line);
  // Moves the control to the cursor and shows it.
  void PlaceAtCursor(RDWnd2DBaseCL* control);

  const BackFrame& GetBackFrame() const { return backFrame_; }
  int32_t GetCursorX() const { return cursorX_; }
  int32_t GetCursorY() const { return cursorY_; }
  void SetCursor(int32_t x, int32_t y) {
    cursorX_ = x;
    cursorY_ = y;
  }

protected:
  // The panels' layout, top to bottom, each placing its controls at the
  // cursor and moving it on.
  virtual void LayoutNpcRow() {}
  virtual void LayoutDescription() = 0;
  virtual void LayoutGoals() = 0;
  virtual void LayoutRewards() = 0;
  virtual void LayoutOptionalRewards() = 0;

  BackFrame backFrame_;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
};
