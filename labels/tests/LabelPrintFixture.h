#pragma once
// A real StandInServer with the tables the label printing screens use,
// layouts and deliveries written as records, and a workstation with two
// label printers whose jobs are written as PDF files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "labels/LabelPrintCommon.h"
#include "labels/MyPrintEtikett.h"
#include "records/labels/PrintEtikettRecord.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "sorting/MySortering.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/print/Print.h"

namespace labelprint {

using namespace pdftest;

using testsupport::Settle;

// Clicks the button named Name of Form as a user does; false when the form
// has no such button or it is disabled (a user could not press it).
inline bool ClickButton(QWidget* Form, const char* Name) {
  auto* button = Form->findChild<QAbstractButton*>(Name);
  if (button == nullptr || !button->isEnabled()) return false;
  button->click();
  Settle();
  return true;
}

// A job that reached a printer, and the PDF it was written to.
struct TPrintedJob {
  std::int32_t PrinterIndex = -1;
  std::int32_t Copies = 0;
  std::int32_t FirstNumber = 0;
  std::int32_t Total = 0;
  std::string LotText;
  std::string PriceGroupText;
  std::string Pdf;
};

// In bokmål, on 3 June 2024 (UTC) with a decimal comma.
class LabelPrintFixture : public testsupport::AdminSession {
 protected:
  LabelPrintFixture() { Language = 1; }

  void AddTables() override {
    UseTable(dBPrintEtikett, etikett_);
    UseTable(dBLevering, levering_);
    UseTable(dBSiloInnUt, silo_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBVare, vare_);
    UseTable(dBSortering, sortering_);
    UseTable(dBPrisGruppe, prisgruppe_);
    UseTable(dBFK, fk_);
  }

  void AfterBind() override {
    ASSERT_GT(etikett_.TableNo, 0);
    ASSERT_GT(levering_.TableNo, 0);
    LastLabelChoice() = TLabelChoice{};
    // The workstation's label printers; what is sent to them becomes a PDF.
    LabelPrinterNameSource().Set([] { return QStringList{"Etikett A", "Etikett B"}; });
    LabelPrinterSink().Set([this](const TLabelJob& Job) {
      TPrintedJob printed;
      printed.PrinterIndex = Job.PrinterIndex;
      printed.Copies = Job.Copies;
      printed.FirstNumber = Job.FirstNumber;
      printed.Total = Job.Total;
      printed.LotText = Job.LotText;
      printed.PriceGroupText = Job.PriceGroupText;
      printed.Pdf = work_.file("job" + std::to_string(jobs_.size() + 1) + ".pdf");
      const bool ok = RenderLabelJobToPdf(Job, printed.Pdf);
      jobs_.push_back(printed);
      return ok;
    });
  }

  void BeforeClose() override {
    LabelPrinterSink().Reset();
    LabelPrinterNameSource().Reset();
    LastLabelChoice() = TLabelChoice{};
  }

  // A layout for the groups that prints "<prefix><value>" of Field at
  // (5, 5); its fp.
  std::int32_t AddLayout(const std::string& Title, const std::string& SalesOrg,
                         const std::string& MainGroup, const std::string& SubGroup,
                         std::initializer_list<std::pair<int, std::string>> Fields) {
    auto r = std::make_unique<TPrintEtikettRecord>();
    etikett_.InitRecord(r.get());
    r->Tittel.set(Title);
    r->SalgOrg.set(SalesOrg);
    r->HovedGruppe.set(MainGroup);
    r->UnderGruppe.set(SubGroup);
    for (int k = 1; k <= LabelFieldCount; ++k) r->Field(k).X = r->Field(k).Y = -1;
    double y = 5;
    for (const auto& [field, prefix] : Fields) {
      r->Field(field).X = 3;
      r->Field(field).Y = y;
      r->Field(field).Prefix.set(prefix);
      y += 8;
    }
    EXPECT_TRUE(etikett_.WriteRecord(r.get())) << Title;
    return r->Header.RecNo;
  }

  // A delivery; its fp.
  std::int32_t AddDelivery(std::int32_t Number, const std::string& SalesOrg,
                           const std::string& MainGroup, const std::string& SubGroup,
                           double Crates = 10, std::int32_t MemberNo = 4711,
                           const std::string& Name = "Bonde, Berit") {
    auto r = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(r.get());
    r->LeveringNr = Number;
    r->LeveringsDato = testsupport::DateTimeOf(2024, 6, 1, 9);
    r->MedlemNr = MemberNo;
    r->ProdusentNavn.set(Name);
    r->SalgsOrg.set(SalesOrg);
    r->Hovedgruppe.set(MainGroup);
    r->Undergruppe.set(SubGroup);
    r->Enhet.set("STORKASSE");
    r->AntKasser = Crates;
    r->KgEstimert = 250;
    r->KgVegd = 0;
    EXPECT_TRUE(levering_.WriteRecord(r.get())) << Number;
    return r->Header.RecNo;
  }

  // An order of Boxes (delivered quantity) of an item text; its fp.
  std::int32_t AddOrder(double Boxes, const std::string& ItemText) {
    auto r = std::make_unique<TBestillingRecord>();
    bestilling_.InitRecord(r.get());
    r->Antall = Boxes;
    r->AntallPakket = Boxes;
    r->VareTekst.set(ItemText);
    EXPECT_TRUE(bestilling_.WriteRecord(r.get())) << ItemText;
    return r->Header.RecNo;
  }

  // Picks the lookup's item with that text as the user does; false when the
  // list does not offer it.
  static bool Pick(TDBLookup* Lookup, const std::string& Text) {
    // Opening the list fetches what it offers.
    Lookup->showPopup();
    Lookup->hidePopup();
    for (int i = 0; i < Lookup->count(); ++i) {
      if (TrimText(Lookup->ItemText(i)) != Text) continue;
      testsupport::ChooseIndex(Lookup, i);
      return true;
    }
    return false;
  }

  // The texts a lookup offers (its blank entry left out).
  static std::vector<std::string> Offered(TDBLookup* Lookup) {
    Lookup->showPopup();
    Lookup->hidePopup();
    std::vector<std::string> items;
    for (int i = 0; i < Lookup->count(); ++i)
      if (!TrimText(Lookup->ItemText(i)).empty())
        items.push_back(TrimText(Lookup->ItemText(i)));
    return items;
  }

  // Chooses a printer (index into the printer list; -1 none/default) in a
  // combo as the user does.
  static void ChoosePrinter(QComboBox* Combo, std::int32_t Index) {
    const int at = Combo->findData(Index);
    ASSERT_GE(at, 0);
    Combo->setCurrentIndex(at);
    emit Combo->activated(at);
  }

  // The text of every PDF page.
  static std::vector<std::string> Pages(const std::string& Pdf) {
    std::vector<std::string> pages;
    const int n = PdfPages(Pdf);
    for (int p = 1; p <= n; ++p) pages.push_back(PdfText(Pdf, p));
    return pages;
  }

  testsupport::FixedClock clock_{testsupport::DateTimeOf(2024, 6, 3, 10, 15)};
  testsupport::FixedFormat format_{',', '.', ':'};
  testsupport::FixedTimeZone zone_{"UTC"};
  TdBPrintEtikett etikett_;
  TdBLevering levering_;
  TdBSiloInnUt silo_;
  TdBBestilling bestilling_;
  TdBVare vare_;
  TdBSortering sortering_;
  TdBPrisGruppe prisgruppe_;
  TdBFK fk_{nullptr};
  std::vector<TPrintedJob> jobs_;
};

}  // namespace labelprint
