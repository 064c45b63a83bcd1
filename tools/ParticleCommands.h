#pragma once
// The gametool sub-command over the particle content:
//   particles <program-folder>
//       loads the effect library of that program folder (its
//       Setting\ParticleEffect folders) as the game does and lists it, in
//       name order: "effect <ID>" and " <emitter>@<start>:<end>" per entry;
//       "emitter <name>" and "particle <name>" and " <key>=<value>" per
//       property of the file, in key order (curves as <t>:<v> joined by
//       commas). One line each.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 when args[0] is not
// this command. The listing goes to `out`.
int RunParticleCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunParticleCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
