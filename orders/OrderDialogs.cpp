/*
 * Builds four small order dialogs: cancelling an order, setting price and discount, holding back
 * invoicing, and changing a transfer state. Each constructor creates its named controls through a
 * TFormBuilder, adds the buttons and finishes the layout; the information labels start empty for
 * the caller to fill. Only the price dialog has logic of its own: it keeps a price per unit and a
 * price per kilo in step through KgPrEnhet, which has to be set before the dialog is shown.
 */
#include "orders/OrderDialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/NamedControls.h"

namespace {

// Text that is no number reads as 0, so callers cannot tell an unreadable field from a typed 0.
double NumberOf(const TMyEdit* Edit) {
  double value = 0;
  if (!ParseFloatText(Edit->text().toStdString(), value)) return 0;
  return value;
}

std::string NumberText(double Value) { return FloatShortText(4, Value); }

// The width of the figures the dialogs ask for, and of their texts.
constexpr int kFigureChars = 12;
// Several labels start without text and would claim almost no width when the layout is made; this
// minimum reserves room for what the caller puts in later.
constexpr int kTextWidth = 328;

TMyEdit* FigureEdit(TFormBuilder& F, const char* Name) {
  return NamedEdit(F.Target(), Name, F.CharWidth(kFigureChars));
}

}  // namespace

// ---------------------------------------------------------------------------
// TBestillingKanseller

TBestillingKanseller::TBestillingKanseller(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("BestillingKanseller");
  SetLanCaptions("Kanseller bestilling", "Cancel order", "Kanseller bestilling");
  Panel1->hide();
  TFormBuilder f(this);
  // The lines the caller fills in: who ordered what, how much.
  const std::pair<TMyLabel**, const char*> lines[] = {
      {&LKunde, "LKunde"}, {&LVare, "LVare"}, {&LAntBest, "LAntBest"}, {&LAntPakka, "LAntPakka"}};
  // The table holds the addresses of the member pointers, so each new label is stored in its
  // member through *line. The order of the entries is the order of the rows.
  for (const auto& [line, name] : lines) {
    *line = NamedLabel(f.Target(), name, "", "", "");
    (*line)->setMinimumWidth(kTextWidth);
    f.WideRow(*line);
  }
  // The figure field and its unit label are made first because the row below places both side by
  // side under one caption.
  EAnt = FigureEdit(f, "EAnt");
  LUnit = NamedLabel(f.Target(), "LUnit", "", "", "");
  LReturner = Named(f.Row("¦Returner til lager¦Return to store¦Returner til lager¦¦", {EAnt, LUnit}),
                    "LReturner");
  LSlette = NamedLabel(f.Target(), "LSlette", "Slette bestilling ?", "Delete order ?", "Slett ordre ?");
  f.WideRow(LSlette);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
}

// ---------------------------------------------------------------------------
// TBestillingSettPrisOgRabatt

TBestillingSettPrisOgRabatt::TBestillingSettPrisOgRabatt(QWidget* Owner)
    : TOverlappedEditForm(Owner) {
  setObjectName("BestillingSettPrisOgRabatt");
  SetLanCaptions("Sett pris og rabatt", "Set price and discount", "Sett pris og rabatt");
  TFormBuilder f(this);
  LInfo = NamedLabel(f.Target(), "LInfo", "", "", "");
  LInfo->setMinimumWidth(kTextWidth);
  f.WideRow(LInfo);
  EPrisPrEnhet = FigureEdit(f, "EPrisPrEnhet");
  LEnhet = NamedLabel(f.Target(), "LEnhet", "", "", "");
  LPris1 = Named(f.Row("¦Pris¦Price¦Pris¦¦", {EPrisPrEnhet, LEnhet}), "LPris1");
  EPrisPrKg = FigureEdit(f, "EPrisPrKg");
  LKg = NamedLabel(f.Target(), "LKg", "Kg", "Kg", "Kg");
  LPris2 = Named(f.Row("¦Pris¦Price¦Pris¦¦", {EPrisPrKg, LKg}), "LPris2");
  ERabatt = FigureEdit(f, "ERabatt");
  LRabatt = Named(f.Row("¦Rabatt¦Discount¦Rabatt¦¦", ERabatt), "LRabatt");
  COppdaterPris = NamedCheck(f.Target(), "COppdaterPris", "Oppdater pris", "Update price",
                             "Oppdater pris");
  // Only the price box is ticked here; updating the discount is left for the user to choose.
  COppdaterPris->setChecked(true);
  f.Row("", COppdaterPris);
  COppdaterRabatt = NamedCheck(f.Target(), "COppdaterRabatt", "Oppdater rabatt", "Update discount",
                               "Oppdater rabatt");
  f.Row("", COppdaterRabatt);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  // Qt sends textEdited for the user's typing but not for setText. Each handler can therefore
  // write to the other field without setting off that field's handler, which would recalculate the
  // figure being typed.
  connect(EPrisPrEnhet, &QLineEdit::textEdited, this, [this] { EPrisPrEnhetChange(); });
  connect(EPrisPrKg, &QLineEdit::textEdited, this, [this] { EPrisPrKgChange(); });
}

double TBestillingSettPrisOgRabatt::PricePerUnit() const { return NumberOf(EPrisPrEnhet); }
double TBestillingSettPrisOgRabatt::Discount() const { return NumberOf(ERabatt); }
// This changes the unit field only. The kilo field follows when the form is shown or the user
// types, so a caller can set the price and KgPrEnhet in either order before showing the dialog.
void TBestillingSettPrisOgRabatt::SetPricePerUnit(double Price) {
  EPrisPrEnhet->setText(QString::fromStdString(NumberText(Price)));
}
void TBestillingSettPrisOgRabatt::SetDiscount(double Value) {
  ERabatt->setText(QString::fromStdString(NumberText(Value)));
}

void TBestillingSettPrisOgRabatt::FormShow() {
  TOverlappedEditForm::FormShow();
  // Written as a negated test so that NaN is caught along with 0 and negative weights. It must
  // come before ShowPerKg, which divides by KgPrEnhet.
  if (!(KgPrEnhet > 0)) KgPrEnhet = 1;
  // A unit price above 0 takes precedence and gives the kilo price; otherwise the unit price is
  // worked out from the kilo field. With KgPrEnhet 5, a unit price of 100 shows 20 per kilo, and a
  // kilo price of 20 with no unit price gives 100.
  if (PricePerUnit() > 0)
    ShowPerKg();
  else
    ShowPerUnit();
}

void TBestillingSettPrisOgRabatt::ShowPerKg() {
  EPrisPrKg->setText(QString::fromStdString(NumberText(PricePerUnit() / KgPrEnhet)));
}

void TBestillingSettPrisOgRabatt::ShowPerUnit() {
  // The kilo price is read back from its text, so an empty or unreadable field makes the unit
  // price 0.
  SetPricePerUnit(NumberOf(EPrisPrKg) * KgPrEnhet);
}

void TBestillingSettPrisOgRabatt::EPrisPrEnhetChange() {
  // Nothing is calculated before the dialog is visible, since KgPrEnhet is only sure to be above 0
  // once FormShow has run.
  if (isVisible()) ShowPerKg();
}

void TBestillingSettPrisOgRabatt::EPrisPrKgChange() {
  // The focus test limits this to typing in the kilo field itself, so the unit price is not
  // overwritten by a value derived from it.
  if (isVisible() && EPrisPrKg->hasFocus()) ShowPerUnit();
}

// ---------------------------------------------------------------------------
// TBestillingDelayTransfer

TBestillingDelayTransfer::TBestillingDelayTransfer(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("BestillingDelayTransfer");
  SetLanCaptions("Utsett fakturering", "Hold invoicing", "Utsett fakturering");
  Panel1->hide();
  TFormBuilder f(this);
  const char* question = "Vil du utsette fakturering (dvs overføring til AGRO)";
  LQuestion = NamedLabel(f.Target(), "LQuestion", question, question, question);
  f.WideRow(LQuestion);
  // The inherited OK button becomes the Yes button. With mrYes here and mrNo on BtnNo, the caller
  // can tell the two answers apart by the modal result, and BtnCancel stays as a way out without
  // answering.
  BtnOK->SetCaptions("Ja", "Yes", "Ja");
  BtnOK->SetLan(CurrentLan);
  BtnOK->SetModalResult(mrYes);
  // The dialog is passed as the button's parent, so Qt deletes the button together with it.
  BtnNo = new TMyBitBtn("Nei", "No", "Nei", this);
  BtnNo->setObjectName("BtnNo");
  BtnNo->SetLan(CurrentLan);
  BtnNo->SetModalResult(mrNo);
  f.AddButtons({BtnOK, BtnNo, BtnCancel});
  f.Finish();
}

// ---------------------------------------------------------------------------
// TAvreknEndreOverforStatus

TAvreknEndreOverforStatus::TAvreknEndreOverforStatus(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("AvreknEndreOverforStatus");
  SetLanCaptions("Endre status", "Change state", "Endre status");
  Panel1->hide();
  TFormBuilder f(this);
  LInfo = NamedLabel(f.Target(), "LInfo", "", "", "");
  LInfo->setMinimumWidth(kTextWidth);
  f.WideRow(LInfo);
  ROverfort = NamedRadio(f.Target(), "ROverfort", "Overført", "Transferred", "Overført");
  // Transferred is preselected, so pressing OK without touching the choice means transferred. One
  // of the two is thus chosen from the start.
  ROverfort->setChecked(true);
  f.WideRow(ROverfort);
  RNotOverfort = NamedRadio(f.Target(), "RNotOverfort", "Ikke overført", "Not transferred",
                            "Ikkje overført");
  f.WideRow(RNotOverfort);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
}

#include "moc_OrderDialogs.cpp"
