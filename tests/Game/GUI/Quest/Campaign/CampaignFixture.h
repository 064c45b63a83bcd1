#pragma once
// What the calendar's suite shares: the heads-up display with the local
// player "Me" of level 30 (the friend window suite's fixture), the clock of
// 2026-12-14 12:00:00 in UTC as the schedule's time, schedules (3:193) and
// details (3:195) built as records and handled as the server's, and the
// lists, join buttons and views read back as the player sees them.
#include <cstring>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Quest/Campaign.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

namespace campaignwnd {

// 2026-12-14 12:00:00 UTC, a Monday.
constexpr uint32_t kNoon = 1797249600;

struct Spec {
  uint32_t id;
  std::string name;
  uint8_t state;
  std::string start, end;
  uint32_t minLevel = 1, maxLevel = 60;
  uint8_t done = 0, maximum = 0;
};

class CampaignTest : public friendwnd::FriendWindowTest {
protected:
  void SetUp() override {
    FriendWindowTest::SetUp();
    CampaignDataMgr::GetInstance()->ClearData();
    ClientEnvCL::Instance().campaignShown = 0;
  }
  void TearDown() override {
    Forms()->CloseCampaign();
    Forms()->CloseCampaignLeft();
    Drop("Campaign");
    Settle();
    CampaignDataMgr::GetInstance()->ClearData();
    FriendWindowTest::TearDown();
  }

  // A message of the server, encoded and handled by the real router.
  template <class Record>
  static void Deliver(const Record& record) {
    ProtocolRouter& router = ProtocolRouter::Instance();
    uint8_t* payload = nullptr;
    const int length = router.Encode(&record, &payload);
    ASSERT_GT(length, 0);
    const std::vector<uint8_t> copy(payload, payload + length);
    router.Dispatch(copy.data(), length);
  }
  template <size_t N>
  static void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
  }
  static void Schedule(const std::vector<Spec>& specs, uint32_t time = kNoon) {
    auto record = std::make_unique<CClientGS::CampaignNtf>();
    *record = {};
    record->f1 = time;
    record->campaignCount = uint32_t(specs.size());
    for (size_t i = 0; i < specs.size() && i < 50; ++i) {
      CampaignEntry& e = record->campaigns[i];
      e.f1 = specs[i].id;
      Put(e.f2, specs[i].name);
      Put(e.f4, specs[i].start);
      Put(e.f5, specs[i].end);
      e.f6 = specs[i].minLevel;
      e.f7 = specs[i].maxLevel;
      e.f8 = specs[i].done;
      e.f9 = specs[i].maximum;
      e.f10 = specs[i].state;
    }
    Deliver(*record);
  }
  static void Detail(uint32_t id, const std::string& npc, const std::string& desc, const std::string& award) {
    CClientGS::CampaignInfoNtf record{};
    record.campaignId = id;
    Put(record.f2, npc);
    Put(record.f3, desc);
    Put(record.f4, award);
    Deliver(record);
  }

  static ::Campaign* Calendar() { return Forms()->GetCampaign(); }
  static ::CampaignLeft* Panel() { return Forms()->GetCampaignLeft(); }
  static ::Campaign* OpenCalendar() {
    Forms()->ShowCampaign();
    Settle();
    return Calendar();
  }
  static RDWnd2DListBoxCL* ListOf(RDWndBaseCL* window, const char* name) {
    return window != nullptr ? dynamic_cast<RDWnd2DListBoxCL*>(window->TryFindChildM(name)) : nullptr;
  }
  // Each row's cells joined by "|", the last cell's colour after a blank
  // when `colour` is set.
  static std::vector<std::string> Cells(RDWnd2DListBoxCL* list, bool colour = false) {
    std::vector<std::string> out;
    if (list == nullptr)
      return out;
    for (int32_t row = 0; row < list->GetRowCountM(); ++row) {
      std::string line;
      const int32_t columns = list->GetColumnCount();
      for (int32_t c = 0; c < columns; ++c)
        line += (c ? "|" : "") + list->GetItemTextM(row, c);
      if (colour) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " %08X", list->GetCellColor(row, columns - 1));
        line += hex;
      }
      out.push_back(line);
    }
    return out;
  }
  // The shown join buttons of a stem, "1" enabled and "0" disabled each.
  static std::string Joins(RDWndBaseCL* window, const std::string& stem, int32_t count) {
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
      RDWndBaseCL* join = window->TryFindChildM(stem + std::to_string(i));
      if (Shown(join))
        out += join->IsEnableM() ? "1" : "0";
    }
    return out;
  }
  // The frames of one message sent since the last call.
  std::vector<std::string> SentOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s.rfind(prefix, 0) == 0)
        out.push_back(s);
    return out;
  }
  // Every view of the details: the NPC line, then the two rich edits' lines.
  static std::vector<std::string> DetailViews(RDWndBaseCL* window) {
    std::vector<std::string> out{Text(window, "CampaignNPCEdit")};
    for (const char* name : {"CampaignDescRE", "CampaignAwardRE"}) {
      std::string lines;
      for (const friendwnd::ViewLine& line : Lines(dynamic_cast<RDWnd2DRichEditCL*>(window->TryFindChildM(name))))
        lines += (lines.empty() ? "" : "/") + line.text;
      out.push_back(lines);
    }
    return out;
  }
  // The list's row chosen as a click chooses it.
  static void Choose(RDWnd2DListBoxCL* list, int32_t row) { list->SetCurSelM(row, 0); }
  // Closed, faded out and released.
  static void Drop(const char* name) {
    for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM(name) != nullptr; ++i) {
      RDGetUIManager()->RenderM(RDGetUIManager()->GetCanvas());
      RDGuiUpDatedataM();
    }
  }
  // A text that stays inside its field: not empty, at most the field's
  // size, and only the byte the field was filled with.
  static bool Bounded(const std::string& text, char fill, size_t field) {
    return !text.empty() && text.size() <= field && text.find_first_not_of(fill) == std::string::npos;
  }
  // The logic clock moved on and the interface updated.
  static void Tick(uint32_t ms) {
    SetLogicClock(GetLogicClock() + ms);
    RDGuiUpDatedataM();
  }
};

} // namespace campaignwnd
