/*
 * Routes social window calls to the installed seam or a static logging form. The form stands in
 * for friend chat windows with tokens in chats_, which link the constructor call to later name
 * queries.
 */
#include "Game/Seams/SocialWindowSeam.h"

namespace {
SocialWindowSeam* g_socialSeam = nullptr;
} // namespace

SocialWindowSeam& Seams::SocialWindows() {
  static SocialWindowForm form;
  return g_socialSeam ? *g_socialSeam : form;
}

void Seams::InstallSocialWindows(SocialWindowSeam* seam) { g_socialSeam = seam; }

FriendChatWnd* SocialWindowForm::FriendChatWnd_FriendChatWnd(const std::string& friendName,
                                                             const std::string& windowName, RDWndBaseCL* parent) {
  SeamCall<void>("FriendChatWnd::FriendChatWnd", false, friendName, windowName, parent);
  // Each token is allocated separately, so the address handed out stays valid when chats_ grows.
  chats_.push_back(std::make_unique<ChatToken>());
  chats_.back()->friendName = friendName;
  // The result is a token's address under another type: it may be compared or handed back, but not
  // dereferenced as a FriendChatWnd.
  return reinterpret_cast<FriendChatWnd*>(chats_.back().get());
}

std::string SocialWindowForm::FriendChatWnd_GetFriendName(FriendChatWnd* window) {
  SeamCall<void>("FriendChatWnd::GetFriendName", false, window);
  // Matches by address alone, so a null or foreign pointer is never read and ends in the empty
  // name below.
  for (const auto& chat : chats_)
    if (reinterpret_cast<FriendChatWnd*>(chat.get()) == window)
      return chat->friendName;
  return std::string();
}
