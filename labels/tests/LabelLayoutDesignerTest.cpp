// The label designer against a real StandInServer: a layout is made in the
// form, saved, read back, shown again and printed to PDF with a readable
// barcode; and the layout lists the label printing screens ask for.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "labels/LabelScreens.h"
#include "labels/MyPrintEtikett.h"
#include "labels/PrintEtikettEdit.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

using testsupport::Child;
using testsupport::Settle;
using testsupport::TypeOver;

// Puts one layout table into an admin session and works it from both ends: the edit form is filled
// box by box and confirmed with OK, then the record is read back and compared. NewLayout supplies
// default records, Store seeds the table directly, and Titles turns a list answer into plain
// titles. The tests expect the table to start without layouts, since they take the first record
// read as their own and compare whole lists.
class LabelLayoutDesigner : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBPrintEtikett, layouts_); }

  void AfterBind() override {
    // The assert returns from here before RegisterLabels runs, so labels are not registered on a
    // table without a number.
    ASSERT_GT(layouts_.TableNo, 0);
    RegisterLabels();
  }

  // InitRecord gives the new-layout defaults the tests build on, such as the prefix of field 3 and
  // X = -1 for a field that is switched off. The caller owns the record.
  std::unique_ptr<TPrintEtikettRecord> NewLayout() {
    auto r = std::make_unique<TPrintEtikettRecord>();
    layouts_.InitRecord(r.get());
    return r;
  }

  // Stores a layout with these codes; its fp.
  std::int32_t Store(const std::string& Title, const std::string& Org, const std::string& Main,
                     const std::string& Sub) {
    auto r = NewLayout();
    r->Tittel.set(Title);
    r->SalgOrg.set(Org);
    r->HovedGruppe.set(Main);
    r->UnderGruppe.set(Sub);
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(layouts_.WriteRecord(r.get())) << Title;
    return r->Header.RecNo;
  }

  // The titles a layout list shows for a filter.
  std::vector<std::string> Titles(std::int16_t ViewType, std::int16_t ViewNo, const std::string& Filter) {
    TStrFpList list;
    EXPECT_TRUE(layouts_.RequestList(ViewType, ViewNo, 1, 0, 0, 0, Filter, list, false)) << Filter;
    std::vector<std::string> titles;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      // Lines without a positive fp belong to no layout and are left out.
      if (list.GetFp(i) <= 0) continue;
      std::string line = list.GetLineText(i);
      // Without a '\r' find gives npos, and substr then keeps the whole line.
      titles.push_back(line.substr(0, line.find('\r')));  // the first column
    }
    return titles;
  }

  // Fixes '.' as the decimal separator, which the typed 0.5 and 12.5.5 depend on.
  testsupport::FixedFormat format_{'.'};
  TdBPrintEtikett layouts_{nullptr};
};

}  // namespace

TEST_F(LabelLayoutDesigner, ALayoutMadeInTheDesignerIsStoredReadBackAndPrintsWithItsBarcode) {
  auto fresh = NewLayout();
  auto* form = dynamic_cast<TPrintEtikettEdit*>(layouts_.OpenEditForm(nullptr, nullptr, 0, 0, fresh.get(), ""));
  ASSERT_NE(form, nullptr);
  Settle();
  EXPECT_TRUE(form->MissingControls().empty());

  TypeOver(form->ETittel, "Apple crate");
  TypeOver(form->EAnmerk, "Grading line 2");
  form->FKHovedGruppe->SetItem("EPLE");
  form->FKSalgOrg->SetItem("GRO");
  TypeOver(form->EWidth, "100");
  TypeOver(form->EHeight, "50");
  // Field 3 keeps its new-layout prefix; placed at 10, 5.
  TypeOver(Child<TMyEdit>(form, "Ex3"), "10");
  TypeOver(Child<TMyEdit>(form, "Ey3"), "5");
  // Never typed over, so this default is also what must reach the stored layout and the PDF.
  EXPECT_EQ(Child<TMyEdit>(form, "EStr3")->GetStr(), "Producer: ");
  // A fixed text.
  TypeOver(Child<TMyEdit>(form, "EStr11"), "Fresh fruit");
  TypeOver(Child<TMyEdit>(form, "Ex11"), "10");
  TypeOver(Child<TMyEdit>(form, "Ey11"), "15");
  TypeOver(Child<TMyEdit>(form, "EStil11"), "b");
  // A centred field loses its offset and locks it.
  TypeOver(Child<TMyEdit>(form, "EOfs9"), "25");
  form->Rows[9].CSent->click();
  EXPECT_EQ(form->Rows[9].EOfs->GetFloat(), 0);
  EXPECT_TRUE(form->Rows[9].EOfs->isReadOnly());
  form->Rows[9].CSent->click();
  EXPECT_FALSE(form->Rows[9].EOfs->isReadOnly());
  // The third click leaves the box checked, so the layout is saved with Centered 1 and offset 0
  // instead of the 25 typed first.
  form->Rows[9].CSent->click();
  // Fixed texts have no offset box.
  EXPECT_EQ(form->findChild<TMyEdit*>("EOfs11"), nullptr);
  // The GTIN barcode's place; a picture without document name.
  TypeOver(form->EGTIN, "7038010009457");
  TypeOver(form->EGtinX, "40");
  TypeOver(form->EGtinY, "22");
  TypeOver(form->EGtinW, "50");
  TypeOver(form->EGtinH, "20");
  form->ROrient[0]->setChecked(true);
  // Only a width is given, so the save must accept a picture whose DocFp stays 0.
  TypeOver(form->Pictures[0].EW, "10");
  // A line, and the landscape byte.
  TypeOver(form->Lines[0].Ex1, "5");
  TypeOver(form->Lines[0].Ey1, "45");
  TypeOver(form->Lines[0].Ex2, "95");
  TypeOver(form->Lines[0].Ey2, "45");
  TypeOver(form->Lines[0].EPen, "0.5");
  // Checking this box is what stores Landscape as 1.
  form->CPortrait->setChecked(true);

  // OK may delete the form or only hide it. The QPointer turns null on deletion, so both outcomes
  // can be tested without touching a dead pointer.
  QPointer<TPrintEtikettEdit> guard(form);
  form->OKBtn->click();
  Settle();
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());

  // Read back from the server.
  auto stored = std::make_unique<TPrintEtikettRecord>();
  std::int32_t pos = 0;
  // Reading from position 0 yields the new layout because the test has stored no other.
  ASSERT_TRUE(layouts_.ReadNext(pos, 0, 1, stored.get()));
  const std::int32_t fp = stored->Header.RecNo;
  ASSERT_GT(fp, 0);
  EXPECT_EQ(stored->Tittel.get(), "Apple crate");
  EXPECT_EQ(stored->Anmerkning.get(), "Grading line 2");
  EXPECT_EQ(stored->HovedGruppe.get(), "EPLE");
  EXPECT_EQ(stored->SalgOrg.get(), "GRO");
  EXPECT_DOUBLE_EQ(stored->Width, 100);
  EXPECT_DOUBLE_EQ(stored->Height, 50);
  EXPECT_EQ(stored->Landscape, 1);
  EXPECT_DOUBLE_EQ(stored->Field(3).X, 10);
  EXPECT_DOUBLE_EQ(stored->Field(3).Y, 5);
  EXPECT_EQ(stored->Field(11).Prefix.get(), "Fresh fruit");
  EXPECT_EQ(stored->Field(11).Style.get(), "b");
  EXPECT_EQ(stored->Field(9).Centered, 1);
  EXPECT_DOUBLE_EQ(stored->Field(9).Offset, 0);
  EXPECT_DOUBLE_EQ(stored->Field(4).X, -1);  // untouched rows stay switched off
  EXPECT_EQ(stored->Field(4).FontName.get(), "Arial");
  EXPECT_EQ(stored->GTIN.get(), "7038010009457");
  EXPECT_DOUBLE_EQ(stored->GtinHeight, 20);
  EXPECT_EQ(stored->BarcodeOrient, ' ');
  EXPECT_EQ(stored->Pictures[0].DocFp, 0);
  EXPECT_DOUBLE_EQ(stored->Lines[0].PenWidth, 0.5);

  // Shown again as stored.
  auto* again = dynamic_cast<TPrintEtikettEdit*>(layouts_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
  ASSERT_NE(again, nullptr);
  again->ShowForm();
  Settle();
  EXPECT_EQ(again->ETittel->GetStr(), "Apple crate");
  EXPECT_EQ(Child<TMyEdit>(again, "Ex3")->GetFloat(), 10);
  EXPECT_TRUE(again->Rows[9].CSent->isChecked());
  // Nothing was clicked in this form, so the lock must come from loading the stored Centered flag.
  EXPECT_TRUE(again->Rows[9].EOfs->isReadOnly());
  EXPECT_TRUE(again->CPortrait->isChecked());
  EXPECT_EQ(Child<TMyEdit>(again, "Ex4")->GetFloat(), -1);

  // Printed to PDF: the texts at their places and the barcode readable.
  auto delivery = std::make_unique<TLeveringRecord>();
  // Clears the whole record, leaving MedlemNr as the only delivery value that is set.
  std::memset(delivery.get(), 0, sizeof *delivery);
  delivery->MedlemNr = 4711;
  TPrint print;
  const std::string pdf = work_.file("designed.pdf");
  print.Document->OutputChannel = TAllBoxOutput::Pdf;
  print.Document->OutputFileName = QString::fromStdString(pdf);
  // The null pointers stand where the order and the item go; the fields placed here must print
  // without either.
  ASSERT_TRUE(layouts_.RenderLabel(&print, *stored, "", 46000.5, "", delivery.get(), nullptr, nullptr, 1, 0, 0, "",
                                   ""));
  Keep(pdf);
  const auto size = PdfPageSizeMm(pdf);
  // The page keeps Width x Height, 100 x 50, although the landscape byte is 1.
  EXPECT_NEAR(size.first, 100, 0.5);
  EXPECT_NEAR(size.second, 50, 0.5);
  const auto words = PdfWords(pdf, 1);
  const Word* producer = FindWord(words, "Producer:");
  ASSERT_NE(producer, nullptr);
  EXPECT_NEAR(producer->x1, 10, 1.0);
  EXPECT_NEAR(producer->y1, 5, 2.0);
  ASSERT_NE(FindWord(words, "4711"), nullptr);
  // PdfWords splits at spaces, so "Fresh fruit" is looked up by its first word.
  const Word* fresh2 = FindWord(words, "Fresh");
  ASSERT_NE(fresh2, nullptr);
  EXPECT_NEAR(fresh2->y1, 15, 2.0);
  // With no order there is no weight to combine, so the 13 digits print as a plain EAN-13. Their
  // check digit holds: 14 + 3 x 23 = 83, and 7 makes it 90.
  EXPECT_TRUE(Has(ReadBarcodes(pdf), "EAN-13:7038010009457")) << ReadBarcodes(pdf);
}

TEST_F(LabelLayoutDesigner, ABadNumberInABoxIsRefusedWithAMessageAndNothingIsStored) {
  auto fresh = NewLayout();
  auto* form = dynamic_cast<TPrintEtikettEdit*>(layouts_.OpenEditForm(nullptr, nullptr, 0, 0, fresh.get(), ""));
  ASSERT_NE(form, nullptr);
  Settle();
  TypeOver(form->ETittel, "Bad");
  // Typed, the second separator does not go in; pasted, the text is kept
  // and refused with a message naming it, the focus on the box.
  auto* x = Child<TMyEdit>(form, "Ex5");
  // Key by key, 12.5 is accepted, the next point is dropped and the last 5 is added, giving 12.55.
  TypeOver(x, "12.5.5");
  EXPECT_EQ(x->GetStr(), "12.55");
  // Pasting brings in the whole text at once, so it is the check on OK that has to catch it.
  testsupport::PasteOver(x, "12.5.5");
  form->OKBtn->click();
  Settle();
  ASSERT_FALSE(ui_.Messages.empty());
  EXPECT_NE(ui_.Messages.back().text.find("12.5.5"), std::string::npos) << ui_.Messages.back().text;
  EXPECT_EQ(form->focusWidget(), x);
  auto stored = std::make_unique<TPrintEtikettRecord>();
  std::int32_t pos = 0;
  // The title was valid, yet one bad box must keep the entire layout from being written.
  EXPECT_FALSE(layouts_.ReadNext(pos, 0, 1, stored.get()));

  // Blank boxes are 0: a blank X places the field at the edge.
  TypeOver(Child<TMyEdit>(form, "Ex5"), "");
  TypeOver(Child<TMyEdit>(form, "Ey5"), "");
  // The refused form is still open, so the same form is corrected and saved.
  form->OKBtn->click();
  Settle();
  // Starts again from the beginning, whatever the failed read left in pos.
  pos = 0;
  ASSERT_TRUE(layouts_.ReadNext(pos, 0, 1, stored.get()));
  // 0 is not the same as the default -1: blanking the boxes switches the field on.
  EXPECT_DOUBLE_EQ(stored->Field(5).X, 0);
  EXPECT_DOUBLE_EQ(stored->Field(5).Y, 0);
}

TEST_F(LabelLayoutDesigner, LayoutListsMatchByGroupsTheLookupsLooselyAndTheAutomaticSearchExactly) {
  // The order of these calls matters, as the expected lists below name the titles in the order
  // stored.
  Store("Aroma GRO", "GRO", "EPLE", "AROMA");
  Store("Apple GRO", "GRO", "EPLE", "");
  Store("Pear GRO", "GRO", "PERE", "");
  Store("Apple any org", "", "EPLE", "");
  using V = std::vector<std::string>;
  // In view type 101 an empty part matches anything and case is ignored, so "|GRO|EPLE|" finds
  // both Aroma GRO and Apple GRO. In 1002 a leading L makes each part match exactly, an empty one
  // only an empty code: "L|GRO|EPLE|" finds Apple GRO alone, and GALA finds nothing rather than
  // falling back to the layout without a subgroup. Without the L the filter is a search word.
  struct Case {
    std::int16_t viewType;
    const char* filter;
    V titles;
  } cases[] = {
      {101, "|GRO|EPLE|AROMA", V{"Aroma GRO"}},
      {101, "|GRO|EPLE|", V{"Aroma GRO", "Apple GRO"}},
      {101, "|gro|eple", V{"Aroma GRO", "Apple GRO"}},
      {101, "||EPLE|", V{"Aroma GRO", "Apple GRO", "Apple any org"}},
      {101, "|||", V{"Aroma GRO", "Apple GRO", "Pear GRO", "Apple any org"}},
      {1002, "L|GRO|EPLE|AROMA", V{"Aroma GRO"}},
      {1002, "L|GRO|EPLE|GALA", V{}},
      {1002, "L|GRO|EPLE|", V{"Apple GRO"}},
      {1002, "L||EPLE|", V{"Apple any org"}},
      {1002, "", V{"Aroma GRO", "Apple GRO", "Pear GRO", "Apple any org"}},
      {1002, "pear", V{"Pear GRO"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Titles(c.viewType, 1002, c.filter), c.titles) << c.filter;
  // The overview's own view, searched by a word.
  TStrFpList list;
  ASSERT_TRUE(layouts_.RequestList(1002, 1, 1, 0, 0, 0, "aroma", list, false));
  std::int32_t lines = 0;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    if (list.GetFp(i) <= 0) continue;
    ++lines;
    EXPECT_NE(list.GetLineText(i).find("Aroma GRO"), std::string::npos) << list.GetLineText(i);
  }
  // The count keeps an empty list from passing, since the check inside the loop would then never
  // run.
  EXPECT_EQ(lines, 1);
}
