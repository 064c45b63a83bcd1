#pragma once
// The client's blackboard: where the area's files live (per-area override
// folders below "extra\<area id>", read from the program folder and never
// made there), who is logged in, whether the player is in the game, and the
// flags that the login screens, the network handlers, the HUD and the local
// player leave for each other.
//
// Made on first use and never destroyed. Every field is written and read on
// the game thread, except `ping`, which the latency thread writes (atomic).
// The folders are fixed during start-up: SetAreaId once, then
// InitOverrideDirs once.
#include <atomic>
#include <cstdint>
#include <string>

class ClientEnvCL {
public:
  static ClientEnvCL& Instance();

  // Stores the area id and moves the area folder one level down to
  // "extra\<id>". A second call would append a second level, as start-up
  // calls it once. Nothing is created: the area folder below the program
  // folder is only read, and the user area folder is made by whatever
  // writes there. An id that is not empty and not one folder name
  // (IsSafePathComponent) is taken as "0"; start-up checks and logs it
  // before.
  void SetAreaId(const std::string& id);
  // Fills the six override folders: the area's own folder when it exists,
  // else the program's. guilayout, guiscript and map end with a backslash;
  // db, setting and task do not.
  void InitOverrideDirs();

  std::string GetAreaId() const { return areaId_; }
  std::string GetAreaDir() const { return areaDir_; }
  // The area folder's place below the user folder (GetUserPath), where the
  // area's written files go: "<user>\extra", then "\<id>" once SetAreaId
  // has run. Follows the user folder as it is asked.
  std::string GetUserAreaDir() const;
  std::string GetGuiLayoutDir() const { return guiLayoutDir_; }
  std::string GetDBDir() const { return dbDir_; }
  std::string GetGuiScriptDir() const { return guiScriptDir_; }
  std::string GetTaskDir() const { return taskDir_; }
  std::string GetSettingDir() const { return settingDir_; }
  std::string GetMapDir() const { return mapDir_; }

  // Stores whether the game window is the active application. (The desktop
  // has no updater windows to minimise when the game comes to the front.)
  void SetActive(int flag) { active = flag; }
  int IsActive() const { return active; }

  // Run state, read and written directly by its users.
  int inGame = 0;
  // A leave is on its way: set by the leave paths, cleared by the game
  // server's answer.
  int exitPending = 0;
  uint32_t miniMapImageId = 0;
  int enterRequestPending = 0;
  int entering = 0;
  int pickAllItems = 1;
  int showAllItemNames = 1;
  int mapLoaded = 0;
  int roleSelectionShown = 0;
  int autoReconnect = 1;
  int pkNoticeAccepted = 0;
  int gameServerEntered = 0;
  int propertyLock = 0;
  int lockPasswordUnset = 0;
  std::string randomCode;
  int lastSelectedRole = -1;
  int campaignShown = 0;
  int campaignPop = 0;
  // The one minimum the server's setting "HpCantRun" gives: the hit points
  // the local player needs to run, and the level it needs to walk
  // automatically.
  int autoWalkMinLevel = 9;
  int hotKeysOff = 0;
  std::atomic<int> ping{0};
  // The game host's address as the connection was given it (dotted IPv4 for
  // the latency probe); kept across reconnects to it.
  std::string gameHost;
  int titleMusicSound = 0;
  int titleSecondSound = 0;
  int roleVoiceSound = 0;
  uint32_t userId = 0;
  std::string loginName;
  int teamPanelShown = 1;
  int compactBar = 0;
  int playerHeader = 1;
  int savedChatX = -100;
  int savedChatY = -100;
  int loginCounter = 0;
  int active = 1;

  // A fresh object with the defaults, for tests that run start-up again
  // against another program folder. The game never calls it.
  static void ResetForTest();

private:
  ClientEnvCL();

  std::string guiLayoutDir_;
  std::string dbDir_;
  std::string taskDir_;
  std::string guiScriptDir_;
  std::string settingDir_;
  std::string mapDir_;
  std::string areaId_;
  bool areaIdSet_ = false;
  std::string areaDir_;
};
