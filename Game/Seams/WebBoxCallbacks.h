#pragma once
// The web boxes' event callbacks, named in a box's option text by an opaque
// token ("|EventCallBack=<token>") instead of a code address: only a
// registered callback can ever be called, and an option naming anything
// else calls nothing. Game thread only.
#include <string>

namespace WebBoxCallbacks {

using Callback = void (*)(int event);

// The token naming the callback; the same callback always gets the same
// one. Null gets an empty token.
std::string Register(Callback callback);
// Calls the callback the option text's "EventCallBack=" token names with
// the event; false, calling nothing, without a token or for an unknown one.
bool Raise(const std::string& options, int event);

} // namespace WebBoxCallbacks
