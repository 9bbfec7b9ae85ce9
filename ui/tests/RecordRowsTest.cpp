// The record rows of the edit forms: memos, code and record lookups,
// counts, amounts and dates bound to fields of a record and to values
// inside its entries. A record is shown, typed over and read back; what is
// not a valid value for its field is refused and leaves the field alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/RecordEdit.h"

namespace {

// A delivery note with a field of each kind a row binds, at odd offsets,
// and two entries of a crate count, a day and a rate each.
#pragma pack(push, 1)
struct TCrateEntry {
  std::int32_t Crates;
  std::int32_t Day;
  double Rate;
  ShortStr<10> Code;
};
struct TNote {
  // No row binds this byte, so reading the rows back does not fill it. With packing, it also puts
  // Address at offset 1.
  std::uint8_t Flags;
  // Holds 23 bytes of text at most, since the last one is kept for the terminating zero.
  char Address[24];        // zero-terminated
  ShortStr<40> Remark;     // several lines
  ShortStr<20> Info;       // one line
  ShortStr<30> Area;       // a code
  ShortStr<40> SupplierName;
  // Bound together with SupplierName by one lookup row, so the name and the number change as a
  // pair.
  std::int32_t SupplierFp;  // the supplier's record number
  std::int16_t Boxes;
  std::int32_t Grams;
  double Price;
  Real48 Weight;
  float Share;
  std::int32_t DeliveryDay;
  double Stamp;
  TCrateEntry Entries[2];
};
#pragma pack(pop)

// The note that the tests fill the rows with. Its fractions (12.5, 1875.25, 0.25, 2.5) are exact
// in binary, so they survive the way to text and back and can be compared without a tolerance.
TNote SampleNote() {
  TNote n;
  // Clears the bytes behind each text as well, which setting the fields one by one would leave
  // undefined.
  std::memset(&n, 0, sizeof n);
  n.Flags = 0x81;
  std::strcpy(n.Address, "Vegen 1\r\n5000 Bygd");
  n.Remark.set("Første\r\nAndre");
  n.Info.set("Kort");
  n.Area.set("VEST");
  n.SupplierName.set("Aas Frukt");
  n.SupplierFp = 41;
  n.Boxes = 12;
  // Zero on purpose: the row for Grams shows zero as a blank, and a blank must read back as zero.
  n.Grams = 0;
  n.Price = 12.5;
  n.Weight.set(1875.25);
  n.Share = 0.25f;
  n.DeliveryDay = EncodeDayNumber(3, 5, 2019);
  n.Stamp = testsupport::DateTimeOf(2024, 6, 1, 7, 30);
  n.Entries[0] = {4, EncodeDayNumber(1, 6, 2020), 2.5, {}};
  n.Entries[0].Code.set("F1");
  // The second entry stays empty, so its crate count tests the blank look inside an entry as Grams
  // does for a plain field.
  n.Entries[1] = {0, 0, 0, {}};
  return n;
}

using R = TNote;

// Binds a row to the crate count of entry K. A pointer to member cannot name an element of an
// array, so the row gets a getter and a setter instead. K is a template argument, so the lambdas
// need no capture; it must be 0 or 1, as nothing checks it against the two entries.
template <int K>
TEntryValue<R, std::int32_t> EntryCrates() {
  return {[](const R& r) { return r.Entries[K].Crates; },
          [](R& r, std::int32_t v) { r.Entries[K].Crates = v; }};
}

// The rows of the note, in a window of their own.
class TNoteRows : public QWidget {
 public:
  // Builds the rows in the order they are added to Fields. Unit must exist before the row for
  // Boxes, which takes it as the label to stand behind the field, and Finish comes after the last
  // row.
  TNoteRows() : Fields(this) {
    Unit = new TMyLabel("kasser", "crates", "kassar", this);
    Address = MemoRow(Fields, "Adresse", &R::Address, "MAddress", {.Grows = true});
    Remark = MemoRow(Fields, "Merknad", &R::Remark, "MRemark", {.Width = 200, .Height = 50});
    // A one-line memo still accepts Return, but the break is stored as a space: "Én", Return,
    // "linje" is read back as "Én linje".
    Info = MemoRow(Fields, "", &R::Info, "MInfo", {.Wide = true, .OneLine = true});
    Area = CodeRow(Fields, "Område", &R::Area, "MG", "FKArea");
    // The "F1" argument has the same place as "MG" in the row above, the code that FKCode gives
    // back. It is not the stored value, although the sample note happens to hold "F1" in this
    // entry too.
    EntryCode = CodeRow(Fields, "Kode",
                        TEntryValue<R, std::string>{
                            [](const R& r) { return r.Entries[0].Code.get(); },
                            [](R& r, std::string v) { r.Entries[0].Code.set(v); }},
                        "F1", "FKEntryCode", 10);
    Supplier = RecordRow(Fields, "Leverandør", "Lev", &R::SupplierName, &R::SupplierFp,
                         "LUSupplier");
    Boxes = CountRow(Fields, "Kasser", &R::Boxes, "EBoxes", {.After = Unit});
    Grams = CountRow(Fields, "Gram", &R::Grams, "EGrams", {.BlankWhenZero = true});
    Crates0 = CountRow(Fields, "Kasser 1", EntryCrates<0>(), "ECrates0");
    Crates1 = CountRow(Fields, "Kasser 2", EntryCrates<1>(), "ECrates1",
                       {.WidthChars = 6, .BlankWhenZero = true});
    Price = AmountRow(Fields, "Pris", &R::Price, "EPrice");
    // Decimals is an upper limit here: 1875.25 shows as "1875,25", with no zero added to reach
    // three.
    Weight = AmountRow(Fields, "Vekt", &R::Weight, "EWeight", {.Decimals = 3});
    Share = AmountRow(Fields, "Andel", &R::Share, "EShare", {.Decimals = 2, .AllDecimals = true});
    // One decimal is how the rate is shown, not a limit on what is read: "3,25" typed here is
    // stored as 3.25.
    Rate = AmountRow(Fields, "Sats",
                     TEntryValue<R, double>{[](const R& r) { return r.Entries[0].Rate; },
                                            [](R& r, double v) { r.Entries[0].Rate = v; }},
                     "ERate", {.Decimals = 1, .AllDecimals = true, .BlankWhenZero = true});
    Day = DateRow(Fields, "Levert", &R::DeliveryDay, "DDay");
    EntryDay = DateRow(Fields, "Godkjent",
                       TEntryValue<R, std::int32_t>{
                           [](const R& r) { return r.Entries[0].Day; },
                           [](R& r, std::int32_t v) { r.Entries[0].Day = v; }},
                       "DEntryDay");
    Stamp = DateTimeRow(Fields, "Registrert", &R::Stamp, "DStamp");
    Fields.Finish();
  }

  TRecordBuilder<TNote> Fields;
  TMyLabel* Unit;
  // The pointers own nothing. The widgets are children of the window, which is why findChild finds
  // them, and they are deleted with it.
  QPlainTextEdit *Address, *Remark, *Info;
  TFKLookup *Area, *EntryCode;
  TDBLookup* Supplier;
  TMyEdit *Boxes, *Grams, *Crates0, *Crates1, *Price, *Weight, *Share, *Rate;
  TMyDate *Day, *EntryDay;
  TMyDateTime* Stamp;
};

std::string S(const QString& Text) { return Text.toStdString(); }

class RecordRows : public ::testing::Test {
 protected:
  // The application must exist before a test makes its first widget. Language 1 selects the first
  // text of a label, so Unit reads "kasser".
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 1;
    SetCurrentUserDefaults();
  }
  // The language is a global that outlives the test, so it is set back for whatever runs next.
  void TearDown() override { CurrentLan = 1; }
  // Fixes the decimal comma, which expected texts such as "12,5" and typed ones such as "3,25"
  // depend on.
  testsupport::FixedFormat format_{','};
};

TEST_F(RecordRows, FillShowsTheRecordInEveryRow) {
  TNoteRows rows;
  rows.Fields.Fill(SampleNote());
  // Each case pairs a row with the text it must show; the name tells in a failure which row was
  // wrong. Memos show a plain line feed where the record holds a carriage return and a line feed.
  const struct {
    const char* name;
    std::function<std::string(TNoteRows&)> shown;
    const char* expected;
  } cases[] = {
      {"zero-terminated memo", [](TNoteRows& f) { return S(f.Address->toPlainText()); },
       "Vegen 1\n5000 Bygd"},
      {"short-string memo", [](TNoteRows& f) { return S(f.Remark->toPlainText()); },
       "Første\nAndre"},
      {"code", [](TNoteRows& f) { return f.Area->Text(); }, "VEST"},
      {"entry code", [](TNoteRows& f) { return f.EntryCode->Text(); }, "F1"},
      {"record lookup", [](TNoteRows& f) { return f.Supplier->CurrentText(); }, "Aas Frukt"},
      {"count", [](TNoteRows& f) { return f.Boxes->GetStr(); }, "12"},
      {"count 0 shown blank", [](TNoteRows& f) { return f.Grams->GetStr(); }, ""},
      {"entry count", [](TNoteRows& f) { return f.Crates0->GetStr(); }, "4"},
      {"entry count 0 shown blank", [](TNoteRows& f) { return f.Crates1->GetStr(); }, ""},
      {"amount", [](TNoteRows& f) { return f.Price->GetStr(); }, "12,5"},
      {"6-byte real", [](TNoteRows& f) { return f.Weight->GetStr(); }, "1875,25"},
      {"all decimals", [](TNoteRows& f) { return f.Share->GetStr(); }, "0,25"},
      {"entry rate", [](TNoteRows& f) { return f.Rate->GetStr(); }, "2,5"},
      {"day number", [](TNoteRows& f) { return f.Day->ShownText(); }, "03.05.2019"},
      {"entry day", [](TNoteRows& f) { return f.EntryDay->ShownText(); }, "01.06.2020"},
      {"date and time", [](TNoteRows& f) { return f.Stamp->ShownText(); }, "01.06.2024 07:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown(rows), c.expected) << c.name;
  EXPECT_EQ(rows.Supplier->CurrentFp(), 41);
  EXPECT_EQ(rows.Area->FKCode(), "MG");
  // Numbers are right-aligned; the unit stands right of its field.
  EXPECT_EQ(rows.Boxes->Alignment(), taRightJustify);
  // The positions compared below are settled only when the window has been shown and its layout
  // events have run.
  rows.show();
  QApplication::processEvents();
  // The right-hand side is the last pixel column of the field: at x 100 and width 60 it is 159, so
  // the unit must start at 160 or beyond.
  EXPECT_GT(rows.Unit->x(), rows.Boxes->x() + rows.Boxes->width() - 1);
  EXPECT_EQ(rows.Unit->text(), "kasser");
  // Every row is named for look-ups, and captioned.
  for (const char* name : {"MAddress", "MRemark", "FKArea", "LUSupplier", "EBoxes", "ERate",
                           "DEntryDay", "DStamp"})
    EXPECT_NE(rows.findChild<QWidget*>(name), nullptr) << name;
  // Stops the test here if there is no caption, since the next line dereferences it.
  ASSERT_NE(rows.Fields.CaptionOf(rows.Price), nullptr);
  EXPECT_EQ(rows.Fields.CaptionOf(rows.Price)->text(), "Pris");
  EXPECT_EQ(rows.Fields.CaptionOf(rows.Info), nullptr) << "a wide memo has no caption";
}

TEST_F(RecordRows, ValuesRoundTripUnchanged) {
  TNoteRows rows;
  const TNote original = SampleNote();
  rows.Fields.Fill(original);
  TNote back;
  // Fills the target with a pattern that no sample value has, so a field that Read skips is
  // noticed: an unwritten Boxes would be -4370 instead of 12.
  std::memset(&back, 0xEE, sizeof back);
  back.Flags = original.Flags;
  // Clears the pattern from the address, so that the string made from it below ends inside the
  // field even if only the bytes of the text are written.
  std::memset(back.Address, 0, sizeof back.Address);
  ASSERT_TRUE(rows.Fields.Read(back));
  EXPECT_EQ(std::string(back.Address), original.Address);
  EXPECT_EQ(back.Remark.get(), original.Remark.get());
  EXPECT_EQ(back.Area.get(), "VEST");
  EXPECT_EQ(back.SupplierFp, 41);
  EXPECT_EQ(back.Boxes, 12);
  EXPECT_EQ(back.Grams, 0);
  EXPECT_DOUBLE_EQ(back.Weight.get(), 1875.25);
  EXPECT_EQ(back.Entries[0].Crates, 4);
  EXPECT_EQ(back.Entries[1].Crates, 0);
  EXPECT_EQ(back.Entries[0].Day, original.Entries[0].Day);
  EXPECT_DOUBLE_EQ(back.Stamp, original.Stamp);
  // Showing a record must not count as changing it, although the memos hold their line breaks in
  // another form than the record does.
  EXPECT_FALSE(rows.Fields.Differs(original));
}

TEST_F(RecordRows, TypedValuesGoBackIntoTheRecord) {
  TNoteRows rows;
  TNote note = SampleNote();
  rows.Fields.Fill(note);
  rows.show();
  rows.activateWindow();
  // Key presses go by focus, and a widget gets that only in an active window, so the typing waits
  // for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rows));
  // Selecting everything first makes the first key replace the old text instead of adding to it.
  const auto retype = [](QLineEdit* e, const char* text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  const auto retypeMemo = [](QPlainTextEdit* m, const char* first, const char* second) {
    m->setFocus();
    m->selectAll();
    QTest::keyClicks(m, first);
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, second);
  };
  retypeMemo(rows.Address, "Kaia 3", "6000 By ved sjøen og fjellet");  // beyond 23 bytes
  retypeMemo(rows.Remark, "Ny", "linje");
  retypeMemo(rows.Info, "Én", "linje");
  retype(rows.Boxes, "30");
  retype(rows.Grams, "250");
  retype(rows.Crates1, "7");
  // The space groups the thousands and is dropped when read, giving 1234.75.
  retype(rows.Price, "1 234,75");
  retype(rows.Rate, "3,25");
  // Typed as day, month and year without dots: 2 July 2021.
  retype(rows.EntryDay, "02072021");
  // The blanks around the code are there to be trimmed; the record gets "NORD".
  rows.Area->setEditText(" NORD ");
  rows.Supplier->SetValue(0, "Berg Gard", 77);  // another supplier chosen
  // Must come before Read, while the note still holds the old values; after Read the same question
  // is answered with no.
  EXPECT_TRUE(rows.Fields.Differs(note));

  ASSERT_TRUE(rows.Fields.Read(note));
  // "Kaia 3" is 6 bytes, the line break 2 and "6000 By ved sjø" 15, together 23. The sum holds
  // only with ø stored as a single byte.
  EXPECT_EQ(ZText(note.Address), "Kaia 3\r\n6000 By ved sjø");  // 23 bytes kept
  EXPECT_EQ(note.Remark.get(), "Ny\r\nlinje");
  EXPECT_EQ(note.Info.get(), "Én linje");
  EXPECT_EQ(note.Boxes, 30);
  EXPECT_EQ(note.Grams, 250);
  EXPECT_EQ(note.Entries[1].Crates, 7);
  EXPECT_DOUBLE_EQ(note.Price, 1234.75);
  EXPECT_DOUBLE_EQ(note.Entries[0].Rate, 3.25);
  EXPECT_EQ(note.Entries[0].Day, EncodeDayNumber(2, 7, 2021));
  EXPECT_EQ(note.Area.get(), "NORD");
  EXPECT_EQ(note.SupplierFp, 77);
  EXPECT_EQ(note.SupplierName.get(), "Berg Gard");
  EXPECT_FALSE(rows.Fields.Differs(note));

  // No supplier chosen: no number and no name.
  rows.Supplier->ClearItems();
  // The note held 77 and "Berg Gard" from the read before, so the zero and the empty name below
  // were written by this one.
  ASSERT_TRUE(rows.Fields.Read(note));
  EXPECT_EQ(note.SupplierFp, 0);
  EXPECT_EQ(note.SupplierName.get(), "");
}

TEST_F(RecordRows, WrongEntriesAreRefusedAndLeaveTheFieldAlone) {
  const struct {
    const char* what;
    // Puts the wrong text straight into the field without key presses. The count 40000 is a proper
    // number but exceeds 32767, the most that Boxes can hold, and 31 April fails because that
    // month has 30 days.
    std::function<void(TNoteRows&)> spoil;
    std::function<QWidget*(TNoteRows&)> culprit;
  } cases[] = {
      {"a dash inside a count", [](TNoteRows& f) { f.Boxes->setText("12-4"); },
       [](TNoteRows& f) -> QWidget* { return f.Boxes; }},
      {"a count beyond its 16 bits", [](TNoteRows& f) { f.Boxes->setText("40000"); },
       [](TNoteRows& f) -> QWidget* { return f.Boxes; }},
      {"an entry count that is no number", [](TNoteRows& f) { f.Crates0->setText("3-"); },
       [](TNoteRows& f) -> QWidget* { return f.Crates0; }},
      {"two decimal commas", [](TNoteRows& f) { f.Price->setText("1,2,3"); },
       [](TNoteRows& f) -> QWidget* { return f.Price; }},
      {"an entry rate with two commas", [](TNoteRows& f) { f.Rate->setText("2,,5,1"); },
       [](TNoteRows& f) -> QWidget* { return f.Rate; }},
      {"a day that does not exist", [](TNoteRows& f) { f.Day->setText("31.04.2024"); },
       [](TNoteRows& f) -> QWidget* { return f.Day; }},
      {"an entry day that does not exist", [](TNoteRows& f) { f.EntryDay->setText("30.02.2021"); },
       [](TNoteRows& f) -> QWidget* { return f.EntryDay; }},
  };
  // Every case starts with new rows and a new note, so one wrong text cannot affect the next case.
  for (const auto& k : cases) {
    TNoteRows rows;
    const TNote original = SampleNote();
    rows.Fields.Fill(original);
    k.spoil(rows);
    // A valid change beside the wrong one, to show that Read goes on with the other rows.
    rows.Remark->setPlainText("Endret");
    TNote note = original;
    // False does not mean untouched: the note now mixes newly read values with old ones where a
    // row was refused, so a caller must not store it as it is.
    EXPECT_FALSE(rows.Fields.Read(note)) << k.what;
    EXPECT_EQ(rows.Fields.FirstInvalid(), k.culprit(rows)) << k.what;
    EXPECT_EQ(note.Remark.get(), "Endret") << k.what;  // the valid rows are taken
    // From here on, all the fields that some case spoils are checked in every case. The spoiled
    // one must keep its old value, and the others must read back as they were shown.
    EXPECT_EQ(note.Boxes, original.Boxes) << k.what;
    EXPECT_EQ(note.Entries[0].Crates, original.Entries[0].Crates) << k.what;
    EXPECT_EQ(note.Price, original.Price) << k.what;
    EXPECT_EQ(note.Entries[0].Rate, original.Entries[0].Rate) << k.what;
    EXPECT_EQ(note.DeliveryDay, original.DeliveryDay) << k.what;
    EXPECT_EQ(note.Entries[0].Day, original.Entries[0].Day) << k.what;
    EXPECT_TRUE(rows.Fields.Differs(original)) << k.what;
  }
}

TEST_F(RecordRows, BlankNumbersReadAsZeroAndMemosFollowTheEditableLook) {
  TNoteRows rows;
  rows.Fields.Fill(SampleNote());
  rows.Boxes->clear();
  rows.Rate->clear();
  // Day number 0 is the empty date.
  rows.EntryDay->SetDayNumber(0);
  TNote note = SampleNote();
  // A blank number or day is a valid entry, not a refused one. The note starts with 12 boxes, rate
  // 2.5 and a day, so the zeros below come from this read.
  ASSERT_TRUE(rows.Fields.Read(note));
  EXPECT_EQ(note.Boxes, 0);
  EXPECT_EQ(note.Entries[0].Rate, 0);
  EXPECT_EQ(note.Entries[0].Day, 0);
  // Goes through the builder rather than the memo itself, and is tried both ways, since a form may
  // be locked and opened again.
  rows.Fields.SetEditable(false);
  EXPECT_TRUE(rows.Address->isReadOnly());
  rows.Fields.SetEditable(true);
  EXPECT_FALSE(rows.Address->isReadOnly());
}

}  // namespace
