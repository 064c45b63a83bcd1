#pragma once
// Where a user's own files may go: the environment's folder variables, the
// per-user configuration base, the executable's name, and whether a folder
// may be written. All answers are asked anew on each call (the environment
// can change under tests), except the executable's name. Paths come back in
// program form (SystemPath.h), without a trailing backslash.
#include <string>
#include <string_view>

namespace Os {

// The folder an environment variable names; empty when it is unset or
// empty. A relative path is taken against the current folder.
std::string EnvironmentFolder(const char* name);

// The base of per-user configuration: $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME\.config (HOME from the environment, else the
// account's home folder). Empty when no home folder can be found.
std::string UserConfigHome();

// The file name of the running executable ("Game").
const std::string& ExecutableName();

// The folder exists and this process may create, replace and remove
// entries in it. (The super user may write anywhere that is not mounted
// read-only.)
bool MayWriteFolder(std::string_view programPath);

// One folder that only its owner may read, write and enter (mode 0700,
// whatever the process's file mode mask). False when it exists already or
// its parent is missing.
bool MakePrivateDirectory(std::string_view programPath);

} // namespace Os
