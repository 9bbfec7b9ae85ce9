#include "ui/forms/MainSubGroupDlg.h"

#include <algorithm>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

TMainSubGroupDlg::TMainSubGroupDlg(QWidget* Owner, const char* FormName)
    : TOverlappedEditForm(Owner) {
  setObjectName(FormName);
  const std::string caption = "¦Sett hovedgruppe/UnderGruppee¦Set main / sub groups";
  SetLanCaptions(LanString(1, caption), LanString(2, caption), LanString(3, caption));

  TFormBuilder rows(this);
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setFixedWidth(190);
  LHovedGruppe = rows.Row("¦Hovedgruppe¦Main Group¦¦", FKHovedGruppe);
  LHovedGruppe->setObjectName("LHovedGruppe");
  FKUnderGruppe = new TFKLookup(this);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2|F1");
  FKUnderGruppe->setFixedWidth(190);
  LUnderGruppe = rows.Row("¦Undergruppe¦Sub Group¦¦", FKUnderGruppe);
  LUnderGruppe->setObjectName("LUnderGruppe");
  // The sub groups offered are those of the chosen main group.
  FKHovedGruppe->FKSlave = FKUnderGruppe;

  rows.AddButtons({BtnCancel, BtnOK});
  BtnOK->SetCaptions("OK", "OK", "OK");
  BtnOK->setDefault(true);
  rows.Finish();
  resize(std::max(330, width()), height());
  SetFreeOnClose(false);
}

std::string TMainSubGroupDlg::MainGroup() const { return TrimText(FKHovedGruppe->Text()); }

std::string TMainSubGroupDlg::SubGroup() const { return TrimText(FKUnderGruppe->Text()); }

#include "moc_MainSubGroupDlg.cpp"
