#pragma once
// What the installer's tests share: a temporary home (HOME, the XDG_*
// folders and TMPDIR below the test's folder) with a recording systemctl
// first on PATH, trees of files read back, and readers of the launchers and
// service units the installer writes (written from the file formats, apart
// from the code under test).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "install/InstScript.h"
#include "testsupport/TestSupport.h"

namespace installtest {

namespace fs = std::filesystem;

class Sandbox {
 public:
  Sandbox() {
    root = folder_.path();
    home = root + "/home";
    fs::create_directories(home);
    fs::create_directories(root + "/tmp");
    fs::create_directories(root + "/bin");
    Set("HOME", home);
    Set("XDG_CONFIG_HOME", home + "/.config");
    Set("XDG_DATA_HOME", home + "/.local/share");
    Set("XDG_STATE_HOME", home + "/.local/state");
    Set("XDG_CACHE_HOME", home + "/.cache");
    Set("TMPDIR", root + "/tmp");
    fs::create_directories(root + "/runtime");
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    Set("XDG_RUNTIME_DIR", root + "/runtime");
    Set("BRIMVALDEN_HOME", std::nullopt);
    const char* path = std::getenv("PATH");
    Set("PATH", root + "/bin:" + (path ? path : "/usr/bin:/bin"));
    // A stand-in for systemctl: records its arguments, a line per call, and
    // keeps which units were started.
    const std::string script = root + "/bin/systemctl";
    testsupport::WriteFile(script,
                           "#!/bin/sh\n"
                           "printf '%s\\n' \"$*\" >> '" +
                               root +
                               "/systemctl.log'\n"
                               "mkdir -p '" +
                               root +
                               "/units'\n"
                               "case \"$2\" in\n"
                               "  start) : > '" +
                               root +
                               "/units/'\"$3\" ;;\n"
                               "  stop) rm -f '" +
                               root +
                               "/units/'\"$3\" ;;\n"
                               "  is-active) if [ -e '" +
                               root +
                               "/units/'\"$3\" ]; then echo active;"
                               " else echo inactive; exit 3; fi ;;\n"
                               "esac\n"
                               "exit 0\n");
    ::chmod(script.c_str(), 0755);
  }
  ~Sandbox() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  std::string root;
  std::string home;

  std::string Path(const std::string& rel) const { return root + "/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const {
    testsupport::WriteFile(Path(rel), bytes);
  }
  std::string Read(const std::string& rel) const { return testsupport::ReadFile(Path(rel)); }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(Path(rel), ec));
  }

  // The calls of systemctl so far, one line of arguments each.
  std::vector<std::string> SystemctlCalls() const {
    std::vector<std::string> lines;
    std::istringstream in(Read("systemctl.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  void Set(const std::string& name, std::optional<std::string> value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

  testsupport::TempWorkFolder folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Every file, link and folder below Folder: relative path -> "file:<bytes>",
// "link:<target>" or "dir".
inline std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return tree;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string rel = p.lexically_relative(folder).string();
    if (fs::is_symlink(it->symlink_status()))
      tree[rel] = "link:" + fs::read_symlink(p).string();
    else if (it->is_directory())
      tree[rel] = "dir";
    else
      tree[rel] = "file:" + testsupport::ReadFile(p.string());
  }
  return tree;
}

// The keys of a desktop entry's group, string escapes undone.
inline std::map<std::string, std::string> ReadDesktopEntry(const std::string& file) {
  std::map<std::string, std::string> keys;
  std::istringstream in(testsupport::ReadFile(file));
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos || line[0] == '[') continue;
    std::string value;
    const std::string raw = line.substr(eq + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        value += raw[i];
        continue;
      }
      const char c = raw[++i];
      value += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
    }
    keys[line.substr(0, eq)] = value;
  }
  return keys;
}

// A command line split at blanks; double quotes group, and inside them '\'
// takes the next character as it stands.
inline std::vector<std::string> SplitQuoted(const std::string& text) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '\\' && i + 1 < text.size()) {
      current += text[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && c == ' ') {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

// Every doubled character of Chars ("%%") as one.
inline std::string Undouble(const std::string& text, const std::string& chars) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (chars.find(text[i]) != std::string::npos && i + 1 < text.size() && text[i + 1] == text[i]) ++i;
    plain += text[i];
  }
  return plain;
}

// The arguments of a launcher's Exec value (string escapes already undone).
inline std::vector<std::string> ExecArguments(const std::string& exec) {
  return SplitQuoted(Undouble(exec, "%"));
}

// The command of a unit's ExecStart line ("%%" is '%' and "$$" is '$').
inline std::vector<std::string> UnitCommand(const std::string& unitText) {
  std::istringstream in(unitText);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ExecStart=", 0) == 0) return SplitQuoted(Undouble(line.substr(10), "%$"));
  return {};
}

// A window for a run without widgets: what it was shown, in order
// ("status:..." and "box:...").
class RecordingHost : public TInstallHost {
 public:
  void ShowStatus(const std::string& Text) override { events.push_back("status:" + Text); }
  void ShowInformation(const std::string& Text) override { events.push_back("box:" + Text); }
  void SetBusy(bool) override {}
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& e : events)
      if (e.rfind("box:", 0) == 0) boxes.push_back(e.substr(4));
    return boxes;
  }
  std::vector<std::string> events;
};

// A script of a language with the given options and command lines; the
// source folder is given in full.
inline std::string ScriptText(const std::string& source, const std::vector<std::string>& options,
                              const std::vector<std::string>& commands, int language = 2) {
  std::string text = "# test script\r\n:SETUP\r\nLANGUAGE: " + std::to_string(language) +
                     "\r\nTITLE: |Prøve|Test\r\nSOURCE: " + source + "\r\nDIR: ~/Prog\r\n";
  for (const std::string& o : options) text += o + "\r\n";
  text += ":START\r\n";
  for (const std::string& c : commands) text += c + "\r\n";
  return text;
}

// Runs a script text (UTF-8) with the options ticked as Ticks says ("1"
// ticked, "0" not, one character per option defined) into Dest.
struct InstallRun {
  TInstallScript script;
  RecordingHost host;
  bool result = false;

  InstallRun(const Sandbox& box, const std::string& text, const std::string& dest,
             const std::string& ticks = "") {
    box.Write("src/INST.QZR", Utf8ToCp1252(text));
    std::vector<std::string> lines;
    EXPECT_TRUE(LoadScriptLines(box.Path("src/INST.QZR"), lines));
    EXPECT_TRUE(script.ReadSetup(lines, box.Path("src"))) << script.MissingKey;
    for (std::size_t i = 0; i < ticks.size() && i < 6; ++i) script.Options[i].Ticked = ticks[i] == '1';
    script.Host = &host;
    script.CurrentDir = box.Path("src");
    script.Services.ReadinessWaitMs = 0;
    script.Services.PollIntervalMs = 10;
    result = script.Run(dest);
  }
};

}  // namespace installtest
