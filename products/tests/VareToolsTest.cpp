// The item tools against a real StandInServer: the mass changes over the
// marked lines (an item locked by another session is skipped), the price
// tools, scrapping, the dialogs with "Oppdater" boxes and the item export
// to the accounting system.

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "codes/CodeTableForms.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "products/VareEdit.h"
#include "products/VareOversikt.h"
#include "products/VareTools.h"
#include "records/products/VareBookRecord.h"
#include "products/tests/VareFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::ReadFile;

using testsupport::MarkLines;
using testsupport::Settle;

class VareTools : public varetest::VareFixture {
 protected:
  void AddTables() override {
    VareFixture::AddTables();
    UseTable(dBVareJustering, justering_);
  }
  void AfterBind() override {
    VareFixture::AfterBind();
    InstallOverviewForms();
    LoginProfile.Access[AccessVarelager] = true;
    QDesktopServices::setUrlHandler("file", &catcher_, "open");
  }
  void BeforeClose() override {
    QDesktopServices::unsetUrlHandler("file");
    AccountingType = kAccNone;
    VareFixture::BeforeClose();
  }

  std::int32_t Item(const std::string& nr, const std::function<void(TVareRecord&)>& fill) {
    TVareRecord r = NewItem(nr, "Vare " + nr);
    fill(r);
    return Store(r);
  }
  TVareOversikt* Open() {
    auto* o = new TVareOversikt(nullptr, &vare_, 0, 1, 1, 0, 0, 0, "");
    o->show();
    Settle();
    return o;
  }
  static std::string LineOf(TVareOversikt* o, std::int32_t fp) {
    std::int32_t line = -1;
    return o->View->FindFp(fp, line) ? o->View->LineText(line) : std::string();
  }
  TdBVareJustering justering_;
  testsupport::UrlCatcher catcher_;
};

// "Sett pris ut" over three marked items: the markup stays, the price in
// follows; an item locked by another session is left alone, and the lines
// of the changed items show the new price.
// Chooses the item of the overview's tools menu named Name, as the user does.
void Choose(TVareOversikt* o, const char* Name) {
  auto* item = o->ToolsMenu->findChild<QAction*>(Name);
  ASSERT_NE(item, nullptr) << Name;
  ASSERT_TRUE(item->isEnabled()) << Name;
  item->trigger();
}

TEST_F(VareTools, PriceOutOverMarkedSkipsLockedItem) {
  const std::int32_t a = Item("A", [](TVareRecord& r) {
    r.Paaslag = 25;
    r.Tillegg1 = 4;
    r.Tillegg3 = 6;
  });
  const std::int32_t b = Item("B", [](TVareRecord& r) { r.PrisUt = 10; });
  const std::int32_t c = Item("C", [](TVareRecord& r) { r.Paaslag = 25; });
  TVareOversikt* o = Open();

  // Another workstation holds item B.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> other = LogIn(socket, "admin", AdminPassword);
  ASSERT_NE(other, nullptr);
  TVareRecord held{};
  ASSERT_TRUE(other->ReadRecord(vare_.TableNo, b, 1, &held, VareRecordSize));

  MarkLines(*o->View, {a, b, c});
  EXPECT_EQ(o->ApplyPriceOut(125), 2);
  // The user is told that one item was skipped.
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "1 records were locked and not changed");
  const TVareRecord ra = Stored(a), rb = Stored(b), rc = Stored(c);
  EXPECT_DOUBLE_EQ(ra.PrisUt, 125);
  EXPECT_DOUBLE_EQ(ra.PrisInn, 90);  // sum in 100 less the add-ons
  EXPECT_DOUBLE_EQ(ra.Paaslag, 25);
  EXPECT_DOUBLE_EQ(rb.PrisUt, 10);
  EXPECT_DOUBLE_EQ(rc.PrisInn, 100);
  EXPECT_NE(LineOf(o, a).find("125,00"), std::string::npos) << LineOf(o, a);
  EXPECT_EQ(LineOf(o, b).find("125,00"), std::string::npos);
  // The saved items are no longer locked: another session may take them.
  TVareRecord again{};
  EXPECT_TRUE(other->ReadRecord(vare_.TableNo, a, 1, &again, VareRecordSize));
  EXPECT_NE(again.Header.Flags & 2, 0);
}

// "Sett pris pr kg" with kg per unit 0 and "Sett Inn-pris"; a price that is
// no number changes nothing.
TEST_F(VareTools, PricePerKgAndPriceIn) {
  const std::int32_t a = Item("A", [](TVareRecord& r) {
    r.KgPrEnhet = 0;
    r.Tillegg2 = 5;
    r.PrisUt = 70;
  });
  const std::int32_t b = Item("B", [](TVareRecord& r) {
    r.KgPrEnhet = 2;
    r.Paaslag = 100;
  });
  TVareOversikt* o = Open();
  MarkLines(*o->View, {a, b});
  EXPECT_EQ(o->ApplyPricePerKg(20), 2);
  EXPECT_DOUBLE_EQ(Stored(a).PrisUt, 0);
  EXPECT_DOUBLE_EQ(Stored(a).PrisInn, -5);
  EXPECT_DOUBLE_EQ(Stored(b).PrisUt, 40);
  EXPECT_DOUBLE_EQ(Stored(b).PrisInn, 20);

  MarkLines(*o->View, {b});
  EXPECT_EQ(o->ApplyPriceIn(30), 1);
  EXPECT_DOUBLE_EQ(Stored(b).PrisInn, 30);
  EXPECT_DOUBLE_EQ(Stored(b).PrisUt, 60);

  testsupport::OnNextModal([](QWidget* w) {
    auto edits = w->findChildren<QLineEdit*>();
    ASSERT_FALSE(edits.empty());
    edits.front()->setText("tolv");
    static_cast<QDialog*>(w)->accept();
  });
  o->SetPriceIn();
  Settle();
  EXPECT_DOUBLE_EQ(Stored(b).PrisInn, 30);
}

// Scrapping 3 of 10: 7 left, an adjustment of kind 2 with the reason, and
// the item's lock given back.
TEST_F(VareTools, ScrapLeavesSevenAndAnAdjustment) {
  const std::int32_t a = Item("A", [](TVareRecord& r) {
    r.PaaLager = 10;
    r.PrisInn = 12;
  });
  TVareOversikt* o = Open();
  MarkLines(*o->View, {a});
  testsupport::WhenModal<TKasserEnkelDlg>([](TKasserEnkelDlg* d) {
    EXPECT_EQ(d->EAntall->text().toStdString(), "1");
    EXPECT_EQ(d->LUnit->text().toStdString(), "Kasse");
    EXPECT_EQ(d->windowTitle().toStdString(), "Kasser Vare A");
    EXPECT_EQ(d->Reason(), "");
    d->EAntall->setText("3");
    d->MAnmerk->setPlainText("Råte");
    d->BtnOK->click();
  });
  Choose(o, "MenuKasser");
  Settle();
  EXPECT_EQ(Stored(a).PaaLager, 7);
  TVareJusteringRecord j{};
  ASSERT_TRUE(link_->ReadRecord(justering_.TableNo, 1, 0, &j, VareJusteringRecordSize));
  EXPECT_EQ(j.VareFp, a);
  EXPECT_EQ(j.Foer, 10);
  EXPECT_EQ(j.Endring, -3);
  EXPECT_EQ(j.Type, JusteringKassering);
  EXPECT_EQ(j.Grunn.get(), "Råte");
  EXPECT_DOUBLE_EQ(j.Pris, 12);
  // No lock is left behind.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> other = LogIn(socket, "admin", AdminPassword);
  ASSERT_NE(other, nullptr);
  TVareRecord r{};
  ASSERT_TRUE(other->ReadRecord(vare_.TableNo, a, 1, &r, VareRecordSize));
  EXPECT_NE(r.Header.Flags & 2, 0);
}

// The accounting codes: OK with no box ticked warns and keeps the dialog
// open; then only the ticked fields reach the marked items.
TEST_F(VareTools, AccountingCodesOnlyTickedFields) {
  const std::int32_t a = Item("A", [](TVareRecord& r) {
    r.MvaProsent = 15;
    r.Konto.set("3000");
  });
  const std::int32_t b = Item("B", [](TVareRecord& r) { r.Konto.set("3100"); });
  TVareOversikt* o = Open();
  MarkLines(*o->View, {a, b});
  bool stayedOpen = false;
  testsupport::WhenModal<TVareToolDlg>([this, &stayedOpen](TVareToolDlg* d) {
    auto* ok = d->findChild<QPushButton*>("BtnOK");
    ok->click();
    stayedOpen = d->isVisible() && ui_.Messages.size() == 1 &&
                 ui_.Messages[0].text.find("Ingen felter er valgt") != std::string::npos;
    EXPECT_EQ(d->findChild<QLineEdit*>("EMva")->text().toStdString(), "15");
    d->findChild<QLineEdit*>("EMva")->setText("25");
    d->findChild<QLineEdit*>("EKonto")->setText("9999");
    d->findChild<QCheckBox*>("CMva")->setChecked(true);
    ok->click();
  });
  o->SetAccounting();
  Settle();
  EXPECT_TRUE(stayedOpen);
  EXPECT_DOUBLE_EQ(Stored(a).MvaProsent, 25);
  EXPECT_DOUBLE_EQ(Stored(b).MvaProsent, 25);
  EXPECT_EQ(Stored(a).Konto.get(), "3000");
  EXPECT_EQ(Stored(b).Konto.get(), "3100");
}

// Days good: a number above 0 goes to every marked item; anything else
// gives the error and changes nothing.
TEST_F(VareTools, DaysGood) {
  const std::int32_t a = Item("A", [](TVareRecord& r) { r.Holdbarhet = 3; });
  const std::int32_t b = Item("B", [](TVareRecord&) {});
  TVareOversikt* o = Open();
  MarkLines(*o->View, {a, b});
  for (const char* answer : {"0", "x"}) {
    testsupport::OnNextModal([answer](QWidget* w) {
      w->findChildren<QLineEdit*>().front()->setText(answer);
      static_cast<QDialog*>(w)->accept();
    });
    o->SetDaysGood();
    Settle();
    EXPECT_EQ(Stored(b).Holdbarhet, 0) << answer;
  }
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_NE(ui_.Messages[1].text.find("x"), std::string::npos);
  testsupport::OnNextModal([](QWidget* w) {
    w->findChildren<QLineEdit*>().front()->setText("21");
    static_cast<QDialog*>(w)->accept();
  });
  o->SetDaysGood();
  Settle();
  EXPECT_EQ(Stored(a).Holdbarhet, 21);
  EXPECT_EQ(Stored(b).Holdbarhet, 21);
}

// The export file for Duett and Uni Micro, and no file for a system
// without an item export.
TEST_F(VareTools, ExportFileForAccounting) {
  const std::int32_t a = Item("A-1", [](TVareRecord& r) {
    r.Navn.set("Eple; raud");
    r.Enhet.set("Kasse");
    r.PrisInn = 12.5;
    r.PrisUt = 20;
    r.Konto.set("3000");
    r.MvaKode.set("31");
    r.PaaLager = 7;
  });
  const std::int32_t b = Item("B-2", [](TVareRecord& r) {
    r.Navn.set("Pære");
    r.EksportVareNr.set("EXP-2");
    r.PrisUt = 1.25;
  });
  TVareOversikt* o = Open();
  MarkLines(*o->View, {a, b});

  AccountingType = kAccNone;
  EXPECT_EQ(o->ExportToAccounting(), "");
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Valgt økonomisystem støtter ikke vareeksport");

  AccountingType = kAccDuett;
  const std::string duett = o->ExportToAccounting();
  ASSERT_FALSE(duett.empty());
  const std::string name = std::filesystem::path(duett).filename().string();
  EXPECT_EQ(name.rfind("VareEksport", 0), 0u) << name;
  EXPECT_EQ(std::filesystem::path(duett).parent_path().filename().string(), "FAKTURA");
  EXPECT_EQ(ReadFile(duett),
            "Varenummer;VareNavn;Enhet;Type;KostPris;SalgsPris\r\n"
            "\"A-1\";\"Eple; raud\";\"Kasse\";1;12.50;20.00\r\n"
            "\"EXP-2\";\"P\xE6re\";\"Kasse\";1;0.00;1.25\r\n");
  EXPECT_FALSE(catcher_.urls.empty());

  AccountingType = kAccUniMicro;
  const std::string uni = o->ExportToAccounting();
  ASSERT_FALSE(uni.empty());
  const std::string text = ReadFile(uni);
  const std::string first = text.substr(0, text.find("\r\n"));
  EXPECT_EQ(first, "70,A-1,Eple. raud,Kasse,3000,0,31,,,20.00,12.50,0,0,0,7,0,,,0,0");
  EXPECT_EQ(std::count(first.begin(), first.end(), ','), 19);
}

// "Sett gruppe" and "Sett Lager": the chosen codes on every marked item.
TEST_F(VareTools, GroupAndLocationCodes) {
  AddCode("V1", "EMB", "Emballasje");
  AddCode("VL", "K2", "Kjøl 2");
  const std::int32_t a = Item("A", [](TVareRecord& r) { r.UnderGruppe.set("GAMMEL"); });
  const std::int32_t b = Item("B", [](TVareRecord&) {});
  TVareOversikt* o = Open();
  MarkLines(*o->View, {a, b});
  testsupport::OnNextModal([](QWidget* w) {
    auto* d = dynamic_cast<TFKVelg2*>(w);
    ASSERT_NE(d, nullptr);
    d->FKLookup1->SetItem("EMB");
    d->BtnOK->click();
  });
  Choose(o, "MenuGroup");
  Settle();
  EXPECT_EQ(Stored(a).HovedGruppe.get(), "EMB");
  EXPECT_EQ(Stored(a).UnderGruppe.get(), "");
  EXPECT_EQ(Stored(b).HovedGruppe.get(), "EMB");
  testsupport::OnNextModal([](QWidget* w) {
    auto* d = dynamic_cast<TFKVelg1*>(w);
    ASSERT_NE(d, nullptr);
    d->FKLookup1->SetItem("K2");
    d->BtnOK->click();
  });
  o->SetLocation();
  Settle();
  EXPECT_EQ(Stored(a).Lokasjon.get(), "K2");
  EXPECT_EQ(Stored(b).Lokasjon.get(), "K2");
  // Cancel changes nothing.
  testsupport::OnNextModal([](QWidget* w) {
    auto* d = dynamic_cast<TFKVelg1*>(w);
    ASSERT_NE(d, nullptr);
    d->BtnCancel->click();
  });
  Choose(o, "MenuMainOrder");
  Settle();
  EXPECT_EQ(Stored(a).HovedOrdre.get(), "");
}

}  // namespace
