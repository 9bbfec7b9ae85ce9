// The till's line dialog.

#include "orders/KasseEditBestilling.h"

#include <QLineEdit>

#include "foundation/lib/MyMath.h"
#include "orders/SalgTouch.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// Blank or unreadable text counts as 0, so the sums can follow the typing even while a field is
// empty or half written.
double FieldNumber(const TMyEdit* Edit) {
  double v = 0;
  if (!ParseFloatText(Edit->GetStr(), v)) return 0;
  return v;
}

}  // namespace

// An invoice unit above PrisEnhetSubUnit is not kept as a price type; the price is then taken as
// given per main unit.
TVareObj TVareObj::FromItem(const TVareRecord& Item) {
  TVareObj o;
  o.KgPrEnhet = Item.KgPrEnhet;
  o.AntSubUnits = Item.AntSubUnits;
  o.Enhet = Item.Enhet.get();
  o.SubUnitNavn = Item.SubUnitNavn.get();
  // The item's invoice unit says what its price is given per.
  o.PrisType = Item.FakturaEnhet <= PrisEnhetSubUnit ? Item.FakturaEnhet : PrisEnhetHovedEnhet;
  return o;
}

// Kilos have a fixed text and sub-units use the item's own name for them. Any other price type is
// shown per main unit.
std::string TKasseEditBestilling::PriceUnitText(const TVareObj& Line) {
  if (Line.PrisType == PrisEnhetKg) return "/KG";
  if (Line.PrisType == PrisEnhetSubUnit) return "/" + Line.SubUnitNavn;
  return "/" + Line.Enhet;
}

TKasseEditBestilling::TKasseEditBestilling(QWidget* Owner, const TVareObj& Line,
                                           double Quantity, double Price, double Discount,
                                           double Vat)
    : TMyLanForm2(Owner) {
  setObjectName("KasseEditBestilling");
  SetLanCaptions("Endre varelinje", "Change item line", "Endre varelinje");
  TFormBuilder rows(Panel1);
  const int width = rows.CharWidth(12);
  EAnt = NamedEdit(Panel1, "EAnt", width, eReal);
  EPris = NamedEdit(Panel1, "EPris", width, eReal);
  LPrisEnhet = NamedLabel(Panel1, "LPrisEnhet", PriceUnitText(Line));
  ERabatt = NamedEdit(Panel1, "ERabatt", width, eReal);
  EMVAProsent = NamedEdit(Panel1, "EMVAProsent", width, eReal);
  EGrunnlag = NamedEdit(Panel1, "EGrunnlag", width, eReal);
  EMVA = NamedEdit(Panel1, "EMVA", width, eReal);
  ESum = NamedEdit(Panel1, "ESum", width, eReal);
  rows.Row("¦Antall¦Count¦Antal¦¦", {EAnt, NamedLabel(Panel1, "LEnhet", Line.Enhet)});
  rows.Row("¦Pris¦Price¦Pris¦¦", {EPris, LPrisEnhet});
  rows.Row("¦Rabatt %¦Discount %¦Rabatt %¦¦", ERabatt);
  rows.Row("¦Mva %¦VAT %¦Mva %¦¦", EMVAProsent);
  rows.Row("¦Grunnlag¦Base¦Grunnlag¦¦", EGrunnlag);
  rows.Row("¦Mva¦VAT¦Mva¦¦", EMVA);
  rows.Row("¦Sum¦Sum¦Sum¦¦", ESum);
  // These three are results that Recompute overwrites, so typing in them is turned off.
  for (TMyEdit* e : {EGrunnlag, EMVA, ESum}) e->SetEditable(false);
  FitToRows(280);

  // The fields are the only store of the values, so the decimals written here also round what is
  // calculated: a price of 9.999 counts as 10.00 from now on.
  EAnt->SetStr(FloatShortText(3, Quantity));
  EPris->SetStr(FloatText(2, Price));
  ERabatt->SetStr(FloatShortText(1, Discount));
  EMVAProsent->SetStr(FloatShortText(2, Vat));
  // Run once by hand, as the signals are not connected yet. Connecting after the start values are
  // in avoids a calculation for each field on half-filled input.
  Recompute();
  // Only the four input fields are connected. Recompute writes to the other three, so it does not
  // set itself off again.
  for (TMyEdit* e : {EAnt, EPris, ERabatt, EMVAProsent})
    connect(e, &QLineEdit::textChanged, this, [this] { Recompute(); });
}

double TKasseEditBestilling::Quantity() const { return FieldNumber(EAnt); }
double TKasseEditBestilling::Price() const { return FieldNumber(EPris); }
double TKasseEditBestilling::Discount() const { return FieldNumber(ERabatt); }
double TKasseEditBestilling::Vat() const { return FieldNumber(EMVAProsent); }
// Base and Sum are read back from the result fields, so they carry the two decimals the user sees
// and are as fresh as the last Recompute.
double TKasseEditBestilling::Base() const { return FieldNumber(EGrunnlag); }
double TKasseEditBestilling::Sum() const { return FieldNumber(ESum); }

void TKasseEditBestilling::Recompute() {
  const double base = TSalgTouch::LineBase(Quantity(), Price(), Discount());
  // The VAT is rounded before it is added, so the sum is built from the VAT amount that is shown.
  // A base of 99.99 at 25 % gives 24.9975, which becomes 25.00, and the sum is 124.99.
  const double vat = RoundViaText(2, Vat() / 100 * base);
  EGrunnlag->SetStr(FloatText(2, base));
  EMVA->SetStr(FloatText(2, vat));
  ESum->SetStr(FloatText(2, base + vat));
}

#include "moc_KasseEditBestilling.cpp"
