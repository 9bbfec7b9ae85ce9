// The program's code-table object and the forms of its own categories
// against a real StandInServer: a new variety's and rootstock's defaults;
// the form chosen by category; the main group refusing both sorting
// alternatives; the delivery unit refusing a home-packed unit priced per
// sub-unit without sub-units, and marking a change of kg or home-packed
// only; the number series storing what its number field shows, with its
// example, and its override storing the next number through the form's
// lock; who may edit codes in a pick list; the readers; the printout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/CodeScreens.h"
#include "codes/CodeTableForms.h"
#include "codes/CodeTableForms2.h"
#include "codes/MyFK2.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/SystemFormat.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Gives each test a logged-in session with its own TdBFK2 and the program's registered code forms.
// AfterBind sets up the shared state the forms use and BeforeClose takes the registrations away
// again. The helpers below create codes through the same InitNewRecord path as a list does, store
// them, and open their forms.
class CodeTable2 : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBFK, fk_); }

  void AfterBind() override {
    ASSERT_GT(fk_.TableNo, 0);
    // The code forms and overviews as the program registers them.
    RegisterCodeForms();
    grid_ = std::make_unique<TView>();
    // The tests type figures such as "17,5" and compare Norwegian messages, so the decimal comma
    // and language 1 are fixed here instead of depending on the machine.
    SystemFormat().DecimalSeparator = ',';
    CurrentLan = 1;
    InstallPrintDialogs();
    // The number format the products module gives: prefix, padded number,
    // suffix; each call kept.
    FKPONumberFormat().Set([this](const std::string& Prefix, const std::string& Suffix,
                                  std::int32_t Digits, const std::string& Account,
                                  std::int32_t Number) {
      formatCalls_.push_back({Digits, Account, Number});
      std::string n = std::to_string(Number);
      // Pads on the left only when the number is shorter than Digits: number 1 with 3 digits
      // becomes "001", while a longer number is kept whole.
      if (n.size() < static_cast<std::size_t>(Digits)) n.insert(0, Digits - n.size(), '0');
      return Prefix + n + Suffix;
    });
  }
  // These slots and the print interface are static and outlive the fixture. The number format
  // captures this fixture, so it must be gone before the fixture is, or a later call would reach a
  // destroyed object.
  void BeforeClose() override {
    FKPONumberFormat().Reset();
    TdBFK::EditFormMaker().Reset();
    TdBFK::CategoryOverviewMaker().Reset();
    TdbView::SetPrintUi(nullptr);
    grid_.reset();
  }

  // A new code as a list filtered by Filter makes it.
  TFKRecord NewCode(const std::string& filter) {
    TFKRecord r;
    // InitRecord comes first: InitNewRecord then puts the filter's category and master code, and
    // the category's defaults, into the prepared record.
    fk_.InitRecord(&r);
    EXPECT_TRUE(fk_.InitNewRecord(filter, &r, grid_.get()));
    return r;
  }
  // Takes the record by value, so the caller's copy stays as it was; the record number is read
  // from the copy that was written.
  std::int32_t Store(TFKRecord r) {
    EXPECT_TRUE(fk_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  std::int32_t AddCode(const std::string& filter, const std::string& code,
                       const std::function<void(TFKRecord&)>& fill = {}) {
    // The fill function runs last, after the category's defaults and the code and name are set, so
    // a test can override any of them before the record is stored. The name is simply the code.
    TFKRecord r = NewCode(filter);
    r.Code.set(code);
    r.Name.set(code);
    if (fill) fill(r);
    return Store(r);
  }
  TFKRecord Stored(std::int32_t fp) { return AdminSession::Stored<TFKRecord>(fk_, fp); }

  template <class T>
  T* EditForm(std::int32_t fp) {
    // The cast fails when the category opens another form class. That is reported here, but null
    // is still returned, so callers need their own ASSERT_NE before using the form.
    auto* form = dynamic_cast<T*>(fk_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }
  // The record the form would save now, with its change marks.
  template <class T>
  TFKRecord Saved(T* form) {
    // Works on a copy of the edit record, so the form keeps its own and can be asked again after
    // further changes. FormToRecord must come before MarkChangedFields, which can only mark values
    // that are already in the copy.
    std::vector<std::uint8_t> b(FKRecordSize);
    std::memcpy(b.data(), form->EditRecord(), FKRecordSize);
    form->FormToRecord(b.data());
    form->MarkChangedFields(b.data());
    TFKRecord r;
    std::memcpy(&r, b.data(), sizeof r);
    return r;
  }

  struct FormatCall {
    std::int32_t Digits;
    std::string Account;
    std::int32_t Number;
  };
  std::vector<FormatCall> formatCalls_;
  testsupport::FixedTimeZone zone_{"UTC"};
  TdBFK2 fk_{nullptr};
  std::unique_ptr<TView> grid_;
};

TEST_F(CodeTable2, ANewVarietyGetsTheCropsByPlantAgeAndANewRootstockAFullRate) {
  const TFKRecord variety = NewCode("F2|F1|EPLE");
  // The filter is taken apart at its bars: category "F2", master category "F1", master code
  // "EPLE".
  EXPECT_EQ(variety.Category.get(), "F2");
  EXPECT_EQ(variety.MasterCode.get(), "EPLE");
  const std::string crops = variety.Str223.get();
  ASSERT_EQ(crops.size(), 60u);
  EXPECT_EQ(crops.substr(0, 45), "    1   10  100  400  600  750  900 1100  900");
  EXPECT_EQ(crops.substr(45), std::string(15, ' '));
  struct {
    std::int32_t age, kg;
  } ages[] = {{0, 1}, {1, 10}, {3, 400}, {6, 900}, {7, 1100}, {15, 1100}, {16, 900}, {999, 900},
              {1000, 0}};
  // The ages sit at the slot borders: 7 and 15 share 1100, 16 and 999 share 900, and 1000 has no
  // slot and gives 0.
  for (const auto& a : ages) EXPECT_EQ(SortAvling(a.age, variety), a.kg) << a.age;

  const TFKRecord rootstock = NewCode("ST|F1|EPLE");
  std::int16_t rate;
  std::memcpy(&rate, &rootstock.Int187, sizeof rate);
  EXPECT_EQ(rate, 100);

  // Other categories get neither.
  const TFKRecord unit = NewCode("FI|F1|EPLE");
  std::memcpy(&rate, &unit.Int187, sizeof rate);
  EXPECT_EQ(rate, 0);
  EXPECT_TRUE(StrIsBlank(unit.Str223.get()));

  // The variety's form shows the defaults, and they are stored.
  const std::int32_t fp = AddCode("F2|F1|EPLE", "AROMA");
  auto* form = EditForm<TFKEditSort>(fp);
  ASSERT_NE(form, nullptr);
  // ECrop is indexed by slot, not by age: box 7 shows the 1100 that applies to ages 7 to 15.
  EXPECT_EQ(form->ECrop[0]->GetStr(), "1");
  EXPECT_EQ(form->ECrop[7]->GetStr(), "1100");
  EXPECT_EQ(SortAvling(20, Stored(fp)), 900);
}

TEST_F(CodeTable2, EachCategoryOpensItsOwnForm) {
  struct {
    const char* filter;
    const char* form;
  } cases[] = {
      {"F1", "TFKFruktHovedGruppe"}, {"FI|F1|EPLE", "TFKEditFruktEnhetInn"},
      {"EM", "TFKEditEmballasje"},   {"PO", "TFKPONrEdit"},
      {"WS", "TFKEditSkiftx"},       {"FF", "TFKSlfGrupper"},
      {"FS", "TFKSkatteDirGrupper"}, {"V1", "TFKVareHovedGruppe"},
      // The categories of the base class keep its forms.
      {"F2|F1|EPLE", "TFKEditSort"}, {"RM", "TFKEditLager"},
      {"VA", "TFKEditvaluta"},       {"MT", "TFKEdit"},
  };
  // The forms are opened on new records that were never stored, since the choice depends on the
  // category alone. Each form is deleted before the next case opens another.
  for (const auto& c : cases) {
    TFKRecord r = NewCode(c.filter);
    auto* form = dynamic_cast<TFKEdit*>(fk_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    ASSERT_NE(form, nullptr) << c.filter;
    EXPECT_EQ(form->objectName().toStdString(), c.form) << c.filter;
    delete form;
  }
}

TEST_F(CodeTable2, AMainGroupWithBothSortingAlternativesIsRefusedAndWithOneSaved) {
  const std::int32_t fp = AddCode("F1", "EPLE");
  auto* form = EditForm<TFKFruktHovedGruppe>(fp);
  ASSERT_NE(form, nullptr);
  // A main group without comments offers the damage texts.
  EXPECT_TRUE(form->Memo1->toPlainText().startsWith("Rote (Rotten)\nSlag (Mech.Damage)"));
  // Choosing the culture names one plant.
  form->CKultur2->click();
  EXPECT_EQ(form->ETreNavn->GetStr(), "busk");
  // The test name between these two is left empty on purpose. It must keep its place in the stored
  // text, "Brix||Fasthet|||", or the later names would move up one position.
  form->ETest[0]->SetStr("Brix");
  form->ETest[2]->SetStr("Fasthet");
  form->CSortProsentAlt1->setChecked(true);
  form->CSortProsentAlt2->setChecked(true);

  // Cleared so that the count below covers only the messages of this OK click.
  ui_.Messages.clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Du kan bare velge ett alternativ");
  EXPECT_TRUE(form->isVisible());
  // The refusal comes before anything is written, so even the first alternative, fine on its own,
  // is not stored.
  EXPECT_EQ(Stored(fp).Flag2225, 0);

  form->CSortProsentAlt2->setChecked(false);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TFKRecord r = Stored(fp);
  EXPECT_EQ(r.Flag2225, 1);
  EXPECT_EQ(r.Flag2226, 0);
  std::int16_t kind;
  std::memcpy(&kind, &r.Int187, sizeof kind);
  // The chosen culture button is stored as its kind, 2, which the main-group readers take as area
  // from distance without a stem.
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(r.Str879.get(), "busk");
  EXPECT_EQ(r.Str1964.get(), "Brix||Fasthet|||");
  // The memo works with plain line feeds but the record stores carriage return and line feed: 13
  // characters of text and 2 of line end make the 15 compared.
  EXPECT_EQ(HovedGruppeKommentarer(r).substr(0, 15), "Rote (Rotten)\r\n");
}

TEST_F(CodeTable2, AHomePackedUnitPricedPerSubUnitNeedsItsUnitsPerCrate) {
  // Two varieties under EPLE and one under PLOMME: the count of 2 below shows that the form lists
  // only varieties of the unit's own master code.
  AddCode("F2|F1|EPLE", "AROMA");
  AddCode("F2|F1|EPLE", "DISCOVERY");
  AddCode("F2|F1|PLOMME", "VICTORIA");
  const std::int32_t fp = AddCode("FI|F1|EPLE", "KASSE", [](TFKRecord& r) {
    r.Real205 = Real48::from(18.0);
    // The unit's varieties are kept as one code per line, which is what ticks DISCOVERY when the
    // form opens.
    SetZText(r.Text940, "DISCOVERY\r\n");
  });
  auto* form = EditForm<TFKEditFruktEnhetInn>(fp);
  ASSERT_NE(form, nullptr);
  // The main group's varieties, the stored ones ticked.
  ASSERT_EQ(form->CheckListBox->count(), 2);
  EXPECT_EQ(form->CheckListBox->item(0)->text(), "AROMA");
  EXPECT_EQ(form->CheckListBox->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form->CheckListBox->item(1)->checkState(), Qt::Checked);
  // Priced per kg unless told; the sub-units only for home-packed fruit.
  EXPECT_TRUE(form->RPrisPrKg->isChecked());
  EXPECT_FALSE(form->GUnderEnheter->isEnabled());

  form->cHeime->setChecked(true);
  EXPECT_TRUE(form->GUnderEnheter->isEnabled());
  form->EAntPrKasse->SetStr("0");
  form->RPrisPrEnhet->setChecked(true);
  ui_.Messages.clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text,
            "Avregningspris pr enhet kan ikke brukes når antall enheter er null");
  // The cursor is put in the field that has to be corrected.
  EXPECT_EQ(QApplication::focusWidget(), form->EAntPrKasse);
  EXPECT_EQ(Stored(fp).Flag2221, 0);

  // The sub-units are still 0 here. Pricing per kg does not need them, so the same form can now be
  // saved.
  form->RPrisPrKg->setChecked(true);
  form->CheckListBox->item(0)->setCheckState(Qt::Checked);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TFKRecord r = Stored(fp);
  EXPECT_EQ(r.Flag2221, 1);
  EXPECT_EQ(r.Flag2222, 1);
  EXPECT_EQ(r.Flag2229, 0);
  // The varieties are written in the order of the list, not of the ticking: AROMA was ticked last
  // and comes first.
  EXPECT_EQ(ZText(r.Text940), "AROMA\r\nDISCOVERY\r\n");
}

TEST_F(CodeTable2, OnlyAChangeOfKgPerUnitOrHomePackedMarksTheUnitForTheServer) {
  const std::int32_t fp =
      AddCode("FI|F1|EPLE", "KASSE", [](TFKRecord& r) { r.Real205 = Real48::from(18.0); });
  auto* form = EditForm<TFKEditFruktEnhetInn>(fp);
  ASSERT_NE(form, nullptr);
  struct {
    const char* what;
    std::function<void()> change;
    bool marked;
  } cases[] = {
      {"nothing", [] {}, false},
      {"tare", [&] { form->ETara->SetStr("1,2"); }, false},
      {"kg per unit", [&] { form->EKg->SetStr("17,5"); }, true},
      {"kg back", [&] { form->EKg->SetStr("18"); }, false},
      {"home-packed", [&] { form->cHeime->setChecked(true); }, true},
  };
  // The changes add up on one open form. Setting kg back to 18 removes the mark although the tare
  // still differs, so the comparison is with the record as opened, not with the previous step. It
  // also leaves home-packed as the only marking change in the last case.
  for (const auto& c : cases) {
    c.change();
    const TFKRecord r = Saved(form);
    // The value is masked first, so other bits of UserCtl do not disturb the comparison.
    EXPECT_EQ((r.Header.UserCtl & FKUnitWeightChangedFlag) == FKUnitWeightChangedFlag, c.marked)
        << c.what;
  }
}

TEST_F(CodeTable2, ANumberSeriesStoresWhatItsNumberFieldShowsWithItsExample) {
  // Int193 is the next number and Int197 its width in digits, so 42 with width 5 is shown as
  // "00042". The address texts are lines of the form key=value, where A1 fills E1 and M1 fills E2.
  const std::int32_t fp = AddCode("PO", "STD", [](TFKRecord& r) {
    r.Int193 = 42;
    r.Int197 = 5;
    SetZText(r.Text940, "A1=Brimvalden Fruktlager\r\nM1=Lager 2\r\n");
  });
  auto* form = EditForm<TFKPONrEdit>(fp);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Tabs, nullptr);
  EXPECT_EQ(form->Tabs->count(), 4);
  EXPECT_EQ(form->Tabs->currentIndex(), 0);
  EXPECT_EQ(form->ENr->GetStr(), "00042");
  EXPECT_EQ(form->E1->GetStr(), "Brimvalden Fruktlager");
  EXPECT_EQ(form->E2->GetStr(), "Lager 2");
  // Not an office-only code table here: no override.
  EXPECT_FALSE(form->BtnOverride->isVisibleTo(form));

  // A number that is not all digits is refused.
  form->ENr->SetStr("7a");
  ui_.Messages.clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Nr må være et heltall med høyst 10 siffer");
  EXPECT_EQ(Stored(fp).Int193, 42);

  form->EPrefiks->SetStr("PO-");
  form->ENr->SetStr("007");
  form->ESuffiks->SetStr("-B");
  EXPECT_EQ(form->LEksempel->text().toStdString(), "PO-001-B");
  ASSERT_FALSE(formatCalls_.empty());
  // The example is made with number 1 and the account "XXXX", whatever number is typed; only the
  // width, prefix and suffix come from the fields.
  EXPECT_EQ(formatCalls_.back().Digits, 3);
  EXPECT_EQ(formatCalls_.back().Account, "XXXX");
  EXPECT_EQ(formatCalls_.back().Number, 1);
  form->E3->SetStr("Regnskap");
  form->M3->setPlainText("Postboks 1\n6869 Hafslo");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();

  const TFKRecord r = Stored(fp);
  // One field gives two values: "007" is stored as number 7 with width 3, so the leading zeros
  // matter. The example text is stored along with them.
  EXPECT_EQ(r.Int193, 7);
  EXPECT_EQ(r.Int197, 3);
  EXPECT_EQ(r.Str223.get(), "PO-");
  EXPECT_EQ(r.Str284.get(), "-B");
  EXPECT_EQ(r.Str345.get(), "PO-001-B");
  const TIniFile ini = TIniFile::CreateFromText(ZText(r.Text940));
  // A1 was not touched in the form and must survive the rewriting of the whole address text.
  EXPECT_EQ(ini.GetStr("A1", ""), "Brimvalden Fruktlager");
  EXPECT_EQ(ini.GetStr("F1", ""), "Regnskap");
  EXPECT_EQ(ini.GetStr("F2", ""), "Postboks 1\r\n6869 Hafslo");
}

// The answer to the override's question.
void AnswerNextNumber(const char* Text) {
  // Must be called before the click that opens the question, because a modal dialog keeps the
  // click from returning until it is answered. The field offers "1" whatever the series stands at;
  // in these tests it stood at 120.
  testsupport::WhenModal<TMyInputShortStr>([Text](TMyInputShortStr* d) {
    EXPECT_EQ(d->MyEdit1->GetStr(), "1");
    d->MyEdit1->SetStr(Text);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
}

TEST_F(CodeTable2, TheOverrideOfAnOfficeSeriesStoresAWholeNextNumberAndTellsAnythingElse) {
  const std::int32_t fp = AddCode("PO", "STD", [](TFKRecord& r) {
    r.Int193 = 120;
    r.Int197 = 4;
  });
  // The flag is needed only while the form opens: the form decides then whether to show the
  // override and to stay read-only. It is cleared at once so that the later steps run on an
  // ordinary table.
  fk_.OfficeOnly = true;
  auto* form = EditForm<TFKPONrEdit>(fp);
  fk_.OfficeOnly = false;
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->BtnOverride->isVisibleTo(form));
  // The series is changed at the office only: the form holds no lock.
  EXPECT_TRUE(form->ReadOnly());

  // A letter, a decimal comma, a sign, and eleven digits, which do not fit the 32-bit number; each
  // must leave the stored 120 alone.
  for (const char* wrong : {"1a", "1,5", "-3", "99999999999"}) {
    ui_.Messages.clear();
    AnswerNextNumber(wrong);
    form->BtnOverride->click();
    Settle();
    ASSERT_EQ(ui_.Messages.size(), 1u) << wrong;
    EXPECT_EQ(ui_.Messages[0].text, "Neste nummer må være et heltall") << wrong;
    EXPECT_EQ(Stored(fp).Int193, 120) << wrong;
  }

  ui_.Messages.clear();
  AnswerNextNumber("1");
  form->BtnOverride->click();
  Settle();
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(Stored(fp).Int193, 1);
  // The override changes only the next number. The width stays 4, so the field shows "0001".
  EXPECT_EQ(Stored(fp).Int197, 4);
  EXPECT_EQ(form->ENr->GetStr(), "0001");
  // The new number is shown as stored, not as something the user typed.
  EXPECT_FALSE(form->ENr->isModified());
  // The series was given back: it can be locked again.
  TFKRecord again;
  ASSERT_TRUE(fk_.ReadAndCheckLock(fp, &again));
  // Given back again, because the next part needs the record free for the second link to lock.
  fk_.UnlockRecord(&again);

  // A series another link holds is not stored, and the user is told.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> second = SecondLink(socket);
  ASSERT_NE(second, nullptr);
  ui_.Messages.clear();
  // Table calls go out on the global dBLink, so swapping it makes the lock belong to the second
  // link. It must be put back before the override, which has to meet that lock as a stranger.
  TLink* mine = dBLink;
  dBLink = second.get();
  TFKRecord held;
  ASSERT_TRUE(fk_.ReadAndCheckLock(fp, &held));
  dBLink = mine;
  AnswerNextNumber("5");
  form->BtnOverride->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Neste nummer ble ikke lagret");
  EXPECT_EQ(Stored(fp).Int193, 1);
}

TEST_F(CodeTable2, TheOverrideOfASeriesTheFormHoldsStoresThroughItsLockAndKeepsIt) {
  const std::int32_t fp = AddCode("PO", "STD", [](TFKRecord& r) {
    r.Int193 = 120;
    r.Int197 = 4;
  });
  auto* form = EditForm<TFKPONrEdit>(fp);
  ASSERT_NE(form, nullptr);
  // Without the office-only flag the form locks its record when it opens, so the override has to
  // use that lock and may not release it.
  ASSERT_TRUE(TdbView::IsLockedByMe(form->EditRecord()));
  AnswerNextNumber("7");
  form->BtnOverride->click();
  Settle();
  EXPECT_EQ(Stored(fp).Int193, 7);
  EXPECT_EQ(form->ENr->GetStr(), "0007");
  EXPECT_TRUE(TdbView::IsLockedByMe(form->EditRecord()));
  // The form's own save goes through the lock it kept.
  form->EPrefiks->SetStr("B-");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  // The save writes the number shown in the form. Had the override left the old number there, this
  // OK would put 120 back.
  EXPECT_EQ(Stored(fp).Int193, 7);
  EXPECT_EQ(Stored(fp).Str223.get(), "B-");
}

TEST_F(CodeTable2, ThePickListIsEditableWithTheSetupRightOrForLabelsWithSorting2AtLevel6) {
  // The profile and level are global to the test program, so they are kept here and put back at
  // the end for the tests that follow.
  const TLoginProfile profile = LoginProfile;
  const std::int32_t level = CurrentUser.Level;
  struct {
    bool setup, sorting2;
    std::int32_t level;
    const char* category;
    bool editable;
  } cases[] = {
      {true, false, 3, "F1", true},   {true, false, 3, "ET|SS", true},
      {false, true, 6, "ET|SS", true}, {false, true, 6, "ET", true},
      {false, true, 5, "ET|SS", false}, {false, false, 11, "ET|SS", false},
      {false, true, 11, "F1", false},  {false, false, 11, "F2|F1", false},
  };
  // The setup right opens any category even at level 3. Without it only "ET" remains, compared by
  // its leading letters so that "ET|SS" counts, and then Sortering 2 and level 6 are both
  // required: level 5 fails, and so does level 11 without the right.
  for (const auto& c : cases) {
    LoginProfile.Access = {};
    LoginProfile.Access[kAccessSetupCodes] = c.setup;
    LoginProfile.Access[kAccessSorting2] = c.sorting2;
    CurrentUser.Level = c.level;
    EXPECT_EQ(fk_.CanEditCodes(c.category, "", ""), c.editable)
        << c.category << " level " << c.level << " setup " << c.setup << " sorting2 "
        << c.sorting2;
    // The pick list's request must give the same answer, since MayEdit is what makes the dialog
    // offer add and delete.
    EXPECT_EQ(MakeFKSelectRequest(fk_, c.category, "", "").MayEdit, c.editable) << c.category;
  }
  LoginProfile = profile;
  CurrentUser.Level = level;
}

TEST_F(CodeTable2, TheReadersFindOverweightRoomAndColourAndZeroForAnUnknownCode) {
  AddCode("F1", "EPLE", [](TFKRecord& r) { r.Real217 = Real48::from(2.5); });
  AddCode("F2|F1|EPLE", "AROMA", [](TFKRecord& r) { r.Int193 = 0x0000FF; });
  EXPECT_DOUBLE_EQ(fk_.MainGroupOverweight("EPLE"), 2.5);
  // No such main group was added, so GetCode fails and the percentage is 0, which a caller cannot
  // tell from a group with no deduction.
  EXPECT_DOUBLE_EQ(fk_.MainGroupOverweight("PÆRE"), 0);
  EXPECT_EQ(fk_.VarietyColour("AROMA"), 0x0000FF);
  EXPECT_EQ(fk_.VarietyColour("INGEN"), 0);
  // This reader looks only at the record it is given, so no stored code is needed. Only the value
  // 1 means one lot at a time; 2 does not.
  TFKRecord room{};
  std::int16_t one = 1, two = 2;
  std::memcpy(&room.Int187, &one, sizeof one);
  EXPECT_TRUE(TdBFK2::StoreRoomOnlyOneLot(room));
  std::memcpy(&room.Int187, &two, sizeof two);
  EXPECT_FALSE(TdBFK2::StoreRoomOnlyOneLot(room));
}

TEST_F(CodeTable2, ACodePrintsAsAbbreviationsWithItsName) {
  // The code is printed without being stored, since the printout takes its name from the record
  // handed over. Language 1 of the fixture gives the Norwegian title and row label.
  TFKRecord r = NewCode("F1");
  r.Code.set("EPLE");
  r.Name.set("Eple og sideprodukt");
  std::string file = "Forkortelser";
  ASSERT_TRUE(fk_.PrintRecordToPdf(nullptr, "Forkortelser", file, &r, false));
  const std::string text = pdftest::PdfText(file);
  EXPECT_TRUE(pdftest::Has(text, "Forkortelser")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Navn")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Eple og sideprodukt")) << text;
}

TEST_F(CodeTable2, APackagingsCountIsEditableOnlyWithLimitedSupply) {
  const std::int32_t fp = AddCode("EM", "KASSE", [](TFKRecord& r) {
    // The record starts with a count of 40, yet the form opens with the count locked: a stored
    // count alone does not make the supply limited.
    r.Int193 = 40;
    std::int16_t box = 1;
    std::memcpy(&r.Int187, &box, sizeof box);
  });
  auto* form = EditForm<TFKEditEmballasje>(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->RBox->isChecked());
  EXPECT_TRUE(form->ECount->isReadOnly());
  form->CLimited->click();
  EXPECT_FALSE(form->ECount->isReadOnly());
  EXPECT_EQ(QApplication::focusWidget(), form->ECount);
  form->CLimited->click();
  EXPECT_TRUE(form->ECount->isReadOnly());
  // Removing the limit also sets the count to 0, so the 40 is lost and 0 is what gets stored.
  EXPECT_EQ(form->ECount->GetStr(), "0");
  form->RPallet->setChecked(true);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TFKRecord r = Stored(fp);
  EXPECT_EQ(r.Int193, 0);
  std::int16_t kind;
  std::memcpy(&kind, &r.Int187, sizeof kind);
  // Choosing the pallet replaces the box, and the kind goes from 1 to 0.
  EXPECT_EQ(kind, 0);
}

}  // namespace
