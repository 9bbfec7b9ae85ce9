// The dialog that adds another producer's share to the production plan.

#include "products/ZadoProdPlanHentFelt.h"

#include <QComboBox>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

// Asks which producer, main group and percentage of the fields to add to a plan, and holds the
// answers for the caller to read. The constructor splits the comma-separated record numbers into
// the producer list and fills the fields; OK runs CheckAndAccept, which closes the dialog as
// accepted only when main group and percentage pass. ProducerFp, MainGroup and Percent read the
// controls each time they are called, so the dialog object must still exist then.
TZadoProdPlanleggeringHentFelt::TZadoProdPlanleggeringHentFelt(QWidget* Owner,
                                                               const std::string& Producers,
                                                               const std::string& MainGroup)
    : TMyLanForm(Owner) {
  setObjectName("ZadoProdPlanleggeringHentFelt");
  SetLanCaptions("Hent feltdata", "Get field data", "Hent feltdata");
  TFormBuilder f(this);
  ComboProdusent = new QComboBox(this);
  ComboProdusent->setObjectName("ComboProdusent");
  ComboProdusent->setMinimumWidth(f.CharWidth(30));
  std::string part;
  auto take = [&] {
    std::int32_t fp = 0;
    // Pieces that are not positive numbers are dropped, so "12,x,0,7" gives two entries, 12 and 7.
    // Duplicates are kept.
    if (ParseIntText(TrimText(part), fp) && fp > 0) {
      TMedlemRecord m{};
      std::string shown = std::to_string(fp);
      // When the member cannot be read the entry stays, shown by its bare record number.
      if (dBMedlem && dBMedlem->GetRecord(fp, &m)) shown = MedlemNrAndName(m);
      // Must grow together with the combo box, as ProducerFp uses the combo's index to look up
      // this list.
      producers_.push_back(fp);
      ComboProdusent->addItem(QString::fromStdString(shown));
    }
    part.clear();
  };
  for (char ch : Producers) {
    if (ch == ',')
      take();
    else
      part += ch;
  }
  // The last number has no comma after it, so it is taken here.
  take();
  if (ComboProdusent->count() > 0) ComboProdusent->setCurrentIndex(0);
  f.Row("¦Produsent¦Producer¦Produsent¦¦", ComboProdusent);
  FKHovedgruppe = new TFKLookup(this);
  FKHovedgruppe->setObjectName("FKHovedgruppe");
  FKHovedgruppe->SetFKCode("F1");
  FKHovedgruppe->setMinimumWidth(f.CharWidth(20));
  FKHovedgruppe->SetItem(MainGroup);
  // The main group can be chosen only when the caller passed a blank one; otherwise it is locked
  // to the given value.
  FKHovedgruppe->setEnabled(TrimText(MainGroup).empty());
  f.Row("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedgruppe);
  EAndel = new TMyEdit(this);
  EAndel->setObjectName("EAndel");
  EAndel->setFixedWidth(f.CharWidth(8));
  EAndel->SetStr("33,333");
  f.Row("¦Andel av felt¦Part of fields¦Andel av felt¦¦", EAndel);
  const auto buttons =
      f.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [this] { reject(); }, 0, 0, "BtnCancel"},
                 {"OK", [this] { CheckAndAccept(); }, 0, 0, "BtnOK"}});
  BtnCancel = buttons[0];
  BtnOK = buttons[1];
  f.Finish();
}

std::int32_t TZadoProdPlanleggeringHentFelt::ProducerFp() const {
  const int i = ComboProdusent->currentIndex();
  // 0 means no producer is selected; it cannot be mistaken for an entry, since only numbers above
  // 0 are listed.
  return i >= 0 && i < static_cast<int>(producers_.size()) ? producers_[static_cast<std::size_t>(i)] : 0;
}

std::string TZadoProdPlanleggeringHentFelt::MainGroup() const { return TrimText(FKHovedgruppe->Text()); }

double TZadoProdPlanleggeringHentFelt::Percent() const {
  double v = 0;
  // Unreadable text gives 0, and the range is not tested here; that happens in CheckAndAccept.
  return ParseFloatText(TrimText(EAndel->GetStr()), v) ? v : 0;
}

bool TZadoProdPlanleggeringHentFelt::CheckAndAccept() {
  if (MainGroup().empty()) {
    LanMessageDlg(this, "¦Hovedgruppe mangler¦Main group missing¦¦", TMsgDlgType::Warning, mbOK);
    return false;
  }
  double v = 0;
  // Both limits are allowed: 1 and 100 pass, 0.5 does not. The figure is a percentage, so a
  // quarter is entered as 25.
  if (!ParseFloatText(TrimText(EAndel->GetStr()), v) || v < 1 || v > 100) {
    LanMessageDlg(this, LanText("¦Ugylding prosent¦Not valid percent¦¦") + " " + EAndel->GetStr(),
                  TMsgDlgType::Warning, mbOK);
    return false;
  }
  accept();
  return true;
}
