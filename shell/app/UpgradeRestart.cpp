// The restart program of the client's upgrade: started by the client (which
// then ends) with two parameters, the full path of the client's program file
// and the full path of the new program downloaded beside it, each with every
// blank written as '¦'. It puts the new program in place of the old one and
// starts the client again.
//
// Upload it to the server as "Restart.exe" with its signature
// ("Restart.exe.sig"); clients run it only when the signature verifies.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A parameter back to its path: '¦' (UTF-8, or the one Windows-1252 byte)
// stands for a blank.
std::string PathOf(const char* parameter) {
  std::string out;
  for (const char* p = parameter; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0xC2 && static_cast<unsigned char>(p[1]) == 0xA6) {
      out += ' ';
      ++p;
    } else if (c == 0xA6) {
      out += ' ';
    } else {
      out += *p;
    }
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "UpgradeRestart: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: UpgradeRestart PROGRAM NEWPROGRAM (blanks written as \xC2\xA6)");
  const std::string program = PathOf(argv[1]);
  const std::string newProgram = PathOf(argv[2]);
  if (program.empty() || program[0] != '/' || newProgram.empty() || newProgram[0] != '/')
    return Fail("both paths must be full paths");
  // The new program is the one the client downloaded beside itself; nothing
  // else is moved over the program.
  if (FolderOf(program) != FolderOf(newProgram) || program == newProgram)
    return Fail("the new program must lie beside the program");
  struct stat info {};
  if (stat(newProgram.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
    return Fail("no new program at " + newProgram);

  // Give the client a moment to end before its file is replaced.
  sleep(1);

  mode_t mode = 0755;
  struct stat old {};
  if (stat(program.c_str(), &old) == 0) mode = (old.st_mode & 07777) | S_IXUSR;
  chmod(newProgram.c_str(), mode);
  // One rename puts the new file in place: the old one is never half written.
  if (rename(newProgram.c_str(), program.c_str()) != 0)
    return Fail("cannot replace " + program + ": " + std::strerror(errno));

  char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), args);
  return Fail("cannot start " + program + ": " + std::strerror(errno));
}
