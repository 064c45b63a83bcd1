// The chat window's sending: what Enter makes of the typed text, the
// commands, the channel records and their limits, and the item-link
// markers of the input.
#include <lua.hpp>

#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Os/Tick.h"

namespace {

constexpr size_t kSendBytes = 255;
constexpr int32_t kTooFastMessage = 100150;
constexpr uint32_t kChatInterval = 1000;
constexpr uint32_t kShoutInterval = 10000;
constexpr int kSendChannelPrivate = 7;
constexpr uint32_t kOwnPrivateColour = 0xFF2384FD;
constexpr const char kLinkOpen[] = "#ITEMLINK<";
constexpr const char kLinkClose[] = ">#";

// Holds only for an i at the start of a character, so callers walk the text from its beginning. A
// high byte at the very end has no partner and counts as a single byte, which keeps the walk
// inside the string.
bool IsDoubleByteLead(const std::string& text, size_t i) { return uint8_t(text[i]) >= 0x80 && i + 1 < text.size(); }

// The single-byte '&' of the text (the bytes of two-byte characters never
// count).
size_t CountLinkMarks(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsDoubleByteLead(text, i))
      ++i;
    else if (text[i] == '&')
      ++count;
  }
  return count;
}

// The text between the first two single-byte '&'.
std::string FirstMarkerName(const std::string& text) {
  size_t open = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsDoubleByteLead(text, i)) {
      ++i;
    } else if (text[i] == '&') {
      // In "a&Sword&b" the marks are at 1 and 7, so five bytes from 2 give "Sword". Fewer than two
      // marks give an empty name.
      if (open != std::string::npos)
        return text.substr(open + 1, i - open - 1);
      open = i;
    }
  }
  return std::string();
}

// The item name of a link markup ("STR:" up to the next ','); empty when
// the markup names none.
std::string LinkItemName(std::string_view link) {
  const size_t at = link.find("STR:");
  if (at == std::string_view::npos)
    return std::string();
  const size_t start = at + 4;
  const size_t end = link.find(',', start);
  return std::string(link.substr(start, (end == std::string_view::npos ? link.size() : end) - start));
}

void TrimSpaces(std::string& text, bool front, bool back) {
  if (back)
    while (!text.empty() && text.back() == ' ')
      text.pop_back();
  if (front) {
    const size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
  }
}

template <size_t N>
void Field(char (&field)[N], const std::string& text) {
  CopyTextField(field, N, text);
}

} // namespace

// Text of up to 255 bytes comes back unchanged. Longer text is copied one unit at a time, a unit
// being a whole link markup, a two-byte character or a single byte, so that the cut does not fall
// inside a markup.
std::string ChatWindow::CutLine(const std::string& text) const {
  if (text.size() <= kSendBytes)
    return text;
  std::string out;
  out.reserve(kSendBytes);
  size_t i = 0;
  while (i < text.size() && out.size() < kSendBytes) {
    if (text.compare(i, sizeof kLinkOpen - 1, kLinkOpen) == 0) {
      const size_t close = text.find(kLinkClose, i + sizeof kLinkOpen - 1);
      const size_t end = close == std::string::npos ? text.size() : close + 2;
      const std::string_view link(text.data() + i, end - i);
      // With 200 bytes in out and a markup of 70, the sum of 270 is too long, so at most 55 bytes
      // of the item's name go in instead. The loop condition keeps out below 255, so there is room
      // for at least one byte here.
      if (close != std::string::npos && out.size() + link.size() <= kSendBytes) {
        out.append(link);
      } else {
        // No broken markup leaves: the item's name stands in its place.
        const std::string name = LinkItemName(link);
        out.append(name, 0, SafeCutLength(name.c_str(), std::min(name.size(), kSendBytes - out.size())));
      }
      i = end;
      continue;
    }
    const size_t width = IsDoubleByteLead(text, i) ? 2 : 1;
    if (out.size() + width > kSendBytes)
      break;
    out.append(text, i, width);
    i += width;
  }
  return out;
}

// Enter runs in a fixed order: take the text, try it as a client command, then as a GM command,
// and otherwise strip the channel mark, filter, check the rate, expand links, cut and send by
// channel.
void ChatWindow::ChatInputEdit_OnEnter(const EventDataD&) {
  RD_TRY
  m_InputText = m_pInput ? m_pInput->GetTextM() : std::string();
  if (m_InputText.empty()) {
    InputEditInit(m_CurChannel);
    return;
  }
  // Leading blanks would shift the channel mark that is cut off by length below; channel 1 has no
  // mark, so its blanks stay.
  if (m_CurChannel != 1)
    TrimSpaces(m_InputText, true, false);
  if (m_InputText.empty()) {
    InputEditSetFocus(false);
    return;
  }
  m_PrivateTarget.clear();
  if (m_pInput)
    m_pInput->SetTextM(std::string());
  // A text with "@@" that the script does not handle goes on to the GM test, which it can pass as
  // well.
  if (IsClientCommand(m_InputText) && RunClientCommand()) {
    InputEditSetFocus(false);
    return;
  }
  if (IsGMCommand(m_InputText)) {
    GMCommandHandler();
    InputEditSetFocus(false);
    return;
  }

  const std::string& text = m_InputText;
  std::string partner;
  if (text[0] == '/' && text.size() > 2) {
    const size_t space = text.find(' ');
    // "/Name hello" has its space at 5, so four characters from 1 give "Name"; without a space the
    // whole rest is the partner.
    partner = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    TrimSpaces(partner, false, true);
    m_PrivateTarget = partner;
  }
  // Length of the mark in front of the body. On the private channel it is the partner plus the
  // slash and the space: for "/Name hello" 4 + 2 = 6, which leaves "hello".
  size_t markLength = 2;
  if (m_CurChannel == 1)
    markLength = 0;
  else if (m_CurChannel == 4)
    markLength = 1;
  else if (m_CurChannel == kSendChannelPrivate)
    markLength = partner.size() + 2;
  // substr throws when its start lies past the end, so a text shorter than the mark becomes an
  // empty body instead.
  std::string body = text.size() >= markLength ? text.substr(markLength) : std::string();
  if (body.empty()) {
    InputEditSetFocus(false);
    return;
  }
  // Filtering comes before the markers are expanded, so the filter sees the typed names and not
  // the link markup.
  ProhibitWordFilter::GetLoadedInstance().FilterChat(body);

  const uint32_t now = Os::GetTickCount();
  uint32_t& last = m_CurChannel == 4 ? m_LastShoutTick : m_LastChatTick;
  const uint32_t interval = m_CurChannel == 4 ? kShoutInterval : kChatInterval;
  // A chat line exactly 1000 ticks after the last is still refused and one at 1001 passes. A
  // refused line leaves the stored time alone, so retrying does not lengthen the wait.
  if (now - last <= interval) {
    Tools::ShowMessage(kTooFastMessage, nullptr);
    InputEditSetFocus(false);
    return;
  }
  last = now;

  // Expanding comes first because a markup is longer than its marker, and the limit must hold for
  // what is sent.
  body = CutLine(AnayzeSendString(body));
  // A pending link serves one line; AddItemLinkToChatWindow takes no new item until this list is
  // empty.
  m_ItemLinks.clear();

  CNetMgr* net = CNetMgr::GetInstance();
  if (m_CurChannel == 5) {
    CClientCS::SpeakerChatReq request{};
    Field(request.text, body);
    net->SendPkg(&request);
  } else if (m_CurChannel == kSendChannelPrivate) {
    if (!partner.empty()) {
      CClientCS::PrivateChat request{};
      request.kind = 6;
      Field(request.chat.text1, partner);
      Field(request.chat.text2, body);
      net->SendPkg(&request);

      ChatLine line;
      line.channel = kSendChannelPrivate;
      // Read before the line is added to the view, so it is the line count ahead of this entry.
      line.displayLine = m_pContent ? uint32_t(m_pContent->GetLineCount()) : 0;
      SetChatLineName(line, partner);
      SetChatLineText(line, body);
      line.kind = 1;
      line.arrivalTick = Os::GetTickCount();
      CChatDataMgr* store = CChatDataMgr::GetInstance();
      store->StoreLine(line);
      if (m_pContent && store->GetChannelFlag(kSendChannelPrivate)) {
        const uint32_t colour = m_pContent->GetCurrentColour();
        m_pContent->SetDefaultTextColor(kOwnPrivateColour);
        const std::string shownName(line.name, strnlen(line.name, sizeof line.name));
        AddStrToChatWnd(kSendChannelPrivate, shownName, false, 1, true);
        AddStrToChatWnd(kSendChannelPrivate, body, true, 0, true);
        m_pContent->SetDefaultTextColor(colour);
        SetChatRichEditScrollBarToBottom();
      }
    }
  } else {
    CClientCS::ChannelChatReq request{};
    request.channel = uint8_t(m_CurChannel);
    Field(request.text, body);
    net->SendPkg(&request);
  }
  InputEditSetFocus(false);
  RD_CATCH("ChatWindow::ChatInputEdit_OnEnter")
}

bool ChatWindow::IsClientCommand(const std::string& text) {
  RD_TRY
  return text.size() >= 3 && text[0] == '@' && text[1] == '@' && LuaHelp::GetLuaGlobal<bool>("UseClientCommand", false);
  RD_CATCH("ChatWindow::IsClientCommand")
}

bool ChatWindow::RunClientCommand() {
  RD_TRY
  std::string command = m_InputText;
  // Blanks and '@' go from both ends: "@@ help @" becomes "help".
  const size_t first = command.find_first_not_of(" @");
  if (first == std::string::npos)
    command.clear();
  else
    command = command.substr(first, command.find_last_not_of(" @") - first + 1);
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  if (!script || !script->GetLuaState())
    return false;
  const int top = script->BeginCallFunc("ClientCommandHandler");
  script->PushString(command);
  bool handled = false;
  // A failed call counts as not handled, so the text is still offered as a GM command.
  if (!script->EndCallFunc(handled))
    handled = false;
  lua_settop(script->GetLuaState(), top);
  return handled;
  RD_CATCH("ChatWindow::RunClientCommand")
}

bool ChatWindow::IsGMCommand(const std::string& text) {
  // A text with a space needs four bytes, as in "@a b"; "@a " goes out as an ordinary line.
  return text.size() >= 2 && text[0] == '@' && (text.find(' ') == std::string::npos || text.size() >= 4);
}

void ChatWindow::GMCommandHandler() {
  RD_TRY
  CClientGS::GMCommandReq request{};
  const size_t space = m_InputText.find(' ');
  if (space == std::string::npos) {
    Field(request.commandText, m_InputText.substr(1));
  } else {
    // "@give 10 5" splits at the first space into "give" and "10 5"; later spaces stay in the
    // argument.
    Field(request.commandText, m_InputText.substr(1, space - 1));
    Field(request.argumentText, m_InputText.substr(space + 1));
  }
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("ChatWindow::GMCommandHandler")
}

// ---- item links in the input ----

void ChatWindow::AddItemLinkToChatWindow(uint64_t itemId) {
  RD_TRY
  if (!m_ItemLinks.empty()) {
    Tools::AddTempSystemInfo("每次只能发送一件物品", 0xFFFFFFFF, 0xFFD10108);
    return;
  }
  const ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(itemId);
  if (item == nullptr)
    return;
  const std::string name(item->ItemName, strnlen(item->ItemName, sizeof item->ItemName));
  char link[512];
  FormatBounded(link, sizeof link, "#ITEMLINK<STR:%s,OWERGUID:%llu,ITEMGUID:%llu>#", name.c_str(),
                static_cast<unsigned long long>(Tools::GetPlayerSelfGUID()), static_cast<unsigned long long>(itemId));
  std::string input = m_pInput ? m_pInput->GetTextM() : std::string();
  // An empty input gets the channel mark first, since ChatInputEdit_OnEnter cuts that length off
  // the front and would otherwise eat into the marker.
  if (input.empty())
    input = GetChannelMarkString(m_CurChannel, m_PrivateTarget);
  input += "&" + name + "&";
  // A marker the input cannot hold whole is refused: the input stays as it
  // was and no link waits for a marker that is not there.
  if (m_pInput && m_pInput->GetMaxCharNum() > 0 && int64_t(input.size()) > m_pInput->GetMaxCharNum()) {
    Tools::AddTempSystemInfo("输入内容过长，无法加入物品", 0xFFFFFFFF, 0xFFD10108);
    return;
  }
  bool replaced = false;
  for (auto& [entryName, entryLink] : m_ItemLinks)
    if (entryName == name) {
      entryLink = link;
      replaced = true;
    }
  if (!replaced)
    m_ItemLinks.emplace_back(name, link);
  if (m_pInput)
    m_pInput->SetTextM(input);
  RD_CATCH("ChatWindow::AddItemLinkToChatWindow")
}

// Drops the pending link once its marker has been edited away, so another item can be added. It
// judges by m_InputText and its first marker alone, so m_InputText must hold the current input.
void ChatWindow::PrunePendingLinks() {
  if (m_ItemLinks.empty())
    return;
  if (CountLinkMarks(m_InputText) < 2) {
    m_ItemLinks.clear();
    return;
  }
  const std::string name = FirstMarkerName(m_InputText);
  bool known = false;
  for (const auto& entry : m_ItemLinks)
    known = known || entry.first == name;
  if (!known)
    m_ItemLinks.clear();
}

// Walks the text once, copying to out, or to name while inside a marker. With a pending "Sword",
// "see &Sword& now" becomes "see ", its markup and " now".
std::string ChatWindow::AnayzeSendString(const std::string& text) {
  RD_TRY
  if (CountLinkMarks(text) < 2)
    return text;
  std::string out;
  out.reserve(text.size());
  bool inMarker = false;
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t width = IsDoubleByteLead(text, i) ? 2 : 1;
    if (width == 1 && text[i] == '&') {
      if (!inMarker) {
        inMarker = true;
        name.clear();
        continue;
      }
      inMarker = false;
      const std::string* link = nullptr;
      for (const auto& entry : m_ItemLinks)
        if (!name.empty() && entry.first == name)
          link = &entry.second;
      // Only a marker of a pending link changes: other text between two
      // '&' leaves as it was typed.
      out += link ? *link : "&" + name + "&";
      continue;
    }
    (inMarker ? name : out).append(text, i, width);
    // With the loop's own step this passes over both bytes of a two-byte character, so the second
    // is never read as a mark.
    i += width - 1;
  }
  // A marker left open is text as typed.
  if (inMarker)
    out += "&" + name;
  return out;
  RD_CATCH("ChatWindow::AnayzeSendString")
}
