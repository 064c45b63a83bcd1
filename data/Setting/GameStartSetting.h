#pragma once
// The start-up settings ("Setting\GameStartSetting.xml"): how resources are
// read, the remembered login name, and the window size and mode the main
// window is made with. A described class (ClassInfo.h): the members, then
// the description the store loads and saves the file through.
//
// A copy takes the members and keeps the copy's own description.
#include <cstdint>
#include <string>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameStartSetting {
public:
  int32_t m_ReadResourceType = 0; // the resource read mode of start-up
  bool m_SaveLoginName = true;    // the login window keeps the last name
  std::string m_LoginName;        // that name (the description's default text "2001" is never applied)
  int32_t m_ScreenSizeIndex = 0;  // index in the video page's list of window sizes
  bool m_IsFullScreen = false;
  CClassInfo m_ClassInfo;

  GameStartSetting();
  GameStartSetting(const GameStartSetting& other);
  GameStartSetting& operator=(const GameStartSetting& other);

  void InitClassInfo();
};
