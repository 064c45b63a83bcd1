#pragma once
// The record the socket managers queue for the thread that pumps them, and
// the error codes they report. Sessions and owners are pointer-sized, so
// a ring of N events holds (N + 1) * sizeof(NetEvent) bytes.
#include <cstdint>

enum NetEventType : uint32_t {
  kNetEventEstablished = 0, // owner: the session's owner
  kNetEventTerminated = 1,
  kNetEventData = 2,  // a: frame length, or -1 for a resume request
  kNetEventError = 3, // a: error code, b: socket error or 0
  // Commands of the single-threaded manager, in the same layout.
  kNetCommandConnect = 4, // a: IPv4 address, b: port (network order)
  kNetCommandClose = 5,   // a: code, b: socket error
  kNetCommandSend = 7,
  kNetCommandResume = 8,
};

// Error codes reported to the session sink.
enum NetError : int32_t {
  kNetBrokenStream = -1, // negative frame length, length beyond the bytes, full buffer without a frame
  kNetFrameTooLong = -2, // frame longer than the receive ring, or not deliverable
  kNetSendRingFull = -3,
  kNetSocketFailure = -4,  // with the socket error
  kNetConnectFailure = -5, // with the socket error; no termination follows
};

struct NetEvent {
  uint32_t type = 0;
  int32_t a = 0;
  int32_t b = 0;
  void* session = nullptr;
  void* owner = nullptr;
};
