#pragma once
// The process entry of the game client: the main window's class and
// creation, its procedure, the mouse scaling, the message loop that also
// drives the network session, and the end of the process.
//
// A run: the crash handler and the client version in the log; the pack
// store's initialisation lock (5000 ms, else "有其他客户端正在初始化资源，等初始化
// 结束后再尝试" and the end); the mark file "DownLoadFile.mark" in the program
// folder, held open and locked for the run (a second client on the folder
// does not get it and never moves downloaded packs); the main window and
// the game's start-up; the lock released; the loop. Every pass of the loop
// runs the session manager's step, then handles one message, or sleeps
// 1 ms when there is none; the frame timer (id 78199) posts WM_TIMER every
// 10 ms while the queue is empty.
//
// The end: WM_DESTROY (the window closed) shuts the game down, waits
// 100 ms, stops the canvas's draw thread after the interface let go of the
// canvas, closes the log and ends the process at once (no static
// destructors run under threads still alive). An exception that escapes
// the start-up or the loop closes the session and the log and starts the
// crash reporter "BugReport.exe" beside the program with the exception
// log's path as its one argument (no shell).
//
// Game thread only: everything here runs on the thread that called WinMain.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Os/LockFile.h"

namespace Wnd {
class MainWindow;
}

// The process-wide state of the entry, one instance (MainWindowGlobals).
struct MainWindowState {
  std::string title = "Game";     // string 103
  std::string className = "GAME"; // string 109
  bool classRegistered = false;
  // 1 once the window and the whole start-up are done (and on every pass
  // of the loop); before, the procedure leaves the mouse, activation,
  // cursor and system messages to the default.
  int started = 0;
  // A left press went to the game and its release has not been handled.
  int leftButtonDown = 0;
  uint32_t lastLeftPress = 0;
  std::unique_ptr<Wnd::MainWindow> window;
  Os::LockFile markFile;
  // The frame timer: id, interval, tick of the last WM_TIMER.
  uint32_t timerId = 0;
  uint32_t timerInterval = 0;
  uint32_t timerLast = 0;
  // The code the process ends with after WM_DESTROY.
  int exitCode = 0;
  bool ended = false;

  // Where the entry reaches outside the game, replaceable by tests running
  // it in process: the idle sleep of the loop, the very end of the process
  // (after the shutdown), and a step run on every pass once started (the
  // headless driver).
  std::function<void(uint32_t ms)> sleep;
  std::function<void(int code)> endProcess;
  std::function<void()> everyPass;
};
MainWindowState& MainWindowGlobals();
// A fresh state (tests); the game never calls it.
void ResetMainWindowGlobalsForTest();

// The whole run; its result is the process's exit code.
int WinMain();
// Steps 4 to 8 of the run: class, lock, mark file, window and start-up, lock
// released, started. False when the run ends there (the user was told).
bool StartGameClient();
void RegisterMainWindowClass();
// Creates, sizes and shows the main window, runs GameMain::Init and starts
// the frame timer; false when anything fails (the user was told).
bool CreateMainWindow(int showCommand, int markFileOk);
intptr_t MainWndProc(Wnd::MainWindow& window, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// Full screen only: a packed mouse point from window pixels to the canvas's
// logical pixels (x' = LW (x - W/2) / W + LW/2, likewise y). Windowed, or
// with no window size or canvas yet, the point stays.
void ScaleMouseToCanvas(intptr_t& lparam);
// The loop until the window's end (the process normally ends inside).
int RunMessageLoop();
// One pass of the loop; false once the loop is over.
bool MessageLoopPass();
// After WM_DESTROY's shutdown: the orderly end with the code.
void EndGameProcess(int code);
// Starts "BugReport.exe" of the program folder with the exception log's
// path (program form; empty when none was written) as its one argument,
// without a shell. Its process id, 0 when there is no reporter.
int StartCrashReporter(const std::string& exceptionLog);
