#pragma once
// The message numbers the launcher's dialogs send and post to each other
// (the values the original system gave them), and the answers of a modal
// run and of a hit test.
#include <cstdint>

constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;

// WM_SYSCOMMAND commands.
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_RESTORE = 0xF120;

// Results of a modal run.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Hit-test answers: the window's own area, or the band it is dragged by.
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
