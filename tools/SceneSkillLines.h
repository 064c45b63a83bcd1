#pragma once
// The local player's skill lines of the scene script (SceneRunner), run as
// the game shell would run them:
//   learn SKILL [SWITCH]       an entry of the learned-skill list: the skill,
//                              the linkage of its Skill row and the switch
//                              word (0 when left out); an entry of the skill
//                              already learned is replaced; the switch flags
//                              then follow the list
//   skill SKILL [1]            the user asks for the skill (CastSkill), with 1
//                              at the player's own cell instead of the cursor
//   ready SKILL [TARGETID]     the server's cast report (ReadyToSpellSkill),
//                              at the role of the id
//   startcast SKILL            the cast pose after a cast went out, as the
//                              shell starts it (StartCast)
//   endcast                    from the cast pose to the release (EndCast)
//   avatarbuff ID AVATARID     the role of the id gets the appearance buff of
//                              the Avatar row (the folder's look buff, the row
//                              sent with it as the server sends it)
// What the player then sends shows as its hooks. Game thread only.
#include <string>
#include <vector>

class GameSence;

namespace GameTools {

// True for the first words above.
bool IsSceneSkillWord(const std::string& verb);
// Runs one such line on the scene; false with the reason for bad numbers, a
// missing local player, Skill or Avatar row or role.
bool RunSceneSkillLine(const std::vector<std::string>& words, GameSence& scene, std::string& why);

} // namespace GameTools
