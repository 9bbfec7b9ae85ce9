/*
 * Stores one small, known waybill world in the bound tables and drives the waybill page as a user
 * would, so that the tests can check texts and numbers worked out by hand. The records hang
 * together by record number: a waybill points at its buyer, lines and pallets point at the
 * waybill, and each load joins one pallet to one line. They therefore have to be written in that
 * order, which TwoLines does. The remaining helpers show the page, click and type in its drawn
 * cells, and read text back from the page or from a finished PDF.
 */
#pragma once
// The fixture of the waybill printout tests: an administrator on a real
// stand-in with the archive, member, order, pallet and waybill tables bound,
// and a waybill of two lines on three pallets.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>
#include <string>

#include "archive/MyDoc.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"

class PrintFraktBrevFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dbDoc, doc_);
    UseTable(dbDocIdx, docIdx_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
  }
  // The footer expected in the PDFs, "Brimvalden v3.14", takes its number from here, so the two
  // must change together.
  void AfterBind() override { VersionInfo.VersionText = "3.14"; }

  // InitRecord comes before the fields are set, and the record number is read only after the
  // write, because that is when the caller can use it as a link.
  std::int32_t AddBuyer() {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = 7001;
    m->EtterNavn.set("Fruktkjeden AS");
    m->EMail.set("innkjop@fruktkjeden.example");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Every call also stores a new buyer with the same member number, so a test that needs two
  // waybills gets two such members. The record comes back with its header filled, and later
  // changes to this copy do not reach the stored one.
  TFraktBrevRecord Waybill(std::int32_t Nr) {
    TFraktBrevRecord r{};
    waybills_.InitRecord(&r);
    r.FraktBrevNr = Nr;
    r.Dato = testsupport::DateTimeOf(2024, 6, 3, 8, 0);
    r.BuyerFp = AddBuyer();
    r.BuyerName.set("Fruktkjeden AS");
    // The line break is deliberate: the printed page is expected to show the address on one line
    // as "Havneveien 3, Bygg B".
    r.BuyerAdr.set("Havneveien 3\r\nBygg B");
    r.BuyerPostNr.set("0150");
    r.BuyerSted.set("Oslo");
    r.SupplierName.set("Brimvalden Fruktlager");
    r.DeliverToName.set("Terminal Alnabru");
    r.TransporterName.set("Fjordfrakt");
    r.FraktBetaler = FraktBetalerMottaker;
    r.Comment.set("Ring sjåføren før levering");
    r.Sendt = 0;
    r.LaastOpp = 0;
    EXPECT_TRUE(waybills_.WriteRecord(&r));
    return r;
  }
  // The quantities here, 100 boxes at 120 to a pallet, differ on purpose from what the pallets
  // carry. A print line showing 60 boxes therefore proves that the count came from the loads and
  // not from the line.
  std::int32_t AddLine(std::int32_t Waybill, const std::string& ItemNr, const std::string& Text, double KgPerBox,
                       const std::string& Crate = "", const std::string& Ref = "") {
    TFraktbrevItemRecord l{};
    lines_.InitRecord(&l);
    l.FraktBrevFp = Waybill;
    l.VareNr.set(ItemNr);
    l.VareTekst.set(Text);
    l.KgPrEnhet = KgPerBox;
    l.AntPrPalle = 120;
    l.Antall = 100;
    l.Emballasje.set(Crate);
    l.BestRef.set(Ref);
    EXPECT_TRUE(lines_.WriteRecord(&l));
    return l.Header.RecNo;
  }
  std::int32_t AddPallet(std::int32_t Waybill, TPalleType Type, double TempOut) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->FraktBrevFp = Waybill;
    p->PalleType = Type;
    p->TempUt = TempOut;
    p->Gs1Prefix = 7080001;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }
  // Ties a number of boxes to both a pallet and a line. One line may be spread over several
  // pallets, and its box count is the sum of these records.
  void Load(std::int32_t Pallet, std::int32_t Line, std::int32_t Boxes, double KgPerBox) {
    TPalleItemRecord pl{};
    palletLines_.InitRecord(&pl);
    pl.PalleFp = Pallet;
    pl.FraktBrevItemFp = Line;
    pl.Antall = Boxes;
    pl.KgPrEnhet = KgPerBox;
    EXPECT_TRUE(palletLines_.WriteRecord(&pl));
  }

  // Two lines: apples on a wood and a half wood pallet (60 boxes of 6 kg,
  // IFCO crates), pears on a plastic pallet (30 boxes of 12.5 kg).
  TFraktBrevRecord TwoLines() {
    TFraktBrevRecord r = Waybill(5120);
    line1_ = AddLine(r.Header.RecNo, "1001", "Epler Aroma 6 kg", 6, "IFCO 6410", "PO-77");
    line2_ = AddLine(r.Header.RecNo, "1002", "Pærer Conference", 12.5);
    const std::int32_t wood = AddPallet(r.Header.RecNo, PalleTypeWood, 3.5);
    const std::int32_t half = AddPallet(r.Header.RecNo, PalleTypeHalfWood, 3.5);
    const std::int32_t plastic = AddPallet(r.Header.RecNo, PalleTypePlastic, 0);
    Load(wood, line1_, 40, 6);
    Load(half, line1_, 20, 6);
    Load(plastic, line2_, 30, 12.5);
    return r;
  }

  // Gives the absolute path of the file that the print calls name as "TMP\\" plus the same name,
  // so both must use one spelling.
  std::string PdfOf(const std::string& Name) {
    return QFileInfo(QString::fromStdString(LocalPath("TMP\\" + Name))).absoluteFilePath().toStdString();
  }
  // Pages count from 1, and their texts are joined without a separator.
  std::string AllText(const std::string& Pdf) {
    std::string all;
    for (int page = 1; page <= pdftest::PdfPages(Pdf); ++page) all += pdftest::PdfText(Pdf, page);
    return all;
  }

  // The page of a waybill in a shown preview.
  std::unique_ptr<TPrintFraktBrev> Shown(const TFraktBrevRecord& r) {
    std::unique_ptr<TPrintFraktBrev> form(waybills_.BuildFraktBrevPage(nullptr, r, true));
    if (!form) return nullptr;
    // The page must be shown and its events handled before cells are clicked, since ClickCell
    // relies on the positions left by drawing.
    form->resize(900, 1000);
    form->show();
    testsupport::Settle();
    return form;
  }
  // Clicks the middle of a drawn cell on the page.
  static void ClickCell(TPrintFraktBrev& Form, const TFraktBrevField& F) {
    // The rectangle is in surface coordinates, so it still holds after EnsureVisible has scrolled.
    // An assertion that fails here leaves only this helper; the calling test goes on.
    const QRect r = Form.MmRectToSurface(F.DrawnPage, F.Left, F.DrawnTop, F.Right - F.Left, F.DrawnHeight);
    ASSERT_FALSE(r.isEmpty());
    Form.Display()->EnsureVisible(r);
    testsupport::Settle();
    QTest::mouseClick(Form.Display()->PageSurface(), Qt::LeftButton, {}, r.center());
  }
  static std::string TextOf(TPrintFraktBrev& Form, const std::string& Name, std::int32_t Id) {
    const int i = Form.FieldIndex(Name, Id);
    return i < 0 ? "<none>" : Form.Fields[i].Text;
  }
  void TypeIntoEditor(TPrintFraktBrev& Form, const std::string& Text) {
    QLineEdit* edit = Form.EditField();
    ASSERT_NE(edit, nullptr) << "a line edit opens over the cell";
    // Selecting all first makes the typed text replace the old value instead of adding to it.
    // Return then commits it, after which the edit pointer must not be used, as the editor closes.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(Text));
    QTest::keyClick(edit, Qt::Key_Return);
    testsupport::Settle();
  }

  // Fixes the decimal comma and the date dot, so that "12,5 kg" and "03.06.2024" do not depend on
  // the machine's locale.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdbDoc doc_{nullptr};
  // Takes the address of doc_, which must therefore stay declared above it.
  TdbDocIdx docIdx_{nullptr, &doc_};
  TdBMedlem medlem_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  // Record numbers of the two lines, zero until TwoLines has run.
  std::int32_t line1_ = 0, line2_ = 0;
};

