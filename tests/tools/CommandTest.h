#pragma once
// A test of gametool sub-commands: a temporary folder for their files and a
// runner that keeps what the command wrote to its error stream.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Pack/TempFolder.h"

template <int (*RunCommand)(const std::vector<std::string>&, std::ostream&)>
class CommandTest : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return (folder.SystemPath() / name).string(); }
  int Run(std::vector<std::string> args) {
    std::ostringstream err;
    const int status = RunCommand(args, err);
    errors = err.str();
    return status;
  }

  TempFolder folder;
  std::string errors;
};
