// A stand-in for a game program (and for a new launcher) that the launcher
// tests start: it writes "<its own path>.marker" holding its arguments, one
// per line, through a temporary file so that a seen marker is whole, and
// ends. It links nothing but the C library.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string marker = std::string(argv[0]) + ".marker";
  const std::string temporary = marker + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f)
    return 1;
  for (int i = 1; i < argc; ++i)
    std::fprintf(f, "%s\n", argv[i]);
  if (std::fclose(f) != 0)
    return 1;
  return std::rename(temporary.c_str(), marker.c_str()) == 0 ? 0 : 1;
}
