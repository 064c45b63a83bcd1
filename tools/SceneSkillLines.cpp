/*
 * Turns the already split words of one script line into calls on the scene's local player or on a
 * role. RunSceneSkillLine picks the branch by verb and word count, and Learn and DressRole handle
 * the two verbs that need a table row first. A UsageError thrown while a number is read is caught
 * there and becomes false with its text in `why`.
 */
#include "tools/SceneSkillLines.h"

#include <algorithm>

#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "tools/CommandLine.h"
#include "tools/SceneFixture.h"

namespace GameTools {

namespace {

// The ids read with this bound are cast to int32_t or uint32_t, and INT32_MAX fits both without
// loss. Learn uses 65535 instead, as its skill id is stored in 16 bits.
constexpr int64_t kAnySkill = INT32_MAX;

// The role of an id word; empty for a bad word or a role not in the scene.
RDSmartPtr<RoleCL> RoleOf(GameSence& scene, const std::string& word) {
  const uint64_t id = uint64_t(NumberOrHex(word, 0, INT64_MAX, "role id"));
  return scene.GetRoleByID(id);
}

bool Learn(CPlayerSelf& self, const std::vector<std::string>& words, std::string& why) {
  const auto skill = uint16_t(Number(words[1], 0, 65535, "skill"));
  const int32_t switchWord = words.size() == 3 ? int32_t(Number(words[2], INT32_MIN, INT32_MAX, "switch")) : 0;
  const SkillRecord* row = CDBManager::Instance()->FindSkill(skill);
  if (!row) {
    why = "no such Skill row";
    return false;
  }
  std::list<LearnedSkill>& list = *self.GetSkillList();
  // A known skill's entry is overwritten as a whole, so nothing of the old one survives: "learn 7
  // 1" and then "learn 7" leaves skill 7 with switch word 0.
  const LearnedSkill entry{skill, uint16_t(row->Linkage), switchWord, {}};
  const auto same = std::find_if(list.begin(), list.end(), [&](const LearnedSkill& l) { return l.skillId == skill; });
  if (same != list.end())
    *same = entry;
  else
    list.push_back(entry);
  self.UpdateSwitchSkillFlags();
  return true;
}

bool DressRole(GameSence& scene, const std::vector<std::string>& words, std::string& why) {
  RDSmartPtr<RoleCL> role = RoleOf(scene, words[1]);
  const auto look = uint16_t(Number(words[2], 0, 65535, "Avatar row"));
  const DBTable* avatars = CDBManager::Instance()->GetAvatarTable();
  // Both lookups come before the buff is sent, so a refused line changes nothing. A missing role
  // is reported ahead of a missing row, and an absent table counts as a missing row.
  if (!role || !avatars || !avatars->FindByKey<AvatarRecord>(look)) {
    why = role ? "no such Avatar row" : "no such role";
    return false;
  }
  RoleBuffEntry message;
  message.words[0] = SceneFixtureIds::kLookBuff;
  message.words[6] = look;
  role->AddBuffState(message);
  return true;
}

} // namespace

bool IsSceneSkillWord(const std::string& verb) {
  return verb == "learn" || verb == "skill" || verb == "ready" || verb == "startcast" || verb == "endcast" ||
         verb == "avatarbuff";
}

bool RunSceneSkillLine(const std::vector<std::string>& words, GameSence& scene, std::string& why) {
  const std::string& verb = words.at(0);
  const size_t n = words.size();
  try {
    // Handled before the local player is fetched, because this line names its role by id and works
    // in a scene without one.
    if (verb == "avatarbuff" && n == 3)
      return DressRole(scene, words, why);
    RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
    if (!self) {
      why = "no local player";
      return false;
    }
    if (verb == "learn" && (n == 2 || n == 3))
      return Learn(*self, words, why);
    if (verb == "skill" && (n == 2 || n == 3)) {
      const int32_t atOwnCell = n == 3 ? int32_t(Number(words[2], 0, 1, "own cell")) : 0;
      self->CastSkill(int32_t(Number(words[1], 0, kAnySkill, "skill")), atOwnCell);
      return true;
    }
    if (verb == "ready" && (n == 2 || n == 3)) {
      std::vector<RDSmartPtr<AttacAbleObject>> targets;
      if (n == 3) {
        // An unknown id refuses the line here; with no id given, the report goes out with an empty
        // target list.
        RDSmartPtr<RoleCL> target = RoleOf(scene, words[2]);
        if (!target) {
          why = "no such target";
          return false;
        }
        targets.push_back(RDSmartPtr<AttacAbleObject>(target.get()));
      }
      self->ReadyToSpellSkill(uint32_t(Number(words[1], 0, kAnySkill, "skill")), targets);
      return true;
    }
    if (verb == "startcast" && n == 2) {
      self->StartCast(int32_t(Number(words[1], 0, kAnySkill, "skill")));
      return true;
    }
    if (verb == "endcast" && n == 1) {
      self->EndCast();
      return true;
    }
  } catch (const UsageError& e) {
    why = e.what();
    return false;
  }
  // Reached by an unknown verb and by a known one with the wrong number of words, such as "endcast
  // 5".
  why = "bad line";
  return false;
}

} // namespace GameTools
