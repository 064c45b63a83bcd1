#pragma once
// The seam of the social windows (the operations are listed in
// SocialWindowSeam.def; SeamTable.h explains the scheme). Until they are built
// the logging form is installed: every call is reported; a private chat
// window is a token for the seam's own operations. Game thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Seams/SeamCall.h"

class AchieveWnd;
class Campaign;
class CampaignLeft;
class FamilyApplierWnd;
class FamilyListWnd;
class FamilyMemberWnd;
class FamilyTitleWnd;
class FamilyWnd;
class FriendChatWnd;
class FriendWindow;
class MailListWnd;
class MailWnd;
class RDWndBaseCL;
class RankWnd;
class TeamWnd;

// A friend's details as the windows show them: head picture, name, job
// name, level.
struct FriendDetailRecord {
  uint32_t headPicture = 0;
  std::string name;
  std::string jobName;
  int32_t level = 0;
};

class SocialWindowSeam {
public:
  virtual ~SocialWindowSeam() = default;
#define SEAM_TABLE "Game/Seams/SocialWindowSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class SocialWindowForm : public SocialWindowSeam {
public:
#define SEAM_TABLE "Game/Seams/SocialWindowSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE

private:
  struct ChatToken {
    std::string friendName;
  };
  std::vector<std::unique_ptr<ChatToken>> chats_;
};

namespace Seams {
// The installed seam; the logging form until one is installed.
SocialWindowSeam& SocialWindows();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallSocialWindows(SocialWindowSeam* seam);
} // namespace Seams
