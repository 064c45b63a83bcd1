#include "Game/Seams/SeamStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

bool Listed(const std::vector<Seams::StandInLine>& lines, const std::string& table, const std::string& operation) {
  return std::any_of(lines.begin(), lines.end(), [&](const Seams::StandInLine& line) {
    return line.table == table && line.operation == operation;
  });
}

// A state seam answering two operations itself; the rest stays on the form.
class TwoStateAnswers : public StateForm {
public:
  uint64_t CFamilyDataMgr_GetFamilyId() override { return 7; }
  bool CFamilyDataMgr_IsWarAlly(const std::string&) override { return true; }
};

// A window manager answering one window's show, one of the form's written
// operations and one through a class further down; the window is its own.
class WindowAnswers : public WindowManagerForm {
public:
  bool AnswersWindow(const std::string& window) const override { return window == "Package"; }
  void GUIFormManager_ShowPackage() override {}
  bool GUIFormManager_FindColor(int32_t, uint32_t& colour) override {
    colour = 1;
    return true;
  }
};
class MoreWindowAnswers : public WindowAnswers {
public:
  void GUIFormManager_ClosePackage() override {}
};

struct Installed {
  ~Installed() {
    Seams::InstallState(nullptr);
    Seams::InstallWindowManager(nullptr);
  }
};

} // namespace

TEST(SeamStandIns, WithNothingInstalledEveryKindOfLineIsListed) {
  const std::vector<Seams::StandInLine> lines = Seams::StandInLines();
  for (const auto& [table, operation] : std::vector<std::pair<std::string, std::string>>{
           {"StateSeam", "CFamilyDataMgr::GetFamilyId"},       // SEAM_QUIET
           {"StateSeam", "CFamilyDataMgr::CheckHasFamily"},    // SEAM
           {"WindowManagerSeam", "GUIFormManager::FindColor"}, // SEAM_CUSTOM
           {"WindowManagerSeam", "GUIFormManager::ShowPackage"},
           {"WindowManagerSeam", "GUIFormManager::ClosePackage"},
           {"WindowManagerSeam", "GUIFormManager::GetPackage"},
           {"WebViewSeam", "GWebBoxMgr::NewWebBox"},
       })
    EXPECT_TRUE(Listed(lines, table, operation)) << table << " " << operation;
  // Every line once.
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j)
      EXPECT_FALSE(lines[i].table == lines[j].table && lines[i].operation == lines[j].operation)
          << lines[i].table << " " << lines[i].operation;
}

TEST(SeamStandIns, AnOperationTheInstalledSeamOverridesIsNoLongerListed) {
  const size_t all = Seams::StandInLines().size();
  Installed restore;
  TwoStateAnswers state;
  MoreWindowAnswers windows;
  Seams::InstallState(&state);
  Seams::InstallWindowManager(&windows);
  const std::vector<Seams::StandInLine> lines = Seams::StandInLines();
  EXPECT_EQ(lines.size(), all - 5);
  for (const char* operation : {"CFamilyDataMgr::GetFamilyId", "CFamilyDataMgr::IsWarAlly"})
    EXPECT_FALSE(Listed(lines, "StateSeam", operation)) << operation;
  for (const char* operation :
       {"GUIFormManager::ShowPackage", "GUIFormManager::FindColor", "GUIFormManager::ClosePackage"})
    EXPECT_FALSE(Listed(lines, "WindowManagerSeam", operation)) << operation;
  EXPECT_TRUE(Listed(lines, "StateSeam", "CFamilyDataMgr::IsWarEnemy"));
  EXPECT_TRUE(Listed(lines, "WindowManagerSeam", "GUIFormManager::GetPackage"));

  // A seam that overrides a window's line but hands the window to its
  // logging form at run time still lists it.
  class HandsOn : public WindowManagerForm {
  public:
    void GUIFormManager_ShowPackage() override { WindowManagerForm::GUIFormManager_ShowPackage(); }
  } handsOn;
  Seams::InstallWindowManager(&handsOn);
  EXPECT_TRUE(Listed(Seams::StandInLines(), "WindowManagerSeam", "GUIFormManager::ShowPackage"));

  // Back to the forms: all listed again.
  Seams::InstallState(nullptr);
  Seams::InstallWindowManager(nullptr);
  EXPECT_EQ(Seams::StandInLines().size(), all);
}
