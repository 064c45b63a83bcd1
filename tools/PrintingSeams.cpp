#include "tools/PrintingSeams.h"

#include "Game/GameToServer/SharedRecords.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace GameTools {
namespace {

// Role records are printed by what a reader needs of them.
class PrintingLoginWindows : public LoginWindowForm {
public:
  void SelectRole_AddRole(SelectRole* window, const void* record) override {
    Report("SelectRole::AddRole", window, record);
  }
  void SelectRole_AddRecoverRole(SelectRole* window, const void* record) override {
    Report("SelectRole::AddRecoverRole", window, record);
  }

private:
  static void Report(const char* name, SelectRole* window, const void* record) {
    const auto* role = static_cast<const RoleSummary*>(record);
    if (role)
      SeamCall<void>(name, false, window, role->roleId, std::string(role->roleName));
    else
      SeamCall<void>(name, false, window, record);
  }
};

} // namespace

PrintingSeams::PrintingSeams(Print print, Options options)
    : windows_(std::make_unique<WindowManagerForm>()), login_(std::make_unique<PrintingLoginWindows>()) {
  windows_->SetEveryWindowOpen(options.everyWindowOpen);
  Seams::InstallWindowManager(windows_.get());
  Seams::InstallLoginWindows(login_.get());
  SetSeamCallSink([print = std::move(print)](const std::string& line, bool quiet) {
    if (!quiet && print)
      print(line);
  });
}

PrintingSeams::~PrintingSeams() {
  SetSeamCallSink(nullptr);
  Seams::InstallLoginWindows(nullptr);
  Seams::InstallWindowManager(nullptr);
}

} // namespace GameTools
