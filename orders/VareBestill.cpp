#include "orders/VareBestill.h"

#include <QPushButton>

#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"

namespace {


TMyEdit* MakeEdit(QWidget* Parent, const char* Name, int X, int Y, int W) {
  auto* edit = new TMyEdit(Parent);
  edit->setObjectName(Name);
  edit->setGeometry(X, Y, W, 21);
  return edit;
}

TFKLookup* MakeLookup(QWidget* Parent, const char* Name, const std::string& Category, int X,
                      int Y, int W) {
  auto* lookup = new TFKLookup(Parent);
  lookup->setObjectName(Name);
  lookup->SetFKCode(Category);
  lookup->setGeometry(X, Y, W, 21);
  return lookup;
}

}  // namespace

TVareBestill::TVareBestill(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("VareBestill");
  SetLanCaptions("Bestill vare", "Order item", "Bestill vare");
  resize(420, 350);
  Panel1->setGeometry(8, 8, 404, 300);
  LMedlem = PlaceLabel(NamedLabel(Panel1, "LMedlem", "Medlem", "Member", ""), 8, 12, 80);
  EMedlem = MakeEdit(Panel1, "EMedlem", 92, 10, 220);
  EMedlem->setReadOnly(true);
  BtnFindMedlem = new TMyButton("Finn", "Find", "Finn", Panel1);
  BtnFindMedlem->setObjectName("BtnFindMedlem");
  BtnFindMedlem->SetLan(CurrentLan);
  BtnFindMedlem->setGeometry(318, 8, 75, 25);
  LAntall = PlaceLabel(NamedLabel(Panel1, "LAntall", "Antall", "Quantity", ""), 8, 42, 80);
  EAntall = MakeEdit(Panel1, "EAntall", 92, 40, 80);

  GVare = new TMyGroup("Vare informasjon", "Item information", "Vare informasjon", Panel1);
  GVare->setObjectName("GVare");
  GVare->SetLan(CurrentLan);
  GVare->setGeometry(8, 70, 388, 110);
  LName = PlaceLabel(NamedLabel(GVare, "LName", "Vare", "Item", ""), 8, 24, 76);
  EName = MakeEdit(GVare, "EName", 88, 22, 290);
  EName->setReadOnly(true);
  LPris = PlaceLabel(NamedLabel(GVare, "LPris", "Pris", "Price", ""), 8, 52, 76);
  EPris = MakeEdit(GVare, "EPris", 88, 50, 100);
  LEnhet = PlaceLabel(NamedLabel(GVare, "LEnhet", "Enhet", "Unit", ""), 8, 80, 76);
  FKEnhet = MakeLookup(GVare, "FKEnhet", "FE", 88, 78, 150);

  LLevering = PlaceLabel(NamedLabel(Panel1, "LLevering", "Levering", "Delivery", ""), 8, 192, 80);
  FKLeveringsmetode = MakeLookup(Panel1, "FKLeveringsmetode", "LT", 92, 190, 220);
  LAnmerk = PlaceLabel(NamedLabel(Panel1, "LAnmerk", "Anmerk", "Note", ""), 8, 222, 80);
  MAnmerk = new TMyMemo(Panel1);
  MAnmerk->setObjectName("MAnmerk");
  MAnmerk->setGeometry(92, 220, 300, 70);

  BtnCancel->setGeometry(8, 316, 75, 25);
  BtnOK->setGeometry(88, 316, 75, 25);
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
  AnchorAtCurrentSize(this);
}

void TVareBestill::FormShow() {
  TMyLanForm2::FormShow();
  // Without a member the search comes first, even when its button is hidden.
  if (MedlemFp == 0) BtnFindMedlemClick();
}

void TVareBestill::BtnFindMedlemClick() {
  if (dBMedlem == nullptr) return;
  std::int32_t fp = MedlemFp;
  if (SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "A", fp) != mrOk || fp <= 0) return;
  TMedlemRecord medlem{};
  if (!dBMedlem->GetRecord(fp, &medlem)) return;
  MedlemFp = fp;
  MedlemNr = medlem.MedlemsNr;
  EMedlem->setText(
      QString::fromStdString(std::to_string(medlem.MedlemsNr) + " " + MedlemName(medlem)));
}
