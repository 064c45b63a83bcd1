#pragma once
// The seam of the social windows (the operations are listed in
// SocialWindowSeam.def; SeamTable.h explains the scheme). The windows install
// its real form; without it the logging form answers: every call is reported; a private chat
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

// A player's details as the chat centre sends them (2:20) and the windows
// show them. The head picture is Face + 1989900000 for Sex 1, else Face +
// 1989905000 (HeadPicture).
struct FriendDetailRecord {
  uint64_t Guid = 0;
  std::string Name;
  uint16_t Group = 0; // 0xFFFF: on the blacklist
  uint8_t Online = 0; // 0 offline, 1 online, others unknown
  uint16_t Face = 0;
  std::string Family;
  uint32_t Level = 0;
  uint8_t Job = 0;
  uint8_t Sex = 0; // 1 male, 2 female
  std::string Map;
  std::string Title;
  bool InTeam = false;
  uint8_t TeamSize = 0;

  uint32_t HeadPicture() const { return HeadPictureOf(Face, Sex); }
  static uint32_t HeadPictureOf(uint32_t face, uint32_t sex) { return face + (sex == 1 ? 1989900000u : 1989905000u); }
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
