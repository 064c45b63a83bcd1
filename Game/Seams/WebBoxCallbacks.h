#pragma once
// The web boxes' event callbacks, named in a box's option text by an opaque
// token ("|EventCallBack=<token>") instead of a code address: only a
// registered callback can ever be called, and an option naming anything
// else (nothing, a number, an unknown token) names none. Only the client's
// own callers write tokens: options from the server or from pages lose the
// word (WithoutCallback). Callbacks run on the game thread.
#include <string>
#include <string_view>

namespace WebBoxCallbacks {

// (event, result, the box's name, an address): event 0 the browser was
// made, 1 it was closed, 2 a navigation was handed to it; result 1 when the
// step succeeded, else 0.
using Callback = void (*)(int event, int result, const std::string& name, const std::string& address);

// The option word's beginning (compared without case).
inline constexpr std::string_view kOptionWord = "EventCallBack=";

// The token naming the callback; the same callback always gets the same
// one. Null gets an empty token. Game thread.
std::string Register(Callback callback);
// The callback a token names, null for anything else. Any thread.
Callback Find(std::string_view token);
// The callback the option text's first "EventCallBack=" word names, or null.
Callback Named(const std::string& options);
// The option text without its "EventCallBack=" words, the other words kept
// in order.
std::string WithoutCallback(const std::string& options);
// Calls the callback the options name; false, calling nothing, when they
// name none.
bool Raise(const std::string& options, int event, int result, const std::string& name, const std::string& address);

} // namespace WebBoxCallbacks
