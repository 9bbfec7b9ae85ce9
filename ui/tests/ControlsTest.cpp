// The language-aware controls: captions and hints per language, typed
// values, the date repair on leaving a date field, the display memo and the
// editable and read-only looks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"

namespace {

// Checks the language-aware input controls from outside: each test builds a control, sets its
// captions, value or focus, and reads back what is shown and what the getters return. Tables of
// cases drive most tests, with a fresh control or window per row so that no state leaks from one
// to the next. The controls read program-wide state (CurrentLan, the decimal separator, the
// read-only colour, the message bridge), so the fixture or the test sets it first and puts it
// back. The tests of leaving a field need a shown, active window, because the check runs when the
// focus really moves.
std::string S(const QString& Text) { return Text.toStdString(); }

// Every test starts in bokmål with ',' as decimal separator.
class Controls : public ::testing::Test {
 protected:
  // TestApp() comes first because widgets cannot be built before the application object exists.
  // The format_ member is built even earlier, with the fixture itself, so the comma separator is
  // already in force here.
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 1;
  }
  // Several tests switch CurrentLan in their bodies; putting it back here works even when an
  // ASSERT ended the body early.
  void TearDown() override { CurrentLan = 1; }
  testsupport::FixedFormat format_{','};
};

using testsupport::OnNextModal;

// ---------------------------------------------------------------------------
// Captions and hints

struct CaptionCase {
  const char* what;
  std::string c1, c2, c3;    // captions bokmål, English, nynorsk
  // Indexed by language less one, so shown[2] is the nynorsk text. The value "before" means that
  // the control kept the text it had.
  std::string shown[3];      // shown for languages 1, 2, 3 (starting from "before")
};

// The choice must be made at compile time: a group box has title() but no text(), and only the
// branch taken is compiled for the control type.
template <class TControl>
std::string ShownCaption(TControl& c) {
  if constexpr (std::is_base_of_v<QGroupBox, TControl>)
    return S(c.title());
  else
    return S(c.text());
}

// Every row is run for languages 1 to 3, each with a new control, so a caption left by one
// language cannot pass as the result of the next.
template <class TControl>
void CheckCaptions(const std::vector<CaptionCase>& Cases) {
  for (const CaptionCase& k : Cases) {
    for (int lan = 1; lan <= 3; ++lan) {
      TControl c;
      // The captions go in before the text "before", because storing a bokmål caption can change
      // the shown text at once. In the other order a kept text could not be told from a newly set
      // one.
      c.SetCaptions(k.c1, k.c2, k.c3);
      if constexpr (std::is_base_of_v<QGroupBox, TControl>)
        c.setTitle("before");
      else
        c.setText("before");
      c.SetLan(lan);
      EXPECT_EQ(ShownCaption(c), k.shown[lan - 1]) << k.what << ", language " << lan;
    }
  }
}

// A caption of one space counts as blank. Blank English and blank nynorsk fall back to bokmål,
// while blank bokmål tries nynorsk before English: "", "Name", "Namn" shows "Namn" for language 1.
// Only when all three slots are blank does the label keep its old text.
TEST_F(Controls, LabelCaptionFallsBackAndKeepsItsTextWhenAllAreBlank) {
  CheckCaptions<TMyLabel>({
      {"all three", "Navn", "Name", "Namn", {"Navn", "Name", "Namn"}},
      {"nynorsk blank", "Navn", "Name", "", {"Navn", "Name", "Navn"}},
      {"English blank", "Navn", " ", "Namn", {"Navn", "Navn", "Namn"}},
      {"bokmål blank", "", "Name", "Namn", {"Namn", "Name", "Namn"}},
      {"only English", "", "Name", "", {"Name", "Name", "Name"}},
      {"all blank", "", "", " ", {"before", "before", "before"}},
  });
}

// English has no fallback here: "Lagre", "", "Lagra" shows nothing in language 2, although bokmål
// has a text. The other two languages do fall back. Where the chain ends blank, the blank replaces
// "before", unlike on a label.
TEST_F(Controls, ButtonAndGroupShowBlankWhereTheirChainEnds) {
  const std::vector<CaptionCase> cases = {
      {"nynorsk blank shows bokmål", "Lagre", "Save", "", {"Lagre", "Save", "Lagre"}},
      {"English blank stays blank", "Lagre", "", "Lagra", {"Lagre", "", "Lagra"}},
      {"bokmål blank", "", "Save", "Lagra", {"Lagra", "Save", "Lagra"}},
      {"all blank", "", "", "", {"", "", ""}},
  };
  CheckCaptions<TMyButton>(cases);
  CheckCaptions<TMyGroup>(cases);
}

// The second row sets these apart from buttons: blank English shows the bokmål "Aktiv". The last
// row sets them apart from labels, since three blank slots wipe the old text.
TEST_F(Controls, CheckAndRadioFallBackLikeLabelsButShowBlank) {
  const std::vector<CaptionCase> cases = {
      {"nynorsk blank", "Aktiv", "Active", "", {"Aktiv", "Active", "Aktiv"}},
      {"English blank", "Aktiv", "", "Aktiv2", {"Aktiv", "Aktiv", "Aktiv2"}},
      {"all blank", "", "", "", {"", "", ""}},
  };
  CheckCaptions<TMyCheck>(cases);
  CheckCaptions<TMyRadio>(cases);
}

// Blank English keeps the old caption even though bokmål has one, so "before" stays in language 2.
// Bokmål and nynorsk do search the other slots: with only "Save" given, all three languages show
// it.
TEST_F(Controls, BitBtnKeepsItsCaptionWhenTheLanguageHasNone) {
  CheckCaptions<TMyBitBtn>({
      {"all three", "Lagre", "Save", "Lagra", {"Lagre", "Save", "Lagra"}},
      {"English blank keeps the caption", "Lagre", "", "Lagra", {"Lagre", "before", "Lagra"}},
      {"nynorsk blank", "Lagre", "Save", "", {"Lagre", "Save", "Lagre"}},
      {"bokmål blank", "", "Save", "", {"Save", "Save", "Save"}},
  });
}

// Hint chains differ per class and are not the caption chains of the same class: a label's nynorsk
// caption falls back to bokmål, but its nynorsk hint does not.
TEST_F(Controls, HintsFollowTheirChains) {
  TMyButton button;
  button.SetHints("Lagre posten", "", "");
  button.SetLan(2);
  EXPECT_EQ(S(button.toolTip()), "");  // English has no fallback
  button.SetLan(3);
  EXPECT_EQ(S(button.toolTip()), "Lagre posten");

  TMyLabel label;
  label.SetHints("Hjelp", "", "");
  label.SetLan(3);
  EXPECT_EQ(S(label.toolTip()), "");  // a label's hint has no fallback

  TMyBitBtn bit;
  bit.setToolTip("old");
  bit.SetHints("", "", "");
  bit.SetLan(1);
  EXPECT_EQ(S(bit.toolTip()), "old");  // kept when every hint is blank

  TMyEdit edit;
  edit.SetHints("Medlemsnummer", "Member number", "");
  edit.SetLan(2);
  EXPECT_EQ(S(edit.toolTip()), "Member number");
  edit.SetLan(3);
  EXPECT_EQ(S(edit.toolTip()), "Medlemsnummer");
}

TEST_F(Controls, LanguageOutOfBoundsIsShownAndClearsTheHint) {
  for (int lan : {0, 4, -1}) {
    TMyLabel label;
    label.SetCaptions("a", "b", "c");
    label.SetHints("h", "h", "h");
    // Language 1 first puts a real hint on the label, so the empty hint below proves that it was
    // cleared and not merely never set.
    label.SetLan(1);
    label.SetLan(lan);
    EXPECT_EQ(S(label.text()), "Lan out of bounds");
    EXPECT_EQ(S(label.toolTip()), "");

    TMyCheck check;
    check.SetCaptions("a", "b", "c");
    check.SetLan(lan);
    EXPECT_EQ(S(check.text()), "Lan out of bounds");

    TMyEdit edit;
    edit.SetHints("h", "h", "h");
    edit.SetLan(1);
    edit.SetLan(lan);
    EXPECT_EQ(S(edit.toolTip()), "");
  }
}

TEST_F(Controls, SetCaption1ShowsAtOnceOnlyInBokmal) {
  TMyLabel label;
  label.SetCaption1("Navn");
  EXPECT_EQ(S(label.text()), "Navn");
  // From here the current language is English, so a new bokmål caption is stored but the label
  // goes on showing "Navn" until SetLan is called.
  CurrentLan = 2;
  label.SetCaption1("Fornavn");
  EXPECT_EQ(S(label.text()), "Navn");
  EXPECT_EQ(label.Caption1(), "Fornavn");
  label.SetCaption2("Name");
  EXPECT_EQ(S(label.text()), "Navn");  // other slots wait for SetLan
  label.SetLan(CurrentLan);
  EXPECT_EQ(S(label.text()), "Name");
}

TEST_F(Controls, GetLanCaptionPicksWithoutShowing) {
  TMyBitBtn b;
  b.SetCaptions("Lagre", "", "");
  b.SetCaption(4, "Slot4");
  b.setText("shown");
  EXPECT_EQ(b.GetLanCaption(1), "Lagre");
  // Picking a text follows a longer chain than showing it: SetLan(2) on this class with blank
  // English keeps the old caption, while GetLanCaption(2) goes on to bokmål.
  EXPECT_EQ(b.GetLanCaption(2), "Lagre");  // blank English: bokmål at last
  EXPECT_EQ(b.GetLanCaption(3), "Lagre");
  EXPECT_EQ(b.GetLanCaption(4), "Slot4");
  EXPECT_EQ(S(b.text()), "shown");
  b.SetCaptions("", "Save", "");
  EXPECT_EQ(b.GetLanCaption(3), "Save");
  // Slot 4 can be read, but 7 is out of range: the result is empty, and this is the one case here
  // where the getter changes the shown text.
  EXPECT_EQ(b.GetLanCaption(7), "");
  EXPECT_EQ(S(b.text()), "Lan out of bounds");
}

TEST_F(Controls, TripleTextSetsAllThreeSlots) {
  TMyLabel label;
  // The text is split at the broken bars into the three slots in the order bokmål, English,
  // nynorsk. As the current language is bokmål, the first part is also shown at once.
  label.SetLanCaptions("¦Leverandør¦Supplier¦Leverandør¦¦");
  EXPECT_EQ(label.Caption1(), "Leverandør");
  EXPECT_EQ(label.Caption2(), "Supplier");
  EXPECT_EQ(label.Caption3(), "Leverandør");
  EXPECT_EQ(S(label.text()), "Leverandør");
}

// ---------------------------------------------------------------------------
// Typed values of the edit box

TEST_F(Controls, SetFloatZeroesTinyAndHugeValues) {
  struct {
    double value;
    const char* shown;
    double stored;
  } cases[] = {
      {1e-15, "0", 0},          {-1e-15, "0", 0},       {1e16, "0", 0},
      {-1e16, "0", 0},          {1e300, "0", 0},        {999999999999999.0, "999999999999999", 999999999999999.0},
      {1e-14, "0", 1e-14},  // not zeroed; too small for 4 decimals
  };
  for (const auto& k : cases) {
    TMyEdit e;
    e.SetFloat(k.value);
    EXPECT_EQ(e.GetStr(), k.shown) << k.value;
    EXPECT_EQ(e.GetStoredFloat(), k.stored) << k.value;
  }
}

// Auto-stripping removes zeros only behind the separator: 12.5 with 4 decimals goes from "12,5000"
// to "12,5", but 120 with 0 decimals must stay "120". Grouping puts a blank between thousands and
// leaves the minus in front, as in "-1 234,50".
TEST_F(Controls, SetFloatDecimalsAndGrouping) {
  struct {
    int decimals;
    bool autoStrip;
    bool group;
    double value;
    const char* shown;
  } cases[] = {
      {4, true, false, 12.5, "12,5"},        {4, true, false, 12, "12"},
      {4, false, false, 12.5, "12,5000"},    {0, true, false, 12.4, "12"},
      {0, true, false, 120, "120"},          {2, true, true, 1234567.5, "1 234 567,5"},
      {2, false, true, -1234.5, "-1 234,50"}, {4, true, false, -0.125, "-0,125"},
  };
  for (const auto& k : cases) {
    TMyEdit e;
    e.SetDecimals(k.decimals);
    e.SetDecimalsAuto(k.autoStrip);
    e.SetSeparator1000(k.group);
    e.SetFloat(k.value);
    EXPECT_EQ(e.GetStr(), k.shown) << k.value << " with " << k.decimals << " decimals";
  }
  // This second format lies over the fixture's comma until the test ends. The edit is made without
  // settings, so it also shows the defaults: up to four decimals, with trailing zeros stripped.
  testsupport::FixedFormat dot('.');
  TMyEdit e;
  e.SetFloat(12.5);
  EXPECT_EQ(e.GetStr(), "12.5");
}

// The getters read the same text by different rules. GetInt rounds halves away from zero (12,5
// gives 13 and -2,5 gives -3) and gives 0 when the number does not fit 32 bits. GetInt64 gives 0
// for a text with a separator or an inner blank. GetCardinal skips the separator, so "12,5" gives
// 125, and wraps negatives: "-2,5" is read as -25, which becomes 4294967271.
TEST_F(Controls, IntegersFromTypedText) {
  struct {
    const char* text;
    std::int32_t asInt;
    std::int64_t asInt64;
    std::uint32_t asCardinal;
    double asFloat;
  } cases[] = {
      {"12,5", 13, 0, 125, 12.5},
      {"-2,5", -3, 0, 0xFFFFFFFFu - 25 + 1, -2.5},
      {"abc", 0, 0, 0, 0},
      {"---", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {" 42 ", 42, 42, 42, 42},
      {"4294967295", 0, 4294967295LL, 4294967295u, 4294967295.0},
      {"-1", -1, -1, 0xFFFFFFFFu, -1},
      {"9223372036854775807", 0, INT64_MAX, 0xFFFFFFFFu, 9223372036854775807.0},
      {"1 234", 1234, 0, 1234, 1234},
  };
  for (const auto& k : cases) {
    TMyEdit e;
    e.setText(k.text);
    EXPECT_EQ(e.GetInt(), k.asInt) << k.text;
    EXPECT_EQ(e.GetInt64(), k.asInt64) << k.text;
    EXPECT_EQ(e.GetCardinal(), k.asCardinal) << k.text;
    EXPECT_DOUBLE_EQ(e.GetFloat(), k.asFloat) << k.text;
  }
}

TEST_F(Controls, WritingAndAddingValues) {
  TMyEdit e;
  e.SetInt(-12);
  EXPECT_EQ(e.GetStr(), "-12");
  e.AddInt(20);
  EXPECT_EQ(e.GetStr(), "8");
  e.SetInt64(-9000000000LL);
  EXPECT_EQ(e.GetStr(), "-9000000000");
  e.SetCardinal(4294967295u);
  EXPECT_EQ(e.GetStr(), "4294967295");
  EXPECT_EQ(e.GetCardinal(), 4294967295u);

  e.SetDecimals(2);
  e.SetFloat(1.25);
  // Changing the text by hand leaves the stored value at 1.25, so the two now disagree on purpose.
  e.setText("2,5");
  EXPECT_EQ(e.GetStoredFloat(), 1.25);  // not re-read from the text
  // The sum starts from the shown text, not from the stored value: 2,5 + 0,25 gives 2,75, where
  // the stored 1.25 would have given 1,5. Afterwards text and stored value agree again.
  e.AddFloat(0.25);
  EXPECT_EQ(e.GetStr(), "2,75");
  EXPECT_EQ(e.GetStoredFloat(), 2.75);
  EXPECT_DOUBLE_EQ(e.AddFloatAndGet(-0.75), 2.0);
  EXPECT_EQ(e.GetStr(), "2");

  e.SetQuotient(1, 4);
  EXPECT_EQ(e.GetStr(), "0,25");
  // A zero divisor empties the field instead of showing a number, while a zero dividend with a
  // tiny divisor is an ordinary 0.
  e.SetQuotient(5, 0);
  EXPECT_EQ(e.GetStr(), "");
  e.SetQuotient(0, 0.0001);
  EXPECT_EQ(e.GetStr(), "0");
}

TEST_F(Controls, TypedDigitsReadBack) {
  TMyEdit e;
  e.show();
  QTest::keyClicks(&e, "1234,5");
  EXPECT_DOUBLE_EQ(e.GetFloat(), 1234.5);
  // The typed half rounds away from zero, as it does for a text set by code: 1234,5 gives 1235.
  EXPECT_EQ(e.GetInt(), 1235);
}

// Changing the data type overwrites the alignment, so a custom alignment has to be set after the
// type. Setting the same type again changes nothing, which is why taCenter survives the second
// eReal but not the step to eString.
TEST_F(Controls, DataTypeAlignsTheText) {
  TMyEdit e;
  EXPECT_EQ(e.Alignment(), taLeftJustify);
  e.SetDataType(eReal);
  EXPECT_EQ(e.Alignment(), taRightJustify);
  EXPECT_TRUE(e.alignment() & Qt::AlignRight);
  e.SetAlignment(taCenter);
  e.SetDataType(eReal);  // unchanged type: alignment stays
  EXPECT_EQ(e.Alignment(), taCenter);
  e.SetDataType(eString);
  EXPECT_EQ(e.Alignment(), taLeftJustify);
  EXPECT_TRUE(e.alignment() & Qt::AlignLeft);
}

// Only values above 0 check the box, so -1 leaves it unchecked. The number is not remembered: 5
// reads back as 1.
TEST_F(Controls, CheckBoxAsNumber) {
  TMyCheck c;
  for (auto [value, checked] : {std::pair{1, true}, {5, true}, {0, false}, {-1, false}}) {
    c.SetInt(value);
    EXPECT_EQ(c.isChecked(), checked) << value;
    EXPECT_EQ(c.GetInt(), checked ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------
// Date, date-time and time fields

TEST_F(Controls, DateFieldValues) {
  TMyDate d;
  const double day = testsupport::DateTimeOf(2024, 4, 30);
  d.SetDate(day + 0.75);
  EXPECT_EQ(d.ShownText(), "30.04.2024");
  EXPECT_EQ(d.GetDate(), day);
  EXPECT_EQ(d.GetDayNumber(), static_cast<std::int32_t>(day));
  d.SetDayNumber(0);
  EXPECT_EQ(d.ShownText(), "00.00.0000");
  EXPECT_EQ(d.GetDate(), 0);
  EXPECT_TRUE(d.IsValid());
  d.SetDate(-5);
  EXPECT_EQ(d.ShownText(), "00.00.0000");
  d.clear();
  EXPECT_EQ(d.GetDate(), 0);  // blank
  EXPECT_TRUE(d.IsValid());
  d.SetDateText("31.04.2024");
  EXPECT_EQ(d.GetDate(), -1);
  EXPECT_EQ(d.GetDayNumber(), -1);
  EXPECT_FALSE(d.IsValid());
}

// A window with a date field between two edit boxes, shown and active.
struct DateWindow {
  QWidget window;
  TMyEdit* before;
  TMyDate* date;
  TMyEdit* after;
  DateWindow() {
    auto* layout = new QVBoxLayout(&window);
    before = new TMyEdit;
    date = new TMyDate;
    after = new TMyEdit;
    layout->addWidget(before);
    layout->addWidget(date);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

// What was seen of the message boxes. The count adds up over calls that share the struct, while
// text and position are those of the latest box.
struct SeenMessage {
  int count = 0;
  std::string text;
  QPoint position;
};

// Leaves the date field holding Typed with Tab and answers every message box.
std::string LeaveDateHolding(DateWindow& w, const std::string& Typed, SeenMessage& Seen) {
  w.window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.date->setFocus();
  w.date->SetDateText(Typed);
  // The handler must be in place before the Tab key is sent: a modal box holds up that call until
  // it is answered, so nothing after it could click OK. The guarded pointer turns null if the
  // timer is already gone, which makes the later delete harmless.
  QPointer<QTimer> poll = OnNextModal([&Seen](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++Seen.count;
      Seen.text = S(box->text());
      Seen.position = box->pos();
      box->button(QMessageBox::Ok)->click();
    }
  });
  QTest::keyClick(w.date, Qt::Key_Tab);
  // Lets events posted while leaving the field run, so that the caller sees the final focus and
  // text.
  QApplication::processEvents();
  delete poll.data();  // no box came (or it has been answered)
  return w.date->ShownText();
}

// The message quotes the date as typed, while the field already holds the repaired one. The repair
// respects leap years (30.02.2024 becomes 29.02.2024, 31.02.2023 becomes 28.02.2023), and even
// 45.00.2023, which takes several passes, gives a single message.
TEST_F(Controls, LeavingAnImpossibleDateReportsOnceAndRepairsIt) {
  struct {
    const char* typed;
    const char* repaired;
    const char* message;
  } cases[] = {
      {"31.04.2024", "30.04.2024", "Ikke gyldig dato 31.04.2024"},
      {"31.02.2023", "28.02.2023", "Ikke gyldig dato 31.02.2023"},
      {"30.02.2024", "29.02.2024", "Ikke gyldig dato 30.02.2024"},
      {"15.13.2023", "15.12.2023", "Ikke gyldig dato 15.13.2023"},
      // One change per pass, the day first: 45 -> 31 -> 30 -> 29 -> 28, then
      // the month.
      {"45.00.2023", "28.01.2023", "Ikke gyldig dato 45.00.2023"},
  };
  for (const auto& k : cases) {
    DateWindow w;
    SeenMessage seen;
    EXPECT_EQ(LeaveDateHolding(w, k.typed, seen), k.repaired) << k.typed;
    EXPECT_EQ(seen.count, 1) << k.typed;
    EXPECT_EQ(seen.text, k.message);
    // The box opens just below the field, and the focus goes back into it.
    EXPECT_EQ(seen.position, w.date->mapToGlobal(QPoint(0, w.date->height() + 10)));
    EXPECT_EQ(w.window.focusWidget(), w.date);
  }
}

TEST_F(Controls, DateMessageInTheCurrentLanguage) {
  CurrentLan = 2;
  DateWindow w;
  SeenMessage seen;
  EXPECT_EQ(LeaveDateHolding(w, "31.04.2024", seen), "30.04.2024");
  EXPECT_EQ(seen.text, "Not valid date 31.04.2024");
  // The language is switched with the window still open and without SetLan, so the message must
  // take CurrentLan at the moment the field is left.
  CurrentLan = 3;
  EXPECT_EQ(LeaveDateHolding(w, "31.06.2024", seen), "30.06.2024");
  EXPECT_EQ(seen.text, "Ikkje gyldig dato 31.06.2024");
}

TEST_F(Controls, LeavingAValidOrBlankDateSaysNothing) {
  for (const char* typed : {"", "29.02.2024", "00.00.0000"}) {
    DateWindow w;
    SeenMessage seen;
    // The expected text is read back from the field after setting it, since the mask may show a
    // blank date differently from the empty string that was passed in.
    const std::string before = (w.date->SetDateText(typed), w.date->ShownText());
    EXPECT_EQ(LeaveDateHolding(w, typed, seen), before) << typed;
    EXPECT_EQ(seen.count, 0) << typed;
    EXPECT_TRUE(w.after->hasFocus());
  }
}

TEST_F(Controls, TypingADateIntoTheMask) {
  DateWindow w;
  w.date->setFocus();
  // The field starts as 00.00.0000 and is selected whole, so typing begins at the first digit.
  // Eight digits are enough because the mask supplies the dots.
  w.date->SetDayNumber(0);
  w.date->selectAll();
  QTest::keyClicks(w.date, "17052024");
  EXPECT_EQ(w.date->ShownText(), "17.05.2024");
  EXPECT_EQ(w.date->GetDate(), testsupport::DateTimeOf(2024, 5, 17));
}

TEST_F(Controls, DateTimeField) {
  TMyDateTime d;
  const double value = testsupport::DateTimeOf(2024, 3, 5, 14, 30);
  d.SetDateTime(value);
  EXPECT_EQ(d.ShownText(), "05.03.2024 14:30");
  // The tolerance is in days: 1e-9 is less than a tenth of a millisecond, enough for rounding
  // errors but far below the minute that the field shows.
  EXPECT_NEAR(d.GetDateTime(), value, 1e-9);
  d.SetDateTime(0);
  EXPECT_EQ(d.ShownText(), "00.00.0000 00:00");
  EXPECT_EQ(d.GetDateTime(), 0);
  d.setText("31.02.2024 10:00");
  EXPECT_EQ(d.GetDateTime(), -1);
  // Another system time separator still fits the field's mask.
  testsupport::FixedFormat other(',', '-', '.');
  d.SetDateTime(value);
  EXPECT_EQ(d.ShownText(), "05.03.2024 14:30");
}

// Times are fractions of a day. With the limit on, 1.5 shows as 23:59; with it off, the same value
// shows as 36:00. The limit is not a plain cap for every size, since 80000 shows as 00:00.
TEST_F(Controls, TimeField) {
  TMyTime t;
  EXPECT_TRUE(t.ForceBelow24Hrs());
  EXPECT_TRUE(t.Hint1().empty());
  struct {
    bool force;
    double value;
    const char* shown;
  } cases[] = {
      {true, 1.5, "23:59"}, {false, 1.5, "36:00"}, {true, 0, "00:00"},  {true, -1, "00:00"},
      {true, 0.5, "12:00"}, {false, 0.25, "06:00"}, {true, 80000, "00:00"},
  };
  for (const auto& k : cases) {
    t.SetForceBelow24Hrs(k.force);
    t.SetTime(k.value);
    EXPECT_EQ(t.ShownText(), k.shown) << k.value << (k.force ? " forced" : "");
  }
  t.SetForceBelow24Hrs(true);
  t.setText("24:00");
  // The limit also acts on reading. The text "24:00" reads as a value just below one day while it
  // is on, and the same unchanged text reads as exactly 1.0 once it is off.
  EXPECT_DOUBLE_EQ(t.GetTime(), 0.99999999);
  t.SetForceBelow24Hrs(false);
  EXPECT_DOUBLE_EQ(t.GetTime(), 1.0);
  // The same quarter past ten in every unit: 615 minutes are 10 hours and 15 minutes, 10.25 hours,
  // or 10/24 + 15/1440 of a day.
  t.SetMinutes(615);
  EXPECT_EQ(t.ShownText(), "10:15");
  EXPECT_EQ(t.GetMinutes(), 615);
  EXPECT_DOUBLE_EQ(t.GetHours(), 10.25);
  EXPECT_DOUBLE_EQ(t.GetTime(), 10 / 24.0 + 15 / 1440.0);
}

// ---------------------------------------------------------------------------
// Display memo

TEST_F(Controls, MemoCannotBeEditedButScrolls) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* memo = new TMyMemo;
  layout->addWidget(memo);
  window.resize(300, 120);
  std::string text;
  // Two hundred lines are far more than a window 120 pixels high can hold, so there is something
  // to scroll. The text is also the reference for the check that no key changed it.
  for (int i = 1; i <= 200; ++i) text += "Linje " + std::to_string(i) + "\n";
  memo->SetText(text);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  memo->setFocus();

  QTest::keyClicks(memo, "abc");
  QTest::keyClick(memo, Qt::Key_Delete);
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(memo->Text(), text);

  QScrollBar* bar = memo->verticalScrollBar();
  // Stops the test when nothing can scroll, because the comparisons with the maximum below would
  // then prove nothing.
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), 0);
  QTest::keyClick(memo, Qt::Key_Down);
  // The arrow keys move the view by one line at once; they do not first walk a caret to the lower
  // edge.
  EXPECT_EQ(bar->value(), 1);
  QTest::keyClick(memo, Qt::Key_PageDown);
  EXPECT_GT(bar->value(), 2);
  QTest::keyClick(memo, Qt::Key_End);
  EXPECT_EQ(bar->value(), bar->maximum());
  QTest::keyClick(memo, Qt::Key_Up);
  EXPECT_EQ(bar->value(), bar->maximum() - 1);
  QTest::keyClick(memo, Qt::Key_Home);
  EXPECT_EQ(bar->value(), 0);

  // The mouse selects nothing.
  QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_FALSE(memo->textCursor().hasSelection());
  EXPECT_EQ(memo->Text(), text);
}

TEST_F(Controls, MemoActiveAndPassiveLooks) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* memo = new TMyMemo;
  auto* other = new TMyEdit;
  layout->addWidget(memo);
  layout->addWidget(other);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The normal caret width is taken before any look is set, and it must be above 0 to be told from
  // the hidden caret checked below.
  const int caret = memo->cursorWidth();
  ASSERT_GT(caret, 0);

  memo->ShowAsPassive();
  EXPECT_EQ(memo->palette().color(QPalette::Base), ToQColor(ReadOnlyColor));
  // The passive look is colour and caret only. The memo stays enabled and is not read-only in Qt's
  // sense, so code must not ask isReadOnly() to find out which look it has.
  EXPECT_FALSE(memo->isReadOnly());
  EXPECT_TRUE(memo->isEnabled());
  memo->setFocus();
  EXPECT_EQ(memo->cursorWidth(), 0);  // caret hidden while it has the focus
  other->setFocus();
  EXPECT_EQ(memo->cursorWidth(), caret);

  memo->ShowAsActive();
  EXPECT_EQ(memo->palette().color(QPalette::Base), ToQColor(EditableColor));
  memo->setFocus();
  EXPECT_EQ(memo->cursorWidth(), caret);
}

// ---------------------------------------------------------------------------
// Editable and read-only looks

TEST_F(Controls, EditableLooks) {
  TMyEdit e;
  e.setEnabled(false);
  e.SetEditable(false);
  EXPECT_TRUE(e.isReadOnly());
  EXPECT_TRUE(e.isEnabled());  // still enabled, so its text can be copied
  EXPECT_EQ(e.palette().color(QPalette::Base), QColor(220, 220, 220));
  EXPECT_EQ(e.focusPolicy(), Qt::ClickFocus);
  e.SetEditable(true);
  EXPECT_FALSE(e.isReadOnly());
  EXPECT_EQ(e.palette().color(QPalette::Base), ToQColor(EditableColor));
  EXPECT_EQ(e.focusPolicy(), Qt::StrongFocus);

  TMyDate d;
  d.setEnabled(false);
  d.SetEditable(true);
  EXPECT_FALSE(d.isEnabled());  // the date field leaves the enabled state alone
  d.SetEditable(false);
  EXPECT_TRUE(d.isReadOnly());
  EXPECT_EQ(d.Color(), ReadOnlyColor);

  TMyCheck c;
  c.SetEditable(false);
  EXPECT_FALSE(c.isEnabled());
  EXPECT_EQ(c.Color(), ReadOnlyColor);
  EXPECT_EQ(c.focusPolicy(), Qt::NoFocus);
  c.SetEditable(true);
  EXPECT_TRUE(c.isEnabled());
  EXPECT_EQ(c.Color(), EditableColor);

  // A changed program-wide look is what the next call gives.
  const TColorValue saved = ReadOnlyColor;
  ReadOnlyColor = RgbColor(200, 210, 230);
  e.SetEditable(false);
  EXPECT_EQ(e.palette().color(QPalette::Base), QColor(200, 210, 230));
  // The colour is global and would carry over into later tests. The check above is an EXPECT so
  // that this line is reached even when it fails; an ASSERT there would skip it.
  ReadOnlyColor = saved;
}

// ---------------------------------------------------------------------------
// Copying and scanned codes

TEST_F(Controls, AssignCopiesFromTheSameClassOnly) {
  // Declared first so that it is destroyed last. The source, and the copy that Assign moves into
  // this parent, are on the stack and must leave it before it goes, or the parent would delete
  // them itself.
  QWidget parent;
  TMyEdit source(&parent);
  source.SetDataType(eReal);
  source.SetDecimals(1);
  source.SetHints("a", "b", "c");
  source.setGeometry(10, 20, 80, 22);
  source.setText("12,5");
  source.SetTag(7);
  source.SetEditable(false);

  TMyEdit copy;
  ASSERT_TRUE(copy.Assign(&source));
  EXPECT_EQ(copy.parentWidget(), &parent);
  EXPECT_EQ(copy.geometry(), QRect(10, 20, 80, 22));
  EXPECT_EQ(copy.GetStr(), "12,5");
  EXPECT_EQ(copy.DataType(), eReal);
  EXPECT_EQ(copy.Alignment(), taLeftJustify);  // alignment is not copied
  EXPECT_EQ(copy.Decimals(), 4);               // nor the decimals
  EXPECT_EQ(copy.Hint3(), "c");
  EXPECT_EQ(copy.Tag(), 7);
  EXPECT_TRUE(copy.isReadOnly());
  EXPECT_EQ(copy.Color(), ReadOnlyColor);

  TMyLabel label;
  // A source of another class is refused with false, and the target keeps what it had.
  EXPECT_FALSE(copy.Assign(&label));
  EXPECT_EQ(copy.GetStr(), "12,5");

  TMyBitBtn b1, b2;
  b1.SetCaptions("Lagre", "Save", "Lagra");
  b1.SetUserLevel(5);
  ASSERT_TRUE(b2.Assign(&b1));
  EXPECT_EQ(S(b2.text()), "Lagre");
  EXPECT_EQ(b2.Caption2(), "Save");
  EXPECT_EQ(b2.UserLevel(), 0);  // the level is not copied

  TMyCheck c1, c2;
  c1.SetCaptions("Aktiv", "Active", "");
  c1.setChecked(true);
  ASSERT_TRUE(c2.Assign(&c1));
  EXPECT_TRUE(c2.isChecked());
  EXPECT_EQ(c2.Caption2(), "Active");

  TMyDate d1, d2;
  d1.SetDayNumber(45000);
  ASSERT_TRUE(d2.Assign(&d1));
  EXPECT_EQ(d2.GetDayNumber(), 45000);
}

TEST_F(Controls, ScannedCodesGoToTheTargetEdit) {
  auto edit = std::make_unique<TMyEdit>();
  BarcodeTargetEdit = edit.get();
  BarcodeTargetEdit->SetScannedText("00370123450000000017");
  EXPECT_EQ(edit->GetStr(), "00370123450000000017");
  // The global target still points at the edit here, so the edit itself must clear it while being
  // destroyed. Otherwise the next scanned code would be written to freed memory.
  edit.reset();
  EXPECT_EQ(BarcodeTargetEdit, nullptr);  // a freed edit is no longer the target
}

// ---------------------------------------------------------------------------
// Number fields

TEST_F(Controls, NumberFieldsTakeOnlyWhatTheirKindAllowsAsItIsTyped) {
  struct {
    FDataTypeItems kind;
    bool negative;    // a leading minus allowed
    char separator;   // the system decimal separator
    const char* typed;
    const char* shown;
  } cases[] = {
      {eInt, true, ',', "4o", "4"},
      {eInt, true, ',', "12,5", "125"},  // no decimals in a whole number
      {eInt, true, ',', "-7", "-7"},
      {eInt, false, ',', "-7", "7"},
      {eInt, true, ',', "1 000", "1000"},
      {eReal, true, ',', "abc", ""},
      {eReal, true, ',', "12,5", "12,5"},
      {eReal, true, ',', "1,2,3", "1,23"},  // one separator
      {eReal, true, ',', "1.5", "1,5"},     // the other key is the separator
      {eReal, true, ',', "0.50", "0,50"},
      {eReal, true, ',', "1,2.3", "1,23"},  // still one separator
      {eReal, true, '.', "1.5", "1.5"},
      {eReal, true, '.', "1,5", "1.5"},
      {eReal, true, ',', "-3,5", "-3,5"},
      {eReal, true, ',', "3-5", "35"},      // a minus only in front
      {eReal, true, ',', "--2", "-2"},
      {eString, true, ',', "4o", "4o"},     // a text field takes anything
  };
  for (const auto& k : cases) {
    // Built before the edit and destroyed after it, so the row's separator holds for the edit's
    // whole life.
    testsupport::FixedFormat format(k.separator);
    TMyEdit e;
    e.SetDataType(k.kind);
    e.SetAllowNegative(k.negative);
    e.show();
    QTest::keyClicks(&e, k.typed);
    EXPECT_EQ(e.GetStr(), k.shown) << k.typed << " into kind " << k.kind << " with '"
                                   << k.separator << "'";
  }
}

// The old text -2,5 already has a minus and a separator. As all of it is selected, the new ones
// must be judged against what remains after the replacement; judged against the full old text,
// both would be dropped.
TEST_F(Controls, AMinusOrSeparatorTypedOverTheSelectionReplacesIt) {
  TMyEdit e;
  e.SetDataType(eReal);
  e.show();
  e.SetFloat(-2.5);
  e.selectAll();
  QTest::keyClicks(&e, "-1,25");
  EXPECT_EQ(e.GetStr(), "-1,25");
  // A read-only number field is left to the line edit (it takes nothing).
  e.setReadOnly(true);
  QTest::keyClicks(&e, "7");
  EXPECT_EQ(e.GetStr(), "-1,25");
}

// Blank texts and "---" pass as no value entered, while "-" and "--" do not. Single blanks may
// group digits, as in "1 234,5", but a double blank is refused. Either separator passes whatever
// the system uses, so "12.5" is accepted under a comma.
TEST_F(Controls, NumberFieldTexts) {
  struct {
    const char* text;
    bool negative;
    bool number;
  } cases[] = {
      {"", true, true},          {"   ", true, true},       {"42", true, true},
      {" 42 ", true, true},      {"1 234,5", true, true},   {"-1 234", true, true},
      {"12.5", true, true},      {",5", true, true},        {"---", true, true},
      {"4o", true, false},       {"abc", true, false},      {"12,5 kr", true, false},
      {"1,2,3", true, false},    {"1 2,3 4", true, false},  {"-", true, false},
      {",", true, false},        {"12-", true, false},      {"1  234", true, false},
      {"-5", false, false},      {"5", false, true},        {"--", true, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(IsNumberFieldText(k.text, k.negative), k.number)
        << "\"" << k.text << "\" negative " << k.negative;
    TMyEdit e;
    e.SetDataType(eReal);
    e.SetAllowNegative(k.negative);
    // Text set by code does not go through the key filter, which is how a number field can come to
    // hold "abc" at all.
    e.setText(k.text);
    EXPECT_EQ(e.HoldsNumber(), k.number) << k.text;
    // Qt's own view of the input must agree with HoldsNumber, because QLineEdit holds back
    // editingFinished while the input is not acceptable.
    EXPECT_EQ(e.hasAcceptableInput(), k.number) << k.text;
    e.SetDataType(eString);
    EXPECT_TRUE(e.HoldsNumber()) << k.text;
  }
}

// A window with a number field, a text field after it and a cancel button,
// shown and active; messages go to a plain bridge of its own.
struct NumberWindow {
  QWidget window;
  TMyEdit* number;
  TMyEdit* after;
  TMyBitBtn* cancel;
  TPlainUiBridge ui;
  int exits = 0, finished = 0;
  NumberWindow() {
    SetUiBridge(&ui);
    auto* layout = new QVBoxLayout(&window);
    number = new TMyEdit;
    number->SetDataType(eInt);
    after = new TMyEdit;
    cancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt");
    // The modal result is what marks this button as a way to cancel; leaving a wrong number for it
    // gives no message, while leaving it for the plain edit does.
    cancel->SetModalResult(mrCancel);
    layout->addWidget(number);
    layout->addWidget(after);
    layout->addWidget(cancel);
    QObject::connect(number, &TMyEdit::Exited, [this] { ++exits; });
    QObject::connect(number, &QLineEdit::editingFinished, [this] { ++finished; });
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Runs before the members are destroyed, so the global pointer is cleared while the bridge still
  // exists and the window closes without one.
  ~NumberWindow() { SetUiBridge(nullptr); }
  // Pastes Text into the emptied number field as the user does.
  void Paste(const std::string& Text) {
    number->setFocus();
    testsupport::PasteOver(number, Text);
  }
};

TEST_F(Controls, APastedTextThatIsNoNumberIsReportedOnLeavingWithTheFocusBack) {
  struct {
    int lan;
    const char* pasted;
    const char* message;  // empty: nothing said
  } cases[] = {
      {1, "4o", "Ikke gyldig tall 4o"},
      {2, "abc", "Not valid number abc"},
      {3, "12 kr", "Ikkje gyldig tal 12 kr"},
      {1, "1 250", ""},
      {1, "", ""},
  };
  for (const auto& k : cases) {
    // Set before the window is built. Each row has its own window and bridge, so messages and
    // signals are counted from zero.
    CurrentLan = k.lan;
    NumberWindow w;
    w.Paste(k.pasted);
    ASSERT_EQ(w.number->GetStr(), k.pasted);  // a paste goes in as it is
    QTest::keyClick(w.number, Qt::Key_Tab);
    // Tests the first character, so an empty message takes the branch where the field is left
    // normally and Exited comes once.
    if (*k.message) {
      // Must stop the test on failure, since the next lines read the first message and there might
      // be none.
      ASSERT_EQ(w.ui.Messages.size(), 1u) << k.pasted;
      EXPECT_EQ(w.ui.Messages[0].text, k.message);
      EXPECT_EQ(w.ui.Messages[0].type, TMsgDlgType::Error);
      EXPECT_TRUE(w.number->hasFocus()) << k.pasted;
      EXPECT_EQ(w.number->GetStr(), k.pasted);  // kept as the user left it
      EXPECT_EQ(w.exits, 0) << "a text that is no number is no value to act on";
      EXPECT_EQ(w.finished, 0);
    } else {
      EXPECT_TRUE(w.ui.Messages.empty()) << k.pasted;
      EXPECT_TRUE(w.after->hasFocus()) << k.pasted;
      EXPECT_EQ(w.exits, 1);
    }
  }
}

// Where the focus goes decides whether a wrong number is reported. The single message counted
// after the second leave also shows that the move to the cancel button added none, not even later.
TEST_F(Controls, LeavingAWrongNumberForTheCancelButtonSaysNothing) {
  NumberWindow w;
  w.Paste("4o");
  w.cancel->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(w.ui.Messages.empty());
  EXPECT_TRUE(w.cancel->hasFocus());
  // Another control is told at once; fixed, the field is left quietly.
  w.Paste("4o");
  w.after->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w.ui.Messages.size(), 1u);
  EXPECT_TRUE(w.number->hasFocus());
  w.number->selectAll();
  QTest::keyClicks(w.number, "40");
  // The corrected 40 leaves with the count still at 1, so the earlier report does not make the
  // field complain again.
  QTest::keyClick(w.number, Qt::Key_Tab);
  EXPECT_EQ(w.ui.Messages.size(), 1u);
  EXPECT_TRUE(w.after->hasFocus());
  EXPECT_EQ(w.number->GetInt(), 40);
}

}  // namespace
