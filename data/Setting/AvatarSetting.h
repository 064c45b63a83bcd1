#pragma once
// The avatar settings: the names of the avatar actions ("AvatarSetting.xml")
// and, per avatar body, the frame speed of every action and the step times
// of walking and running ("ActionSpeed.xml"). Each file is looked for in
// the client's setting folder (ClientEnvCL::GetSettingDir) and, when no
// regular file is there, in the program's "Setting" folder.
//
// Made and loaded once by CGameSettingMgr::GetAvatarSetting and kept until
// the program ends. A file that is missing or does not parse adds nothing;
// nothing is shown or logged. Malformed parts are passed over and the rest
// loads: a description without Name, an action child whose ActionIndex lies
// outside the entry's list. Look-ups are linear scans of the entries.
//
// Not thread-safe: the game thread loads and reads it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

struct AvatarActionDesc {
  std::string strName; // attribute Name
  int32_t nIndex = 0;  // attribute Index
};

// One entry of "ActionSpeed.xml": the timing of one avatar body (id 0 is
// the default entry). Ids need not be unique.
class AvatarActionSpeed {
public:
  // Speed per action index 0, 1, 2, ...: one place per child of the entry's
  // Action element; places no child names stay 0.
  std::vector<int32_t> vecActionSpeed;
  int32_t nWalk = 440; // step time when walking
  int32_t nRun = 0;    // step time when running
  int32_t nID = -1;    // the avatar body id

  // Fills the speeds from an Action element (any child tag counts); null
  // leaves them empty.
  void ReadActions(const TiXmlElement* action);
  // The speed of an action, or `fallback` when the entry lists fewer.
  int32_t GetSpeed(size_t action, int32_t fallback) const {
    return action < vecActionSpeed.size() ? vecActionSpeed[action] : fallback;
  }
};

class AvatarSetting {
public:
  AvatarSetting() = default;
  AvatarSetting(const AvatarSetting&) = delete;
  AvatarSetting& operator=(const AvatarSetting&) = delete;

  // Both files, by the folder rule above; the results are not looked at.
  void Load();
  // One file each, appended to what is held. False when the file is missing
  // or does not parse, or "AvatarSetting.xml" has no ActionDes element.
  bool LoadAvatarSetting();
  bool LoadActionSpeed();
  // The same from a file's text (the fuzz target and tests use these).
  bool ParseAvatarSetting(const std::string& text);
  bool ParseActionSpeed(const std::string& text);

  // The first / last entry in file order with that id, or null.
  const AvatarActionSpeed* FindAction(int id) const;
  const AvatarActionSpeed* FindLastAction(int id) const;

  const std::vector<AvatarActionDesc>& GetActionDescs() const { return m_ActionDescs; }
  const std::vector<std::unique_ptr<AvatarActionSpeed>>& GetActionSpeeds() const { return m_ActionSpeeds; }

  // Where a file of that name is read from (the setting folder's copy when
  // it is a regular file, else the program's "Setting" copy).
  static std::string SettingFilePath(const char* fileName);

private:
  bool ReadAvatarSetting(const TiXmlDocument& doc);
  bool ReadActionSpeed(const TiXmlDocument& doc);

  std::vector<AvatarActionDesc> m_ActionDescs;
  std::vector<std::unique_ptr<AvatarActionSpeed>> m_ActionSpeeds;
};
