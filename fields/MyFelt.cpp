#include "fields/MyFelt.h"

#include "fields/FeltGroupDlg.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

TdBFelt* dBFelt = nullptr;

TdBFelt::TdBFelt(TEntityWindow* Owner) : TdbView(Owner, "Felt", FeltRecordSize) {
  Caption1 = "¦Felt¦Field¦¦";
  Caption2 = "¦Felt¦Fields¦¦";
}

void TdBFelt::ChangeGroupsOnSelected(QWidget* Owner, TView& View) {
  const std::string caption = "¦Sett hovedgruppe/UnderGruppee¦Set main / sub groups";
  if (!View.RequireSelection(LanText(caption))) return;
  TFeltGroupDlg dlg(Owner);
  if (dlg.ShowModal() != mrOk) return;
  SetGroupsOnSelected(View, dlg.MainGroup(), dlg.SubGroup());
}

std::int32_t TdBFelt::SetGroupsOnSelected(TView& View, const std::string& Main,
                                          const std::string& Sub) {
  std::int32_t changed = 0;
  std::int32_t line = -1, fp = 0;
  while (View.NextSelectedFp(line, fp)) {
    TFeltRecord rec{};
    if (fp <= 0 || !ReadAndCheckLock(fp, &rec)) continue;
    rec.Hovedgruppe.set(Main);
    rec.Undergruppe.set(Sub);
    std::string text;
    if (SaveRecord(&rec, View.ViewCtl.OversiktNr, text, 3)) {
      View.SetLine(line, text, fp);
      ++changed;
    } else {
      UnlockRecord(&rec);
    }
  }
  return changed;
}
