// The silo display against a real StandInServer: layers by kg and size,
// their colours, a refresh that changes nothing, the bottom-layer event,
// drag and drop between silos under the mixing rules, "Tøm silo", the
// layouts in the code tables, the starter of several displays with its
// settings file, the kg per minute of the contents list, the silo and
// movement printouts, and a new user's way through it all.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK2.h"
#include "deliveries/DeliveryScreens.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloDisplay.h"
#include "deliveries/SiloDisplayCalc.h"
#include "deliveries/SiloDisplayRun.h"
#include "deliveries/SiloForms.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/codes/FKRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ColourBox.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::ChooseCode;
using testsupport::Settle;
using testsupport::WhenModal;

// ---------------------------------------------------------------------------
// The rules without a screen

TEST(SiloDisplayCalc, ALayerIsAsHighAsItsShareOfTheSiloBetweenTwentyPixelsAndTheArea) {
  // Height is Kg / Size * Area, held between 20 pixels and the area. 100 kg of 10000 on 400 pixels
  // gives 4, raised to 20; 30000 kg gives 1200, cut to 400. A size of zero or below cannot be
  // divided by and takes the 20. In the last row both limits collide: half of 10 is 5, the minimum
  // would be 20, and the area of 10 wins, so a layer cannot grow out of a very low frame.
  struct Case {
    double Kg;
    std::int32_t Size;
    int Area;
    int Height;
  } cases[] = {
      {5000, 10000, 400, 200},  // half the silo, half the area
      {2500, 10000, 400, 100},
      {100, 10000, 400, 20},    // thinner than 20 pixels: 20
      {30000, 10000, 400, 400}, // more than the silo holds: the area
      {5000, 0, 400, 20},       // a silo of size 0: 20 pixels a layer
      {5000, -5, 400, 20},
      {5000, 10000, 10, 10},    // never above the area
  };
  for (const Case& c : cases)
    EXPECT_EQ(SiloLayerHeight(c.Kg, c.Size, c.Area), c.Height)
        << c.Kg << " kg in " << c.Size << " on " << c.Area;
}

// SiloCanAccept answers in three ways: refused (Allowed and NoWarning both false), accepted with a
// message (Allowed true, NoWarning false), and accepted silently with an empty message. The
// producer and the main group can refuse; the variety can only warn.
TEST(SiloDisplayCalc, TheMixingCheckRefusesAnotherProducerOrMainGroupAndWarnsOfAnotherVariety) {
  // The messages follow the global CurrentLan, and the texts expected below are the ones for
  // language 2.
  CurrentLan = 2;
  // The layers run from the bottom up. The bottom two match producer 7 and the odd one, Berg's,
  // lies on top, so a check that looked at the bottom layer alone would wrongly accept producer 7.
  const std::vector<TSiloLayerKind> silo = {{7, "EPLE", "AROMA", "Hansen"},
                                            {7, "EPLE", "AROMA", "Hansen"},
                                            {9, "EPLE", "AROMA", "Berg"}};
  // Each row differs from a matching delivery in one respect, so the expected message shows which
  // rule answered. The empty silo and the temporary storage are the exception: there everything
  // differs, and the delivery is still taken without a word.
  struct Case {
    const char* What;
    std::vector<TSiloLayerKind> Layers;
    bool Temporary;
    std::int32_t Producer;
    const char* Main;
    const char* Sub;
    bool Allowed;
    bool NoWarning;
    const char* Message;
  } cases[] = {
      {"empty silo", {}, false, 1, "PÆRE", "X", true, true, ""},
      {"temporary storage", silo, true, 1, "PÆRE", "X", true, true, ""},
      {"another producer above a matching bottom", silo, false, 7, "EPLE", "AROMA", false, false,
       "Silo must first be emptied of producer  Berg"},
      {"another main group", {{7, "EPLE", "AROMA", "Hansen"}}, false, 7, "PÆRE", "AROMA", false,
       false, "PÆRE can not be mixed with EPLE"},
      {"another variety", {{7, "EPLE", "AROMA", "Hansen"}}, false, 7, "eple ", "DISCOVERY", true,
       false, "DISCOVERY is different from AROMA"},
      {"all alike", {{7, "EPLE", "AROMA", "Hansen"}}, false, 7, "EPLE", "aroma", true, true, ""},
  };
  for (const Case& c : cases) {
    // Names are compared without regard to case or trailing blanks: "eple " passes as EPLE and
    // gets as far as the variety warning, and "aroma" counts as AROMA. The messages are compared
    // whole, so the two blanks before Berg matter.
    const TSiloMix mix = SiloCanAccept(c.Layers, c.Temporary, c.Producer, c.Main, c.Sub);
    EXPECT_EQ(mix.Allowed, c.Allowed) << c.What;
    EXPECT_EQ(mix.NoWarning, c.NoWarning) << c.What;
    EXPECT_EQ(mix.Message, c.Message) << c.What;
  }
}

TEST(SiloDisplayCalc, LayoutTextsNameTheWholeNumbersAboveZeroAndFitTheirField) {
  // Blanks around a number are dropped, so " 7 " gives 7. Letters, 0, negative numbers, empty
  // places and 2.5 are skipped without ending the reading: the 12 after them is still found.
  EXPECT_EQ(SiloLayoutNumbers("3,1, 7 ,x,0,-4,,2.5,12"), (std::vector<std::int32_t>{3, 1, 7, 12}));
  EXPECT_EQ(SiloLayoutNumbers(""), std::vector<std::int32_t>{});
  EXPECT_EQ(SiloLayoutText({3, 1, 7}), "3,1,7");
  // Writing does not filter the way reading does: zeros are written out, and reading "3,0,0" back
  // would give just the 3.
  EXPECT_EQ(SiloLayoutText({3, 0, 0}), "3,0,0");
  // 255 characters at most, and never half a number.
  const std::vector<std::int32_t> many(40, 1234567);
  // Forty numbers of seven digits with commas between them would need 40 * 8 - 1 = 319 characters.
  // 32 of them take 32 * 8 - 1 = 255, exactly the limit. The check below counts the same way: 255
  // / 8 + 1 = 32 whole numbers, each still 1234567, so none was cut in the middle.
  const std::string text = SiloLayoutText(many);
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(SiloLayoutNumbers(text), std::vector<std::int32_t>(text.size() / 8 + 1, 1234567));
  // What stays in a layer after a transfer is the difference, 1000 - 400 = 600, and stops at 0
  // when more is asked for than the layer holds.
  EXPECT_EQ(SiloTransferRest(1000, 400), 600);
  EXPECT_EQ(SiloTransferRest(1000, 1500), 0);
}

// ---------------------------------------------------------------------------
// The display against a stand-in

class SiloDisplays : public testsupport::AdminSession {
 protected:
  // The helpers below write and read through these three table objects, so they are tied to their
  // tables before a test body runs.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, movements_);
  }
  // The silo screens must be registered before OpenScreen can find "TSiloDisplay" or
  // "TSiloRunDisplay" by name. The print dialogs serve the printout test.
  void AfterBind() override {
    RegisterSiloScreens();
    InstallPrintDialogs();
  }
  // These hooks are global and outlive the fixture. One left set would carry over into the next
  // test, and a drag runner would then hold references to local variables that are gone.
  void BeforeClose() override {
    SiloDragRunner() = nullptr;
    SetClock(nullptr);
    TdbView::SetPrintUi(nullptr);
  }

  // Writes a silo and returns its record number, which WriteRecord puts into the header. Temporary
  // marks it as temporary storage, where the mixing rules do not apply. The write is checked with
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  std::int32_t Silo(const std::string& Name, std::int32_t Size = 10000, bool Temporary = false) {
    TSiloRecord s{};
    silos_.InitRecord(&s);
    s.Navn.set(Name);
    s.Storrelse = Size;
    s.Mellomlager = Temporary ? 1 : 0;
    EXPECT_TRUE(silos_.WriteRecord(&s));
    return s.Header.RecNo;
  }
  // A movement into a silo as the goods receipt writes it; Minutes before now.
  std::int32_t Movement(std::int32_t Silo, double Kg, std::int32_t Producer,
                        const std::string& Sub = "AROMA", const std::string& Main = "EPLE",
                        double MinutesAgo = 60) {
    TSiloInnUtRecord m{};
    movements_.InitRecord(&m);
    m.SiloFp = Silo;
    // A movement carries its own copy of the silo's name, so the name is read from the silo record
    // first. The silo must therefore exist before its movements are written.
    TSiloRecord s{};
    silos_.GetRecord(Silo, &s);
    m.SiloNavn.set(s.Navn.get());
    // Nothing has been taken out yet: the kg left equal the kg that came in.
    m.KgInn = m.KgIgjen = Kg;
    // Dates are counted in days, so minutes are divided by 1440. Each movement also gets 1e-7 day,
    // about 9 milliseconds, more than the one before. Movements written with the same MinutesAgo
    // thus keep the order in which the test wrote them, and with it their order as layers.
    m.DatoInn = NowDateTime() - MinutesAgo / (24 * 60) + (++order_) * 1e-7;
    m.Hovedgruppe.set(Main);
    m.Undergruppe.set(Sub);
    m.MedlemFp = Producer;
    // Producer 7 becomes member number 107, which the test of the layer's text lines looks for.
    m.MedlemNr = 100 + Producer;
    m.ProdusentNavn.set("Produsent " + std::to_string(Producer));
    // order_ was raised by the date above, so the first movement gets delivery 1001 with number
    // 5001. Each movement has a delivery of its own; no delivery record is written for it.
    m.LeveringFp = 1000 + order_;
    m.LeveringNr = 5000 + order_;
    m.PrisGruppeNavn.set("Klasse 1");
    EXPECT_TRUE(movements_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // A code of Category ("F2|F1|EPLE": a variety of the main group EPLE).
  std::int32_t Code(const std::string& Category, const std::string& Code,
                    const std::function<void(TFKRecord&)>& Fill = {}) {
    TFKRecord r{};
    codes_.InitRecord(&r);
    // For "F2|F1|EPLE" the first bar is at 2: the category is "F2", the two characters from 3 are
    // the master category "F1", and the rest from 6 is the master code "EPLE". The offsets demand
    // a master category of exactly two characters. Without a bar, substr takes the whole text and
    // both master fields stay empty.
    const std::size_t bar = Category.find('|');
    r.Category.set(Category.substr(0, bar));
    if (bar != std::string::npos) {
      r.MasterCategory.set(Category.substr(bar + 1, 2));
      r.MasterCode.set(Category.substr(bar + 4));
    }
    r.Code.set(Code);
    r.Name.set(Code);
    // Fill runs after the standard fields are set and before the write, so it can add to them or
    // replace them.
    if (Fill) Fill(r);
    EXPECT_TRUE(codes_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // A layout is an ordinary code in the category FKSiloLayout; its list of silo record numbers
  // lies as text in Str440, from left to right.
  std::int32_t Layout(const std::string& Name, const std::string& Text) {
    return Code(FKSiloLayout, Name, [&](TFKRecord& r) { r.Str440.set(Text); });
  }
  // "(none)" tells a layout that does not exist from one stored with an empty text.
  std::string LayoutText(const std::string& Name) {
    TFKRecord r{};
    if (!codes_.GetCode(FKSiloLayout, Name, &r)) return "(none)";
    return r.Str440.get();
  }
  // Reads the stored movement, not the panel, so a test can tell what was written from what is
  // merely drawn.
  double KgLeft(std::int32_t Movement) {
    return Stored<TSiloInnUtRecord>(movements_, Movement).KgIgjen;
  }

  // A display as the menu opens it, its timer held so that the test ticks it.
  TSiloDisplay* Open(const std::string& Layout = "STANDARD") {
    auto* d = new TSiloDisplay(nullptr, Layout);
    // The timer is stopped before Settle lets events run. A refresh of its own could otherwise
    // come between two steps of a test and change the panels being compared.
    d->RefreshTimer->stop();
    d->show();
    Settle();
    return d;
  }
  // One tick of the display's refresh timer.
  static void Tick(TSiloDisplay* d) {
    // Sends the timer's own signal, so the display's real refresh runs. With a direct connection
    // the refresh is done when Tick returns, and the panels can be checked at once.
    QMetaObject::invokeMethod(d->RefreshTimer, "timeout", Qt::DirectConnection);
  }
  // Chooses a silo in a frame's lookup as the user does.
  static void ChooseSilo(TSiloFrame* f, std::int32_t Fp) {
    // Selecting an entry from code does not send activated, which Qt keeps for choices made by the
    // user. The signal is therefore sent by hand, or the frame would not learn of its silo. A
    // failed ASSERT here ends this helper, not the test that called it.
    ASSERT_GE(f->LookupSilo->SelectFp(Fp), 0);
    emit f->LookupSilo->activated(f->LookupSilo->currentIndex());
  }

  // Drags Panel with the mouse onto Target: the window system delivers the
  // drag to Target's layer area. Whether the area took it.
  static bool Drag(TSiloPanel* Panel, TSiloFrame* Target) {
    bool taken = false;
    // Stands in for the window system's drag, which would wait for a real mouse. It sends the two
    // events in Qt's order, enter and then drop, straight to the layer area, and runs inside the
    // mouseMove below, while the locals it refers to still exist.
    SiloDragRunner() = [&](QWidget*, QMimeData* Mime) {
      // The runner takes over the mime data and must delete it; both events merely point to it, so
      // it has to live until the drop has been handled.
      std::unique_ptr<QMimeData> mime(Mime);
      const QPoint at = Target->LayerArea->rect().center();
      QDragEnterEvent enter(at, Qt::MoveAction, Mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Target->LayerArea, &enter);
      // An area that refuses the enter event gets no drop, as with a real drag, and taken stays
      // false. This is where the tests of refused silos see their result.
      if (!enter.isAccepted()) return;
      QDropEvent drop(QPointF(at), Qt::MoveAction, Mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Target->LayerArea, &drop);
      taken = drop.isAccepted();
    };
    const QPoint c = Panel->rect().center();
    // The press arms the panel and the move sets off the drag. A panel still armed afterwards gets
    // its release, so that the next drag starts afresh. Panel is read again after the drop, so
    // handling a drop must not delete the dragged panel straight away.
    QTest::mousePress(Panel, Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseMove(Panel, c + QPoint(3, 3));
    if (Panel->Armed()) QTest::mouseRelease(Panel, Qt::LeftButton, Qt::NoModifier, c);
    SiloDragRunner() = nullptr;
    return taken;
  }
  // The transfer dialog, when it comes, answered with Kg ("": cancelled).
  static void TransferWith(const std::string& Kg) {
    // Must be called before the drag that brings up the dialog, since a modal dialog holds up the
    // code that opened it. Kg is captured by value because the answer is given after this function
    // has returned.
    WhenModal<TSiloTransferDlg>([Kg](TSiloTransferDlg* d) {
      if (Kg.empty()) {
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
        return;
      }
      testsupport::TypeOver(d->EOverfor, Kg);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
  }

  TdBFK2 codes_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt movements_{nullptr};
  // Counts the movements written in this test. GoogleTest builds a new fixture for each test, so
  // it starts from 0 every time.
  int order_ = 0;
};

TEST_F(SiloDisplays, LayersStackByKgAndSizeInTheirVarietyColourOrTheGreys) {
  Code("F1", "EPLE");
  // The colour number has red in its lowest byte: 0x0000FF comes out as QColor(255, 0, 0) below,
  // not as blue.
  Code("F2|F1|EPLE", "AROMA", [](TFKRecord& r) { r.Int193 = 0x0000FF; });  // red
  const std::int32_t big = Silo("Silo 1", 10000), none = Silo("Silo 0", 0);
  Layout("STANDARD", std::to_string(big) + "," + std::to_string(none));
  Movement(big, 5000, 7, "AROMA");
  Movement(big, 1000, 7, "DISCOVERY");  // no colour: a grey
  Movement(big, 1000, 7, "");           // no variety: a grey
  Movement(none, 3000, 8);
  TSiloDisplay* d = Open();
  ASSERT_EQ(d->Frames.size(), 2u);
  TSiloFrame* f = d->Frames[0];
  // The layers come with a refresh, and the timer is held, so the first tick draws them.
  Tick(d);
  ASSERT_EQ(f->Panels().size(), 3u);
  const int area = f->LayerArea->height();
  // Half the silo gives half the area. The same rounding is used here as for the layer, since the
  // area's height depends on the window and may be odd.
  EXPECT_EQ(f->Panels()[0]->height(), static_cast<int>(std::lround(area * 0.5)));
  // Widget coordinates count downwards, so the bottom layer's top edge lies at the area's height
  // less its own. The next layer's lower edge must meet that top edge without a gap or an overlap.
  EXPECT_EQ(f->Panels()[0]->y(), area - f->Panels()[0]->height());           // at the bottom
  EXPECT_EQ(f->Panels()[1]->y() + f->Panels()[1]->height(), f->Panels()[0]->y());  // on top of it
  EXPECT_EQ(f->Panels()[0]->palette().color(QPalette::Window), QColor(255, 0, 0));
  // DISCOVERY has no code record and the third layer names no variety, so neither has a colour to
  // show. The two get different greys, which keeps the layers on top of each other apart.
  EXPECT_EQ(f->Panels()[1]->palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_EQ(f->Panels()[2]->palette().color(QPalette::Window), QColor(160, 160, 164));
  EXPECT_EQ(f->Panels()[0]->KgLabel->text(), "5000 Kg");
  EXPECT_EQ(f->LMax->text(), "10000 Kg");
  EXPECT_EQ(f->LayerCount(), 3);
  // 5000 + 1000 + 1000 kg, the sum of the kg left in all three layers.
  EXPECT_DOUBLE_EQ(f->TotalKg(), 7000);
  // The layer's four lines: member number and producer, delivery-note
  // number and variety, price group, info text.
  const std::string text = f->Panels()[0]->TextLabel->text().toStdString();
  EXPECT_NE(text.find("107 Produsent 7"), std::string::npos) << text;
  EXPECT_NE(text.find("AROMA"), std::string::npos) << text;
  EXPECT_NE(text.find("Klasse 1"), std::string::npos) << text;
  // A silo of size 0 draws its layer 20 pixels high.
  ASSERT_EQ(d->Frames[1]->Panels().size(), 1u);
  EXPECT_EQ(d->Frames[1]->Panels()[0]->height(), 20);
}

TEST_F(SiloDisplays, ARefreshThatChangesNothingMakesNoWidgetAndAChangeRebuildsOnlyFromItUp) {
  const std::int32_t s = Silo("Silo 1");
  Layout("STANDARD", std::to_string(s));
  const std::int32_t a = Movement(s, 4000, 7), b = Movement(s, 2000, 7);
  Movement(s, 1000, 7);
  TSiloDisplay* d = Open();
  TSiloFrame* f = d->Frames[0];
  std::vector<std::pair<std::int32_t, std::string>> reported;
  // Set before the first tick, so the report of the first bottom layer is caught as well. The kept
  // movement number tells which layer was reported, and the length of the list how often.
  f->OnBottomLayerChanged = [&](TSiloFrame*, std::int32_t Delivery, const std::string& PriceGroup,
                                std::int32_t, std::int32_t Movement) {
    reported.push_back({Movement, PriceGroup});
    (void)Delivery;
  };
  Tick(d);
  ASSERT_EQ(f->Panels().size(), 3u);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].first, a);
  EXPECT_EQ(reported[0].second, "Klasse 1");
  // Comparing the pointers shows that the same panels are still there, not equal new ones. The
  // number of widgets under the display would also reveal any that were made and left behind.
  const std::vector<TSiloPanel*> before = f->Panels();
  const auto widgets = d->findChildren<QWidget*>().size();
  Tick(d);
  Tick(d);
  EXPECT_EQ(f->Panels(), before);
  EXPECT_EQ(d->findChildren<QWidget*>().size(), widgets);
  EXPECT_EQ(reported.size(), 1u);  // the bottom layer is the same
  // Some kg taken from the middle layer: it is resized, not made again.
  TSiloInnUtRecord mid = Stored<TSiloInnUtRecord>(movements_, b);
  // The record is read again under a lock before it is changed and written, as it must be when
  // others may write it too.
  ASSERT_TRUE(movements_.ReadAndLock(b, &mid));
  mid.KgIgjen = 1500;
  ASSERT_TRUE(movements_.WriteRecord(&mid));
  Tick(d);
  EXPECT_EQ(f->Panels(), before);
  EXPECT_EQ(f->Panels()[1]->KgLabel->text(), "1500 Kg");
  // The bottom layer emptied: every layer moves down and is made again,
  // and the new bottom layer is reported.
  TSiloInnUtRecord bottom{};
  ASSERT_TRUE(movements_.ReadAndLock(a, &bottom));
  // An emptied layer has 0 kg left and a date out; the refresh then no longer lists it.
  bottom.KgIgjen = 0;
  bottom.DatoUt = NowDateTime();
  ASSERT_TRUE(movements_.WriteRecord(&bottom));
  Tick(d);
  ASSERT_EQ(f->Panels().size(), 2u);
  // Movement b was the middle layer and is now the lowest. One more report, and no more, has come
  // since the first tick: neither the idle ticks nor the change in the middle layer added any.
  EXPECT_EQ(f->Panels()[0]->Line.MovementFp, b);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1].first, b);
}

TEST_F(SiloDisplays, DropsFollowTheMixingRulesAndMoveTheKgTypedIntoTheOtherSilo) {
  // The transfer writes the user's name into the copy's info text, which is compared further down.
  CurrentUser.Name.set("Kari Silo");
  const std::int32_t from = Silo("Silo A"), mixed = Silo("Silo B"), pears = Silo("Silo C"),
                     aroma = Silo("Silo D");
  Layout("STANDARD", std::to_string(from) + "," + std::to_string(mixed) + "," +
                         std::to_string(pears) + "," + std::to_string(aroma));
  const std::int32_t layer = Movement(from, 1000, 7, "DISCOVERY");
  Movement(mixed, 500, 7, "DISCOVERY");  // the same producer at the bottom ...
  Movement(mixed, 500, 8, "DISCOVERY");  // ... another one above
  Movement(pears, 500, 7, "CONFERENCE", "PÆRE");
  Movement(aroma, 500, 7, "AROMA");
  TSiloDisplay* d = Open();
  ASSERT_EQ(d->Frames.size(), 4u);
  Tick(d);
  ASSERT_EQ(d->Frames[0]->Panels().size(), 1u);
  TSiloPanel* p = d->Frames[0]->Panels()[0];

  // Refused: its own silo, another producer anywhere, another main group.
  EXPECT_FALSE(Drag(p, d->Frames[0]));
  EXPECT_FALSE(Drag(p, d->Frames[1]));
  EXPECT_FALSE(Drag(p, d->Frames[2]));
  // Lets any late work run first, so that a transfer started in spite of the refusal would show in
  // the kg left.
  Settle();
  EXPECT_EQ(KgLeft(layer), 1000);

  // Another variety: taken, with the warning, and the dialog asks how much.
  TransferWith("400");
  ASSERT_TRUE(Drag(p, d->Frames[3]));
  // Drag returns when the drop is accepted; the dialog and the transfer come after it. The test
  // therefore waits up to five seconds for the second panel instead of looking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->Frames[3]->Panels().size() == 2; }, 5000));
  EXPECT_TRUE(MessageShown("DISCOVERY is different from AROMA"));
  EXPECT_EQ(KgLeft(layer), 600);
  const TSiloPanel* moved = d->Frames[3]->Panels()[1];
  EXPECT_EQ(moved->KgLabel->text(), "400 Kg");
  // The kg typed become a new movement in the target silo: its KgInn is the 400 moved, not the
  // 1000 of the source, and its date out is 0, as it is still in the silo. Producer and variety
  // come along from the source.
  const auto copy = Stored<TSiloInnUtRecord>(movements_, moved->Line.MovementFp);
  EXPECT_EQ(copy.SiloFp, aroma);
  EXPECT_EQ(copy.SiloNavn.get(), "Silo D");
  EXPECT_DOUBLE_EQ(copy.KgInn, 400);
  EXPECT_EQ(copy.DatoUt, 0);
  EXPECT_EQ(copy.MedlemFp, 7);
  EXPECT_EQ(copy.Undergruppe.get(), "DISCOVERY");
  EXPECT_EQ(copy.Info.get(), "Transferred 400 kg by Kari Silo");

  // Cancelled: nothing moves.
  TransferWith("");
  ASSERT_TRUE(Drag(d->Frames[0]->Panels()[0], d->Frames[3]));
  Settle();
  // The drop itself was accepted, as Drag says, but the cancelled dialog leaves the 600 kg of the
  // first transfer where they were.
  EXPECT_EQ(KgLeft(layer), 600);
  EXPECT_EQ(d->Frames[3]->Panels().size(), 2u);

  // More than the layer holds leaves 0 in it, never less.
  TransferWith("900");
  ASSERT_TRUE(Drag(d->Frames[0]->Panels()[0], d->Frames[3]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->Frames[3]->Panels().size() == 3; }, 5000));
  // 900 kg asked of a layer with 600 gives 0 and not -300. A layer with nothing left disappears
  // from its frame at once, without a tick.
  EXPECT_EQ(KgLeft(layer), 0);
  EXPECT_TRUE(d->Frames[0]->Panels().empty());
}

TEST_F(SiloDisplays, ATransferWhoseSourceCannotBeChangedLeavesNoCopyBehind) {
  const std::int32_t from = Silo("Silo A"), to = Silo("Silo B");
  Layout("STANDARD", std::to_string(from) + "," + std::to_string(to));
  const std::int32_t layer = Movement(from, 1000, 7);
  TSiloDisplay* d = Open();
  Tick(d);
  ASSERT_EQ(d->Frames[0]->Panels().size(), 1u);
  // Another workstation holds the source movement.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> other = SecondLink(socket);
  ASSERT_TRUE(other);
  TSiloInnUtRecord held{};
  ASSERT_TRUE(other->ReadRecord(movements_.TableNo, layer, 1, &held, sizeof held));
  TransferWith("300");
  // The drop is accepted because the mixing rules allow it. The lock is met later, when the
  // transfer is stored, so the failure is seen as a message and not as a refused drop.
  ASSERT_TRUE(Drag(d->Frames[0]->Panels()[0], d->Frames[1]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return MessageShown("The transfer was not stored"); }, 5000));
  EXPECT_EQ(KgLeft(layer), 1000);
  std::int32_t deliveries = 0, producers = 0, kg = 0;
  // Asks the server whether anything remains in the target silo. The source still has its 1000 kg,
  // so a remaining copy would count the 300 kg twice.
  movements_.GetSiloContents(to, deliveries, producers, kg);
  EXPECT_EQ(kg, 0);
  Tick(d);
  EXPECT_TRUE(d->Frames[1]->Panels().empty());
}

TEST_F(SiloDisplays, ADoubleClickOpensTheLayersMovementAndItsClosingRebuildsTheLayers) {
  const std::int32_t s = Silo("Silo 1");
  Layout("STANDARD", std::to_string(s));
  const std::int32_t m = Movement(s, 1000, 7);
  TSiloDisplay* d = Open();
  Tick(d);
  ASSERT_EQ(d->Frames[0]->Panels().size(), 1u);
  TSiloPanel* p = d->Frames[0]->Panels()[0];
  QTest::mouseDClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
  Settle();
  const auto forms = testsupport::OpenWindows<TSiloInnUtEdit>();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]->Current().Header.RecNo, m);
  // Closing the form clears the frame's layers even though nothing was changed, so p is not used
  // after this point.
  forms[0]->close();
  Settle();
  EXPECT_TRUE(d->Frames[0]->Panels().empty());  // until the next refresh
  Tick(d);
  EXPECT_EQ(d->Frames[0]->Panels().size(), 1u);
}

TEST_F(SiloDisplays, TomSiloEmptiesTheSiloOfTheFrame) {
  const std::int32_t s = Silo("Silo 1");
  Layout("STANDARD", std::to_string(s));
  Movement(s, 1000, 7);
  Movement(s, 250, 7);
  TSiloDisplay* d = Open();
  Tick(d);
  ASSERT_EQ(d->Frames[0]->Panels().size(), 2u);
  std::string asked;
  // The answer is set up before the click because the dialog is modal. Its text is copied out
  // while it is open, for the check after it has closed: 1000 + 250 kg give 1250.
  WhenModal<TSiloEmptyOrTransfer>([&](TSiloEmptyOrTransfer* dlg) {
    asked = dlg->Description();
    QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(d->Frames[0]->BtnTom, Qt::LeftButton);
  EXPECT_NE(asked.find("Remaining 1250"), std::string::npos) << asked;
  Tick(d);
  EXPECT_TRUE(d->Frames[0]->Panels().empty());
  std::int32_t deliveries = 0, producers = 0, kg = 0;
  // The empty frame shows what is drawn; this asks the server, which must agree that no kg are
  // left.
  movements_.GetSiloContents(s, deliveries, producers, kg);
  EXPECT_EQ(kg, 0);
}

TEST_F(SiloDisplays, LayoutsShowOnlyReadableSilosAndLagreStoresTheFramesUnderStandard) {
  const std::int32_t a = Silo("Silo A"), b = Silo("Silo B"), gone = Silo("Silo X");
  TSiloRecord g{};
  ASSERT_TRUE(silos_.ReadAndLock(gone, &g));
  // The number of the deleted silo is still put into the layout below, which is how a layout looks
  // once one of its silos has been removed.
  ASSERT_TRUE(silos_.DeleteRecord(gone, 0, 0, 0, ""));
  Layout("HALL", " " + std::to_string(b) + " ,abc," + std::to_string(gone) + ",,0," +
                     std::to_string(a));
  // No "STANDARD" yet: one empty frame.
  TSiloDisplay* d = Open("HALL");
  // Of the six places in the text two name a silo that can be read. They keep the order of the
  // text, B before A, although A was made first.
  ASSERT_EQ(d->Frames.size(), 2u);
  EXPECT_EQ(d->Frames[0]->SiloName(), "Silo B");
  EXPECT_EQ(d->Frames[1]->SiloName(), "Silo A");
  EXPECT_GE(d->Frames[1]->x(), d->Frames[0]->x() + d->Frames[0]->width());
  // Another layout chosen in the lookup replaces the frames from the left.
  Layout("ONE", std::to_string(a));
  // "ONE" names one silo, so it fills the first frame. The second keeps silo A from "HALL", and
  // both frames now show the same silo.
  ChooseCode(d->FKLayout, "ONE");
  EXPECT_EQ(d->Frames[0]->SiloName(), "Silo A");
  EXPECT_EQ(d->Frames[1]->SiloName(), "Silo A");  // frames beyond the layout stay

  // "Lagre" with a code that is not in the code table stores under "STANDARD".
  auto* other = new TSiloDisplay(nullptr, "");
  other->RefreshTimer->stop();
  other->show();
  Settle();
  ChooseSilo(other->Frames[0], b);
  QTest::mouseClick(other->BtnLeggTil, Qt::LeftButton);
  ASSERT_EQ(other->Frames.size(), 2u);
  ChooseSilo(other->Frames[1], a);
  // Types a code that is not in the table, as a user can in an editable lookup. The save must not
  // create "NOSUCH"; afterwards the lookup itself shows the code that was used.
  other->FKLayout->setEditText("NOSUCH");
  QTest::mouseClick(other->BtnLagre, Qt::LeftButton);
  EXPECT_EQ(LayoutText("STANDARD"), std::to_string(b) + "," + std::to_string(a));
  EXPECT_EQ(other->FKLayout->Text(), "STANDARD");
  // Saved again: the one "STANDARD" takes the new layout.
  QTest::mouseClick(other->BtnLeggTil, Qt::LeftButton);
  ChooseSilo(other->Frames[2], b);
  QTest::mouseClick(other->BtnLagre, Qt::LeftButton);
  EXPECT_EQ(LayoutText("STANDARD"),
            std::to_string(b) + "," + std::to_string(a) + "," + std::to_string(b));
  TStrFpList list;
  ASSERT_TRUE(codes_.ListCodes(FKSiloLayout, list));
  int standards = 0;
  // Saving twice must change the one record, not add a second code with the same name.
  for (std::int32_t i = 0; i < list.Count(); ++i)
    if (list.GetLineText(i).find("STANDARD") != std::string::npos) ++standards;
  EXPECT_EQ(standards, 1);
  // The menu's display starts with it.
  QWidget* menu = OpenScreen("TSiloDisplay", nullptr, TScreenArgs{});
  auto* shown = dynamic_cast<TSiloDisplay*>(menu);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Frames.size(), 3u);
  EXPECT_EQ(shown->Frames[2]->SiloName(), "Silo B");
}

TEST_F(SiloDisplays, TwoDisplaysStartAtTheirStoredPlacesAndTestedPlacesAreWrittenBack) {
  const std::int32_t a = Silo("Silo A"), b = Silo("Silo B");
  Layout("HALL1", std::to_string(a));
  Layout("HALL2", std::to_string(b));
  // Display2 has a width and height too small to apply, Display3 is not selected, and [Other] is a
  // section the starter knows nothing of. Each of them is checked again below.
  work_.write("CONFIG/SiloDisplay.cfg",
              "[Display1]\r\nDisplay=HALL1\r\nx=40\r\ny=30\r\nw=500\r\nh=420\r\nSelected=1\r\n"
              "[Display2]\r\nDisplay=HALL2\r\nx=600\r\ny=50\r\nw=5\r\nh=0\r\nSelected=1\r\n"
              "[Display3]\r\nDisplay=HALL1\r\nSelected=0\r\n"
              "[Other]\r\nKeep=me\r\n");
  auto* starter = dynamic_cast<TSiloRunDisplay*>(OpenScreen("TSiloRunDisplay", nullptr, {}));
  ASSERT_NE(starter, nullptr);
  Settle();
  EXPECT_EQ(starter->RowLayout(1)->Text(), "HALL1");
  EXPECT_TRUE(starter->RowCheck(2)->isChecked());
  EXPECT_FALSE(starter->RowCheck(3)->isChecked());
  EXPECT_EQ(starter->RowEdit("SDx", 2)->GetInt(), 600);

  QTest::mouseClick(starter->BtnTest, Qt::LeftButton);
  Settle();
  std::vector<TSiloDisplay*> shown = testsupport::OpenWindows<TSiloDisplay>();
  ASSERT_EQ(shown.size(), 2u);
  // The order of the open windows is not relied on; the silo in the first frame tells which
  // display came from which row.
  TSiloDisplay* first = shown[0]->Frames[0]->SiloFp() == a ? shown[0] : shown[1];
  TSiloDisplay* second = first == shown[0] ? shown[1] : shown[0];
  EXPECT_EQ(first->pos(), QPoint(40, 30));
  EXPECT_EQ(first->size(), QSize(500, 420));
  EXPECT_EQ(second->pos(), QPoint(600, 50));
  EXPECT_NE(second->width(), 5);  // sizes of 10 or less are not applied
  EXPECT_EQ(second->Frames[0]->SiloFp(), b);
  EXPECT_TRUE(starter->isVisible());  // "Test valgte" keeps the starter

  // The first display moved and closed: its row takes its place.
  first->move(70, 80);
  first->resize(640, 480);
  first->close();
  Settle();
  EXPECT_EQ(starter->RowEdit("SDx", 1)->GetInt(), 70);
  EXPECT_EQ(starter->RowEdit("SDy", 1)->GetInt(), 80);
  EXPECT_EQ(starter->RowEdit("SDw", 1)->GetInt(), 640);
  EXPECT_EQ(starter->RowEdit("SDh", 1)->GetInt(), 480);
  QTest::mouseClick(starter->BtnLukk, Qt::LeftButton);
  Settle();
  const std::string file = work_.read("CONFIG/SiloDisplay.cfg");
  // The text runs across the lines, so it also fixes the order of the keys. The unknown section
  // has to survive the writing, and rows without a layout get a section too, as [Display8] shows.
  EXPECT_NE(file.find("[Display1]\r\nDisplay=HALL1\r\nx=70\r\ny=80\r\nw=640\r\nh=480\r\nSelected=1"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("[Other]\r\nKeep=me\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[Display8]"), std::string::npos) << file;

  // "Kjør valgte" opens the checked displays and closes the starter.
  second->close();
  Settle();
  auto* again = dynamic_cast<TSiloRunDisplay*>(OpenScreen("TSiloRunDisplay", nullptr, {}));
  ASSERT_NE(again, nullptr);
  Settle();
  EXPECT_EQ(again->RowEdit("SDx", 1)->GetInt(), 70);
  // The starter may be deleted when it closes. The QPointer then turns null instead of pointing to
  // freed memory, and both a deleted and a hidden starter pass.
  QPointer<TSiloRunDisplay> watch(again);
  QTest::mouseClick(again->BtnKjor, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(!watch || !watch->isVisible());
  shown = testsupport::OpenWindows<TSiloDisplay>();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0]->pos() == QPoint(70, 80) || shown[1]->pos() == QPoint(70, 80));
}

TEST_F(SiloDisplays, TheContentsListGivesTheKgPerMinuteOfTheLastTenMinutes) {
  const std::int32_t s = Silo("Silo 1"), quiet = Silo("Silo 2");
  Movement(s, 3000, 7, "AROMA", "EPLE", 5);    // in 5 minutes ago: counts
  Movement(s, 2000, 7, "AROMA", "EPLE", 4);    // counts
  Movement(s, 9000, 7, "AROMA", "EPLE", 30);   // half an hour ago: not in
  // Came in an hour ago, outside the ten minutes, so it adds nothing to the rate in; its date out,
  // set below, makes it count for the rate out.
  const std::int32_t out = Movement(s, 1500, 7, "AROMA", "EPLE", 60);
  Movement(quiet, 700, 8, "AROMA", "EPLE", 60);
  // 1,500 kg taken out two minutes ago.
  TSiloInnUtRecord m{};
  ASSERT_TRUE(movements_.ReadAndLock(out, &m));
  m.KgIgjen = 0;
  m.DatoUt = NowDateTime() - 2.0 / (24 * 60);
  ASSERT_TRUE(movements_.WriteRecord(&m));
  TStrFpList list;
  ASSERT_TRUE(movements_.RequestList(SiloInnUtView::ContentsType, SiloInnUtView::ContentsNo, 0, 0,
                                     0, 0, "", list, false));
  // Three layers are left in silo 1 and one in silo 2. The emptied movement has no line, yet its
  // kg are in the rate out.
  ASSERT_EQ(list.Count(), 4);
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const TSiloLayerLine l = SiloLayerOfLine(list.LineTextView(i), list.GetFp(i));
    SCOPED_TRACE(list.GetLineText(i));
    if (l.SiloFp == s) {
      // The rates belong to the silo and stand on each of its lines: (3000 + 2000) / 10 = 500,
      // with the 9000 kg of half an hour ago left out, and 1500 / 10 = 150.
      EXPECT_DOUBLE_EQ(l.RateIn, 500);   // 5,000 kg in ten minutes
      EXPECT_DOUBLE_EQ(l.RateOut, 150);  // 1,500 kg in ten minutes
    } else {
      EXPECT_EQ(l.RateIn, 0);
      EXPECT_EQ(l.RateOut, 0);
    }
  }
  // The display shows them above the silo; a quiet silo shows none.
  Layout("STANDARD", std::to_string(s) + "," + std::to_string(quiet));
  TSiloDisplay* d = Open();
  Tick(d);
  EXPECT_EQ(d->Frames[0]->LRateIn->text(), "500 kg/min");
  EXPECT_EQ(d->Frames[0]->LRateOut->text(), "150 kg/min");
  // A rate of 0 is shown as an empty text, not as "0 kg/min".
  EXPECT_EQ(d->Frames[1]->LRateIn->text(), "");
}

TEST_F(SiloDisplays, TheSiloAndMovementPrintoutsNameTheSilo) {
  const std::int32_t s = Silo("Silo Nord");
  const std::int32_t m = Movement(s, 1000, 7);
  TSiloRecord silo = Stored<TSiloRecord>(silos_, s);
  // The same variable goes into the print call and then to the reader of the PDF, so it is given a
  // new name before the second printout.
  std::string file = "SiloPrint";
  ASSERT_TRUE(silos_.PrintRecordToPdf(nullptr, "Silo", file, &silo, false));
  const std::string siloText = pdftest::PdfText(file);
  EXPECT_NE(siloText.find("Silo/Temporary Storage"), std::string::npos) << siloText;
  TSiloInnUtRecord movement = Stored<TSiloInnUtRecord>(movements_, m);
  file = "SiloMovementPrint";
  ASSERT_TRUE(movements_.PrintRecordToPdf(nullptr, "SiloInnUt", file, &movement, false));
  const std::string movementText = pdftest::PdfText(file);
  EXPECT_NE(movementText.find("SiloInOut"), std::string::npos) << movementText;
  EXPECT_NE(movementText.find("Description"), std::string::npos) << movementText;
  EXPECT_NE(movementText.find("Silo Nord"), std::string::npos) << movementText;
}

TEST_F(SiloDisplays, IfcoLabelPassesTheSiloAsVariableOneAndThePriceGroupAsVariableTwo) {
  const std::int32_t s = Silo("Silo Nord");
  const std::int32_t m = Movement(s, 1000, 7);
  std::vector<std::string> passed;
  // Takes the place of the label screen and notes what it is given; the null it returns means that
  // no window opens. It refers to passed, so it is reset before the test ends.
  SiloMovementLabelForm().Set([&](QWidget*, const std::string& Variable1,
                                  const std::string& Variable2, std::int32_t Fp) -> QWidget* {
    passed = {Variable1, Variable2, std::to_string(Fp)};
    return nullptr;
  });
  auto* form = dynamic_cast<TSiloInnUtEdit*>(movements_.OpenEditFormByFp(nullptr, m, 0, 0, ""));
  ASSERT_NE(form, nullptr);
  form->ShowForm();
  Settle();
  EXPECT_NE(form->BtnIfco->toolTip().toStdString().find("Variable1 = silo name"),
            std::string::npos);
  QTest::mouseClick(form->BtnIfco, Qt::LeftButton);
  SiloMovementLabelForm().Reset();
  // The third value is the movement's record number. The silo and price group names are those
  // stored in the movement.
  EXPECT_EQ(passed, (std::vector<std::string>{"Silo Nord", "Klasse 1", std::to_string(m)}));
}

// A reception clerk opens the silo display for the first time, moves part
// of a layer into another silo and sees both silos change.
TEST_F(SiloDisplays, ANewUserOpensTheDisplayAndMovesPartOfALayerIntoAnotherSilo) {
  const std::int32_t a = Silo("Silo Nord"), b = Silo("Silo Sør");
  const std::int32_t layer = Movement(a, 2000, 7);
  TUserRecord u{};
  u.Header.Flags = RecFlagActive;
  u.Code.set("clerk");
  u.Password.set("Clerk-Pw-1");
  u.Name.set("Kari Mottak");
  u.Level = 3;
  // One character for each access area, '0' for no access. Index 1 is area 2, so the clerk has
  // fruit reception and nothing else.
  std::string access(UserAccessAreas, '0');
  access[1] = '1';  // area 2: fruit reception
  u.Access.set(access);
  // The fixture has no table object for users, so the table number is taken from the first line of
  // the answer and the record written directly through the link.
  const auto users = BindByName("USER");
  ASSERT_FALSE(users.empty());
  ASSERT_TRUE(dBLink->WriteRecord(std::stoi(users[0]), &u, sizeof u, 1));

  // A failed ASSERT in here leaves the lambda, not the test; the checks after it still run.
  const bool ran = AsUser("clerk", "Clerk-Pw-1", [&] {
    // From the menu: no layout yet, one empty silo column.
    auto* d = dynamic_cast<TSiloDisplay*>(OpenScreen("TSiloDisplay", nullptr, TScreenArgs{}));
    ASSERT_NE(d, nullptr);
    // This display comes from OpenScreen and not from Open, so its timer has to be held here.
    d->RefreshTimer->stop();
    Settle();
    ASSERT_EQ(d->Frames.size(), 1u);
    ChooseSilo(d->Frames[0], a);
    QTest::mouseClick(d->BtnLeggTil, Qt::LeftButton);
    ChooseSilo(d->Frames[1], b);
    // Layouts are codes: without the right to set up codes, "Lagre" says
    // that it stored nothing.
    QTest::mouseClick(d->BtnLagre, Qt::LeftButton);
    EXPECT_TRUE(MessageShown("The silo layout was not saved"));
    Tick(d);
    ASSERT_EQ(d->Frames[0]->Panels().size(), 1u);
    EXPECT_EQ(d->Frames[0]->Panels()[0]->KgLabel->text(), "2000 Kg");

    TransferWith("750");
    ASSERT_TRUE(Drag(d->Frames[0]->Panels()[0], d->Frames[1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->Frames[1]->Panels().size() == 1; }, 5000));
    // 2000 - 750 = 1250. The source panel is fetched anew from the frame, since the transfer may
    // have rebuilt the layers.
    EXPECT_EQ(d->Frames[0]->Panels()[0]->KgLabel->text(), "1250 Kg");
    EXPECT_EQ(d->Frames[1]->Panels()[0]->KgLabel->text(), "750 Kg");
    d->close();
    Settle();
  });
  EXPECT_TRUE(ran);
  // Read after the clerk's session: the move was stored with the clerk's rights, while the refused
  // layout left no "STANDARD" behind.
  EXPECT_EQ(KgLeft(layer), 1250);
  EXPECT_EQ(LayoutText("STANDARD"), "(none)");
  std::int32_t deliveries = 0, producers = 0, kg = 0;
  movements_.GetSiloContents(b, deliveries, producers, kg);
  EXPECT_EQ(kg, 750);
}

}  // namespace
