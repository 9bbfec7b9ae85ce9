// Forms built from code: rows of captions and fields bound to a record,
// values round-tripping between the record and the controls, tab pages and
// button rows in each language, and the form registry.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <memory>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/UMyLanForm.h"

namespace {

std::string S(const QString& Text) { return Text.toStdString(); }

// A small packed record with a field of each kind, at odd offsets.
#pragma pack(push, 1)
struct TPlot {
  // No control is bound to this member, so Fill and Read pass it by; the round-trip test copies it
  // across by hand before comparing bytes.
  std::uint8_t Flags;
  // Takes 21 bytes for at most 20 characters, which puts PlotNo at offset 22 and AreaDaa at 27,
  // neither of them aligned.
  ShortStr<20> Name;
  std::int32_t PlotNo;
  std::uint8_t Rows;
  double AreaDaa;
  Real48 Yield;
  std::int32_t PlantedDay;
  std::uint32_t SystemId;
  // A byte used as a yes/no value, next to a real bool: the same Check call has to bind both
  // kinds.
  std::uint8_t Irrigated;
  bool Fenced;
  std::int32_t StartMinutes;
};
#pragma pack(pop)
// 1 + 21 + 4 + 1 + 8 + 6 + 4 + 4 + 1 + 1 + 4 = 55. Padding between the members would make the size
// larger and stop the build.
static_assert(sizeof(TPlot) == 55);

// The record's edit form, as a module would write it.
class TPlotEdit : public TOverlappedEditForm {
 public:
  explicit TPlotEdit(QWidget* Owner = nullptr) : TOverlappedEditForm(Owner), Fields(this) {
    SetLanCaptions("Skifte", "Plot", "Skifte");
    // The tests keep this form on the stack or in a unique_ptr, so it must not delete itself when
    // it is closed.
    SetFreeOnClose(false);
    // The parts of a caption stand in the order of CurrentLan: 1 bokmål, 2 English, 3 nynorsk.
    // Rows added from here on land on this page, until the next Tab call.
    Fields.Tab("¦Skifte¦Plot¦Skifte¦¦");
    Name = Fields.Text("¦Navn¦Name¦Namn¦¦", &TPlot::Name);
    // Int binds members of different widths: four bytes here, one byte for Rows below. The range
    // that Read accepts follows the member, so 300 is refused for Rows.
    PlotNo = Fields.Int("¦Skiftenr.¦Plot no.¦Skiftenr.¦¦", &TPlot::PlotNo);
    Rows = Fields.Int("¦Rader¦Rows¦Rader¦¦", &TPlot::Rows, 4);
    Area = Fields.Float("¦Areal (daa)¦Area (daa)¦Areal (daa)¦¦", &TPlot::AreaDaa, 1);
    Yield = Fields.Float("¦Avling¦Yield¦Avling¦¦", &TPlot::Yield, 2);
    Fields.NextColumn();
    Planted = Fields.Date("¦Plantet¦Planted¦Planta¦¦", &TPlot::PlantedDay);
    System = Fields.Cardinal("¦System¦System¦System¦¦", &TPlot::SystemId);
    Start = Fields.Minutes("¦Start¦Start¦Start¦¦", &TPlot::StartMinutes);
    Fields.Tab("¦Vanning¦Irrigation¦Vatning¦¦");
    Irrigated = Fields.Check("¦Vannes¦Irrigated¦Vatnast¦¦", &TPlot::Irrigated);
    Fenced = Fields.Check("¦Inngjerdet¦Fenced¦Inngjerda¦¦", &TPlot::Fenced);
    // Both buttons come from the base form and are only placed here. The order of the calls gives
    // the order on screen: Cancel, OK, then Delete.
    Fields.AddButtons({BtnCancel, BtnOK});
    // The 5 is the user level the button asks for: at level 3 it is disabled, at level 5 it can be
    // clicked. Buttons returns the buttons it made, and the only one is kept.
    Delete = Fields.Buttons({{"¦Slett¦Delete¦Slett¦¦", [this] { ++deletes; }, 5, 0, "BtnDelete"}})[0];
    Fields.Finish();
  }

  // Ties each control to a member of TPlot. Fill, Read, Differs and SetEditable work through these
  // ties, so a member without a row in the constructor takes no part in them.
  TRecordBuilder<TPlot> Fields;
  TMyEdit *Name, *PlotNo, *Rows, *Area, *Yield, *System;
  TMyDate* Planted;
  TMyTime* Start;
  TMyCheck *Irrigated, *Fenced;
  TMyBitBtn* Delete;
  int deletes = 0;
};

// Each value is picked to show a mistake: a bit pattern in the unbound Flags, a system id above
// the signed 32-bit limit of 2147483647, and fractions that binary floating point holds exactly.
TPlot SamplePlot() {
  TPlot p;
  // Clears the bytes behind the 11 characters of the name as well. The round-trip test compares
  // whole records with memcmp, so leftover stack bytes there would make equal records differ.
  std::memset(&p, 0, sizeof p);
  p.Flags = 0x81;
  p.Name.set("Nedre bakke");
  p.PlotNo = 17;
  p.Rows = 42;
  p.AreaDaa = 12.5;
  p.Yield.set(1875.25);
  p.PlantedDay = EncodeDayNumber(3, 5, 2019);
  p.SystemId = 4000000000u;
  p.Irrigated = 1;
  p.Fenced = false;
  // 450 minutes after midnight, shown as 07:30.
  p.StartMinutes = 7 * 60 + 30;
  return p;
}

// Language and current user are globals shared with other tests, so both are set to known values
// before each test and put back after it, also when a test has changed the level or the language.
class FormBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 1;
    SetCurrentUserDefaults();
  }
  void TearDown() override {
    CurrentLan = 1;
    SetCurrentUserDefaults();
  }
  // Fixes the decimal sign to a comma, whatever the machine's locale, so that 12.5 is shown as
  // "12,5" and typed text is read the same way.
  testsupport::FixedFormat format_{','};
};

TEST_F(FormBuilder, FillShowsTheRecordInTheControls) {
  TPlotEdit form;
  form.Fields.Fill(SamplePlot());
  EXPECT_EQ(form.Name->GetStr(), "Nedre bakke");
  EXPECT_EQ(form.PlotNo->GetStr(), "17");
  EXPECT_EQ(form.Rows->GetStr(), "42");
  EXPECT_EQ(form.Area->GetStr(), "12,5");
  EXPECT_EQ(form.Yield->GetStr(), "1875,25");
  EXPECT_EQ(form.Planted->ShownText(), "03.05.2019");
  // Would come out negative if the value passed through a signed 32-bit integer on its way to the
  // control.
  EXPECT_EQ(form.System->GetStr(), "4000000000");
  EXPECT_EQ(form.Start->ShownText(), "07:30");
  EXPECT_TRUE(form.Irrigated->isChecked());
  EXPECT_FALSE(form.Fenced->isChecked());
  // Numbers are right-aligned, texts left.
  EXPECT_EQ(form.PlotNo->Alignment(), taRightJustify);
  EXPECT_EQ(form.Name->Alignment(), taLeftJustify);
  EXPECT_EQ(form.Name->maxLength(), 20);
}

TEST_F(FormBuilder, ValuesRoundTripUnchanged) {
  TPlotEdit form;
  const TPlot original = SamplePlot();
  form.Fields.Fill(original);
  TPlot back;
  // Fills the target with a pattern the sample does not hold, so a byte that Read fails to write
  // shows up in the memcmp below. That includes the unused tail of the name, which has to come
  // back as zeros.
  std::memset(&back, 0xEE, sizeof back);
  back.Flags = original.Flags;  // not a bound field: left as it was
  ASSERT_TRUE(form.Fields.Read(back));
  EXPECT_EQ(std::memcmp(&back, &original, sizeof(TPlot)), 0);  // every byte of every field
  EXPECT_EQ(back.Name.get(), "Nedre bakke");
  EXPECT_EQ(back.Yield.get(), original.Yield.get());
  EXPECT_FALSE(form.Fields.Differs(original));
}

TEST_F(FormBuilder, TypedValuesGoBackIntoTheRecord) {
  TPlotEdit form;
  TPlot rec = SamplePlot();
  form.Fields.Fill(rec);
  form.show();
  form.activateWindow();
  // Focus is only given to a widget in the active window, and retype below sets it before typing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // Replaces the text through key events, as a user would. Selecting everything first makes the
  // first key overwrite the old value instead of adding to it.
  const auto retype = [](QLineEdit* e, const char* text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  // The limit counts characters, not UTF-8 bytes: the 20 characters that are kept take 21 bytes in
  // UTF-8, since Ø needs two.
  retype(form.Name, "Øvre bakke ved elva, mot sør");  // longer than 20 characters
  // The space groups the thousands and is skipped when the number is read, giving 1234.75.
  retype(form.Area, "1 234,75");
  retype(form.Yield, "2000,5");
  retype(form.Rows, "7");
  // Digits alone are enough: day, month and year here, hours and minutes in the next field, where
  // 1605 becomes 16 * 60 + 5 = 965.
  retype(form.Planted, "01062020");
  retype(form.Start, "1605");
  form.Fenced->setChecked(true);
  EXPECT_TRUE(form.Fields.Differs(rec));

  ASSERT_TRUE(form.Fields.Read(rec));
  EXPECT_EQ(rec.Name.get(), "Øvre bakke ved elva,");  // cut at the field's 20 characters
  EXPECT_DOUBLE_EQ(rec.AreaDaa, 1234.75);
  EXPECT_DOUBLE_EQ(rec.Yield.get(), 2000.5);
  EXPECT_EQ(rec.Rows, 7);
  EXPECT_EQ(rec.PlantedDay, EncodeDayNumber(1, 6, 2020));
  EXPECT_EQ(rec.StartMinutes, 16 * 60 + 5);
  EXPECT_TRUE(rec.Fenced);
  // Not retyped, so reading the whole form back must leave it at its old value.
  EXPECT_EQ(rec.PlotNo, 17);
  EXPECT_FALSE(form.Fields.Differs(rec));
}

TEST_F(FormBuilder, InvalidValuesAreRefusedAndLeaveTheFieldAlone) {
  // Each case pairs a way to spoil one control with the control that FirstInvalid must then point
  // to. The texts are put in with setText, which goes past the handling of single keys, so it is
  // Read that has to refuse them.
  struct {
    const char* what;
    std::function<void(TPlotEdit&)> spoil;
    std::function<QWidget*(TPlotEdit&)> culprit;
  } cases[] = {
      {"a date that does not exist", [](TPlotEdit& f) { f.Planted->setText("31.04.2024"); },
       [](TPlotEdit& f) -> QWidget* { return f.Planted; }},
      {"a byte field above 255", [](TPlotEdit& f) { f.Rows->setText("300"); },
       [](TPlotEdit& f) -> QWidget* { return f.Rows; }},
      {"a dash inside a number", [](TPlotEdit& f) { f.PlotNo->setText("12-4"); },
       [](TPlotEdit& f) -> QWidget* { return f.PlotNo; }},
      {"a negative system id", [](TPlotEdit& f) { f.System->setText("-5"); },
       [](TPlotEdit& f) -> QWidget* { return f.System; }},
      {"two decimal points", [](TPlotEdit& f) { f.Area->setText("1,2,3"); },
       [](TPlotEdit& f) -> QWidget* { return f.Area; }},
  };
  for (const auto& k : cases) {
    TPlotEdit form;
    const TPlot original = SamplePlot();
    form.Fields.Fill(original);
    k.spoil(form);
    form.Name->SetStr("Endret");
    // Starts as a copy of the original, so the comparisons below show that a refused field keeps
    // its old value. For Rows, 300 must leave 42, not the 44 that cutting it to one byte would
    // give.
    TPlot rec = original;
    EXPECT_FALSE(form.Fields.Read(rec)) << k.what;
    EXPECT_EQ(form.Fields.FirstInvalid(), k.culprit(form)) << k.what;
    EXPECT_EQ(rec.Name.get(), "Endret") << k.what;  // the valid fields are taken
    EXPECT_EQ(rec.PlantedDay, original.PlantedDay);
    EXPECT_EQ(rec.Rows, original.Rows);
    EXPECT_EQ(rec.PlotNo, original.PlotNo);
    EXPECT_EQ(rec.SystemId, original.SystemId);
    EXPECT_EQ(rec.AreaDaa, original.AreaDaa);
    EXPECT_TRUE(form.Fields.Differs(original)) << k.what;
  }
}

TEST_F(FormBuilder, BlankNumbersAndDatesReadAsZero) {
  TPlotEdit form;
  form.Fields.Fill(SamplePlot());
  form.PlotNo->clear();
  // Dashes alone count as blank and read as zero, unlike the dash inside "12-4", which is refused.
  form.Area->setText("---");
  form.Planted->SetDayNumber(0);
  // Filled with non-zero values, so the zeros expected below can only have been written by Read.
  TPlot rec = SamplePlot();
  ASSERT_TRUE(form.Fields.Read(rec));
  EXPECT_EQ(rec.PlotNo, 0);
  EXPECT_EQ(rec.AreaDaa, 0);
  EXPECT_EQ(rec.PlantedDay, 0);
}

TEST_F(FormBuilder, CaptionsTabsAndButtonsInEachLanguage) {
  struct {
    const char* name;
    const char* plotTab;
    const char* irrigationTab;
    const char* check;
    const char* save;
    const char* remove;
  } expected[3] = {
      {"Navn", "Skifte", "Vanning", "Vannes", "Lagre", "Slett"},
      {"Name", "Plot", "Irrigation", "Irrigated", "Save", "Delete"},
      {"Namn", "Skifte", "Vatning", "Vatnast", "Lagre", "Slett"},
  };
  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = 1;  // built in bokmål, shown in another language
    TPlotEdit form;
    // The language changes after the form is built but before it is shown, so every text checked
    // below must have been translated after construction.
    CurrentLan = static_cast<std::uint16_t>(lan);
    form.show();
    const auto& e = expected[lan - 1];
    TMyLabel* nameLabel = nullptr;
    // The caption has no name to look it up by; it is found as the label whose buddy is the name
    // field.
    for (TMyLabel* l : form.findChildren<TMyLabel*>())
      if (l->buddy() == form.Name) nameLabel = l;
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(S(nameLabel->text()), e.name);
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(S(tabs->tabText(0)), e.plotTab);
    EXPECT_EQ(S(tabs->tabText(1)), e.irrigationTab);
    EXPECT_EQ(S(form.Irrigated->text()), e.check);
    EXPECT_EQ(S(form.BtnOK->text()), e.save);
    EXPECT_EQ(S(form.Delete->text()), e.remove);
    // Bokmål and nynorsk share the word, so only English differs.
    EXPECT_EQ(form.Caption(), lan == 2 ? "Plot" : "Skifte");
  }
}

TEST_F(FormBuilder, ButtonRowIsGatedByTheUsersLevel) {
  for (auto [level, enabled] : {std::pair{3, false}, {5, true}}) {
    // Set before the form is built and shown, so that the level is in place whenever the button is
    // compared with it.
    CurrentUser.Level = level;
    TPlotEdit form;
    form.show();
    EXPECT_EQ(form.Delete->isEnabled(), enabled) << "level " << level;
    if (enabled) {
      form.Delete->click();
      // Shows that the click reaches the lambda given to Buttons in the constructor, and does so
      // once.
      EXPECT_EQ(form.deletes, 1);
    }
  }
}

TEST_F(FormBuilder, LaidOutTidily) {
  TPlotEdit form;
  form.Fields.Fill(SamplePlot());
  form.show();
  // Lets pending layout work finish, so that the positions read below are the final ones.
  QApplication::processEvents();
  // The caption column lines up, the fields start right of the longest
  // caption, the second column starts right of the first, the buttons sit
  // below the tabs in the order given, left to right.
  const auto fieldLeft = [&](QWidget* w) { return w->mapTo(&form, QPoint(0, 0)).x(); };
  // Positions are compared in the form's coordinates, because x() of a field on a tab page counts
  // from its own parent.
  EXPECT_EQ(fieldLeft(form.Name), fieldLeft(form.PlotNo));
  EXPECT_EQ(fieldLeft(form.Name), fieldLeft(form.Yield));
  EXPECT_GT(fieldLeft(form.Planted), fieldLeft(form.Name) + form.Name->width());
  const auto* tabs = form.findChild<QTabWidget*>();
  EXPECT_GE(form.BtnCancel->y(), tabs->geometry().bottom());
  EXPECT_LT(form.BtnCancel->x(), form.BtnOK->x());
  EXPECT_LT(form.BtnOK->x(), form.Delete->x());
  EXPECT_TRUE(form.rect().contains(form.Delete->geometry()));
  // Each field is wide enough for what it shows.
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{form.Name, form.Area, form.Planted, form.Start})
    EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->displayText()) + 8) << S(e->displayText());
}

TEST_F(FormBuilder, EditableLookOfAllBoundFields) {
  TPlotEdit form;
  // A checkbox has no read-only state in Qt, so it is disabled, while the text and date fields
  // turn read-only and stay enabled.
  form.Fields.SetEditable(false);
  EXPECT_TRUE(form.Name->isReadOnly());
  EXPECT_TRUE(form.Planted->isReadOnly());
  EXPECT_FALSE(form.Irrigated->isEnabled());
  form.Fields.SetEditable(true);
  EXPECT_FALSE(form.Name->isReadOnly());
  EXPECT_TRUE(form.Irrigated->isEnabled());
}

TEST_F(FormBuilder, RowsWithoutTabsAndGroups) {
  QWidget panel;
  TFormBuilder b(&panel);
  auto* group = b.Group("¦Adresse¦Address¦Adresse¦¦");
  // Made without a parent; Row gives it one. Inside a group that is the group box, after EndGroup
  // the panel, which then also deletes it.
  auto* street = new TMyEdit;
  b.Row("¦Gate¦Street¦Gate¦¦", street);
  b.EndGroup();
  auto* postCode = new TMyEdit;
  auto* place = new TMyEdit;
  // Two controls share one row and one caption, and the label is returned so that its texts can be
  // checked.
  TMyLabel* label = b.Row("¦Postnr./sted¦Post code/place¦Postnr./stad¦¦", {postCode, place});
  b.Finish();
  EXPECT_EQ(street->parentWidget(), group);
  EXPECT_EQ(postCode->parentWidget(), &panel);
  EXPECT_EQ(S(label->text()), "Postnr./sted");
  EXPECT_EQ(label->Caption2(), "Post code/place");
  EXPECT_EQ(S(group->title()), "Adresse");
}

// ---------------------------------------------------------------------------
// The registry

TEST_F(FormBuilder, RegistryCreatesFormsByName) {
  const auto names = RegisteredFormNames();
  for (const char* name : {"TMyLanForm2", "TOverlappedEditForm", "TEditKeepChange", "SampleDeliveryEdit"})
    EXPECT_TRUE(IsFormRegistered(name)) << name;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // Registrations outlive a single test, so a repeated run in the same process would find a fixed
  // name already taken.
  static int run = 0;  // a fresh name each time the test runs
  const std::string name = "TestPlotEdit" + std::to_string(++run);
  EXPECT_TRUE(RegisterForm(name, [](QWidget* Owner) { return new TPlotEdit(Owner); },
                           "plot form of the test"));
  EXPECT_FALSE(RegisterForm(name, [](QWidget*) { return new QWidget; }));  // taken
  EXPECT_FALSE(RegisterForm("", [](QWidget*) { return new QWidget; }));
  // The refused second registration must not have replaced the first one or its description.
  EXPECT_EQ(RegisteredFormDescription(name), "plot form of the test");

  // The caller owns the form, which is created here without an owner widget.
  std::unique_ptr<QWidget> form(CreateRegisteredForm(name));
  ASSERT_NE(form, nullptr);
  EXPECT_NE(dynamic_cast<TPlotEdit*>(form.get()), nullptr);
  EXPECT_EQ(CreateRegisteredForm("NoSuchForm"), nullptr);

  // The sample form shows its sample record in every language.
  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    std::unique_ptr<QWidget> sample(CreateRegisteredForm("SampleDeliveryEdit"));
    ASSERT_NE(sample, nullptr);
    // The unique_ptr deletes the sample, so the form must not also do so itself on closing.
    static_cast<TMyLanForm*>(sample.get())->SetFreeOnClose(false);
    sample->show();
    const QImage picture = sample->grab().toImage();
    EXPECT_GT(picture.width(), 400);
    std::vector<std::string> shown;
    // The order in which the children are found does not matter; the values are searched for in
    // the whole list.
    for (TMyEdit* e : sample->findChildren<TMyEdit*>()) shown.push_back(e->GetStr());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1042"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Kari Nordmann"), shown.end());
  }
}

// The room between the columns of a form is the builder's: 24 pixels
// unless the form sets it, before or after its columns exist, on a page
// of its own or on tab pages.
TEST_F(FormBuilder, TheRoomBetweenColumnsIsTheGapTheFormSets) {
  const struct {
    const char* what;
    int gap;           // -1: not set
    bool setAfterwards;  // set once both columns stand
    bool tabs;
    int expected;
  } cases[] = {
      {"not set", -1, false, false, 24},
      {"set first", 60, false, false, 60},
      {"set after the columns", 40, true, false, 40},
      {"on a tab page", 48, false, true, 48},
      {"none", 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget form;
    TRecordBuilder<TPlot> f(&form);
    // Zero is a real gap and is set like any other; only -1 leaves the builder's default in place.
    if (c.gap >= 0 && !c.setAfterwards) f.SetColumnGap(c.gap);
    if (c.tabs) f.Tab("Skifte");
    TMyEdit* left = f.Text("Navn", &TPlot::Name);
    f.NextColumn();
    TMyEdit* right = f.Int("Skiftenr.", &TPlot::PlotNo);
    if (c.gap >= 0 && c.setAfterwards) f.SetColumnGap(c.gap);
    f.Finish();
    form.show();
    // The distances are only final once the window has been laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TMyLabel* caption = f.CaptionOf(right);
    ASSERT_NE(caption, nullptr);
    // The gap runs from the right edge of the left field to the left edge of the next column's
    // caption, not to its field. With a gap of 60, a field ending at x = 200 puts the caption at
    // 260.
    const QPoint leftEnd = left->mapTo(&form, QPoint(left->width(), 0));
    const QPoint rightStart = caption->mapTo(&form, QPoint(0, 0));
    EXPECT_EQ(rightStart.x() - leftEnd.x(), c.expected);
    EXPECT_EQ(f.ColumnGap(), c.gap >= 0 ? c.gap : 24);
  }
}

}  // namespace
