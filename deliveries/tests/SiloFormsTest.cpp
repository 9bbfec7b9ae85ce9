// The silo screens against a real StandInServer: the silo edit form's name
// check, the movement form's change flag and "Finn innmelding", the
// movement overview's first day, the silo contents of no silo, the dialog
// that empties a silo, and a new user's way from a new silo to an emptied
// one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/DeliveryScreens.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloForms.h"
#include "records/deliveries/LeveringRecord.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Fixture for the edit forms and overviews: it binds the four tables, writes silos and deliveries
// through them and opens the forms on records the test keeps. Each test starts with empty movement
// tables, which is why some tests read movement number 1 as the one just saved.
class SiloForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, movements_);
    UseTable(dBPrisGruppe, priceGroups_);
  }
  void AfterBind() override { RegisterSiloScreens(); }

  std::int32_t Silo(const std::string& Name, std::int32_t Size = 10000) {
    TSiloRecord s{};
    silos_.InitRecord(&s);
    s.Navn.set(Name);
    s.Storrelse = Size;
    EXPECT_TRUE(silos_.WriteRecord(&s));
    return s.Header.RecNo;
  }
  // Writes a delivery and returns the whole record, as the tests need its record number for
  // movements and its kg for comparison. The number typed into "Finn innmelding" is LeveringNr,
  // not the record number.
  TLeveringRecord Delivery(std::int32_t Nr, const std::string& Producer, double Kg) {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.ProdusentNavn.set(Producer);
    l.MedlemFp = 5;
    l.MedlemNr = 105;
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.KgEstimert = Kg;
    l.LeveringsDato = NowDateTime();
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }
  // Opens the form on the given record but does not show it. It may return null after a failed
  // cast; the EXPECT reports that and lets the test go on, so callers check the pointer before
  // using it.
  TSiloInnUtEdit* MovementForm(TSiloInnUtRecord& r) {
    auto* f = dynamic_cast<TSiloInnUtEdit*>(
        movements_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }
  TSiloEdit* SiloForm(TSiloRecord& r) {
    auto* f = dynamic_cast<TSiloEdit*>(silos_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }
  // "Finn innmelding" answered with Entered (null: cancelled).
  static bool FindWith(TSiloInnUtEdit* f, const char* Entered) {
    // Set up before the click, because the dialog is modal and BtnFinnInnmelding does not return
    // until it is closed. The field is cleared first, so that what is typed is not added to a text
    // already there.
    WhenModal<TMyInputShortStr>([Entered](TMyInputShortStr* d) {
      if (!Entered) {
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
        return;
      }
      d->MyEdit1->clear();
      QTest::keyClicks(d->MyEdit1, Entered);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    // Found: the delivery's text is shown.
    const std::string before = f->ELevering->GetStr();
    QTest::mouseClick(f->BtnFinnInnmelding, Qt::LeftButton);
    return f->ELevering->GetStr() != before;
  }

  TdBLevering deliveries_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt movements_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
};

TEST_F(SiloForms, ASiloNameInUseIsRefusedAndItsOwnNameAccepted) {
  Silo("Silo A");
  const std::int32_t b = Silo("Silo B");
  TSiloRecord rec = Stored<TSiloRecord>(silos_, b);
  TSiloEdit* f = SiloForm(rec);
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();
  struct TCase {
    const char* Name;
    bool Saves;
  };
  // " silo a" is refused as well: a leading blank and other letter cases do not make a new name.
  // "Silo B" is the form's own stored name, and a record must not be in conflict with itself.
  for (const TCase& c : {TCase{"Silo A", false}, TCase{" silo a", false}, TCase{"Silo B", true},
                         TCase{"Silo C", true}}) {
    SCOPED_TRACE(c.Name);
    f->ENavn->SetStr(c.Name);
    // The number of messages is taken before each check, so an earlier refusal cannot pass for a
    // new one. CanSave itself stores nothing, which lets one form serve all four names.
    const std::size_t before = MessageTexts().size();
    EXPECT_EQ(f->CanSave(), c.Saves);
    EXPECT_EQ(MessageTexts().size() > before, !c.Saves);
    if (!c.Saves) EXPECT_EQ(LastMessage(), "Silo name in use");
  }
  // Refused, nothing is stored.
  f->ENavn->SetStr("Silo A");
  // The same refusal through the OK button: the stored record must still have its old name.
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored<TSiloRecord>(silos_, b).Navn.get(), "Silo B");
}

TEST_F(SiloForms, KgIgjenSetsTheChangeFlagOnlyWhenItsWholeNumberChanges) {
  struct TCase {
    double Loaded, Entered;
    bool Flag;
  };
  // Whole numbers are compared: 100.4 and 100.2 both give 100, and 0 and 0.3 both give 0, so the
  // flag stays off. 101 and 0 differ from 100 and set it.
  const TCase cases[] = {
      {100.4, 100.2, false}, {100.4, 100.4, false}, {100.4, 101, true}, {100.4, 0, true},
      {0, 0.3, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Loaded) + " -> " + std::to_string(c.Entered));
    TSiloInnUtRecord r{};
    movements_.InitRecord(&r);
    r.KgInn = 200;
    r.KgIgjen = c.Loaded;
    TSiloInnUtEdit* f = MovementForm(r);
    ASSERT_NE(f, nullptr);
    f->EKgIgjen->SetFloat(c.Entered);
    // The copy starts out equal to the loaded record, so a flag found in it afterwards was set by
    // FormToRecord.
    TSiloInnUtRecord out = r;
    f->FormToRecord(&out);
    // The flags lie in the second byte of the record, which is read here directly by its position.
    const auto flags = reinterpret_cast<const std::uint8_t*>(&out)[1];
    EXPECT_EQ((flags & SiloInnUtKgChangedFlag) != 0, c.Flag);
    delete f;
  }
}

TEST_F(SiloForms, TheMovementOverviewOpenedInJanuaryStartsOnTheFirstOfDecember) {
  // The first day is the first of the month before. January has to step back into December of the
  // year before, and 31 March must give 1 February, although February has no day 31.
  EXPECT_EQ(SiloOverviewFirstDay(EncodeDayNumber(15, 1, 2027)), EncodeDayNumber(1, 12, 2026));
  EXPECT_EQ(SiloOverviewFirstDay(EncodeDayNumber(31, 3, 2027)), EncodeDayNumber(1, 2, 2027));
  const double january = EncodeDayNumber(10, 1, 2027) + 0.5;
  // The overview takes its dates from the clock when it is built. The clock is stopped at noon on
  // 10 January for just that call and set back before the checks, so that a failure cannot leave
  // it stopped.
  SetClock([january] { return january; });
  auto* form = new TSiloInnUtOversikt(nullptr, &movements_, 0);
  SetClock({});
  EXPECT_EQ(form->DFra->GetDayNumber(), EncodeDayNumber(1, 12, 2026));
  EXPECT_EQ(form->DTil->GetDayNumber(), EncodeDayNumber(10, 1, 2027));
  // No silo chosen: nothing can be added.
  EXPECT_FALSE(form->TBtnAdd->isEnabled());
  delete form;
}

TEST_F(SiloForms, ContentsOfNoSiloAreZerosWithoutAskingTheServer) {
  const std::int32_t s = Silo("Silo A");
  const TLeveringRecord l = Delivery(11, "Hansen", 500);
  ASSERT_TRUE(movements_.AddMovement(s, l.Header.RecNo, 250, 0, 0, 0, 0, "B", "Inn"));
  // Start values that no silo can have, so that a call which left them untouched would be noticed.
  std::int32_t d = -1, p = -1, kg = -1;
  movements_.GetSiloContents(s, d, p, kg);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(kg, 250);
  // Without a link a request would fail; silo 0 needs none.
  TLink* const link = dBLink;
  // Just EXPECT checks stand between here and the line that puts the link back. An ASSERT could
  // leave the test early and the rest of the session without a link.
  dBLink = nullptr;
  for (std::int32_t none : {0, -3}) {
    // Filled with 7 to show that the zeros are really written and not just left over.
    d = p = kg = 7;
    movements_.GetSiloContents(none, d, p, kg);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(kg, 0);
  }
  dBLink = link;
  // The other operations send nothing for record numbers of 0 or less.
  bool noWarning = true;
  std::string message = "x";
  // The silo is 0 in the first call and the delivery is 0 in the second; either is enough for a
  // plain false.
  EXPECT_FALSE(silos_.CheckFill(0, l.Header.RecNo, noWarning, message));
  EXPECT_FALSE(movements_.AddMovement(s, 0, 10, 0, 0, 0, 0, "", ""));
}

TEST_F(SiloForms, FinnInnmeldingFillsTheMovementFromTheDelivery) {
  const std::int32_t s = Silo("Silo A");
  // 812.6 kg shows the rounding: the form must fill in 813. The second delivery is there so that
  // the search has a wrong one to avoid.
  const TLeveringRecord l = Delivery(4711, "Hansen, Per", 812.6);
  Delivery(4712, "Olsen", 100);
  TSiloInnUtRecord r{};
  movements_.InitRecord(&r);
  r.SiloFp = s;
  r.SiloNavn.set("Silo A");
  r.DatoInn = NowDateTime();
  TSiloInnUtEdit* f = MovementForm(r);
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();

  // Cancelled, not a number, or no such delivery: nothing is filled.
  EXPECT_FALSE(FindWith(f, nullptr));
  EXPECT_FALSE(FindWith(f, "abc"));
  EXPECT_FALSE(FindWith(f, "999"));
  EXPECT_EQ(f->ELevering->GetStr(), "");

  ASSERT_TRUE(FindWith(f, "4711"));
  const double kg = std::round(LeveringKg(l));
  EXPECT_EQ(kg, 813);
  EXPECT_EQ(f->EKgInn->GetStr(), "813");
  EXPECT_EQ(f->EKgIgjen->GetStr(), "813");
  EXPECT_EQ(f->ELevering->GetStr(), "4711 AROMA Hansen, Per");
  // rfind with position 0 tests for a beginning. What follows the name is not compared, but the
  // whole text must keep within 60 characters.
  EXPECT_EQ(f->EInfo->GetStr().rfind("Delivery added by Administrator Account ", 0), 0u)
      << f->EInfo->GetStr();
  EXPECT_LE(f->EInfo->GetStr().size(), 60u);
  f->OKBtn->click();
  Settle();
  // The form was opened on a record that had not been written, so the save makes it the first
  // movement in the table.
  const TSiloInnUtRecord m = Stored<TSiloInnUtRecord>(movements_, 1);
  EXPECT_EQ(m.LeveringFp, l.Header.RecNo);
  EXPECT_EQ(m.SiloFp, s);
  EXPECT_EQ(m.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(m.Undergruppe.get(), "AROMA");
  EXPECT_EQ(m.ProdusentNavn.get(), "Hansen, Per");
  EXPECT_EQ(m.KgInn, kg);
  EXPECT_EQ(m.KgIgjen, kg);
}

TEST_F(SiloForms, EmptyingASiloSendsTheChosenDescription) {
  struct TCase {
    bool Dispose;
    const char* Lan1;
    const char* Lan2;
  };
  const TCase cases[] = {
      {false, "Rest 1235 tømt av Administrator Account",
       "Remaining 1235 emptied by Administrator Account"},
      {true, "Rest 1235 vraket av Administrator Account",
       "Remaining 1235 disposed by Administrator Account"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lan2);
    // Silo number 0 is enough here, since this dialog is asked for its text and never confirmed.
    // 1234.6 kg are named as 1235.
    TSiloEmptyOrTransfer dlg(nullptr, 0, "Silo A", 1234.6);
    EXPECT_TRUE(dlg.RTom->isChecked());  // the default
    if (c.Dispose) dlg.RVrak->setChecked(true);
    // The text is made when it is asked for, in the language of that moment, so one open dialog
    // can be checked in both.
    CurrentLan = 1;
    EXPECT_EQ(dlg.Description(), c.Lan1);
    CurrentLan = 2;
    EXPECT_EQ(dlg.Description(), c.Lan2);
  }
  // OK empties the silo on the server.
  const std::int32_t s = Silo("Silo A");
  const TLeveringRecord l = Delivery(12, "Hansen", 500);
  ASSERT_TRUE(movements_.AddMovement(s, l.Header.RecNo, 300, 0, 0, 0, 0, "", "Inn"));
  auto* dlg = new TSiloEmptyOrTransfer(nullptr, s, "Silo A", 300);
  dlg->RVrak->setChecked(true);
  dlg->show();
  Settle();
  QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
  Settle();
  const TSiloInnUtRecord m = Stored<TSiloInnUtRecord>(movements_, 1);
  // Disposing of the contents empties the silo just as the default choice does: no kg left, a date
  // out on the movement, and the silo's own KgNa back to 0. The choice changes the description.
  EXPECT_EQ(m.KgIgjen, 0);
  EXPECT_GT(m.DatoUt, 0);
  EXPECT_EQ(Stored<TSiloRecord>(silos_, s).KgNa, 0);
}

TEST_F(SiloForms, MovementScreensFitTheScreenInEveryLanguage) {
  const std::int32_t s = Silo("Silo A");
  for (int lan = 1; lan <= 3; ++lan) {
    // Set before the screens are built, so that each round measures them with the texts of its own
    // language. Both are deleted before the next round.
    CurrentLan = static_cast<std::uint16_t>(lan);
    SCOPED_TRACE(lan);
    auto* overview = new TSiloInnUtOversikt(nullptr, &movements_, s);
    overview->show();
    Settle();
    for (const TLayoutFault& f : CheckFormLayout(overview, "SiloInnUtOversikt", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << f.Text();
    TSiloInnUtRecord r{};
    movements_.InitRecord(&r);
    TSiloInnUtEdit* edit = MovementForm(r);
    ASSERT_NE(edit, nullptr);
    edit->ShowForm();
    Settle();
    for (const TLayoutFault& f : CheckFormLayout(edit, "SiloInnUtEdit", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << f.Text();
    delete edit;
    delete overview;
  }
  // CurrentLan is global, and the English texts expected in other tests need language 2.
  CurrentLan = 2;
}

TEST_F(SiloForms, ANewUserAddsASiloFillsItFromADeliveryAndEmptiesIt) {
  const TLeveringRecord l = Delivery(3001, "Hansen", 640);
  // A reception clerk: level 3, fruit reception.
  TUserRecord u{};
  TdbView* users = TableList.Find("USER");
  (void)users;
  std::int32_t usersTable = 0;
  {
    const auto lines = BindByName("USER");
    ASSERT_FALSE(lines.empty());
    usersTable = std::stoi(lines[0]);
  }
  u.Header.Flags = RecFlagActive;
  u.Code.set("clerk");
  u.Password.set("Clerk-Pw-1");
  u.Name.set("Kari Mottak");
  u.Level = 3;
  // One character per access area; a '1' at index 1 opens area 2 and leaves the others closed.
  std::string access(UserAccessAreas, '0');
  access[1] = '1';  // area 2
  u.Access.set(access);
  ASSERT_TRUE(dBLink->WriteRecord(usersTable, &u, sizeof u, 1));

  const bool ran = AsUser("clerk", "Clerk-Pw-1", [&] {
    // The silo, made in the silo form.
    TSiloRecord sr{};
    silos_.InitNewRecord("", &sr, nullptr);
    TSiloEdit* se = SiloForm(sr);
    ASSERT_NE(se, nullptr);
    se->ShowForm();
    Settle();
    se->ENavn->SetStr("Silo Nord");
    se->EStorrelse->SetStr("20000");
    se->OKBtn->click();
    Settle();
    // The save gives the record its number, which is found again by name; 0 or less would mean
    // that the silo was not stored.
    const std::int32_t silo = silos_.FindByName("Silo Nord");
    ASSERT_GT(silo, 0);

    // The movement, from the delivery found by its number.
    auto* overview = new TSiloInnUtOversikt(nullptr, &movements_, silo);
    overview->show();
    Settle();
    EXPECT_TRUE(overview->TBtnAdd->isEnabled());
    TSiloInnUtRecord mr{};
    // The overview's filter text carries the chosen silo into the new record. This is how a
    // movement added from the overview gets its silo number and name without the user entering
    // them.
    movements_.InitNewRecord(overview->FilterText(), &mr, overview->View);
    EXPECT_EQ(mr.SiloFp, silo);
    EXPECT_EQ(mr.SiloNavn.get(), "Silo Nord");
    TSiloInnUtEdit* me = MovementForm(mr);
    ASSERT_NE(me, nullptr);
    me->ShowForm();
    Settle();
    ASSERT_TRUE(FindWith(me, "3001"));
    me->OKBtn->click();
    Settle();

    // Listed in the overview of the silo.
    overview->BtnOppdater->click();
    ASSERT_EQ(overview->View->LineCount(), 1);
    EXPECT_NE(overview->View->LineText(0).find("Hansen"), std::string::npos);
    std::int32_t deliveriesIn = 0, producers = 0, kg = 0;
    movements_.GetSiloContents(silo, deliveriesIn, producers, kg);
    // The contents come as whole kg, so the delivery's kg are rounded before the comparison.
    EXPECT_EQ(kg, static_cast<std::int32_t>(std::round(LeveringKg(l))));

    // Emptied.
    auto* dlg = new TSiloEmptyOrTransfer(nullptr, silo, "Silo Nord", kg);
    dlg->show();
    Settle();
    QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
    Settle();
    movements_.GetSiloContents(silo, deliveriesIn, producers, kg);
    EXPECT_EQ(deliveriesIn, 0);
    EXPECT_EQ(kg, 0);
    overview->BtnOppdater->click();
    // An emptied movement no longer stands in the silo's overview once it has been read again.
    EXPECT_EQ(overview->View->LineCount(), 0);
    delete overview;
  });
  EXPECT_TRUE(ran);
}

// The line a save puts into the silo overview is the line "Oppdater" then
// shows: for a silo made with "+" (counted in the status bar) and for one
// changed from its line.
TEST_F(SiloForms, TheLineAfterASaveIsTheLineAfterOppdater) {
  const std::int32_t nord = Silo("Silo Nord", 10000);
  Silo("Silo Vest", 8000);
  auto* overview = new TSiloOversikt(nullptr, &silos_);
  overview->show();
  Settle();
  ASSERT_EQ(overview->View->LineCount(), 2);

  QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(testsupport::TypeAndSave<TSiloEdit>({{"ENavn", "Silo Sor"}, {"EStorrelse", "15000"}}))
      << LastMessage();
  const std::int32_t added = silos_.FindByName("Silo Sor");
  ASSERT_GT(added, 0);
  // The status bar counts the new line ("Line n of 3", the new line chosen).
  EXPECT_TRUE(overview->StatusPanels[0]->text().endsWith(" 3"))
      << overview->StatusPanels[0]->text().toStdString();
  // Changes the silo through its own line, so this save must replace a line, where the one before
  // had to add one.
  ASSERT_TRUE(testsupport::ChangeFromLine<TSiloEdit>(*overview->View, nord, {{"EStorrelse", "12000"}}))
      << LastMessage();

  // Both lines are taken before the click on Oppdater, which reads the list again. Compared
  // afterwards, they show whether the line built at the save equals the one from the server.
  const std::string savedNew = testsupport::LineOf(*overview->View, added);
  const std::string savedChanged = testsupport::LineOf(*overview->View, nord);
  EXPECT_EQ(testsupport::LinesOf(*overview->View, added), 1);
  QTest::mouseClick(overview->BtnOppdater, Qt::LeftButton);
  Settle();
  EXPECT_EQ(overview->View->LineCount(), 3);
  EXPECT_EQ(savedNew, testsupport::LineOf(*overview->View, added));
  EXPECT_EQ(savedChanged, testsupport::LineOf(*overview->View, nord));
  // Two equal lines could both still show the old size of 10000; the 12 of 12000 shows that the
  // change has arrived.
  EXPECT_NE(savedChanged.find("12"), std::string::npos) << savedChanged;
}

}  // namespace

// The price group of a movement filled from a delivery: a cancelled chooser
// keeps it, the chooser's remove-choice clears it.
TEST_F(SiloForms, ThePriceGroupChooserCancelledKeepsTheGroupAndRemoveChoiceClearsIt) {
  auto g = std::make_unique<TPrisGruppeRecord>();
  priceGroups_.InitRecord(g.get());
  g->Hovedgruppe.set("EPLE");
  g->Navn.set("Eple klasse 1");
  ASSERT_TRUE(priceGroups_.WriteRecord(g.get()));
  const TLeveringRecord l = Delivery(4711, "Hansen, Per", 500);
  TSiloInnUtRecord r{};
  movements_.InitRecord(&r);
  r.SiloFp = Silo("Silo A");
  r.SiloNavn.set("Silo A");
  r.LeveringFp = l.Header.RecNo;
  r.Hovedgruppe.set("EPLE");
  // The price group is held twice in a movement, as record number and as name. Both are set here,
  // and both must be empty at the end.
  r.PrisGruppeFp = g->Header.RecNo;
  r.PrisGruppeNavn.set("Eple klasse 1");
  TSiloInnUtEdit* f = MovementForm(r);
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();

  // Closes the chooser without a choice. This must not be taken for choosing nothing, which is
  // what BtnRemove stands for below.
  WhenModal<TdbSelectForm>([](TdbSelectForm* d) { d->CloseBtn->click(); });
  QTest::mouseClick(f->BtnPrisGruppe, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->Current().PrisGruppeFp, g->Header.RecNo);

  WhenModal<TdbSelectForm>([](TdbSelectForm* d) { d->BtnRemove->click(); });
  QTest::mouseClick(f->BtnPrisGruppe, Qt::LeftButton);
  Settle();
  // After the removal the button no longer shows the name, and the save that follows must store
  // the cleared group rather than the one the form was opened with.
  EXPECT_EQ(f->BtnPrisGruppe->text().toStdString().find("Eple klasse 1"), std::string::npos);
  f->OKBtn->click();
  Settle();
  const TSiloInnUtRecord m = Stored<TSiloInnUtRecord>(movements_, 1);
  EXPECT_EQ(m.PrisGruppeFp, 0);
  EXPECT_EQ(m.PrisGruppeNavn.get(), "");
}
