/*
 * Weighs crates one at a time and stores each net weight under a delivery and a crate number. A
 * scanned label reaches CrateScanned through the OnBarcode handler of dBLevering, while a typed
 * delivery number goes through ELevNrExit and FindDelivery; both paths use SetDelivery to fill
 * delivery_. Scale readings arrive in NewWeight, which keeps ENetto current. BtnRegistrerClick,
 * run by a scan or by its button, stores that net and shows it in View1, where a line's tag is the
 * record number BtnDelClick deletes by. A timer shows the scale's state on the panel.
 */
#include "deliveries/crates/LeveringScannKasse.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

// Three columns; the line text built in BtnRegistrerClick must keep their order: delivery number,
// crate, kg.
constexpr const char* kCrateScanHeader = "JS1014¦Lev.Nr¦Deliv.No.¦¦\r\nJS0610¦Kasse¦Box¦¦\r\nIS0610Kg";
constexpr double kCrateScanBoxAddedSeconds = 5;
constexpr double kCrateScanNoDataSeconds = 2;
// From this net a stable reading shows green: 5.00 is green, 4.99 yellow. It affects the panel
// colour only, not what is registered.
constexpr double kCrateScanGreenKg = 5;
constexpr TColorValue kCrateScanWhite = RgbColor(255, 255, 255);
constexpr TColorValue kCrateScanRed = RgbColor(255, 0, 0);
constexpr TColorValue kCrateScanGreen = RgbColor(0, 255, 0);
constexpr TColorValue kCrateScanYellow = RgbColor(255, 255, 0);

TMyEdit* CrateScanKgEdit(QWidget* Parent, const char* Name, int x, int y) {
  auto* e = NamedEdit(Parent, Name, 150, eReal);
  e->SetDecimals(2);
  e->SetDecimalsAuto(false);
  e->setGeometry(x, y, 150, 30);
  return e;
}

}  // namespace

THookSlot<void(QWidget* Owner, const TPalleRecord& Pallet, const std::string& PdfFile)>&
CrateScanPrintPalletLabel() {
  // Built on the first call and shared by all callers, so a handler set through one call is seen
  // by the next.
  static THookSlot<void(QWidget*, const TPalleRecord&, const std::string&)> slot(
      "CrateScanPrintPalletLabel");
  return slot;
}

// Turns a given settings name into a path directly under CONFIG, or returns false and leaves File
// untouched. A blank name gives the default; "config/Scale.ini" becomes "CONFIG\Scale.ini".
bool CrateScanSettingsFile(const std::string& Given, std::string& File) {
  std::string name = TrimText(Given);
  if (name.empty()) {
    File = kCrateScanSettings;
    return true;
  }
  // The prefix is matched without regard to case and dropped only when something follows it. A
  // bare "CONFIG\" therefore keeps its backslash and is refused below.
  for (const char* prefix : {"CONFIG\\", "CONFIG/"}) {
    const std::string p = prefix;
    if (name.size() > p.size() && UpperText(name.substr(0, p.size())) == p)
      name = name.substr(p.size());
  }
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos ||
      name.find("..") != std::string::npos || name.size() > 100)
    return false;
  // Read as unsigned, because with a signed char the UTF-8 bytes of letters such as å would be
  // negative and be refused as control characters.
  for (unsigned char ch : name)
    if (ch < 32) return false;
  File = "CONFIG\\" + name;
  return true;
}

TLeveringScannKasse::TLeveringScannKasse(QWidget* Owner, const std::string& SettingsFile)
    : TVektFormBase(Owner, SettingsFile) {
  setObjectName("LeveringScannKasse");
  SetLanCaptions("Veie kasse, skann strekkode for å registrere vekt ",
                 "Weigh box, scan barcode to register the weight ",
                 "Vege kasse, skann strekkode for å registrere vekt ");

  // The weights.
  PlaceLabel(NamedLabel(this, "", "¦Vekt¦Weight¦Vekt¦¦"), 12, 18);
  // The base supplies the gross field; here it is only placed on this form, above the tara and net
  // fields made below.
  EBrutto->setParent(this);
  EBrutto->setGeometry(110, 10, 150, 40);
  PlaceLabel(NamedLabel(this, "", "Kg"), 268, 18);
  PlaceLabel(NamedLabel(this, "", "Tara"), 12, 62);
  ETara = CrateScanKgEdit(this, "ETara", 110, 56);
  ETara->SetTag(kVektWeightTag);
  PlaceLabel(NamedLabel(this, "", "Kg"), 268, 62);
  PlaceLabel(NamedLabel(this, "", "¦Netto¦Net¦Netto¦¦"), 12, 100);
  ENetto = CrateScanKgEdit(this, "ENetto", 110, 94);
  ENetto->SetTag(kVektWeightTag);
  PlaceLabel(NamedLabel(this, "", "Kg"), 268, 100);

  PanelStatus = new QLabel(this);
  PanelStatus->setObjectName("PanelStatus");
  PanelStatus->setAlignment(Qt::AlignCenter);
  // Without this the label would not paint its palette's Window colour, and the colours from
  // SetStatus would not show.
  PanelStatus->setAutoFillBackground(true);
  {
    QFont f = PanelStatus->font();
    f.setPixelSize(26);
    f.setBold(true);
    PanelStatus->setFont(f);
  }
  PanelStatus->setGeometry(310, 10, 380, 114);
  // Stands until the first timer tick replaces it.
  PanelStatus->setText("No Weight Connected");

  // The delivery.
  GroupLevering = new TMyGroup("Levering", "Delivery", "Levering", this);
  GroupLevering->setObjectName("GroupLevering");
  GroupLevering->SetLan(CurrentLan);
  GroupLevering->setGeometry(8, 134, 682, 96);
  PlaceLabel(NamedLabel(GroupLevering, "", "¦Lev.Nr.¦Del.No.¦Lev.Nr.¦¦"), 10, 26);
  ELevNr = NamedEdit(GroupLevering, "ELevNr", 100, eInt);
  ELevNr->setGeometry(100, 22, 100, 26);
  PlaceLabel(NamedLabel(GroupLevering, "", "¦Kasse Nr¦Box No.¦Kasse Nr¦¦"), 10, 60);
  EKasseNr = NamedEdit(GroupLevering, "EKasseNr", 100, eInt);
  EKasseNr->setGeometry(100, 56, 100, 26);
  sMedlem = new TMyLabel(GroupLevering);
  sMedlem->setObjectName("sMedlem");
  sMedlem->setGeometry(220, 26, 450, 22);
  sLevering = new TMyLabel(GroupLevering);
  sLevering->setObjectName("sLevering");
  sLevering->setGeometry(220, 60, 450, 22);

  // The weighings (the pallet variant: the pallets).
  GroupPaller = new TMyGroup("Paller", "Pallets", "Pallar", this);
  GroupPaller->setObjectName("GroupPaller");
  GroupPaller->SetLan(CurrentLan);
  GroupPaller->setGeometry(8, 236, 682, 230);
  View1 = new TView(GroupPaller);
  View1->setObjectName("View1");
  View1->setGeometry(10, 22, 520, 198);
  View1->SetHeader(kCrateScanHeader);
  BtnDel = NamedButton(GroupPaller, "BtnDel", "Slett veiing", "Delete weighting", "Slett veging");
  BtnDel->setGeometry(540, 22, 132, 30);

  BtnRegistrer = NamedButton(this, "BtnRegistrer", "Registrer vekt (manuelt fra Netto)",
                             "Register weight (manually from Net Kg)",
                             "Registrer vekt (manuelt frå Netto)");
  BtnRegistrer->setGeometry(8, 474, 320, 32);

  // The base's buttons: setup and close along the bottom, OK hidden.
  if (BtnSetup != nullptr) {
    BtnSetup->SetCaptions("Instillinger vekt", "Setup weight", "Instillingar vekt");
    BtnSetup->SetLan(CurrentLan);
  }
  if (BtnClose != nullptr) {
    BtnClose->SetCaptions("Lukk", "Close", "Lukk");
    BtnClose->SetLan(CurrentLan);
  }
  PlaceBottomRow(516, {}, 510, 600, 700);
  // There is nothing to confirm on closing, since BtnRegistrerClick stores each weighing at once.
  if (BtnOK != nullptr) BtnOK->setVisible(false);

  connect(ELevNr, &TMyEdit::Exited, this, [this] { ELevNrExit(); });
  connect(BtnRegistrer, &QPushButton::clicked, this, [this] { BtnRegistrerClick(); });
  connect(BtnDel, &QPushButton::clicked, this, [this] { BtnDelClick(); });
  // textEdited fires for typing only, not for values set by code. The net follows a typed tara
  // without waiting for the next reading: gross 14.5 and tara 2.5 give 12.
  connect(ETara, &QLineEdit::textEdited, this,
          [this] { ENetto->SetFloat(EBrutto->GetFloat() - ETara->GetFloat()); });

  // Must follow the creation of the two labels and ELevNr, which it clears.
  ClearDelivery();
  // Every scanned crate label comes here while the form is open.
  if (dBLevering != nullptr) {
    // The table has one handler slot, so the earlier handler is kept for the destructor to put
    // back. The new one captures this form and must not outlive it.
    handlerTable_ = dBLevering;
    previousHandler_ = dBLevering->OnBarcode;
    dBLevering->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string&,
                                   const std::string& Extra) { CrateScanned(Fp, Extra); };
  }
  TimerCheckDataOK = new QTimer(this);
  // Polled, because the end of the readings raises no event that could set NO DATA.
  TimerCheckDataOK->setInterval(300);
  connect(TimerCheckDataOK, &QTimer::timeout, this, [this] { TimerCheckDataOKTimer(); });
  TimerCheckDataOK->start();
  AnchorAtCurrentSize(this);
}

TLeveringScannKasse::~TLeveringScannKasse() {
  // Restored only while dBLevering is still the table that was hooked. Forms that hook in this way
  // have to close in the reverse order of opening, or an earlier handler is put back at the wrong
  // time.
  if (handlerTable_ != nullptr && handlerTable_ == dBLevering)
    handlerTable_->OnBarcode = previousHandler_;
}

std::string TLeveringScannKasse::StatusText() const { return PanelStatus->text().toStdString(); }

// Leaves View1 and EKasseNr alone; callers that change the delivery clear the lines themselves.
void TLeveringScannKasse::ClearDelivery() {
  std::memset(static_cast<void*>(&delivery_), 0, sizeof delivery_);
  delivery_.Header.RecNo = 0;
  sMedlem->clear();
  sLevering->clear();
  ELevNr->clear();
}

void TLeveringScannKasse::SetDelivery(std::int32_t RecordNumber) {
  ClearDelivery();
  if (RecordNumber <= 0 || dBLevering == nullptr) return;
  // Read into a separate record, so delivery_ stays zeroed unless the read succeeds and yields a
  // record number above 0.
  auto l = std::make_unique<TLeveringRecord>();
  if (!dBLevering->GetRecord(RecordNumber, l.get()) || l->Header.RecNo <= 0) {
    ClearDelivery();
    return;
  }
  delivery_ = *l;
  sMedlem->setText(QString::fromStdString(std::to_string(l->MedlemNr) + " " +
                                          TrimText(l->ProdusentNavn.get())));
  sLevering->setText(QString::fromStdString(DateText(true, true, l->LeveringsDato) + " " +
                                            TrimText(l->Undergruppe.get())));
  // Filled from the record, so a scanned delivery shows its number too and ELevNrExit finds it
  // unchanged.
  ELevNr->SetInt(l->LeveringNr);
}

void TLeveringScannKasse::FindDelivery(std::int32_t Number) {
  std::int32_t fp = 0;
  if (dBLevering != nullptr && Number > 0) {
    const std::int32_t today = TodayDayNumber();
    // The period widens only until there is a hit, so recent deliveries go first: one from 200
    // days ago is found in the third pass, one from 400 days ago not at all.
    for (std::int32_t days : {90, 180, 360}) {
      std::int32_t count = 0;
      fp = dBLevering->FindLeveringByNr(0, Number, today - days, today, count);
      if (fp > 0) break;
    }
  }
  // Compared before SetDelivery changes the current delivery. The lines belong to the old one and
  // go when another, or none, is found.
  if (fp != DeliveryFp()) View1->ClearLines();
  SetDelivery(fp > 0 ? fp : 0);
}

void TLeveringScannKasse::ELevNrExit() {
  const std::int32_t number = ELevNr->GetInt();
  // Leaving the field unchanged must not search again: a scanned delivery older than 360 days
  // would not be found by number and would be cleared.
  if (number == delivery_.LeveringNr && DeliveryFp() > 0) return;
  FindDelivery(number);
}

void TLeveringScannKasse::CrateScanned(std::int32_t RecordNumber, const std::string& CodeTail) {
  // Further crates of the same delivery keep the list; another delivery starts an empty one.
  if (RecordNumber != DeliveryFp()) {
    View1->ClearLines();
    SetDelivery(RecordNumber);
  }
  EKasseNr->SetInt(TdBLevering::CrateNoFromCode(0, CodeTail));
  // Registers with the net shown at this moment, just as the button does.
  BtnRegistrerClick();
}

void TLeveringScannKasse::NewWeight(double Weight, bool Stable) {
  // The base goes first, as the net is worked out from the gross field, which this form does not
  // set itself. Each reading also replaces a net typed by hand.
  TVektFormBase::NewWeight(Weight, Stable);
  ENetto->SetFloat(EBrutto->GetFloat() - ETara->GetFloat());
}

void TLeveringScannKasse::BtnRegistrerClick() {
  if (DeliveryFp() <= 0) {
    UiBridge().MessageDlg(LanText("¦Levering er ikke valgt¦Delivery not found¦Levering er ikkje valgt¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::int32_t crate = EKasseNr->GetInt();
  if (crate <= 0) {
    UiBridge().MessageDlg(LanText("¦Kassenummer er ikke valgt¦Box number not selected¦Kassenummer "
                                  "er ikkje valgt¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  const double net = ENetto->GetFloat();
  // A missing table gives 0 and so ends in the same error message as a failed store.
  const std::int32_t recNo =
      dBKasseVegd != nullptr ? dBKasseVegd->RegisterCrate(DeliveryFp(), crate, net) : 0;
  if (recNo <= 0) {
    UiBridge().MessageDlg(LanText("¦Veiingen ble ikke lagret¦The weighing was not stored¦Veginga "
                                  "vart ikkje lagra¦¦"),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  const std::string text =
      std::to_string(delivery_.LeveringNr) + "\r" + std::to_string(crate) + "\r" + FloatText(2, net);
  std::int32_t line = -1;
  // A record number already in the list means the crate was weighed again: its line is rewritten
  // in place. Otherwise the weighing goes in at the top.
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (View1->LineTag(i) == recNo) line = i;
  if (line >= 0) {
    View1->SetLine(line, text, recNo);
  } else {
    line = View1->InsertLine(0, text, recNo);
    View1->SetLineTag(line, recNo);
  }
  View1->UnselectAll();
  View1->SelectAndScrollTo(line);
  View1->update();
  // Called only after the weighing is stored, so that the delivery table can take account of it.
  if (dBLevering != nullptr) dBLevering->CrateWeighingsChanged(DeliveryFp());
  boxAdded_ = Now();
}

void TLeveringScannKasse::BtnDelClick() {
  const std::int32_t count = View1->SelectedCount();
  if (count <= 0) return;
  if (UiBridge().MessageDlg(LanText("¦Slette¦Delete¦¦ ") + std::to_string(count) +
                                LanText(" ¦veiinger¦readings¦vegingar¦¦"),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  const std::string note = Utf8Left(
      TrimText(CurrentUser.Name.get()) + " delete from scan and weight box", 72);
  for (std::int32_t i = View1->LineCount() - 1; i >= 0; --i) {
    if (!View1->IsSelected(i)) continue;
    const std::int32_t recNo = View1->LineTag(i);
    // A line leaves the list only when its record was deleted; otherwise it stays visible.
    if (dBKasseVegd != nullptr && recNo > 0 && dBKasseVegd->DeleteRecord(recNo, 0, 0, 0, note))
      View1->DeleteLine(i);
  }
  if (dBLevering != nullptr && DeliveryFp() > 0) dBLevering->CrateWeighingsChanged(DeliveryFp());
}

void TLeveringScannKasse::SetStatus(const std::string& Text, TColorValue Colour) {
  // The timer calls this several times a second; an unchanged status skips the palette work.
  if (Text == StatusText() && Colour == statusColor_) return;
  statusColor_ = Colour;
  PanelStatus->setText(QString::fromStdString(Text));
  QPalette p = PanelStatus->palette();
  p.setColor(QPalette::Window, QColor(RedOf(Colour), GreenOf(Colour), BlueOf(Colour)));
  p.setColor(QPalette::WindowText, Qt::black);
  PanelStatus->setPalette(p);
}

void TLeveringScannKasse::TimerCheckDataOKTimer() {
  const double now = Now();
  // The order of the tests matters: a fresh registration outranks the scale's state, and missing
  // data outranks the last stable flag, which says nothing once readings stop. The test for above
  // 0 keeps BOX ADDED away before the first registration.
  if (boxAdded_ > 0 && now - boxAdded_ < kCrateScanBoxAddedSeconds) {
    SetStatus("BOX ADDED", kCrateScanWhite);
  } else if (now - LastReadingTime() > kCrateScanNoDataSeconds) {
    SetStatus("NO DATA", kCrateScanRed);
  } else if (LastStable()) {
    SetStatus("STABLE", ENetto->GetFloat() >= kCrateScanGreenKg ? kCrateScanGreen : kCrateScanYellow);
  } else {
    SetStatus("UNSTABLE", kCrateScanYellow);
  }
}

void RegisterCrateScanFormsForLayout() {
  // Passes a function that builds the form on request. Its empty settings name goes straight to
  // the base, not through CrateScanSettingsFile.
  RegisterForm(
      "TLeveringScannKasse",
      [](QWidget* Owner) -> QWidget* { return new TLeveringScannKasse(Owner, ""); },
      "Crate scanning with the scale");
}

#include "moc_LeveringScannKasse.cpp"
