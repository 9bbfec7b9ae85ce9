#pragma once
// The working folder: the folder that holds CONFIG/, TMP/, LOG/, DEBUG/,
// DOC/ and the other folders of the client. It is $BRIMVALDEN_HOME when
// set, else ~/.local/share/Brimvalden. Paths written in the system's own
// form ("CONFIG\LANG.CFG") are relative to it.

#include <string>
#include <string_view>

// The working folder, without a trailing '/'.
std::string WorkFolder();
// Sets the working folder for the rest of the run (start-up, tests).
void SetWorkFolder(std::string folder);

// A local path for a path in the system's form: '\' becomes '/', and a
// relative path is taken below the working folder. An empty path is the
// working folder itself.
std::string LocalPath(std::string_view path);
