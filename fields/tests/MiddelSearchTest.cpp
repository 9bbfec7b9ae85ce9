// The product chooser of the treatment forms, and the choosers of the
// pesticide form (the stock item behind "Velg", the partners behind "Legg
// til"), against a real StandInServer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fields/MyMiddel.h"
#include "fields/middel/MiddelForms.h"
#include "fields/middel/MiddelSearch.h"
#include "records/fields/MiddelRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyLan.h"
#include "products/MyVare.h"
#include "products/VareSearch.h"
#include "records/products/VareRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"
#include "testsupport/ViewLines.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Gives each test its own product, pair and stock tables in an administrator's session, with the
// right to edit treatments. The helpers write products and open the edit form on them.
class MiddelSearchTest : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
    UseTable(dBVare, vare_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterMiddelScreens();
    // The office user edits the register (the treatment right).
    savedProfile_ = LoginProfile;
    // Set only after the profile is saved, so that BeforeClose can put back the one without this
    // right. LoginProfile is global and would otherwise carry the right into later tests.
    LoginProfile.Access[MiddelTreatmentArea] = true;
  }
  void BeforeClose() override { LoginProfile = savedProfile_; }

  // Writes a product and returns its record number, read after WriteRecord. Treatments are
  // numbered from 1: {1, 2} sets Behandling[0] and Behandling[1]. With no list given, the product
  // belongs to no treatment.
  std::int32_t Product(const std::string& Name, const std::string& Short, const std::string& Type,
                       std::initializer_list<int> Treatments = {}) {
    TMiddelRecord m{};
    middel_.InitRecord(&m);
    m.Navn.set(Name);
    m.KortNavn.set(Short);
    m.MiddelType.set(Type);
    for (int t : Treatments) m.Behandling[t - 1] = 1;
    EXPECT_TRUE(middel_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // Sorted by record number, so a comparison tells which products are listed and not in what
  // order. Tests that care about the order ask LineFp(0) instead.
  static std::vector<std::int32_t> Fps(const TView* v) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < v->LineCount(); ++i) out.push_back(v->LineFp(i));
    std::sort(out.begin(), out.end());
    return out;
  }
  // Reads the product with a lock before the form gets it, as the form is to save it. Returns null
  // when the form opened is not a TMiddelEdit, so callers assert on the result before using it.
  TMiddelEdit* Open(std::int32_t Fp) {
    TMiddelRecord r{};
    EXPECT_TRUE(middel_.ReadAndLock(Fp, &r));
    auto* f = dynamic_cast<TMiddelEdit*>(middel_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    if (f) f->show();
    Settle();
    return f;
  }

  TLoginProfile savedProfile_;
  TdbView users_{nullptr, "USER", UserRecordSize};
  TdBMiddel middel_;
  TdBMiddelIkkeBlande pairs_;
  TdBVare vare_;
};

TEST_F(MiddelSearchTest, ListsByTreatmentAndTypeAndPullsTheSearchedShortNameUp) {
  const std::int32_t a = Product("Alfa", "ALF", "Insekt", {1});
  const std::int32_t b = Product("Beta", "BET", "Insekt", {1, 2});
  const std::int32_t c = Product("Gamma", "GAM", "Sopp", {1});
  const std::int32_t d = Product("Delta", "DEL", "Sopp", {2});

  // The last argument is the treatment the list starts with. Delta has only treatment 2 and is
  // therefore left out at first.
  TMiddelSearch s(nullptr, &middel_, 1);
  s.show();
  Settle();
  // "All" and the twelve treatments, so the index of an item is the treatment number and 0 sets no
  // limit.
  EXPECT_EQ(s.ComboType->count(), 13);
  EXPECT_EQ(s.ComboType->itemText(0).toStdString(), "All");
  EXPECT_EQ(s.ComboType->itemText(2).toStdString(), SprayTypeText(LanEnglish, 2));
  EXPECT_EQ(s.ComboType->currentIndex(), 1) << "the caller's treatment type";
  EXPECT_EQ(Fps(s.View), (std::vector<std::int32_t>{a, b, c}));
  EXPECT_EQ(s.View->ViewCtl.OversiktNr, 1);
  EXPECT_EQ(s.View->PrintLayouts, "FWEL");
  EXPECT_FALSE(s.TBtnCopyRec->isVisibleTo(&s));
  EXPECT_FALSE(s.TBtnDelete->isVisibleTo(&s));
  EXPECT_FALSE(s.TBtnExport->isVisibleTo(&s));

  // The search text is matched against the short names (column 1), also
  // after the list is asked for again.
  s.ESearch->SetStr("GAM");
  // The search moves the matching line to the top and hides nothing: all four products are still
  // listed below once the treatment limit is gone.
  EXPECT_EQ(s.View->LineFp(0), c);
  s.ComboType->setCurrentIndex(0);
  Settle();
  EXPECT_EQ(Fps(s.View), (std::vector<std::int32_t>{a, b, c, d}));
  EXPECT_EQ(s.View->LineFp(0), c) << "the search applied again";
  s.ESearch->SetStr("Delta");
  // Delta's short name is DEL, so the full name finds no line to pull up.
  EXPECT_NE(s.View->LineFp(0), d) << "the name column is not searched";

  // The product type narrows the list on its own here, as the treatment box still stands at "All".
  // Gamma and Delta share the type though their treatments differ.
  testsupport::ChooseCode(s.FKMiddelType, "Sopp");
  EXPECT_EQ(Fps(s.View), (std::vector<std::int32_t>{c, d}));
}

TEST_F(MiddelSearchTest, ChoosingRemovingAndClosingAnswerTheCaller) {
  const std::int32_t a = Product("Alfa", "ALF", "Insekt", {1});
  const std::int32_t b = Product("Beta", "BET", "Insekt", {1});

  // "Velg" needs exactly one line; the caller's search text is in the box.
  std::int32_t fp = 0;
  // Set up before Execute is called, since Execute returns only when the dialog has been answered.
  // The checks inside run while it is open.
  WhenModal<TMiddelSearch>([&](TMiddelSearch* s) {
    EXPECT_EQ(s->ESearch->GetStr(), "B");
    EXPECT_EQ(s->ESearch->cursorPosition(), 1) << "typing goes on after the character";
    EXPECT_EQ(s->focusWidget(), s->ESearch);
    // "B" matches the short name BET, so Beta comes up as the first line.
    EXPECT_EQ(s->View->LineFp(0), b);
    // A Ctrl-click takes the mark off the line.
    testsupport::ClickLine(*s->View, b, Qt::ControlModifier);
    EXPECT_FALSE(s->BtnSelect->isEnabled());
    // A plain click marks the line again, which gives the button the single line it needs.
    testsupport::ClickLine(*s->View, b);
    EXPECT_TRUE(s->BtnSelect->isEnabled());
    s->BtnSelect->click();
  });
  EXPECT_EQ(TMiddelSearch::Execute(nullptr, 1, "B", fp), mrOk);
  EXPECT_EQ(fp, b);

  // Set to a product that the dialog would not choose by itself, to show that neither removing nor
  // closing writes to fp. The caller must go by the result, because fp looks the same in both
  // cases.
  fp = a;
  WhenModal<TMiddelSearch>([](TMiddelSearch* s) { s->BtnRemove->click(); });
  EXPECT_EQ(TMiddelSearch::Execute(nullptr, 1, "", fp), TMiddelSearch::RemoveResult);
  EXPECT_EQ(TMiddelSearch::RemoveResult, 7);
  EXPECT_EQ(fp, a) << "the caller empties its row itself";

  WhenModal<TMiddelSearch>([](TMiddelSearch* s) { s->CloseBtn->click(); });
  EXPECT_EQ(TMiddelSearch::Execute(nullptr, 1, "", fp), mrCancel);
  EXPECT_EQ(fp, a);
}

TEST_F(MiddelSearchTest, AddingPartnersOffersNeitherTheProductNorItsPartners) {
  const std::int32_t self = Product("Selv", "SELV", "Insekt");
  const std::int32_t old = Product("Gammel", "GAM", "Insekt");
  const std::int32_t x = Product("Xeno", "XEN", "Insekt");
  const std::int32_t y = Product("Ypsilon", "YPS", "Sopp");
  // Stored before the form opens, so Gammel is already a partner and must be kept out of the
  // offer.
  ASSERT_TRUE(pairs_.StorePairs(self, std::to_string(old)));

  TMiddelEdit* f = Open(self);
  ASSERT_NE(f, nullptr);
  std::vector<std::int32_t> offered;
  std::string caption;
  // The captured variables are filled while the click on the button below is still running, and
  // are read after it returns.
  WhenModal<TdbSelectForm>([&](TdbSelectForm* s) {
    offered = Fps(s->View);
    caption = s->windowTitle().toStdString();
    EXPECT_TRUE(s->View->MultiSelect);
    // Marks every line offered, so one click on the select button stores both new partners.
    for (std::int32_t i = 0; i < s->View->LineCount(); ++i) s->View->AddToSelection(i);
    s->BtnSelect->click();
  });
  f->findChild<QPushButton*>("BtnAddNoMix")->click();
  Settle();
  // Four products exist; the product itself and its old partner are missing from the offer.
  EXPECT_EQ(offered, (std::vector<std::int32_t>{x, y}));
  EXPECT_EQ(caption, "Select more items not compatible with Selv");
  std::vector<std::int32_t> partners = pairs_.Partners(self);
  std::sort(partners.begin(), partners.end());
  // The old partner is kept beside the two new ones: adding does not replace the pairs already
  // stored.
  EXPECT_EQ(partners, (std::vector<std::int32_t>{old, x, y}));
  EXPECT_EQ(f->NoMixView->LineCount(), 3) << "the tab's list reloaded";

  // Cancelled: nothing stored.
  WhenModal<TdbSelectForm>([&](TdbSelectForm* s) {
    offered = Fps(s->View);
    s->CloseBtn->click();
  });
  f->findChild<QPushButton*>("BtnAddNoMix")->click();
  Settle();
  EXPECT_TRUE(offered.empty()) << "every other product is a partner now";
  // Still the three from the first round, so closing the chooser neither added nor removed a pair.
  EXPECT_EQ(pairs_.Partners(self).size(), 3u);
  f->close();
}

TEST_F(MiddelSearchTest, TheStockItemGivesNameQuantityUnitAndPricePerKg) {
  TVareRecord v;
  vare_.InitRecord(&v);
  v.VareNr.set("S-1");
  v.Navn.set("Candit 1 kg");
  v.Enhet.set("Pakke");
  v.PrisUt = 2250;
  v.AntSubUnits = 4;  // 562.5 a kg: halves go to the even number
  v.PaaLager = 12;
  ASSERT_TRUE(vare_.WriteRecord(&v));
  const std::int32_t item = v.Header.RecNo;
  // Read back from the table because the test never sets Tilgjengelig itself; the quantity box is
  // compared with the stored figure.
  const TVareRecord stored = Stored<TVareRecord>(vare_, item);
  const std::int32_t p = Product("Candit", "CAN", "Sopp");

  TMiddelEdit* f = Open(p);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->BtnUpdate, nullptr);
  EXPECT_TRUE(f->EPris->isEnabled() && !f->EPris->isReadOnly()) << "no item linked: price typed";
  WhenModal<TVareSearch>([&](TVareSearch* s) {
    testsupport::ClickLine(*s->View, item);
    s->BtnSelect->click();
  });
  f->BtnUpdate->click();
  Settle();
  EXPECT_EQ(f->StockItemFp(), item);
  EXPECT_EQ(f->EVareNavn->GetStr(), "Candit 1 kg");
  // 2250 for 4 units is 562.5, shown as 562. Rounding halves up, as MiddelDoseStored does, would
  // give 563.
  EXPECT_EQ(f->EPris->GetStr(), "562");
  EXPECT_EQ(f->EAnt->GetStr(), std::to_string(stored.Tilgjengelig));
  EXPECT_EQ(f->LUnit->text().toStdString(), "Pakke");
  EXPECT_TRUE(f->EPris->isReadOnly()) << "the item's price";

  // A copy of the form's record, which FormToRecord then fills from the boxes. The link, price,
  // name and unit are checked here without saving the product.
  TMiddelRecord out = f->Current();
  f->FormToRecord(&out);
  EXPECT_EQ(out.VareFp, item);
  EXPECT_EQ(out.Pris, 562);
  EXPECT_EQ(out.VareNavn.get(), "Candit 1 kg");
  EXPECT_EQ(out.VareEnhet.get(), "Pakke");

  // The chooser's remove answer clears the link.
  WhenModal<TVareSearch>([&](TVareSearch* s) { s->BtnRemove->click(); });
  f->BtnUpdate->click();
  Settle();
  // out still holds the linked item from the first call, so the zero and the empty name show that
  // FormToRecord writes over old values and not just the filled boxes.
  f->FormToRecord(&out);
  EXPECT_EQ(out.VareFp, 0);
  EXPECT_EQ(out.VareNavn.get(), "");
  // With no item linked the price can be typed again.
  EXPECT_FALSE(f->EPris->isReadOnly());
  // Closed with the change dropped.
  testsupport::KeepChangeWatch keep;
  // The link has been changed and not saved, so closing has to ask about it, once. The watch must
  // exist before this call, as it counts the question.
  f->close();
  Settle();
  EXPECT_EQ(keep.Asked(), 1);
}

}  // namespace
