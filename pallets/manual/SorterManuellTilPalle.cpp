// The manual sorting station: its positions, the delivery and its running
// sorting, items, price groups, order links, transport-label overrides,
// IFCO labels, settings files and the close. The pallets and the finish
// are in SorterManuellBooking.cpp.

#include "ui/grid/MyView.h"
#include "pallets/manual/SorterManuellTilPalle.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/manual/ManualSortingCalc.h"
#include "platform/printkit/AllBox.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/codes/FKRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

// The click text of an empty choice.
constexpr const char* kClickToSelect = "(¦Klikk for å velge¦Click to select¦Klikk for å velgja¦¦)";
constexpr const char* kDeliveryNotSelected = "¦Levering er ikke valgt¦Delivery not selected¦Levering er ikkje valgt";
constexpr int kBoxWidth = 136;
constexpr int kBoxStep = 138;
constexpr int kBoxTop = 70;
constexpr int kBoxHeight = 600;  // the window ends on a laptop's screen

// Milliseconds between two rounds of the order check. The value is handed out by reference, so
// RefreshIntervalMs can change it for the whole program; a running timer takes it over at the end
// of its next round.
int& RefreshInterval() {
  static int interval = 10000;
  return interval;
}

// The number must fill the whole trimmed text: "12" gives 12, while "12 kg", an empty field and a
// value beyond 32 bits give 0 with Ok false. EVareClick relies on that 0 and does not look at Ok.
std::int32_t WholeOf(const std::string& Text, bool& Ok) {
  const std::string t = TrimText(Text);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  Ok = !t.empty() && error == std::errc() && end == t.data() + t.size();
  return Ok ? value : 0;
}

TMyLabel* NewCaption(QWidget* Parent, const char* B, const char* E, const char* N) {
  auto* l = new TMyLabel(B, E, N, Parent);
  l->SetLan(CurrentLan);
  return l;
}

TMyBitBtn* Button(QWidget* Parent, const std::string& Name, const char* B, const char* E, const char* N,
                  int Tag) {
  auto* b = new TMyBitBtn(B, E, N, Parent);
  b->setObjectName(QString::fromStdString(Name));
  b->SetTag(Tag);
  // In a dialog an auto-default button is pressed by Enter. Turned off, so that Enter in a field
  // does not make a pallet or change the delivery.
  b->setAutoDefault(false);
  b->SetLan(CurrentLan);
  return b;
}

TMyEdit* Field(QWidget* Parent, const std::string& Name, int Tag, bool ReadOnly) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromStdString(Name));
  e->SetTag(Tag);
  // A field that cannot be edited still gets mouse events, and eventFilter uses them to open the
  // choice that fills it.
  if (ReadOnly) e->SetEditable(false);
  return e;
}

}  // namespace

// The print routine is put into this slot from outside the class, so the station does not depend
// on it directly. PrintIfcoLabels must ask IsSet before it calls.
TManualSortingLabelPrinter& ManualSortingPrintIfcoLabels() {
  static TManualSortingLabelPrinter slot("TSorterManuellTilPalle::PrintIfcoLabels");
  return slot;
}

int& TSorterManuellTilPalle::RefreshIntervalMs() { return RefreshInterval(); }

std::string TSorterManuellTilPalle::ClickText() const { return LanText(kClickToSelect); }

TSorterManuellTilPalle::TSorterManuellTilPalle(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("SorterManuellTilPalle");
  SetLanCaptions("Manuell sortering", "Manual sorting", "Manuell sortering");
  // Zeroed records stand for no sorting and no template. The record number and the lock flag of
  // AktivSortering are tested before a delivery is chosen, and StartSorting copies outlets from
  // SorteringMal even if no sorting was ever saved in the form.
  std::memset(&AktivSortering, 0, sizeof AktivSortering);
  std::memset(&SorteringMal, 0, sizeof SorteringMal);

  LMedlem = new TMyLabel(this);
  LMedlem->setObjectName("LMedlem");
  LMedlem->setGeometry(10, 8, 700, 20);
  QFont f = LMedlem->font();
  f.setBold(true);
  LMedlem->setFont(f);

  BtnFinnInnlevering = Button(this, "BtnFinnInnlevering", "Leveringsnummer", "Delivery number",
                              "Leveringsnummer", 0);
  BtnSelectLevering = Button(this, "BtnSelectLevering", "Velg fra beholdning", "Select from store",
                             "Vel frå behaldning", 0);
  BtnNyLevering = Button(this, "BtnNyLevering", "Ny levering", "New delivery", "Ny levering", 0);
  BtnSaveSortering = Button(this, "BtnSaveSortering", "Vis Sortering", "Show sorting", "Vis sortering", 0);
  BtnShowSorting = Button(this, "BtnShowSorting", "Vis sorteringer", "Show sortings", "Vis sorteringar", 0);
  BtnShowPallets = Button(this, "BtnShowPallets", "Vis paller", "Show pallets", "Vis pallar", 0);
  BtnFerdig = Button(this, "BtnFerdig", "SORTERING FERDIG", "SORTING DONE", "SORTERING FERDIG", 0);
  BtnFerdig->setEnabled(false);
  int left = 10;
  for (TMyBitBtn* b : {BtnFinnInnlevering, BtnSelectLevering, BtnNyLevering, BtnSaveSortering, BtnShowSorting,
                       BtnShowPallets, BtnFerdig}) {
    // The width follows the caption in the current language, with 110 as the least. A hint of 120
    // gives a button of 132, and the next one starts 138 further right.
    const int w = std::max(110, b->sizeHint().width() + 12);
    b->setGeometry(left, 34, w, 28);
    left += w + 6;
  }
  LWiderNote = NewCaption(this, "Gjør vinduet bredere om du trenger opp til 8 palleposisjoner",
                       "Make the window wider if you need up to 8 pallet positions",
                       "Gjer vindauget breiare om du treng opp til 8 palleposisjonar");
  LWiderNote->setObjectName("LWiderNote");
  LWiderNote->setGeometry(10, kBoxTop + kBoxHeight + 6, 700, 18);

  connect(BtnFinnInnlevering, &QPushButton::clicked, this, [this] { BtnFinnInnleveringClick(); });
  connect(BtnSelectLevering, &QPushButton::clicked, this, [this] { BtnSelectLeveringClick(); });
  connect(BtnNyLevering, &QPushButton::clicked, this, [this] { BtnNyLeveringClick(); });
  connect(BtnSaveSortering, &QPushButton::clicked, this, [this] { BtnSaveSorteringClick(); });
  connect(BtnShowSorting, &QPushButton::clicked, this, [this] { BtnShowSortingClick(); });
  connect(BtnShowPallets, &QPushButton::clicked, this, [this] { BtnShowPalletsClick(); });
  connect(BtnFerdig, &QPushButton::clicked, this, [this] { BtnFerdigClick(); });

  // The boxes stand side by side: position 1 starts at 10 and position 6 at 10 + 5 * 138 = 700.
  // resizeEvent hides those from 6 up that do not fit.
  for (int n = 1; n <= Positions; ++n) BuildPosition(n, this, 10 + (n - 1) * kBoxStep);

  TimerCheckKasserToDo = new QTimer(this);
  TimerCheckKasserToDo->setObjectName("TimerCheckKasserToDo");
  TimerCheckKasserToDo->setInterval(RefreshInterval());
  connect(TimerCheckKasserToDo, &QTimer::timeout, this, [this] { TimerCheckKasserToDoTimer(); });
  TimerCheckKasserToDo->start();

  StartTid = 0;
  QDir().mkpath(QString::fromStdString(LocalPath("SORTCONFIG")));
  // Both loaders write into controls made by BuildPosition and must come after it. The items and
  // price groups wait for LoadDelivery, as their file is chosen by the delivery's groups.
  LoadPrinterSettings();
  LoadTransportLabelSettings();
  resize(FirstWidth, kBoxTop + kBoxHeight + 30);
}

TSorterManuellTilPalle::~TSorterManuellTilPalle() = default;

// Makes the controls of one position and keeps their pointers in Pos[N], counted from 1. They are
// children of the box, so Qt deletes them with it. The order of the add calls is the order on the
// screen from top to bottom.
void TSorterManuellTilPalle::BuildPosition(int N, QWidget* Parent, int Left) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  const std::string n = std::to_string(N);
  p.Box = new TMyGroup(("Palleposisjon " + n).c_str(), ("Pallet position " + n).c_str(),
                       ("Palleposisjon " + n).c_str(), Parent);
  p.Box->setObjectName(QString::fromStdString("GroupPos" + n));
  p.Box->SetTag(N);
  p.Box->SetLan(CurrentLan);
  p.Box->setGeometry(Left, kBoxTop, kBoxWidth, kBoxHeight);
  auto* g = new QVBoxLayout(p.Box);
  g->setContentsMargins(3, 3, 3, 3);
  g->setSpacing(1);
  auto add = [g](QWidget* w) { g->addWidget(w); };

  add(NewCaption(p.Box, "Vare", "Item", "Vare"));
  p.EVare = Field(p.Box, "EVare" + n, N, true);
  p.EVare->setToolTip(QString::fromStdString(LanText("¦Klikk for å velge vare¦Click to choose item¦Klikk for å velja vare¦¦")));
  // The station sees the field's events before the field does; without the filter a click would
  // choose nothing.
  p.EVare->installEventFilter(this);
  add(p.EVare);
  p.LEnhet = new TMyLabel(p.Box);
  p.LEnhet->setObjectName(QString::fromStdString("LEnhet" + n));
  add(p.LEnhet);
  p.LKasserPrPalle = new TMyLabel(p.Box);
  p.LKasserPrPalle->setObjectName(QString::fromStdString("LKasserPrPalle" + n));
  add(p.LKasserPrPalle);
  add(NewCaption(p.Box, "Prisgruppe", "Price group", "Prisgruppe"));
  p.ComboPrisGrSorter = new QComboBox(p.Box);
  p.ComboPrisGrSorter->setObjectName(QString::fromStdString("ComboPrisGrSorter" + n));
  // The filter lets the station refuse the list before it opens while there is no delivery.
  p.ComboPrisGrSorter->installEventFilter(this);
  add(p.ComboPrisGrSorter);
  add(NewCaption(p.Box, "Prisgruppe lapp", "Price group label", "Prisgruppe lapp"));
  p.ComboPrisGrLabel = new QComboBox(p.Box);
  p.ComboPrisGrLabel->setObjectName(QString::fromStdString("ComboPrisGrLabel" + n));
  p.ComboPrisGrLabel->installEventFilter(this);
  add(p.ComboPrisGrLabel);

  // "Totalt": kg and crates registered, and what the linked order lacks.
  auto* counts = new QGridLayout;
  counts->setSpacing(1);
  counts->addWidget(NewCaption(p.Box, "Kg", "Kg", "Kg"), 0, 0);
  counts->addWidget(NewCaption(p.Box, "Antall", "Count", "Tal"), 0, 1);
  p.EKg = Field(p.Box, "EKg" + n, N, true);
  p.EAnt = Field(p.Box, "EAnt" + n, N, true);
  p.EToDo = Field(p.Box, "EToDo" + n, N, true);
  // The dashes mean that no order is linked. They are not a number, so MakePallet finds no limit
  // in them.
  p.EToDo->SetStr("---");
  counts->addWidget(p.EKg, 1, 0);
  counts->addWidget(p.EAnt, 1, 1);
  counts->addWidget(NewCaption(p.Box, "Gjenstår", "Remaining", "Att"), 2, 0);
  counts->addWidget(p.EToDo, 2, 1);
  g->addLayout(counts);

  add(NewCaption(p.Box, "FraktBrev", "Waybill", "FraktBrev"));
  p.EFraktBrev = Field(p.Box, "EFraktBrev" + n, N, true);
  p.EFraktBrev->installEventFilter(this);
  add(p.EFraktBrev);
  add(NewCaption(p.Box, "OrdreNr", "Order no", "OrdreNr"));
  p.EOrdreNr = Field(p.Box, "EOrdreNr" + n, N, false);
  add(p.EOrdreNr);
  add(NewCaption(p.Box, "Kjøper", "Buyer", "Kjøpar"));
  auto* buyer = new QHBoxLayout;
  p.EBuyerName = Field(p.Box, "EBuyerName" + n, N, true);
  p.EBuyerName->installEventFilter(this);
  p.BtnRemoveBuyer = Button(p.Box, "BtnRemoveBuyer" + n, "X", "X", "X", N);
  p.BtnRemoveBuyer->setFixedWidth(24);
  buyer->addWidget(p.EBuyerName);
  buyer->addWidget(p.BtnRemoveBuyer);
  g->addLayout(buyer);
  add(NewCaption(p.Box, "Leveres til", "Deliver to", "Leverast til"));
  auto* deliver = new QHBoxLayout;
  p.EDeliverToName = Field(p.Box, "EDeliverToName" + n, N, true);
  p.EDeliverToName->installEventFilter(this);
  p.BtnRemoveDeliverTo = Button(p.Box, "BtnRemoveDeliverTo" + n, "X", "X", "X", N);
  p.BtnRemoveDeliverTo->setFixedWidth(24);
  deliver->addWidget(p.EDeliverToName);
  deliver->addWidget(p.BtnRemoveDeliverTo);
  g->addLayout(deliver);

  p.BtnFinishPallet = Button(p.Box, "BtnFinishPallet" + n, "Ny palle", "New pallet", "Ny palle", N);
  p.BtnFillPallet = Button(p.Box, "BtnFillPallet" + n, "Fyll eksisterende palle", "Fill existing pallet",
                           "Fyll eksisterande palle", N);
  // The longest caption of a position, in a font small enough for the box
  // in every language.
  {
    QFont font = p.BtnFillPallet->font();
    // Tries sizes half a point apart until the widest caption plus 8 pixels fits into 136 - 16 =
    // 120, or 5 points are reached. All three languages are measured, so a later change of
    // language still fits. A font set in pixels has a point size of -1 and skips the loop.
    for (qreal size = font.pointSizeF(); size > 5; size -= 0.5) {
      font.setPointSizeF(size);
      const QFontMetrics fm(font);
      int widest = 0;
      for (const char* caption : {"Fyll eksisterende palle", "Fill existing pallet", "Fyll eksisterande palle"})
        widest = std::max(widest, fm.horizontalAdvance(QString::fromUtf8(caption)));
      if (widest + 8 <= kBoxWidth - 16) break;
    }
    p.BtnFillPallet->setFont(font);
  }
  add(p.BtnFinishPallet);
  add(p.BtnFillPallet);

  add(NewCaption(p.Box, "Antall IFCO lapper", "IFCO labels", "Tal IFCO lappar"));
  p.EAntLapper = Field(p.Box, "EAntLapper" + n, N, false);
  p.EAntLapper->SetDataType(eInt);
  p.EAntLapper->SetStr("1");
  add(p.EAntLapper);
  add(NewCaption(p.Box, "Dato", "Date", "Dato"));
  p.DDate = new TMyDate(p.Box);
  p.DDate->setObjectName(QString::fromStdString("DDate" + n));
  p.DDate->SetDayNumber(TodayDayNumber());
  add(p.DDate);
  p.DBLookupEtikett = new TDBLookup(p.Box);
  p.DBLookupEtikett->setObjectName(QString::fromStdString("DBLookupEtikett" + n));
  p.DBLookupEtikett->SetRefill(true);
  // The table is looked up when the lookup asks, not when the station is built; 0 is given when no
  // such table is registered.
  p.DBLookupEtikett->LookupInit = [](TDBLookup* L, std::int32_t& Table, std::string& Text, std::int32_t& Fp) {
    TdbView* layouts = TableList.Find("PrintEtikett");
    Table = layouts ? layouts->TableNo : 0;
    Text = L->CurrentText();
    Fp = L->CurrentFp();
  };
  add(p.DBLookupEtikett);
  auto* printer = new QHBoxLayout;
  p.PrinterCombo = new QComboBox(p.Box);
  p.PrinterCombo->setObjectName(QString::fromStdString("PrinterCombo" + n));
  p.PrinterCombo->addItems(TAllBox::PrinterNames());
  // Nothing is chosen at first, although the list is filled. Index -1 is what PrintIfcoLabels
  // takes as no printer.
  p.PrinterCombo->setCurrentIndex(-1);
  p.BtnRemovePrinter = Button(p.Box, "BtnRemovePrinter" + n, "X", "X", "X", N);
  p.BtnRemovePrinter->setFixedWidth(24);
  printer->addWidget(p.PrinterCombo);
  printer->addWidget(p.BtnRemovePrinter);
  g->addLayout(printer);
  p.BtnPrint = Button(p.Box, "BtnPrint" + n, "&Skriv", "&Print", "&Skriv", N);
  p.BtnPreview = Button(p.Box, "BtnPreview" + n, "Forhåndsvis", "Preview", "Førehandsvis", N);
  add(p.BtnPrint);
  add(p.BtnPreview);
  g->addStretch(1);

  // Until a delivery is loaded the lists hold nothing but the click text; LoadPositionSettings
  // replaces it with the price groups of the delivery's main group.
  for (QComboBox* c : {p.ComboPrisGrSorter, p.ComboPrisGrLabel}) {
    c->addItem(QString::fromStdString(ClickText()));
    c->setCurrentIndex(0);
  }
  p.EVare->SetStr(ClickText());
  p.EFraktBrev->SetStr(ClickText());

  // Qt sends activated only for a choice made by the user, not for setCurrentIndex or addItems.
  // Loading settings therefore does not run the change handlers, which would blank the counts. N
  // is captured by value, so each handler keeps its own position.
  connect(p.ComboPrisGrSorter, qOverload<int>(&QComboBox::activated), this,
          [this, N](int) { ComboPrisGrSorterChange(N); });
  connect(p.ComboPrisGrLabel, qOverload<int>(&QComboBox::activated), this,
          [this, N](int) { ComboPrisGrLabelChange(N); });
  connect(p.BtnRemoveBuyer, &QPushButton::clicked, this, [this, N] { BtnRemoveBuyerClick(N); });
  connect(p.BtnRemoveDeliverTo, &QPushButton::clicked, this, [this, N] { BtnRemoveDeliverToClick(N); });
  connect(p.BtnFinishPallet, &QPushButton::clicked, this, [this, N] { BtnFinishPalletClick(N); });
  connect(p.BtnFillPallet, &QPushButton::clicked, this, [this, N] { BtnFillPalletClick(N); });
  connect(p.PrinterCombo, qOverload<int>(&QComboBox::activated), this, [this, N](int) { PrinterComboSelect(N); });
  connect(p.BtnRemovePrinter, &QPushButton::clicked, this, [this, N] { BtnRemovePrinterClick(N); });
  connect(p.BtnPrint, &QPushButton::clicked, this, [this, N] { PrintIfcoLabels(N, false); });
  connect(p.BtnPreview, &QPushButton::clicked, this, [this, N] { PrintIfcoLabels(N, true); });
}

// Turns clicks on four fields of a position into choices and guards its two price group lists.
// Returning true ends the event here; an event that concerns none of them goes on to the base
// class.
bool TSorterManuellTilPalle::eventFilter(QObject* Watched, QEvent* Event) {
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    if (Event->type() == QEvent::MouseButtonRelease) {
      if (Watched == p.EVare) {
        // The zero timer runs the choice from the event loop, after the mouse event is done, so no
        // window opens in the middle of it. With the station as context, the call is dropped if
        // the station is destroyed first.
        QTimer::singleShot(0, this, [this, n] { EVareClick(n); });
        return true;
      }
      if (Watched == p.EFraktBrev) {
        QTimer::singleShot(0, this, [this, n] { EFraktBrevNrClick(n); });
        return true;
      }
      if (Watched == p.EBuyerName) {
        QTimer::singleShot(0, this, [this, n] { BtnEditBuyerClick(n); });
        return true;
      }
      if (Watched == p.EDeliverToName) {
        QTimer::singleShot(0, this, [this, n] { BtnEditDeliverToClick(n); });
        return true;
      }
    }
    if ((Watched == p.ComboPrisGrSorter || Watched == p.ComboPrisGrLabel) &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::FocusIn)) {
      // Without a delivery the mouse press is swallowed, so the list stays closed. A focus event
      // is passed on after the message, since the combo has to handle its own focus.
      if (!ComboPrisGrEnter(n)) return Event->type() == QEvent::MouseButtonPress;
    }
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Settings files

void TSorterManuellTilPalle::LoadPrinterSettings() {
  TIniFile ini(ManualSortingPrinterFile);
  for (int n = 1; n <= Positions; ++n) {
    const std::int32_t idx = ini.GetInt("PrinterIdx" + std::to_string(n), -1);
    QComboBox* c = Pos[static_cast<std::size_t>(n)].PrinterCombo;
    // The file holds the place in the printer list, which may have become shorter: with 3 printers
    // a stored 5 is ignored. A missing key gives -1 and leaves the combo without a choice.
    if (idx >= 0 && idx < c->count()) c->setCurrentIndex(idx);
  }
}

// Starts from an empty file and writes every position, so the file matches the screen and no old
// key stays behind. A position without a printer is stored as -1, which the loader passes over.
void TSorterManuellTilPalle::SavePrinterSettings() {
  TIniFile ini = TIniFile::CreateEmpty();
  for (int n = 1; n <= Positions; ++n)
    ini.PutInt("PrinterIdx" + std::to_string(n), Pos[static_cast<std::size_t>(n)].PrinterCombo->currentIndex());
  ini.SaveToFile(ManualSortingPrinterFile);
}

// Reads a member and splits its single address text into street, postcode and place. When the
// number is 0 or the member cannot be read, the outputs keep the values they had, so the caller
// must set them beforehand and tell success by Fp.
void TSorterManuellTilPalle::ReadMemberAddress(std::int32_t MedlemFp, std::string& Name, std::string& Street,
                                               std::string& PostNo, std::string& Place, std::int32_t& Fp) {
  if (MedlemFp <= 0 || !dBMedlem) return;
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->GetRecord(MedlemFp, m.get())) return;
  Fp = m->Header.RecNo;
  Name = MedlemName(*m);
  const std::string address = m->Adresse.get();
  Street = TdBMedlem::AddressStreet(address);
  PostNo = TdBMedlem::AddressPostcode(address);
  Place = TdBMedlem::AddressPlace(address);
}

// The file holds only member numbers. Names and addresses are read from the member table each
// time, so a changed address shows at the next start.
void TSorterManuellTilPalle::LoadTransportLabelSettings() {
  TIniFile ini(ManualSortingTransportFile);
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    std::string name;
    ReadMemberAddress(ini.GetInt("Buyer_" + std::to_string(n) + "_fp", 0), name, p.KjoperAdresse,
                      p.KjoperPostNr, p.KjoperSted, p.KjoperFp);
    if (p.KjoperFp > 0) p.EBuyerName->SetStr(name);
    name.clear();
    ReadMemberAddress(ini.GetInt("DeliverTo_" + std::to_string(n) + "_fp", 0), name, p.LeveresTilAdresse,
                      p.LeveresTilPostNr, p.LeveresTilSted, p.LeveresTilFp);
    if (p.LeveresTilFp > 0) p.EDeliverToName->SetStr(name);
  }
}

// Stores the buyer and the delivery address each position holds at the close, whether chosen by
// hand or taken over from a waybill. The number 0 is stored for none, and the loader then leaves
// the fields empty.
void TSorterManuellTilPalle::SaveTransportLabelSettings() {
  TIniFile ini = TIniFile::CreateEmpty();
  for (int n = 1; n <= Positions; ++n) {
    const TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    ini.PutInt("Buyer_" + std::to_string(n) + "_fp", p.KjoperFp);
    ini.PutInt("DeliverTo_" + std::to_string(n) + "_fp", p.LeveresTilFp);
  }
  ini.SaveToFile(ManualSortingTransportFile);
}

// Shows a group by its name. A name that is not in the list is added, so that a stored group stays
// visible even if the list of the main group lacks it. A group with record number 0 leaves the
// combo without a choice.
void TSorterManuellTilPalle::ShowPriceGroup(QComboBox* Combo, const TPrisGruppeRecord& Group) {
  if (Group.Header.RecNo <= 0) {
    Combo->setCurrentIndex(-1);
    return;
  }
  const QString name = QString::fromStdString(Group.Navn.get());
  int i = Combo->findText(name);
  if (i < 0) {
    Combo->addItem(name);
    i = Combo->count() - 1;
  }
  Combo->setCurrentIndex(i);
}

// Sets the positions up for the active delivery: its item, price groups and label layout come from
// the file of its sales organisation, main group and subgroup. AktivLevering must be set already.
// Without a main group nothing happens, since both the file and the price group list depend on it.
void TSorterManuellTilPalle::LoadPositionSettings() {
  const std::string main = TrimText(AktivLevering.Hovedgruppe.get());
  if (main.empty()) return;
  auto ini = std::make_unique<TIniFile>(ManualSortingPositionFile(
      AktivLevering.SalgsOrg.get(), AktivLevering.Hovedgruppe.get(), AktivLevering.Undergruppe.get()));
  // No lines means there is nothing stored for this subgroup, and the file without the subgroup is
  // tried. If that is missing too, the empty settings stay in use and the keys give their
  // defaults.
  if (ini->Lines.empty()) {
    const std::string fallback =
        ManualSortingFallbackFile(AktivLevering.SalgsOrg.get(), AktivLevering.Hovedgruppe.get());
    if (QFileInfo::exists(QString::fromStdString(LocalPath(fallback)))) {
      ini = std::make_unique<TIniFile>(fallback);
    }
  }
  QStringList names;
  if (dBPrisGruppe)
    for (const std::string& line : SplitTextLines(dBPrisGruppe->ListPriceGroupNames(main)))
      if (!TrimText(line).empty()) names << QString::fromStdString(TrimText(line));
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    // The lists are built anew, as price groups belong to a main group and the last delivery may
    // have had another. Filling an empty combo selects its first entry, so the choice is taken
    // away again.
    for (QComboBox* c : {p.ComboPrisGrSorter, p.ComboPrisGrLabel}) {
      c->clear();
      c->addItems(names);
      c->setCurrentIndex(-1);
    }
    const std::int32_t vareFp = ini->GetInt(ManualSortingPositionKey("Vare_Fp_", n), 0);
    // A position linked to a waybill keeps the item of its order. Otherwise the stored item is
    // set, and a number that can no longer be read clears the position instead of leaving the last
    // delivery's item there. With no stored number the position keeps what it has.
    if (vareFp > 0 && p.FraktBrevFp == 0 && dBVare) {
      auto item = std::make_unique<TVareRecord>();
      if (dBVare->GetRecord(vareFp, item.get()))
        SetPositionItem(n, *item);
      else
        ClearPositionItem(n);
    }
    // The group is zeroed before the read and again after a failed one, so that nothing half
    // filled stays. MakePallet judges a group by its record number alone and would take such a
    // record for a chosen group.
    auto readGroup = [&](const char* Prefix, TPrisGruppeRecord& Group) {
      std::memset(&Group, 0, sizeof Group);
      const std::int32_t fp = ini->GetInt(ManualSortingPositionKey(Prefix, n), 0);
      if (fp > 0 && dBPrisGruppe && !dBPrisGruppe->GetRecord(fp, &Group)) std::memset(&Group, 0, sizeof Group);
    };
    // These come after the item on purpose: SetPositionItem may have set the item's own price
    // group, and the stored choice replaces it, also when none is stored.
    readGroup("Prisgruppe_Fp_", p.PrisGruppeSortering);
    readGroup("PrisgruppeLabel_Fp_", p.PrisGruppeLapp);
    ShowPriceGroup(p.ComboPrisGrSorter, p.PrisGruppeSortering);
    ShowPriceGroup(p.ComboPrisGrLabel, p.PrisGruppeLapp);
    // Without a stored layout the lookup keeps the layout it shows.
    const std::int32_t layout = ini->GetInt(ManualSortingPositionKey("IFCO_Label_Fp_", n), 0);
    if (layout > 0) {
      p.DBLookupEtikett->SetValue(p.DBLookupEtikett->TableNo(), std::string(), layout);
      p.DBLookupEtikett->SelectFp(layout);
    }
  }
}

// Stores the setup under the groups of AktivLevering, so it has to run while the delivery the
// setup belongs to is still the active one. LoadDelivery therefore calls it before it takes over
// the new delivery.
void TSorterManuellTilPalle::SavePositionSettings() {
  if (TrimText(AktivLevering.Hovedgruppe.get()).empty()) return;
  // With no item in the first two positions the screen counts as not set up, and an earlier file
  // is not overwritten with empty values.
  if (Pos[1].Vare.Header.RecNo <= 0 && Pos[2].Vare.Header.RecNo <= 0) return;
  TIniFile ini = TIniFile::CreateEmpty();
  for (int n = 1; n <= Positions; ++n) {
    const TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    ini.PutInt(ManualSortingPositionKey("Vare_Fp_", n), p.Vare.Header.RecNo);
    ini.PutInt(ManualSortingPositionKey("Prisgruppe_Fp_", n), p.PrisGruppeSortering.Header.RecNo);
    ini.PutInt(ManualSortingPositionKey("PrisgruppeLabel_Fp_", n), p.PrisGruppeLapp.Header.RecNo);
    // A layout picked in the lookup goes before the one it showed from the start. PrintIfcoLabels
    // uses the same rule, so the layout stored is the one printed.
    const std::int32_t layout =
        p.DBLookupEtikett->SelectedFp() > 0 ? p.DBLookupEtikett->SelectedFp() : p.DBLookupEtikett->CurrentFp();
    ini.PutInt(ManualSortingPositionKey("IFCO_Label_Fp_", n), layout);
  }
  ini.SaveToFile(ManualSortingPositionFile(AktivLevering.SalgsOrg.get(), AktivLevering.Hovedgruppe.get(),
                                           AktivLevering.Undergruppe.get()));
}

// ---------------------------------------------------------------------------
// The delivery and its sorting

bool TSorterManuellTilPalle::HoldsSorting() const { return TdbView::IsLockedByMe(&AktivSortering); }

// Refuses another delivery while this station holds a sorting with more than 1 kg, and moves the
// focus to the button that shows it. Up to 1 kg counts as empty. DropEmptySorting and FormClose
// use the same limit and must change together with this one.
bool TSorterManuellTilPalle::CanChangeDelivery() {
  if (HoldsSorting() && AktivSortering.KgSortert > 1) {
    UiBridge().MessageDlg("¦Kontroller sorteringsresultat¦Check the sorting result¦Kontroller sorteringsresultat¦¦",
                  TMsgDlgType::Error, mbOK);
    BtnSaveSortering->setFocus();
    return false;
  }
  return true;
}

// True means that no sorting is held here any more: there was none, or the empty one is deleted.
// False means that it has more than 1 kg or that the delete failed, and the record is still held.
bool TSorterManuellTilPalle::DropEmptySorting() {
  if (!HoldsSorting()) return true;
  if (AktivSortering.KgSortert > 1) return false;
  if (dBSortering && dBSortering->DeleteRecordBuffer(&AktivSortering, 0, 0)) return true;
  return false;
}

void TSorterManuellTilPalle::BtnSelectLeveringClick() {
  if (!CanChangeDelivery() || !dBLevering) return;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  // The list covers the whole calendar year of today, from 1 January to 31 December.
  const std::int32_t first = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
  const std::int32_t last = static_cast<std::int32_t>(EncodeDateValue(year, 12, 31));
  std::string filter = "11  AA|||||||||";
  filter += LoginProfile.SubPacker ? std::to_string(TdBMedlem::GetOwnPakkeriGLN()) : "0";
  TdbSelectForm form(this, dBLevering, 1021, 1, 1, first, last, 0, filter, false, false);
  form.setObjectName("ManualSortingSelectDelivery");
  // The form lives on the stack and is read after it closes, so it must not delete itself.
  form.SetFreeOnClose(false);
  form.SetLanCaptions("Innmeldt eller mottatt på lager", "Registered in or received in store",
                      "Innmeldt eller motteke på lager");
  const QPoint at = mapToGlobal(QPoint(0, 0));
  form.move(at.x() + 60, at.y() + 60);
  if (form.ShowModal() != mrOk) return;
  // A record chosen in the form goes first; if there is none, OK takes the row the view stands on.
  const std::int32_t fp = form.ChosenFp() > 0 ? form.ChosenFp() : form.View->CurrentFp();
  auto delivery = std::make_unique<TLeveringRecord>();
  if (fp > 0 && dBLevering->GetRecord(fp, delivery.get())) LoadDelivery(*delivery);
}

void TSorterManuellTilPalle::BtnFinnInnleveringClick() {
  if (!CanChangeDelivery() || !dBLevering) return;
  std::string text;
  if (!AskShortStr(this, "¦Nummer¦Number¦Nummer", "¦Finn følgebrev¦Find Delivery¦Finn fylgjebrev", text)) return;
  bool ok = false;
  const std::int32_t number = WholeOf(text, ok);
  if (!ok) return;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  // The search goes back to 1 January two years ago: on a day in 2024 it covers 1 January 2022 up
  // to that day.
  const std::int32_t first = static_cast<std::int32_t>(EncodeDateValue(year - 2, 1, 1));
  std::int32_t fp = 0;
  if (!dBLevering->SelectLeveringByNr(this, 0, number, first, TodayDayNumber(), fp)) return;
  auto delivery = std::make_unique<TLeveringRecord>();
  if (dBLevering->GetRecord(fp, delivery.get())) LoadDelivery(*delivery);
}

// Lets the user choose a producer and opens the edit form on a new delivery with that producer
// filled in. The station goes on with its present delivery until the form is saved; a cancelled
// form changes nothing here.
void TSorterManuellTilPalle::BtnNyLeveringClick() {
  if (!CanChangeDelivery() || !dBLevering || !dBMedlem) return;
  auto member = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->SelectMedlem(dynamic_cast<TEntityWindow*>(this), true, member.get(), 0)) return;
  auto delivery = std::make_unique<TLeveringRecord>();
  dBLevering->InitRecord(delivery.get());
  // The producer chosen goes into the new delivery, so that the user does
  // not choose it twice.
  delivery->MedlemFp = member->Header.RecNo;
  delivery->MedlemNr = member->MedlemsNr;
  delivery->ProdusentNavn.set(MedlemName(*member));
  const QPoint at = pos();
  TRecordEditForm* form = dBLevering->CreateEditFormForCopy(nullptr, nullptr, at.y() + 110, at.x() + 110,
                                                            delivery.get(), std::string(), true);
  auto* edit = dynamic_cast<TdBEdit*>(form);
  if (!edit) return;
  QPointer<TSorterManuellTilPalle> self(this);
  // The form is not modal, so pallets may have been booked since it was opened. The sorting is
  // therefore checked again before the saved delivery takes over.
  edit->OnEditSaved = [self](QObject*, TdBEdit* Form) {
    if (!self) return;
    auto saved = std::make_unique<TLeveringRecord>();
    // LoadDelivery gets a copy, not the form's own buffer. The edit record must be a
    // TLeveringRecord, as its full size is copied.
    std::memcpy(saved.get(), Form->EditRecord(), sizeof *saved);
    if (self->CanChangeDelivery()) self->LoadDelivery(*saved);
  };
  edit->move(at.x() + 110, at.y() + 110);
  edit->show();
}

// Makes a delivery the active one; callers ask CanChangeDelivery first. The order matters: the
// setup is saved and the empty sorting dropped while the old delivery and sorting are still in
// place. StartSorting comes after the delivery, the member and the start time are set, because it
// copies all three.
void TSorterManuellTilPalle::LoadDelivery(const TLeveringRecord& Delivery) {
  SavePositionSettings();
  // A sorting left with nothing sorted goes, as at the close: each choice
  // would otherwise leave a locked empty sorting on the server.
  DropEmptySorting();
  AktivLevering = Delivery;
  // Zeroed first, so that a member that cannot be read does not leave the previous grower on the
  // new sorting.
  std::memset(&AktivtMedlem, 0, sizeof AktivtMedlem);
  if (dBMedlem) dBMedlem->GetRecord(AktivLevering.MedlemFp, &AktivtMedlem);
  LMedlem->setText(QString::fromStdString(AktivtMedlem.EtterNavn.get() + " " + AktivtMedlem.ForNavn.get() +
                                          " - " + AktivLevering.Undergruppe.get() + ", LevNr " +
                                          std::to_string(AktivLevering.LeveringNr)));
  StartTid = NowDateTime();
  // LoadPositionSettings passes over the item of a position linked to a waybill, so its counts
  // would otherwise carry on from the last delivery.
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    if (p.Vare.Header.RecNo > 0) {
      p.EAnt->SetStr("0");
      p.EKg->SetStr("0");
    }
  }
  LoadPositionSettings();
  StartSorting();
  BtnFerdig->setEnabled(true);
}

// Fills AktivSortering from the active delivery and member and stores it at once, which gives it a
// record number and keeps it locked here. What the record held before is overwritten, so a sorting
// with crates has to be stored already, as AddCratesToSorting does after each pallet.
void TSorterManuellTilPalle::StartSorting() {
  if (!dBSortering) return;
  TSorteringRecord& s = AktivSortering;
  dBSortering->InitRecord(&s);
  const TLeveringRecord& d = AktivLevering;
  s.MedlemsNr = AktivtMedlem.MedlemsNr;
  s.MedlemFp = AktivtMedlem.Header.RecNo;
  std::string rowText;
  if (dBMedlem && AktivtMedlem.Header.RecNo > 0) dBMedlem->GetRecordText(&AktivtMedlem, rowText);
  s.MedlemNavn.set(rowText);
  s.Dato = TodayDayNumber();
  s.KgPrKasse = d.KgPrKasse;
  s.Hovedgruppe.set(d.Hovedgruppe.get());
  s.Undergruppe.set(d.Undergruppe.get());
  s.SalgsOrg.set(d.SalgsOrg.get());
  // The field has 16 bits. 70000 crates are stored as 65535 instead of wrapping round to 4464, and
  // a negative count becomes 0.
  s.KassarInnveid = static_cast<std::uint16_t>(std::clamp<std::int32_t>(d.KasserVegd, 0, 65535));
  s.KgInnveid = d.KgVegd;
  s.RegistrertAv.set(CurrentUser.Code.get());
  s.StartTid = StartTid;
  s.SluttTid = NowDateTime();
  s.Godkjent = 0;
  s.LotNr = d.LeveringNr;
  // Stays 0 when the code of the main group is not found.
  s.OvervektProsent = 0;
  if (dBFK) {
    auto code = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("F1", d.Hovedgruppe.get(), code.get())) s.OvervektProsent = HovedGruppeOvervekt(*code);
  }
  // Outlets from 9 up take their price group and class from the sorting last saved in its form,
  // but start without crates and kg. Outlets 1 to 8 keep what InitRecord gave them. The array
  // counts from 0, so outlet 9 is Utgang[8].
  for (int j = 9; j <= SorteringUtganger; ++j) {
    const TSorteringUtgang& m = SorteringMal.Utgang[j - 1];
    TSorteringUtgang& u = s.Utgang[j - 1];
    u.PrisGruppe = m.PrisGruppe;
    u.PrisGruppeNavn = m.PrisGruppeNavn;
    u.Klasse = m.Klasse;
    u.Antall = 0;
    u.Kg = 0;
  }
  s.KgLevert = LeveringKgLessOvervekt(d);
  // A sorting made here covers one delivery, entered in the first slot with no crates counted yet.
  s.Levering[0].LeveringFp = d.Header.RecNo;
  s.Levering[0].LeveringNr = d.LeveringNr;
  s.Levering[0].Kassar = 0;
  s.Levering[0].Kg = 0;
  dBSortering->WriteKeepLock(&s);
}

// ---------------------------------------------------------------------------
// Items and price groups

void TSorterManuellTilPalle::ClearPositionItem(int N) {
  // Takes away only the item and its texts. The price groups and the counts stay; SetPositionItem
  // blanks the counts itself when it empties a position.
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  std::memset(&p.Vare, 0, sizeof p.Vare);
  p.EVare->SetStr(ClickText());
  p.LEnhet->clear();
  p.LKasserPrPalle->clear();
}

// Puts an item on the position and starts its counts at 0. An item with record number 0 empties
// the position instead; SetPositionOrder uses this when the order has no item or there is no
// order.
void TSorterManuellTilPalle::SetPositionItem(int N, const TVareRecord& Item) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  // The item that was here is kept, because MakePallet books rest crates on it and not on the new
  // item.
  p.ForrigeVare = p.Vare;
  p.Vare = Item;
  if (Item.Header.RecNo <= 0) {
    ClearPositionItem(N);
    p.EKg->SetStr("");
    p.EAnt->SetStr("");
    return;
  }
  p.EVare->SetStr(Item.Navn.get());
  p.LEnhet->setText(QString::fromStdString(Item.Enhet.get()));
  p.LKasserPrPalle->setText(
      QString::fromStdString(std::to_string(Item.AntPrPalle) + " " + Item.Enhet.get() + " pr palle"));
  p.EKg->SetStr("0");
  p.EAnt->SetStr("0");
  // The next item search starts in the groups of the item set last, whichever position it was set
  // on.
  SokSalgsOrg = Item.SalgsOrg.get();
  SokHovedgruppe = Item.HovedGruppe.get();
  SokUndergruppe = Item.UnderGruppe.get();
  // The item brings its own price group only when the delivery and the sorting have the same main
  // group. It is used for both the sorting and the label, and the user can change either
  // afterwards.
  if (AktivLevering.Header.RecNo > 0 &&
      TdBFK::SameCode(AktivLevering.Hovedgruppe.get(), AktivSortering.Hovedgruppe.get()) &&
      Item.PrisGruppeFp > 0 && dBPrisGruppe) {
    auto group = std::make_unique<TPrisGruppeRecord>();
    if (dBPrisGruppe->GetRecord(Item.PrisGruppeFp, group.get())) {
      p.PrisGruppeSortering = *group;
      p.PrisGruppeLapp = *group;
      ShowPriceGroup(p.ComboPrisGrSorter, *group);
      ShowPriceGroup(p.ComboPrisGrLabel, *group);
    }
  }
}

void TSorterManuellTilPalle::EVareClick(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  // While a waybill is linked, the order decides the item.
  if (p.FraktBrevFp > 0) return;
  bool ok = false;
  // The count and the kg shown belong to the present item, and the crates are already in the
  // sorting, so the item is fixed from the first crate on. A blank field reads as 0 and lets the
  // choice through.
  if (WholeOf(p.EAnt->GetStr(), ok) >= 1) {
    UiBridge().MessageDlg("¦Du kan ikke skifte vare etter at sortering er startet, benytt en ledig palleposisjon eller "
                  "lagre og start ny sortering¦You can not change items after grading is started, use a free "
                  "pallet position or start a new grading¦Du kan ikkje skifte vare etter at sortering er starta, "
                  "bruk ein ledig palleposisjon eller lagre og start ny sortering",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // The number goes in as the present item and comes back as the chosen one.
  std::int32_t fp = p.Vare.Header.RecNo;
  if (SearchVareWithClear(this, SokSalgsOrg + "|" + SokHovedgruppe + "|" + SokUndergruppe, fp) != mrOk) return;
  auto item = std::make_unique<TVareRecord>();
  if (fp > 0 && dBVare && dBVare->GetRecord(fp, item.get())) SetPositionItem(N, *item);
}

// Price groups are looked up within the main group of the delivery, so there is nothing to choose
// from before one is loaded. False tells eventFilter to stop the click.
bool TSorterManuellTilPalle::ComboPrisGrEnter(int N) {
  (void)N;
  if (AktivLevering.Header.RecNo > 0) return true;
  UiBridge().MessageDlg(kDeliveryNotSelected, TMsgDlgType::Error, mbOK);
  return false;
}

void TSorterManuellTilPalle::ComboPrisGrSorterChange(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (!dBPrisGruppe) return;
  auto group = std::make_unique<TPrisGruppeRecord>();
  if (!dBPrisGruppe->FindPriceGroupByName(AktivLevering.Hovedgruppe.get(),
                                          p.ComboPrisGrSorter->currentText().toStdString(), group.get()))
    return;
  // Choosing the same group again must not blank the counts below.
  if (group->Header.RecNo == p.PrisGruppeSortering.Header.RecNo) return;
  p.PrisGruppeSortering = *group;
  // The counts belong to the group before and are blanked with it. A position linked to a waybill
  // keeps them, as they are followed against its order.
  if (p.FraktBrevFp == 0) {
    p.EKg->SetStr("");
    p.EAnt->SetStr("");
    p.EToDo->SetStr("");
  }
}

// Changes only the group printed on the label. The crates are booked by the other combo's group,
// so the counts stay as they are.
void TSorterManuellTilPalle::ComboPrisGrLabelChange(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (!dBPrisGruppe) return;
  auto group = std::make_unique<TPrisGruppeRecord>();
  if (dBPrisGruppe->FindPriceGroupByName(AktivLevering.Hovedgruppe.get(),
                                         p.ComboPrisGrLabel->currentText().toStdString(), group.get()))
    p.PrisGruppeLapp = *group;
}

// ---------------------------------------------------------------------------
// Order link and transport-label override

void TSorterManuellTilPalle::EFraktBrevNrClick(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (!dBFraktBrev) return;
  std::int32_t fp = p.BestillingFp;
  // Leaving the list without an order also takes away the link the position had, and its item goes
  // with it.
  if (dBFraktBrev->ChooseOrder(this, 1027, "DS", fp))
    SetPositionOrder(fp, N);
  else
    SetPositionOrder(0, N);
}

// Links the position to an order and copies the order's item, waybill, buyer and delivery address
// to it. The three records start zeroed and stay so when they are not found, so the same
// assignments below serve both to set a link and, with OrderFp 0, to clear it.
void TSorterManuellTilPalle::SetPositionOrder(std::int32_t OrderFp, int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  auto item = std::make_unique<TVareRecord>();
  auto waybill = std::make_unique<TFraktBrevRecord>();
  auto order = std::make_unique<TBestillingRecord>();
  std::memset(item.get(), 0, sizeof *item);
  std::memset(waybill.get(), 0, sizeof *waybill);
  std::memset(order.get(), 0, sizeof *order);
  if (OrderFp > 0 && dBBestilling && dBBestilling->GetRecord(OrderFp, order.get())) {
    // A failed read is zeroed again, so nothing half filled reaches the position. An order without
    // its item or waybill is still linked, with those parts blank.
    if (dBVare && order->VareFp > 0 && !dBVare->GetRecord(order->VareFp, item.get()))
      std::memset(item.get(), 0, sizeof *item);
    if (dBFraktBrev && order->FraktBrevFp > 0 && !dBFraktBrev->GetRecord(order->FraktBrevFp, waybill.get()))
      std::memset(waybill.get(), 0, sizeof *waybill);
  } else {
    std::memset(order.get(), 0, sizeof *order);
  }
  SetPositionItem(N, *item);
  p.EVare->SetEditable(false);
  p.BestillingFp = OrderFp > 0 ? OrderFp : 0;
  p.EOrdreNr->SetStr(order->OrdreNr.get());
  p.FraktBrevFp = order->FraktBrevFp;
  p.FraktBrevNr = waybill->FraktBrevNr;
  p.FraktBrevItemFp = order->FraktBrevLinjeFp;
  p.FraktBrevDato = waybill->Dato;
  // Ordered less packed, rounded to whole crates: 40 ordered and 15 packed leave 25. MakePallet
  // reads this field as its limit, and the timer refreshes it.
  if (p.BestillingFp > 0)
    p.EToDo->SetInt(static_cast<std::int32_t>(std::lround(order->Antall - order->AntallPakket)));
  else
    p.EToDo->SetStr("---");
  p.EFraktBrev->SetStr(p.FraktBrevNr > 0 ? std::to_string(p.FraktBrevNr) : std::string());
  // The waybill's buyer and delivery address replace those chosen by hand or loaded at the start,
  // also with blanks when there is no waybill.
  p.KjoperFp = waybill->BuyerFp;
  p.EBuyerName->SetStr(waybill->BuyerName.get());
  p.KjoperAdresse = waybill->BuyerAdr.get();
  p.KjoperPostNr = waybill->BuyerPostNr.get();
  p.KjoperSted = waybill->BuyerSted.get();
  p.LeveresTilFp = waybill->DeliverToFp;
  p.EDeliverToName->SetStr(waybill->DeliverToName.get());
  p.LeveresTilAdresse = waybill->DeliverToAdr.get();
  p.LeveresTilPostNr = waybill->DeliverToPostNr.get();
  p.LeveresTilSted = waybill->DeliverToSted.get();
}

// Changes the buyer for the transport labels of this position only; MakePallet hands the name and
// address to the pallet form, and the waybill is not written here. A cancelled choice keeps the
// buyer as it was.
void TSorterManuellTilPalle::BtnEditBuyerClick(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (!dBMedlem) return;
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->SelectMedlem(dynamic_cast<TEntityWindow*>(this), false, m.get(), p.KjoperFp)) return;
  p.KjoperFp = m->Header.RecNo;
  p.EBuyerName->SetStr(MedlemName(*m));
  p.KjoperAdresse = TdBMedlem::AddressStreet(m->Adresse.get());
  p.KjoperPostNr = TdBMedlem::AddressPostcode(m->Adresse.get());
  p.KjoperSted = TdBMedlem::AddressPlace(m->Adresse.get());
}

void TSorterManuellTilPalle::BtnEditDeliverToClick(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (!dBMedlem) return;
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->SelectMedlem(dynamic_cast<TEntityWindow*>(this), false, m.get(), p.KjoperFp)) return;
  p.LeveresTilFp = m->Header.RecNo;
  p.EDeliverToName->SetStr(MedlemName(*m));
  p.LeveresTilAdresse = TdBMedlem::AddressStreet(m->Adresse.get());
  p.LeveresTilPostNr = TdBMedlem::AddressPostcode(m->Adresse.get());
  p.LeveresTilSted = TdBMedlem::AddressPlace(m->Adresse.get());
}

// The address parts go together with the number, because MakePallet passes them on without looking
// at the number. The 0 is stored at the close, so the buyer does not come back at the next start.
void TSorterManuellTilPalle::BtnRemoveBuyerClick(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  p.KjoperFp = 0;
  p.EBuyerName->SetStr("");
  p.KjoperAdresse.clear();
  p.KjoperPostNr.clear();
  p.KjoperSted.clear();
}

// Takes away the delivery address alone; the buyer stays.
void TSorterManuellTilPalle::BtnRemoveDeliverToClick(int N) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  p.LeveresTilFp = 0;
  p.EDeliverToName->SetStr("");
  p.LeveresTilAdresse.clear();
  p.LeveresTilPostNr.clear();
  p.LeveresTilSted.clear();
}

// ---------------------------------------------------------------------------
// IFCO labels

void TSorterManuellTilPalle::PrinterComboSelect(int N) {
  (void)N;
  // Stored at the choice itself, since FormClose does not save the printers.
  SavePrinterSettings();
}

void TSorterManuellTilPalle::BtnRemovePrinterClick(int N) {
  if (N < 1 || N > Positions) return;
  Pos[static_cast<std::size_t>(N)].PrinterCombo->setCurrentIndex(-1);
}

// Gathers the layout, printer, number of copies, date and price group of a position and hands them
// to the print slot. A preview takes the same way and needs a chosen printer too.
void TSorterManuellTilPalle::PrintIfcoLabels(int N, bool Preview) {
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  const int printer = p.PrinterCombo->currentIndex();
  if (printer < 0) return;
  bool ok = false;
  std::int32_t copies = WholeOf(p.EAntLapper->GetStr(), ok);
  // The field itself reports the bad number, and nothing is printed; an empty field counts as one.
  if (!ok) {
    p.EAntLapper->ReportNotNumber();
    return;
  }
  const std::int32_t layout =
      p.DBLookupEtikett->SelectedFp() > 0 ? p.DBLookupEtikett->SelectedFp() : p.DBLookupEtikett->CurrentFp();
  // Until a print routine is set, the user gets a message instead of a call into an empty slot.
  if (!ManualSortingPrintIfcoLabels().IsSet()) {
    UiBridge().MessageDlg("¦Utskrift av etiketter er ikke tilgjengelig i denne installasjonen ennå¦Label printing is not "
                  "available in this installation yet¦Utskrift av etikettar er ikkje tilgjengeleg i denne "
                  "installasjonen enno¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  ManualSortingPrintIfcoLabels()(this, layout, printer, Preview, copies, AktivLevering,
                                 std::to_string(AktivLevering.LeveringNr), p.DDate->GetDate(),
                                 p.ComboPrisGrLabel->currentText().toStdString());
}

// ---------------------------------------------------------------------------
// Showing records

void TSorterManuellTilPalle::BtnSaveSorteringClick() {
  if (!dBSortering || AktivSortering.Header.RecNo <= 0) return;
  // The form shows a copy of the sorting and its save writes the copy: a
  // pallet saved while it is open would lose its crates. The open pallet is
  // finished first, and the sorting is open once.
  const auto open = [](QWidget* W) {
    // A null pointer gives a null cast, so a form already destroyed counts as not open, and so
    // does one that is closed or hidden.
    auto* e = dynamic_cast<TdBEdit*>(W);
    return e && !e->Closed() && e->isVisible();
  };
  if (open(PalletForm.data())) {
    UiBridge().MessageDlg(LanText("¦Lagre eller lukk pallen først¦Save or close the pallet first"
                                  "¦Lagre eller lukk pallen først¦¦"),
                          TMsgDlgType::Error, mbOK);
    PalletForm->raise();
    PalletForm->activateWindow();
    return;
  }
  if (open(SortingForm.data())) {
    SortingForm->raise();
    SortingForm->activateWindow();
    return;
  }
  // With the lock held, the record in memory is the newest and is stored before the form shows it.
  // Without the lock the stored record is read again, so that the form does not show an old copy.
  if (HoldsSorting())
    dBSortering->WriteKeepLock(&AktivSortering);
  else
    dBSortering->ReadRecordMode2(AktivSortering.Header.RecNo, &AktivSortering);
  const QPoint at = pos();
  auto* edit = dynamic_cast<TdBEdit*>(dBSortering->CreateEditFormForCopy(
      nullptr, nullptr, at.y() + 100, at.x() + 100, &AktivSortering, std::string(), false));
  if (!edit) return;
  QPointer<TSorterManuellTilPalle> self(this);
  edit->OnEditSaved = [self](QObject*, TdBEdit* Form) {
    if (!self) return;
    // Pallets booked later must add to the sorting as the user saved it, so the form's record
    // replaces the one in memory.
    std::memcpy(&self->AktivSortering, Form->EditRecord(), sizeof self->AktivSortering);
    // The save gave up the lock.
    SetHeaderFlags(&self->AktivSortering,
                   static_cast<std::uint8_t>(HeaderFlags(&self->AktivSortering) & ~RecFlagLocked));
    // The saved sorting also becomes the template from which StartSorting takes the outlets from 9
    // up.
    self->SorteringMal = self->AktivSortering;
  };
  edit->OnEditCancelled = [self](QObject*, TdBEdit*) {
    if (!self) return;
    // The flag goes after a cancel too. AddCratesToSorting then reads and locks the stored sorting
    // again instead of writing this copy.
    SetHeaderFlags(&self->AktivSortering,
                   static_cast<std::uint8_t>(HeaderFlags(&self->AktivSortering) & ~RecFlagLocked));
  };
  // MakePallet looks at this pointer and makes no pallet while the form is open. Together with the
  // check of PalletForm above, this keeps the two forms from being open at once.
  SortingForm = edit;
  edit->move(at.x() + 100, at.y() + 100);
  edit->show();
}

// The overview is opened by its registered name, so the station needs no knowledge of the class
// behind it. It gets the day of today and the main group of the active delivery.
void TSorterManuellTilPalle::BtnShowSortingClick() {
  TScreenArgs a;
  a.Table = dBSortering;
  a.ViewType = SorteringView::ListType;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P3 = TodayDayNumber();
  a.P4 = TodayDayNumber();
  a.Text = "||" + AktivLevering.Hovedgruppe.get();
  a.Left = 70;
  a.Top = 60;
  OpenScreen("TSorteringOversikt", this, a);
}

void TSorterManuellTilPalle::BtnShowPalletsClick() {
  TScreenArgs a;
  a.Table = TableList.Find("Palle");
  a.ViewType = 1002;
  a.ViewNo = 1005;
  a.P1 = 2;
  a.P3 = TodayDayNumber();
  a.P4 = TodayDayNumber();
  a.Text = "L";
  a.Caption = "¦Oversikt paller på lager¦View pallets in store¦Oversikt pallar på lager";
  a.Options = {"ShowInactive", "HideWaybillButton", "ShowCombineButton"};
  a.Left = 300;
  a.Top = 200;
  OpenScreen("TPalleOversikt", this, a);
}

// Refreshes the remaining crates of each linked order from the stored order, so that packing
// booked elsewhere shows here. The timer is stopped for the round, so that a round cannot start
// inside another if a call runs the event loop.
void TSorterManuellTilPalle::TimerCheckKasserToDoTimer() {
  TimerCheckKasserToDo->stop();
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    if (p.BestillingFp <= 0) {
      p.EToDo->SetStr("---");
      continue;
    }
    double ordered = 0, made = 0;
    std::int32_t count = 0;
    // When the order cannot be read, the field keeps the last number.
    if (dBBestilling && dBBestilling->GetCrateProgress(p.BestillingFp, ordered, made, count))
      p.EToDo->SetInt(static_cast<std::int32_t>(std::lround(ordered - made)));
  }
  // The interval is read anew each round, which is how a change through RefreshIntervalMs takes
  // effect.
  TimerCheckKasserToDo->setInterval(RefreshInterval());
  TimerCheckKasserToDo->start();
}

// ---------------------------------------------------------------------------
// Layout and close

void TSorterManuellTilPalle::FormShow() {
  TMyOverlappedForm::FormShow();
  // The width is set at the first show only, so a width the user chose later survives when the
  // window is hidden and shown again.
  if (!firstShown_) {
    firstShown_ = true;
    resize(FirstWidth, height());
  }
}

void TSorterManuellTilPalle::resizeEvent(QResizeEvent* Event) {
  TMyOverlappedForm::resizeEvent(Event);
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    // A resize may arrive before the boxes are built, hence the test for null. The first five
    // positions are left alone and stay visible at any width.
    if (!p.Box || p.Box->Tag() <= 5) continue;
    // Position 6 starts at 700 and is 136 wide, so it shows from a window width of 866: 866 - 30 =
    // 836 = 700 + 136.
    p.Box->setVisible(width() - 30 >= p.Box->x() + p.Box->width());
  }
}

// Asks first while a sorting is held here; any answer but yes keeps the window open with nothing
// stored or deleted. After that the settings are saved and the sorting is either written or
// deleted, so that no empty record stays behind. The base class comes last.
void TSorterManuellTilPalle::FormClose(TCloseAction& Action) {
  if (HoldsSorting() &&
      UiBridge().MessageDlg("¦Sortering er ikkje lagra, vil du avslutte¦The sorting is not saved, do you want to close"
                    "¦Sortering er ikkje lagra, vil du avslutte¦¦",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
    Action = TCloseAction::None;
    return;
  }
  closing_ = true;
  TimerCheckKasserToDo->stop();
  SavePositionSettings();
  SaveTransportLabelSettings();
  if (HoldsSorting() && dBSortering) {
    // Above 1 kg crates have been booked on pallets, so the sorting is kept even though the user
    // closed without saving. The note that tells this goes in front of the remarks already there.
    // An empty sorting is deleted, as when another delivery is chosen.
    if (AktivSortering.KgSortert > 1) {
      const std::string note =
          LanText("¦Lagret av ManuellSortering pga KgSortert > 1 selv om bruker avsluttet uten å lagre"
                  "¦Saved by Manual Sorting because KgSorted > 1 even if the user did not save"
                  "¦Lagret av ManuellSortering pga KgSortert > 1 selv om bruker avsluttet uten å lagre¦¦") +
          "\r\n\r\n" + AktivSortering.AnmerkningLager.get();
      AktivSortering.AnmerkningLager.set(note);
      dBSortering->WriteRecord(&AktivSortering);
    } else {
      dBSortering->DeleteRecordBuffer(&AktivSortering, 0, 0);
    }
  }
  TMyOverlappedForm::FormClose(Action);
}

#include "moc_SorterManuellTilPalle.cpp"
