// gb18030-clang++: clang with the game's narrow literals in GB18030, as g++
// gives them with -fexec-charset=GB18030. Stands where the compiler stands
// (CMAKE_CXX_COMPILER, behind ccache): a compile of a source file runs in
// two steps, clang writing the unit with its includes inlined
// (-frewrite-includes, with the command's dependency file) and then
// compiling that unit once its narrow literals are rewritten
// (NarrowLiterals.h); everything else (links, --version, precompiled
// headers, preprocessing) goes to clang as it is.
#include "tools/gbclang/NarrowLiterals.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

#ifndef GBCLANG_COMPILER
#define GBCLANG_COMPILER "clang++"
#endif

namespace {

// Raised whenever the rewrite changes, so that ccache (which hashes
// `<compiler> --version`) compiles anew.
constexpr const char* kVersionLine = "gb18030 narrow literals 1";

int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::cerr << "gb18030-clang++: cannot start " << args[0] << "\n";
    return 127;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {}
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
bool IsSource(const std::string& a) {
  return EndsWith(a, ".cpp") || EndsWith(a, ".cxx") || EndsWith(a, ".cc") || EndsWith(a, ".c") || EndsWith(a, ".C");
}
// Options whose value is the next argument.
bool TakesValue(const std::string& a) {
  static const char* const kOptions[] = {"-o",       "-MF",     "-MT",     "-MQ",     "-x",           "-include",
                                         "-isystem", "-iquote", "-I",      "-D",      "-U",           "-idirafter",
                                         "-imacros", "-Xclang", "--param", "-target", "-include-pch", "-arch"};
  for (const char* o : kOptions)
    if (a == o)
      return true;
  return false;
}
// What the second step (compiling the written-out unit) leaves out: include
// paths and dependency output belong to the first.
bool FirstStepOnly(const std::string& a) {
  return a == "-MD" || a == "-MMD" || a == "-MP" || a == "-isystem" || a == "-iquote" || a == "-idirafter" ||
         a.rfind("-I", 0) == 0 || a.rfind("-MF", 0) == 0 || a.rfind("-MT", 0) == 0 || a.rfind("-MQ", 0) == 0;
}
// The compiler, then the arguments whose option `keep` accepts, each with
// its value.
template <class Keep>
std::vector<std::string> Command(const std::string& compiler, const std::vector<std::string>& args, Keep keep) {
  std::vector<std::string> out{compiler};
  for (std::size_t k = 0; k < args.size(); ++k) {
    const bool paired = TakesValue(args[k]) && k + 1 < args.size();
    if (keep(args[k])) {
      out.push_back(args[k]);
      if (paired)
        out.push_back(args[k + 1]);
    }
    k += paired ? 1 : 0;
  }
  return out;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string compiler = GBCLANG_COMPILER;

  bool compile = false;
  bool header = false;
  std::string object, source;
  int sources = 0;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "-c")
      compile = true;
    else if (a == "-E" || a == "-M" || a == "-MM" || a == "-fsyntax-only" || a == "-S")
      header = true; // not an object: clang as it is
    else if (a == "-x" && k + 1 < args.size() && args[k + 1].find("header") != std::string::npos)
      header = true;
    else if (a == "-o" && k + 1 < args.size())
      object = args[k + 1];
    if (TakesValue(a)) {
      ++k;
      continue;
    }
    if (a[0] != '-' && IsSource(a)) {
      source = a;
      ++sources;
    }
  }

  std::vector<std::string> direct{compiler};
  direct.insert(direct.end(), args.begin(), args.end());
  if (args.size() == 1 && args[0] == "--version") {
    const int rc = Run(direct);
    std::cout << kVersionLine << std::endl;
    return rc;
  }
  if (!compile || header || sources != 1 || object.empty())
    return Run(direct);

  const bool cSource = EndsWith(source, ".c");
  const std::string unit = object + (cSource ? ".gb.c" : ".gb.cxx");

  // 1: the unit with its includes inlined, macros and comments as written,
  // and the dependency file the build asked for.
  std::vector<std::string> first =
      Command(compiler, args, [&](const std::string& a) { return a != "-c" && a != "-o" && a != source; });
  first.insert(first.end(), {"-Qunused-arguments", "-E", "-frewrite-includes", source, "-o", unit});
  int rc = Run(first);
  if (rc != 0) {
    std::remove(unit.c_str());
    return rc;
  }

  std::string text;
  {
    std::ifstream in(unit, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::cerr << "gb18030-clang++: cannot read " << unit << "\n";
      return 1;
    }
  }
  GbClang::NarrowLiteralsResult converted = GbClang::ConvertNarrowLiterals(text, source);
  if (!converted.ok) {
    std::cerr << converted.error << "\n";
    std::remove(unit.c_str());
    return 1;
  }
  if (converted.changed) {
    std::ofstream out(unit, std::ios::binary | std::ios::trunc);
    out << converted.text;
    if (!out.flush()) {
      std::cerr << "gb18030-clang++: cannot write " << unit << "\n";
      std::remove(unit.c_str());
      return 1;
    }
  }

  // 2: the written-out unit compiled with the command's own options.
  std::vector<std::string> second = Command(compiler, args, [&](const std::string& a) {
    return a != "-c" && a != "-o" && a != "-x" && a != source && !FirstStepOnly(a);
  });
  second.insert(second.end(), {"-Qunused-arguments", "-x", cSource ? "c" : "c++", unit, "-c", "-o", object});
  rc = Run(second);
  if (std::getenv("GBCLANG_KEEP") == nullptr)
    std::remove(unit.c_str());
  return rc;
}
