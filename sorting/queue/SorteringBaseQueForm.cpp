// The grading queue form: the form's controls, the batch cycle, the queue
// and the two waiting batches, the timer, finishing and skipping a batch,
// the simulator and the log.

#include "sorting/queue/SorteringBaseQueForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScreen>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "sorting/MySortering.h"
#include "sorting/queue/ExitCalc.h"
#include "sorting/queue/SorteringQueueGetLevNr.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "sorting/queue/WholeSilo.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/ScreenArea.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

// Texts with bars hold one wording per language, in the order bokmål, English, nynorsk, and go
// through LanText before they are shown. The texts without bars are used as they stand.
constexpr const char* kMaxDeliveriesText = "¦Maks leveringer¦Max deliveries¦Maks leveringar¦¦ = ";
constexpr const char* kSameProducerText =
    "¦Leveringer må være fra samme produsent¦Deliveries have to be from the same "
    "producer¦Leveringar må vera frå samme produsent";
constexpr const char* kCombineProducerText =
    "¦Kan bare slå sammen leveringer til samme produsent¦Producers does not match¦Kan berre "
    "slå saman leveringar til samme produsent";
constexpr const char* kMachineMissingText = "¦Navn på maskin mangler¦Machine name missing";
constexpr const char* kLinkDownText = "Network connection is down, please try again later";
constexpr const char* kLostLockText =
    "SorteringBaseQueForm.Timer: Sortering has lost write lock, Sortering re-read ";
// AddLogLine cuts the log to the newest 500 lines once it holds more than 1000. Keeping half means
// that the cut comes about once in 500 lines instead of at each new line.
constexpr int kLogMaxLines = 1000;
// The view of the day's sortings (page "Ferdig Sortert").
constexpr std::int16_t kSortedListView = 1;
constexpr int kLogKeepLines = 500;

bool LinkUp() { return dBLink && dBLink->ConnectedFlag; }

// Whole day of a date-time counted in days: 45300.9 gives 45300. Search ranges and the sorting's
// date use it.
std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }

// The weighed crate count goes first; otherwise the delivered count is rounded up, so 12.3 gives
// 13. The small subtraction keeps a calculated 12.0000000001 from becoming 13.
std::int32_t CratesOf(const TLeveringRecord& Delivery) {
  return Delivery.KasserVegd > 0 ? Delivery.KasserVegd
                                 : static_cast<std::int32_t>(std::ceil(Delivery.AntKasser - 1e-9));
}

// Fields are read-only unless the caller asks otherwise, and a width of 0 leaves the size to the
// layout.
TMyEdit* MakeEdit(QWidget* Parent, const char* Name, bool ReadOnly = true, int Width = 0) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  if (ReadOnly) e->SetEditable(false);
  if (Width > 0) e->setFixedWidth(Width);
  return e;
}

TMyBitBtn* MakeButton(QWidget* Parent, const std::string& Triple, const char* Name) {
  auto* b = new TMyBitBtn(Parent);
  b->setObjectName(Name);
  b->SetLanCaptions(Triple);
  b->SetLan(CurrentLan);
  return b;
}

TMyCheck* MakeCheck(QWidget* Parent, const std::string& Triple, const char* Name) {
  auto* c = new TMyCheck(Parent);
  c->setObjectName(Name);
  c->SetLanCaptions(Triple);
  c->SetLan(CurrentLan);
  return c;
}

// Category is the code group the lookup offers; this form uses "F1" for main groups, "F2" for sub
// groups, "SS" for sales organisations and "SM" for machines.
TFKLookup* MakeLookup(QWidget* Parent, const char* Name, const char* Category, int Width = 110) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setFixedWidth(Width);
  return l;
}

TMyGroup* MakeGroup(QWidget* Parent, const std::string& Triple, const char* Name) {
  auto* g = new TMyGroup(Parent);
  g->setObjectName(Name);
  g->SetLanCaptions(Triple);
  g->SetLan(CurrentLan);
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TSorteringBaseQueForm::TSorteringBaseQueForm(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("SorteringBaseQueForm");
  SetLanCaptions("Sortering", "Grading", "Sortering");
  const TGradingSystemSettings sys = GradingSystemSettings()();
  // Creates the controls that nearly all the steps below write to, so it has to come first.
  BuildForm();
  // The produced items only where grading books into stock, silos or
  // temporary storage.
  const bool produced = sys.SortToStock || sys.SortToSilo || sys.SortToIntermediate;
  GFerdigVare->setVisible(produced);
  // Opened below the main window's menu, it ends on a laptop's screen.
  resize(produced ? 1184 : 940, 700);

  // Both folders lie under the current directory. mkpath also succeeds when the folder exists, so
  // this can run at each opening.
  QDir().mkpath("SORTING");
  QDir().mkpath("SORTCONFIG");

  // The form starts with no batch running and no silo chosen, and a queue cursor of 0 means that
  // the queue is read from its beginning.
  LotRunning = false;
  SiloFp = 0;
  WholeSiloMode = false;
  TrackOutputs = true;
  ShowTimeUsed = true;
  QueueCursor = 0;

  // The exit rows must exist before ClearExits. Controls made here are also reached by the tag
  // loop further down, which finds only widgets that already exist.
  CreateExitRows();
  CreateSetupControls();
  ClearExits();
  EKgInnveid->clear();
  EKassar->clear();
  LKgPrKasse->clear();
  LSilo->setEnabled(sys.SortToSilo || sys.SortToIntermediate);
  DBLookupSilo->setEnabled(sys.SortToSilo || sys.SortToIntermediate);
  DPackingDate->SetDate(std::floor(Now()));
  if (dBLevering) dBLevering->InitRecord(&CurrentDelivery);
  if (dBSortering) dBSortering->InitRecord(&RunningSorting);
  GNow->setTitle(QString());

  // The settings are read ahead of the caption, the machine field and the list of sorted batches,
  // which all use MachineQueueName.
  ReadScaleSettings();
  ReadQueueSettings();
  SetCaption(Caption() + " " + LanText("¦KØ¦QUEUE¦¦") + " = " + MachineQueueName);
  FKMaskin->SetItem(MachineQueueName);
  InitMachine();

  // Read-only rules by tag; the machine reset controls from level 10.
  for (QWidget* w : findChildren<QWidget*>()) {
    // ELeveringNr and EMedlem carry 1016, BtnResetMaskin and CDoNotResetMaskin 1018. The tags are
    // looked at once, here, so a tag set on a control later has no effect on its access.
    const int tag = TagOf(w);
    if (tag == 1014 || tag == 1015 || tag == 1016) SetControlEditable(w, false);
    if (tag == 1017) SetControlEditable(w, WeightFromCount);
    if (tag == 1018) {
      SetControlEditable(w, CurrentUser.Level >= 10);
      w->setVisible(CurrentUser.Level >= 10);
    }
  }
  RefreshSortedList();
  MoveLeftoverLabelFiles();
  FillSiloChoice();

  ProgressBar1->setStyleSheet("QProgressBar::chunk { background: green; }");
  ProgressBar2->setStyleSheet("QProgressBar::chunk { background: red; }");
  ReadProgramAndExits();
  RecalcTotals();
  // The simulator takes a level above 10, while the reset controls with tag 1018 appear from level
  // 10 itself.
  CSimulator->setVisible(CurrentUser.Level > 10);
  ELotNr->clear();
  PageControl1->setCurrentIndex(0);

  // The timer is connected but not started; showEvent starts it at the first show, and only if a
  // machine is chosen.
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  AnchorAtCurrentSize(this);
}

// The scale forms are owned by the form and go with it.
TSorteringBaseQueForm::~TSorteringBaseQueForm() {
  // Stopped first, so that no tick can reach the form while its parts are being destroyed.
  if (Timer1) Timer1->stop();
}

// Builds the three pages and connects the signals last, because ConnectControls uses controls from
// both the running page and the setup page. The interval is one second, counted from the end of a
// tick, since Timer1Timer stops the timer while it works.
void TSorteringBaseQueForm::BuildForm() {
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  top->addWidget(PageControl1);
  TabSorteres = new QWidget;
  TabSorteres->setObjectName("TabSorteres");
  TabFerdig = new QWidget;
  TabFerdig->setObjectName("TabFerdig");
  TabOppsett = new QWidget;
  TabOppsett->setObjectName("TabOppsett");
  const bool english = CurrentLan == LanEnglish;
  PageControl1->addTab(TabSorteres, english ? "Sorting now" : "Sorteres Nå");
  PageControl1->addTab(TabFerdig, english ? "Sorted" : "Ferdig Sortert");
  PageControl1->addTab(TabOppsett, english ? "Setup" : "Oppsett");

  // ---- the running page ----
  auto* page = new QHBoxLayout(TabSorteres);
  page->setContentsMargins(2, 2, 2, 2);
  auto* left = new QVBoxLayout;
  page->addLayout(left, 1);

  // The running batch and the two waiting batches side by side.
  auto* batches = new QHBoxLayout;
  left->addLayout(batches);
  BuildNowGroup();
  batches->addWidget(GNow, 3);
  BuildWaitingGroups();
  batches->addWidget(GNext1, 2);
  batches->addWidget(GNext2, 2);

  // The exit rows and their produced items.
  auto* exits = new QHBoxLayout;
  left->addLayout(exits, 1);
  GPrisGruppe = MakeGroup(TabSorteres, "¦Utganger¦Exits¦Utgangar¦¦", "GPrisGruppe");
  GFerdigVare = MakeGroup(TabSorteres, "¦Ferdigvare¦Products¦Ferdigvare¦¦", "GFerdigVare");
  exits->addWidget(GPrisGruppe, 3);
  exits->addWidget(GFerdigVare, 2);

  // Totals, time and comments on the right.
  auto* right = new QVBoxLayout;
  page->addLayout(right);
  BuildRightColumn(right);

  // ---- the sorted page ----
  {
    auto* l = new QVBoxLayout(TabFerdig);
    View1 = new TView(TabFerdig);
    View1->setObjectName("View1");
    l->addWidget(View1);
  }

  // ---- the setup page ----
  BuildSetupPage();
  ConnectControls();
}

// The running batch: the delivery, its member and groups, the kg weighed
// in, and the buttons that choose, combine or skip it.
void TSorteringBaseQueForm::BuildNowGroup() {
  GNow = MakeGroup(TabSorteres, "", "GNow");
  {
    auto* g = new QGridLayout(GNow);
    g->setContentsMargins(4, 4, 4, 4);
    ELeveringNr = MakeEdit(GNow, "ELeveringNr");
    ELeveringNr->SetTag(1016);
    EMedlem = MakeEdit(GNow, "EMedlem");
    EMedlem->SetTag(1016);
    FKSalgOrg = MakeLookup(GNow, "FKSalgOrg", "SS");
    FKHovedGruppe = MakeLookup(GNow, "FKHovedGruppe", "F1");
    FKUnderGruppe = MakeLookup(GNow, "FKUnderGruppe", "F2");
    FKHovedGruppe->FKSlave = FKUnderGruppe;
    EKgInnveid = MakeEdit(GNow, "EKgInnveid", false, 80);
    EKassar = MakeEdit(GNow, "EKassar", false, 60);
    LKgPrKasse = NamedLabel(GNow, "LKgPrKasse", "");
    BtnGetLevering = MakeButton(GNow, "¦Velg Parti¦Choose batch¦Vel parti¦¦", "BtnGetLevering");
    BtnGetLevering->SetTag(1);
    BtnCombine = MakeButton(GNow, "¦Slå sammen¦Combine¦Slå saman¦¦", "BtnCombine");
    BtnCombine->setToolTip("Slå sammen neste 1 levering med den som sorteres nå");
    BtnSkipSort = MakeButton(GNow, "¦Ikke sorter denne¦Do not grade this¦Ikkje sorter denne¦¦",
                             "BtnSkipSort");
    g->addWidget(NamedLabel(GNow, "", "¦Levering¦Delivery¦Levering¦¦"), 0, 0);
    g->addWidget(ELeveringNr, 0, 1, 1, 2);
    g->addWidget(NamedLabel(GNow, "", "¦Medlem¦Member¦Medlem¦¦"), 1, 0);
    g->addWidget(EMedlem, 1, 1, 1, 2);
    AddCaptioned(g, 2, 0, "¦Salgsorg.¦Sales org.¦Salsorg.¦¦", FKSalgOrg);
    AddCaptioned(g, 3, 0, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedGruppe);
    AddCaptioned(g, 4, 0, "¦Undergruppe¦Sub group¦Undergruppe¦¦", FKUnderGruppe);
    g->addWidget(NamedLabel(GNow, "", "¦Kg innveid¦Kg in¦Kg innvege¦¦"), 5, 0);
    auto* kg = new QHBoxLayout;
    kg->addWidget(EKgInnveid);
    kg->addWidget(NamedLabel(GNow, "", "¦Kasser¦Boxes¦Kassar¦¦"));
    kg->addWidget(EKassar);
    g->addLayout(kg, 5, 1, 1, 2);
    g->addWidget(LKgPrKasse, 6, 1, 1, 2);
    auto* b = new QHBoxLayout;
    b->addWidget(BtnGetLevering);
    b->addWidget(BtnCombine);
    b->addWidget(BtnSkipSort);
    g->addLayout(b, 7, 0, 1, 3);
  }
}

// The two waiting batches, read-only, each with its "Velg Parti".
void TSorteringBaseQueForm::BuildWaitingGroups() {
  // The parameters are references to the form's own pointers, so one body can fill both groups.
  // The number also ends the object names: 1 gives "GNext1" and "ELeveringNr1".
  const auto waiting = [this](int n, TMyGroup*& G, TMyEdit*& Nr, TMyEdit*& Member,
                              TFKLookup*& Main, TFKLookup*& Sub, TMyDate*& Date,
                              TMyEdit*& Crates, TMyEdit*& Kg, TMyBitBtn*& Btn) {
    const std::string sn = std::to_string(n);
    G = MakeGroup(TabSorteres, "Neste " + sn, ("GNext" + sn).c_str());
    auto* g = new QGridLayout(G);
    g->setContentsMargins(4, 4, 4, 4);
    Nr = MakeEdit(G, ("ELeveringNr" + sn).c_str());
    Member = MakeEdit(G, ("EMedlem" + sn).c_str());
    Main = MakeLookup(G, ("FKHovedGruppe" + sn).c_str(), "F1", 90);
    Sub = MakeLookup(G, ("FKUnderGruppe" + sn).c_str(), "F2", 90);
    Main->SetEditable(false);
    Sub->SetEditable(false);
    Date = new TMyDate(G);
    Date->setObjectName(QString::fromStdString("DDato" + sn));
    Crates = MakeEdit(G, ("EKassar" + sn).c_str(), true, 50);
    Kg = MakeEdit(G, ("EKgInnveid" + sn).c_str(), true, 70);
    Btn = MakeButton(G, "¦Velg Parti¦Choose batch¦Vel parti¦¦",
                     ("BtnGetLevering" + sn).c_str());
    // Numbers the groups as ChooseLot does: 1 is the running batch, 2 and 3 are the waiting groups
    // "Neste 1" and "Neste 2".
    Btn->SetTag(n + 1);
    g->addWidget(Nr, 0, 0, 1, 2);
    g->addWidget(Member, 1, 0, 1, 2);
    g->addWidget(Main, 2, 0);
    g->addWidget(Sub, 2, 1);
    g->addWidget(Date, 3, 0, 1, 2);
    g->addWidget(Crates, 4, 0);
    g->addWidget(Kg, 4, 1);
    g->addWidget(Btn, 5, 0, 1, 2);
  };
  waiting(1, GNext1, ELeveringNr1, EMedlem1, FKHovedGruppe1, FKUnderGruppe1, DDato1, EKassar1,
          EKgInnveid1, BtnGetLevering1);
  waiting(2, GNext2, ELeveringNr2, EMedlem2, FKHovedGruppe2, FKUnderGruppe2, DDato2, EKassar2,
          EKgInnveid2, BtnGetLevering2);
}

// Totals, time, notes and comments, the queue buttons, the switches and
// the log on the right of the running page.
void TSorteringBaseQueForm::BuildRightColumn(QVBoxLayout* right) {
  {
    auto* totals = new QGridLayout;
    right->addLayout(totals);
    int r = 0;
    // Adds one captioned line and moves r on. The second field is optional and holds the
    // percentage where there is one.
    const auto row = [&](const std::string& Caption, TMyEdit* A, TMyEdit* B = nullptr) {
      totals->addWidget(NamedLabel(TabSorteres, "", Caption), r, 0);
      totals->addWidget(A, r, 1);
      if (B) totals->addWidget(B, r, 2);
      ++r;
    };
    EKgSortert = MakeEdit(TabSorteres, "EKgSortert", true, 80);
    EKgStd1 = MakeEdit(TabSorteres, "EKgStd1", true, 80);
    EPrStd1 = MakeEdit(TabSorteres, "EPrStd1", true, 50);
    EKgStd2 = MakeEdit(TabSorteres, "EKgStd2", true, 80);
    EPrStd2 = MakeEdit(TabSorteres, "EPrStd2", true, 50);
    EKgUtkast2 = MakeEdit(TabSorteres, "EKgUtkast2", true, 80);
    EPrUtkast = MakeEdit(TabSorteres, "EPrUtkast", true, 50);
    TTimeStart = MakeEdit(TabSorteres, "TTimeStart", true, 130);
    ETimeUsed = MakeEdit(TabSorteres, "ETimeUsed", true, 80);
    EKgPrTime = MakeEdit(TabSorteres, "EKgPrTime", true, 80);
    ERegAv = MakeEdit(TabSorteres, "ERegAv", true, 130);
    row("¦Kg sortert¦Kg graded¦Kg sortert¦¦", EKgSortert);
    row("¦Klasse 1¦Class 1¦Klasse 1¦¦", EKgStd1, EPrStd1);
    row("¦Klasse 2¦Class 2¦Klasse 2¦¦", EKgStd2, EPrStd2);
    row("¦Utkast¦Waste¦Utkast¦¦", EKgUtkast2, EPrUtkast);
    row("¦Start¦Start¦Start¦¦", TTimeStart);
    row("¦Tid brukt¦Time used¦Tid brukt¦¦", ETimeUsed);
    row("Kg / time", EKgPrTime);
    row("¦Registrert av¦Registered by¦Registrert av¦¦", ERegAv);
  }
  ProgressBar1 = new QProgressBar(TabSorteres);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar2 = new QProgressBar(TabSorteres);
  ProgressBar2->setObjectName("ProgressBar2");
  right->addWidget(ProgressBar1);
  right->addWidget(ProgressBar2);
  CGodkjennt = MakeCheck(TabSorteres, "¦Godkjent¦Accepted¦Godkjent¦¦", "CGodkjennt");
  right->addWidget(CGodkjennt);
  right->addWidget(NamedLabel(TabSorteres, "", "¦Anmerkning¦Comment¦Merknad¦¦"));
  Memo1 = new TNoteMemo(TabSorteres);
  Memo1->setObjectName("Memo1");
  Memo1->setFixedHeight(50);
  right->addWidget(Memo1);
  right->addWidget(NamedLabel(TabSorteres, "", "¦Intern merknad¦Internal comment¦Intern merknad¦¦"));
  Memo2 = new TNoteMemo(TabSorteres);
  Memo2->setObjectName("Memo2");
  Memo2->setFixedHeight(40);
  right->addWidget(Memo2);
  GKommentar = MakeGroup(TabSorteres, "Kommentar", "GKommentar");
  {
    auto* g = new QGridLayout(GKommentar);
    g->setContentsMargins(2, 2, 2, 2);
    // Label 0 clears the comment, and labels 1 to 9 get their texts from FKHovedGruppeChanged.
    // They fill two columns, so label 5 lands in row 2, column 1, and row 5 is free for the
    // button.
    for (int i = 0; i < 10; ++i) {
      auto* l = NamedLabel(GKommentar, "L" + std::to_string(i), i == 0 ? "SLETT (CLEAR)" : "");
      l->setCursor(Qt::PointingHandCursor);
      // A plain label has no click signal, so the form watches its events and eventFilter turns a
      // mouse release into a click.
      l->installEventFilter(this);
      LKommentar[i] = l;
      g->addWidget(l, i / 2, i % 2);
    }
    BntEditFKForslag = MakeButton(
        GKommentar, "¦Endre standardverdier¦Edit standard texts¦Endre standardverdiar¦¦",
        "BntEditFKForslag");
    g->addWidget(BntEditFKForslag, 5, 0, 1, 2);
  }
  right->addWidget(GKommentar);
  BtnStartNextParti = MakeButton(
      TabSorteres, "¦Lagre resultat og skift til neste parti¦Save and shift to next batch¦¦",
      "BtnStartNextParti");
  right->addWidget(BtnStartNextParti);
  {
    auto* b = new QGridLayout;
    right->addLayout(b);
    BtReReadQueue = MakeButton(TabSorteres, "¦Les veiekø på nytt¦Re-read queue¦Les vegekø på nytt¦¦",
                               "BtReReadQueue");
    BtReReadQueue->setToolTip("Oppdater kø av partier som er klar til sortering");
    BtnDelQueue = MakeButton(TabSorteres, "¦Slett veiekø¦Delete queue¦Slett vegekø¦¦", "BtnDelQueue");
    BtnDelQueue->setToolTip("Slett kø av parti som er klar til sortering");
    BtnResetMaskin = MakeButton(TabSorteres, "Reset maskin", "BtnResetMaskin");
    BtnResetMaskin->SetTag(1018);
    BtnResetAndStart = MakeButton(TabSorteres, "¦Reset og Start¦Reset and Start¦Reset og Start¦¦",
                                  "BtnResetAndStart");
    // Hidden here, and StartNewSorting looks at exactly this: while the button is hidden, a new
    // batch leaves TrackOutputs as it is.
    BtnResetAndStart->setVisible(false);
    b->addWidget(BtReReadQueue, 0, 0);
    b->addWidget(BtnDelQueue, 0, 1);
    b->addWidget(BtnResetMaskin, 1, 0);
    b->addWidget(BtnResetAndStart, 1, 1);
  }
  {
    auto* c = new QGridLayout;
    right->addLayout(c);
    cStopUpdate = MakeCheck(TabSorteres, "Pause", "cStopUpdate");
    cPauseMessages = MakeCheck(TabSorteres, "Pause log", "cPauseMessages");
    CSimulator = MakeCheck(TabSorteres, "Simulator", "CSimulator");
    CDoNotResetMaskin = MakeCheck(TabSorteres,
                                  "Ikke nullstill sorteringsmaskin (for testing)",
                                  "CDoNotResetMaskin");
    CDoNotResetMaskin->SetTag(1018);
    cShowClassAndResult = MakeCheck(TabSorteres, "Vis klassemeldinger", "cShowClassAndResult");
    c->addWidget(cStopUpdate, 0, 0);
    c->addWidget(cPauseMessages, 0, 1);
    c->addWidget(CSimulator, 1, 0);
    c->addWidget(cShowClassAndResult, 1, 1);
    c->addWidget(CDoNotResetMaskin, 2, 0, 1, 2);
  }
  {
    auto* s = new QHBoxLayout;
    right->addLayout(s);
    LStatus = NamedLabel(TabSorteres, "LStatus", "");
    LTid = NamedLabel(TabSorteres, "LTid", "");
    s->addWidget(LStatus);
    s->addWidget(LTid);
  }
  MLog = new TMyMemo(TabSorteres);
  MLog->setObjectName("MLog");
  MLog->setReadOnly(true);
  right->addWidget(MLog, 1);
  BtnCopyLog = MakeButton(TabSorteres, "> Kopier til utklippstavle", "BtnCopyLog");
  right->addWidget(BtnCopyLog);
}

// The setup page: the machine, the batch number, the packing date and the
// silo; the line settings add theirs below.
void TSorteringBaseQueForm::BuildSetupPage() {
  auto* l = new QGridLayout;
  auto* v = new QVBoxLayout(TabOppsett);
  v->addLayout(l);
  FKMaskin = MakeLookup(TabOppsett, "FKMaskin", "SM", 160);
  ELotNr = MakeEdit(TabOppsett, "ELotNr", false, 120);
  DPackingDate = new TMyDate(TabOppsett);
  DPackingDate->setObjectName("DPackingDate");
  LSilo = NamedLabel(TabOppsett, "LSilo", "Silo");
  DBLookupSilo = new QComboBox(TabOppsett);
  DBLookupSilo->setObjectName("DBLookupSilo");
  AddCaptioned(l, 0, 0, "¦Maskin¦Machine¦Maskin¦¦", FKMaskin);
  AddCaptioned(l, 0, 2, "¦Partinr¦Batch no.¦Partinr¦¦", ELotNr);
  AddCaptioned(l, 0, 4, "¦Pakkedato¦Packing date¦Pakkedato¦¦", DPackingDate);
  l->addWidget(LSilo, 0, 6);
  l->addWidget(DBLookupSilo, 0, 7);
  l->setColumnStretch(8, 1);
  v->addStretch(1);
}

void TSorteringBaseQueForm::ConnectControls() {
  connect(BtnGetLevering, &QPushButton::clicked, this, [this] { BtnGetLeveringClick(1); });
  connect(BtnGetLevering1, &QPushButton::clicked, this, [this] { BtnGetLeveringClick(2); });
  connect(BtnGetLevering2, &QPushButton::clicked, this, [this] { BtnGetLeveringClick(3); });
  connect(BtnCombine, &QPushButton::clicked, this, [this] { BtnCombineClick(); });
  connect(BtnSkipSort, &QPushButton::clicked, this, [this] { BtnSkipSortClick(); });
  connect(BtnStartNextParti, &QPushButton::clicked, this, [this] { BtnStartNextPartiClick(); });
  connect(BtReReadQueue, &QPushButton::clicked, this, [this] { BtReReadQueueClick(); });
  connect(BtnDelQueue, &QPushButton::clicked, this, [this] { BtnDelQueueClick(); });
  connect(BtnResetMaskin, &QPushButton::clicked, this, [this] { BtnResetMaskinClick(); });
  connect(BtnCopyLog, &QPushButton::clicked, this, [this] { BtnCopyLogClick(); });
  connect(BntEditFKForslag, &QPushButton::clicked, this, [this] { BntEditFKForslagClick(); });
  // The activated signal comes when the user picks an entry, not when code changes the selection,
  // so filling the list does not choose a silo. The silo is taken from the entry's data, not from
  // its position.
  connect(DBLookupSilo, qOverload<int>(&QComboBox::activated), this,
          [this](int Index) { ChooseSilo(DBLookupSilo->itemData(Index).toInt()); });
  FKMaskin->OnFKChanged = [this](TFKLookup*) { FKMaskinChanged(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeChanged(); };
  // textChanged also fires when code sets the text, so kg per crate follows the timer's updates as
  // well as the operator's typing.
  for (TMyEdit* e : {EKgInnveid, EKassar, EKgInnveid1, EKgInnveid2})
    connect(e, &QLineEdit::textChanged, this, [this] { KgPrKasseChanged(); });
}

bool TSorteringBaseQueForm::eventFilter(QObject* Watched, QEvent* Event) {
  // A release on one of the ten comment labels is used up here; other events go on to the base
  // class.
  if (Event->type() == QEvent::MouseButtonRelease)
    for (int i = 0; i < 10; ++i)
      if (Watched == LKommentar[i]) {
        CommentLabelClick(i);
        return true;
      }
  return TMyLanForm::eventFilter(Watched, Event);
}

void TSorteringBaseQueForm::FormShow() {
  // The line opens 740 pixels tall; on a low screen (1366 x 768 with a
  // panel) that and the title bar are more than the work area holds, and
  // the window would be placed with its title bar above the top of the
  // screen. It takes the room the screen has below its title bar; a page
  // that needs more scrolls (the form's fitting to the screen).
  int left = 0, top = 0, width = 0, height = 0;
  // The main window decides which screen counts, and this form stands in when there is no main
  // window. If the area lookup fails, Qt's own screen is asked, and without either answer the form
  // is shown at its normal size.
  QWidget* main = MainForm() ? MainForm() : this;
  bool found = GetFormMonitorArea(main, left, top, width, height);
  if (!found && main->screen()) {
    const QRect area = main->screen()->availableGeometry();
    left = area.left();
    top = area.top();
    width = area.width();
    height = area.height();
    found = true;
  }
  if (!found) {
    TMyLanForm::FormShow();
    return;
  }
  const QRect room = ClientRoomIn(this, QRect(left, top, width, height));
  // Only the height is reduced, and a form that already fits is never enlarged. It happens before
  // the base class shows the form, so that its fitting starts from the reduced height.
  if (this->height() > room.height()) resize(this->width(), room.height());
  TMyLanForm::FormShow();
  // Placed by its opener before it was shown (centred at its first size),
  // the window may still come up with its title bar above the room once
  // shown: then it is brought down onto the screen.
  QTimer::singleShot(0, this, [this, room] {
    // Runs once the event loop is reached again, when the window has its real position. With room
    // from 30 to 729, a 600 high window that ends at 800 gets its top at 729 - 600 + 1 = 130. A
    // window taller than the room starts at the room's top and is cut to its height.
    const QRect placed = geometry();
    if (placed.top() < room.top())
      setGeometry(placed.left(), room.top(), placed.width(),
                  std::min(placed.height(), room.height()));
    else if (placed.bottom() > room.bottom())  // or with its bottom below it
      setGeometry(placed.left(), std::max(room.top(), room.bottom() - placed.height() + 1),
                  placed.width(), std::min(placed.height(), room.height()));
  });
}

void TSorteringBaseQueForm::showEvent(QShowEvent* Event) {
  TMyLanForm::showEvent(Event);
  // A window can be shown many times, but the machine is connected and the timer started at the
  // first show alone. The connection comes before the timer, so that the first tick already knows
  // MachineConnected.
  if (shownOnce_) return;
  shownOnce_ = true;
  MachineConnected = ConnectMachine();
  if (!TrimText(FKMaskin->Text()).empty()) {
    StartTimer();
    return;
  }
  // No machine chosen yet (a new line): the window opens on the setup page
  // with the machine to choose; the timer waits for that choice, so that
  // the operator is not met by an error before having done anything.
  PageControl1->setCurrentWidget(TabOppsett);
  FKMaskin->setFocus();
}

void TSorteringBaseQueForm::closeEvent(QCloseEvent* Event) {
  // Closing a window does not by itself destroy it, so without this the ticks would go on reading
  // and booking for a hidden form.
  StopTimer();
  TMyLanForm::closeEvent(Event);
}

void TSorteringBaseQueForm::StopTimer() { Timer1->stop(); }
void TSorteringBaseQueForm::StartTimer() { Timer1->start(); }
bool TSorteringBaseQueForm::TimerActive() const { return Timer1->isActive(); }

// Replaces the system clock for the dates, times and log stamps of this form, which come from Now.
// An empty function brings the system clock back.
void TSorteringBaseQueForm::SetClock(std::function<double()> Now) { clock_ = std::move(Now); }
double TSorteringBaseQueForm::Now() const { return clock_ ? clock_() : NowDateTime(); }

// ---------------------------------------------------------------------------
// The machine operations of the base form: the plain manual line

void TSorteringBaseQueForm::DeliveryAdded(std::int32_t, const TLeveringRecord&,
                                          const TMedlemRecord&) {}
// In the base form these steps do nothing, and those with a result return true. A manual line
// therefore counts as connected, and its reset never reports a failure.
void TSorteringBaseQueForm::ReadMachineSettings(TIniFile&) {}
void TSorteringBaseQueForm::WriteMachineSettings(TIniFile&) {}
bool TSorteringBaseQueForm::InitMachine() { return true; }
bool TSorteringBaseQueForm::ConnectMachine() { return true; }
bool TSorteringBaseQueForm::PrepareNextLot() { return true; }
bool TSorteringBaseQueForm::ReadProgramAndExits() { return true; }
bool TSorteringBaseQueForm::ReadResults() { return true; }
bool TSorteringBaseQueForm::ResetResults() { return true; }
void TSorteringBaseQueForm::LoadExitPriceGroups() {}
void TSorteringBaseQueForm::FinishLotHook() {}

// Makes a delivery the running batch, or clears the batch when the delivery is empty (record
// number 0). It fills the record and the controls from the delivery, resets kg, times and
// comments, and tells the label system last. It writes the first delivery slot only, so a caller
// that wants a single delivery must empty the others beforehand.
void TSorteringBaseQueForm::StartNewSorting(const TLeveringRecord& Delivery,
                                            const TMedlemRecord& Member) {
  const double now = Now();
  auto& s = RunningSorting;
  CurrentDelivery = Delivery;
  s.Levering[0].LeveringFp = Delivery.Header.RecNo;
  s.Levering[0].LeveringNr = Delivery.LeveringNr;
  s.MedlemsNr = Delivery.MedlemNr;
  s.MedlemFp = Delivery.MedlemFp;
  s.MedlemNavn.set(Delivery.ProdusentNavn.get());
  s.Dato = DayOf(now);
  s.KgPrKasse = Delivery.KgPrKasse;
  const std::string mainGroup = TrimText(Delivery.Hovedgruppe.get());
  // A delivery without a main group leaves the group already on the record, and the lookup below
  // then shows that one.
  if (!mainGroup.empty()) s.Hovedgruppe = Delivery.Hovedgruppe;
  s.Undergruppe = Delivery.Undergruppe;
  s.SalgsOrg = Delivery.SalgsOrg;

  FKSalgOrg->SetItem(Delivery.SalgsOrg.get());
  FKHovedGruppe->SetItem(mainGroup.empty() ? s.Hovedgruppe.get() : mainGroup);
  FKUnderGruppe->SetItem(Delivery.Undergruppe.get());
  // The operator can choose the main group only when the delivery does not bring one.
  FKHovedGruppe->SetEditable(mainGroup.empty());
  SetStatusBatch(Delivery, Member);

  // In whole silo mode one sorting runs on across several producers, so a change of producer must
  // not reset its kg, times or batch number. The other branch prepares the exits and the start
  // time, and only while nothing has been graded.
  if (!WholeSiloMode) {
    ZeroScalesFromEndReadings();
    PrepareNextLot();
    if (MachineConnected) GNow->setTitle("Ny sortering, henter maskindata");
    if (Delivery.Header.RecNo > 0) {
      const TGradingSystemSettings sys = GradingSystemSettings()();
      // The next running number is asked for in mode 2 alone; other modes pass 0 to
      // BatchNumberText. In the same mode FinishSortering stores the number that was used.
      const std::int32_t next =
          sys.BatchNoMode == 2 && dBSortering ? dBSortering->GetNextBatchNo() : 0;
      ELotNr->setText(
          QString::fromStdString(BatchNumberText(sys.BatchNoMode, Delivery.LeveringNr, now, next)));
    } else {
      ELotNr->clear();
    }
    s.Levering[0].Kassar = Delivery.Header.RecNo > 0 ? CratesOf(Delivery) : 0;
    // Weighed kg go before the estimate: with nothing weighed and 850 estimated, the batch starts
    // at 850. Timer1Timer replaces the figure when weighed totals can be read.
    s.Levering[0].Kg = Delivery.KgVegd > 0 ? Delivery.KgVegd : Delivery.KgEstimert;
    s.KassarInnveid = 0;
    s.KgInnveid = s.Levering[0].Kg;
    s.KgSortert = s.KgUtkast = s.KgKlasse1 = s.KgKlasse2 = 0;
    s.ProsentKlasse1 = s.ProsentKlasse2 = s.ProsentUtkast = 0;
    s.RegistrertAv.set(CurrentUser.Name.get());
    s.Anmerkning.set(Utf8Left(Delivery.Anmerkning.get(), 200));
    s.StartTid = s.SluttTid = now;
    s.Godkjent = 0;
    s.LotNr = 1;
    StartExitsForNewBatch();
    TimeStart = s.StartTid;
    TTimeStart->setText(QString::fromStdString(DateTimeText(true, TimeStart)));
    ETimeUsed->setText("0");
    EKgPrTime->setText("0");
    Memo1->SetText(s.Anmerkning.get());
    Memo2->SetText(s.AnmerkningLager.get());
    ERegAv->setText(QString::fromStdString(CurrentUser.Name.get()));
    // The approval is the batch's: a new batch starts unapproved.
    CGodkjennt->setChecked(s.Godkjent != 0);
    SiloInBookedKg = 0;
    RecalcTotals();
    LastTotalKg = 0;
    LoadExitMap();
    // isVisibleTo asks whether the button would show together with the form, so the answer does
    // not depend on which page is in front.
    if (BtnResetAndStart->isVisibleTo(this)) {
      TrackOutputs = false;
      BtnResetAndStart->setStyleSheet("color: red;");
      BtnResetAndStart->setEnabled(true);
    }
    LoadExitPriceGroups();
  } else if (s.KgSortert == 0) {
    LoadExitPriceGroups();
    LoadExitMap();
    ClearExitKg();
    TimeStart = now;
    TTimeStart->setText(QString::fromStdString(DateTimeText(true, TimeStart)));
    ETimeUsed->setText("0");
    EKgPrTime->setText("0");
    Memo1->SetText(s.Anmerkning.get());
    Memo2->SetText(s.AnmerkningLager.get());
    ERegAv->setText(QString::fromStdString(CurrentUser.Name.get()));
  }
  ShowBatchDeliveries();
  // The organisation in brackets is the member's own, while FKSalgOrg shows the delivery's, so the
  // two may differ on screen.
  if (Delivery.Header.RecNo > 0 && Delivery.LeveringNr > 0)
    EMedlem->setText(QString::fromStdString(std::to_string(Delivery.MedlemNr) + " " +
                                            Delivery.ProdusentNavn.get() + " (" +
                                            Member.SalgsOrg.get() + ")"));
  else
    EMedlem->clear();
  // The label system learns of the batch (or, in a whole silo, of the next
  // producer) once the batch has its number.
  if (Delivery.Header.RecNo > 0)
    WriteBatchLabels(Delivery, DPackingDate->GetDate(), ELotNr->text().toStdString());
}

void TSorteringBaseQueForm::ShowBatchDeliveries() {
  ELeveringNr->setText(QString::fromStdString(SorteringLevNrList(RunningSorting)));
  // With a scale or a silo as source, the timer fills these fields itself and the sums of the
  // deliveries must not overwrite them. A sum of zero is shown as an empty field.
  if (KgInScale == 0 && SiloFp == 0) {
    const double kg = SorteringKgInnTotal(RunningSorting);
    EKgInnveid->setText(kg > 0 ? QString::fromStdString(FloatText(1, kg)) : QString());
    const std::int32_t crates = SorteringKasserTotal(RunningSorting);
    EKassar->setText(crates > 0 ? QString::number(crates) : QString());
  }
}

void TSorteringBaseQueForm::ShowNextLot(const TLeveringRecord& Delivery,
                                        const TMedlemRecord& Member) {
  ShowWaitingLot(1, Delivery, Member);
}

void TSorteringBaseQueForm::ShowNext2(const TLeveringRecord& Delivery,
                                      const TMedlemRecord& Member) {
  ShowWaitingLot(2, Delivery, Member);
}

// Fills waiting group 1 or 2, or empties it when given an empty delivery. The record number is
// kept in Next1Fp or Next2Fp beside the number shown and is reset when the group is emptied, so a
// caller that still needs it must copy it first.
void TSorteringBaseQueForm::ShowWaitingLot(int Group, const TLeveringRecord& Delivery,
                                           const TMedlemRecord&) {
  TMyEdit* nr = Group == 1 ? ELeveringNr1 : ELeveringNr2;
  TMyEdit* member = Group == 1 ? EMedlem1 : EMedlem2;
  TMyEdit* crates = Group == 1 ? EKassar1 : EKassar2;
  TMyEdit* kg = Group == 1 ? EKgInnveid1 : EKgInnveid2;
  TFKLookup* main = Group == 1 ? FKHovedGruppe1 : FKHovedGruppe2;
  TFKLookup* sub = Group == 1 ? FKUnderGruppe1 : FKUnderGruppe2;
  TMyDate* date = Group == 1 ? DDato1 : DDato2;
  (Group == 1 ? Next1Fp : Next2Fp) = Delivery.Header.RecNo > 0 ? Delivery.Header.RecNo : 0;
  // Empty means neither a record number nor a delivery number. A delivery that has only its number
  // is still shown, and LoadWaitingDelivery later looks it up by that number.
  if (Delivery.Header.RecNo <= 0 && Delivery.LeveringNr <= 0) {
    nr->clear();
    member->clear();
    crates->clear();
    kg->clear();
    main->SetItem("");
    sub->SetItem("");
    date->clear();
    return;
  }
  nr->SetInt(Delivery.LeveringNr);
  member->setText(
      QString::fromStdString(std::to_string(Delivery.MedlemNr) + " " + Delivery.ProdusentNavn.get()));
  double weighedKg = 0;
  std::int32_t weighedCrates = 0, third = 0;
  const bool ok = dBLeveringVegd && dBLeveringVegd->GetWeighedTotals(Delivery.Header.RecNo,
                                                                     weighedKg, weighedCrates, third);
  std::int32_t c = weighedCrates;
  double k = weighedKg;
  // Without a weighed crate count the delivery's own counts are tried in turn: first the weighed
  // one on the record, then the delivered one rounded up. Two zeros and 7.5 delivered give 8.
  if (third == 0) {
    if (c == 0) c = Delivery.KasserVegd;
    if (c < 1) c = static_cast<std::int32_t>(std::ceil(Delivery.AntKasser - 1e-9));
  }
  // When no weighed totals can be read, group 2 shows the delivered crates and the kg that
  // LeveringKg works out from the delivery, in place of the values found above.
  if (Group == 2 && !ok) {
    c = static_cast<std::int32_t>(std::ceil(Delivery.AntKasser - 1e-9));
    k = LeveringKg(Delivery);
  }
  crates->SetInt(c);
  kg->setText(QString::fromStdString(FloatText(1, k)));
  main->SetItem(Delivery.Hovedgruppe.get());
  sub->SetItem(Delivery.Undergruppe.get());
  date->SetDate(Delivery.LeveringsDato);
}

// Plays the machine for one tick. Exit number, price group and mean weight are filled in only
// where they are missing, so exits that are already set up keep their own.
void TSorteringBaseQueForm::SimulateResults() {
  for (int i = 1; i <= QueueMachineRows; ++i) {
    auto& row = Exits[i - 1];
    auto& u = RunningSorting.Utgang[i - 1];
    if (row.MachineExit < 0) row.MachineExit = i;
    if (u.PrisGruppe == 0) {
      u.PrisGruppe = i;
      u.PrisGruppeNavn.set("Simulering " + std::to_string(i));
      if (row.EGr) row.EGr->setText(QString::fromStdString("Simulering " + std::to_string(i)));
    }
    if (!(row.MeanWeight > 0)) row.MeanWeight = i;
    // Adds between 0 and 1 kg per row, about half a kg on average. The sum also goes to the exit
    // row, because RecalcTotals reads the kg from there and would otherwise undo it.
    u.Kg = static_cast<float>(u.Kg + QRandomGenerator::global()->generateDouble());
    SetExitKg(i, u.Kg);
  }
}

void TSorteringBaseQueForm::SkipLot() {
  // The main group is read before the record is cleared and handed on in an otherwise empty
  // delivery, so it stays chosen. With no delivery number left in the batch, the timer takes the
  // next one from "Neste 1".
  const std::string mainGroup = FKHovedGruppe->Text();
  if (dBSortering) dBSortering->InitRecord(&RunningSorting);
  if (MachineConnected) GNow->setTitle("SKIPPED");
  TLeveringRecord delivery{};
  TMedlemRecord member{};
  delivery.Hovedgruppe.set(mainGroup);
  StartNewSorting(delivery, member);
}

// ---------------------------------------------------------------------------
// Totals and the log

void TSorteringBaseQueForm::RecalcTotals() {
  // The exit rows are the source of the weights, and the record's kg are overwritten from them. Kg
  // in neither class 1 nor class 2 count as waste: 60, 30 and 10 kg give a total of 100 and shares
  // of 60, 30 and 10 percent.
  double k1 = 0, k2 = 0, other = 0;
  for (int i = 1; i <= QueueExitRows; ++i) {
    auto& u = RunningSorting.Utgang[i - 1];
    u.Kg = static_cast<float>(ExitKg(i));
    if (IsKlasse1(u.Klasse))
      k1 += u.Kg;
    else if (IsKlasse2(u.Klasse))
      k2 += u.Kg;
    else
      other += u.Kg;
  }
  // Must be taken before KgSortert gets the new total; the difference between the two is what came
  // in since the previous calculation.
  LastTotalKg = RunningSorting.KgSortert;
  const double total = k1 + k2 + other;
  for (int i = 1; i <= QueueExitRows; ++i)
    if (Exits[i - 1].Pro)
      Exits[i - 1].Pro->setText(QString::fromStdString(PercentText(ExitKg(i), total) + "%"));
  auto& s = RunningSorting;
  s.KgSortert = total;
  s.KgKlasse1 = k1;
  s.KgKlasse2 = k2;
  s.KgUtkast = other;
  s.SluttTid = Now();
  EKgSortert->setText(QString::fromStdString(FloatText(1, total)));
  EKgStd1->setText(QString::fromStdString(FloatText(1, k1)));
  EKgStd2->setText(QString::fromStdString(FloatText(1, k2)));
  EKgUtkast2->setText(QString::fromStdString(FloatText(1, other)));
  EPrStd1->setText(QString::fromStdString(PercentText(k1, total)));
  EPrStd2->setText(QString::fromStdString(PercentText(k2, total)));
  EPrUtkast->setText(QString::fromStdString(PercentText(other, total)));
  if (ShowTimeUsed && TimeStart > 0) {
    // Times count days, so 0.125 is 3 hours, and 1500 kg in that time is 500 kg an hour. Before
    // any time has passed the rate is shown as 0 instead of dividing by zero.
    const double used = Now() - TimeStart;
    ETimeUsed->setText(QString::fromStdString(TimeToHHMMSS(used)));
    const double hours = used * 24;
    EKgPrTime->setText(QString::fromStdString(FloatText(1, hours > 0 ? total / hours : 0)));
  }
}

void TSorteringBaseQueForm::AddLogLine(const std::string& Text) {
  // While the log is paused, lines are dropped and not kept for later, and they do not reach the
  // debug log either.
  if (cPauseMessages->isChecked()) return;
  DebugError(Text);
  // The newest line goes in at the top of the log's document, without
  // rebuilding and laying out the whole log for every line (a grader's
  // packets write several lines each).
  QTextDocument* doc = MLog->document();
  doc->setUndoRedoEnabled(false);
  // Taken before the insert, because the first line of an empty log gets no line break after it.
  const bool empty = doc->isEmpty();
  if (!empty && doc->blockCount() > kLogMaxLines) {
    QTextCursor cut(doc->findBlockByNumber(kLogKeepLines - 1));
    cut.movePosition(QTextCursor::EndOfBlock);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
  }
  const QString line = QString::fromStdString(TimeToHHMMSS(Now()) + " " + Text);
  QTextCursor top(doc);
  top.movePosition(QTextCursor::Start);
  top.insertText(empty ? line : line + QLatin1Char('\n'));
}

void TSorteringBaseQueForm::BtnCopyLogClick() {
  QApplication::clipboard()->setText(MLog->toPlainText());
}

// ---------------------------------------------------------------------------
// The timer

void TSorteringBaseQueForm::Timer1Timer() {
  // One tick of the line. The timer is stopped while the tick works, so a slow call or an open
  // message cannot start a second one inside it. The scales are read first, then the running batch
  // is updated and saved, and then the empty places are filled from front to back. Starting from
  // an empty line, the first tick fetches a delivery into "Neste 2", the second moves it to "Neste
  // 1" and the third starts it.
  QElapsedTimer t0;
  t0.start();
  StopTimer();
  if (cStopUpdate->isChecked()) {
    StartTimer();
    return;
  }
  if (TrimText(FKMaskin->Text()).empty()) {
    PageControl1->setCurrentWidget(TabOppsett);
    UiBridge().MessageDlg(LanText(kMachineMissingText), TMsgDlgType::Error, mbOK);
    FKMaskin->setFocus();
    return;  // the timer stays stopped until a machine is chosen
  }
  const bool link = LinkUp();
  if (LotRunning) {
    LStatus->setText("Sorting");
  } else {
    LStatus->setText("Waiting....");
    // While no batch runs the results are still read here; a running batch reads them further
    // down, where the simulator may take their place.
    ReadResults();
    if (link) SendMachineStatus();
  }
  // Red while the tick works and back to normal at its end, with the seconds used. A tick broken
  // off by an exception leaves it red.
  LTid->setStyleSheet("color: red;");
  try {
    ReadScalesAndInputs();
    if (LotRunning) {
      const double now = Now();
      auto& s = RunningSorting;
      s.SluttTid = now;
      if (ShowTimeUsed) ETimeUsed->setText(QString::fromStdString(TimeToHHMMSS(now - s.StartTid)));
      // Scales count from 1 to QueueScales, and 0 means that none supplies the kg weighed in. A
      // number outside the range is treated as none.
      if (KgInScale < 0 || KgInScale > QueueScales) KgInScale = 0;
      // With a scale as source no crates are counted, so the field shows dashes and is closed to
      // typing until the deliveries are the source again.
      if (KgInScale > 0) {
        EKgInnveid->setText(QString::fromStdString(FloatText(1, ScaleKg(KgInScale))));
        EKassar->setText("----");
        EKassar->SetEditable(false);
      }
      s.KoVerdi = 0;
      // Cleared at each tick and set again only while both a silo and a delivery are in use, so
      // the record does not keep a silo that is no longer chosen.
      s.SiloFp = 0;
      if (SiloFp > 0 && CurrentDelivery.Header.RecNo > 0) {
        s.SiloFp = SiloFp;
        BookSiloIn();
        if (link && KgInScale == 0 && dBSiloInnUt) {
          EKgInnveid->SetInt(dBSiloInnUt->GetDeliveryKgInSilos(CurrentDelivery.Header.RecNo));
          EKassar->setText("----");
          EKassar->SetEditable(false);
        }
      }
      // Crates may still be weighed in while the batch runs, so the totals of its deliveries are
      // read again at each tick. A delivery whose totals cannot be read keeps the figures it had.
      if (KgInScale == 0 && SiloFp == 0) {
        for (int j = 0; j < QueueMaxDeliveries; ++j) {
          auto& e = s.Levering[j];
          if (e.LeveringFp <= 0 || !link || !dBLeveringVegd) continue;
          double kg = 0;
          std::int32_t crates = 0, third = 0;
          if (dBLeveringVegd->GetWeighedTotals(e.LeveringFp, kg, crates, third)) {
            e.Kg = kg;
            e.Kassar = crates;
          }
        }
        EKassar->SetEditable(true);
        EKassar->SetInt(SorteringKasserTotal(s));
        EKgInnveid->setText(QString::fromStdString(FloatText(1, SorteringKgInnTotal(s))));
      }
      if (CSimulator->isChecked()) {
        AddLogLine("Get Simulator Data");
        SimulateResults();
      } else {
        ReadResults();
      }
      SampleKgPerMinute();
      // Only a record that has been stored can have a lock to lose. If this client no longer holds
      // it, the stored record is read over the running one before the write below, and the caption
      // tells the operator.
      if (link && s.Header.RecNo > 0 && !TdbView::IsLockedByMe(&s) && dBSortering) {
        dBSortering->ReadRecordMode2(s.Header.RecNo, &s);
        const std::string text = std::string(kLostLockText) + TimeText(false, now);
        DebugError(text);
        SetCaption(text);
      }
      // Below 0.1 kg nothing is written, so a batch with no graded kg creates no record here.
      // Until then the program and the exits are read again at each tick, which lets a change at
      // the machine still come through.
      if (s.KgSortert < 0.1) {
        ReadProgramAndExits();
      } else if (link && dBSortering) {
        // The first write of the batch gives the record its number; every
        // later one keeps this client's lock.
        if (!dBSortering->WriteKeepLock(&s)) AddLogLine("Sortering: write failed");
      }
      if (link) SendMachineStatus();
      if (link && WholeSiloMode) FollowWholeSiloProducer();
    }
    if (link) CheckLabelSignal();
    if (link && RunningSorting.Levering[0].LeveringNr < 1) {
      StartNextLotFromQueue();
      ShowBatchDeliveries();
    }
    if (link && ELeveringNr1->GetInt() <= 0) MoveNext2ToNext1();
    if (link && ELeveringNr2->GetInt() <= 0) FetchNext2FromQueue();
    // An error in the progress display is swallowed here, so that the totals below are still
    // calculated.
    try {
      ShowProgress();
    } catch (...) {
    }
    LTid->setText(QString::fromStdString(FloatText(6, t0.nsecsElapsed() / 1e9)));
    LTid->setStyleSheet(QString());
    RecalcTotals();
  } catch (const std::exception& e) {
    // The error is logged and the timer starts again below, so one failed tick does not stop the
    // line.
    AddLogLine(std::string("Timer: ") + e.what());
  }
  StartTimer();
  UpdateNextLotButton();
}

void TSorteringBaseQueForm::BookSiloIn() {
  // Kg graded since the last booking leave the silo as a negative movement. With 150 kg booked and
  // 152.4 graded, -2.4 is booked and 152.4 becomes the new base; at 153.1 the 0.7 kg still wait.
  const double growth = RunningSorting.KgSortert - SiloInBookedKg;
  // Growth of 1 kg or less waits until it passes 1 kg; a refused movement
  // keeps the base, so its kg go with the next one.
  if (growth <= 1.0 || !LinkUp() || !dBSiloInnUt) return;
  // The field shows kg per hour, so 1200 is passed on as 20 kg per minute.
  const double rate = EKgPrTime->GetFloat() / 60;
  const std::string text = "¦Til sortering¦To sorting¦¦ " + GPrisGruppe->title().toStdString() +
                           " " + DateTimeText(true, Now());
  if (dBSiloInnUt->AddMovement(SiloFp, CurrentDelivery.Header.RecNo, -growth, rate, 0, 0, 0,
                               ELotNr->text().toStdString(), text))
    SiloInBookedKg = RunningSorting.KgSortert;
  else
    AddLogLine("Silo: movement of " + FloatText(1, -growth) + " kg refused");
}

// ---------------------------------------------------------------------------
// The queue and the waiting batches

void TSorteringBaseQueForm::StartNextLotFromQueue() {
  const std::int32_t nr = ELeveringNr1->GetInt();
  if (nr <= 0) return;
  // Copied before the group is emptied, because emptying it also resets Next1Fp.
  const std::int32_t fp = Next1Fp;
  ShowNextLot(TLeveringRecord{}, TMedlemRecord{});
  TLeveringRecord delivery{};
  TMedlemRecord member{};
  if (LoadWaitingDelivery(fp, nr, delivery, member)) {
    StartNewSorting(delivery, member);
    if (MachineConnected) GNow->setTitle("SORTERES");
  }
  LotRunning = true;
}

void TSorteringBaseQueForm::MoveNext2ToNext1() {
  if (ELeveringNr1->GetInt() > 0) return;
  const std::int32_t nr = ELeveringNr2->GetInt();
  if (nr <= 0) return;
  const std::int32_t fp = Next2Fp;
  ShowNext2(TLeveringRecord{}, TMedlemRecord{});
  TLeveringRecord delivery{};
  TMedlemRecord member{};
  // The delivery is read again instead of being copied from the other group's fields, so "Neste 1"
  // gets the figures stored now.
  if (LoadWaitingDelivery(fp, nr, delivery, member)) ShowNextLot(delivery, member);
}

void TSorteringBaseQueForm::FetchNext2FromQueue() {
  if (ELeveringNr2->GetInt() > 0 || !dBLeveringVegd) return;
  std::int32_t fp = 0;
  // QueueCursor is passed along so that the search can go on where it stopped; re-reading the
  // queue sets it back to 0.
  bool found = dBLeveringVegd->NextInQueue(MachineQueueName, QueueCursor, fp) && fp > 0;
  // A whole silo's producers are queued already: its contents are not
  // queued a second time when the last of them has been fetched.
  if (!found && SiloFp > 0 && !WholeSiloMode && dBSiloInnUt) {
    // With the queue empty and a silo chosen, the silo's deliveries are put in the queue under the
    // machine's name, and the queue is then asked once more.
    dBSiloInnUt->QueueSiloForGrading(SiloFp, FKMaskin->Text());
    found = dBLeveringVegd->NextInQueue(MachineQueueName, QueueCursor, fp) && fp > 0;
  }
  if (!found || !dBLevering) return;
  // The queue names the delivery by its record number: read it, then its
  // member.
  TLeveringRecord delivery{};
  TMedlemRecord member{};
  if (!dBLevering->GetRecord(fp, &delivery)) {
    AddLogLine("Levering ikkje funnen i fp " + std::to_string(fp));
    return;
  }
  if (!dBMedlem || !dBMedlem->GetMedlemByNr(delivery.MedlemNr, false, &member)) return;
  ShowNext2(delivery, member);
}

bool TSorteringBaseQueForm::LoadDeliveryAndMember(std::int32_t DeliveryNo,
                                                  TLeveringRecord& Delivery,
                                                  TMedlemRecord& Member) {
  // Both records are zeroed first, so on an early failure the caller holds empty records and not
  // old values.
  std::memset(&Delivery, 0, sizeof Delivery);
  std::memset(&Member, 0, sizeof Member);
  if (!dBLevering || !dBMedlem) return false;
  const std::int32_t today = DayOf(Now());
  std::int32_t fp = 0, count = 0, first = today;
  // Looks back step by step and stops at the first hit or at several hits. A delivery from 200
  // days ago is found in the third step, 360 days. Starting narrow keeps older deliveries with the
  // same number out of the way.
  for (std::int32_t days : {90, 180, 360, 720}) {
    first = today - days;
    fp = dBLevering->FindLeveringByNr(0, DeliveryNo, first, today, count);
    if (fp > 0 || count > 1) break;
  }
  if (count > 1) {
    // Several growers delivered this number: the operator says which.
    std::int32_t picked = 0;
    // The range handed over is the one in which the duplicates were found. Cancelling ends the
    // search without a further message.
    if (!dBLevering->ChooseLeveringByNr(this, 0, DeliveryNo, first, today, picked)) return false;
    fp = picked;
  }
  if (fp <= 0) {
    UiBridge().MessageDlg("Levering ikkje funnen i fp 0", TMsgDlgType::Error, mbOK);
    return false;
  }
  return LoadDeliveryAndMemberByFp(fp, Delivery, Member);
}

bool TSorteringBaseQueForm::LoadDeliveryAndMemberByFp(std::int32_t DeliveryFp,
                                                      TLeveringRecord& Delivery,
                                                      TMedlemRecord& Member) {
  std::memset(&Delivery, 0, sizeof Delivery);
  std::memset(&Member, 0, sizeof Member);
  if (!dBLevering || !dBMedlem) return false;
  // A missing record number is reported as fp 0, without asking the database. The delivery is
  // zeroed again, so nothing of a failed read is left in it.
  if (DeliveryFp <= 0 || !dBLevering->GetRecord(DeliveryFp, &Delivery)) {
    std::memset(&Delivery, 0, sizeof Delivery);
    UiBridge().MessageDlg("Levering ikkje funnen i fp " + std::to_string(std::max(DeliveryFp, 0)),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  // Both records are needed: a delivery whose member is not found also returns false, though
  // without a message here.
  return dBMedlem->GetMedlemByNr(Delivery.MedlemNr, false, &Member);
}

bool TSorteringBaseQueForm::LoadWaitingDelivery(std::int32_t DeliveryFp, std::int32_t DeliveryNo,
                                                TLeveringRecord& Delivery,
                                                TMedlemRecord& Member) {
  // A waiting group filled from the queue or a pick knows its delivery's
  // record number; a number put there by a machine form alone is looked up.
  return DeliveryFp > 0 ? LoadDeliveryAndMemberByFp(DeliveryFp, Delivery, Member)
                        : LoadDeliveryAndMember(DeliveryNo, Delivery, Member);
}

bool TSorteringBaseQueForm::AddDeliveryToBatch(const TLeveringRecord& Delivery) {
  // Takes the first free slot. When all are in use the operator is told and false is returned, so
  // that the caller can keep the delivery where it was.
  for (int j = 0; j < QueueMaxDeliveries; ++j) {
    auto& e = RunningSorting.Levering[j];
    if (e.LeveringFp > 0) continue;
    e.LeveringFp = Delivery.Header.RecNo;
    e.LeveringNr = Delivery.LeveringNr;
    e.Kassar = CratesOf(Delivery);
    e.Kg = LeveringKg(Delivery);
    // The comment of the first delivery becomes the batch's comment; deliveries added later do not
    // change it.
    if (j == 0) RunningSorting.Anmerkning.set(Utf8Left(Delivery.Anmerkning.get(), 200));
    ShowBatchDeliveries();
    return true;
  }
  UiBridge().MessageDlg(LanText(kMaxDeliveriesText) + std::to_string(QueueMaxDeliveries),
                        TMsgDlgType::Error, mbOK);
  return false;
}

// ---------------------------------------------------------------------------
// Choosing batches by hand

void TSorteringBaseQueForm::BtnGetLeveringClick(int Tag) {
  if (Tag < 1 || Tag > 3) return;
  // The dialog is told whether the running batch was asked for and whether that batch already has
  // a delivery. ChooseLot uses the answer to "add" for the running batch alone.
  TSorteringGetLevNr dialog(this, Tag == 1, RunningSorting.Levering[0].LeveringFp > 0);
  if (dialog.ShowModal() != mrOk) return;
  ChooseLot(Tag, dialog.Number(), dialog.Add());
}

bool TSorteringBaseQueForm::ChooseLot(int Tag, std::int32_t DeliveryNo, bool Add) {
  // Puts a delivery chosen by number into the running batch or a waiting group. For the running
  // batch it is either added to what is there or starts a new batch in its place. False means that
  // it was refused, cancelled or not found.
  if (Tag < 1 || Tag > 3 || DeliveryNo <= 0) return false;
  const std::int32_t today = DayOf(Now());
  if (dBSortering) {
    std::int32_t i1 = 0, date = 0, i3 = 0;
    int year = 0, month = 0, day = 0;
    DecodeDateValue(Now(), year, month, day);
    // The check covers this year so far: on 12 March it looks from 1 January to 12 March. A
    // sorting from last year does not raise the question.
    const std::int32_t jan1 = DayOf(EncodeDateValue(year, 1, 1));
    // A graded delivery is graded a second time only when the operator
    // says so: a second approved sorting pays the grower twice.
    if (dBSortering->IsDeliverySorted(DeliveryNo, jan1, today, i1, date, i3) &&
        UiBridge().MessageDlg(
            LanText("¦Levering¦Delivery¦¦ ") + std::to_string(DeliveryNo) + " " +
                LanText("¦allerede pakket¦already packed¦allerede pakka¦¦ ") +
                DateToDMYText(date, ".") + "\r\n" +
                LanText("¦Sortere den på nytt?¦Grade it again?¦Sortere han på nytt?¦¦"),
            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return false;
  }
  TLeveringRecord delivery{};
  TMedlemRecord member{};
  if (!LoadDeliveryAndMember(DeliveryNo, delivery, member)) return false;
  if (Tag == 2) {
    ShowNextLot(delivery, member);
    return true;
  }
  if (Tag == 3) {
    ShowNext2(delivery, member);
    return true;
  }
  // One batch holds one producer's deliveries, so an added delivery must have the batch's member
  // number. This is tested before any slot is touched.
  if (Add && member.MedlemsNr != RunningSorting.MedlemsNr) {
    UiBridge().MessageDlg(LanText(kSameProducerText), TMsgDlgType::Error, mbOK);
    return false;
  }
  // All slots are emptied, not just the first, so that the delivery lands in slot 0 and none from
  // the earlier batch is counted along.
  if (!Add)
    for (auto& e : RunningSorting.Levering) e = TSorteringLevering{};
  if (!AddDeliveryToBatch(delivery)) return false;
  // Only a new batch is reset. Adding a delivery keeps the kg, the start time and the batch number
  // of the one that is running.
  if (!Add) StartNewSorting(delivery, member);
  SetStatusBatch(delivery, member);
  DeliveryAdded(1, delivery, member);
  LotRunning = true;
  return true;
}

void TSorteringBaseQueForm::BtnCombineClick() {
  const std::string question =
      LanText("¦Vil du legge neste levering sammen med den som sorteres nå¦Will you combine next "
              "delivery with the current one¦Vil du leggja neste levering saman med den som "
              "sorteres no¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  TLeveringRecord delivery{};
  TMedlemRecord member{};
  if (!LoadWaitingDelivery(Next1Fp, ELeveringNr1->GetInt(), delivery, member)) return;
  // Compares the member's record number with the one StartNewSorting stored for the batch, and
  // refuses another producer's delivery before anything has changed.
  if (member.Header.RecNo != RunningSorting.MedlemFp) {
    UiBridge().MessageDlg(LanText(kCombineProducerText), TMsgDlgType::Error, mbOK);
    return;
  }
  // A full batch refuses the delivery ("Maks leveringer") and keeps it in
  // "Neste 1", so that it is not lost from the line.
  if (!AddDeliveryToBatch(delivery)) return;
  // With "Neste 1" empty, the next timer tick moves "Neste 2" up.
  ShowNextLot(TLeveringRecord{}, TMedlemRecord{});
}

// ---------------------------------------------------------------------------
// Finishing, skipping, re-reading and clearing

void TSorteringBaseQueForm::UpdateNextLotButton() {
  // Without a delivery number on screen there is no batch to save, so the button is closed.
  if (ELeveringNr->text().trimmed().isEmpty()) {
    BtnStartNextParti->setEnabled(false);
    return;
  }
  BtnStartNextParti->setEnabled(true);
  const QString next = ELeveringNr1->text().trimmed();
  // An empty field counts as length 1 and gives the plain save caption, while a waiting number
  // such as 1204 gives the caption that also shifts to the next batch.
  const int length = next.isEmpty() ? 1 : next.size();
  BtnStartNextParti->SetLanCaptions(
      length <= 1 ? "¦Lagre sortering (manuellt)¦Save Sorting (manual)"
                  : "¦Lagre og Skift til neste parti (Manuellt)¦Save and Shift to next batch "
                    "(Manual)");
  BtnStartNextParti->SetLan(CurrentLan);
}

void TSorteringBaseQueForm::BtnStartNextPartiClick() {
  if (!LinkUp()) {
    UiBridge().MessageDlg(kLinkDownText, TMsgDlgType::Error, mbOK);
    return;
  }
  // Asks for the label printers to be checked when the sub group changes, and only if both sub
  // groups are known. The message has just an OK button, so the batch is finished in any case.
  if (LabelSystemActive && !FKUnderGruppe1->Text().empty() && !FKUnderGruppe->Text().empty() &&
      FKUnderGruppe1->Text() != FKUnderGruppe->Text()) {
    UiBridge().MessageDlg(LanText("¦Sjekk at Kameleonskrivere er ferdige med utskrifter¦Check "
                                  "that Kameleon printers are ready¦¦"),
                          TMsgDlgType::Information, mbOK);
    ClearLabelStartSent();
  }
  FinishSortering();
  if (MachineConnected) GNow->setTitle("FORCED");
}

void TSorteringBaseQueForm::FinishSortering() {
  // Closes the running batch in a fixed order. The timer stops first, so that no tick changes or
  // writes the record meanwhile. The weights are kept as they were graded, exits are removed and
  // the totals redone, and the record is filled from the controls and saved. After that the form
  // is cleared and the timer starts again, which brings in the next waiting delivery.
  StopTimer();
  LotRunning = false;
  WriteStopFile();
  // The finished batch's number, stored as the last running number below
  // (the cleared batch that follows shows none).
  const std::int32_t finishedLot = ELotNr->GetInt();
  const double now = Now();
  auto& s = RunningSorting;
  SaveExitMap();
  KeepScaleEndReadings();
  // Keeps kg and price group per exit as they stood before RemoveExitsAtFinish can change them. Of
  // the price group the lower 16 bits are kept.
  for (int i = 0; i < QueueExitRows; ++i) {
    s.OrgKg[i] = s.Utgang[i].Kg;
    s.OrgPrisGruppe[i] = static_cast<std::int16_t>(s.Utgang[i].PrisGruppe & 0xFFFF);
  }
  // Must come before the totals are read from the fields below, since removing exits changes them.
  // The note about it goes on top of the internal comment already there.
  const std::string removed = RemoveExitsAtFinish();
  if (!removed.empty()) {
    const std::string old = Memo2->Text();
    Memo2->SetText(old.empty() ? removed : removed + "\r\n" + old);
    RecalcTotals();
  }
  // From here the record takes what the controls show, so kg, crates and comments typed by the
  // operator are what gets stored.
  s.SalgsOrg.set(FKSalgOrg->Text());
  s.KgInnveid = EKgInnveid->GetFloat();
  s.KgSortert = EKgSortert->GetFloat();
  // 1200 kg graded from 80 crates give 15 kg per crate. Without crates the whole graded weight is
  // stored, which avoids dividing by zero.
  const double crates = EKassar->GetFloat();
  s.KgPrKasse = crates < 0.00001 ? s.KgSortert : s.KgSortert / crates;
  // Rounded, and held at zero or above before the cast, because a negative number would turn into
  // a large one in the unsigned field.
  s.KassarInnveid = static_cast<std::uint16_t>(std::max(0.0, std::round(crates)));
  s.KgUtkast = EKgUtkast2->GetFloat();
  s.KgKlasse1 = EKgStd1->GetFloat();
  s.KgKlasse2 = EKgStd2->GetFloat();
  // The batch belongs to the day it started: one started at 23:30 and finished at 00:40 keeps the
  // first day, both as its date and as its price day. Without a start time the present moment is
  // used.
  const std::int32_t startDay = DayOf(TimeStart > 0 ? TimeStart : now);
  s.Dato = startDay;
  s.Prisgrunnlag = startDay;
  s.StartTid = TimeStart > 0 ? TimeStart : now;
  s.SluttTid = now;
  s.ProsentKlasse1 = EPrStd1->GetFloat();
  s.ProsentKlasse2 = EPrStd2->GetFloat();
  s.ProsentUtkast = EPrUtkast->GetFloat();
  s.RegistrertAv.set(CurrentUser.Name.get());
  s.Anmerkning.set(Utf8Left(Memo1->Text(), 200));
  s.AnmerkningLager.set(Utf8Left(Memo2->Text(), 200));
  s.Maskin.set(FKMaskin->Text());
  s.Godkjent = CGodkjennt->isChecked() ? 1 : 0;
  if (dBFK) {
    TFKRecord code{};
    if (dBFK->GetCode("F1", Utf8Left(s.Hovedgruppe.get(), 30), &code))
      s.OvervektProsent = HovedGruppeOvervekt(code);
    TFKRecord machine{};
    // For a machine whose code has this flag, the graded weight also counts as the weight in, and
    // no crates are stored.
    if (dBFK->GetCode("SM", Utf8Left(FKMaskin->Text(), 30), &machine) &&
        SorteringsMaskinFlag(machine)) {
      s.KassarInnveid = 0;
      s.KgInnveid = s.KgSortert;
    }
  }
  if (GradingSystemSettings()().SortToStock) BookProducedItems();
  // A batch of several deliveries lists their numbers in front of the comment. The whole is cut to
  // 200 afterwards, so it is the end of a long comment that is lost, not the numbers.
  if (SorteringLevCount(s) > 1)
    s.Anmerkning.set(Utf8Left(LanText("¦Leveringer¦Deliveries¦Leveringar¦¦: ") +
                                  SorteringLevNrList(s) + "\r\n" + s.Anmerkning.get(),
                              200));
  if (WholeSiloMode) ShareOutWholeSilo();
  FinishLotHook();
  s.Header.UserCtl |= 1;
  std::string line;
  // The save also returns the batch as a line for the list of sorted batches, which goes in at the
  // top without the list being fetched again.
  if (dBSortering && dBSortering->SaveRecord(&s, kSortedListView, line, 3)) {
    if (View1) View1->InsertLine(0, line, s.Header.RecNo);
  } else {
    AddLogLine("Sortering: save failed");
  }
  WriteReport();
  PollEnabledScales();
  ClearProgress();
  Memo1->SetText("");
  Memo2->SetText("");
  // Empties the finished record, so any step that needs its values has to stand above this line.
  if (dBSortering) dBSortering->InitRecord(&s);
  PrepareNextLot();
  // An empty delivery clears the controls and leaves the batch without a delivery number, which is
  // the sign for the next tick to start "Neste 1".
  StartNewSorting(TLeveringRecord{}, TMedlemRecord{});
  // The exit rows are emptied before RecalcTotals, which would otherwise add the finished batch's
  // kg to the new record. The machine's own counts are reset too, unless the test switch says
  // otherwise.
  ClearExitKg();
  if (!CDoNotResetMaskin->isChecked()) ResetResults();
  RecalcTotals();
  // Early enough for the next batch: the empty batch started above asks for no number, and the
  // next delivery comes in only after the timer has started again.
  if (GradingSystemSettings()().BatchNoMode == 2 && dBSortering)
    dBSortering->SetLastBatchNo(finishedLot);
  StartTimer();
}

void TSorteringBaseQueForm::BtnSkipSortClick() { SkipLot(); }

void TSorteringBaseQueForm::BtReReadQueueClick() {
  // Empties the running batch and both waiting groups and sets the cursor to the start, after
  // which the following ticks fill the line again. FinishSortering is not called, so the running
  // batch is dropped from the form without its closing steps. The timer starts again even after an
  // error.
  StopTimer();
  try {
    StartNewSorting(TLeveringRecord{}, TMedlemRecord{});
    ShowNextLot(TLeveringRecord{}, TMedlemRecord{});
    ShowNext2(TLeveringRecord{}, TMedlemRecord{});
    FKHovedGruppe->SetItem("");
    FKHovedGruppe->SetEditable(true);
    if (MachineConnected) GNow->setTitle("Re-Read");
    QueueCursor = 0;
  } catch (const std::exception& e) {
    AddLogLine(std::string("Re-read: ") + e.what());
  }
  StartTimer();
}

void TSorteringBaseQueForm::BtnDelQueueClick() {
  const std::string question =
      LanText("¦Slette alle i kø for¦Delete all in queue for¦Slette alle i kø for¦¦ ") +
      MachineQueueName;
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  const std::int32_t deleted = dBLeveringVegd ? dBLeveringVegd->ClearQueue(MachineQueueName) : 0;
  // The screen may still show deliveries that have just left the queue, so the line is emptied and
  // read again before the count is reported.
  BtReReadQueueClick();
  UiBridge().MessageDlg(LanText("¦Slettet¦Deleted¦¦ ") + std::to_string(deleted) + " " +
                            LanText("¦poster¦records"),
                        TMsgDlgType::Information, mbOK);
}

void TSorteringBaseQueForm::BtnResetMaskinClick() {
  if (UiBridge().MessageDlg("Reset kg on all exits to zero", TMsgDlgType::Confirmation,
                            mbYes | mbNo) != mrYes)
    return;
  if (!ResetResults())
    UiBridge().MessageDlg("Reset maskin feilet", TMsgDlgType::Error, mbOK);
}

void TSorteringBaseQueForm::FKMaskinChanged() {
  // Each machine has its own queue, found by this name, so a new machine means that the line is
  // emptied and read from the new queue. The name is trimmed and cut to 30 before it is used as
  // the key.
  MachineQueueName = Utf8Left(TrimText(FKMaskin->Text()), 30);
  if (MachineQueueName.empty()) {
    // The field emptied while the operator types a new machine: the line
    // waits for the machine instead of asking for it at the next tick.
    StopTimer();
    return;
  }
  const bool wasRunning = TimerActive();
  BtReReadQueueClick();
  if (!wasRunning) StartTimer();
}

// ---------------------------------------------------------------------------
// Comments, the day's sortings, kg per crate

void TSorteringBaseQueForm::FKHovedGruppeChanged() {
  // The main group decides which sortings of the day are listed, the label codes and the
  // ready-made comments, so all three are renewed here. The comments below are a default, which
  // the group's own text replaces as a whole when it is not blank.
  RefreshSortedList();
  ReloadLabelCodeLists();
  std::string lines =
      "Rote (Rotten)\nSlag (Mech.Damage)\nGnag (Bite)\nSprikker (Cracks)\nStein (Stones)\n"
      "Makk (Worm)\nSkurv (mushroom)\nKork (cork)";
  TFKRecord code{};
  if (dBFK && dBFK->GetCode("F1", Utf8Left(FKHovedGruppe->Text(), 30), &code)) {
    const std::string own = HovedGruppeKommentarer(code);
    if (!TrimText(own).empty()) lines = own;
  }
  // Line ends are made alike first, and empty lines are kept, so that a blank line leaves its
  // label blank and does not shift the later ones.
  const QStringList texts =
      QString::fromStdString(lines).replace("\r\n", "\n").split('\n', Qt::KeepEmptyParts);
  for (int i = 1; i <= 9; ++i)
    LKommentar[i]->setText(i - 1 < texts.size() ? texts[i - 1].trimmed() : QString());
}

void TSorteringBaseQueForm::CommentLabelClick(int Index) {
  if (Index < 0 || Index > 9) return;
  if (Index == 0) {
    Memo1->SetText("");
    return;
  }
  QString text = LKommentar[Index]->text();
  // The part in brackets is a translation for the operator and stays out of the comment. Clicking
  // "Rote (Rotten)" when the comment is "Slag" gives "Slag, Rote".
  const int paren = text.indexOf('(');
  if (paren >= 0) text = text.left(paren);
  text = text.trimmed();
  if (text.isEmpty()) return;
  std::string memo = Memo1->Text();
  if (!memo.empty()) memo += ", ";
  Memo1->SetText(memo + text.toStdString());
}

void TSorteringBaseQueForm::BntEditFKForslagClick() {
  const std::string mainGroup = TrimText(FKHovedGruppe->Text());
  if (mainGroup.empty()) {
    UiBridge().MessageDlg(
        LanText("¦Hovedgruppe er ikke valgt¦Main group missing¦Hovedgruppe er ikkje valgt¦¦"),
        TMsgDlgType::Error, mbOK);
    return;
  }
  if (!dBFK) return;
  TFKRecord code{};
  if (!dBFK->GetCode("F1", Utf8Left(mainGroup, 30), &code)) return;
  std::string text = HovedGruppeKommentarer(code);
  if (!AskText(this, LanText("¦Sortering¦Grading¦¦"), LanText("¦Standard tekst¦Standard text¦¦"),
               text, 220))
    return;
  // The lock is taken after the dialog closes, so it is not held while the operator types. The new
  // text goes into the record as it is now, which keeps what others changed meanwhile.
  TFKRecord locked{};
  if (!dBFK->ReadAndCheckLock(code.Header.RecNo, &locked)) return;
  KodeSetStandardTekst(text, locked);
  // Once the text is stored, the labels are filled again to show it.
  if (dBFK->WriteRecord(&locked)) FKHovedGruppeChanged();
}

void TSorteringBaseQueForm::KgPrKasseChanged() {
  if (!LKgPrKasse->isVisibleTo(this)) return;
  const std::int32_t crates = EKassar->GetInt();
  // Without a crate count there is nothing to divide by, and the label is left empty.
  if (crates <= 0) {
    LKgPrKasse->clear();
    return;
  }
  const double perCrate = EKgInnveid->GetFloat() / crates;
  // Larger weights get fewer decimals. 1200 kg in 8 crates is 150 and has none, in 80 crates 15
  // and has one, in 160 crates 7.5 and has two.
  const int decimals = perCrate > 100 ? 0 : perCrate > 10 ? 1 : 2;
  LKgPrKasse->setText(QString::fromStdString(FloatText(decimals, perCrate) + " " +
                                             LanText("¦kg/kasse¦kg/box¦¦")));
}

void TSorteringBaseQueForm::RefreshSortedList() {
  // Lists today's sortings for the chosen main group and machine. Without a connection the list
  // stays as it was.
  if (!dBSortering || !View1 || !LinkUp()) return;
  const std::int32_t today = DayOf(Now());
  dBSortering->RequestView(SorteringView::ListType, kSortedListView, 1, 0, today, today,
                           "||" + TrimText(FKHovedGruppe->Text()) + "||" + MachineQueueName,
                           *View1);
}

#include "moc_SorteringBaseQueForm.cpp"
