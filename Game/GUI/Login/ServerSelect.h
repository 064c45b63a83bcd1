#pragma once
// The server selection: the client's first screen and the one it returns to
// whenever a session ends before the world. One button per server (area)
// of the server list, stacked in the middle of the screen; a press writes
// "Tarnwick - [<area>]" into the main window's title and asks the session
// manager to probe that area's gates (CNetMgr::TestInitialize), which
// closes this screen and opens the login window once connected. "QuiteGame"
// sends the leave request 3:2 {1} (nothing without a session) and posts
// WM_DESTROY to the active window, which ends the program. The first one of
// a run puts the free-combat notice over itself until it is agreed to.
//
// Built on the layout "ServerSelect" (background "BackImage0",
// "BackImage1", "GUI_4" and "QuiteGame"), laid out for 1024 x 768 and moved
// to the logical canvas size W x H: for n areas, area u's button
// "ServerBtn<u>" stands at (W/2 - 74, H/2 + y - 384) with y = 365 - n x 40 /
// 2 + 40u, its name in the disabled edit "ServerEdit<u>" at (W/2 - 64,
// H/2 + y - 381), its plate "ServerImg<u>" at (W/2 - 60, H/2 + y - 354).
// Server entries with fewer than three fields make nothing; an area named
// by several entries makes one button (first appearance order). The lists
// are read once per window.
//
// Its children's texts are outlined in 0x87508737 while it draws.
// Held by the form manager (class ServerSelect). Game thread only.
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "data/Setting/GameServerList.h"

using ServerRecord = ServerEntry;

class ServerSelect : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kButtonImage = 1900000018;
  static constexpr uint32_t kPlateImage = 1900000300;
  static constexpr uint32_t kOutlineColour = 0x87508737;
  static constexpr uint32_t kPlainOutline = 0xFF000000;
  static constexpr uint32_t kEditStyle = 0x500000;

  explicit ServerSelect(const std::string& name);
  ~ServerSelect() override;

  bool DrawM(ICanvas* canvas) override;
  void DrawPostM(ICanvas* canvas) override;

  void OnSelectServer(EventDataD event);
  void OnQuitGame(EventDataD event);

  const std::vector<std::string>& GetAreaNames() const { return areaNames_; }
  const std::vector<ServerRecord>& GetServerRecords() const { return servers_; }

private:
  std::vector<std::string> areaNames_;
  std::vector<ServerRecord> servers_;
};
