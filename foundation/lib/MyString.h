#pragma once
// String routines of the general library: blank tests, case folding,
// cutting at a character, splitting off fields, trimming, searches, lines of
// multi-line texts, joining, plausibility checks and fixed-width lines.
//
// Texts are UTF-8; positions are 1-based and, like lengths, count
// characters, not bytes. A "blank" is a character whose code is 32 or less
// (space and control characters); a text is blank when it holds no other
// character (the empty text is blank). Multi-line texts separate their lines
// by CR LF; a lone CR or LF also ends a line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Blank and character tests

// True when no character is above 32.
bool StrIsBlank(std::string_view Text);
bool StrNotBlank(std::string_view Text);
// True when Text contains SubStr, ignoring case; false when either is empty.
bool HasText(std::string_view SubStr, std::string_view Text);
// True when the text holds no a-z, no æ ø å and no control character (code
// below 32); the empty text gives false.
bool IsUpperText(std::string_view Text);
// Case of one character: only A-Z and Æ Ø Å (a-z and æ ø å) change.
char32_t LowerCharNo(char32_t Ch);
char32_t UpperCharNo(char32_t Ch);
// Upper or lower case of every letter of the Windows-1252 repertoire (a-z,
// the accented Latin letters, æ ø å, š œ ž ÿ); other characters unchanged.
// Does not depend on the process locale.
std::string UpperText(std::string_view Text);
std::string LowerText(std::string_view Text);
// The last character; U+00FF (character 255) for the empty text.
char32_t LastChar(std::string_view Text);
// "#Y" when Flag is set, else the empty text.
std::string YesMarkText(bool Flag);

// ---------------------------------------------------------------------------
// Cutting at a character or substring (the first occurrence unless "last"
// is named; when it does not occur the whole text is the result unless
// stated otherwise)

std::string TextBeforeChar(std::string_view Text, char32_t Ch);
std::string TextBeforeStr(std::string_view SubStr, std::string_view Text);
// Up to and including Ch.
std::string TextUpToChar(std::string_view Text, char32_t Ch);
std::string TextAfterChar(std::string_view Text, char32_t Ch);
// The part after SubStr; when SubStr does not occur, the whole text if
// WholeWhenAbsent, else the empty text.
std::string TextAfterStr(std::string_view SubStr, std::string_view Text, bool WholeWhenAbsent);
// From Ch (included) to the end.
std::string TextFromChar(std::string_view Text, char32_t Ch);
std::string TextAfterLastChar(std::string_view Text, char32_t Ch);
// From the last Ch (included) to the end.
std::string TextFromLastChar(std::string_view Text, char32_t Ch);
std::string TextBeforeLastChar(std::string_view Text, char32_t Ch);
// Cuts the first field off Text and returns it:
// - no Sep in Text: the field is the whole text and Text becomes empty;
// - Sep as first character: an empty field, and that character removed;
// - otherwise the part before Sep; Text keeps the part after it, and a
//   remainder that holds no further Sep and is blank is emptied.
// "a;b;c" gives "a", "b", "c" and leaves Text empty.
std::string TakeField(std::string& Text, char32_t Sep);
// In a comma-separated list, finds the first occurrence of Key. Value is the
// text after Key up to the next comma; Rest is the list without the item that
// holds Key (no doubled and no trailing comma left). When Key does not
// occur (or is empty): false, Value empty and Rest = List.
// ExtractListItem("B=", "A=1,B=2,C=3", v, r) -> v "2", r "A=1,C=3".
bool ExtractListItem(std::string_view Key, std::string_view List, std::string& Value,
                     std::string& Rest);

// ---------------------------------------------------------------------------
// Trimming and cleaning

// Removes leading blanks and commas and trailing blanks.
std::string TrimText(std::string_view Text);
// Removes leading blanks, but always keeps at least one character.
std::string TrimLeading(std::string_view Text);
// Removes all trailing blanks.
std::string TrimTrailing(std::string_view Text);
// Removes trailing space characters only.
std::string TrimTrailingSpaces(std::string_view Text);
// Removes leading blanks, commas and points.
std::string TrimLeadingSeps(std::string_view Text);
// Removes trailing blanks and commas.
std::string TrimTrailingSeps(std::string_view Text);
// Remove leading or trailing occurrences of Ch, keeping at least one
// character (a folder "\" stays "\").
std::string TrimLeadingChar(std::string_view Text, char32_t Ch);
std::string TrimTrailingChar(std::string_view Text, char32_t Ch);
// Removes every space, and with AlsoControl every character below 32.
std::string RemoveBlanks(std::string_view Text, bool AlsoControl);
std::string RemoveChar(std::string_view Text, char32_t Ch);
std::string ReplaceChar(std::string_view Text, char32_t From, char32_t To);
// Replaces every occurrence of Old by New, ignoring case; an empty Old
// changes nothing.
std::string ReplaceAllText(std::string_view Text, std::string_view Old, std::string_view New);
// Every CR LF becomes New, then every remaining LF and CR becomes a blank.
std::string ReplaceLineBreaks(std::string_view Text, std::string_view New);
// Cuts the text at its first NUL (when one occurs before the last
// character), removes all characters below 32, then leading and trailing
// spaces.
std::string CleanXmlValue(std::string_view Text);
// Appends Ch to a text that is not blank and does not already end with Ch; a
// blank text comes back unchanged.
std::string AddTrailingChar(std::string_view Text, char32_t Ch);
// Appends Ch to a non-empty text that does not already end with it.
std::string EnsureLastChar(char32_t Ch, std::string_view Text);
// Removes the last character of a non-empty text.
std::string DropLastChar(std::string_view Text);

// ---------------------------------------------------------------------------
// Searching

// Case-sensitive 1-based character position of SubStr; 0 when absent or
// when either text is empty.
std::int32_t FindStr(std::string_view SubStr, std::string_view Text);
// 1-based position of the first occurrence of SubStr at or after character
// Start, comparing with UpperCharNo on both sides (a-z and æ ø å match their
// capitals); 0 when absent, when either text is empty or when Start leaves
// no room for SubStr. A Start below 1 counts as 1.
std::int32_t FindTextFrom(std::int32_t Start, std::string_view SubStr, std::string_view Text);
// True when the whole of Text matches Mask: '*' any run of characters
// (also none), '?' exactly one character. Unless CaseSensitive, case is
// ignored. False when Text or Mask is blank. A mask that holds "**" or "*?"
// is invalid: the result is false and, when Error is given, *Error is set to
// "Invalid mask" (it is cleared otherwise).
bool WildcardMatch(std::string_view Text, std::string_view Mask, bool CaseSensitive,
                   std::string* Error = nullptr);

// ---------------------------------------------------------------------------
// Lines

// 0 for a blank text; else the number of lines, a line break at the very end
// not starting a new line ("a\r\nb\r\n" -> 2).
std::int32_t LineCountOf(std::string_view Text);
// The first line; the whole text when it holds no line break; empty when
// blank.
std::string FirstLine(std::string_view Text);
// Lines 2 to n joined by CR LF; empty when blank or when the text holds no
// line break.
std::string WithoutFirstLine(std::string_view Text);
// Line = line LineNo (counted from 0; a negative LineNo means the last line)
// and LineNo set to the number of the line after it. False and an empty Line
// when LineNo is past the end or the text is blank.
bool NextLineOf(std::string_view Text, std::int32_t& LineNo, std::string& Line);
// The last line, trailing blanks removed from the text first.
std::string LastLine(std::string_view Text);

// ---------------------------------------------------------------------------
// Joining and splitting

// Prefix + Text, or the empty text when Text is blank.
std::string PrefixIfNotBlank(std::string_view Prefix, std::string_view Text);
// Text1 + Sep + Text2; only Text1 when Text2 is blank, only Text2 when Text1
// is blank.
std::string JoinTwo(std::string_view Text1, std::string_view Sep, std::string_view Text2);
// The non-blank values joined by Sep, the whole then passed through
// TrimText.
std::string JoinNonBlank(const std::vector<std::string>& Values, std::string_view Sep);
// Splits a multi-line postal address: a last line without lower-case
// letters and digits (after at least one other line) is the country; the
// line before it is post code, a blank and place; of the lines left the
// first is Line1 when there are two or more, and the next one is Line2 (a
// single street line lands in Line2). All outputs empty for a blank text.
void SplitPostalAddress(std::string_view Text, std::string& Line1, std::string& Line2,
                        std::string& PostCode, std::string& Place, std::string& Country);
// Writes a field into a fixed-width report or export line: Text is picked
// for language Lang (LanString), padded with blanks (or cut) to Width
// characters (0, or above 32,000, means the length of Text) and written over
// Line from column Col (1-based; below 1 counts as 1). Line is first padded
// with blanks to at least Col + Width characters.
void SetLineField(std::uint16_t Lang, std::string_view Text, std::string& Line, std::int32_t Width,
                  std::int32_t Col);

// ---------------------------------------------------------------------------
// Plausibility checks

// True when every character is A-Z, a-z, a digit, '-', '.' or '_' (the empty
// text gives true).
bool IsEmailPartText(std::string_view Text);
// Checks the part before the first ';': at least 4 characters, not blank, an
// '@' with a non-empty local part before it, no "..", a domain of at least
// 4 characters with its first '.' at position 2 or later and at least two
// characters after that '.'; both parts pass IsEmailPartText.
bool IsValidEmail(std::string_view Text);
// True when the text has at least 7 characters and only digits and '.'.
bool LooksLikeIpAddress(std::string_view Text);
