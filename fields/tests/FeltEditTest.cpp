// The field edit form against a real StandInServer: a new user enters a
// field of a one-year culture, of a kind whose area comes from the
// distances and of a kind with rootstock, the controls following the fruit
// kind; the save checks at their year bounds; the figures the form
// computes while the user types; the form fits the screen in every
// language.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "fields/FeltEdit.h"
#include "fields/FeltScreens.h"
#include "fields/MyFelt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Whether the user can change the control.
bool Editable(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly() && e->isEnabled();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEnabled();
  return w->isEnabled();
}

std::int32_t Day(int D, int M, int Y) { return EncodeDayNumber(D, M, Y); }

class FeltEdit : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBFelt, fields_);
  }
  void AfterBind() override {
    InstallEditForms();
    InstallPrintDialogs();
    RegisterFeltScreens();
    // The fruit kinds: a one-year culture, a kind whose area comes from the
    // distances, and one with rootstock (which also takes its area from the
    // distances).
    Kind("JORDBAER", 0, 1);
    Kind("BRINGEBAER", 2, 15);
    Kind("EPLE", 3, 25);
    // A kind whose code gives neither culture kind nor lifetime.
    Kind("UKJENT", 0, 0);
  }

  void BeforeClose() override { TdbView::SetPrintUi(nullptr); }

  void Kind(const std::string& Code, std::int16_t Culture, std::int16_t Lifetime) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set("F1");
    fk->Code.set(Code);
    fk->Name.set(Code);
    fk->Int187 = Culture;
    fk->Int189 = Lifetime;
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // The form of a new field of member 7 (record number 3), planted on
  // Planted, shown.
  TFeltEdit* NewField(std::int32_t Planted) {
    TFeltRecord r{};
    std::memset(&r, 0, sizeof r);
    fields_.InitRecord(&r);
    r.MedlemsNr = 7;
    r.MedlemFp = 3;
    r.PlanteDato = Planted;
    r.RyddaDato = Day(1, 12, 2045);
    auto* f = dynamic_cast<TFeltEdit*>(fields_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    f->OnEditSaved = [this](QObject*, TdBEdit* e) { savedFp_ = HeaderRecNo(e->EditRecord()); };
    f->ShowForm();
    Settle();
    return f;
  }

  // The user picks a fruit kind.
  static void PickKind(TFeltEdit* f, const std::string& Code) {
    testsupport::ChooseCode(f->FKHovedGruppe, Code);
    Settle();
  }

  static void Type(QLineEdit* e, const std::string& Text) {
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(Text));
  }

  TdBFK codes_{nullptr};
  TdBFelt fields_{nullptr};
  std::int32_t savedFp_ = 0;
};

TEST_F(FeltEdit, ANewUserEntersAFieldOfEachCultureKind) {
  struct TCase {
    const char* Kind;
    bool OneYear, FromDistances, Rootstock;
    std::int32_t Removal;  // what the kind sets for planting on 1.5.2024
  };
  const TCase cases[] = {
      {"JORDBAER", true, false, false, Day(30, 12, 2024)},
      {"BRINGEBAER", false, true, false, Day(31, 12, 2024 + 15)},
      {"EPLE", false, true, true, Day(31, 12, 2024 + 25)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    TFeltEdit* f = NewField(Day(1, 5, 2024));
    ASSERT_NE(f, nullptr);
    // Figures typed before the kind is chosen.
    f->ETreAvstand->SetFloat(2);
    f->EAntall->SetInt(40);
    PickKind(f, c.Kind);
    EXPECT_EQ(f->DRydda->GetDayNumber(), c.Removal);
    EXPECT_EQ(Editable(f->DRydda), !c.OneYear);
    for (QWidget* w : {static_cast<QWidget*>(f->ETreAvstand), static_cast<QWidget*>(f->ERadAvstand),
                       static_cast<QWidget*>(f->EAntall), static_cast<QWidget*>(f->ERadMeter)})
      EXPECT_EQ(Editable(w), c.FromDistances) << w->objectName().toStdString();
    EXPECT_EQ(Editable(f->EAreal), !c.FromDistances);
    EXPECT_EQ(Editable(f->FKStamme), c.Rootstock);
    if (!c.FromDistances) {
      // The distances are emptied and the area is typed.
      EXPECT_EQ(f->ETreAvstand->GetFloat(), 0);
      EXPECT_EQ(f->EAntall->GetInt(), 0);
      Type(f->EAreal, "2,5");
    } else {
      Type(f->ETreAvstand, "1,5");
      Type(f->ERadAvstand, "4");
      Type(f->EAntall, "500");
      EXPECT_DOUBLE_EQ(f->EAreal->GetFloat(), 3.0);     // 1.5 x 4 x 500 / 1000
      EXPECT_DOUBLE_EQ(f->ERadMeter->GetFloat(), 750.0);  // 500 x 1.5
    }
    f->FKUnderGruppe->SetItem("SORT1");
    f->EFeltNavn->SetStr(std::string("Felt ") + c.Kind);
    if (c.Rootstock) {
      // Without rootstock the save is refused and the rootstock asked for.
      savedFp_ = 0;
      f->OKBtn->click();
      Settle();
      // The message names the code list of the rootstocks.
      EXPECT_EQ(LastMessage(),
                "Root system missing (the rootstocks are the code list Fil → Oppsett → "
                "Forkortelser/Grupper → Stamme)");
      EXPECT_EQ(savedFp_, 0);
      EXPECT_TRUE(f->isVisible());
      f->FKStamme->SetItem("M9");
    }
    savedFp_ = 0;
    QPointer<TFeltEdit> guard(f);
    f->OKBtn->click();
    Settle();
    ASSERT_GT(savedFp_, 0);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    const TFeltRecord s = Stored<TFeltRecord>(fields_, savedFp_);
    EXPECT_EQ(s.Hovedgruppe.get(), c.Kind);
    EXPECT_EQ(s.Undergruppe.get(), "SORT1");
    EXPECT_EQ(s.FeltNavn.get(), std::string("Felt ") + c.Kind);
    EXPECT_EQ(s.MedlemFp, 3);
    EXPECT_EQ(s.PlanteDato, Day(1, 5, 2024));
    EXPECT_EQ(s.RyddaDato, c.Removal);
    EXPECT_EQ(s.Grunnstamme.get(), c.Rootstock ? "M9" : "");
    if (c.FromDistances) {
      EXPECT_DOUBLE_EQ(s.Areal, 3.0);
      EXPECT_EQ(s.AntallTre, 500);
      EXPECT_DOUBLE_EQ(s.TreAvstand, 1.5);
      EXPECT_DOUBLE_EQ(s.RadAvstand, 4.0);
    } else {
      EXPECT_DOUBLE_EQ(s.Areal, 2.5);
      EXPECT_EQ(s.AntallTre, 0);
    }
  }
}

// The removal date as the user meets it: choosing the fruit kind counts its
// lifetime from the planting year (a kind without one twenty years, not
// none); a planting date typed afterwards takes the removal date along,
// unless the user typed that himself; before a kind is chosen it stays.
TEST_F(FeltEdit, TheRemovalDateFollowsTheFruitKindAndThePlantingYear) {
  TFeltEdit* f = NewField(TodayDayNumber());
  ASSERT_NE(f, nullptr);
  auto typeDate = [&](TMyDate* Box, const char* Digits) {
    QApplication::setActiveWindow(f);
    Box->setFocus();
    Box->selectAll();
    QTest::keyClicks(Box, Digits);
    EXPECT_TRUE(testsupport::LeaveField(Box)) << Box->objectName().toStdString();
  };
  typeDate(f->DPlanta, "01052018");
  EXPECT_EQ(f->DRydda->GetDayNumber(), Day(1, 12, 2045)) << "no kind yet: as it was";
  PickKind(f, "EPLE");
  EXPECT_EQ(f->DRydda->GetDayNumber(), Day(31, 12, 2043));
  typeDate(f->DPlanta, "01052020");
  EXPECT_EQ(f->DRydda->GetDayNumber(), Day(31, 12, 2045));
  PickKind(f, "UKJENT");
  EXPECT_EQ(f->DRydda->GetDayNumber(), Day(31, 12, 2040));
  PickKind(f, "EPLE");
  EXPECT_EQ(f->DRydda->GetDayNumber(), Day(31, 12, 2045));
  // A removal date of the user's own stays when the planting date changes.
  typeDate(f->DRydda, "31122040");
  typeDate(f->DPlanta, "01052019");
  EXPECT_EQ(f->DRydda->GetDayNumber(), Day(31, 12, 2040));

  f->FKUnderGruppe->SetItem("AROMA");
  f->FKStamme->SetItem("M9");
  Type(f->ETreAvstand, "1,5");
  Type(f->ERadAvstand, "4");
  Type(f->EAntall, "500");
  savedFp_ = 0;
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_GT(savedFp_, 0) << LastMessage();
  const TFeltRecord s = Stored<TFeltRecord>(fields_, savedFp_);
  EXPECT_EQ(s.PlanteDato, Day(1, 5, 2019));
  EXPECT_EQ(s.RyddaDato, Day(31, 12, 2040));
}

TEST_F(FeltEdit, TheUseOfThisYearsCropIsShownAndStoredAsClicked) {
  TFeltEdit* f = NewField(Day(1, 5, 2024));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->RKonsum->isChecked()) << "a new field is for consumption";
  PickKind(f, "JORDBAER");
  Type(f->EAreal, "2");
  f->FKUnderGruppe->SetItem("SORT1");
  QTest::mouseClick(f->RIndustri, Qt::LeftButton);
  savedFp_ = 0;
  f->OKBtn->click();
  Settle();
  ASSERT_GT(savedFp_, 0) << LastMessage();
  const std::int32_t fp = savedFp_;
  EXPECT_EQ(Stored<TFeltRecord>(fields_, fp).AvlingBruk, FeltBruk::Industri);

  // Opened again it shows the use; another click changes it.
  TFeltRecord r{};
  ASSERT_TRUE(fields_.ReadAndLock(fp, &r));
  auto* again = dynamic_cast<TFeltEdit*>(fields_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
  ASSERT_NE(again, nullptr);
  again->OnEditSaved = [this](QObject*, TdBEdit* e) { savedFp_ = HeaderRecNo(e->EditRecord()); };
  again->ShowForm();
  Settle();
  EXPECT_TRUE(again->RIndustri->isChecked());
  EXPECT_FALSE(again->RKonsum->isChecked());
  QTest::mouseClick(again->RNotHarvested, Qt::LeftButton);
  savedFp_ = 0;
  again->OKBtn->click();
  Settle();
  ASSERT_EQ(savedFp_, fp) << LastMessage();
  EXPECT_EQ(Stored<TFeltRecord>(fields_, fp).AvlingBruk, FeltBruk::IkkeHausta);
}

TEST_F(FeltEdit, TheSaveChecksHoldAtTheirYearBounds) {
  struct TCase {
    const char* Name;
    std::int32_t Planted, Removed;
    bool Organic;
    std::int32_t FirstOrganic;
    const char* Message;  // empty: the checks pass
  };
  const TCase cases[] = {
      {"no planting date", 0, Day(1, 12, 2040), false, 0, "Planting year missing"},
      {"planted 1899", Day(31, 12, 1899), Day(1, 12, 2040), false, 0, "Error in planting year"},
      {"planted 1900", Day(1, 1, 1900), Day(1, 12, 2040), false, 0, ""},
      {"planted 2100", Day(31, 12, 2100), Day(1, 12, 2120), false, 0, ""},
      {"planted 2101", Day(1, 1, 2101), Day(1, 12, 2120), false, 0, "Error in planting year"},
      {"removed 1899", Day(1, 5, 2020), Day(31, 12, 1899), false, 0, "Last year error"},
      {"removed 2150", Day(1, 5, 2020), Day(31, 12, 2150), false, 0, ""},
      {"removed 2151", Day(1, 5, 2020), Day(1, 1, 2151), false, 0, "Last year error"},
      {"organic from 1989", Day(1, 5, 2020), Day(1, 12, 2040), true, 1989,
       "Ecological start year incorrect"},
      {"organic from 1990", Day(1, 5, 2020), Day(1, 12, 2040), true, 1990, ""},
      {"organic from 2100", Day(1, 5, 2020), Day(1, 12, 2120), true, 2100, ""},
      {"organic from 2101", Day(1, 5, 2020), Day(1, 12, 2120), true, 2101,
       "Ecological start year incorrect"},
      {"organic after removal", Day(1, 5, 2020), Day(1, 12, 2029), true, 2030,
       "Ecological start year after removal year"},
      {"organic in the removal year", Day(1, 5, 2020), Day(1, 12, 2030), true, 2030, ""},
  };
  TFeltEdit* f = NewField(Day(1, 5, 2020));
  ASSERT_NE(f, nullptr);
  PickKind(f, "BRINGEBAER");
  f->FKUnderGruppe->SetItem("SORT1");
  Type(f->ETreAvstand, "1");
  Type(f->ERadAvstand, "3");
  Type(f->EAntall, "100");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    f->DPlanta->SetDayNumber(c.Planted);
    f->DRydda->SetDayNumber(c.Removed);
    f->CEcological->setChecked(c.Organic);
    f->EEcoStart->SetInt(c.FirstOrganic);
    const std::size_t before = MessageTexts().size();
    EXPECT_EQ(f->CheckFields(), std::string(c.Message).empty());
    if (*c.Message)
      EXPECT_EQ(LastMessage(), c.Message);
    else
      EXPECT_EQ(MessageTexts().size(), before);
  }
  // The distances are checked before the years.
  struct TDistance {
    QLineEdit* Edit;
    const char* Value;
    const char* Message;
  };
  f->DPlanta->SetDayNumber(Day(1, 5, 2020));
  f->DRydda->SetDayNumber(Day(1, 12, 2040));
  f->CEcological->setChecked(false);
  for (const TDistance& d : {TDistance{f->ERadAvstand, "0,01", "Row distance missing"},
                             TDistance{f->ETreAvstand, "0,01", "Tree distance missing"},
                             TDistance{f->EAntall, "0", "No or tree/bushers missing"}}) {
    SCOPED_TRACE(d.Message);
    const std::string old = d.Edit->text().toStdString();
    Type(d.Edit, d.Value);
    EXPECT_FALSE(f->CheckFields());
    EXPECT_EQ(LastMessage(), d.Message);
    EXPECT_TRUE(d.Edit->hasFocus() || QApplication::focusWidget() == nullptr);
    Type(d.Edit, old);
  }
  // A refused save stores nothing.
  f->DPlanta->SetDayNumber(Day(1, 1, 2101));
  savedFp_ = 0;
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(savedFp_, 0);
  EXPECT_EQ(LastMessage(), "Error in planting year");
  EXPECT_TRUE(f->isVisible());
}

TEST_F(FeltEdit, TheFormComputesStripDripAndConfirmationAsTheUserTypes) {
  TFeltEdit* f = NewField(Day(1, 5, 2022));
  ASSERT_NE(f, nullptr);
  PickKind(f, "EPLE");
  Type(f->ETreAvstand, "2");
  Type(f->EAntall, "300");  // 600 row metres
  Type(f->EVegFreeWidth, "1,5");
  EXPECT_DOUBLE_EQ(f->EVegFreeAreal->GetFloat(), 0.9);  // 600 x 1.5 / 1000
  Type(f->EDrypplpmt, "0,5");
  EXPECT_DOUBLE_EQ(f->ELPT->GetFloat(), 300.0);  // 600 x 0.5
  EXPECT_DOUBLE_EQ(f->ELPM->GetFloat(), 5.0);
  EXPECT_FALSE(Editable(f->EVegFreeAreal));
  // The expected crop typed confirms it today.
  f->DOppdatert->SetDayNumber(0);
  Type(f->EKg, "2500");
  EXPECT_EQ(f->DOppdatert->GetDayNumber(), TodayDayNumber());
  // No normal crop: "-", and "<---" gives 0.
  EXPECT_EQ(f->CNormal->text().toStdString(), "-");
  f->BtnAvling->click();
  EXPECT_EQ(f->EKg->GetInt(), 0);
  // The organic tick opens the first organic year.
  EXPECT_FALSE(Editable(f->EEcoStart));
  f->CEcological->click();
  EXPECT_TRUE(Editable(f->EEcoStart));
  f->CEcological->click();
  EXPECT_FALSE(Editable(f->EEcoStart));
  // The crop averages of a field without deliveries.
  EXPECT_EQ(f->LKgFelt->text().toStdString(), "0 kg");
  EXPECT_EQ(f->LKgSort->text().toStdString(), "0 kg");
}

TEST_F(FeltEdit, TheFieldAsTheFormHoldsItPrintsToPdf) {
  TFeltEdit* f = NewField(Day(15, 4, 2019));
  ASSERT_NE(f, nullptr);
  PickKind(f, "EPLE");
  f->FKUnderGruppe->SetItem("AROMA");
  f->FKStamme->SetItem("M9");
  f->EKvistopphav->SetStr("Njøs");
  Type(f->ETreAvstand, "1,5");
  Type(f->ERadAvstand, "4");
  Type(f->EAntall, "500");
  f->CEcological->click();
  Type(f->EEcoStart, "2021");
  f->MAnmerk->setPlainText("Nedre del av teigen");
  TFeltRecord r{};
  std::memcpy(&r, f->EditRecord(), sizeof r);
  f->FormToRecord(&r);
  r.TeigNavn.set("Storteigen");
  std::string file = "Felt";
  ASSERT_TRUE(fields_.PrintRecordToPdf(f, "Felt", file, &r, false));
  // Decimals with '.' whatever the workstation's separator.
  std::string text = pdftest::PdfText(file);
  for (char& c : text)
    if (c == ',') c = '.';
  for (const char* part : {"Storteigen", "Fruit Type", "EPLE", "AROMA", "M9", "Njøs",
                           "15.04.2019", "31.12.2044", "500", "3.0", "750.0", "2021",
                           "Nedre del av teigen"})
    EXPECT_TRUE(pdftest::Has(text, part)) << part << " in\n" << text;
}

TEST_F(FeltEdit, TheFormFitsTheScreenInEveryLanguage) {
  for (int lan = 1; lan <= 3; ++lan) {
    SCOPED_TRACE(lan);
    CurrentLan = static_cast<std::uint16_t>(lan);
    TFeltEdit* f = NewField(Day(1, 5, 2022));
    ASSERT_NE(f, nullptr);
    PickKind(f, "EPLE");
    for (const TLayoutFault& fault : CheckFormLayout(f, "FeltEdit", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << fault.Text();
    delete f;
  }
  CurrentLan = 2;
}

}  // namespace
