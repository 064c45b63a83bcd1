/*
 * Passes name and parent to the base window; loads no layout.
 */
#include "Game/GUI/FriendChatMinWnd.h"

FriendChatMinWnd::FriendChatMinWnd(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {}

FriendChatMinWnd::~FriendChatMinWnd() = default;
