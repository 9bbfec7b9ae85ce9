// XML writers (memory and disk) and the flat tag reader.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/MyXml.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

using testsupport::DateTimeOf;
using testsupport::DebugErrors;
using testsupport::FixedFormat;
using testsupport::TempWorkFolder;

namespace {

// Compares the exact bytes the XML writers produce in memory and on disk, and the values the flat
// reader gets back from text, files and streams. Ordinary writers put the declaration held here
// first, while those made with CreateBare leave it out. Some reader tests take a writer's output
// as input, so escaping and resolving are checked as a pair. Tests that touch files first create a
// temporary work folder, in which the TMP paths are then found.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The cast drops the time of day and leaves the whole day number that the date calls use.
std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(DateTimeOf(y, m, d)); }

}  // namespace

// ---------------------------------------------------------------------------
// Writers

TEST(XmlWriter, DocumentLayout) {
  FixedFormat fmt(',');  // the writers use '.' whatever the system separator
  TXMLMemoryWriter w;
  w.WriteTag("BACKUPINFO");
  w.WriteElement("NAVN", "Bær & Co <AS>");
  // Tab, CR and LF each become one blank, so CR LF gives two, while \x02 passes through. The
  // literal is split because the c after \x02 would otherwise be read as another hex digit.
  w.WriteTextElement("NOTE", "a\tb\x02" "c\r\nd");
  w.WriteIntElement("N", -5);
  // Above 2147483647, so a signed 32-bit path would show up as a negative number.
  w.WriteCardinalElement("C", 4000000000u);
  w.WriteBoolElement("B", true);
  w.WriteBoolElement("B2", false);
  w.WriteDateElement("D", Day(2024, 3, 7));
  w.WriteDateTimeElement("DT", DateTimeOf(2024, 3, 7, 14, 5));
  w.WriteFloatElement("F", 2, false, 1.5);
  // With the flag true trailing zeros are dropped: 1.5 with three decimals gives 1.5, while the
  // line before keeps 1.50.
  w.WriteFloatElement("FS", 3, true, 1.5);
  w.WriteFloatSepElement("FC", 1, ',', 2.26);
  w.WriteHoursMinutesElement("HM", 24, 36);  // 36 hours
  // With 0 as the first number the value counts days, so 0.75 becomes 0.75 * 24 = 18:00. With 24
  // it counts hours, which are not wrapped at midnight.
  w.WriteHoursMinutesElement("HM0", 0, 0.75);
  w.WriteNewLine();
  w.WriteTag("/BACKUPINFO");
  EXPECT_EQ(w.GetDocText(),
            kDecl +
                "  <BACKUPINFO>\r\n"
                "    <NAVN>Bær &amp; Co &lt;AS&gt;</NAVN>\r\n"
                "    <NOTE>a b\x02" "c  d</NOTE>\r\n"
                "    <N>-5</N>\r\n"
                "    <C>4000000000</C>\r\n"
                "    <B>YES</B>\r\n"
                "    <B2>NO</B2>\r\n"
                "    <D>07.03.2024</D>\r\n"
                "    <DT>07/03/2024 14:05</DT>\r\n"
                "    <F>1.50</F>\r\n"
                "    <FS>1.5</FS>\r\n"
                "    <FC>2,3</FC>\r\n"
                "    <HM>36:00</HM>\r\n"
                "    <HM0>18:00</HM0>\r\n"
                "\r\n"
                "  </BACKUPINFO>\r\n");
  // The size is in bytes, not characters: the æ in the name counts as two.
  EXPECT_EQ(w.DocSize(), static_cast<std::int64_t>(w.GetDocText().size()));
}

TEST(XmlWriter, DateTimeOutsideRangeWritesNothing) {
  auto w = TXMLMemoryWriter::CreateBare();
  w.WriteDateTimeElement("DT", -0.5);
  w.WriteDateTimeElement("DT", 200000);
  EXPECT_EQ(w.GetDocText(), "");
  // Just under the upper limit: 199999.5 is written, while 200000 above leaves not even an empty
  // tag.
  w.WriteDateTimeElement("DT", 199999.5);
  EXPECT_NE(w.GetDocText(), "");
}

TEST(XmlWriter, EscapingAndControlCharacters) {
  EXPECT_EQ(TXMLBaseWriter::EscapeText("&<>\"'x"), "&amp;&lt;&gt;&quot;&apos;x");
  // The second argument lists the control characters to keep, so the tab survives while \x01 and
  // \x1F become blanks.
  EXPECT_EQ(TXMLBaseWriter::BlankControlChars("a\x01\tb\x1F", "\t"), "a \tb ");
  // Eight-bit mode writes the values in Windows-1252.
  auto w = TXMLMemoryWriter::CreateBare();
  w.Mode = 1;
  w.WriteElement("A", "Ø");
  EXPECT_EQ(w.GetDocText(), "    <A>\xD8</A>\r\n");
}

TEST(XmlWriter, MemoryWriterSavesAndStreams) {
  TempWorkFolder wf;
  TXMLMemoryWriter w;
  w.WriteElement("A", "1");
  wf.write("TMP/.keep", "");
  ASSERT_TRUE(w.SaveDocToFile("TMP\\x.xml"));
  EXPECT_EQ(wf.read("TMP/x.xml"), w.GetDocText());
  std::ostringstream out;
  EXPECT_TRUE(w.WriteToStream(out));
  EXPECT_EQ(out.str(), w.GetDocText());
  w.SetDocText("<A/>");
  // The new text replaces everything, declaration included, which leaves the four bytes of <A/>.
  EXPECT_EQ(w.DocSize(), 4);
}

TEST(XmlWriter, DiskWriterNumbersNamesUnlessOverwriting) {
  TempWorkFolder wf;
  {
    TXMLDiskWriter w("", false);
    ASSERT_TRUE(w.IsOpen());
    EXPECT_EQ(w.GetFileName(), wf.file("TMP/Save.xml"));
    w.WriteElement("A", "1");
    // The 14 bytes are four blanks of indent, eight for <A>1</A> and two for CR LF.
    EXPECT_EQ(w.DocSize(), static_cast<std::int64_t>(kDecl.size() + 14));
  }
  EXPECT_EQ(wf.read("TMP/Save.xml"), kDecl + "    <A>1</A>\r\n");
  {
    // The name is taken by the first block's file, so a number is added; the next block finds _1
    // taken as well and gets _2.
    TXMLDiskWriter w("TMP\\Save.xml", false);
    EXPECT_EQ(w.GetFileName(), wf.file("TMP/Save_1.xml"));
  }
  {
    TXMLDiskWriter w("TMP\\Save.xml", false);
    EXPECT_EQ(w.GetFileName(), wf.file("TMP/Save_2.xml"));
  }
  {
    auto w = TXMLDiskWriter::CreateBare("TMP\\Save.xml", true);
    EXPECT_EQ(w.GetFileName(), wf.file("TMP/Save.xml"));
    w.WriteTag("X");
  }
  // Overwriting empties the old file first: neither the declaration nor the A element from the
  // first block is left.
  EXPECT_EQ(wf.read("TMP/Save.xml"), "  <X>\r\n");
}

TEST(XmlWriter, DiskWriterDocTextRoundTrips) {
  TempWorkFolder wf;
  TXMLDiskWriter w("TMP\\D.xml", true);
  w.WriteElement("A", "1");
  // Reading back must include what was just written and leave the write position at the end, or
  // the B element would land on top of earlier text.
  EXPECT_EQ(w.GetDocText(), kDecl + "    <A>1</A>\r\n");
  // Writing goes on after the file was read.
  w.WriteElement("B", "2");
  std::ostringstream out;
  EXPECT_TRUE(w.WriteToStream(out));
  EXPECT_EQ(out.str(), kDecl + "    <A>1</A>\r\n    <B>2</B>\r\n");
  w.SetDocText("  <R>\r\n");
  w.WriteTag("/R");
  // Seven bytes from the replaced text plus eight for the closing tag line.
  EXPECT_EQ(w.DocSize(), 15);
  EXPECT_EQ(w.GetDocText(), "  <R>\r\n  </R>\r\n");
}

TEST(XmlWriter, DiskWriterThatCannotCreateItsFileFailsQuietly) {
  TempWorkFolder wf;
  wf.write("TMP/Busy.xml/inner", "x");  // a folder in the file's place
  TXMLDiskWriter w("TMP\\Busy.xml", true);
  EXPECT_FALSE(w.IsOpen());
  EXPECT_TRUE(w.Failed());
  // Writes after a failed open are dropped without an exception, so a caller learns of the failure
  // only by asking IsOpen or Failed.
  EXPECT_NO_THROW(w.WriteElement("A", "1"));
  EXPECT_EQ(wf.read("TMP/Busy.xml/inner"), "x");
}

// ---------------------------------------------------------------------------
// Reader

TEST(XmlReader, ValuesRoundTripThroughTheWriter) {
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {
      {"R&D", "R&amp;D"},
      {"&lt;", "&amp;lt;"},  // typed by a user: stays as typed
      {"Blåbær \"fin\" o'l", "Blåbær &quot;fin&quot; o&apos;l"},
  };
  for (const Case& c : cases) {
    auto w = TXMLMemoryWriter::CreateBare();
    w.WriteElement("V", c.value);
    EXPECT_EQ(w.GetDocText(), std::string("    <V>") + c.stored + "</V>\r\n");
    auto r = TXMLReader::CreateFromText(w.GetDocText());
    // Resolving happens once: the stored &amp;lt; comes back as &lt;, where a second pass would
    // turn it into a bare < and change what the user typed.
    EXPECT_EQ(r.ReadStr("V", "missing"), c.value);
  }
}

TEST(XmlReader, EntitiesResolveOnceAndBadOnesAreReported) {
  DebugErrors errors;
  auto r = TXMLReader::CreateFromText(
      "<A>&#65;&#230;&amp;amp;</A><B>x &nbsp; y</B><C>R&D</C><D>&#9;</D>"
      "<E>&verylongname;</E><F>&#1114112;</F><Password>p&w</Password>");
  std::string v;
  EXPECT_TRUE(r.FindValue("", "A", v));
  // 65 is A and 230 is æ; &amp;amp; loses one level only and ends as &amp;.
  EXPECT_EQ(v, "Aæ&amp;");
  EXPECT_TRUE(errors.texts.empty());
  // Anything else leaves the value as written, with a message.
  EXPECT_EQ(r.ReadStr("B"), "x &nbsp; y");
  EXPECT_EQ(r.ReadStr("C"), "R&D");
  EXPECT_EQ(r.ReadStr("D"), "&#9;");
  EXPECT_EQ(r.ReadStr("E"), "&verylongname;");
  // 1114112 is 0x110000, one above the highest Unicode code point, so no character can be made
  // from it.
  EXPECT_EQ(r.ReadStr("F"), "&#1114112;");
  // One message for each of B to F, and none for A.
  ASSERT_EQ(errors.texts.size(), 5u);
  EXPECT_EQ(errors.texts[0], "XML ERROR: Invalid escape data in x &nbsp; y");
  // A secret's value is never put in the message.
  EXPECT_EQ(r.ReadStr("Password"), "p&w");
  ASSERT_EQ(errors.texts.size(), 6u);
  EXPECT_EQ(errors.texts[5], "XML ERROR: Invalid escape data in ******");
}

TEST(XmlReader, NoEntityExpansionOrExternalFiles) {
  TempWorkFolder wf;
  wf.write("secret.txt", "TOPSECRET");
  const std::string doc =
      "<?xml version=\"1.0\"?>\r\n"
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + wf.file("secret.txt") + "\">"
      "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\r\n"
      "<r><X>&x;</X><B>&b;</B></r>";
  auto r = TXMLReader::CreateFromText(doc);
  // Declarations in the DOCTYPE are not applied, so both names count as unknown entities and the
  // text stays as written.
  EXPECT_EQ(r.ReadStr("X"), "&x;");
  EXPECT_EQ(r.ReadStr("B"), "&b;");
}

TEST(XmlReader, MissingBlankAndFoundValues) {
  auto r = TXMLReader::CreateFromText(
      "<R><S>  </S><I>2,5</I><N>abc</N><Y>yes</Y><One>1</One><T>True</T>"
      "<Att a=\"1\">x</Att></R>");
  // A tag that is present but blank counts as found: its blanks are trimmed and the default is not
  // used.
  EXPECT_EQ(r.ReadStr("S", "dflt"), "");
  EXPECT_EQ(r.ReadStr("None", "dflt"), "dflt");
  EXPECT_EQ(r.ReadStr("Att", "dflt"), "dflt");  // a start tag with attributes is not a value
  // The comma is taken as a decimal separator, and 2.5 rounds up to 3, not to the even 2.
  EXPECT_EQ(r.GetInt("I", 9), 3);
  EXPECT_EQ(r.GetInt("None", 9), 9);
  EXPECT_DOUBLE_EQ(r.GetFloat("I", 9), 2.5);
  EXPECT_DOUBLE_EQ(r.GetFloat("None", 9), 9);
  EXPECT_TRUE(r.GetBool("Y", false));
  // The tag exists, so the default of true plays no part; 1 is simply not one of the words for
  // true.
  EXPECT_FALSE(r.GetBool("One", true));
  EXPECT_TRUE(r.GetBool("T", false));
  EXPECT_TRUE(r.GetBool("None", true));
  // Tags are matched with their case.
  EXPECT_EQ(r.ReadStr("y", "dflt"), "dflt");
}

TEST(XmlReader, Dates) {
  auto r = TXMLReader::CreateFromText(
      "<A>7.3.2024</A><B>7/3/2024 12:00</B><C>07.03.2024 08:15</C><D>31.2.2024</D>"
      "<E>x.y.z</E><F>2024</F>");
  EXPECT_EQ(r.GetDate("A", -1), Day(2024, 3, 7));
  EXPECT_EQ(r.GetDate("B", -1), Day(2024, 3, 7));
  EXPECT_EQ(r.GetDate("C", -1), Day(2024, 3, 7));
  // A date that is present but unreadable gives 0, while a missing tag gives the caller's default,
  // so the two cases can be told apart.
  EXPECT_EQ(r.GetDate("D", -1), 0);
  EXPECT_EQ(r.GetDate("E", -1), 0);
  EXPECT_EQ(r.GetDate("F", -1), 0);
  EXPECT_EQ(r.GetDate("None", -1), -1);
}

TEST(XmlReader, EncodingModes) {
  // Eight-bit documents are read as Windows-1252.
  auto cp = TXMLReader::CreateFromText("<N>S\xF8rli</N>", 1);
  EXPECT_EQ(cp.ReadStr("N"), "Sørli");
  // A UTF-8 document whose value is not UTF-8 after all is cleaned.
  auto bad = TXMLReader::CreateFromText("<N> S\xF8rli\x01 </N>");
  // The byte F8 cannot stand there in UTF-8, so the value is read as Windows-1252, where it is ø.
  // The control character and the outer blanks go too.
  EXPECT_EQ(bad.ReadStr("N"), "Sørli");
  auto good = TXMLReader::CreateFromText("<N>Sørli €</N>");
  EXPECT_EQ(good.ReadStr("N"), "Sørli €");
}

TEST(XmlReader, Attributes) {
  auto r = TXMLReader::CreateFromText("");
  EXPECT_EQ(r.GetAttribute("<Item id=\"42\" name=\"A &amp; B &lt;\">x</Item>", "id"), "42");
  // In attributes &amp; is resolved but &lt; stays as written, unlike in element values.
  EXPECT_EQ(r.GetAttribute("<Item id=\"42\" name=\"A &amp; B &lt;\">", "name"), "A & B &lt;");
  EXPECT_EQ(r.GetAttribute("<Item id=42 x=\"1\">", "id"), "42");
  // The name must match as a whole, so the id at the end of pid is passed over.
  EXPECT_EQ(r.GetAttribute("<Item pid=\"3\" id=\"4\">", "id"), "4");
  EXPECT_EQ(r.GetAttribute("<Item id = '5'>", "id"), "5");
  EXPECT_EQ(r.GetAttribute("<Item id=\"4\">", "name"), "");
  EXPECT_EQ(r.GetAttribute("<a>", "a"), "");
  EXPECT_EQ(r.GetAttribute("<Item>x</Item id=\"1\">", "id"), "");  // only the first tag
  // A blank scope is the whole document.
  auto d = TXMLReader::CreateFromText("<Doc ver=\"2\"><A/></Doc>");
  EXPECT_EQ(d.GetAttribute("", "ver"), "2");
}

TEST(XmlReader, SectionWalk) {
  auto r = TXMLReader::CreateFromText(
      "<List>\r\n"
      "  <Rec id=\"1\"><V>a</V></Rec>\r\n"
      "  <rec id=\"2\"><V>b</V></REC>\r\n"
      "  <Rec id=\"3\"><V>c</V></Rec>\r\n"
      "</List>");
  std::int32_t pos = 0;
  std::string section;
  std::vector<std::string> ids, values;
  // Each hit moves pos past the section it returned, so the same variable must be handed back
  // unchanged for the next call.
  while (r.GetSection(pos, "Rec", section)) {
    ids.push_back(r.GetAttribute(section, "id"));
    values.push_back(r.ReadStr("V", "", section));
  }
  // The middle record's start tag differs in case and is matched exactly
  // when it has attributes, so the walk finds records 1 and 3.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(section, "");

  auto three = TXMLReader::CreateFromText(
      "<L><Æble n=\"1\">x</Æble><Æble n=\"2\">y</æble><Æble n=\"3\">z</ÆBLE></L>");
  pos = -5;
  std::vector<std::string> ns;
  while (three.GetSection(pos, "Æble", section)) ns.push_back(three.GetAttribute(section, "n"));
  // A negative start counts as the beginning. End tags match whatever their case, also for letters
  // outside ASCII: Æble is closed by æble and ÆBLE.
  EXPECT_EQ(ns, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(XmlReader, SectionWalkOverMixedStartTags) {
  auto r = TXMLReader::CreateFromText(
      "<L><P a=\"1\">one</P><p>two</p><P a=\"3\">three</P><P>four</P></L>");
  std::int32_t pos = 1;
  std::string section;
  std::vector<std::string> got;
  while (r.GetSection(pos, "P", section)) got.push_back(section);
  // Start tags without attributes match in either case, so <p> is found. The nearest hit of either
  // kind comes first, which keeps document order and skips none.
  EXPECT_EQ(got, (std::vector<std::string>{"<P a=\"1\">one</P>", "<p>two</p>",
                                           "<P a=\"3\">three</P>", "<P>four</P>"}));
  // Inside a scope, and past the end.
  pos = 1;
  EXPECT_TRUE(r.GetSection(pos, "P", section, "<x><P>in</P></x>"));
  EXPECT_EQ(section, "<P>in</P>");
  pos = 1000;
  EXPECT_FALSE(r.GetSection(pos, "P", section));
}

TEST(XmlReader, MalformedInputNeverFails) {
  const char* docs[] = {"", "<", "<A", "<A>", "<A>&", "<A>&#", "<A>&#;</A>", "</A><A>",
                        "<A x=\"unterminated>", "<<<>>>", "<A>\xFF\xFE</A>", "&&&&"};
  for (const char* d : docs) {
    auto r = TXMLReader::CreateFromText(d);
    std::string s;
    std::int32_t pos = 0;
    // Only the absence of exceptions is checked, not the results. The section loop also has to end
    // by itself: a hit that did not advance pos would hang the test.
    EXPECT_NO_THROW({
      r.GetStr("A", "d", s);
      r.GetInt("A", 1);
      r.GetDate("A", 1);
      r.GetAttribute("", "x");
      while (r.GetSection(pos, "A", s)) {
      }
    }) << d;
  }
}

TEST(XmlReader, FileAndStream) {
  TempWorkFolder wf;
  wf.write("TMP/in.xml", kDecl + "  <R>\r\n    <A>1</A>\r\n  </R>\r\n");
  TXMLReader r("TMP\\in.xml");
  EXPECT_EQ(r.GetInt("A", 0), 1);
  EXPECT_EQ(r.DocSize(), static_cast<std::int64_t>(wf.read("TMP/in.xml").size()));
  std::ostringstream out;
  EXPECT_TRUE(r.WriteToStream(out));
  EXPECT_EQ(out.str(), wf.read("TMP/in.xml"));
  TXMLReader missing("TMP\\none.xml");
  // A file that does not exist gives an empty document instead of an exception, and reads from it
  // return their defaults.
  EXPECT_EQ(missing.DocSize(), 0);
  EXPECT_EQ(missing.ReadStr("A", "d"), "d");
}
