// An edit form built of panels, against a real StandInServer: its table
// states the form in one line; the panels' rows show the stored record, take
// what the user types, clicks and chooses, and save it; opened again and
// saved unchanged, the record stays as it was; a text that is no valid
// value (pasted from elsewhere) is refused and leaves its field alone; rows and panels follow the
// user's level and the form's own state; fields placed side by side on one row are bound as
// the rows are.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/RecordEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// A storage bin, kept in the stand-in's silo table (204 bytes).
#pragma pack(push, 1)
struct TBinRec {
  TRecordHeader Header;
  ShortStr<30> Name;
  std::int32_t Number;
  std::int32_t Crates;
  double Price;
  std::int32_t Day;
  std::uint8_t Kind;      // 1 silo, 2 store
  std::uint8_t Approved;  // 1 approved by the office
  std::int16_t Grade;     // 10 first, 20 second
  ShortStr<40> Note;
  ShortStr<20> CheckedBy;  // shown, never typed
  std::int16_t Hour;       // when the bin was weighed: the hour,
  float Kg;                // the weight,
  double Weighed;          // and the day (a date-time value)
  std::uint8_t Rest[204 - 180];
};
#pragma pack(pop)
static_assert(sizeof(TBinRec) == 204);

constexpr int kOfficeTag = 1016;
constexpr int kSeniorTag = 1017;

// The bin, what every user sees and changes.
class TBinPanel : public TRecordPanel<TBinRec> {
 public:
  explicit TBinPanel(TRecordBuilder<TBinRec>& F)
      : TRecordPanel(F, TPanelBox::Group, "¦Binge¦Bin¦Binge¦¦", "GBin") {
    EName = Text("¦Navn¦Name¦Namn¦¦", &R::Name, "EName");
    ENumber = Count("¦Nummer¦Number¦Nummer¦¦", &R::Number, "ENumber");
    ECrates = Count("¦Kasser¦Crates¦Kassar¦¦", &R::Crates, "ECrates");
    EPrice = Amount("¦Pris¦Price¦Pris¦¦", &R::Price, "EPrice");
    DDay = Date("¦Dato¦Date¦Dato¦¦", &R::Day, "DDay");
    RKind = Radios("¦Type¦Kind¦Type¦¦", &R::Kind,
                   {{"RSilo", "Silo", 1}, {"RStore", "¦Lager¦Store¦Lager¦¦", 2}});
    CGrade = Choice("¦Klasse¦Grade¦Klasse¦¦", &R::Grade,
                    {"¦Første¦First¦Fyrste¦¦", "¦Andre¦Second¦Andre¦¦"}, "CGrade", {10, 20});
    LValue = Figure("¦Verdi¦Value¦Verdi¦¦", "LValue",
                    [](const R& r) { return FloatText(2, r.Crates * r.Price); });
    BtnFind = Add("", new TMyBitBtn("Finn", "Find", "Finn", F.Target()));
    BtnFind->setObjectName("BtnFind");
    SetTagOf(BtnFind, kSeniorTag);
  }
  TMyEdit *EName, *ENumber, *ECrates, *EPrice;
  TMyDate* DDay;
  std::vector<TMyRadio*> RKind;
  QComboBox* CGrade;
  TMyLabel* LValue;
  TMyBitBtn* BtnFind;
};

// What the office decides: level 8 and above; the checker is shown only.
class TOfficePanel : public TRecordPanel<TBinRec> {
 public:
  explicit TOfficePanel(TRecordBuilder<TBinRec>& F)
      : TRecordPanel(F, TPanelBox::Column, "", nullptr) {
    Group("¦Kontor¦Office¦Kontor¦¦");
    CApproved = Check("¦Godkjent¦Approved¦Godkjent¦¦", &R::Approved, "CApproved");
    MNote = Memo("¦Merknad¦Note¦Merknad¦¦", &R::Note, "MNote", {.Width = 200, .Height = 50});
    ECheckedBy = Rule(Text("¦Kontrollert av¦Checked by¦Kontrollert av¦¦", &R::CheckedBy,
                           "ECheckedBy"),
                      {.ReadOnly = true});
    EndGroup();
    Tag(kOfficeTag);
    SetRule({.EditLevel = 8});
  }
  TMyCheck* CApproved;
  QPlainTextEdit* MNote;
  TMyEdit* ECheckedBy;
};

// The weighing on one row: the hour, the kg and the day side by side,
// beside captions of their own.
class TWeighingPanel : public TRecordPanel<TBinRec> {
 public:
  explicit TWeighingPanel(TRecordBuilder<TBinRec>& F) : TRecordPanel(F, TPanelBox::Here) {
    EHour = CountField(&R::Hour, "EHour", {.WidthChars = 3, .MaxLength = 2});
    EKg = AmountField(&R::Kg, "EKg", {.Width = 70, .Decimals = 1, .AllDecimals = true});
    DWeighed = DateField(&R::Weighed, "DWeighed", 10);
    AddRow("¦Veid kl¦Weighed at¦Vege kl¦¦",
           {EHour, NamedLabel(F.Target(), "", "kg"), EKg, NamedLabel(F.Target(), "", "¦dag¦day¦dag¦¦"),
            DWeighed});
  }
  TMyEdit *EHour, *EKg;
  TMyDate* DWeighed;
};

// Seen from level 10.
class TSeniorPanel : public TRecordPanel<TBinRec> {
 public:
  explicit TSeniorPanel(TRecordBuilder<TBinRec>& F)
      : TRecordPanel(F, TPanelBox::Group, "¦Leiing¦Management¦Leiing¦¦", "GSenior") {
    LSecret = Figure("¦Nummer¦Number¦Nummer¦¦", "LSecret",
                     [](const R& r) { return std::to_string(r.Number * 7); });
    SetRule({.ShowLevel = 10});
  }
  TMyLabel* LSecret;
};

class TBinEdit : public TBuiltEdit<TBinRec> {
 public:
  TBinEdit(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
           const void* Record, const std::string& Caption)
      : TBuiltEdit(Owner, View, Table, TableNo, Record, Caption), Bin(Fields), Office(Fields),
        Senior(Fields), Weighing(Fields) {
    setObjectName("BinEdit");
    Fields.TagRule(kSeniorTag, {.EditLevel = 10});
    FinishLayout();
  }
  TBinPanel Bin;
  TOfficePanel Office;
  TSeniorPanel Senior;
  TWeighingPanel Weighing;
};

class TdBBins : public TTableEditForm<TdBBins, "TdBBins"> {
 public:
  TdBBins() : TTableEditForm(nullptr, "Silo", sizeof(TBinRec)) {
    Caption1 = "¦Binge¦Bin¦Binge¦¦";
    Caption2 = "¦Binger¦Bins¦Bingar¦¦";
  }
};

std::string S(const QString& Text) { return Text.toStdString(); }

void Retype(QLineEdit* Edit, const char* Text) {
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
}

// Pastes Text over the field's text, as from another program.
void PasteOver(QLineEdit* Edit, const char* Text) {
  QApplication::clipboard()->setText(QString::fromUtf8(Text));
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
}

class RecordPanels : public testsupport::AdminSession {
 protected:
  void AddTables() override { TableList.Add(&bins_); }
  void AfterBind() override {
    ASSERT_GT(bins_.TableNo, 0);
    SetCurrentUserDefaults();
    CurrentUser.CompressionLevel = 0;
    SetEditFormMaker<TBinEdit>(TdBBins::EditFormMaker());
    grid_.ViewCtl.OversiktNr = 1;
    grid_.resize(400, 300);
  }
  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBBins::EditFormMaker().Reset();
  }

  std::int32_t AddBin() {
    TBinRec r;
    bins_.InitRecord(&r);
    r.Name.set("Nord");
    r.Number = 7;
    r.Crates = 4;
    r.Price = 2.5;
    r.Day = EncodeDayNumber(3, 5, 2025);
    r.Kind = 2;
    r.Approved = 1;
    r.Grade = 20;
    r.Note.set("Sjekk\r\nluka");
    r.CheckedBy.set("Kari");
    r.Hour = 7;
    r.Kg = 812.5f;
    r.Weighed = testsupport::DateTimeOf(2025, 5, 2, 7, 40);
    EXPECT_TRUE(bins_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  TBinEdit* Open(std::int32_t Fp) {
    grid_.ClearLines();
    grid_.AddLine("bin", Fp);
    grid_.SelectAndClick(0);
    auto* form = dynamic_cast<TBinEdit*>(bins_.OpenFromView(&grid_, Fp, 10, 10));
    Settle();
    return form;
  }

  TBinRec Saved(std::int32_t Fp) {
    TdbView::ClearAllRecordCaches();
    return Stored<TBinRec>(bins_, Fp);
  }

  struct AppFirst {
    AppFirst() { testsupport::TestApp(); }
  } app_;
  testsupport::FixedFormat format_{','};
  TdBBins bins_;
  TView grid_;
};

TEST_F(RecordPanels, TheRowsShowTakeAndSaveTheRecordAndAnUnchangedSaveKeepsIt) {
  const std::int32_t fp = AddBin();
  QPointer<TBinEdit> form = Open(fp);
  ASSERT_TRUE(form) << "the table's one line makes its form";
  TBinPanel& bin = form->Bin;
  EXPECT_EQ(form->focusWidget(), bin.EName) << "the keyboard starts in the first field";
  EXPECT_EQ(bin.EName->GetStr(), "Nord");
  EXPECT_EQ(bin.ENumber->GetStr(), "7");
  EXPECT_EQ(bin.EPrice->GetStr(), "2,5");
  EXPECT_EQ(bin.DDay->GetDayNumber(), EncodeDayNumber(3, 5, 2025));
  EXPECT_TRUE(bin.RKind[1]->isChecked());
  EXPECT_FALSE(bin.RKind[0]->isChecked());
  EXPECT_EQ(S(bin.CGrade->currentText()), "Second");
  EXPECT_EQ(S(bin.LValue->text()), "10,00");
  EXPECT_EQ(S(form->Office.MNote->toPlainText()), "Sjekk\nluka");
  EXPECT_TRUE(form->Office.CApproved->isChecked());
  EXPECT_EQ(form->Office.ECheckedBy->GetStr(), "Kari");
  // Every row is captioned in the current language and carries its
  // panel's tag.
  EXPECT_EQ(S(form->Fields.CaptionOf(bin.ECrates)->text()), "Crates");
  EXPECT_EQ(TagOf(form->Office.MNote), kOfficeTag);
  EXPECT_EQ(TagOf(bin.EName), 0);

  Retype(bin.EName, "Nordre binge");
  Retype(bin.ECrates, "40");
  Retype(bin.EPrice, "3,25");
  Retype(bin.DDay, "05032026");
  QTest::mouseClick(bin.RKind[0], Qt::LeftButton);
  bin.CGrade->setFocus();
  QTest::keyClick(bin.CGrade, Qt::Key_Up);
  QTest::mouseClick(form->Office.CApproved, Qt::LeftButton);
  form->Office.MNote->setFocus();
  QTest::keyClick(form->Office.MNote, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(form->Office.MNote, " i dag");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull()) << "saved and closed";

  const TBinRec saved = Saved(fp);
  EXPECT_EQ(saved.Name.get(), "Nordre binge");
  EXPECT_EQ(saved.Number, 7);
  EXPECT_EQ(saved.Crates, 40);
  EXPECT_DOUBLE_EQ(saved.Price, 3.25);
  EXPECT_EQ(saved.Day, EncodeDayNumber(5, 3, 2026));
  EXPECT_EQ(saved.Kind, 1);
  EXPECT_EQ(saved.Grade, 10);
  EXPECT_EQ(saved.Approved, 0);
  EXPECT_EQ(saved.Note.get(), "Sjekk\r\nluka i dag");
  EXPECT_EQ(saved.CheckedBy.get(), "Kari");

  // Opened again: the saved record; saved unchanged, it stays so.
  form = Open(fp);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Bin.ECrates->GetStr(), "40");
  EXPECT_EQ(S(form->Bin.LValue->text()), "130,00");
  EXPECT_TRUE(form->Bin.RKind[0]->isChecked());
  EXPECT_FALSE(form->ChangedSinceShown());
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TBinRec again = Saved(fp);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&again) + sizeof(TRecordHeader),
                        reinterpret_cast<const char*>(&saved) + sizeof(TRecordHeader),
                        sizeof(TBinRec) - sizeof(TRecordHeader)),
            0);
  if (form) form->close();
}

TEST_F(RecordPanels, ATextThatIsNoValidValueIsRefusedAndLeavesItsFieldAlone) {
  const std::int32_t fp = AddBin();
  QPointer<TBinEdit> form = Open(fp);
  ASSERT_TRUE(form);
  const struct {
    const char* Name;
    std::function<QLineEdit*(TBinEdit&)> Field;
    const char* Pasted;
    const char* Shown;
    std::function<bool(const TBinRec&)> Unchanged;
    const char* Mended;
  } cases[] = {
      {"a count with its minus behind", [](TBinEdit& f) { return f.Bin.ECrates; }, "5-", "5-",
       [](const TBinRec& r) { return r.Crates == 4; }, "4"},
      {"a count beyond its field", [](TBinEdit& f) { return f.Bin.ENumber; }, "99999999999",
       "99999999999", [](const TBinRec& r) { return r.Number == 7; }, "7"},
      {"an amount of two decimal commas", [](TBinEdit& f) { return f.Bin.EPrice; }, "12,5,0",
       "12,5,0", [](const TBinRec& r) { return r.Price == 2.5; }, "2,5"},
      {"a day that does not exist", [](TBinEdit& f) { return f.Bin.DDay; }, "31022026",
       "31.02.2026", [](const TBinRec& r) { return r.Day == EncodeDayNumber(3, 5, 2025); },
       "03052025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QLineEdit* field = c.Field(*form);
    PasteOver(field, c.Pasted);
    TBinRec read = form->Current();
    EXPECT_FALSE(form->Fields.Read(read));
    EXPECT_EQ(form->Fields.FirstInvalid(), field);
    EXPECT_TRUE(c.Unchanged(read));
    EXPECT_EQ(read.Name.get(), "Nord") << "the other rows are read all the same";
    // What the user pasted is still there to be mended.
    EXPECT_EQ(S(field->text()), c.Shown);
    Retype(field, c.Mended);
    EXPECT_TRUE(form->Fields.Read(read));
  }
  delete form.data();
}

TEST_F(RecordPanels, RowsAndPanelsFollowTheUsersLevelAndTheFormsState) {
  const std::int32_t fp = AddBin();
  const struct {
    int Level;
    bool Office;  // the office's rows may be changed
    bool Senior;  // the senior panel is seen, "Finn" pressed
  } cases[] = {{3, false, false}, {8, true, false}, {10, true, true}, {11, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Level);
    CurrentUser.Level = c.Level;
    QPointer<TBinEdit> form = Open(fp);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->OKBtn->isEnabled());
    EXPECT_FALSE(form->Bin.EName->isReadOnly());
    EXPECT_EQ(!form->Office.MNote->isReadOnly(), c.Office);
    EXPECT_EQ(form->Office.CApproved->isEnabled(), c.Office);
    EXPECT_TRUE(form->Office.ECheckedBy->isReadOnly()) << "shown, never typed";
    EXPECT_EQ(form->Senior.Box()->isVisible(), c.Senior);
    EXPECT_EQ(form->Bin.BtnFind->isEnabled(), c.Senior);
    // A click where the level does not reach changes nothing.
    QTest::mouseClick(form->Office.CApproved, Qt::LeftButton);
    EXPECT_EQ(form->Office.CApproved->isChecked(), !c.Office);
    if (c.Office) QTest::mouseClick(form->Office.CApproved, Qt::LeftButton);  // back again
    form->close();
    Settle();
    ASSERT_TRUE(form.isNull());
  }

  // A record the form may not change (held by another session) shows every
  // row read-only, whatever the rules allow.
  CurrentUser.Level = 11;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> other = SecondLink(socket);
  ASSERT_TRUE(other);
  TBinRec held;
  ASSERT_TRUE(other->ReadRecord(bins_.TableNo, fp, kReadLock, &held, sizeof held));
  QPointer<TBinEdit> form = Open(fp);
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->OKBtn->isEnabled());
  EXPECT_TRUE(form->Bin.EName->isReadOnly());
  EXPECT_TRUE(form->Office.MNote->isReadOnly());
  EXPECT_FALSE(form->Office.CApproved->isEnabled());
  EXPECT_TRUE(form->Senior.Box()->isVisible()) << "what may be seen is seen all the same";
  form->close();
  Settle();
}

// Fields laid out side by side on one row are bound as the rows are: they
// show the record, take what is typed and save it; a count takes no more
// than its length; a text that is no number stops "Lagre" with the rows'
// message and the focus on the field, an impossible day is refused when
// the user leaves it, and nothing is stored.
TEST_F(RecordPanels, FieldsBesideEachOtherOnOneRowAreBoundAsRows) {
  const std::int32_t fp = AddBin();
  QPointer<TBinEdit> form = Open(fp);
  ASSERT_TRUE(form);
  TWeighingPanel& w = form->Weighing;
  EXPECT_EQ(w.EHour->GetStr(), "7");
  EXPECT_EQ(w.EKg->GetStr(), "812,5");
  EXPECT_EQ(w.DWeighed->ShownText(), "02.05.2025");
  // One row, left to right, under one caption.
  const int middle = w.EHour->geometry().center().y();
  for (QWidget* field : std::initializer_list<QWidget*>{w.EKg, w.DWeighed}) {
    EXPECT_NEAR(field->geometry().center().y(), middle, 2) << S(field->objectName());
    EXPECT_EQ(field->parentWidget(), w.EHour->parentWidget());
  }
  EXPECT_LT(w.EHour->x(), w.EKg->x());
  EXPECT_LT(w.EKg->x(), w.DWeighed->x());
  ASSERT_NE(form->Fields.CaptionOf(w.EHour), nullptr);
  EXPECT_EQ(S(form->Fields.CaptionOf(w.EHour)->text()), "Weighed at");

  Retype(w.EHour, "143");
  EXPECT_EQ(w.EHour->GetStr(), "14") << "two digits at most";
  Retype(w.EKg, "1020,5");
  Retype(w.DWeighed, "05032026");

  // A pasted text that is no number: "Lagre" tells so and keeps the form.
  PasteOver(w.EKg, "10,2,5");
  ui_.Messages.clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(form.isNull());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_TRUE(MessageShown("Not valid number 10,2,5")) << LastMessage();
  EXPECT_EQ(QApplication::focusWidget(), w.EKg);
  EXPECT_EQ(S(w.EKg->text()), "10,2,5") << "kept to be mended";
  EXPECT_EQ(Saved(fp).Kg, 812.5f) << "nothing stored";

  // An impossible day is refused when the user leaves the field.
  Retype(w.EKg, "1020,5");
  Retype(w.DWeighed, "31022026");
  std::string refused;
  QPointer<QTimer> poll = testsupport::OnNextModal([&refused](QWidget* box) {
    refused = testsupport::DialogText(box);
    box->close();
  });
  testsupport::LeaveField(w.DWeighed);
  Settle();
  EXPECT_NE(refused.find("Not valid date 31.02.2026"), std::string::npos) << refused;
  EXPECT_EQ(form->focusWidget(), w.DWeighed) << "the keyboard is back in the day";
  if (poll) poll->deleteLater();
  Retype(w.DWeighed, "05032026");

  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull()) << "saved and closed";
  const TBinRec saved = Saved(fp);
  EXPECT_EQ(saved.Hour, 14);
  EXPECT_EQ(saved.Kg, 1020.5f);
  EXPECT_DOUBLE_EQ(saved.Weighed, static_cast<double>(EncodeDayNumber(5, 3, 2026)))
      << "the day, stored as a whole day";
  EXPECT_EQ(saved.Name.get(), "Nord") << "the other rows as they were";
}

}  // namespace
