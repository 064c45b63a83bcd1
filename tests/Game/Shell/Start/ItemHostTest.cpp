// The item store's view of the shell: installed with the canvas, it answers
// with the scene's local player (item use through the game's local player),
// the mouse's cursor and the stall being set up; the frame's refresh fills
// the slot store from the real item store.
#include <gtest/gtest.h>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Shell/GameMain.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "ShellFixture.h"

class ItemHostTest : public ShellTest {};

TEST_F(ItemHostTest, TheItemStoreReachesTheLocalPlayerAndMouseThroughTheShell) {
  Write();
  ASSERT_TRUE(InitGame());
  ItemStoreHost* host = ItemStoreHost::Get();
  ASSERT_NE(host, nullptr);
  RDSmartPtr<CPlayerSelf> player = GameSence::Instance()->GetPlayerSelf();
  ASSERT_TRUE(player);
  ASSERT_TRUE(host->HasLocalPlayer());
  player->SetID(4242);
  EXPECT_EQ(host->GetLocalPlayerId(), 4242u);
  EXPECT_EQ(host->GetCursorBaseType(), MouseManagerCL::GetInstance()->GetCursorBaseType());

  // An item cell's use reaches the game's local player, whose item use is
  // real: an item the store does not hold is neither used nor reported
  // (the uses that go out are GameItemHandlerTests').
  seamCalls.clear();
  ItemGUIDataCL cell;
  cell.ItemGUID = 200001;
  cell.Use();
  EXPECT_TRUE(seamCalls.empty());

  EXPECT_FALSE(host->IsSettingUpOwnStall());
  player->SetStalling(1);
  EXPECT_TRUE(host->IsSettingUpOwnStall());
  player->SetStallState(1);
  EXPECT_FALSE(host->IsSettingUpOwnStall());
  player->SetStalling(0);

  // Records of the local player reach the bag on the next refresh.
  auto record = std::make_unique<ItemEntity>();
  record->ItemGUID = 200002;
  record->OwnerID = 4242;
  record->Pos = 22;
  GameItemData::GetInstance()->AddItem(*record);
  GameItemData::GetInstance()->UpdataItemToUI();
  EXPECT_EQ(GameItemData::GetInstance()->GetPackItemCount(), 1u);
  GameItemData::GetInstance()->ResetData();
  GameItemData::GetInstance()->SetNeedUpdate();
  GameItemData::GetInstance()->UpdataItemToUI();
  EXPECT_EQ(GameItemData::GetInstance()->GetNeedUpdate(), 0u);

  // A message handler's refresh of the item windows reaches the real store.
  seamCalls.clear();
  Seams::State().GameItemData_SetNeedUpdate();
  EXPECT_NE(GameItemData::GetInstance()->GetNeedUpdate(), 0u);
  EXPECT_TRUE(seamCalls.empty());
  GameItemData::GetInstance()->UpdataItemToUI();

  GameMain::GetInstance()->ReleaseCanvas();
  EXPECT_EQ(ItemStoreHost::Get(), nullptr);
}
