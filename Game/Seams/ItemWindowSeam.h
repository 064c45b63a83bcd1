#pragma once
// The seam of the item and trade windows and of the observer hub whose code
// lies with them (the operations are listed in ItemWindowSeam.def;
// SeamTable.h explains the scheme). The windows install its real form;
// without it the logging form answers: every call is reported, and the item cell of a layout
// element of control type 13 is the toolkit's own slot control
// (RDWnd2DItemCtrl). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Seams/SeamCall.h"

class AdvWareHouse;
class EnhanceTransfer;
class EquimentEnhance;
class EquimentEnhance2;
class EquimentIdentify;
class FixSellItemGUI;
class GameItemUseObserver;
class GameStall;
class ItemGUIDataCL;
class ItemExchange;
class NpcShop;
class Package;
class RDWnd2DBaseCL;
class RDWnd2DItemCtrl;
class RDWndBaseCL;
class VisitStall;
class WareHouse;

class ItemWindowSeam {
public:
  virtual ~ItemWindowSeam() = default;
#define SEAM_TABLE "Game/Seams/ItemWindowSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class ItemWindowForm : public ItemWindowSeam {
public:
#define SEAM_TABLE "Game/Seams/ItemWindowSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE
};

namespace Seams {
// The installed seam; the logging form until one is installed.
ItemWindowSeam& ItemWindows();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallItemWindows(ItemWindowSeam* seam);
} // namespace Seams
