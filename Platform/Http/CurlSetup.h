#pragma once
// What every request of this layer shares: the library's one-time setup and
// the options of UrlStream.h's rules. Internal to the layer.
#include <curl/curl.h>

namespace Http {

// Sets the library up once per process (thread-safe); false when it could not.
bool EnsureCurl();

// Applies the layer's request rules to a handle.
void ApplyCommonOptions(CURL* easy);

} // namespace Http
