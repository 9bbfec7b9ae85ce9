/*
 * Pins down the text helpers on literal inputs, many with Norwegian letters, because positions,
 * widths and cuts count whole characters and not UTF-8 bytes. Most helpers return a new text,
 * while TakeField, NextLineOf and SetLineField change the caller's variables and are therefore
 * called in sequence on the same ones. Empty and blank input is tested almost throughout, since
 * neighbouring routines treat it differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"

TEST(StrIsBlank, ControlCharactersAreBlank) {
  EXPECT_TRUE(StrIsBlank(""));
  EXPECT_TRUE(StrIsBlank(" \t\r\n"));
  EXPECT_FALSE(StrIsBlank(" x "));
  EXPECT_FALSE(StrIsBlank("\u00A0"));  // a no-break space is a character
  EXPECT_TRUE(StrNotBlank("ø"));
  EXPECT_FALSE(StrNotBlank("\x01"));
}

TEST(UpperText, NorwegianLettersAndTheWholeLatinRepertoire) {
  EXPECT_EQ(UpperText("blåbær og øl, é ü ÿ š"), "BLÅBÆR OG ØL, É Ü Ÿ Š");
  EXPECT_EQ(LowerText("BLÅBÆR ØL É Ÿ Œ"), "blåbær øl é ÿ œ");
  // ß stays because its capital is not one letter in common use, and ÷ because it is no letter,
  // though it lies 32 above × in Latin-1 just as small letters lie 32 above their capitals.
  EXPECT_EQ(UpperText("ß µ ÷ 123"), "ß µ ÷ 123");
  EXPECT_EQ(UpperCharNo(U'å'), U'Å');
  EXPECT_EQ(UpperCharNo(U'q'), U'Q');
  EXPECT_EQ(UpperCharNo(U'é'), U'é');  // only a-z and æ ø å
  EXPECT_EQ(LowerCharNo(U'Ø'), U'ø');
  EXPECT_EQ(LowerCharNo(U'1'), U'1');
  EXPECT_TRUE(IsUpperText("ÆRØ 12-B"));
  EXPECT_FALSE(IsUpperText("ÆRø"));
  // The tab makes the text fail although both letters are capitals.
  EXPECT_FALSE(IsUpperText("AB\tC"));
  EXPECT_FALSE(IsUpperText(""));
}

TEST(HasText, IgnoresCase) {
  EXPECT_TRUE(HasText("bær", "BLÅBÆR"));
  EXPECT_TRUE(HasText("PRODUSENT", "Medlem produsent"));
  EXPECT_FALSE(HasText("x", "abc"));
  EXPECT_FALSE(HasText("", "abc"));
  EXPECT_FALSE(HasText("a", ""));
}

TEST(LastChar, CountsCharactersAndMarksTheEmptyText) {
  EXPECT_EQ(LastChar("abc\\"), U'\\');
  EXPECT_EQ(LastChar("Ærø"), U'ø');
  EXPECT_EQ(LastChar("x¦"), U'¦');
  EXPECT_EQ(LastChar(""), char32_t{255});
  EXPECT_EQ(DropLastChar("Ærø"), "Ær");
  EXPECT_EQ(DropLastChar("a"), "");
  EXPECT_EQ(DropLastChar(""), "");
  EXPECT_EQ(YesMarkText(true), "#Y");
  EXPECT_EQ(YesMarkText(false), "");
}

TEST(TextBeforeChar, BeforeAfterAndFromACharacter) {
  EXPECT_EQ(TextBeforeChar("key=value=x", U'='), "key");
  EXPECT_EQ(TextBeforeChar("novalue", U'='), "novalue");
  EXPECT_EQ(TextUpToChar("C:\\dir\\f", U'\\'), "C:\\");
  EXPECT_EQ(TextAfterChar("key=value=x", U'='), "value=x");
  EXPECT_EQ(TextAfterChar("novalue", U'='), "novalue");
  EXPECT_EQ(TextFromChar("abc;def", U';'), ";def");
  EXPECT_EQ(TextAfterLastChar("CONFIG\\SUB\\File.cfg", U'\\'), "File.cfg");
  EXPECT_EQ(TextFromLastChar("name.tar.gz", U'.'), ".gz");
  EXPECT_EQ(TextBeforeLastChar("CONFIG\\SUB\\File.cfg", U'\\'), "CONFIG\\SUB");
  EXPECT_EQ(TextBeforeLastChar("File.cfg", U'\\'), "File.cfg");
  // Non-ASCII separators are whole characters.
  EXPECT_EQ(TextBeforeChar("Ja¦Yes", U'¦'), "Ja");
  EXPECT_EQ(TextAfterChar("Blåbær§x", U'§'), "x");
  // The Str variants take the separator first and the text second, the reverse of the Char
  // variants above.
  EXPECT_EQ(TextBeforeStr("--", "a--b--c"), "a");
  EXPECT_EQ(TextBeforeStr("::", "abc"), "abc");
  EXPECT_EQ(TextAfterStr("--", "a--b--c", false), "b--c");
  // The last argument decides what a missing separator gives: true the whole text, false an empty
  // one.
  EXPECT_EQ(TextAfterStr("::", "abc", true), "abc");
  EXPECT_EQ(TextAfterStr("::", "abc", false), "");
}

TEST(TakeField, CutsFieldsOffTheFront) {
  std::string text = "a;b;c";
  EXPECT_EQ(TakeField(text, U';'), "a");
  EXPECT_EQ(text, "b;c");
  EXPECT_EQ(TakeField(text, U';'), "b");
  // With no separator left, the whole remainder is the field and the text becomes empty, which
  // ends a caller's loop.
  EXPECT_EQ(TakeField(text, U';'), "c");
  EXPECT_EQ(text, "");

  text = ";x";
  EXPECT_EQ(TakeField(text, U';'), "");
  EXPECT_EQ(text, "x");

  text = "last;  ";  // a blank remainder without a further separator is emptied
  EXPECT_EQ(TakeField(text, U';'), "last");
  EXPECT_EQ(text, "");

  // The blank remainder rule above does not apply here: another separator follows, so the blank
  // field stays in the text.
  text = "a; ;b";
  EXPECT_EQ(TakeField(text, U';'), "a");
  EXPECT_EQ(text, " ;b");

  text = "Syk¦Sick";
  EXPECT_EQ(TakeField(text, U'¦'), "Syk");
  EXPECT_EQ(text, "Sick");
}

TEST(ExtractListItem, RemovesTheItemAndKeepsTheListWellFormed) {
  // The key includes its equals sign, and rest is the list without the item and its comma. Empty
  // items go too: taking B= from "A=1,,B=2" leaves "A=1", not "A=1,". An empty key finds nothing.
  const struct { const char* key; const char* list; bool found; const char* value; const char* rest; } cases[] = {
      {"B=", "A=1,B=2,C=3", true, "2", "A=1,C=3"},
      {"A=", "A=1,B=2,C=3", true, "1", "B=2,C=3"},
      {"C=", "A=1,B=2,C=3", true, "3", "A=1,B=2"},
      {"A=", "A=1", true, "1", ""},
      {"B=", "A=1,,B=2", true, "2", "A=1"},
      {"X=", "A=1,B=2", false, "", "A=1,B=2"},
      {"", "A=1", false, "", "A=1"},
  };
  for (const auto& c : cases) {
    // Prefilled so that a miss is seen to overwrite both: value becomes empty and rest the whole
    // list.
    std::string value = "old", rest = "old";
    EXPECT_EQ(ExtractListItem(c.key, c.list, value, rest), c.found) << c.key << " in " << c.list;
    EXPECT_EQ(value, c.value) << c.key << " in " << c.list;
    EXPECT_EQ(rest, c.rest) << c.key << " in " << c.list;
  }
}

TEST(TrimText, EachRoutineItsOwnCharacters) {
  // Commas go only at the front; at the end just the blanks are cut, so the comma after Ola stays.
  EXPECT_EQ(TrimText(" ,, Ola, \t"), "Ola,");
  EXPECT_EQ(TrimText(""), "");
  // A text of spaces alone keeps one of them, whereas the spaces before "ab" all go.
  EXPECT_EQ(TrimLeading("   "), " ");
  EXPECT_EQ(TrimLeading("  ab "), "ab ");
  EXPECT_EQ(TrimLeading(""), "");
  EXPECT_EQ(TrimTrailing("ab \r\n\t"), "ab");
  EXPECT_EQ(TrimTrailing(" \t"), "");
  EXPECT_EQ(TrimTrailingSpaces("ab\t  "), "ab\t");
  EXPECT_EQ(TrimLeadingSeps(" .,.Nordmann"), "Nordmann");
  EXPECT_EQ(TrimTrailingSeps("Nordmann, ,"), "Nordmann");
  // A point is cut at the front but kept at the end, where it may belong to an abbreviation.
  EXPECT_EQ(TrimTrailingSeps("Nordmann."), "Nordmann.");
  EXPECT_EQ(TrimTrailingChar("C:\\dir\\\\", U'\\'), "C:\\dir");
  // The last remaining character is never cut, so a lone backslash survives; TrimLeadingChar keeps
  // one "0" of "000" in the same way.
  EXPECT_EQ(TrimTrailingChar("\\", U'\\'), "\\");
  EXPECT_EQ(TrimTrailingChar("\\\\\\", U'\\'), "\\");
  EXPECT_EQ(TrimLeadingChar("000123", U'0'), "123");
  EXPECT_EQ(TrimLeadingChar("000", U'0'), "0");
  EXPECT_EQ(TrimLeadingChar("ååb", U'å'), "b");
}

TEST(ReplaceAllText, RemoveAndReplace) {
  // With false only spaces go and the tab stays; with true tabs and line breaks go as well.
  EXPECT_EQ(RemoveBlanks(" 1 2\t3 ", false), "12\t3");
  EXPECT_EQ(RemoveBlanks(" 1 2\t3\r\n", true), "123");
  EXPECT_EQ(RemoveChar("a-b-c", U'-'), "abc");
  EXPECT_EQ(RemoveChar("æøæ", U'æ'), "ø");
  EXPECT_EQ(ReplaceChar("a.b.c", U'.', U','), "a,b,c");
  EXPECT_EQ(ReplaceChar("a¦b", U'¦', U'|'), "a|b");
  EXPECT_EQ(ReplaceAllText("Ost og OST og ost", "ost", "Brie"), "Brie og Brie og Brie");
  EXPECT_EQ(ReplaceAllText("ÆRØ ærø", "ærø", "x"), "x x");
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
  // The inserted text is not searched again, otherwise replacing "a" by "aa" would never end.
  EXPECT_EQ(ReplaceAllText("aaa", "a", "aa"), "aaaaaa");
  // Only the CR LF pair becomes the given text; a lone LF or CR becomes a space.
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb\nc\rd", " / "), "a / b c d");
  // A replacement that itself holds CR LF must come through whole, not be turned into spaces by
  // the handling of lone CR and LF.
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb", "\r\n"), "a\r\nb");
}

TEST(CleanXmlValue, CutsAtNulAndDropsControlCharacters) {
  // The length is given because a std::string made from the bare literal would stop at the NUL.
  // Two spaces, "Ola", the NUL and "rest" make 10.
  EXPECT_EQ(CleanXmlValue(std::string("  Ola\0rest", 10)), "Ola");
  EXPECT_EQ(CleanXmlValue(std::string("Ola\0", 4)), "Ola");
  EXPECT_EQ(CleanXmlValue(" a\tb\r\n "), "ab");
  EXPECT_EQ(CleanXmlValue("   "), "");
}

TEST(AddTrailingChar, AddOnlyWhereMissing) {
  EXPECT_EQ(AddTrailingChar("C:\\dir", U'\\'), "C:\\dir\\");
  EXPECT_EQ(AddTrailingChar("C:\\dir\\", U'\\'), "C:\\dir\\");
  // The two routines part on blank text: AddTrailingChar leaves it alone, while EnsureLastChar
  // adds to spaces and leaves only the empty text.
  EXPECT_EQ(AddTrailingChar("  ", U'\\'), "  ");
  EXPECT_EQ(EnsureLastChar(U'\\', "  "), "  \\");
  EXPECT_EQ(EnsureLastChar(U'\\', ""), "");
  EXPECT_EQ(EnsureLastChar(U';', "a;"), "a;");
}

TEST(FindStr, CharacterPositions) {
  EXPECT_EQ(FindStr("b", "abc"), 2);
  EXPECT_EQ(FindStr("B", "abc"), 0);
  EXPECT_EQ(FindStr("", "abc"), 0);
  EXPECT_EQ(FindStr("a", ""), 0);
  // Positions start at 1 and 0 means not found. Å takes two bytes in UTF-8, so a byte count would
  // give 5 here.
  EXPECT_EQ(FindStr("bær", "Blåbær"), 4);
}

TEST(FindTextFrom, NorwegianCaseInsensitiveFromAStart) {
  EXPECT_EQ(FindTextFrom(1, "bær", "BLÅBÆR bær"), 4);
  // The start only says where to begin; the result still counts from the front of the text, so the
  // second "bær" is at 8.
  EXPECT_EQ(FindTextFrom(5, "bær", "BLÅBÆR bær"), 8);
  EXPECT_EQ(FindTextFrom(9, "bær", "BLÅBÆR bær"), 0);
  EXPECT_EQ(FindTextFrom(0, "a", "xa"), 2);
  EXPECT_EQ(FindTextFrom(1, "é", "É"), 0);  // only a-z and æ ø å fold
  EXPECT_EQ(FindTextFrom(1, "", "abc"), 0);
  EXPECT_EQ(FindTextFrom(1, "abcd", "abc"), 0);
}

TEST(WildcardMatch, StarsAndQuestionMarks) {
  // Several rows need a star to give up its first try. For "xabxcabcd" and "*ab*cd" the second
  // star must run over "xcab" before "cd" fits at the end. An empty text or a blank mask never
  // matches here, not even with "*".
  const struct { const char* text; const char* mask; bool cs; bool match; } cases[] = {
      {"abc", "a?c", false, true},     {"abbc", "a?c", false, false},
      {"ABC", "a?c", false, true},     {"ABC", "a?c", true, false},
      {"anything", "*", false, true},  {"a.b.txt", "*.txt", false, true},
      {"a.txt.bak", "*.txt", false, false},
      {"abxbc", "a*bc", false, true},  {"aba", "*a", false, true},
      {"Blåbær", "BLÅ*", false, true}, {"Blåbær", "*æ?", false, true},
      {"xabxcabcd", "*ab*cd", false, true},
      {"abc", "abcd", false, false},   {"abcd", "abc", false, false},
      {"", "*", false, false},         {"abc", "  ", false, false},
  };
  for (const auto& c : cases) {
    // A valid mask must clear the old error text, whether or not the text matches.
    std::string error = "old";
    EXPECT_EQ(WildcardMatch(c.text, c.mask, c.cs, &error), c.match) << c.text << " ~ " << c.mask;
    EXPECT_EQ(error, "") << c.text << " ~ " << c.mask;
  }
}

TEST(WildcardMatch, DoubleStarOrStarQuestionIsAnInvalidMask) {
  for (const char* mask : {"a**b", "*?x", "**"}) {
    std::string error;
    EXPECT_FALSE(WildcardMatch("abc", mask, false, &error)) << mask;
    EXPECT_EQ(error, "Invalid mask") << mask;
  }
  EXPECT_FALSE(WildcardMatch("abc", "a**", false));  // no error text asked for
}

TEST(LineCountOf, CountingAndPicking) {
  EXPECT_EQ(LineCountOf(""), 0);
  EXPECT_EQ(LineCountOf(" \r\n "), 0);
  EXPECT_EQ(LineCountOf("a"), 1);
  // A closing line break starts no further line, but an empty line between two others counts, as
  // the "a\r\n\r\nb" case shows.
  EXPECT_EQ(LineCountOf("a\r\nb\r\n"), 2);
  EXPECT_EQ(LineCountOf("a\r\nb"), 2);
  EXPECT_EQ(LineCountOf("a\r\n\r\nb"), 3);
  EXPECT_EQ(LineCountOf("a\nb\rc"), 3);

  EXPECT_EQ(FirstLine("one\r\ntwo"), "one");
  EXPECT_EQ(FirstLine("one"), "one");
  EXPECT_EQ(FirstLine("  "), "");
  // The remaining lines are joined again with CR LF whatever break they had, and the closing break
  // is dropped.
  EXPECT_EQ(WithoutFirstLine("one\r\ntwo\nthree\r\n"), "two\r\nthree");
  EXPECT_EQ(WithoutFirstLine("one"), "");
  EXPECT_EQ(WithoutFirstLine("\r\n"), "");
  // Blank lines at the end are skipped and the trailing space of "two " is cut.
  EXPECT_EQ(LastLine("one\r\ntwo \r\n\r\n"), "two");
  EXPECT_EQ(LastLine(""), "");
}

TEST(NextLineOf, WalksThroughTheText) {
  const std::string text = "one\r\ntwo\r\nthree\r\n";
  // Holds the number of the line last read, so 0 starts before the first one. NextLineOf counts it
  // up, and the same variable must be passed back each time.
  std::int32_t no = 0;
  std::string line;
  std::vector<std::string> seen;
  while (NextLineOf(text, no, line)) seen.push_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(no, 3);
  EXPECT_EQ(line, "");

  // -1 asks for the last line; the call puts its real number, 3, in place of the -1.
  no = -1;
  EXPECT_TRUE(NextLineOf(text, no, line));
  EXPECT_EQ(line, "three");
  EXPECT_EQ(no, 3);

  no = 0;
  line = "old";
  EXPECT_FALSE(NextLineOf(" \r\n", no, line));
  EXPECT_EQ(line, "");
}

TEST(JoinNonBlank, BlankPartsAreLeftOut) {
  EXPECT_EQ(PrefixIfNotBlank("Tlf: ", "123"), "Tlf: 123");
  EXPECT_EQ(PrefixIfNotBlank("Tlf: ", " "), "");
  EXPECT_EQ(JoinTwo("a", ", ", "b"), "a, b");
  EXPECT_EQ(JoinTwo("a", ", ", " "), "a");
  EXPECT_EQ(JoinTwo("", ", ", "b"), "b");
  // The separator goes only between parts that are kept, so the blank middle part leaves no empty
  // line.
  EXPECT_EQ(JoinNonBlank({"Storgata 1", " ", "Postboks 5"}, "\r\n"), "Storgata 1\r\nPostboks 5");
  EXPECT_EQ(JoinNonBlank({"a", "", "b", "c"}, "; "), "a; b; c");
  EXPECT_EQ(JoinNonBlank({" ", ""}, "\r\n"), "");
}

TEST(SplitPostalAddress, CountryPostCodePlaceAndStreetLines) {
  std::string l1, l2, code, place, country;
  SplitPostalAddress("Storgata 1\r\n1234 STED\r\nNORGE", l1, l2, code, place, country);
  // A single street line goes into l2 and l1 stays empty; only with two lines is l1 filled.
  EXPECT_EQ(l1, "");
  EXPECT_EQ(l2, "Storgata 1");
  EXPECT_EQ(code, "1234");
  EXPECT_EQ(place, "STED");
  EXPECT_EQ(country, "NORGE");

  SplitPostalAddress("Fruktlageret AS\r\nStorgata 1\r\n5750 Odda\r\n", l1, l2, code, place, country);
  EXPECT_EQ(l1, "Fruktlageret AS");
  EXPECT_EQ(l2, "Storgata 1");
  EXPECT_EQ(code, "5750");
  EXPECT_EQ(place, "Odda");
  EXPECT_EQ(country, "");

  SplitPostalAddress("6863 LEIKANGER", l1, l2, code, place, country);
  EXPECT_EQ(code, "6863");
  EXPECT_EQ(place, "LEIKANGER");
  EXPECT_EQ(l2, "");
  EXPECT_EQ(country, "");

  // The variables still hold the previous address, so this also shows that every output is
  // emptied.
  SplitPostalAddress("  ", l1, l2, code, place, country);
  EXPECT_EQ(l1 + l2 + code + place + country, "");
}

TEST(SetLineField, WritesAFieldIntoAFixedWidthLine) {
  std::string line;
  // The arguments are language number, text, line, width and the column counted from 1. A text
  // framed by ¦ holds one variant per language, and 2 picks "Name".
  SetLineField(2, "¦Navn¦Name¦Namn¦¦", line, 6, 1);
  SetLineField(2, "Ærø", line, 5, 7);
  SetLineField(1, "12345678", line, 4, 13);
  // Name fills columns 1-6, Ærø 7-11 and the cut number 13-16. Column 12 is filled with a space,
  // and one more space follows the last field.
  EXPECT_EQ(line, "Name  Ærø   1234 ");

  // A field at the end of an existing line goes where it is asked for.
  line = "ABCDEFGHIJ";
  SetLineField(1, "00000042", line, 8, 11);
  EXPECT_EQ(line, "ABCDEFGHIJ00000042 ");

  // Width 0 (or an absurd width) takes the text's own length.
  line = "..........";
  // Language 3 picks "Jo", whose own two characters overwrite columns 3-4 and nothing else.
  SetLineField(3, "¦Ja¦Yes¦Jo¦¦", line, 0, 3);
  EXPECT_EQ(line, "..Jo......");
  SetLineField(1, "xy", line, 40000, 1);
  EXPECT_EQ(line, "xyJo......");
}

TEST(IsValidEmail, PlausibleAddressesOnly) {
  // Once the first address is good, what follows a semicolon does not reject the text. Spaces
  // around the whole are accepted, inside an address they are not, and the ending needs two
  // letters or more: "frukt.n" fails.
  const struct { const char* text; bool ok; } cases[] = {
      {"ola@frukt.no", true},
      {"ola.nordmann@frukt-lager.no", true},
      {"ola@frukt.no;kari@frukt.no", true},
      {"ola@frukt.no; not an address", true},
      {" ola@frukt.no ", true},
      {"", false},
      {"a@b", false},
      {"ola.frukt.no", false},
      {"@frukt.no", false},
      {"ola@@frukt.no", false},
      {"ola..n@frukt.no", false},
      {"ola@.frukt", false},
      {"ola@frukt.n", false},
      {"ola@no", false},
      {"øla@frukt.no", false},
      {"ola nordmann@frukt.no", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.ok) << c.text;
  EXPECT_TRUE(IsEmailPartText(""));
  EXPECT_TRUE(IsEmailPartText("a-b.c_9"));
  EXPECT_FALSE(IsEmailPartText("a+b"));
}

TEST(LooksLikeIpAddress, DigitsAndPointsOfSevenOrMore) {
  EXPECT_TRUE(LooksLikeIpAddress("127.0.0.1"));
  EXPECT_TRUE(LooksLikeIpAddress("1.2.3.4"));
  EXPECT_FALSE(LooksLikeIpAddress("1.2.3."));
  EXPECT_FALSE(LooksLikeIpAddress("server.local"));
  EXPECT_FALSE(LooksLikeIpAddress(" 127.0.0.1"));
}

TEST(SeparatedFields, KeptTrimmedAndPaddedToACount) {
  using V = std::vector<std::string>;
  // An empty text still gives one empty field, and likewise a closing separator gives an empty
  // last field, so there is always one field more than separators.
  EXPECT_EQ(SeparatedFields(""), V{""});
  EXPECT_EQ(SeparatedFields(" EPLE | 12|"), (V{" EPLE ", " 12", ""}));
  EXPECT_EQ(TrimmedFields(" EPLE | 12|"), (V{"EPLE", "12", ""}));
  EXPECT_EQ(SeparatedFields("a,b", ','), (V{"a", "b"}));
  // A count pads with empty fields and never cuts what the text holds.
  EXPECT_EQ(TrimmedFields("a| b", '|', 4), (V{"a", "b", "", ""}));
  EXPECT_EQ(SeparatedFields("a|b|c", '|', 2), (V{"a", "b", "c"}));
  // An index past the end gives an empty text, so callers need not test the field count first.
  EXPECT_EQ(FieldAt(TrimmedFields("a|b"), 5), "");
}
