#pragma once
// The game's main object: one for the process, made on first use and never
// destroyed. It holds the canvas, the main window, the scene and the per-frame
// state; Init brings every subsystem up in a fixed order once the main window
// exists, OnTimmer runs the frame for every timer tick, and Shutdown stops
// the background threads before the process ends.
//
// Start-up (Init) logs each step ("Start DB" ... "Init Quest End"); a
// failure of the tables, the canvas or the resource set-up shows its box
// and ends the start-up (false). Exceptions outside those three guarded
// steps go to the caller.
//
// Frame (OnTimmer, every 10 ms tick): every 2000 ms, when the mark file was
// created, the finished pack downloads are copied into the pack folder and
// merged (a failed copy is logged and tried again on the next pass, at most
// five times), and one missing sound file is queued; then the logic clock
// advances in steps of 17 ms (set to now - 17 when it is more than 100 ms
// behind, so a stall runs one step; held by the driver, it stays and a
// step runs every 17 ms), each step drawing a frame into the canvas's
// buffer; the keep-alive goes out once a second. Clock comparisons are
// differences, so the wrap of the 32-bit tick never stalls the frame.
//
// Game thread only; the canvas's draw thread and the download threads meet
// it only through the objects that lock themselves.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DXCanvasCL;
class ICanvas;
class MessageBoxCL;
class GameGUIDataBridgeCL;
class GameSenceCL;
class ItemStoreHostCL;
class IAvatarSettingSource;
class IWeaponGlowSource;
class MouseManagerCL;
class PackInstallQueue;
class RenderTargetImage;
namespace Wnd {
class MainWindow;
}
namespace Script {
class LuaObject;
}

class GameMain {
public:
  static GameMain* GetInstance();
  // A fresh object in place of the process's one (its canvas and managers
  // released), for tests that start the game again. The game never calls it.
  static void ResetForTest();

  Wnd::MainWindow* GetHWnd() const { return hwnd_; }
  DXCanvasCL* GetCanvas() const { return canvas_.get(); }
  GameSenceCL* GetScene() const { return scene_; }

  // The start-up sequence; width and height are the size the window's
  // creation chose, markFileOk whether "DownLoadFile.mark" was created.
  bool Init(Wnd::MainWindow* hwnd, int width, int height, int markFileOk);
  // "<program>\Setting\CheckMPKId.xml": the "ID" of each child of
  // "CheckMPKID"; false when the file or the element is missing.
  bool LoadCheckMPKId(std::vector<uint32_t>& ids);
  // "<program>\Setting\SoundDownLoadSetting.xml": the "ID" of each child of
  // "SoundName" (the element may be the root), appended to the sound list.
  bool LoadSoundDownLoadSetting();
  // Creates the quest definition table empty and loads the "*.q" files of
  // the area's task folder and of the program's "\Task\" (the area's file
  // wins over the program's of the same name), in name order.
  void InitQuest();
  // True when every pack of the check list is present; else the share
  // present goes to the canvas's pack-check progress, and packs unknown to
  // the download are queued (states 2 and 3 count as present).
  bool CheckResourceData();
  // Stops the downloader and the resource loader's thread.
  void Shutdown();
  // The interface and everyone else let go of the canvas, then it goes
  // with its draw thread (the end of the run).
  void ReleaseCanvas();

  // The frame.
  void OnTimmer();
  void RenderProcess();
  void Render();
  void GameSenceRender();
  void GameGUIRender();
  void UpdataGameSound();
  void SetFadeIn(int on);
  // Re-merges the pack folder after new packs arrived.
  void UpdataResource();

  // The game's message entry: the interface first, then GameMessageProc
  // for what it leaves.
  intptr_t WndProc(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  intptr_t GameMessageProc(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  void OnWidowSizeChange();
  void UpdataMouseStatus();

  // Keys (lparam as the message gave it). The number keys and F1 to F8 use
  // their shortcut on the press (the character for '0' to '9'), not on the
  // auto-repeat; the frame repeats a held one once a second; the release
  // (a keypad digit counts as its digit) ends that.
  void OnKeyDown(uint32_t key, intptr_t lparam);
  void OnKeyUp(uint32_t key, intptr_t lparam);
  void OnChar(uint32_t code, intptr_t lparam);
  // Every skill key and Shift up, the mouse buttons up.
  void OnKillFocus();
  // The hot keys of a key message (GameMainHotKeys.cpp): while the game
  // window is active the hot-key manager polls the keyboard (down) or
  // releases the last combination (up; non-zero when it used the key);
  // while inactive it forgets every key instead (0).
  void OnHotKeyDown(uint32_t key, intptr_t lparam);
  int OnHotKeyUp(uint32_t key, intptr_t lparam);
  // F9 to F12 pressed without Ctrl, Shift and Alt: the hot key's press,
  // unless the same key was handled less than 1000 ms ago.
  void FunctionKeyDown(uint32_t key);
  // '0' to '9': the skill bar's slot (9 for '0'; a repeat only for a skill);
  // F1 to F8: the shortcut table's entry, used by the local player.
  void SkillOnKeyUp(uint32_t key, int repeat);
  // The cell drawn under a point of the view: around the view camera's
  // centre, in the middle of the canvas's logical size.
  void ScreenToCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY);
  void OnMouseMove(int32_t x, int32_t y, uintptr_t wparam);
  // The world's mouse actions.
  void OnWorldLButtonDown(int32_t x, int32_t y, uintptr_t wparam);
  void OnWorldLButtonUp(int32_t x, int32_t y, uintptr_t wparam);
  void OnWorldRButtonDown(int32_t x, int32_t y, uintptr_t wparam);
  void OnWorldRButtonUp(int32_t x, int32_t y, uintptr_t wparam);

  // The game's Lua events: thin forwarders to the one implementation
  // (Game/Lua/LuaGameEvents.h).
  void FireLuaEvent(const int& event);
  void FireLuaEventWithParams(const int& event, const int& first, const int& second);
  void CallLuaEventFunction(const char* name, const int& event);
  void SetLuaTableInt(const int& value, Script::LuaObject& table, int key);

  const std::map<uint32_t, uint32_t>& GetHeldKeys() const { return heldKeys_; }
  const std::map<uint32_t, uint32_t>& GetFiredKeys() const { return firedKeys_; }

  // State read by tests and the driver.
  const std::vector<uint32_t>& GetCheckPacks() const { return checkPacks_; }
  const std::list<std::string>& GetSoundList() const { return soundList_; }
  int GetFadeState() const { return fadeState_; }
  int GetFadeAlpha() const { return fadeAlpha_; }
  int GetFadeStep() const { return fadeStep_; }
  float GetGrayRate() const { return grayRate_; }
  uint32_t GetLastAutoUseTime() const { return lastAutoUseTime_; }
  RenderTargetImage* GetSceneImage() const { return sceneImage_; }
  // Pack copies that failed, by pack number, with their failures so far.
  const std::map<uint32_t, int>& GetPendingPackCopies() const { return pendingCopies_; }
  PackInstallQueue* GetPackInstalls() const { return packInstalls_.get(); }
  uint32_t GetLastKeepAliveTick() const { return lastKeepAlive_; }
  uint32_t GetLastPackMoveTick() const { return lastPackMove_; }
  // Frames drawn so far (one per logic step past the start gate).
  uint32_t GetFrameCount() const { return frameCount_; }
  // The driver's pictures of things that change with the clock: while
  // held, the frame still runs a step every 17 ms of the tick, but the
  // logic clock stays where it was (numbers, fades and timers wait);
  // released, it catches up with the tick as after a stall.
  void HoldClock(bool held);

  // The full-screen particles, drawn between the scene and the interface;
  // installed by their manager (none: nothing drawn there).
  void SetScreenEffects(std::function<void(ICanvas*)> draw) { screenEffects_ = std::move(draw); }
  // Tests make the canvas their own way (a recording canvas without a
  // device); null restores the game's. The factory may throw an int code
  // as the canvas does.
  using CanvasFactory = std::function<std::unique_ptr<DXCanvasCL>(Wnd::MainWindow*, int width, int height)>;
  void SetCanvasFactoryForTest(CanvasFactory factory) { canvasFactory_ = std::move(factory); }

  ~GameMain();

private:
  GameMain();
  GameMain(const GameMain&) = delete;
  GameMain& operator=(const GameMain&) = delete;

  void InstallCanvasHooks();
  void SkillKeyDown(uint32_t key);
  void RepeatHeldSkillKeys();
  void ScrollChatHistory(uint32_t key, intptr_t lparam);
  void ClearSceneMouseOver();
  void MovePacksAndFetchSound();
  void UpdateCheckBox();
  // One logic step: the clock moves on by a step (or stands, while held)
  // and a frame is drawn.
  void LogicStep(bool advanceClock);
  void AutoUseShortcut();
  void DrawSceneShader();
  // The canvas makes the scene image once its device exists.
  void EnsureSceneImage();
  // The scene's side of the frame (GameMainScene.cpp). Without a scene or
  // a local player: no position ((0, 0), false), nothing to use, the view
  // at (0, 0), no death shader, no position display.
  bool LocalPlayerPosition(float& x, float& y) const;
  bool HasLocalPlayer() const;
  bool IsLocalPlayerDead() const;
  // The local player uses the shortcut's skill.
  void UseShortcut(uint16_t skillId);
  void UpdateView();
  // The cursor over the scene: by the role under the mouse, else a ground item.
  void UpdataSceneCursor();
  void DrawPositionDisplay();

  std::unique_ptr<DXCanvasCL> canvas_;
  // The scene the start-up made; kept for the run (tests end it with the object).
  std::unique_ptr<GameSenceCL> sceneOwned_;
  Wnd::MainWindow* hwnd_ = nullptr;
  GameSenceCL* scene_ = nullptr;
  RenderTargetImage* sceneImage_ = nullptr;
  bool sceneImageDrawn_ = false; // a scene pass drew into it
  uint32_t lastAutoUseTime_ = 0;
  std::map<uint32_t, uint32_t> heldKeys_;
  std::map<uint32_t, uint32_t> firedKeys_;
  std::vector<uint32_t> checkPacks_;
  std::list<std::string> soundList_;
  int fadeState_ = -1;
  int fadeAlpha_ = 255;
  int fadeStep_ = 3;
  float grayRate_ = 0.0f;
  uint32_t lastFunctionKeyTime_ = 0;
  uint8_t lastFunctionKey_ = 0;

  // Ticks of the last pack move and the last keep-alive.
  uint32_t lastPackMove_ = 0;
  uint32_t lastKeepAlive_ = 0;
  std::map<uint32_t, int> pendingCopies_;
  uint32_t frameCount_ = 0;
  bool clockHeld_ = false;
  uint32_t heldStepTick_ = 0; // the tick of the last step while held
  // The check box as last set up, and the in-game flag its text followed.
  MessageBoxCL* checkBox_ = nullptr;
  int checkBoxInGame_ = -1;
  std::function<void(ICanvas*)> screenEffects_;
  CanvasFactory canvasFactory_;
  std::unique_ptr<PackInstallQueue> packInstalls_;
  std::unique_ptr<ItemStoreHostCL> itemHost_; // the item store's view of the shell, with the canvas
  std::unique_ptr<MouseManagerCL> mouse_;
  std::unique_ptr<GameGUIDataBridgeCL> bridge_;
  std::unique_ptr<IAvatarSettingSource> avatarSettings_;
  std::unique_ptr<IWeaponGlowSource> glowSource_;
};
