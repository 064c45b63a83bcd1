#pragma once
// What the NPC dialogue and quest trace suites share: the quest window
// fixture with the dialogue made by the form manager, the pictures of its
// layout and of the trace panel in their sizes, the Lua events noted with
// their texts, and helpers that press a rich edit's item by its text.
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/GameToServer/CClientGS.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"

namespace npctalk {

struct NotedEvent {
  int event;
  std::vector<std::string> texts;
};

class NpcTalkTest : public questwnd::QuestWindowTest {
protected:
  void SetUp() override {
    QuestWindowTest::SetUp();
    Forms()->RegisterWindow<NpcTalk>(GUIFormWindow::NpcTalk);
    for (const char* name : {"NpcTalk", "TaskWindow"})
      if (const GameTools::WindowDescription* window = GameTools::FindGameWindow(name))
        for (const GameTools::WindowImageDescription& image : window->images)
          for (int32_t i = 0; i < image.count; ++i)
            solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      NotedEvent noted{event, {}};
      for (int i = 0; i < count; ++i)
        noted.texts.emplace_back(values[i].text());
      events.push_back(noted);
    });
  }
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    QuestWindowTest::TearDown();
  }

  NpcTalk* Talk(int32_t width, int32_t height, uint64_t npc, const std::string& text,
                const std::vector<NpcTalkTaskRecord>& rows = {}) {
    Forms()->ShowNpcTalk();
    NpcTalk* talk = Forms()->GetNpcTalk();
    if (talk != nullptr)
      talk->SetTalkInfo(width, height, npc, text, rows);
    return talk;
  }
  static void Step(uint32_t ms) { SetLogicClock(GetLogicClock() + ms); }

  // The first hot item showing `text`, pressed as a left press marks it.
  static const RDWnd2DRichEditCL::RenderItem* Press(RDWnd2DRichEditCL* edit, const std::string& text) {
    std::string shown;
    for (int32_t i = 0; i < edit->GetTextItemCount(); ++i) {
      const RDWnd2DRichEditCL::RenderItem* item = edit->GetItem(i);
      item->GetText(shown);
      if (!item->isHot || shown != text)
        continue;
      RDPoint point{item->x + item->width / 2, item->GetY() - edit->GetScrollPos() + item->height / 2};
      edit->LButtonDownM(0, &point);
      return edit->GetClickItem();
    }
    return nullptr;
  }
  static std::string AllText(RDWnd2DRichEditCL* edit) {
    std::string text;
    edit->GetAllText(text);
    return text;
  }
  // The command texts of the 133 (after the 8-byte id) or 166 frames sent
  // (a text goes as its 16-bit length and its bytes).
  std::vector<std::string> Commands(uint16_t id) const {
    std::vector<std::string> out;
    const size_t skip = id == 133 ? 8 : 0;
    for (const auto& words : Sent(id)) {
      std::string bytes;
      for (uint16_t w : words) {
        bytes += char(w & 0xFF);
        bytes += char(w >> 8);
      }
      if (bytes.size() < skip + 2)
        continue;
      const size_t length = uint8_t(bytes[skip]) | size_t(uint8_t(bytes[skip + 1])) << 8;
      out.push_back(bytes.substr(skip + 2, length));
    }
    return out;
  }
  std::vector<int> EventIds() const {
    std::vector<int> ids;
    for (const NotedEvent& e : events)
      ids.push_back(e.event);
    return ids;
  }

  std::vector<NotedEvent> events;
};

} // namespace npctalk
