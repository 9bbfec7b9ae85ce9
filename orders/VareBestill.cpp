/*
 * Builds the form for ordering one item for a member and handles the choice of that member. The
 * caller fills in the item fields and reads the controls afterwards; nothing is stored here.
 * MedlemFp decides what happens on showing: at 0 the member search opens straight away, otherwise
 * the member set by the caller stands. A caller that sets MedlemFp must also fill MedlemNr and
 * EMedlem, since only the search does so here.
 */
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
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/RecordEdit.h"

namespace {

// The edit is created on the builder's target, and the caller still has to place it with Row.
TMyEdit* NamedWideEdit(TFormBuilder& F, const char* Name, int Width) {
  auto* edit = new TMyEdit(F.Target());
  edit->setObjectName(Name);
  edit->setFixedWidth(Width);
  return edit;
}

TFKLookup* CodeLookup(TFormBuilder& F, const char* Name, const char* Category, int Width) {
  auto* lookup = new TFKLookup(F.Target());
  lookup->setObjectName(Name);
  lookup->SetFKCode(Category);
  lookup->setMinimumWidth(Width);
  return lookup;
}

}  // namespace

TVareBestill::TVareBestill(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("VareBestill");
  SetLanCaptions("Bestill vare", "Order item", "Bestill vare");
  Panel1->hide();
  TFormBuilder f(this);
  EMedlem = NamedWideEdit(f, "EMedlem", 220);
  EMedlem->setReadOnly(true);
  BtnFindMedlem = new TMyButton("Finn", "Find", "Finn", f.Target());
  BtnFindMedlem->setObjectName("BtnFindMedlem");
  BtnFindMedlem->SetLan(CurrentLan);
  LMedlem = Named(f.Row("¦Medlem¦Member¦Medlem¦¦", {EMedlem, BtnFindMedlem}), "LMedlem");
  EAntall = NamedWideEdit(f, "EAntall", 80);
  LAntall = Named(f.Row("¦Antall¦Quantity¦Antall¦¦", {EAntall}), "LAntall");

  // Rows added from here until EndGroup belong to the item group; the delivery method and note
  // come after it and stand outside.
  GVare = f.Group("¦Vare informasjon¦Item information¦Vare informasjon¦¦");
  GVare->setObjectName("GVare");
  EName = NamedWideEdit(f, "EName", 290);
  EName->setReadOnly(true);
  LName = Named(f.Row("¦Vare¦Item¦Vare¦¦", {EName}), "LName");
  EPris = NamedWideEdit(f, "EPris", 100);
  LPris = Named(f.Row("¦Pris¦Price¦Pris¦¦", {EPris}), "LPris");
  FKEnhet = CodeLookup(f, "FKEnhet", "FE", 150);
  LEnhet = Named(f.Row("¦Enhet¦Unit¦Enhet¦¦", {FKEnhet}), "LEnhet");
  f.EndGroup();

  FKLeveringsmetode = CodeLookup(f, "FKLeveringsmetode", "LT", 220);
  LLevering = Named(f.Row("¦Levering¦Delivery¦Levering¦¦", {FKLeveringsmetode}), "LLevering");
  MAnmerk = new TNoteMemo(f.Target());
  MAnmerk->setObjectName("MAnmerk");
  MAnmerk->setFixedSize(300, 70);
  LAnmerk = Named(f.Row("¦Anmerk¦Note¦Anmerk¦¦", {MAnmerk}), "LAnmerk");

  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
}

void TVareBestill::FormShow() {
  // The base class finishes its own showing first, so that the search opens on top of a prepared
  // form.
  TMyLanForm2::FormShow();
  // Without a member the search comes first, even when its button is hidden.
  if (MedlemFp == 0) BtnFindMedlemClick();
}

void TVareBestill::BtnFindMedlemClick() {
  if (dBMedlem == nullptr) return;
  // The search works on a copy, so cancelling it or failing to read the record leaves the form's
  // member as it was. After a cancel with no member, MedlemFp is still 0 and the form stays open.
  std::int32_t fp = MedlemFp;
  if (SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "A", fp) != mrOk || fp <= 0) return;
  TMedlemRecord medlem{};
  if (!dBMedlem->GetRecord(fp, &medlem)) return;
  // Record number, member number and shown text change together, and only after the record was
  // read, so they describe the same member.
  MedlemFp = fp;
  MedlemNr = medlem.MedlemsNr;
  EMedlem->setText(
      QString::fromStdString(std::to_string(medlem.MedlemsNr) + " " + MedlemName(medlem)));
}

#include "moc_VareBestill.cpp"
