#pragma once
// Look-ups in two small XML files, read again at every call so that an
// edited file counts at once:
//   "Links.xml" in the settings folder: entries (any element name under any
//   root) with "name", "value" (a web address) and "userdata" (an option
//   text the caller passes on);
//   "JobsDesc.xml" in the data-table folder, else the program's "\DB\"
//   folder: entries with "name" (the job name) whose text describes the job.
// The first entry whose "name" equals the key (byte for byte) wins; an
// entry without "name" has the empty name. A missing or broken file is no
// error: the caller's default, or the empty text. Game thread only.
#include <string>

#include "Game/Data/T_Singleton.h"

class CXmlSettingDataMgr : public T_Singleton {
public:
  static CXmlSettingDataMgr* GetInstance();

  // The "value" of the entry named `name` when it is not empty, else
  // `defaultValue`. When an entry matched and `userdata` is given,
  // *userdata becomes its "userdata" (empty when missing); without a match
  // *userdata is left as it was.
  std::string GetLink(const std::string& name, std::string defaultValue, std::string* userdata);
  // The text of the entry named `jobName`; empty when there is none.
  std::string GetJobDesc(const std::string& jobName);
};
