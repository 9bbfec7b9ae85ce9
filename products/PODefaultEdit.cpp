/*
 * Lets the user edit the default texts and settings of purchase orders, which live in the shared
 * PODefaults object. The constructor builds all controls and then RecordToForm fills them from
 * that object. OK checks the text size, writes the controls back with FormToRecord and has the
 * table object save the defaults; if saving fails, the former values are put back and the form
 * stays open. Memo texts use LF while shown and CR LF while stored, so they are converted in both
 * directions. The colour is held in color_, and its field only displays it.
 */
#include "products/PODefaultEdit.h"

#include <QColorDialog>
#include <QEvent>
#include <QMouseEvent>

#include <charconv>
#include <system_error>

#include "records/codes/FKRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyMath.h"
#include "products/MyPO.h"
#include "products/PODefaults.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// A memo the defaults are typed into.
QPlainTextEdit* Memo(QWidget* Parent, const char* Name, int Width, int Height) {
  // Tab moves on to the next control instead of typing a tab character, so the form can be worked
  // through by keyboard.
  auto* m = new QPlainTextEdit(Parent);
  m->setObjectName(Name);
  m->setTabChangesFocus(true);
  m->setFixedSize(Width, Height);
  return m;
}

std::string TextOf(const QPlainTextEdit* M) { return M->toPlainText().toStdString(); }
void Show(QPlainTextEdit* M, const std::string& Text) {
  M->setPlainText(QString::fromStdString(Text));
}

// A MaxLength of 0 sets no limit and leaves the control's own; the colour field, which is not
// typed into, uses this.
TMyEdit* Edit(QWidget* Parent, const char* Name, int Width, int MaxLength) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->setFixedWidth(Width);
  if (MaxLength > 0) e->setMaxLength(MaxLength);
  return e;
}

// Memo text with the line breaks of a stored text (CR LF), and back.
std::string ToMemo(const std::string& Text) { return ReplaceAllText(Text, "\r\n", "\n"); }
// Existing CR LF pairs are reduced to LF first; otherwise they would come out as CR CR LF. Each LF
// then gets its CR: "a", LF, "b" grows from three characters to four.
std::string FromMemo(const std::string& Text) {
  std::string out;
  for (char c : ReplaceAllText(Text, "\r\n", "\n")) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The split is done on the memo's own text, with plain LF, and only the address is converted to
// stored line breaks afterwards.
void MemoToNameAddress(const QPlainTextEdit* M, std::string& Name, std::string& Address) {
  SplitNameAddress(TextOf(M), Name, Address);
  Address = FromMemo(Address);
}

}  // namespace

// Table may be null: the form still opens and shows the defaults, but OK then reports that they
// could not be saved.
TPODefaultedit::TPODefaultedit(QWidget* Owner, TdBPO* Table) : TMyLanForm(Owner), table_(Table) {
  setObjectName("TPODefaultedit");
  SetLanCaptions("Endre standard PO instillinger", "Edit default PO settings",
                 "Endre standard PO instillingar");
  TFormBuilder b(this);
  b.Group("¦Firma¦Company¦¦");
  MFirma = Memo(this, "MFirma", 300, 90);
  b.WideRow(MFirma);
  b.Group("¦Leverings Adresse¦Delivery Address¦¦");
  MLevAdr = Memo(this, "MLevAdr", 300, 90);
  b.WideRow(MLevAdr);
  b.Group("¦Faktura Adresse¦Invoice Address¦¦");
  MFakturaAdr = Memo(this, "MFakturaAdr", 300, 90);
  b.WideRow(MFakturaAdr);
  b.Group("¦Signatur¦Signature¦¦");
  MSignatur = Memo(this, "MSignatur", 300, 60);
  MSignatur->setToolTip(QString::fromStdString(
      LanString(CurrentLan, "¦Signatur nedest på bestillingsordren¦Sinature at the bottom of the PO¦¦")));
  b.WideRow(MSignatur);
  b.NextColumn();
  b.Group("¦Standard informasjon¦Standard information¦¦");
  EEnhet = Edit(this, "EEnhet", 240, 255);
  b.Row("¦Navn på enhet¦Name of unit¦¦", EEnhet);
  EBottomMsg = Edit(this, "EBottomMsg", 240, 255);
  b.Row("¦Standard beskjed¦Standard message¦¦", EBottomMsg);
  ETlf = Edit(this, "ETlf", 160, 255);
  b.Row("¦Telefon¦Telephone¦¦", ETlf);
  EInvoiceEmail = Edit(this, "EInvoiceEmail", 240, 255);
  b.Row("¦Faktura Epost¦Invoice Email¦¦", EInvoiceEmail);
  EEMail = Edit(this, "EEMail", 240, 255);
  b.Row("E-Mail", EEMail);
  // The number series a new order starts in.
  FKDefaultSeries = new TFKLookup(this);
  FKDefaultSeries->setObjectName("FKDefaultSeries");
  FKDefaultSeries->SetFKCode(FKPurchaseOrderSeries);
  // The empty choice makes it possible to have no default series.
  FKDefaultSeries->AllowEmptyChoise = true;
  FKDefaultSeries->setMinimumWidth(160);
  b.Row("¦Standard nummerserie¦Default number series¦Standard nummerserie¦¦", FKDefaultSeries);
  cHidePrices = new TMyCheck("Skjul priser på utskrift", "Hide prices on printout",
                             "Skjul prisar på utskrift", this);
  cHidePrices->setObjectName("cHidePrices");
  b.WideRow(cHidePrices);
  b.Group("¦Standard tekst (før ordrelinjer)¦Standard text (before order lines)¦¦");
  MExtraTxt = Memo(this, "MExtraTxt", 340, 160);
  b.WideRow(MExtraTxt);
  ETxtFontSize = Edit(this, "ETxtFontSize", 60, 4);
  ETxtFontSize->SetDataType(eInt);
  b.Row("Fontstørrelse", ETxtFontSize);
  ETxtColor = Edit(this, "ETxtColor", 60, 0);
  // The number cannot be typed. The event filter turns a click on the field into the colour dialog
  // instead.
  ETxtColor->setReadOnly(true);
  ETxtColor->installEventFilter(this);
  b.Row("¦Farge¦Color¦¦", ETxtColor);
  b.EndGroup();
  auto buttons = b.Buttons({{"OK", [this] { BtnOKClick(); }, 0, 0, "BtnOK"},
                            {"¦Lukk¦Close¦¦", [this] { close(); }, 0, 0, "BtnClose"}});
  // The buttons come back in the order of the list above, so changing that order means changing
  // these indexes too.
  BtnOK = buttons[0];
  BtnClose = buttons[1];
  b.Finish();
  // Must come last, since it writes to every input control made above.
  RecordToForm();
}

void TPODefaultedit::RecordToForm() {
  const TPODefaults& d = PODefaults;
  Show(MFirma, ToMemo(JoinNameAddress(d.CompanyName, d.CompanyAdr)));
  Show(MLevAdr, ToMemo(JoinNameAddress(d.DeliverToName, d.DeliverToAdr)));
  Show(MFakturaAdr, ToMemo(JoinNameAddress(d.InvoiceToName, d.InvoiceToAdr)));
  Show(MSignatur, ToMemo(d.Signature));
  EEnhet->SetStr(d.Enhet);
  EBottomMsg->SetStr(d.BottomText);
  ETlf->SetStr(d.Tlf);
  EInvoiceEmail->SetStr(d.InvoiceEMail);
  EEMail->SetStr(d.EMail);
  FKDefaultSeries->SetItem(d.DefaultSeries);
  cHidePrices->setChecked(d.HidePrices);
  Show(MExtraTxt, ToMemo(d.ExtraMsg));
  ETxtFontSize->SetInt(d.ExtraMsgFontSize);
  // Besides showing the colour, this gives color_ its first value, which FormToRecord writes back
  // even if the user never touches the colour.
  SetTextColor(d.ExtraMsgFontColor);
}

// Overwrites the shared defaults at once, before anything is saved. The caller must therefore have
// checked the text size and kept a copy to go back to.
void TPODefaultedit::FormToRecord() {
  TPODefaults& d = PODefaults;
  MemoToNameAddress(MFirma, d.CompanyName, d.CompanyAdr);
  MemoToNameAddress(MLevAdr, d.DeliverToName, d.DeliverToAdr);
  MemoToNameAddress(MFakturaAdr, d.InvoiceToName, d.InvoiceToAdr);
  d.Signature = FromMemo(TextOf(MSignatur));
  d.BottomText = EBottomMsg->GetStr();
  d.Enhet = EEnhet->GetStr();
  d.Tlf = ETlf->GetStr();
  d.InvoiceEMail = EInvoiceEmail->GetStr();
  d.EMail = EEMail->GetStr();
  // Trimmed before it is cut, so blanks at the start do not use up any of the 30.
  d.DefaultSeries = Utf8Left(TrimText(FKDefaultSeries->Text()), 30);
  d.HidePrices = cHidePrices->isChecked();
  d.ExtraMsg = FromMemo(TextOf(MExtraTxt));
  // from_chars leaves the number untouched when there is nothing to read, so a blank field is
  // stored as 0.
  std::int32_t size = 0;
  const std::string sizeText = TrimText(ETxtFontSize->GetStr());
  std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  d.ExtraMsgFontSize = size;
  d.ExtraMsgFontColor = color_;
}

void TPODefaultedit::BtnOKClick() {
  // The text size: blank (0) or a whole number, nothing else.
  std::int32_t size = 0;
  const std::string sizeText = TrimText(ETxtFontSize->GetStr());
  const char* first = sizeText.data();
  const char* last = first + sizeText.size();
  const auto parsed = std::from_chars(first, last, size);
  // from_chars stops at the first character that does not fit, so success alone is not enough:
  // "12a" reads as 12 but ends before the "a" and is refused. A blank field skips the test. On
  // refusal the defaults are still unchanged.
  if (!sizeText.empty() && (parsed.ec != std::errc() || parsed.ptr != last)) {
    LanMessageDlg(this, "¦Fontstørrelse må være et heltall¦Font size must be a whole number¦Fontstorleik må vera eit heiltal¦¦",
                  TMsgDlgType::Error, mbOK);
    ETxtFontSize->setFocus();
    return;
  }
  // The copy has to be taken before FormToRecord changes the shared object. After a failed save it
  // restores the former values, while the controls keep what was typed, so the user can try again.
  const TPODefaults before = PODefaults;
  FormToRecord();
  if (table_ == nullptr || !table_->SaveDefaults()) {
    PODefaults = before;
    std::string text = LanString(CurrentLan, "¦Kunne ikke lagre¦Could not save¦Kunne ikkje lagre¦¦");
    text += ' ';
    text.append(kPODefaultsFile);
    LanMessageDlg(this, text, TMsgDlgType::Error, mbOK);
    return;
  }
  close();
}

// Keeps the three forms of the colour in step: the stored number, the number shown and the field's
// background. Change the colour only through here.
void TPODefaultedit::SetTextColor(std::int32_t Color) {
  color_ = Color;
  ETxtColor->setText(QString::number(Color));
  QPalette pal = ETxtColor->palette();
  // The top byte is filled just for the conversion to a screen colour; color_ keeps the number as
  // given.
  pal.setColor(QPalette::Base, ToQColor(static_cast<TColorValue>(Color) | 0xFF000000u));
  ETxtColor->setPalette(pal);
}

void TPODefaultedit::ChooseColor() {
  const QColor chosen = QColorDialog::getColor(ToQColor(static_cast<TColorValue>(color_) | 0xFF000000u), this);
  // Closing the dialog without a choice gives an invalid colour, and the present one stays.
  if (!chosen.isValid()) return;
  // Only the low 24 bits are kept, so the number is never negative: 0xFF112233 would become
  // 0x112233, shown as 1122867.
  SetTextColor(static_cast<std::int32_t>(RgbColor(static_cast<std::uint8_t>(chosen.red()),
                                                  static_cast<std::uint8_t>(chosen.green()),
                                                  static_cast<std::uint8_t>(chosen.blue())) & 0xFFFFFFu));
}

// Reacts to the release of any mouse button over the colour field and ends the event there, so the
// field itself does not handle it. Other events go on to the base class.
bool TPODefaultedit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ETxtColor && Event->type() == QEvent::MouseButtonRelease) {
    ChooseColor();
    return true;
  }
  return TMyLanForm::eventFilter(Watched, Event);
}

#include "moc_PODefaultEdit.cpp"
