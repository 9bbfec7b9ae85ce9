/*
 * Shows a window that prints a delivery's ticket, or numbered labels for its crates or pallets.
 * The constructor takes the label text and pallet size from the unit's code entry, builds the
 * controls and ends by choosing the ticket. SetKind keeps the radio buttons, the extra-label box,
 * the number range and the printer combo in step with kind_, which the printing and set-up methods
 * then read. A ticket is drawn at once by the delivery table, while labels go through a view with
 * one record per label and a print dialog that calls back into this form. The view, the line list
 * and the print windows are members because they are needed after the printing method has
 * returned.
 */
#include "labels/LeveringPrintLabels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/print/LevVirtualdBView.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "labels/LabelPrintCommon.h"
#include "platform/printkit/AllBox.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/print/LabelSetup.h"
#include "ui/print/PrintDialogs.h"

namespace {

// The small and the 100x180 labels each have a stored set-up, which also holds their printer. The
// ticket and the A4 kinds have none, which the methods below show as -1, or 0 for the view.
constexpr std::int32_t kSmallSetup = 1;
constexpr std::int32_t kBigSetup = 2;

// Indexed by TKind, so the order must follow the enum and a new kind needs its caption here.
const char* const kKindCaptions[TLeveringPrintLabels::KindCount] = {
    "¦Leveringsseddel¦Delivery ticket¦Leveringssetel¦¦",
    "¦Liten merkelapp for hver kasse (84 x 34)¦Small label for each crate (84 x 34)¦Liten "
    "merkelapp for kvar kasse (84 x 34)¦¦",
    "¦A4 etikett for hver storkasse¦A4 label for each big crate¦A4 etikett for kvar storkasse¦¦",
    "¦A4 etikett for hver palle¦A4 label for each pallet¦A4 etikett for kvar pall¦¦",
    "¦Stor etikett for hver storkasse (100x180)¦Big label for each big crate (100x180)¦Stor "
    "etikett for kvar storkasse (100x180)¦¦",
    "¦Stor etikett for hver palle (100x180)¦Big label for each pallet (100x180)¦Stor etikett for "
    "kvar pall (100x180)¦¦",
};

}  // namespace

TLeveringPrintLabels::TLeveringPrintLabels(QWidget* Owner, const TLeveringRecord& ADelivery)
    : TMyOverlappedForm(Owner), Delivery(ADelivery), lines_(std::make_unique<TStrFpList>()) {
  // The unit's label text and crates per pallet come from its code entry.
  if (dBFK != nullptr) {
    // The entry is looked up by main group and unit. Without the table or the entry, LabelText and
    // CratesPerPallet keep their initial values.
    TFKRecord unit{};
    if (dBFK->GetSlaveCode(std::string(FKDeliveryUnit) + "|F1", Delivery.Hovedgruppe.get(),
                           Delivery.Enhet.get(), &unit)) {
      LabelText = FruktEnhetInnEnhetNavn(unit);
      // At least 1, because Pallets() divides by it.
      CratesPerPallet = std::max<std::int32_t>(1, FruktEnhetInnAntPrPalle(unit));
    }
  }
  SetCaption(std::to_string(Crates()) + " " + Delivery.Enhet.get() + " " +
             Delivery.Undergruppe.get());
  setupPrint_ = new TTablePrint(this);
  // Loaded before a kind can be chosen, since SetKind reads the printers of the small and big
  // labels from here.
  setupPrint_->LoadLabelSetups();
  DefaultPrinterIndex = SystemPrinterIndex();

  TFormBuilder b(this);
  GroupKind = b.Group("¦Velg type merkelapp¦Choose kind of label¦Vel type merkelapp¦¦");
  for (int k = 0; k < KindCount; ++k) {
    RKind[k] = new TMyRadio(GroupKind);
    RKind[k]->SetLanCaptions(kKindCaptions[k]);
    RKind[k]->SetLan(CurrentLan);
    RKind[k]->setObjectName(QString("RKind%1").arg(k));
    b.WideRow(RKind[k]);
    // A change of kind toggles two buttons, the old one off and the new one on; only the one
    // switched on may set the kind.
    connect(RKind[k], &QRadioButton::toggled, this, [this, k](bool On) {
      if (On) SetKind(static_cast<TKind>(k));
    });
  }
  CExtraLabel = new TMyCheck(GroupKind);
  CExtraLabel->setObjectName("CExtraLabel");
  CExtraLabel->SetLanCaptions(
      "¦Skriv en ekstra merkelapp med bare leveringsnummer¦Print an extra label with the delivery "
      "number only¦Skriv ein ekstra merkelapp med berre leveringsnummer¦¦");
  CExtraLabel->SetLan(CurrentLan);
  connect(CExtraLabel, &QCheckBox::toggled, this, [this](bool On) {
    // The extra label exists only for the small labels, so ticking the box also chooses that kind.
    // Unticking it leaves the kind alone.
    if (On) SetKind(KindSmall);
  });
  b.WideRow(CExtraLabel);
  b.EndGroup();

  ECopies = new TMyEdit(this);
  ECopies->setObjectName("ECopies");
  ECopies->SetDataType(eInt);
  ECopies->SetInt(2);
  b.Row("¦Kopier¦Copies¦Kopiar¦¦", ECopies);
  EFrom = new TMyEdit(this);
  EFrom->setObjectName("EFrom");
  EFrom->SetDataType(eInt);
  EFrom->SetInt(1);
  b.Row("¦Fra¦From¦Frå¦¦", EFrom);
  ETo = new TMyEdit(this);
  ETo->setObjectName("ETo");
  ETo->SetDataType(eInt);
  ETo->SetInt(Crates());
  b.Row("¦Til¦To¦Til¦¦", ETo);
  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName("PrinterCombo");
  FillLabelPrinterCombo(PrinterCombo, DefaultPrinterIndex, true);
  // Reacts to the user's choice only. If SetKind's own selection came back here, it could
  // overwrite a stored printer.
  connect(PrinterCombo, qOverload<int>(&QComboBox::activated), this, [this] { PrinterChosen(); });
  b.Row("¦Skriver¦Printer¦Skrivar¦¦", PrinterCombo);

  const auto buttons = b.Buttons({
      {"¦&Merkelapp oppsett¦&Label set-up¦&Merkelapp oppsett¦¦", [this] { BtnLabelSetupClick(); },
       0, 0, "BtnLabelSetup"},
      {"¦Oppsett¦Set-up¦Oppsett¦¦", [this] { BtnPrinterSetupClick(); }, 0, 0, "BtnPrinterSetup"},
      {"¦&Skriv¦&Print¦&Skriv¦¦", [this] { BtnPrintClick(); }, 0, 0, "BtnPrint"},
      {"¦&Forhåndsvisning¦&Preview¦&Førehandsvising¦¦", [this] { BtnPreviewClick(); }, 0, 0,
       "BtnPreview"},
      {"¦Lukk¦Close¦Lukk¦¦", [this] { close(); }, 0, 0, "BtnClose"},
  });
  // The buttons are taken by position, so these indexes must follow the order of the list above.
  BtnLabelSetup = buttons[0];
  BtnPrinterSetup = buttons[1];
  BtnPrint = buttons[2];
  BtnPreview = buttons[3];
  BtnClose = buttons[4];
  b.Finish();
  // Checking the button normally runs SetKind through its toggled signal; the direct call sets the
  // fields even if no signal came. Both must stay after the controls are made, since SetKind uses
  // the number fields and the printer combo.
  RKind[KindTicket]->setChecked(true);
  SetKind(KindTicket);
}

TLeveringPrintLabels::~TLeveringPrintLabels() = default;

std::int32_t TLeveringPrintLabels::Crates() const {
  // A part crate needs a label of its own, so 12.5 gives 13. The small deduction absorbs
  // floating-point noise: 12.0000000001 gives 12 and not 13.
  return static_cast<std::int32_t>(std::ceil(Delivery.AntKasser - 1e-9));
}

std::int32_t TLeveringPrintLabels::Pallets() const {
  // Whole-number division rounded up: with 20 crates per pallet, 41 crates give 60 / 20 = 3
  // pallets, 40 give 59 / 20 = 2, and none give 0.
  return (Crates() + CratesPerPallet - 1) / CratesPerPallet;
}

void TLeveringPrintLabels::SetKind(TKind AKind) {
  // The setChecked calls below emit toggled, which calls SetKind again. The flag makes those inner
  // calls return at once, so the kind asked for first is the one that stands.
  if (choosing_) return;
  choosing_ = true;
  kind_ = AKind;
  if (!RKind[AKind]->isChecked()) RKind[AKind]->setChecked(true);
  if (AKind != KindSmall && CExtraLabel->isChecked()) CExtraLabel->setChecked(false);
  const bool ticket = AKind == KindTicket;
  // A ticket is printed in copies and labels by a number range, so only the fields that matter for
  // the kind can be edited.
  ECopies->setEnabled(ticket);
  EFrom->setEnabled(!ticket);
  ETo->setEnabled(!ticket);
  // The upper end goes back to the full count at each call, so a narrowed "Til" is lost when the
  // kind is chosen again; "Fra" is kept.
  ETo->SetInt(PalletKind() ? Pallets() : Crates());
  // The ticket and the A4 kinds share the window's own printer; the small and big labels take
  // theirs from their set-ups.
  std::int32_t printer = DefaultPrinterIndex;
  if (AKind == KindSmall) printer = setupPrint_->LabelPrinterIndex(kSmallSetup);
  if (AKind == KindBigCrate || AKind == KindBigPallet)
    printer = setupPrint_->LabelPrinterIndex(kBigSetup);
  SelectLabelPrinter(PrinterCombo, printer);
  choosing_ = false;
}

void TLeveringPrintLabels::PrinterChosen() {
  const std::int32_t printer = LabelPrinterComboIndex(PrinterCombo);
  std::int32_t setup = -1;
  if (kind_ == KindSmall) setup = kSmallSetup;
  if (kind_ == KindBigCrate || kind_ == KindBigPallet) setup = kBigSetup;
  if (setup < 0) {
    // Without a set-up the choice is kept only in this window, for the ticket and the A4 kinds
    // together.
    DefaultPrinterIndex = printer;
    return;
  }
  LabelLayout layout;
  // The whole set-up is read, one field changed and the result written back, so its other values
  // stay as they were.
  setupPrint_->GetLabelSetup(setup, layout);
  layout.PrinterIdx = printer;
  setupPrint_->SetLabelSetup(setup, layout, true);
}

void TLeveringPrintLabels::BtnLabelSetupClick() {
  std::int32_t setup = -1;
  std::string caption;
  if (kind_ == KindSmall) {
    setup = kSmallSetup;
    caption = "¦Små merkelapper¦Small labels¦Små merkelappar¦¦";
  } else if (kind_ == KindBigCrate || kind_ == KindBigPallet) {
    setup = kBigSetup;
    caption = "¦Store merkelapper¦Big labels¦Store merkelappar¦¦";
  }
  if (setup < 0) {
    LanMessageDlg(this, "LabelSetting missing", TMsgDlgType::Information, mbOK);
    return;
  }
  TSetupLabelPrinter dialog(this, setup, caption);
  dialog.ShowModal();
  // The dialog works apart from setupPrint_, so the set-ups held here are dropped and read again;
  // otherwise a printer changed in the dialog would not show.
  setupPrint_->LabelSetups.clear();
  setupPrint_->LoadLabelSetups();
  // Choosing the same kind again brings the newly read printer into the combo, and also resets
  // "Til".
  SetKind(kind_);
}

void TLeveringPrintLabels::BtnPrinterSetupClick() {
  const QStringList names = LabelPrinterNames();
  const std::int32_t index = LabelPrinterComboIndex(PrinterCombo);
  // Both -1 and an index past the end lead to the system's default printer. The upper bound
  // matters because the names are fetched anew and may be fewer than when the combo was filled.
  const QPrinterInfo info = index >= 0 && index < names.size()
                                ? QPrinterInfo::printerInfo(names[index])
                                : QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    LanMessageDlg(this, "¦Ingen skriver¦No printer¦Ingen skrivar¦¦", TMsgDlgType::Warning, mbOK);
    return;
  }
  QPrinter printer(info);
  QPageSetupDialog dialog(&printer, this);
  dialog.exec();
}

bool TLeveringPrintLabels::PrintOrPreview(bool Preview) {
  return kind_ == KindTicket ? PrintTicket(Preview) : PrintLabels(Preview);
}

bool TLeveringPrintLabels::PrintTicket(bool Preview) {
  if (!CheckWired(dBLevering != nullptr, "the table object dBLevering of LeveringPrintLabels"))
    return false;
  // One ticket print is kept at a time; deleting the former one also removes its preview if that
  // is still open.
  delete ticketPrint_;
  ticketPrint_ = new TTablePrint(this);
  const std::int32_t printer = LabelPrinterComboIndex(PrinterCombo);
  if (printer < 0)
    ticketPrint_->UseDefaultPrinterA4();
  else if (!ticketPrint_->UsePrinterA4(printer))
    ticketPrint_->UseDefaultPrinterA4();
  ticketPrint_->Document->PrinterIndex = printer;
  // A value of 0 or below still prints one ticket.
  ticketPrint_->Document->Copies = std::max(1, ECopies->GetInt());
  ticketPrint_->IsPreview = Preview;
  ticketPrint_->StartDoc();
  dBLevering->PrintRecord(nullptr, ticketPrint_, &Delivery, false);
  // Chosen after the ticket is drawn and before FinishDoc: a preview goes to the display, while a
  // print gets no output channel yet, since PrintOrOffer does the sending.
  ticketPrint_->Document->OutputChannel =
      Preview ? TAllBoxOutput::Display : TAllBoxOutput::None;
  const bool ok = ticketPrint_->FinishDoc();
  if (Preview) {
    ticketPrint_->show();
    return ok;
  }
  // Past this point only a cancelled offer gives false; all other outcomes count as done.
  if (!ok) return false;
  // A printer that cannot be reached is named with its reason, and the
  // ticket is offered in the preview or as a PDF file.
  return ticketPrint_->PrintOrOffer(this) != TPrint::TPrinterOutcome::Cancelled;
}

bool TLeveringPrintLabels::PrintLabels(bool Preview) {
  // One line per label, numbered from 1; the range from "Fra" to "Til" is
  // selected.
  const std::int32_t count = PalletKind() ? Pallets() : Crates();
  lines_->ClearAll();
  for (std::int32_t n = 1; n <= count; ++n) lines_->AddLine(std::to_string(n), n);
  const std::int32_t from = std::max(1, EFrom->GetInt());
  const std::int32_t to = std::min(count, ETo->GetInt());
  for (std::int32_t n = from; n <= to; ++n) lines_->SelectLine(n - 1);
  // Reached with no crates or when "Fra" lies above "Til"; nothing has been replaced or opened yet
  // apart from the line list.
  if (lines_->SelectedCount() == 0) return false;

  // The label table of the delivery draws the labels: one record per label.
  view_ = std::make_unique<TLevVirtualdBView>(nullptr);
  view_->TableNo = dBLevering != nullptr ? dBLevering->TableNo : 0;
  view_->LabelText = LabelText;
  view_->PalletMode = PalletKind();
  view_->PalletCount = Pallets();
  view_->LabelLayout = kind_ == KindSmall                                     ? kSmallSetup
                       : (kind_ == KindBigCrate || kind_ == KindBigPallet) ? kBigSetup
                                                                           : 0;
  view_->NumberLabel = kind_ == KindSmall && CExtraLabel->isChecked();
  view_->UsesClassification = DeliveriesUseClassification();
  view_->SetLabels(Delivery, count);

  TPrintFormSource source;
  source.Overview = this;
  // The dialog gets a bare pointer to the list, and the callbacks capture this form, so both must
  // be there for as long as the dialog can print.
  source.Lines = lines_.get();
  source.PrintTitle = "¦Merkelapp¦Label¦Merkelapp¦¦";
  source.PrintLayouts = "FL";
  source.PrintLineLabel = [this](TPrint* Print, std::int32_t No, double X, double Y, double W,
                                 double H) {
    TLeveringRecord label{};
    if (!view_->GetRecord(No, &label)) return false;
    if (kind_ == KindSmall) {
      // Starts as false, so a small label counts as printed only when DrawLabel reports that it
      // drew it.
      bool handled = false;
      view_->DrawLabel(nullptr, EntityPrintOf(Print), &label, X, Y, W, H, handled);
      return handled;
    }
    // The big label: the A4 design scaled to the label.
    return view_->PrintRecord(nullptr, EntityPrintOf(Print), &label, false);
  };
  // The record number is enough here, as the view holds one record per label; a number it cannot
  // give draws nothing and returns false.
  source.PrintLine = [this](TPrint* Print, std::int32_t No, bool, TStrFpList&, std::int32_t) {
    TLeveringRecord label{};
    return view_->GetRecord(No, &label) && view_->PrintRecord(nullptr, EntityPrintOf(Print), &label, false);
  };

  delete lastDialog_;
  lastDialog_ = new TPrintForm(this, source);
  // This form deletes the dialog itself at the next print, so closing the window must not free it
  // first.
  lastDialog_->SetFreeOnClose(false);
  lastDialog_->show();
  const bool a4 = kind_ == KindA4Crate || kind_ == KindA4Pallet;
  if (a4) {
    lastDialog_->Layout = TPrintForm::LayoutFull;
    lastDialog_->Print->UseDefaultPrinterA4();
  } else {
    lastDialog_->LabelSetupNo = kind_ == KindSmall ? kSmallSetup : kBigSetup;
    lastDialog_->Layout = TPrintForm::LayoutLabels;
  }
  // Limits the print to the lines selected above, which is how "Fra" and "Til" take effect.
  lastDialog_->Range = TPrintForm::RangeSelected;
  // The small labels are not previewed: their dialog prints only.
  lastDialog_->PreviewBtn->setEnabled(kind_ != KindSmall);
  // A preview of small labels ends with false, but the dialog stays open and can still be used to
  // print.
  if (Preview && !lastDialog_->PreviewBtn->isEnabled()) return false;
  // The printer is matched by its stored index and not by row; one the dialog does not list gives
  // its first entry.
  const int at = lastDialog_->PrinterCombo->findData(LabelPrinterComboIndex(PrinterCombo));
  lastDialog_->PrinterCombo->setCurrentIndex(at < 0 ? 0 : at);
  return lastDialog_->PrintBtnClick(Preview ? 2 : 1);
}

#include "moc_LeveringPrintLabels.cpp"
