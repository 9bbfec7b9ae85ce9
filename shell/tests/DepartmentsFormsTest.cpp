// Departments and translations edited through their forms against a real
// StandInServer: a department keeps an unsigned system id, the translation
// form lists the tables, switches its group lookups between fruit and item
// groups, and stores every field; the translations overview lists them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/MyAvdeling.h"
#include "shell/admin/MyTranslation.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// In bokmål, the translation and department tables bound.
class Departments : public testsupport::AdminSession {
 protected:
  // gtest runs this constructor before SetUp, so the language already holds when the session
  // starts and the forms are made. The refusal test depends on it, since it compares the message
  // with Norwegian text.
  Departments() { Language = 1; }

  void AddTables() override {
    TableList.Add(&translations_);
    TableList.Add(&departments_);
  }

  // A table number above zero is the sign that the table was bound. A failing ASSERT leaves only
  // this function, not the test body directly.
  void AfterBind() override {
    ASSERT_GT(departments_.TableNo, 0);
    ASSERT_GT(translations_.TableNo, 0);
    CurrentUser.Name.set("Administrator");
  }

  // Opens the form on a freshly initialised record, the way a new entry starts. The buffer must
  // hold RecordSize bytes, and it is gone once this returns, while the tests go on using the form.
  template <class TForm>
  TForm* NewForm(TdbView& Table) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(Table.RecordSize));
    Table.InitRecord(b.data());
    // The cast yields null both when no form was opened and when it has another class. An ASSERT
    // can't be used in a function that returns a value, so this only records the failure and each
    // caller asserts on the pointer before using it.
    auto* form = dynamic_cast<TForm*>(Table.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }

  // Opens a stored record by its number, so what the form shows comes from the table and not from
  // the form that saved it. Unlike NewForm, this calls ShowForm itself.
  template <class TForm>
  TForm* EditForm(TdbView& Table, std::int32_t Fp) {
    auto* form = dynamic_cast<TForm*>(Table.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }

  // The number of the last record of a table (the one just saved).
  std::int32_t LastFp(TdbView& Table) {
    // ReadNext is called until it returns false, and the number of the latest record read is kept.
    // An empty table gives 0, which the tests use to tell that nothing was saved.
    std::int32_t pos = 0, last = 0;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(Table.RecordSize));
    while (Table.ReadNext(pos, 0, 1, b.data())) last = RecordHeaderOf(b.data()).RecNo;
    return last;
  }

  // Members are constructed in the order they are declared, and AddTables adds them in the same
  // order. The test of DbCombo expects TRANSLATION before AVDELING, so keep translations first in
  // both places.
  TdBTranslation translations_{nullptr};
  TdBAvdeling departments_{nullptr};
};

}  // namespace

TEST_F(Departments, ADepartmentIsSavedWithAnUnsignedSystemIdAndShownAgain) {
  auto* form = NewForm<TAvdelingEdit>(departments_);
  ASSERT_NE(form, nullptr);
  form->ENavn->setText("Hardanger Fruktlager");
  // 4000000000 is above 2147483647, the largest signed 32-bit number, but still fits an unsigned
  // one.
  form->EID->setText("4000000000");
  form->CAktiv->setChecked(true);
  form->OKBtn->click();
  Settle();

  const std::int32_t fp = LastFp(departments_);
  ASSERT_GT(fp, 0);
  const auto r = Stored<TAvdelingRecord>(departments_, fp);
  EXPECT_EQ(r.Navn.get(), "Hardanger Fruktlager");
  EXPECT_EQ(r.SystemId, 4000000000u);
  EXPECT_EQ(r.Aktiv, 1);
  std::string text;
  departments_.GetRecordText(&r, text);
  EXPECT_EQ(text, "Hardanger Fruktlager");

  // Opening the record again checks the way back from record to text. Shown as a signed number,
  // the same 32 bits would read -294967296.
  auto* again = EditForm<TAvdelingEdit>(departments_, fp);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->EID->text().toStdString(), "4000000000");
  EXPECT_TRUE(again->CAktiv->isChecked());
  EXPECT_NE(again->PrintButton(), nullptr);
}

TEST_F(Departments, AnIdThatIsNoUnsignedNumberIsRefusedWithAMessage) {
  auto* form = NewForm<TAvdelingEdit>(departments_);
  ASSERT_NE(form, nullptr);
  // The QPointer turns null when the form is destroyed, which a plain pointer can't show. It
  // proves below that a refused save leaves the form open for correction.
  QPointer<TAvdelingEdit> alive(form);
  form->ENavn->setText("Feil");
  form->EID->setText("5000000000");  // beyond 32 bits
  std::string shown;
  // The answer is arranged before the click, because a modal message would otherwise hold up the
  // click with nobody to close it.
  testsupport::AnswerMessage(mrOk, &shown);
  form->OKBtn->click();
  Settle();
  EXPECT_EQ(shown, "Ugyldig verdi");
  EXPECT_FALSE(alive.isNull());
  EXPECT_EQ(LastFp(departments_), 0);  // nothing stored
  // Corrected, it is saved.
  form->EID->setText("12");
  form->OKBtn->click();
  Settle();
  const std::int32_t fp = LastFp(departments_);
  ASSERT_GT(fp, 0);
  EXPECT_EQ(Stored<TAvdelingRecord>(departments_, fp).SystemId, 12u);
}

// Paired old and new fields get different values, so a field stored in its neighbour's place fails
// a check. The form is then opened again to see that some of them are read back into the right
// controls.
TEST_F(Departments, TheTranslationFormStoresEveryFieldAndListsTheTables) {
  auto* form = NewForm<TTranslationEdit>(translations_);
  ASSERT_NE(form, nullptr);
  // The global table objects, upper case, in creation order.
  ASSERT_EQ(form->DbCombo->count(), 2);
  EXPECT_EQ(form->DbCombo->itemText(0).toStdString(), "TRANSLATION");
  EXPECT_EQ(form->DbCombo->itemText(1).toStdString(), "AVDELING");

  // LEVERING is not among the two listed tables, so this also shows that the combo takes free
  // text. It comes before the groups because choosing deliveries on a new record marks the group
  // lists as not fetched.
  form->DbCombo->setEditText("LEVERING");
  form->FKSalgOrg->SetItem("NORD");
  form->FKHovedGruppe->SetItem("EPLE");
  form->FKUnderGruppe->SetItem("AROMA");
  form->EOrgIDSysNr->setText("3000000000");
  form->EOrgIDRecNo->setText("17");
  form->ENewIDSysNr->setText("20026");
  // 4294967295 is the largest unsigned 32-bit number, the upper edge of what the id fields hold.
  // The -5 below shows that the plain numbers, unlike the ids, are signed.
  form->ENewIDRecNo->setText("4294967295");
  form->EOrgNr->setText("-5");
  form->ENewNr->setText("12");
  // The comma and the quotation marks must come through saving unchanged, as part of the text.
  form->EOrgText->setText("Gammel, \"tekst\"");
  form->ENewText->setText("Ny tekst");
  form->FKNewSalgOrg->SetItem("SOR");
  form->FKNewHovedGruppe->SetItem("PERE");
  form->FKNewUnderGruppe->SetItem("CLARA");
  form->OKBtn->click();
  Settle();

  const std::int32_t fp = LastFp(translations_);
  ASSERT_GT(fp, 0);
  const auto r = Stored<TTranslationRecord>(translations_, fp);
  EXPECT_EQ(r.TableName.get(), "LEVERING");
  EXPECT_EQ(r.SalgsOrg.get(), "NORD");
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(r.Undergruppe.get(), "AROMA");
  EXPECT_EQ(r.OrgSysId, 3000000000u);
  EXPECT_EQ(r.OrgRecId, 17u);
  EXPECT_EQ(r.NewSysId, 20026u);
  EXPECT_EQ(r.NewRecId, 4294967295u);
  EXPECT_EQ(r.OrgNr, -5);
  EXPECT_EQ(r.NewNr, 12);
  EXPECT_EQ(r.OrgText.get(), "Gammel, \"tekst\"");
  EXPECT_EQ(r.NewText.get(), "Ny tekst");
  EXPECT_EQ(r.NewSalgsOrg.get(), "SOR");
  EXPECT_EQ(r.NewHovedgruppe.get(), "PERE");
  EXPECT_EQ(r.NewUndergruppe.get(), "CLARA");

  auto* again = EditForm<TTranslationEdit>(translations_, fp);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->DbCombo->currentText().toStdString(), "LEVERING");
  EXPECT_EQ(again->EOrgIDSysNr->text().toStdString(), "3000000000");
  EXPECT_EQ(again->ENewIDRecNo->text().toStdString(), "4294967295");
  EXPECT_EQ(again->FKUnderGruppe->Text(), "AROMA");
}

// Typing a table name switches the code each group lookup fetches by: VARE gives V1 and V2|V1,
// LEVERING gives F1 and F2|F1. The checks follow setEditText without a Settle, so the switch has
// to happen within that call.
TEST_F(Departments, TheGroupLookupsFollowTheTableChosen) {
  auto* form = NewForm<TTranslationEdit>(translations_);
  ASSERT_NE(form, nullptr);
  TFKLookup* lookups[] = {form->FKHovedGruppe, form->FKUnderGruppe, form->FKNewHovedGruppe,
                          form->FKNewUnderGruppe};
  form->DbCombo->setEditText("VARE");
  EXPECT_EQ(form->FKHovedGruppe->FKCode(), "V1");
  EXPECT_EQ(form->FKNewHovedGruppe->FKCode(), "V1");
  EXPECT_EQ(form->FKUnderGruppe->FKCode(), "V2|V1");
  EXPECT_EQ(form->FKNewUnderGruppe->FKCode(), "V2|V1");
  // Lists fetched for items; choosing deliveries for a new record fetches
  // fruit groups again.
  for (TFKLookup* l : lookups) l->SetFilled(true);
  // The four lists were just marked as fetched, so finding them unfilled afterwards can only come
  // from this change of table.
  form->DbCombo->setEditText("LEVERING");
  EXPECT_EQ(form->FKHovedGruppe->FKCode(), "F1");
  EXPECT_EQ(form->FKNewUnderGruppe->FKCode(), "F2|F1");
  for (TFKLookup* l : lookups) EXPECT_FALSE(l->Filled());
  // Any other text changes nothing.
  for (TFKLookup* l : lookups) l->SetFilled(true);
  // The marks were set again first; otherwise they would still be false from the step before and
  // could not show that this text leaves them alone.
  form->DbCombo->setEditText("MEDLEM");
  EXPECT_EQ(form->FKHovedGruppe->FKCode(), "F1");
  for (TFKLookup* l : lookups) EXPECT_TRUE(l->Filled());
}

// The counterpart of the new record above: on this stored FELT record, changing to LEVERING must
// leave the lists marked as fetched and the chosen group EPLE in place.
TEST_F(Departments, AStoredFieldTranslationKeepsItsFetchedGroupListsForDeliveries) {
  TTranslationRecord r{};
  translations_.InitRecord(&r);
  r.TableName.set("FELT");
  r.Hovedgruppe.set("EPLE");
  // The record is written directly, without a form, so the form opened next starts from a stored
  // record. It is the only one in the table, so LastFp finds its number.
  ASSERT_TRUE(translations_.WriteRecord(&r));
  const std::int32_t fp = LastFp(translations_);
  auto* form = EditForm<TTranslationEdit>(translations_, fp);
  ASSERT_NE(form, nullptr);
  form->FKHovedGruppe->SetFilled(true);
  form->FKUnderGruppe->SetFilled(true);
  form->DbCombo->setEditText("LEVERING");
  EXPECT_TRUE(form->FKHovedGruppe->Filled());
  EXPECT_TRUE(form->FKUnderGruppe->Filled());
  EXPECT_EQ(form->FKHovedGruppe->Text(), "EPLE");
}

TEST_F(Departments, TheTranslationsOverviewListsTheTable) {
  for (const char* name : {"LEVERING", "VARE"}) {
    TTranslationRecord r{};
    translations_.InitRecord(&r);
    r.TableName.set(name);
    ASSERT_TRUE(translations_.WriteRecord(&r));
  }
  // The view type 1002 passed here is expected back in ViewCtl below. The overview is made without
  // a parent, so no parent will free it and the test deletes it at the end.
  auto* view = dynamic_cast<TTranslationOversikt*>(
      translations_.CreateOverviewForm(nullptr, 1002, 1, 0, 0, 0, ""));
  ASSERT_NE(view, nullptr);
  Settle();
  EXPECT_EQ(view->View->ViewCtl.ViewType, 1002);
  EXPECT_EQ(view->View->LineCount(), 2);
  // Any line may hold the text, so the test doesn't depend on how the overview sorts its two
  // records.
  bool vare = false;
  for (std::int32_t i = 0; i < view->View->LineCount(); ++i)
    vare = vare || view->View->LineText(i).find("VARE") != std::string::npos;
  EXPECT_TRUE(vare);
  delete view;
}
