/*
 * Turns the calls a player object receives into text lines that can be searched later. Each
 * override formats its arguments with RecordedLine and hands the line to Record, which keeps it in
 * hooks and passes it to the sink. Most overrides stop there, so the base class action does not
 * happen; CastSkill, UseSkill and CastSkillNow go on to the base class after recording.
 */
#include "tools/RecordingPlayerSelf.h"

#include <sstream>

namespace GameTools {

namespace {

// Gives either the single word "none" or three fields, so a target with id 42 at cell 10, 7 reads
// "42 10 7". Code that splits a line must allow for both lengths.
std::string RecordedTarget(AttacAbleObject* target) {
  if (!target)
    return "none";
  int x = 0, y = 0;
  target->GetGrid(x, y);
  return std::to_string(target->GetID()) + " " + std::to_string(x) + " " + std::to_string(y);
}

template <class... Args>
std::string RecordedLine(const char* name, const Args&... args) {
  std::ostringstream s;
  s << "hook " << name;
  ((s << " " << args), ...);
  return s.str();
}

} // namespace

// The name must be followed by a space or the end of the line, so "CastSkill" finds "hook
// CastSkill 5 0" but not "hook CastSkillNow 5". The matches are copies in recorded order.
std::vector<std::string> RecordingPlayerSelf::Calls(const std::string& name) const {
  std::vector<std::string> out;
  const std::string prefix = "hook " + name;
  for (const std::string& line : hooks)
    if (line.compare(0, prefix.size(), prefix) == 0 && (line.size() == prefix.size() || line[prefix.size()] == ' '))
      out.push_back(line);
  return out;
}

// The line is stored before the sink runs, so a sink that looks at hooks already finds it there.
void RecordingPlayerSelf::Record(const std::string& line) {
  hooks.push_back(line);
  if (sink)
    sink(line);
}

void RecordingPlayerSelf::SendTrunDir2Sever(int32_t dir) { Record(RecordedLine("SendTrunDir2Sever", dir)); }
void RecordingPlayerSelf::SetAutoMove(int32_t id, int32_t x, int32_t y) {
  Record(RecordedLine("SetAutoMove", id, x, y));
}
void RecordingPlayerSelf::SpellOnGrid(int32_t skill, int32_t x, int32_t y, uint64_t targetId) {
  Record(RecordedLine("SpellOnGrid", skill, x, y, targetId));
}
void RecordingPlayerSelf::SpellOnRole(int32_t skill, uint64_t roleId) {
  Record(RecordedLine("SpellOnRole", skill, roleId));
}
void RecordingPlayerSelf::SwithSkill(int32_t skill, int32_t on) { Record(RecordedLine("SwithSkill", skill, on)); }
// The call has no argument, so the id comes from the current selection, with 0 for none.
void RecordingPlayerSelf::DOSelectRole() {
  RDSmartPtr<RoleCL> selected = GetSelectedRole();
  Record(RecordedLine("DOSelectRole", selected ? selected->GetID() : 0));
}
void RecordingPlayerSelf::CancleSelectRole() { Record(RecordedLine("CancleSelectRole")); }
void RecordingPlayerSelf::OnQueryPlayerStall(uint64_t ownerId) { Record(RecordedLine("OnQueryPlayerStall", ownerId)); }
void RecordingPlayerSelf::SelfOnAttack() { Record(RecordedLine("SelfOnAttack")); }
void RecordingPlayerSelf::OnRoleSpellAck(int32_t a, int32_t b) { Record(RecordedLine("OnRoleSpellAck", a, b)); }
void RecordingPlayerSelf::RideHorse() { Record(RecordedLine("RideHorse")); }
void RecordingPlayerSelf::SendAttacObj2Sever(RDSmartPtr<AttacAbleObject> target, int32_t kind) {
  Record(RecordedLine("SendAttacObj2Sever", RecordedTarget(target.get()), kind));
}
void RecordingPlayerSelf::SendMoveReqToServer(int32_t x, int32_t y, int32_t walk) {
  Record(RecordedLine("SendMoveReqToServer", x, y, walk));
}
void RecordingPlayerSelf::DoPickUpItem(int32_t value) { Record(RecordedLine("DoPickUpItem", value)); }
void RecordingPlayerSelf::SelectNPC(RDSmartPtr<RoleCL> npc) {
  Record(RecordedLine("SelectNPC", npc ? npc->GetID() : 0));
}
void RecordingPlayerSelf::OnSkillCostFail() { Record(RecordedLine("OnSkillCostFail")); }
void RecordingPlayerSelf::ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer> player) {
  Record(RecordedLine("ShowOtherRoleEquimentReq", player ? player->GetID() : 0));
}
void RecordingPlayerSelf::ClearMoveReqList() { Record(RecordedLine("ClearMoveReqList")); }
void RecordingPlayerSelf::SkillOnCD(int32_t skill) { Record(RecordedLine("SkillOnCD", skill)); }
// Recorded before the base class runs, so any hook it triggers is listed after this line.
int RecordingPlayerSelf::CastSkill(int32_t skill, int32_t atOwnCell) {
  Record(RecordedLine("CastSkill", skill, atOwnCell));
  return CPlayerSelf::CastSkill(skill, atOwnCell);
}
void RecordingPlayerSelf::UseSkill(int32_t skill, const std::vector<RDSmartPtr<AttacAbleObject>>& targets,
                                   int32_t flag) {
  // Only the first target is shown, while the base class gets the whole list. The empty test must
  // come first, since front() is undefined on an empty vector.
  Record(RecordedLine("UseSkill", skill, RecordedTarget(targets.empty() ? nullptr : targets.front().get()), flag));
  CPlayerSelf::UseSkill(skill, targets, flag);
}
int RecordingPlayerSelf::CastSkillNow(int32_t skill) {
  Record(RecordedLine("CastSkillNow", skill));
  return CPlayerSelf::CastSkillNow(skill);
}

} // namespace GameTools
