#pragma once
// Command words: short texts such as "PalletsSentView,0,30,7" that open one
// screen of a module with given settings. They come from the click areas of
// the background picture and the "R-" arguments of the command line; the
// main window's TMainActions::RunStartCommand carries one out.

#include <cstdint>
#include <string>
#include <vector>

// The parts of a command text: the word, up to three integers A, B and C and
// a text T, separated by ','. Missing parts are 0 or empty; only the first
// four commas separate, so T may itself hold ','. Integers that are not
// numbers give 0.
struct TCommandText {
  std::string Word;
  std::int32_t A = 0, B = 0, C = 0;
  std::string T;
};

TCommandText ParseCommandText(const std::string& Text);

// The words RunStartCommand knows (exact, case-sensitive).
const std::vector<std::string>& CommandWords();

// True when Name is a plain file name for a settings file below "CONFIG\":
// not blank, and no '/', '\', ':' and no "..".
bool IsPlainSettingsFileName(const std::string& Name);
