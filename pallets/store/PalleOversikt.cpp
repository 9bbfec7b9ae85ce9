/*
 * Shows a filtered list of pallets and lets the user book out, change, combine, label or export
 * the marked ones, update them by scanner, or look one up by number. Build makes the controls;
 * Refresh joins the filters into one text and fetches the list; button presses arrive in
 * FormMessage, which starts the tool. Tools that edit fields walk the selection, lock each record
 * with ReadAndCheckLock and store it through SavePallet, which also renews its line. The overview
 * and the find window both borrow dBPalle->OnBarcode and must hand it back before they go.
 */
#include "pallets/store/PalleOversikt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/thermo/ETI_BlueTooth.h"
#include "products/MyVare.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

// Each number links a button made in Build with its case in FormMessage, so both places must use
// the same constant.
constexpr int kMsgLabels = 2001;
constexpr int kMsgBookOut = 2002;
constexpr int kMsgTrack = 2003;
constexpr int kMsgDays = 2004;
constexpr int kMsgWaybill = 2005;
constexpr int kMsgCombine = 2006;
constexpr int kMsgVarious = 2007;
constexpr int kMsgSelect = 2008;
constexpr int kMsgPakkeri = 2009;
constexpr std::size_t kNoteLength = 120;

void StoreMessage(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  UiBridge().MessageDlg(Text, Type, mbOK);
}

// Strips control characters such as CR and LF from the end of a scan. The cast matters: where char
// is signed, the bytes of a letter like "ø" are negative and would count as below 32.
std::string WithoutTrailingControls(std::string Text) {
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) < 32) Text.pop_back();
  return Text;
}

// Note := Head, then CR LF and the old note when that is not blank; cut to
// the field's 120 characters.
std::string NoteWithOld(const std::string& Head, const std::string& Old) {
  std::string note = Head;
  if (!TrimText(Old).empty()) note += "\r\n" + Old;
  return note;
}

}  // namespace

// The slot is a static inside the function, so it exists from the first call, whichever module
// makes it. Until something is hooked in, the answer is false.
THookSlot<bool()>& PalletStorePakkeriMode() {
  static THookSlot<bool()> slot("PalletStorePakkeriMode", [] { return false; });
  return slot;
}

// Works like the slot above. A true answer adds the export and the removal of waybill details to
// the "Diverse" menu.
THookSlot<bool()>& PalletStoreSpecialUser() {
  static THookSlot<bool()> slot("PalletStoreSpecialUser", [] { return false; });
  return slot;
}

// Reads a pallet number from a scanned or typed text. Both results are set to 0 first. A prefix is
// found in an SSCC alone; for a plain number it stays 0, which tells the caller that none is
// known.
bool PalletNumberOfText(const std::string& Text, std::int32_t& Number, std::int32_t& Prefix) {
  Number = 0;
  Prefix = 0;
  std::string t = TrimText(Text);
  // An SSCC has 18 digits, and in a GS1 bar code the identifier "00" stands in front of it. Adding
  // the identifier lets a typed SSCC pass the same test as a scanned one.
  if (t.size() == 18) t = "00" + t;
  if (IsSsccScan(t)) {
    Number = PalletNoFromSscc(t);
    Prefix = PrefixFromSscc(Gs1PrefixLength(), t);
    return Number > 0;
  }
  std::int64_t n = 0;
  // The range is tested on the 64-bit value, before the cast. 2147483648 is refused here, where a
  // cast would have turned it into another number.
  if (!ParseInt64Text(t, n) || n <= 0 || n > 0x7FFFFFFF) return false;
  Number = static_cast<std::int32_t>(n);
  return true;
}

// ---------------------------------------------------------------------------
// TPalleOversikt

TPalleOversikt::TPalleOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  // Build must come first, because it makes the controls that the lines below show or hide. P1 is
  // the record mask here, and P2 to P4 are the values of the view.
  Build(Args.ViewType, Args.ViewNo, Args.P1, Args.P2, Args.P3, Args.P4, Args.Text);
  CVisInaktive->setVisible(Args.Has("ShowInactive"));
  BtnSlaaSammen->setVisible(Args.Has("ShowCombineButton") || Args.Has("Chooser"));
  BtnVisFraktbrev->setVisible(!Args.Has("HideWaybillButton"));
  if (Args.Has("Chooser")) MakeChooser();
}

TPalleOversikt::TPalleOversikt(QWidget* Owner, const TScreenArgs& Args, TNoFirstRefresh)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  // Must be set before Build, which reads it at its end to decide whether to fetch the list. A
  // caller of this constructor calls for the list itself.
  firstRefresh_ = false;
  Build(Args.ViewType, Args.ViewNo, Args.P1, Args.P2, Args.P3, Args.P4, Args.Text);
}

TPalleOversikt::TPalleOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                               std::int16_t OversiktNr, std::int32_t L1, std::int32_t L2,
                               std::int32_t L3, const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}) {
  // This constructor takes no record mask and passes 1, so L1 to L3 go to the same places as P2 to
  // P4 above.
  Build(ViewType, OversiktNr, 1, L1, L2, L3, Filter);
}

void TPalleOversikt::Build(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                           std::int32_t L1, std::int32_t L2, std::int32_t L3,
                           const std::string& Filter) {
  SetFormName("PalleOversikt");
  // A view type, view number or mask of 0 or less means the caller has no wish, and the default is
  // used.
  viewType_ = ViewType > 0 ? ViewType : 1002;
  viewNo_ = OversiktNr > 0 ? OversiktNr : 1005;
  recMask_ = RecMask > 0 ? RecMask : 1;
  l1_ = L1;
  l2_ = L2;
  l3_ = L3;
  // Just the part before the first "|" is kept, since ListFilter puts its own fields, divided by
  // "|", after it. Without a "|" the whole text is kept.
  baseFilter_ = Filter.substr(0, Filter.find('|'));
  // The filter as opened is kept apart, so OtherItemsToggled can cut from it and later restore it.
  baseFilterOpened_ = baseFilter_;
  const TPalletContext ctx = TdBPalle::CurrentContext();
  // A user who works in a packing house starts with that house's number in the filter. For others
  // it is 0, the value that also stands for all houses in the combo.
  gln_ = ctx.ErPakkeri ? ctx.PakkeriGln : 0;

  // Choosing a packing house is offered when the mode is on and the user is not bound to one.
  const bool pakkeriMode = PalletStorePakkeriMode()() && !ctx.ErPakkeri;
  TFilterRow bar(TopPanel, "FilterBar", 34, 1400);
  CVisInaktive = bar.Check("CVisInaktive", "Vis inaktive paller", "Show inactive pallets",
                           "Vis inaktive pallar");
  // Hidden, but it must exist all the same, because ListFilter reads its state. A constructor may
  // show it again.
  CVisInaktive->hide();
  CVisHalvfabrikat = bar.Check("CVisHalvfabrikat", "Vis Halvfabrikat", "Show half-finished",
                               "Vis halvfabrikat");
  CVisHalvfabrikat->setChecked(true);
  CVisPallerMedAndreVarenummer =
      bar.Check("CVisPallerMedAndreVarenummer", "Vis paller med andre varenummer",
                "Show pallets with other item numbers", "Vis pallar med andre varenummer");
  CVisPallerMedAndreVarenummer->hide();
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 110);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "V1", 110);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "V2", 110);
  // The packing houses in the order of the list, a blank last entry for
  // all.
  LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
  ComboPakkeri = bar.Combo("ComboPakkeri", 140);
  // PakkeriChosen relies on this order: it takes index 0 as the user's own packing house.
  for (const TPakkeri& h : PakkeriList()) ComboPakkeri->addItem(QString::fromStdString(h.Name));
  ComboPakkeri->addItem(" ");
  ComboPakkeri->setCurrentIndex(ComboPakkeri->count() - 1);
  LPakkeri->setVisible(pakkeriMode);
  ComboPakkeri->setVisible(pakkeriMode);
  BtnOppdater = bar.Refresh("BtnOppdater");
  CAutoOppdater = bar.Check("CAutoOppdater", "Oppdater automatisk hvert minutt",
                            "Refresh every minute", "Oppdater automatisk kvart minutt");
  CLagreCsv = bar.Check("CLagreCsv", "Lagre oversikt som csv fil ved oppdatering",
                        "Save as csv file on refresh", "Lagre oversikt som csv fil ved oppdatering");
  bar.Finish();

  BuildScanBar();
  TopPanel->setFixedHeight(114);

  AutoTimer = new QTimer(this);
  AutoTimer->setObjectName("AutoTimer");
  AutoTimer->setInterval(60000);
  TempTimer = new QTimer(this);
  TempTimer->setObjectName("TempTimer");
  // The thermometer is asked twice a second from the moment the window opens, whether or not
  // scanning is on.
  TempTimer->setInterval(500);
  TempTimer->start();

  connect(BtnOppdater, &QPushButton::clicked, this, [this] { Refresh(); });
  // The clicked signal comes from the user alone. Checking a box from code, as Build does, does
  // not fetch the list.
  connect(CVisInaktive, &QCheckBox::clicked, this, [this] { Refresh(); });
  connect(CVisHalvfabrikat, &QCheckBox::clicked, this, [this] { Refresh(); });
  connect(CVisPallerMedAndreVarenummer, &QCheckBox::clicked, this, [this] { OtherItemsToggled(); });
  connect(CAutoOppdater, &QCheckBox::clicked, this, [this] {
    if (CAutoOppdater->isChecked())
      AutoTimer->start();
    else
      AutoTimer->stop();
  });
  connect(AutoTimer, &QTimer::timeout, this, [this] { Refresh(); });
  connect(TempTimer, &QTimer::timeout, this, [this] {
    double t = 0;
    // There may be no thermometer at all, hence the pointer test. Without a fresh reading the
    // field is left alone, so a typed temperature stands until the next reading comes in.
    if (TETI_BlueTooth* eti = EtiThermometers(); eti && eti->LastFreshTemperature(t))
      ETemp->SetFloat(t);
  });
  connect(CScannPaller, &QCheckBox::clicked, this, [this] { ScanToggled(); });
  // The activated signal is sent when the user picks an entry, not when code sets the index as
  // above.
  connect(ComboPakkeri, QOverload<int>::of(&QComboBox::activated), this, [this] { PakkeriChosen(); });
  for (TFKLookup* fk : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe})
    fk->OnFKChanged = [this](TFKLookup*) { Refresh(); };

  InitOverview(viewType_, viewNo_, recMask_, l1_, l2_, l3_, ListFilter(), 0);
  View->PrintLayouts = "FWE";
  HideText = true;
  HideDocuments = true;
  HideAddCopy = true;

  BtnProduktetikett = AddMsgButton("Produktetikett", "Product label", kMsgLabels, 100, 0);
  BtnUtAvLager = AddMsgButton("Ut av lager", "Book out", kMsgBookOut, 90, 6);
  BtnSpor = AddMsgButton("Set spor /palle pos", "Set track / pos", kMsgTrack, 120, 0);
  BtnDager = AddMsgButton("Sett dager holdbar", "Set days usable", kMsgDays, 120, 0);
  BtnVisFraktbrev = AddMsgButton("Vis fraktbrev", "Show waybill", kMsgWaybill, 100, 6);
  BtnSlaaSammen = AddMsgButton("Slå sammen", "Combine", kMsgCombine, 90, 6);
  BtnDiverse = AddMsgButton("Diverse", "Various", kMsgVarious, 80, 6);
  BtnVelg = AddMsgButton("Velg", "Select", kMsgSelect, 80, 0);
  BtnSetPakkeri = AddMsgButton("Set Pakkeri", "Set Packery", kMsgPakkeri, 90, 0);
  if (BtnSetPakkeri) {
    BtnSetPakkeri->setObjectName("BtnSetPakkeri");
    BtnSetPakkeri->setVisible(pakkeriMode);
  }
  for (TMyBitBtn* b : {BtnProduktetikett, BtnUtAvLager, BtnSpor, BtnDager, BtnVisFraktbrev,
                       BtnSlaaSammen, BtnDiverse, BtnVelg})
    if (b) b->setObjectName(QString("Btn%1").arg(b->Tag()));
  if (BtnProduktetikett) BtnProduktetikett->setObjectName("BtnProduktetikett");
  if (BtnUtAvLager) BtnUtAvLager->setObjectName("BtnUtAvLager");
  if (BtnSpor) BtnSpor->setObjectName("BtnSpor");
  if (BtnDager) BtnDager->setObjectName("BtnDager");
  if (BtnVisFraktbrev) BtnVisFraktbrev->setObjectName("BtnVisFraktbrev");
  if (BtnSlaaSammen) {
    BtnSlaaSammen->setObjectName("BtnSlaaSammen");
    // Hidden by default. The first constructor shows it when the caller asks for it, and so does
    // MakeChooser.
    BtnSlaaSammen->hide();
  }
  if (BtnDiverse) BtnDiverse->setObjectName("BtnDiverse");
  if (BtnVelg) {
    BtnVelg->setObjectName("BtnVelg");
    BtnVelg->hide();
  }
  // Until this point Refresh returns at once, so nothing can fetch a list while controls are still
  // being made.
  building_ = false;
  // A window the menu opens fetches its list once it has been painted.
  if (firstRefresh_ && !PutOffFirstList()) Refresh();
  // Opened some 260 pixels down (the pallets by date): it ends on a laptop's
  // screen.
  resize(std::max(width(), 1100), std::max(height(), 480));
}

// Makes the controls that ScanText reads for each scan: the track, the temperature and which of
// the three temperatures it is. They belong to a second bar, so Build sets the top panel's height
// after this call.
void TPalleOversikt::BuildScanBar() {
  // Scanning: track and temperature, on a bar of its own below the filters,
  // the scanner's debug memo beside the group.
  TFilterRow scan(TopPanel, "ScanBar", 66, 1400);
  GScan = new QGroupBox(scan.Bar());
  GScan->setObjectName("GScan");
  GScan->setTitle(QString::fromStdString(LanText("¦Spor / Temperatur¦Track / Temperature¦Spor / Temperatur¦¦")));
  auto* srow = new QHBoxLayout(GScan);
  srow->setContentsMargins(6, 2, 6, 2);
  CScannPaller = NamedCheck(GScan, "CScannPaller", "Scann paller", "Scan pallets", "Skann pallar");
  srow->addWidget(CScannPaller);
  ESpor = NamedEdit(GScan, "ESpor", 90);
  ESpor->setToolTip(QString::fromStdString(
      LanText("¦Tomt felt oppdaterer ikke spor på pallen¦A blank field leaves the track¦"
              "Tomt felt oppdaterer ikkje spor på pallen¦¦")));
  AddCaptioned(srow, "¦Spor¦Track¦Spor¦¦", ESpor);
  ETemp = NamedEdit(GScan, "ETemp", 60, eReal);
  AddCaptioned(srow, "¦Temperatur¦Temperature¦Temperatur¦¦", ETemp);
  RTempInn = NamedRadio(GScan, "RTempInn", "Temp Inn", "Temp In", "Temp Inn");
  RTempUt = NamedRadio(GScan, "RTempUt", "Temp Ut", "Temp Out", "Temp Ut");
  RTempKontroll = NamedRadio(GScan, "RTempKontroll", "Temp Kontroll", "Temp Control", "Temp Kontroll");
  // One temperature is chosen from the start, so a scan has a place to store its reading.
  RTempUt->setChecked(true);
  srow->addWidget(RTempInn);
  srow->addWidget(RTempUt);
  srow->addWidget(RTempKontroll);
  srow->addStretch(1);
  GScan->setFixedHeight(44);
  GScan->setMinimumWidth(1000);
  scan.Add(GScan);
  MemoDebug = new QPlainTextEdit(scan.Bar());
  MemoDebug->setObjectName("MemoDebug");
  MemoDebug->setReadOnly(true);
  MemoDebug->setFixedSize(300, 44);
  scan.Add(MemoDebug);
  // The memo is hidden for lower user levels but still made, since ScanText writes to it for
  // everyone.
  MemoDebug->setVisible(CurrentUser.Level > 10);
  scan.Finish();
  scan.Bar()->setFixedHeight(46);
}

// The timers and the scanner handler call back into this object, so they are stopped and released
// before its parts go.
TPalleOversikt::~TPalleOversikt() {
  AutoTimer->stop();
  TempTimer->stop();
  ReleaseScanner();
}

void TPalleOversikt::closeEvent(QCloseEvent* Event) {
  // The scanner is given back on closing too, as a closed window need not be deleted at once. The
  // destructor's second call then does nothing.
  ReleaseScanner();
  TdBForm::closeEvent(Event);
}

void TPalleOversikt::SetCaptionText(const std::string& Caption) { SetScreenCaption(Caption); }

// Turns the overview into a picker: several lines can be marked, and the select button, which
// accepts the dialog, becomes visible. Combining and the box for other item numbers are offered as
// well.
void TPalleOversikt::MakeChooser() {
  if (BtnVelg) BtnVelg->show();
  if (BtnSlaaSammen) BtnSlaaSammen->show();
  CVisPallerMedAndreVarenummer->show();
  View->MultiSelect = true;
}

// Builds the one text that carries the filters. The places are fixed, so an empty field still gets
// its "|". With half-finished goods shown, base filter "VareNr=12", no group chosen and no packing
// house, the result is "HVareNr=12||||0|".
std::string TPalleOversikt::ListFilter() const {
  std::string f;
  if (CVisInaktive->isChecked()) f += "I";
  if (CVisHalvfabrikat->isChecked()) f += "H";
  f += baseFilter_ + "|" + TrimText(FKSalgsOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) +
       "|" + TrimText(FKUnderGruppe->Text()) + "|" + std::to_string(gln_) + "|";
  return f;
}

// Fetches the list with the present filters, sorts it, then checks what it got. The buttons,
// boxes, combo and minute timer end up here, so the steps below run for each of them.
void TPalleOversikt::Refresh() {
  if (building_) return;
  Create2(viewType_, viewNo_, recMask_, l1_, l2_, l3_, ListFilter());
  // Column 2 is also the one in which ScanText looks for the pallet number.
  View->SortByColumn(2, false);
  ListChanged();
  // The record numbers of the listed pallets go as one text, such as "12,15,31", to the check for
  // duplicates. The user is told when it both reports a hit and gives a text to show.
  if (dBPalle && View->LineCount() > 0) {
    std::string fps, text;
    for (std::int32_t i = 0; i < View->LineCount(); ++i) {
      if (!fps.empty()) fps += ",";
      fps += std::to_string(View->LineFp(i));
    }
    if (dBPalle->CheckDuplicatePallets(fps, text) != 0 && !TrimText(text).empty())
      StoreMessage("¦PALLE DUPLIKATER¦PALLET DUPLICATES¦¦\r\n" + text);
  }
  // Done last, so the file holds the list just fetched and sorted.
  if (CLagreCsv->isChecked()) ExportCsv("");
}

// Collects the record numbers of the marked lines, passing over lines without one.
std::vector<std::int32_t> TPalleOversikt::SelectedFps() const {
  std::vector<std::int32_t> out;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    if (fp > 0) out.push_back(fp);
  return out;
}

// Asks the database for the list text of one pallet, so that a changed line can be renewed without
// fetching the whole list. Returns false, with an empty text, if there is no connection or the
// query fails.
bool TPalleOversikt::LineText(std::int32_t Fp, std::string& Text) {
  Text.clear();
  if (!dBLink || !dBPalle || dBPalle->TableNo == 0) return false;
  // The view number goes along because the text must have the columns of the list that is shown.
  std::int32_t i1 = viewNo_, i2 = 0, i3 = Fp;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBPalle->TableNo, PalleFn::LineText, i1, i2, i3, s1, s2, s3))
    return false;
  Text = s1;
  return true;
}

// Stores a pallet that the caller has read and locked, then renews its line. The result tells
// whether the record was stored: a line that could not be renewed still gives true.
bool TPalleOversikt::SavePallet(TPalleRecord& Pallet, std::int32_t Row) {
  std::string line;
  if (!dBPalle || !dBPalle->SaveRecord(&Pallet, viewNo_, line, 3)) return false;
  std::string text;
  // The row may lie outside the list, as when Combine does not find the kept pallet there. The
  // record is then stored without touching a line.
  if (Row >= 0 && Row < View->LineCount() && LineText(Pallet.Header.RecNo, text))
    View->SetLineNoRefresh(Row, text, Pallet.Header.RecNo);
  return true;
}

void TPalleOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case kMsgLabels: PrintLabels(); break;
    case kMsgBookOut: BookOut(); break;
    case kMsgTrack: SetTrack(); break;
    case kMsgDays: SetDaysUsable(); break;
    case kMsgWaybill: ShowWaybill(); break;
    case kMsgCombine: Combine(); break;
    case kMsgVarious: {
      auto* menu = new QMenu(this);
      menu->setObjectName("DiverseMenu");
      // popup() returns at once while the menu is still open, so the menu must live on the heap
      // and delete itself when it closes.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->addAction(QString::fromStdString(LanText("¦Set dato ut¦Set date out¦Sett dato ut")),
                      this, [this] { SetDateOutMissing(); });
      menu->addAction(QString::fromStdString(LanText("¦Set palletype¦Set pallet type¦Sett palletype")),
                      this, [this] { SetPalletType(); });
      if (PalletStoreSpecialUser()()) {
        menu->addAction(QString::fromStdString(LanText("¦Eksporter data¦Eksport data¦Eksporter data")),
                        this, [this] { ExportSelected(); });
        menu->addAction(QString::fromStdString(LanText("¦Fjern fraktbrev¦Remove consignment¦EFjern fraktbrev")),
                        this, [this] { RemoveWaybillDetails(); });
      }
      menu->popup(BtnDiverse ? BtnDiverse->mapToGlobal(QPoint(0, BtnDiverse->height()))
                             : QCursor::pos());
      break;
    }
    case kMsgPakkeri: SetPakkeri(); break;
    case kMsgSelect:
      // With nothing marked the press is ignored and the window stays open.
      if (View->SelectedCount() > 0) accept();
      break;
    default: break;
  }
}

// ---- the tools ------------------------------------------------------------------

void TPalleOversikt::PrintLabels() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  PrintPalletLabels(*dBPalle, this, SelectedFps(), TPalletLabelOutput::ToPrinter(false));
}

// Sets the out date of the marked pallets to none, to the day each was made, or to one given date.
// Each pallet also gets a note with the user's code ahead of its old note.
void TPalleOversikt::BookOut() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  TPalleSetDatoSendt dialog(this);
  dialog.LInfo->setText(QString::fromStdString(
      LanText("¦Ta ut¦Book out¦¦ ") + std::to_string(View->SelectedCount()) +
      LanText(" ¦paller av lager¦pallets from store¦pallar frå lager¦¦")));
  dialog.DDato->SetDayNumber(static_cast<std::int32_t>(DayNumberToday()));
  if (dialog.exec() != QDialog::Accepted) return;
  const bool toNull = dialog.RNull->isChecked();
  const bool toMade = dialog.RLaget->isChecked();
  const double date = dialog.DDato->GetDayNumber();
  const std::string head = LanText("¦Tvunget ut av lager¦Forced out of store by¦¦ ") +
                           TrimText(CurrentUser.Code.get());
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    // A record that cannot be read and locked is passed over, and the loop goes on with the next.
    // The other tools follow the same rule.
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    if (toNull) {
      // Back in store: its lines leave the waybill lines they were on, and
      // the boxes that left stock with them come back into stock.
      if (dBPalleItem) TakeOffWaybillLines(fp);
      p->DatoSendt = 0;
      p->FraktBrevFp = 0;
    } else if (toMade) {
      // Each pallet gets its own date here, so one run can give different dates.
      p->DatoSendt = p->DatoLaget;
    } else {
      p->DatoSendt = date;
    }
    p->Merknad.set(NoteWithOld(head, p->Merknad.get()));
    // The waybill is updated when the pallet has been stored, and just when it was put back in
    // store. Before that, the stored pallet would still point to the waybill.
    if (SavePallet(*p, row) && toNull && dBFraktBrev) dBFraktBrev->UpdateFromPallet(fp);
  }
  View->update();
}

// Runs in two passes: it first gathers the pallet's lines by the waybill line they are on, then
// removes each group and puts its boxes back into stock. The caller has made sure that dBPalleItem
// exists.
void TPalleOversikt::TakeOffWaybillLines(std::int32_t PalleFp) {
  // The pallet's lines per waybill line, with the boxes of each item.
  struct TOnLine {
    std::int32_t LineFp;
    std::vector<std::pair<std::int32_t, std::int32_t>> Boxes;  // item, boxes
  };
  std::vector<TOnLine> onLines;
  TStrFpList lines;
  if (!dBPalleItem->RequestList(0, 1005, 1, PalleFp, 0, 0, "", lines, false)) return;
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    TPalleItemRecord l{};
    // Lines that are not on a waybill have nothing to be taken off, and their boxes did not leave
    // stock that way.
    if (!dBPalleItem->GetRecord(lines.GetFp(i), &l) || l.FraktBrevItemFp <= 0) continue;
    auto at = std::find_if(onLines.begin(), onLines.end(),
                           [&](const TOnLine& o) { return o.LineFp == l.FraktBrevItemFp; });
    // Inserting can move the vector's storage, so the iterator that insert returns is the one to
    // use from here.
    if (at == onLines.end()) at = onLines.insert(onLines.end(), TOnLine{l.FraktBrevItemFp, {}});
    if (l.VareFp > 0 && l.Antall != 0) at->Boxes.emplace_back(l.VareFp, l.Antall);
  }
  const std::string log = TrimText(CurrentUser.Code.get()) + " Removed " + DateTimeText(true, NowDateTime());
  for (const TOnLine& o : onLines) {
    // Stock is changed after the removal has reported at least one line. Otherwise boxes would be
    // counted in while they are still on the waybill.
    if (dBPalleItem->RemoveFromFraktbrevItem(PalleFp, o.LineFp, log) <= 0) continue;
    if (dBVare)
      for (const auto& [vareFp, boxes] : o.Boxes) dBVare->ChangeStock(vareFp, boxes);
  }
}

void TPalleOversikt::SetTrack() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::string value;
  // The track is asked for once and given to all marked pallets. It is written as answered, while
  // scanning leaves the old track when the field is blank.
  if (!AskShortStr(this, LanText("¦Spor nr¦Pos No¦"), LanText("¦Palle¦Pallet¦¦"), value)) return;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    p->Spor.set(value);
    SavePallet(*p, row);
  }
  View->update();
}

void TPalleOversikt::SetDaysUsable() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::string value;
  {
    auto p = std::make_unique<TPalleRecord>();
    // The current line's value is offered as a start. If that record cannot be read, the field
    // starts empty.
    if (dBPalle->GetRecord(View->CurrentFp(), p.get())) value = std::to_string(p->DagerHoldbar);
  }
  if (!AskShortStr(this, LanText("¦Dager¦Days"), LanText("¦Holdbarhet¦Days good"), value)) return;
  std::int64_t days = 0;
  // The days must be from 1 to 100000, which also makes the cast to 32 bits below exact. Other
  // input gives a message, and no pallet is changed.
  if (!ParseInt64Text(TrimText(value), days) || days <= 0 || days > 100000) {
    StoreMessage(LanText("¦Feil i antall dager¦Error in days¦¦ ") + value);
    return;
  }
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    p->DagerHoldbar = static_cast<std::int32_t>(days);
    SavePallet(*p, row);
  }
}

void TPalleOversikt::ShowWaybill() {
  if (!dBPalle || !View->RequireOneSelected(windowTitle().toStdString())) return;
  std::int32_t row = -1, fp = 0;
  if (!View->NextSelectedFp(row, fp)) return;
  auto p = std::make_unique<TPalleRecord>();
  dBPalle->GetRecord(fp, p.get());
  // Covers both a pallet without a waybill and a program that runs without the waybill table.
  if (p->FraktBrevFp <= 0 || !dBFraktBrev) {
    StoreMessage("¦Er ikke på fraktbrev¦Not on consignment note¦Ikkje på fraktbrev¦¦",
                 TMsgDlgType::Information);
    return;
  }
  auto fb = std::make_unique<TFraktBrevRecord>();
  if (dBFraktBrev->GetRecord(p->FraktBrevFp, fb.get())) dBFraktBrev->ShowOrderOverview(this, *fb);
}

void TPalleOversikt::Combine() {
  // One pallet is kept and the others are emptied into it, so fewer than two make no sense.
  if (!dBPalle || View->SelectedCount() < 2) {
    StoreMessage("¦Velg minst 2 paller¦Select minimum 2 pallet¦Vel minst 2 pallar¦¦");
    return;
  }
  // Pallets on a waybill or invoiced are not combined.
  std::string blocked;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    TPalleLockInfo info{};
    auto p = std::make_unique<TPalleRecord>();
    dBPalle->GetRecord(fp, p.get());
    const bool lockInfo = dBPalle->GetPalletLockInfo(fp, info);
    // A pallet is blocked by its own waybill number or by what the lock information says. The
    // latter counts only when it could be fetched.
    if (p->FraktBrevFp > 0 || (lockInfo && (info.FraktBrevNr > 0 || info.Fakturert == 1))) {
      // The pallet numbers are gathered before the message is shown, so the user sees all the
      // blocked ones at once.
      if (!blocked.empty()) blocked += ", ";
      blocked += std::to_string(p->PalleNr);
    }
  }
  if (!blocked.empty()) {
    StoreMessage(LanText("¦Paller på fraktbrev eller fakturert kan ikke slås sammen¦Pallets on a "
                         "consignment note or invoiced can not be combined¦Pallar på fraktbrev "
                         "eller fakturert kan ikkje slåast saman¦¦: ") +
                 blocked);
    return;
  }
  // The dialog asks which pallet to keep. Execute does the work after it was accepted, while the
  // dialog and its copied lines still exist.
  TPalleCombine dialog(this, this);
  if (dialog.exec() == QDialog::Accepted) dialog.Execute();
}

void TPalleOversikt::SetDateOutMissing() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  if (UiBridge().MessageDlg("Sette dato ut som mangler til dagen etter dato laget på " +
                                std::to_string(View->SelectedCount()) + " paller",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    // This pallet already has an out date; values below 100 count as missing. As nothing is saved,
    // the lock taken just above must be given back here.
    if (p->DatoSendt >= 100) {
      dBPalle->UnlockRecord(p.get());
      continue;
    }
    // A pallet made on day 45000 gets 45001.
    p->DatoSendt = p->DatoLaget + 1;
    SavePallet(*p, row);
  }
}

void TPalleOversikt::SetPalletType() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  TPalleVelgPalleType dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The type is read once, before the loop, and given to each marked pallet that can be locked.
  const std::uint8_t type = dialog.Chosen();
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    p->PalleType = type;
    SavePallet(*p, row);
  }
}

void TPalleOversikt::PakkeriChosen() {
  const int index = ComboPakkeri->currentIndex();
  const std::string name = ComboPakkeri->currentText().toStdString();
  // The blank entry is tested before index 0. If the list has no packing houses, the blank entry
  // itself has index 0 and must still mean all.
  if (index < 0 || TrimText(name).empty())
    gln_ = 0;
  else if (index == 0)
    gln_ = OwnPakkeri().Gln;
  else
    gln_ = PakkeriGln(name);
  Refresh();
}

void TPalleOversikt::SetPakkeri() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  TVelgPakkeri dialog(this, "", false);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::int64_t gln = dialog.GetGLN();
  const std::string name = dialog.GetPakkeriName();
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    // The number and the name are stored together, both from the same choice, so that they
    // describe the same packing house.
    p->PakkeriGln = gln;
    p->Pakkeri.set(name);
    SavePallet(*p, row);
  }
}

void TPalleOversikt::ExportSelected() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::int32_t pallets = 0, lines = 0;
  std::string file;
  // The call fills in the file name and the two counts. The message shows the counts in any case,
  // while the folder opens only if a file was written with at least one pallet in it.
  const bool written = dBPalle->ExportPalletsXml(SelectedFps(), pallets, file, lines);
  StoreMessage(LanText("¦Eksportert¦Exported¦¦") + "\r\n" + std::to_string(pallets) +
                   LanText(" ¦Paller¦Pallets¦¦") + "\r\n" + std::to_string(lines) +
                   LanText(" ¦Palledeler¦Pallet items¦¦"),
               TMsgDlgType::Information);
  // The file's folder in the desktop's file manager.
  if (written && pallets > 0) ShowInExplorer(file);
}

void TPalleOversikt::RemoveWaybillDetails() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  if (UiBridge().MessageDlg("Remove fraktbrev details " + std::to_string(View->SelectedCount()),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    // Clears the waybill and the out date on the pallet's own record. Waybill lines and stock are
    // not touched here, unlike in BookOut with the date set to null.
    p->FraktBrevFp = 0;
    p->DatoSendt = 0;
    SavePallet(*p, row);
  }
}

// Widens the list beyond one item number or narrows it again. It cuts from the filter as opened,
// not from the present one, so the box can be ticked any number of times with the same result.
void TPalleOversikt::OtherItemsToggled() {
  if (CVisPallerMedAndreVarenummer->isChecked()) {
    // The item that begins "VareNr=" leaves the base filter.
    std::string out;
    std::size_t start = 0;
    // The comparison includes the end, so an empty filter or an empty last part gets its turn too.
    // The loop is left at the last part, the one without a comma after it.
    while (start <= baseFilterOpened_.size()) {
      const std::size_t comma = baseFilterOpened_.find(',', start);
      const std::string item = baseFilterOpened_.substr(
          start, comma == std::string::npos ? std::string::npos : comma - start);
      // Tests whether the part begins with the name, whatever its case and leading spaces.
      // "A=1,VareNr=12,B=2" becomes "A=1,B=2".
      if (UpperText(TrimText(item)).rfind("VARENR=", 0) != 0) {
        if (!out.empty()) out += ",";
        out += item;
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    baseFilter_ = out;
  } else {
    // The box is no longer ticked, so the item number the window was opened with applies again.
    baseFilter_ = baseFilterOpened_;
  }
  Refresh();
}

// ---- scanning -------------------------------------------------------------------

void TPalleOversikt::ScanToggled() {
  if (CScannPaller->isChecked()) {
    // If the scanner is already held, the handler to restore would be replaced by this window's
    // own, and releasing would then leave the window hooked in.
    if (!dBPalle || scannerHeld_) return;
    oldScanner_ = dBPalle->OnBarcode;
    // The handler keeps a bare pointer to this window. That is why closing and deleting the window
    // both call ReleaseScanner.
    dBPalle->OnBarcode = [this](TdbView&, std::int32_t, const std::string& Code,
                                const std::string&) { ScanText(Code); };
    scannerHeld_ = true;
  } else {
    ReleaseScanner();
  }
}

// Puts back the handler that was there before. The flag makes further calls harmless, as
// unticking, closing and deleting may each come here.
void TPalleOversikt::ReleaseScanner() {
  if (!scannerHeld_) return;
  scannerHeld_ = false;
  if (dBPalle) dBPalle->OnBarcode = oldScanner_;
  // Drops the copy together with whatever that handler holds on to.
  oldScanner_ = nullptr;
}

void TPalleOversikt::DebugLine(const std::string& Text) {
  // Each message goes above the one before.
  MemoDebug->setPlainText(QString::fromStdString(Text) + "\n" + MemoDebug->toPlainText());
}

// Handles one scan: finds the pallet among the listed lines and stores its track, position and
// temperature. The steps are logged in the memo, newest on top. A pallet that the filters leave
// out of the list is not updated.
void TPalleOversikt::ScanText(const std::string& Scanned) {
  const std::string text = WithoutTrailingControls(Scanned);
  MemoDebug->clear();
  MemoDebug->setPlainText(QString::fromStdString("Scann= " + text));
  // Just an SSCC is accepted here. A bare pallet number, which the find window allows, is turned
  // away.
  if (!IsSsccScan(TrimText(text))) {
    DebugLine("Not SSCC code");
    return;
  }
  const std::int32_t number = PalletNoFromSscc(TrimText(text));
  DebugLine("PalletNo= " + std::to_string(number));
  bool updated = false;
  if (number > 0 && dBPalle) {
    for (std::int32_t i = 0; i < View->LineCount() && !updated; ++i) {
      std::int64_t cell = 0;
      // A cell that is no number is skipped, as is one with another pallet's number.
      if (!ParseInt64Text(TrimText(View->Cell(i, 2)), cell) || cell != number) continue;
      const std::int32_t fp = View->LineFp(i);
      DebugLine("Found line= " + std::to_string(i));
      DebugLine("Pallet fp= " + std::to_string(fp));
      auto p = std::make_unique<TPalleRecord>();
      // When the record cannot be locked the search goes on, since another line may show the same
      // number.
      if (!dBPalle->ReadAndCheckLock(fp, p.get())) {
        DebugLine("Pallet not updated = " + std::to_string(number));
        continue;
      }
      const std::string track = TrimText(ESpor->GetStr());
      if (!track.empty()) p->Spor.set(track);
      // Called after the track is set, so it works on the record with the new track in it.
      dBPalle->SetPalletPosition(*p);
      // The text is tested, not the number, so that 0 degrees is stored while a blank field leaves
      // the old temperature.
      if (!TrimText(ETemp->GetStr()).empty()) {
        const double t = ETemp->GetFloat();
        const double now = NowDateTime();
        // The reading goes to one of three pairs of temperature and time, and the other two pairs
        // keep their values.
        if (RTempInn->isChecked()) {
          p->TempInn = t;
          p->TempInnTid = now;
        } else if (RTempKontroll->isChecked()) {
          p->TempKontroll = t;
          p->TempKontrollTid = now;
        } else {
          p->TempUt = t;
          p->TempUtTid = now;
        }
      }
      // Nothing was stored, so the lock from ReadAndCheckLock has to be given back by hand.
      if (!SavePallet(*p, i)) {
        dBPalle->UnlockRecord(p.get());
        continue;
      }
      View->update();
      DebugLine("Pallet updated fp = " + std::to_string(fp));
      // Ends the loop, so one scan updates at most one pallet.
      updated = true;
    }
  }
  if (!updated) DebugLine("Pallet not found = " + text);
}

// ---------------------------------------------------------------------------
// TPalleSetDatoSendt

TPalleSetDatoSendt::TPalleSetDatoSendt(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("PalleSetDatoSendt");
  SetLanCaptions("Ut av lager", "Book out", "Ut av lager");
  TFormBuilder f(this);
  LInfo = NamedLabel(this, "LInfo", "");
  LInfo->setMinimumWidth(330);
  f.WideRow(LInfo);
  DDato = NamedDate(this, "DDato", 100);
  f.WideRow(DDato);
  RNull = NamedRadio(this, "RNull", "Sett dato ut av lager til null", "Set date out of store to null",
                     "Sett dato ut av lager til null");
  f.WideRow(RNull);
  RLaget = NamedRadio(this, "RLaget", "Sett dato ut til dato laget", "Set date out to date made",
                      "Sett dato ut til dato laga");
  f.WideRow(RLaget);
  RSpesifiser = NamedRadio(this, "RSpesifiser", "Spesifiser", "Specify", "Spesifiser");
  f.WideRow(RSpesifiser);
  // A given date is the choice at the start. BookOut fills the field with today's date before the
  // dialog is shown.
  RSpesifiser->setChecked(true);
  BtnOK->SetCaptions("OK", "OK", "OK");
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
}

// ---------------------------------------------------------------------------
// TPalleVelgPalleType

TPalleVelgPalleType::TPalleVelgPalleType(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("PalleVelgPalleType");
  SetLanCaptions("Set palletype på valgte paller", "Set pallet type on the selected pallets",
                 "Set palletype på valde pallar");
  // One row for each choice: the button's object name, its text in all languages and the type to
  // store. A new row is enough to add a choice.
  const struct {
    const char* Name;
    const char* Text;
    std::uint8_t Type;
  } kinds[] = {{"RTre", "Tre", PalleTypeWood},         {"RPlast", "Plastikk", PalleTypePlastic},
               {"RIngen", "Ingen palle", PalleTypeNone}, {"RKasse", "Kasse", PalleTypeBox},
               {"RHalvTre", "1/2 Tre", PalleTypeHalfWood}, {"RHalvPlast", "1/2 Plast", PalleTypeHalfPlastic}};
  TFormBuilder f(this);
  for (const auto& k : kinds) {
    TMyRadio* r = NamedRadio(this, k.Name, k.Text, k.Text, k.Text);
    f.WideRow(r);
    // The button is kept with its type, so that Chosen can find the answer without knowing the
    // buttons by name.
    Types.emplace_back(r, k.Type);
  }
  BtnOK->SetCaptions("OK", "OK", "OK");
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
}

// Returns the type of the checked button. With none checked the answer is PalleTypeNone, the same
// as for "Ingen palle".
std::uint8_t TPalleVelgPalleType::Chosen() const {
  for (const auto& [radio, type] : Types)
    if (radio->isChecked()) return type;
  return PalleTypeNone;
}

// ---------------------------------------------------------------------------
// TPalleCombine

TPalleCombine::TPalleCombine(QWidget* Owner, TPalleOversikt* Overview)
    : TMyLanForm2(Owner), overview_(Overview) {
  setObjectName("PalleCombine");
  SetLanCaptions("Slå sammen paller", "Combine pallets", "Slå saman pallar");
  // The text above the copied lines in the panel, the buttons below it.
  auto* inside = new QVBoxLayout(Panel1);
  LInfo = NamedLabel(Panel1, "LInfo", "¦Merk pallen som du vil beholde¦Mark the pallet to keep¦"
                                      "Merk pallen som du vil behalde¦¦");
  inside->addWidget(LInfo);
  View1 = new TView(Panel1);
  View1->setObjectName("View1");
  View1->setMinimumSize(700, 220);
  inside->addWidget(View1, 1);
  View1->MultiSelect = false;
  std::string header;
  // The copied lines need the overview's header so that their cells fall into the same columns.
  // Execute reads column 1 of them.
  Overview->View->GetHeader(header);
  View1->SetHeader(header);
  std::int32_t row = -1, fp = 0;
  while (Overview->View->NextSelectedFp(row, fp)) View1->AddLine(Overview->View->LineText(row), fp);
  // The choice must be made by the user, so no copied line may start out marked.
  View1->UnselectAll();
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(8, 8, 8, 8);
  form->addWidget(Panel1, 1);
  auto* buttons = new QHBoxLayout;
  for (TMyBitBtn* b : {BtnCancel, BtnOK}) {
    SetAnchors(b, akLeft | akTop);  // the layout places them now
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  form->addLayout(buttons);
  SetAnchors(Panel1, akLeft | akTop);
  // Enabled by the selection only, not by the user's level.
  BtnOK->SetUserLevel(-2);
  BtnOK->setEnabled(false);
  // OK is open with exactly one marked line, which is also what Execute demands.
  View1->OwnerSelChanged = [this](TView*) { BtnOK->setEnabled(View1->SelectedCount() == 1); };
  resize(sizeHint().expandedTo(QSize(732, 302)));
}

// Moves the content of the other pallets onto the kept one, deletes the emptied pallets and notes
// on the kept one where the goods came from. The overview's lines are adjusted at the end.
void TPalleCombine::Execute() {
  if (!dBPalle || !dBPalleItem || View1->SelectedCount() != 1) return;
  std::int32_t keptRow = -1, keptFp = 0;
  View1->NextSelectedFp(keptRow, keptFp);
  // With the kept pallet out of the list, the loop below meets just the pallets that are to be
  // emptied.
  View1->DeleteLine(keptRow);
  std::string names;
  std::int32_t merged = 0, moved = 0;
  std::vector<std::int32_t> gone;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
    const std::int32_t fp = View1->LineFp(i);
    names += TrimText(View1->Cell(i, 1)) + ",";
    // The lines are moved before their pallet is deleted, so the goods already belong to the kept
    // pallet when the old one goes.
    moved += dBPalleItem->MovePalletLines(fp, keptFp);
    // A pallet that could not be deleted is not counted as merged, and its line stays in the
    // overview.
    if (dBPalle->DeleteRecord(fp, 0, 0, 0, "")) {
      dBPalle->ReportDeleted(fp);
      gone.push_back(fp);
      ++merged;
    }
  }
  // The loop puts a comma after each name. Cells "11" and "12" give "11,12," and here "11,12".
  if (!names.empty() && names.back() == ',') names.pop_back();
  auto kept = std::make_unique<TPalleRecord>();
  if (dBPalle->ReadAndCheckLock(keptFp, kept.get())) {
    kept->Merknad.set(NoteWithOld(
        LanText("¦Slått sammen fra¦Combined from¦Slått saman frå¦¦ ") + names, kept->Merknad.get()));
    std::int32_t row = -1;
    overview_->View->FindFp(keptFp, row);
    overview_->SavePallet(*kept, row);
  }
  for (std::int32_t fp : gone) {
    std::int32_t row = -1;
    // The row is looked up anew for each pallet, because deleting a line shifts the ones below it.
    if (overview_->View->FindFp(fp, row)) overview_->View->DeleteLine(row);
  }
  overview_->ListChanged();
  StoreMessage(std::to_string(merged) + LanText(" ¦Paller med¦Pallets with¦¦ ") +
                   std::to_string(moved) +
                   LanText(" ¦palledeler er endret¦pallet items are affected"),
               TMsgDlgType::Information);
}

// ---------------------------------------------------------------------------
// TPalleFinnPalle

TPalleFinnPalle::TPalleFinnPalle(QWidget* Owner, const std::string& Text) : TMyOverlappedForm(Owner) {
  setObjectName("PalleFinnPalle");
  // The window deletes itself when closed, so whoever opened it must not keep a plain pointer to
  // it.
  setAttribute(Qt::WA_DeleteOnClose);
  SetLanCaptions("Finn palle", "Find pallet", "Finn palle");
  TFormBuilder f(this);
  f.Group("¦Strekkode eller pallenr¦Bar code or pallet number¦Strekkode eller pallenr¦¦")
      ->setObjectName("GStrekkode");
  EPallenummer = NamedEdit(this, "EPallenummer", 160);
  BtnSok = NamedButton(this, "BtnSok", "Søk", "Search", "Søk");
  f.Row("¦Pallenummer¦Pallet number¦Pallenummer¦¦", {EPallenummer, BtnSok});
  f.EndGroup();
  // What was found: the figures of the pallet.
  const char* names[] = {"Laget", "Sendt", "Kasser", "Fraktbrev"};
  const char* english[] = {"Made", "Sent", "Boxes", "Waybill"};
  // The table holds the addresses of the members, so the loop below can make each label and store
  // it in its member. The three arrays must keep the same order.
  QLabel** values[] = {&LLaget, &LSendt, &LKasser, &LFraktbrev};
  for (int i = 0; i < 4; ++i) {
    *values[i] = NamedLabel(this, std::string("L") + names[i], "");
    (*values[i])->setMinimumWidth(250);
    f.Row(std::string("¦") + names[i] + "¦" + english[i] + "¦" + names[i] + "¦¦", *values[i]);
  }
  BtnVisPalle = NamedButton(this, "BtnVisPalle", "Vis palle", "Show pallet", "Vis palle");
  BtnVisFraktbrev = NamedButton(this, "BtnVisFraktbrev", "Vis fraktbrev", "Show waybill", "Vis fraktbrev");
  BtnLukk = NamedButton(this, "BtnLukk", "Lukk", "Close", "Lukk");
  f.AddButtons({BtnVisPalle, BtnVisFraktbrev, BtnLukk});
  f.Finish();
  // There is nothing to open until Search has found a pallet.
  BtnVisPalle->setEnabled(false);
  BtnVisFraktbrev->setEnabled(false);

  connect(EPallenummer, &QLineEdit::textChanged, this,
          [this] { BtnSok->setEnabled(!TrimText(EPallenummer->GetStr()).empty()); });
  connect(EPallenummer, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(BtnSok, &QPushButton::clicked, this, [this] { Search(); });
  connect(BtnLukk, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnVisPalle, &QPushButton::clicked, this, [this] {
    if (foundFp_ <= 0 || !dBPalle) return;
    // Opening may give nothing, or something that is not a widget. The cast then gives null, and
    // nothing is shown.
    if (auto* w = dynamic_cast<QWidget*>(dBPalle->OpenEditFormByFp(nullptr, foundFp_, y() + 50, x() + 50, ""))) {
      w->move(x() + 50, y() + 50);
      w->show();
    }
  });
  connect(BtnVisFraktbrev, &QPushButton::clicked, this, [this] {
    if (foundWaybillFp_ <= 0 || !dBFraktBrev) return;
    if (auto* w = dynamic_cast<QWidget*>(
            dBFraktBrev->OpenEditFormByFp(nullptr, foundWaybillFp_, y() - 50, x() + 50, ""))) {
      // Placed 50 above this window, while the pallet's form goes 50 below, so the two do not
      // cover each other fully.
      w->move(x() + 50, y() - 50);
      w->show();
    }
  });
  if (dBPalle) {
    // The handler in place is saved before this window's own is put in, and Release puts it back.
    old_ = dBPalle->OnBarcode;
    dBPalle->OnBarcode = [this](TdbView&, std::int32_t, const std::string& Code,
                                const std::string&) { Scanned(Code); };
    held_ = true;
  }
  EPallenummer->SetStr(Text);
  // Set by hand, because setting an empty text in an empty field changes nothing and so sends no
  // textChanged signal.
  BtnSok->setEnabled(!TrimText(Text).empty());
  // A text given by the caller is searched for at once.
  if (!TrimText(Text).empty()) Search();
}

TPalleFinnPalle::~TPalleFinnPalle() { Release(); }

void TPalleFinnPalle::closeEvent(QCloseEvent* Event) {
  Release();
  TMyOverlappedForm::closeEvent(Event);
}

// Called on closing and again by the destructor. The flag lets the first call alone restore the
// handler, so a later one cannot overwrite what another window has put in since.
void TPalleFinnPalle::Release() {
  if (!held_) return;
  held_ = false;
  if (dBPalle) dBPalle->OnBarcode = old_;
}

void TPalleFinnPalle::Scanned(const std::string& Text) {
  const std::string t = TrimText(WithoutTrailingControls(Text));
  // Other bar codes are ignored, and the field and the pallet found last stay as they are.
  if (!IsSsccScan(t)) return;
  EPallenummer->SetStr(t);
  Search();
}

void TPalleFinnPalle::Search() {
  // Both results are cleared first, so the buttons cannot open the previous pallet after a search
  // that finds nothing.
  foundFp_ = 0;
  foundWaybillFp_ = 0;
  std::int32_t number = 0, prefix = 0;
  if (dBPalle && PalletNumberOfText(EPallenummer->GetStr(), number, prefix)) {
    foundFp_ = dBPalle->FindPalletFp(number, prefix);
    // The prefix in the bar code is tried first. If that finds nothing, the number is looked up
    // again with prefix 0, as for a typed number.
    if (foundFp_ <= 0 && prefix > 0) foundFp_ = dBPalle->FindPalletFp(number, 0);
  }
  auto p = std::make_unique<TPalleRecord>();
  if (foundFp_ > 0 && dBPalle->GetRecord(foundFp_, p.get())) {
    // A date below 1 means not set and is shown as blank.
    LLaget->setText(QString::fromStdString(p->DatoLaget >= 1 ? DateText(true, true, p->DatoLaget) : ""));
    LSendt->setText(QString::fromStdString(p->DatoSendt >= 1 ? DateText(true, true, p->DatoSendt) : ""));
    LKasser->setText(QString::number(dBPalle->GetPackageCount(*p)));
    foundWaybillFp_ = p->FraktBrevFp;
    LFraktbrev->setText(p->FraktBrevFp >= 1 && dBFraktBrev
                            ? QString::number(dBFraktBrev->GetFraktBrevNrOfFp(p->FraktBrevFp))
                            : QString());
  } else {
    // Also reached when a record number was found but the record could not be read, so the number
    // must be cleared here too.
    foundFp_ = 0;
    for (QLabel* l : {LLaget, LSendt, LKasser, LFraktbrev}) l->clear();
  }
  // The buttons follow what was found: the pallet's form needs a pallet, the waybill's form a
  // pallet that is on one.
  BtnVisPalle->setEnabled(foundFp_ > 0);
  BtnVisPalle->setDefault(foundFp_ > 0);
  BtnVisFraktbrev->setEnabled(foundWaybillFp_ > 0);
}

#include "moc_PalleOversikt.cpp"
