// The words forms are built from, driven as a user drives them: captions
// beside controls in hand-placed and laid-out forms, following the
// language; a read-only field that opens a choice by mouse and keyboard;
// the filter row of an overview (the period, the member search, codes,
// fixed choices, radio buttons, the packing houses, a second line, hidden
// when the overview picks).

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/VelgPakkeri.h"

namespace {

using testsupport::Settle;

std::string S(const QString& Text) { return Text.toStdString(); }

constexpr std::int64_t kOwnGln = 7080000000017;
constexpr std::int64_t kFjordGln = 7080000000444;

class FormVocabulary : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 1;
    SetCurrentUserDefaults();
    savedSource_ = PakkeriSource();
    savedOwn_ = OwnPakkeri();
  }
  void TearDown() override {
    CurrentLan = 1;
    PakkeriSource() = savedSource_;
    OwnPakkeri() = savedOwn_;
    Settle();
  }

  // A form on the stack, shown and active.
  static void ShowActive(QWidget* Form) {
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
  }

  testsupport::FixedFormat format_{','};
  TPakkeriSource savedSource_;
  TPakkeri savedOwn_;
};

// ---------------------------------------------------------------------------
// Captions

TEST_F(FormVocabulary, CaptionsStandBesideTheirControlsAndFollowTheLanguage) {
  const char* suppliers[] = {"Leverandør", "Supplier", "Leverandør"};
  const char* froms[] = {"Fra dato", "From date", "Frå dato"};
  const char* areas[] = {"Område", "Area", "Område"};
  const char* kgs[] = {"Kg levert", "Kg delivered", "Kg levert"};
  for (int lan = 1; lan <= 3; ++lan) {
    SCOPED_TRACE(lan);
    CurrentLan = static_cast<std::uint16_t>(lan);
    TMyLanForm form;
    form.SetFreeOnClose(false);
    form.resize(600, 300);
    // Hand-placed: a field at a fixed place and its caption left of it.
    auto* supplier = NamedEdit(&form, "ESupplier", 120);
    supplier->setGeometry(200, 20, 120, 22);
    TMyLabel* beside = CaptionBeside(supplier, "¦Leverandør¦Supplier¦Leverandør¦¦", "LSupplier");
    auto* note = NamedEdit(&form, "ENote", 200);
    note->setGeometry(200, 90, 200, 22);
    TMyLabel* above = CaptionAbove(note, "¦Merknad¦Note¦Merknad¦¦");
    TMyLabel* placed = PlaceLabel(NamedLabel(&form, "LKg", "Kg levert", "Kg delivered", ""), 8, 140);
    // Laid out: a row and a grid.
    auto* row = new QWidget(&form);
    row->setGeometry(0, 180, 600, 30);
    auto* rowLayout = new QHBoxLayout(row);
    auto* from = new TMyDate(row);
    TMyLabel* fromCaption = AddCaptioned(rowLayout, "¦Fra dato¦From date¦Frå dato¦¦", from, "LFrom");
    auto* grid = new QWidget(&form);
    grid->setGeometry(0, 220, 600, 60);
    auto* gridLayout = new QGridLayout(grid);
    auto* area = new TFKLookup(grid);
    TMyLabel* areaCaption = AddCaptioned(gridLayout, 1, 2, "¦Område¦Area¦Område¦¦", area);
    ShowActive(&form);

    EXPECT_EQ(S(beside->text()), suppliers[lan - 1]);
    EXPECT_EQ(S(fromCaption->text()), froms[lan - 1]);
    EXPECT_EQ(S(areaCaption->text()), areas[lan - 1]);
    EXPECT_EQ(S(placed->text()), kgs[lan - 1]);
    EXPECT_EQ(form.findChild<TMyLabel*>("LSupplier"), beside);
    EXPECT_EQ(form.findChild<TMyLabel*>("LFrom"), fromCaption);
    // Beside: ends six pixels before the field, centred on it, wide enough
    // for the longest language, so that no language is cut.
    EXPECT_EQ(beside->buddy(), supplier);
    EXPECT_EQ(beside->geometry().right() + 1 + 6, supplier->x());
    EXPECT_EQ(beside->geometry().center().y(), supplier->geometry().center().y());
    const QFontMetrics fm(beside->font());
    for (const char* text : suppliers)
      EXPECT_GE(beside->width(), fm.horizontalAdvance(QString::fromUtf8(text))) << text;
    for (const char* text : {"Kg levert", "Kg delivered"})
      EXPECT_GE(placed->width(), fm.horizontalAdvance(QString::fromUtf8(text))) << text;
    EXPECT_EQ(placed->pos(), QPoint(8, 140));
    // Above: over the field's left edge.
    EXPECT_EQ(above->x(), note->x());
    EXPECT_LT(above->geometry().bottom(), note->y());
    // Laid out: the caption first, then its control; in the grid the
    // caption's column and the one after it.
    EXPECT_LT(fromCaption->x() + fromCaption->width(), from->x() + 1);
    EXPECT_EQ(fromCaption->buddy(), from);
    EXPECT_EQ(gridLayout->itemAtPosition(1, 2)->widget(), areaCaption);
    EXPECT_EQ(gridLayout->itemAtPosition(1, 3)->widget(), area);
    // A caption made after the form was shown and translated shows the
    // current language at once.
    TMyLabel* late = CaptionBeside(note, "¦Leverandør¦Supplier¦Leverandør¦¦", "LLate");
    EXPECT_EQ(S(late->text()), suppliers[lan - 1]);
  }
}

// ---------------------------------------------------------------------------
// A field that opens a choice

TEST_F(FormVocabulary, AFieldThatOpensAChoiceIsReachedByMouseAndKeyboard) {
  TMyLanForm form;
  form.SetFreeOnClose(false);
  form.resize(400, 120);
  auto* before = NamedEdit(&form, "EBefore", 100);
  before->setGeometry(8, 8, 100, 22);
  auto* member = NamedEdit(&form, "EMember", 200);
  member->setGeometry(120, 8, 200, 22);
  member->SetStr("(Klikk for produsent)");
  int chosen = 0;
  ClickToChoose(member, [&] {
    ++chosen;
    member->SetStr(std::to_string(500 + chosen) + " Nordmann Ola");
  });
  ShowActive(&form);

  // The look of a field nobody types into, and the hand over it.
  EXPECT_TRUE(member->isReadOnly());
  EXPECT_EQ(member->Color(), ReadOnlyColor);
  EXPECT_EQ(member->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseClick(member, Qt::LeftButton);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(member->GetStr(), "501 Nordmann Ola");

  // Tab from the field before reaches it; each of the keys opens the choice.
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(member->hasFocus());
  const struct {
    Qt::Key Key;
    int Chosen;
  } keys[] = {{Qt::Key_Return, 2}, {Qt::Key_Enter, 3}, {Qt::Key_Space, 4}, {Qt::Key_F4, 5},
              {Qt::Key_A, 5},      {Qt::Key_Delete, 5}};
  for (const auto& k : keys) {
    QTest::keyClick(member, k.Key);
    EXPECT_EQ(chosen, k.Chosen) << k.Key;
  }
  EXPECT_EQ(member->GetStr(), "505 Nordmann Ola") << "typing changes nothing";

  // Disabled, neither the mouse nor the keyboard opens it.
  member->setEnabled(false);
  QTest::mouseClick(member, Qt::LeftButton);
  QTest::keyClick(member, Qt::Key_Return);
  EXPECT_EQ(chosen, 5);
}

// ---------------------------------------------------------------------------
// The filter row of an overview

class TFilteredView : public TViewForm {
 public:
  TFilteredView() : TViewForm(nullptr) {
    SetFreeOnClose(false);
    resize(1100, 400);
    TFilterRow bar(TopPanel, "FilterBar", 34, 1050);
    bar.Period(Date1, Date2);
    EMedlem = bar.MemberSearch("EMedlem", 150, [this] { SearchMember(); });
    FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
    CEco = bar.Choices("CEco", {"¦Alle¦All¦Alle¦¦", "¦Økologisk¦Ecological¦Økologisk¦¦",
                                "¦Ikke-Økologisk¦Non-ecological¦Ikkje-Økologisk¦¦"});
    CPremium = bar.Check("CPremium", "Kun Premium", "Only premium", "Berre Premium");
    BtnUpdate = bar.Refresh();
    LSum = bar.Figure("LSum", 120);
    bar.NextLine();
    Radios = bar.Radios({{"RAll", "¦Alle¦All¦Alle¦¦"}, {"RHome", "¦Heimepakka¦Home packed¦¦"}});
    LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
    ComboPakkeri = bar.PackingHouses();
    bar.HiddenWhenPicking();
    bar.Finish();
    Bar = bar.Bar();
    TopPanel->setFixedHeight(96);
    connect(BtnUpdate, &QPushButton::clicked, this, [this] { ++Refreshed; });
  }

  // The search: a modal dialog the test answers; accepted, a member is
  // chosen.
  void SearchMember() {
    QDialog search(this);
    search.setObjectName("MemberSearch");
    if (search.exec() == QDialog::Accepted) EMedlem->SetStr("501 Nordmann Ola");
  }

  QWidget* Bar;
  TMyDate *Date1, *Date2;
  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  QComboBox* CEco;
  TMyCheck* CPremium;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LSum;
  std::vector<TMyRadio*> Radios;
  TMyLabel* LPakkeri;
  TPakkeriCombo* ComboPakkeri;
  int Refreshed = 0;
};

TEST_F(FormVocabulary, AFilterRowHoldsTheControlsOfAnOverviewsBarInItsOrder) {
  CurrentLan = 2;
  TFilteredView view;
  ShowActive(&view);

  // Named as the overview names them, left to right, the second line below.
  std::vector<QWidget*> line1;
  for (const char* name : {"Date1", "Date2", "EMedlem", "FKHovedGruppe", "CEco", "CPremium",
                           "BtnUpdate", "LSum"}) {
    auto* w = view.Bar->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    line1.push_back(w);
  }
  for (std::size_t k = 1; k < line1.size(); ++k)
    EXPECT_GT(line1[k]->x(), line1[k - 1]->x()) << S(line1[k]->objectName());
  for (QWidget* w : {static_cast<QWidget*>(view.Radios[0]), static_cast<QWidget*>(view.LPakkeri),
                     static_cast<QWidget*>(view.ComboPakkeri)})
    EXPECT_GE(w->y(), view.Date1->geometry().bottom()) << S(w->objectName());
  EXPECT_LE(view.Bar->geometry().bottom(), view.TopPanel->height());

  // The captions and choices in the current language.
  std::vector<std::string> captions;
  for (auto* l : view.Bar->findChildren<TMyLabel*>())
    if (l != view.LSum) captions.push_back(S(l->text()));
  EXPECT_EQ(captions, (std::vector<std::string>{"From", "To", "Packery"}));
  EXPECT_EQ(S(view.CEco->itemText(1)), "Ecological");
  EXPECT_EQ(view.CEco->currentIndex(), 0);
  EXPECT_EQ(S(view.BtnUpdate->text()), "Refresh");
  EXPECT_EQ(S(view.CPremium->text()), "Only premium");

  // The period takes typed dates.
  view.Date1->setFocus();
  view.Date1->selectAll();
  QTest::keyClicks(view.Date1, "01022026");
  view.Date2->setFocus();
  view.Date2->selectAll();
  QTest::keyClicks(view.Date2, "28022026");
  EXPECT_EQ(view.Date1->GetDayNumber(), EncodeDayNumber(1, 2, 2026));
  EXPECT_EQ(view.Date2->GetDayNumber(), EncodeDayNumber(28, 2, 2026));

  // The member search: a click opens it; cancelled, nothing changes;
  // chosen, the field shows the member.
  testsupport::WhenModal<QDialog>([](QDialog* d) { d->reject(); });
  QTest::mouseClick(view.EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(view.EMedlem->GetStr(), "");
  testsupport::WhenModal<QDialog>([](QDialog* d) { d->accept(); });
  QTest::mouseClick(view.EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(view.EMedlem->GetStr(), "501 Nordmann Ola");

  // One radio button of the group at a time.
  EXPECT_TRUE(view.Radios[0]->isChecked());
  QTest::mouseClick(view.Radios[1], Qt::LeftButton);
  EXPECT_TRUE(view.Radios[1]->isChecked());
  EXPECT_FALSE(view.Radios[0]->isChecked());

  QTest::mouseClick(view.BtnUpdate, Qt::LeftButton);
  EXPECT_EQ(view.Refreshed, 1);

  // An overview that picks hides its filter bar and shrinks its top.
  view.HideFilterControls();
  EXPECT_TRUE(view.Bar->isHidden());
  EXPECT_LT(view.TopPanel->height(), 66);
}

// An overview whose bar has a search field before its buttons.
class TSearchView : public TViewForm {
 public:
  TSearchView() : TViewForm(nullptr) {
    SetFreeOnClose(false);
    resize(700, 300);
    TFilterRow bar(TopPanel, "FilterBar", 34, 650);
    ESok = bar.Edit("ESok", 120);
    BtnFinn = bar.Button("BtnFinn", "Finn", "Find", "Finn");
    BtnUpdate = bar.Refresh();
    bar.Finish();
    connect(BtnFinn, &QPushButton::clicked, this, [this] { ++Found; });
    connect(BtnUpdate, &QPushButton::clicked, this, [this] { ++Refreshed; });
  }
  TMyEdit* ESok;
  TMyBitBtn* BtnFinn;
  TMyBitBtn* BtnUpdate;
  int Found = 0;
  int Refreshed = 0;
};

// Enter in a search field of an overview stays with the field: it presses
// none of the bar's buttons, which a click still presses.
TEST_F(FormVocabulary, EnterInAFilterFieldPressesNoButtonOfTheBar) {
  TSearchView view;
  ShowActive(&view);
  view.ESok->setFocus();
  QTest::keyClicks(view.ESok, "Nordmann");
  QTest::keyClick(view.ESok, Qt::Key_Return);
  QTest::keyClick(view.ESok, Qt::Key_Enter);
  Settle();
  EXPECT_EQ(view.Found, 0);
  EXPECT_EQ(view.Refreshed, 0);
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.ESok->GetStr(), "Nordmann");
  // A button that had the focus once is still not pressed by Enter in the
  // field.
  QTest::mouseClick(view.BtnFinn, Qt::LeftButton);
  EXPECT_EQ(view.Found, 1);
  view.ESok->setFocus();
  QTest::keyClick(view.ESok, Qt::Key_Return);
  Settle();
  EXPECT_EQ(view.Found, 1);
  EXPECT_EQ(view.Refreshed, 0);
  QTest::mouseClick(view.BtnUpdate, Qt::LeftButton);
  EXPECT_EQ(view.Refreshed, 1);
}

TEST_F(FormVocabulary, ThePackingHousesOfAFilterRowAndTheGlnOfEachChoice) {
  OwnPakkeri() = {"Brimvalden Frukt", kOwnGln};
  int listed = 0;
  PakkeriSource() = {[&listed] {
                       ++listed;
                       return std::vector<TPakkeri>{{"Brimvalden Frukt", kOwnGln},
                                                    {"Fjord Pakk", kFjordGln},
                                                    {"Ukjent", 0}};
                     },
                     [](const std::string& Name, std::int64_t& Gln) {
                       if (Name != "Fjord Pakk") return false;
                       Gln = kFjordGln;
                       return true;
                     },
                     {}};
  TFilteredView view;
  ShowActive(&view);
  TPakkeriCombo* combo = view.ComboPakkeri;
  EXPECT_EQ(combo->count(), 0) << "the server is asked when the list opens";
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(combo->ChosenGln(), 0);

  // Opened by the keyboard, as by the mouse.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  Settle();
  combo->hidePopup();
  ASSERT_EQ(listed, 1);
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  EXPECT_EQ(items, (QStringList{"Brimvalden Frukt", "Fjord Pakk", "Ukjent", ""}));
  EXPECT_EQ(combo->currentIndex(), 3) << "all packing houses until one is chosen";

  const struct {
    int Index;
    std::int64_t Gln;
  } cases[] = {{0, kOwnGln}, {1, kFjordGln}, {2, 0}, {3, 0}};
  for (const auto& c : cases) {
    combo->setCurrentIndex(c.Index);
    EXPECT_EQ(combo->ChosenGln(), c.Gln) << c.Index;
  }
  // Opened again, the list is not fetched again.
  combo->showPopup();
  combo->hidePopup();
  EXPECT_EQ(listed, 1);
}

}  // namespace
