// gametool: writes the file formats the client reads, for tests and the
// demo folder. Each sub-command lives in the writer library; this is only
// the dispatcher.
#include <iostream>
#include <string>
#include <vector>

#include "tools/AniCursorWriter.h"
#include "tools/CodecCommands.h"
#include "tools/DBCheckCommand.h"
#include "tools/FriendChatFile.h"
#include "tools/GameWindowCommands.h"
#include "tools/GuiImageCommands.h"
#include "tools/GuiShot.h"
#include "tools/ImageCommands.h"
#include "tools/LookupFiles.h"
#include "tools/MagicCommands.h"
#include "tools/MagicStyleCommand.h"
#include "tools/MapCommands.h"
#include "tools/NetSessionCommand.h"
#include "tools/PackCommands.h"
#include "tools/PackageCommands.h"
#include "tools/ParticleCommands.h"
#include "tools/PingCommand.h"
#include "tools/ProtocolCommands.h"
#include "tools/QuestCommands.h"
#include "tools/RandomCommand.h"
#include "tools/RouteCommand.h"
#include "tools/SceneCommands.h"
#include "tools/ShellFolder.h"
#include "tools/SkillCommands.h"
#include "tools/SoundCommands.h"
#include "tools/TableCommands.h"
#include "tools/WndPosCommand.h"
#include "tools/launcherskin/LauncherSkinCommands.h"
#include "tools/webboxskin/WebBoxSkinCommands.h"

// Offers the arguments to the command families in table order until one claims them. A family
// declines with a negative status; a status of zero or more becomes the exit code at once, so a
// command that fails with a positive status is not passed on to the rest.
int main(int argc, char** argv) {
  // Dropping the program name puts the sub-command at args[0]: "gametool map-info x" gives
  // "map-info" and "x". Without arguments the vector is empty and the families are still called
  // with it, so a family must check the size before it reads args[0].
  std::vector<std::string> args(argv + 1, argv + argc);
  using Command = int (*)(const std::vector<std::string>&, std::ostream&);
  // One line per command family, so that new families merge cleanly.
  // clang-format off
  static constexpr Command kCommands[] = {
      &GameTools::RunCodecCommand,
      &GameTools::RunPackageCommand,
      &GameTools::RunPackCommand,
      &GameTools::RunImageCommand,
      &GameTools::RunTableCommand,
      &GameTools::RunProtocolCommand,
      &GameTools::RunDBCheckCommand,
      &GameTools::RunMapCommand,
      &GameTools::RunGuiImageCommand,
      &GameTools::RunSoundCommand,
      &GameTools::RunNetSessionCommand,
      &GameTools::RunGuiShotCommand,
      &GameTools::RunLauncherSkinCommand,
      &GameTools::RunWebBoxSkinCommand,
      &GameTools::RunRouteCommand,
      &GameTools::RunPingCommand,
      &GameTools::RunParticleCommand,
      &GameTools::RunRandomCommand,
      &GameTools::RunMagicCommand,
      &GameTools::RunSkillCommand,
      &GameTools::RunMagicStyleCommand,
      &GameTools::RunSceneCommand,
      &GameTools::RunShellFolderCommand,
      &GameTools::RunQuestCommand,
      &GameTools::RunWndPosCommand,
      &GameTools::RunGameWindowCommand,
      &GameTools::RunAniCursorCommand,
      &GameTools::RunLookupFileCommand,
      &GameTools::RunFriendChatCommand,
  };
  // clang-format on
  for (Command run : kCommands) {
    // Should two families accept the same name, the earlier table entry wins. The stream passed in
    // is standard error, where the usage below goes too.
    const int status = run(args, std::cerr);
    // Zero has to count as claimed, because it is the status of a command that succeeded.
    if (status >= 0)
      return status;
  }
  // Reached once all families have declined. An empty command line has no name to report, so it
  // gets the usage alone.
  if (!args.empty())
    std::cerr << "gametool: unknown command " << args[0] << "\n";
  // This list is separate from kCommands: a family added to the table alone runs but is not listed
  // here, and a name added here alone ends as an unknown command.
  std::cerr << "usage: gametool <command> ...  (a command without arguments prints its usage)\n"
               "commands: record-stream, block, unblock, pack-record, package, patch, mpk, res, loose,\n"
               "          image-tiled, image-dxt5\n"
               "          table, tables, table-dump\n"
               "          msg-encode, msg-decode\n"
               "          db-check\n"
               "          map, map-info\n"
               "          map-path\n"
               "          gui-images\n"
               "          tone, sound-project, map-sound\n"
               "          net-session\n"
               "          gui-shot\n"
               "          launcher-skin\n"
               "          webbox-skin\n"
               "          map-route\n"
               "          ping\n"
               "          particles\n"
               "          random\n"
               "          magic-enum, magic-template, magic-list\n"
               "          skill-template, skill-list, magic-style\n"
               "          scene-fixture, scene\n"
               "          shell-folder\n"
               "          quests\n"
               "          wndpos\n"
               "          window-layouts, window-images\n"
               "          ani\n"
               "          chat-faces, user-guide\n"
               "          friend-chat\n";
  // The number is not reserved for wrong usage, since a command's own status passes through
  // unchanged above.
  return 2;
}
