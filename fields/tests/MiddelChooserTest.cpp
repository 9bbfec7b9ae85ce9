// The product chooser "TMiddelSearch" as the two treatment forms open it,
// against a real StandInServer: a character typed in a product box (or a
// click, with the box's text) opens the chooser over the register for the
// treatment's type with that search text; "Velg" puts the chosen product in
// the row, "Fjern valgt middel fra sprøytingen" empties the row, closing
// the chooser leaves it; what the form then saves is read back from the
// server. The screen itself reads its arguments (treatment type, product
// type, search text, place).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/middel/MiddelScreens.h"
#include "fields/middel/MiddelSearch.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytEdit.h"
#include "fields/spray/SproytEdit2.h"
#include "fields/spray/SproytOversikt.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// A packed record field as a value.
template <class T>
T Val(T Field) {
  return Field;
}

// The stand-in guards old treatments by the real today: the treatments
// here are today's.
std::int32_t ChooserToday() { return static_cast<std::int32_t>(NowDateTime()); }

// The two treatment forms, as the extended-journal switch picks them.
struct TChooserFormKind {
  const char* Name;
  bool Extended;
};
const TChooserFormKind kChooserForms[] = {{"first form", false}, {"extended form", true}};

class MiddelChooser : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFelt, felt_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
    UseTable(dBSproyt, sproyt_);
    UseTable(dBSproytLink, link_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterSproytEditScreens();
    RegisterSproytEdit2();
    RegisterMiddelChooserScreens();
    TSproytEdit::ProductChooser() = nullptr;
    TSproytEdit2::ProductChooser().Reset();
  }
  void BeforeClose() override {
    TdBSproyt::SetExtendedJournal(false);
    RegisterScreen("TMiddelSearch", nullptr);
    // What the extended form's registration set for the overview.
    TSproytOversikt::RecalcStep().Reset();
  }

  // A product of the register for the treatment types listed.
  std::int32_t Product(const std::string& Name, const std::string& Short, const std::string& Type,
                       std::initializer_list<int> Treatments, std::int32_t PrDaa = 0,
                       std::int32_t Picking = 0) {
    auto m = std::make_unique<TMiddelRecord>();
    std::memset(m.get(), 0, sizeof *m);
    middel_.InitRecord(m.get());
    m->Navn.set(Name);
    m->KortNavn.set(Short);
    m->MiddelType.set(Type);
    m->PrDaa = PrDaa;
    m->HenteFrist = Picking;
    for (int t : Treatments) m->Behandling[t - 1] = 1;
    EXPECT_TRUE(middel_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Today's spraying on 2 daa and 1000 m of row with Captan in row 0.
  std::int32_t Treatment(std::int32_t Type, std::int32_t Captan) {
    auto r = std::make_unique<TSproytRecord>();
    std::memset(r.get(), 0, sizeof *r);
    sproyt_.InitRecord(r.get());
    r->Dato = ChooserToday();
    r->JobType = Type;
    r->Hovedgruppe.set("EPLE");
    r->Tittel.set("Skurv");
    r->Skadegjorer.set("Skurv");
    r->Begrunnelse.set("Etter varsel");
    r->MengdeDivisor = 1000;
    r->KonsFaktor = 1;
    r->Areal = 2;
    r->ArealUtenforStripe = 2;
    r->RadLengde = 1000;
    r->LiterVann = 80;
    r->AlternativVurdert = 1;
    r->HenteFrist = 14;
    r->TankVolum = 500;
    r->TimeStart = 8;
    r->TimeSlutt = 10;
    if (Captan > 0) {
      r->Middel[0].Navn.set("Captan");
      r->Middel[0].MiddelFp = Captan;
      r->Middel[0].Mengde = 600;
      r->Middel[0].PrDaa = 300;
      r->Middel[0].HenteFrist = 14;
    }
    EXPECT_TRUE(sproyt_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  TdBEdit* Open(const TChooserFormKind& Kind, std::int32_t Fp) {
    TdBSproyt::SetExtendedJournal(Kind.Extended);
    auto* f = dynamic_cast<TdBEdit*>(sproyt_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr) << Kind.Name;
    if (!f) return nullptr;
    if (Kind.Extended)
      EXPECT_NE(dynamic_cast<TSproytEdit2*>(f), nullptr);
    else
      EXPECT_NE(dynamic_cast<TSproytEdit*>(f), nullptr);
    f->ShowForm();
    Settle();
    return f;
  }
  static TMyEdit* ProductBox(TdBEdit* F, int Row) {
    if (auto* e = dynamic_cast<TSproytEdit2*>(F)) return e->EMiddel[Row];
    if (auto* e = dynamic_cast<TSproytEdit*>(F)) return e->EMiddel[Row];
    return nullptr;
  }
  static TSproytRecord Working(TdBEdit* F) {
    TSproytRecord r;
    std::memcpy(&r, F->EditRecord(), sizeof r);
    return r;
  }
  static std::vector<std::int32_t> Listed(const TView* V) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < V->LineCount(); ++i) out.push_back(V->LineFp(i));
    std::sort(out.begin(), out.end());
    return out;
  }

  // What the chooser showed when it opened.
  struct TSeen {
    bool Opened = false;
    std::string Search;
    int Treatment = -1;
    std::int32_t FirstLine = 0;
    std::vector<std::int32_t> Lines;
    QPoint Offset;
  };
  // Answers the next chooser: notes what it shows, then runs Answer.
  static void OnChooser(TSeen& Seen, QWidget* Form, std::function<void(TMiddelSearch*)> Answer) {
    QPointer<QWidget> owner(Form);
    WhenModal<TMiddelSearch>([&Seen, owner, Answer](TMiddelSearch* s) {
      Seen.Opened = true;
      Seen.Search = s->ESearch->GetStr();
      Seen.Treatment = s->ComboType->currentIndex();
      Seen.FirstLine = s->View->LineCount() > 0 ? s->View->LineFp(0) : 0;
      Seen.Lines = Listed(s->View);
      if (owner) Seen.Offset = s->pos() - owner->window()->pos();
      Answer(s);
    });
  }

  TdBFelt felt_{nullptr};
  TdBMiddel middel_{nullptr};
  TdBMiddelIkkeBlande pairs_{nullptr};
  TdBSproyt sproyt_{nullptr};
  TdBSproytLink link_{nullptr};
};

TEST_F(MiddelChooser, TypingInAProductBoxChoosesRemovesAndKeepsTheRowInBothForms) {
  const std::int32_t captan = Product("Captan", "CAP", "Soppmiddel", {1}, 300, 14);
  const std::int32_t score = Product("Score", "SCO", "Soppmiddel", {1}, 20, 21);
  const std::int32_t sulfo = Product("Sulfo", "XSO", "Soppmiddel", {1});
  // Not offered for spraying.
  const std::int32_t fertiliser = Product("Kalksalpeter", "KSA", "Gjødsel", {2, 3});

  for (const TChooserFormKind& kind : kChooserForms) {
    SCOPED_TRACE(kind.Name);
    const std::int32_t fp = Treatment(SproytType::Plantevern, captan);
    TdBEdit* f = Open(kind, fp);
    ASSERT_NE(f, nullptr);

    // A character typed in the empty second row opens the chooser with it.
    TSeen seen;
    OnChooser(seen, f, [score](TMiddelSearch* s) {
      testsupport::ClickLine(*s->View, score);
      EXPECT_TRUE(s->BtnSelect->isEnabled());
      s->BtnSelect->click();
    });
    ProductBox(f, 1)->setFocus();
    QTest::keyClick(ProductBox(f, 1), 'S');
    Settle();
    ASSERT_TRUE(seen.Opened);
    EXPECT_EQ(seen.Search, "S") << "the typed character is the search text";
    EXPECT_EQ(seen.Treatment, SproytType::Plantevern) << "the treatment's type";
    EXPECT_EQ(seen.Lines, (std::vector<std::int32_t>{captan, score, sulfo}))
        << "the products of spraying only, not " << fertiliser;
    EXPECT_EQ(seen.FirstLine, score) << "the short name holding S first";
    EXPECT_EQ(seen.Offset, QPoint(60, 60)) << "right of and below the form";
    EXPECT_EQ(ProductBox(f, 1)->GetStr(), "Score") << "the key itself is dropped";
    EXPECT_EQ(Val(Working(f).Middel[1].MiddelFp), score);
    EXPECT_EQ(Val(Working(f).Middel[1].HenteFrist), 21);
    EXPECT_EQ(Val(Working(f).Middel[0].MiddelFp), captan) << "the other rows stay";

    // A click in the first row opens it with the box's text; the remove
    // button empties the row.
    seen = TSeen{};
    OnChooser(seen, f, [](TMiddelSearch* s) { s->BtnRemove->click(); });
    QTest::mouseClick(ProductBox(f, 0), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(seen.Opened);
    EXPECT_EQ(seen.Search, "Captan");
    EXPECT_EQ(ProductBox(f, 0)->GetStr(), "");
    const TSproytRecord emptied = Working(f);
    EXPECT_EQ(Val(emptied.Middel[0].MiddelFp), 0);
    EXPECT_EQ(emptied.Middel[0].Navn.get(), "");
    EXPECT_EQ(Val(emptied.Middel[0].Mengde), 0.0f);
    EXPECT_EQ(Val(emptied.Middel[0].HenteFrist), 0);

    // Closing the chooser changes nothing.
    seen = TSeen{};
    OnChooser(seen, f, [](TMiddelSearch* s) { s->CloseBtn->click(); });
    QTest::mouseClick(ProductBox(f, 1), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(seen.Opened);
    EXPECT_EQ(seen.Search, "Score");
    EXPECT_EQ(ProductBox(f, 1)->GetStr(), "Score");
    EXPECT_EQ(Val(Working(f).Middel[1].MiddelFp), score);

    // Saved, the server holds the emptied first row and the chosen second.
    f->OKBtn->click();
    Settle();
    const TSproytRecord stored = Stored<TSproytRecord>(sproyt_, fp);
    EXPECT_EQ(Val(stored.Middel[0].MiddelFp), 0);
    EXPECT_EQ(stored.Middel[0].Navn.get(), "");
    EXPECT_EQ(Val(stored.Middel[1].MiddelFp), score);
    EXPECT_EQ(stored.Middel[1].Navn.get(), "Score");
    EXPECT_FALSE(f->isVisible()) << "saved and closed";
  }
}

TEST_F(MiddelChooser, NoChooserWithoutATreatmentTypeNorForKeysThatTypeNothing) {
  const std::int32_t captan = Product("Captan", "CAP", "Soppmiddel", {1}, 300, 14);
  for (const TChooserFormKind& kind : kChooserForms) {
    SCOPED_TRACE(kind.Name);
    struct TCase {
      std::int32_t Type;
      Qt::Key Key;
      bool Message;  // "Treatment not selected"
    };
    // (Return and Escape are the form's own: save, close.)
    const TCase cases[] = {
        {0, Qt::Key_C, true},  // no type chosen
        {SproytType::Plantevern, Qt::Key_Tab, false},
        {SproytType::Plantevern, Qt::Key_Backspace, false},
        {SproytType::Plantevern, Qt::Key_Delete, false},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Key);
      const std::int32_t fp = Treatment(c.Type, c.Type > 0 ? captan : 0);
      QPointer<TdBEdit> f = Open(kind, fp);
      ASSERT_NE(f, nullptr);
      bool opened = false;
      QPointer<QTimer> poll = testsupport::OnNextModal([&opened](QWidget* w) {
        opened = true;
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(mrCancel);
      });
      const std::size_t before = MessageTexts().size();
      ProductBox(f, 1)->setFocus();
      QTest::keyClick(ProductBox(f, 1), c.Key);
      Settle();
      if (poll) {
        poll->stop();
        poll->deleteLater();
      }
      EXPECT_FALSE(opened) << "no chooser";
      const bool told = MessageTexts().size() > before && MessageShown("Treatment not selected");
      EXPECT_EQ(told, c.Message);
      EXPECT_EQ(Val(Working(f).Middel[1].MiddelFp), 0);
      if (f->isVisible()) f->CloseBtn->click();
      Settle();
    }
  }
}

TEST_F(MiddelChooser, TheScreenReadsTypeProductTypeSearchTextAndPlace) {
  const std::int32_t a = Product("Alfa", "ALF", "Insekt", {1});
  const std::int32_t b = Product("Beta", "BET", "Insekt", {1, 2});
  const std::int32_t c = Product("Gamma", "GAM", "Sopp", {1, 2});
  const std::int32_t d = Product("Delta", "DEL", "Sopp", {2});

  struct TCase {
    std::int32_t P4;
    std::string Text;
    std::string Search;
    int Treatment;                      // selected in the type box
    std::vector<std::int32_t> Lines;    // listed
    std::int32_t First;                 // on top after the search
  };
  const TCase cases[] = {
      {2, "Sopp", "GAM", 2, {c, d}, c},
      {2, "", "BET", 2, {b, c, d}, b},
      {1, "Insekt", "", 1, {a, b}, 0},
      {0, "", "DEL", 0, {a, b, c, d}, d},
      {13, "", "", 0, {a, b, c, d}, 0},   // no such treatment type: all
      {-1, "", "", 0, {a, b, c, d}, 0},
  };
  QWidget owner;
  owner.move(20, 30);
  owner.resize(300, 200);
  owner.show();
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::to_string(t.P4) + " " + t.Text);
    TScreenArgs args;  // no table: the register's own
    args.P4 = t.P4;
    args.Text = t.Text;
    args.Options = {"SearchText=" + t.Search};
    args.Left = 30;
    args.Top = 40;
    QPointer<QWidget> w = OpenScreen("TMiddelSearch", &owner, args);
    auto* s = qobject_cast<TMiddelSearch*>(w.data());
    ASSERT_NE(s, nullptr) << "a registered chooser, not the plain overview";
    Settle();
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->ComboType->currentIndex(), t.Treatment);
    EXPECT_EQ(s->FKMiddelType->currentText().toStdString(), t.Text);
    EXPECT_EQ(s->View->ViewCtl.ViewType, MiddelView::ListType);
    EXPECT_EQ(s->View->ViewCtl.OversiktNr, MiddelView::SearchNo);
    EXPECT_EQ(s->View->ViewCtl.L3, t.Treatment);
    EXPECT_EQ(s->View->ViewCtl.AStr, t.Text);
    EXPECT_EQ(Listed(s->View), t.Lines);
    EXPECT_EQ(s->ESearch->GetStr(), t.Search);
    if (t.First > 0) {
      EXPECT_EQ(s->View->LineFp(0), t.First);
    }
    EXPECT_EQ(s->pos(), QPoint(50, 70)) << "the owner's place and the offset";
    s->close();
    Settle();
    EXPECT_TRUE(w.isNull()) << "a chooser not waited for frees itself";
  }
}

}  // namespace
