#include "orders/OrderDialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"

namespace {

double NumberOf(const TMyEdit* Edit) {
  double value = 0;
  if (!ParseFloatText(Edit->text().toStdString(), value)) return 0;
  return value;
}

std::string NumberText(double Value) { return FloatShortText(4, Value); }


TMyEdit* MakeEdit(QWidget* Parent, const char* Name, int X, int Y, int W) {
  auto* edit = new TMyEdit(Parent);
  edit->setObjectName(Name);
  edit->setGeometry(X, Y, W, 21);
  return edit;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBestillingKanseller

TBestillingKanseller::TBestillingKanseller(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("BestillingKanseller");
  SetLanCaptions("Kanseller bestilling", "Cancel order", "Kanseller bestilling");
  resize(360, 230);
  Panel1->setGeometry(8, 8, 344, 180);
  LKunde = PlaceLabel(NamedLabel(Panel1, "LKunde", "", "", ""), 8, 8, 328);
  LVare = PlaceLabel(NamedLabel(Panel1, "LVare", "", "", ""), 8, 30, 328);
  LAntBest = PlaceLabel(NamedLabel(Panel1, "LAntBest", "", "", ""), 8, 52, 328);
  LAntPakka = PlaceLabel(NamedLabel(Panel1, "LAntPakka", "", "", ""), 8, 74, 328);
  LReturner = PlaceLabel(NamedLabel(Panel1, "LReturner", "Returner til lager", "Return to store", "Returner til lager"), 8, 106, 130);
  EAnt = MakeEdit(Panel1, "EAnt", 142, 104, 80);
  LUnit = PlaceLabel(NamedLabel(Panel1, "LUnit", "", "", ""), 228, 106, 108);
  LSlette = PlaceLabel(NamedLabel(Panel1, "LSlette", "Slette bestilling ?", "Delete order ?", "Slett ordre ?"), 8, 144, 328);
  BtnCancel->setGeometry(8, 196, 75, 25);
  BtnOK->setGeometry(88, 196, 75, 25);
  AnchorAtCurrentSize(this);
}

// ---------------------------------------------------------------------------
// TBestillingSettPrisOgRabatt

TBestillingSettPrisOgRabatt::TBestillingSettPrisOgRabatt(QWidget* Owner)
    : TOverlappedEditForm(Owner) {
  setObjectName("BestillingSettPrisOgRabatt");
  SetLanCaptions("Sett pris og rabatt", "Set price and discount", "Sett pris og rabatt");
  resize(330, 230);
  LInfo = PlaceLabel(NamedLabel(this, "LInfo", "", "", ""), 8, 8, 314);
  LPris1 = PlaceLabel(NamedLabel(this, "LPris1", "Pris", "Price", "Pris"), 8, 38, 70);
  EPrisPrEnhet = MakeEdit(this, "EPrisPrEnhet", 82, 36, 100);
  LEnhet = PlaceLabel(NamedLabel(this, "LEnhet", "", "", ""), 188, 38, 130);
  LPris2 = PlaceLabel(NamedLabel(this, "LPris2", "Pris", "Price", "Pris"), 8, 66, 70);
  EPrisPrKg = MakeEdit(this, "EPrisPrKg", 82, 64, 100);
  LKg = PlaceLabel(NamedLabel(this, "LKg", "Kg", "Kg", "Kg"), 188, 66, 60);
  LRabatt = PlaceLabel(NamedLabel(this, "LRabatt", "Rabatt", "Discount", "Rabatt"), 8, 94, 70);
  ERabatt = MakeEdit(this, "ERabatt", 82, 92, 100);
  COppdaterPris = new TMyCheck("Oppdater pris", "Update price", "Oppdater pris", this);
  COppdaterPris->setObjectName("COppdaterPris");
  COppdaterPris->SetLan(CurrentLan);
  COppdaterPris->setGeometry(82, 124, 230, 19);
  COppdaterPris->setChecked(true);
  COppdaterRabatt = new TMyCheck("Oppdater rabatt", "Update discount", "Oppdater rabatt", this);
  COppdaterRabatt->setObjectName("COppdaterRabatt");
  COppdaterRabatt->SetLan(CurrentLan);
  COppdaterRabatt->setGeometry(82, 148, 230, 19);
  BtnCancel->setGeometry(8, 190, 92, 25);
  BtnOK->setGeometry(104, 190, 92, 25);
  connect(EPrisPrEnhet, &QLineEdit::textEdited, this, [this] { EPrisPrEnhetChange(); });
  connect(EPrisPrKg, &QLineEdit::textEdited, this, [this] { EPrisPrKgChange(); });
  AnchorAtCurrentSize(this);
}

double TBestillingSettPrisOgRabatt::PricePerUnit() const { return NumberOf(EPrisPrEnhet); }
double TBestillingSettPrisOgRabatt::Discount() const { return NumberOf(ERabatt); }
void TBestillingSettPrisOgRabatt::SetPricePerUnit(double Price) {
  EPrisPrEnhet->setText(QString::fromStdString(NumberText(Price)));
}
void TBestillingSettPrisOgRabatt::SetDiscount(double Value) {
  ERabatt->setText(QString::fromStdString(NumberText(Value)));
}

void TBestillingSettPrisOgRabatt::FormShow() {
  TOverlappedEditForm::FormShow();
  if (!(KgPrEnhet > 0)) KgPrEnhet = 1;
  if (PricePerUnit() > 0)
    ShowPerKg();
  else
    ShowPerUnit();
}

void TBestillingSettPrisOgRabatt::ShowPerKg() {
  EPrisPrKg->setText(QString::fromStdString(NumberText(PricePerUnit() / KgPrEnhet)));
}

void TBestillingSettPrisOgRabatt::ShowPerUnit() {
  SetPricePerUnit(NumberOf(EPrisPrKg) * KgPrEnhet);
}

void TBestillingSettPrisOgRabatt::EPrisPrEnhetChange() {
  if (isVisible()) ShowPerKg();
}

void TBestillingSettPrisOgRabatt::EPrisPrKgChange() {
  if (isVisible() && EPrisPrKg->hasFocus()) ShowPerUnit();
}

// ---------------------------------------------------------------------------
// TBestillingDelayTransfer

TBestillingDelayTransfer::TBestillingDelayTransfer(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("BestillingDelayTransfer");
  SetLanCaptions("Utsett fakturering", "Hold invoicing", "Utsett fakturering");
  resize(420, 130);
  Panel1->setGeometry(8, 8, 404, 80);
  LQuestion = PlaceLabel(NamedLabel(Panel1, "LQuestion", "Vil du utsette fakturering (dvs overføring til AGRO)", "Vil du utsette fakturering (dvs overføring til AGRO)", "Vil du utsette fakturering (dvs overføring til AGRO)"), 8, 30, 388);
  BtnOK->SetCaptions("Ja", "Yes", "Ja");
  BtnOK->SetLan(CurrentLan);
  BtnOK->SetModalResult(mrYes);
  BtnOK->setGeometry(8, 96, 75, 25);
  BtnNo = new TMyBitBtn("Nei", "No", "Nei", this);
  BtnNo->setObjectName("BtnNo");
  BtnNo->SetLan(CurrentLan);
  BtnNo->SetModalResult(mrNo);
  BtnNo->setGeometry(88, 96, 75, 25);
  BtnCancel->setGeometry(168, 96, 75, 25);
  AnchorAtCurrentSize(this);
}

// ---------------------------------------------------------------------------
// TAvreknEndreOverforStatus

TAvreknEndreOverforStatus::TAvreknEndreOverforStatus(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("AvreknEndreOverforStatus");
  SetLanCaptions("Endre status", "Change state", "Endre status");
  resize(330, 160);
  Panel1->setGeometry(8, 8, 314, 110);
  LInfo = PlaceLabel(NamedLabel(Panel1, "LInfo", "", "", ""), 8, 8, 298);
  ROverfort = new TMyRadio("Overført", "Transferred", "Overført", Panel1);
  ROverfort->setObjectName("ROverfort");
  ROverfort->SetLan(CurrentLan);
  ROverfort->setGeometry(8, 40, 298, 19);
  ROverfort->setChecked(true);
  RNotOverfort = new TMyRadio("Ikke overført", "Not transferred", "Ikkje overført", Panel1);
  RNotOverfort->setObjectName("RNotOverfort");
  RNotOverfort->SetLan(CurrentLan);
  RNotOverfort->setGeometry(8, 66, 298, 19);
  BtnCancel->setGeometry(8, 126, 75, 25);
  BtnOK->setGeometry(88, 126, 75, 25);
  AnchorAtCurrentSize(this);
}
