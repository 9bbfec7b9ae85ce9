// The counter till against a real StandInServer, offscreen: the seller picks
// items, types quantities on the digit buttons, names the buyer, chooses the
// payment and saves; the orders written and the stock booked out are read
// back from the server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/SystemFormat.h"
#include "members/MyMedlem.h"
#include "orders/KasseEditBestilling.h"
#include "orders/MyBestilling.h"
#include "orders/OrderScreens.h"
#include "orders/SalgTouch.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Drives the till through its own widgets and judges the result by what the server holds
// afterwards. AddTables hands over the four tables, AfterBind writes two items and opens the till,
// and BeforeClose takes the till down again. A test then calls Sell to fill the basket, clicks
// buyer, payment and save, and compares BasketCell, Orders and Stock with worked figures.
// Questions and messages go through ui_, so an answer has to be queued in ui_.Answers before the
// click or close that asks for it.
class SalgTouchTest : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
  }
  // The items are written before the till opens, so they are on the server when its item list is
  // filled. RegisterOrders has to come before OpenTill, which asks for the screen by its
  // registered name.
  void AfterBind() override {
    eple_ = Item("Eple Aroma", "KASSE", 100, 15);
    kasse_ = Item("Trekasse", "STK", 40, 25);
    RegisterOrders();
    till_ = OpenTill();
  }
  // The member selector is reached through the class and not through this fixture, so a lambda set
  // by one test would still be there in the next without the reset. A test may have closed the
  // till itself; till_ is then null and there is nothing left to answer or close.
  void BeforeClose() override {
    TdBMedlem::Selector().Reset();
    if (till_) {
      ui_.Answers.push_back(mrNo);  // "go back?" when lines are left
      till_->close();
      Settle();
    }
  }

  // Writes an item with 100 in stock and returns the record number that the write put into the
  // record. Tests use that number both to find the item's line in the grids and to read its stock,
  // and they count the stock down from 100.
  std::int32_t Item(const char* Name, const char* Unit, double Price, double Vat) {
    TVareRecord v{};
    v.Header.Flags = 1;
    v.Navn.set(Name);
    v.Enhet.set(Unit);
    v.VareNr.set(std::string("NR-") + Name);
    v.PrisUt = Price;
    v.MvaProsent = Vat;
    v.PaaLager = 100;
    EXPECT_TRUE(link_->WriteRecord(items_.TableNo, &v, sizeof v, kWriteEndEdit));
    return v.Header.RecNo;
  }
  // Returns the record number, which is not the member number passed in as No. An order stores
  // both: No ends up in KundeNr and the record number in MedlemFp.
  std::int32_t Member(std::int32_t No, const char* First, const char* Last) {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = No;
    m.ForNavn.set(First);
    m.EtterNavn.set(Last);
    m.Adresse.set("Fjordvegen 2\r\n5750 Odda");
    EXPECT_TRUE(link_->WriteRecord(members_.TableNo, &m, sizeof m, kWriteEndEdit));
    return m.Header.RecNo;
  }
  // Returns null when the screen can't be made or is of another class. The EXPECT here does not
  // stop a test, which is why the tests begin by asserting till_. Waiting until the window is
  // exposed makes sure that later clicks and focus changes reach a window that is really shown.
  TSalgTouch* OpenTill() {
    QWidget* w = OpenScreen("TTouchDisplaySale", nullptr, TScreenArgs{});
    auto* till = dynamic_cast<TSalgTouch*>(w);
    EXPECT_NE(till, nullptr);
    if (!till) return nullptr;
    till->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(till));
    Settle();
    return till;
  }
  // Reads the item afresh from the server, so the figure is the stock actually booked and not one
  // held by the till.
  std::int32_t Stock(std::int32_t Fp) {
    TVareRecord v{};
    EXPECT_TRUE(link_->ReadRecord(items_.TableNo, Fp, 0, &v, sizeof v));
    return v.PaaLager;
  }
  // Every order on the server, in the order written.
  std::vector<TBestillingRecord> Orders() {
    std::vector<TBestillingRecord> out;
    std::int32_t pos = 0;
    TBestillingRecord o{};
    // The guard ends the walk after 1000 reads even if ReadNext keeps succeeding, so a position
    // that never moves on can't hang the test. Records without a positive record number are left
    // out.
    for (int guard = 0; guard < 1000 && orders_.ReadNext(pos, 0, 1, &o); ++guard)
      if (o.Header.RecNo > 0) out.push_back(o);
    return out;
  }
  // Picks the item in the list and types the quantity on the digit
  // buttons (a "," typed as the system decimal separator), then "Legg til".
  void Sell(std::int32_t Fp, const std::string& Quantity) {
    testsupport::ClickLine(*till_->View1, Fp);
    // Clearing first keeps digits left from an earlier entry from being put in front of the new
    // quantity.
    QTest::mouseClick(till_->BtnClr, Qt::LeftButton);
    for (char c : Quantity) {
      if (c >= '0' && c <= '9') {
        QTest::mouseClick(till_->Btn[c - '0'], Qt::LeftButton);
      } else {
        // The digit buttons have no separator, so it is typed into the field itself. The cursor
        // goes to the end without selecting anything; a selection would be overwritten by the key.
        // "2,5" thus becomes button 2, the separator, then button 5.
        till_->EAnt->setFocus();
        till_->EAnt->end(false);
        QTest::keyClicks(till_->EAnt, QString(QChar(SystemFormat().DecimalSeparator)));
      }
    }
    ASSERT_TRUE(till_->BtnOK->isEnabled()) << "quantity " << Quantity;
    QTest::mouseClick(till_->BtnOK, Qt::LeftButton);
    Settle();
  }
  // A basket line is found by the record number of its item, which works because an item has one
  // line however often it is sold. A missing line gives a text that matches no expected cell, so
  // the failure shows what was wrong.
  std::string BasketCell(std::int32_t Fp, int Col) {
    std::int32_t line = -1;
    if (!till_->View2->FindFp(Fp, line)) return "<no line>";
    return till_->View2->Cell(line, Col);
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  std::int32_t eple_ = 0;
  std::int32_t kasse_ = 0;
  // Becomes null by itself when the till is destroyed. The closing test and BeforeClose both rely
  // on this to tell a till that is gone from one that stayed open.
  QPointer<TSalgTouch> till_;
};

TEST_F(SalgTouchTest, TheSameItemTwiceIsOneLineWithTheSummedQuantity) {
  ASSERT_TRUE(till_);
  Sell(eple_, "2");
  Sell(eple_, "3");
  ASSERT_EQ(till_->View2->LineCount(), 1);
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColAntall), "5");
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColEnhet), "KASSE");
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColVare), "Eple Aroma");
  // The base is without VAT: 5 at 100 gives 500, and 15 % on top makes the sum 575.
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColGrunnlag), FloatText(2, 500));
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColSum), FloatText(2, 575));
  Sell(kasse_, "1");
  EXPECT_EQ(till_->View2->LineCount(), 2);
  EXPECT_NE(till_->LInfo->text().toStdString().find("2 "), std::string::npos);
  // The info text adds up sums with VAT: 575 for the first item plus 40 and its 25 %, which is 50,
  // gives 625.
  EXPECT_NE(till_->LInfo->text().toStdString().find("625 kr"), std::string::npos)
      << till_->LInfo->text().toStdString();
  EXPECT_TRUE(till_->BtnSave->isEnabled());
}

// Typing in the search field brings the matching item to the top and, when
// it is the only one, shows it as the item about to be added; Enter in the
// quantity adds it.
TEST_F(SalgTouchTest, SearchingChoosesTheOnlyMatchAndEnterAddsIt) {
  ASSERT_TRUE(till_);
  till_->ESeek->setFocus();
  QTest::keyClicks(till_->ESeek, "trekas");
  Settle();
  EXPECT_EQ(till_->EVare->GetStr(), "Trekasse");
  EXPECT_EQ(till_->LUnit->text().toStdString(), "STK");
  EXPECT_EQ(till_->View1->LineFp(0), kasse_);
  till_->EAnt->setFocus();
  QTest::keyClicks(till_->EAnt, "4");
  QTest::keyClick(till_->EAnt, Qt::Key_Return);
  Settle();
  EXPECT_EQ(BasketCell(kasse_, TSalgTouch::ColAntall), "4");
  // Adding the line also empties the search field, ready for the next item.
  EXPECT_TRUE(till_->ESeek->GetStr().empty());
}

// The two limits work at different moments. A blank or zero quantity keeps the add button
// disabled, while one above 9999 can be clicked and is then answered with a single message and no
// line. 9999 itself is accepted.
TEST_F(SalgTouchTest, ABlankOrZeroQuantityAddsNothingAndTooManyIsRefused) {
  ASSERT_TRUE(till_);
  testsupport::ClickLine(*till_->View1, eple_);
  QTest::mouseClick(till_->BtnClr, Qt::LeftButton);
  EXPECT_FALSE(till_->BtnOK->isEnabled()) << "a blank quantity";
  QTest::mouseClick(till_->Btn[0], Qt::LeftButton);
  EXPECT_FALSE(till_->BtnOK->isEnabled()) << "a quantity of 0";
  const std::size_t before = ui_.Messages.size();
  Sell(eple_, "10000");
  EXPECT_EQ(till_->View2->LineCount(), 0);
  ASSERT_EQ(ui_.Messages.size(), before + 1);
  EXPECT_NE(LastMessage().find("9999"), std::string::npos) << LastMessage();
  Sell(eple_, "9999");
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColAntall), "9999");
}

// Stock is kept in whole units, so a half has to be rounded when booked, while the order keeps the
// exact quantity. From 100 in stock, 2.5 books 2 and leaves 98, and 3.5 books 4 and leaves 96.
// Rounding halves up would leave 97 for the first, and cutting them off would leave 97 for the
// second.
TEST_F(SalgTouchTest, SavingBooksHalvesToTheEvenNeighbourAndWritesACashSale) {
  ASSERT_TRUE(till_);
  Sell(eple_, "2,5");
  Sell(kasse_, "3,5");
  QTest::mouseClick(till_->BtnKontantKunde, Qt::LeftButton);
  EXPECT_TRUE(till_->RKontant->isChecked());
  EXPECT_EQ(till_->MBuyer->Text(), "Kontantkunde");
  till_->ERef->setFocus();
  QTest::keyClicks(till_->ERef, "Disk 1");
  ui_.Answers.push_back(mrNo);  // receipt not printed: save all the same
  QTest::mouseClick(till_->BtnSave, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stock(eple_), 98) << "2.5 books 2";
  EXPECT_EQ(Stock(kasse_), 96) << "3.5 books 4";
  const auto orders = Orders();
  // Each basket line becomes an order record of its own, in the order the lines were added.
  ASSERT_EQ(orders.size(), 2u);
  const TBestillingRecord& a = orders[0];
  EXPECT_EQ(a.VareFp, eple_);
  EXPECT_DOUBLE_EQ(a.Antall, 2.5);
  EXPECT_DOUBLE_EQ(a.AntallPakket, 2.5);
  EXPECT_EQ(a.BestillingType, BestillingCash);
  EXPECT_EQ(a.BetalingsType, BetalingKontant);
  EXPECT_EQ(a.KundeNr, KontantKundeNr);
  EXPECT_EQ(a.LeveringsMetode.get(), "KASSE");
  EXPECT_EQ(a.OrdreNr.get(), "Disk 1");
  EXPECT_EQ(a.MottattAv.get(), "Kontantkunde");
  EXPECT_EQ(a.VareNr.get(), "NR-Eple Aroma");
  EXPECT_DOUBLE_EQ(a.Pris, 100);
  // The amount is without VAT: 2.5 at 100 is 250, and the second line's 3.5 at 40 is 140. The rate
  // is stored beside it in MvaProsent.
  EXPECT_DOUBLE_EQ(a.Belop, 250);
  EXPECT_DOUBLE_EQ(a.MvaProsent, 15);
  EXPECT_GT(a.LevertDato, 0);
  EXPECT_EQ(orders[1].VareFp, kasse_);
  EXPECT_DOUBLE_EQ(orders[1].Belop, 140);
  EXPECT_EQ(till_->View2->LineCount(), 0) << "the basket is emptied";
  EXPECT_EQ(till_->Buyer().MedlemsNr, 0) << "the buyer is cleared";
  EXPECT_TRUE(till_->RKontant->isChecked()) << "the payment stays";
}

// The payment chosen gives the order's kind and payment type.
TEST_F(SalgTouchTest, ThePaymentGivesTheKindAndThePaymentType) {
  ASSERT_TRUE(till_);
  const std::int32_t member = Member(4711, "Kari", "Nordmann");
  // Stands in for the dialog where the seller picks a member: the buyer button gets this record
  // number at once. The number is captured by value, so the lambda does not depend on the test's
  // local variable.
  TdBMedlem::Selector().Set(
      [member](TEntityWindow*, const std::string&, std::int16_t, std::int32_t) { return member; });
  struct Case {
    const char* What;
    bool Member;
    // A pointer to the till's radio member, so that the table can name a button and the loop can
    // apply it to the open till with ->*.
    TMyRadio* TSalgTouch::*Radio;
    std::int32_t Kind, Payment, Customer;
  };
  const Case cases[] = {
      {"Faktura (medlem)", true, &TSalgTouch::RFaktura, BestillingDirect, BetalingFaktura, 4711},
      {"Kort", false, &TSalgTouch::RKort, BestillingCash, BetalingKort, KontantKundeNr},
      {"Kontant", true, &TSalgTouch::RKontant, BestillingCash, BetalingKontant, 4711},
  };
  std::size_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Sell(eple_, "1");
    // The buyer is chosen before the payment, because choosing invoice without a member puts the
    // payment back to cash.
    QTest::mouseClick(c.Member ? till_->BtnKunde : till_->BtnKontantKunde, Qt::LeftButton);
    Settle();
    QTest::mouseClick(till_->*c.Radio, Qt::LeftButton);
    ASSERT_TRUE((till_->*c.Radio)->isChecked());
    ui_.Answers.push_back(mrNo);
    QTest::mouseClick(till_->BtnSave, Qt::LeftButton);
    Settle();
    const auto orders = Orders();
    // Each round sells one line and so adds exactly one order; the count goes up inside the check,
    // and orders.back() is then the order of this round.
    ASSERT_EQ(orders.size(), ++written);
    EXPECT_EQ(orders.back().BestillingType, c.Kind);
    EXPECT_EQ(orders.back().BetalingsType, c.Payment);
    EXPECT_EQ(orders.back().KundeNr, c.Customer);
    if (c.Member) {
      EXPECT_EQ(orders.back().KundeNavn.get(), "Kari Nordmann");
      EXPECT_EQ(orders.back().MedlemFp, member);
    }
  }
}

TEST_F(SalgTouchTest, NoBuyerAndInvoiceToTheCashCustomerAreRefused) {
  ASSERT_TRUE(till_);
  Sell(eple_, "1");
  // Invoice without a member falls back to cash.
  QTest::mouseClick(till_->RFaktura, Qt::LeftButton);
  // Messages may come in Norwegian or English, so either wording passes.
  EXPECT_TRUE(MessageShown("Medlem er ikke valgt") || MessageShown("Member not selected"));
  EXPECT_TRUE(till_->RKontant->isChecked());
  ui_.Answers.push_back(mrNo);
  QTest::mouseClick(till_->BtnSave, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("Kunde er ikke definert") || MessageShown("Customer not defined"));
  // The refused save must leave no trace: no order is written, the basket keeps its line, and the
  // stock is still 100 at the end.
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(till_->View2->LineCount(), 1) << "the basket is kept";
  QTest::mouseClick(till_->BtnKontantKunde, Qt::LeftButton);
  QTest::mouseClick(till_->RFaktura, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("kontantkunde") || MessageShown("cash customer"));
  EXPECT_TRUE(till_->RKontant->isChecked());
  EXPECT_EQ(Stock(eple_), 100);
}

// The question is whether to go back to the sale, so Yes keeps the till and No closes it. Stock is
// booked on saving and not when a line is added, which is why dropping the basket leaves it at
// 100.
TEST_F(SalgTouchTest, ClosingWithLinesAsksAndYesKeepsTheTill) {
  ASSERT_TRUE(till_);
  Sell(eple_, "1");
  ui_.Answers.push_back(mrYes);
  till_->close();
  Settle();
  ASSERT_TRUE(till_);
  EXPECT_TRUE(till_->isVisible());
  EXPECT_EQ(till_->View2->LineCount(), 1);
  ui_.Answers.push_back(mrNo);
  till_->close();
  Settle();
  EXPECT_FALSE(till_) << "No closes the till and drops the basket";
  EXPECT_EQ(Stock(eple_), 100);
}

// The line dialog changes a basket line; a price changed by 0.50 exactly
// keeps the order's price-override flag off, by 0.51 sets it.
TEST_F(SalgTouchTest, TheLineDialogChangesTheLineAndMarksAnOverriddenPrice) {
  ASSERT_TRUE(till_);
  struct Case {
    double Stored;
    std::uint8_t Override;
  };
  // The item's own price is 100. A difference of 0.50 is still within the limit, while 0.51 is
  // beyond it both upwards (100.51) and downwards (99.49).
  const Case cases[] = {{100.50, 0}, {100.51, 1}, {99.49, 1}};
  std::size_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    Sell(eple_, "2");
    std::string unit, base;
    // The handler is set up before the double click, because the dialog it opens is modal and has
    // to be filled in while it runs. The texts are copied out before OK is clicked, since the
    // dialog's fields should not be read after it has closed.
    testsupport::WhenModal<TKasseEditBestilling>([&](TKasseEditBestilling* d) {
      unit = d->LPrisEnhet->text().toStdString();
      testsupport::TypeOver(d->EPris, FloatText(2, c.Stored));
      testsupport::TypeOver(d->ERabatt, "10");
      base = d->EGrunnlag->GetStr();
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    testsupport::DoubleClickLine(*till_->View2, eple_);
    Settle();
    EXPECT_EQ(unit, "/KASSE");
    // Two units less 10 %, rounded to two decimals: 2 * 100.51 * 0.9 is 180.918 and becomes
    // 180.92. The dialog, the basket cell and the stored order must all agree on this figure.
    const double expectBase = RoundViaText(2, 2 * c.Stored * 0.9);
    EXPECT_EQ(base, FloatText(2, expectBase));
    EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColPris), FloatText(2, c.Stored));
    EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColRabatt), "10");
    EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColGrunnlag), FloatGroupedText(2, expectBase));
    QTest::mouseClick(till_->BtnKontantKunde, Qt::LeftButton);
    ui_.Answers.push_back(mrNo);
    QTest::mouseClick(till_->BtnSave, Qt::LeftButton);
    Settle();
    const auto orders = Orders();
    ASSERT_EQ(orders.size(), ++written);
    EXPECT_DOUBLE_EQ(orders.back().Pris, c.Stored);
    EXPECT_DOUBLE_EQ(orders.back().Rabatt, 10);
    EXPECT_DOUBLE_EQ(orders.back().Belop, expectBase);
    EXPECT_EQ(orders.back().PrisFast, c.Override);
  }
  // Cancel changes nothing.
  Sell(eple_, "1");
  testsupport::WhenModal<TKasseEditBestilling>([&](TKasseEditBestilling* d) {
    testsupport::TypeOver(d->EPris, "5");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  testsupport::DoubleClickLine(*till_->View2, eple_);
  Settle();
  // The basket was emptied by the last save, so this is a new line with the item's own price, and
  // the 5 typed before Cancel has not reached it.
  EXPECT_EQ(BasketCell(eple_, TSalgTouch::ColPris), FloatText(2, 100));
}

// The receipt of a cash sale read back from its PDF: the buyer, the lines,
// the VAT rows by ascending rate (15 % before 25 %) with the total, the sum
// paid and the logo from the working folder; a printed receipt saves
// without the question.
TEST_F(SalgTouchTest, TheReceiptShowsTheVatRowsByRateAndThePaidSum) {
  ASSERT_TRUE(till_);
  QImage logo(120, 120, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  ASSERT_TRUE(logo.save(QString::fromStdString(work_.file("Logo1.bmp")), "BMP"));
  // The 25 % item is sold first on purpose of the row check below: if the receipt followed the
  // basket, its row would come before the 15 % row.
  Sell(kasse_, "2");  // 80 at 25 %
  Sell(eple_, "3");   // 300 at 15 %
  QTest::mouseClick(till_->BtnKontantKunde, Qt::LeftButton);
  const std::string pdf = QDir(QString::fromStdString(work_.path()))
                              .filePath("kvittering.pdf")
                              .toStdString();
  till_->ReceiptPdf = pdf;
  QTest::mouseClick(till_->BtnPrint, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(till_->ReceiptPrinted());
  pdftest::Keep(pdf);
  // The text with each run of blanks as one blank.
  std::string text;
  // A blank is dropped only when the text already ends in one; line breaks are kept. An indented
  // line therefore starts with exactly one blank, which the search for the grand total depends on.
  for (char c : pdftest::PdfText(pdf))
    if (c != ' ' || text.empty() || text.back() != ' ') text += c;
  EXPECT_TRUE(pdftest::Has(text, "Receipt")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Kontantkunde")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Eple Aroma")) << text;
  // A VAT row holds base, rate, VAT and sum: 300, 15, 45 and 345 here, and 80, 25, 20 and 100 in
  // the next. The two sums make the grand total of 445.
  const std::string row15 = FloatText(2, 300) + " " + FloatText(1, 15) + " " + FloatText(2, 45) +
                            " " + FloatText(2, 345);
  const std::string row25 = FloatText(2, 80) + " " + FloatText(1, 25) + " " + FloatText(2, 20) +
                            " " + FloatText(2, 100);
  const std::size_t at15 = text.find(row15);
  const std::size_t at25 = text.find(row25);
  ASSERT_NE(at15, std::string::npos) << text;
  ASSERT_NE(at25, std::string::npos) << text;
  EXPECT_LT(at15, at25) << "the 15 % row comes first";
  EXPECT_TRUE(pdftest::Has(text, "\n " + FloatText(2, 445) + "\n")) << "the grand total";
  EXPECT_TRUE(pdftest::Has(text, "Sum payed cash/card: " + FloatText(2, 445))) << text;
  // pdfimages -list prints a row for each picture in the PDF with its type, so at least one
  // "image" shows that the logo was embedded.
  const std::string images = pdftest::RunTool("pdfimages", {"-list", QString::fromStdString(pdf)});
  EXPECT_GE(pdftest::CountOf(images, "image"), 1) << images;

  // No answer is queued for this save, unlike in the other tests, since the printed receipt makes
  // the question unnecessary. Both basket lines must still be written.
  const std::size_t before = ui_.Messages.size();
  QTest::mouseClick(till_->BtnSave, Qt::LeftButton);
  Settle();
  EXPECT_EQ(ui_.Messages.size(), before) << "no question after a printed receipt";
  EXPECT_EQ(Orders().size(), 2u);
}

// The missing buyer stops printing before anything is produced: the till does not count the
// receipt as printed, and no PDF file is left behind.
TEST_F(SalgTouchTest, NoReceiptWithoutABuyer) {
  ASSERT_TRUE(till_);
  Sell(eple_, "1");
  till_->ReceiptPdf = work_.file("none.pdf");
  QTest::mouseClick(till_->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("Customer not defined") || MessageShown("Kunde er ikke definert"));
  EXPECT_FALSE(till_->ReceiptPrinted());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(work_.file("none.pdf"))));
}

}  // namespace
