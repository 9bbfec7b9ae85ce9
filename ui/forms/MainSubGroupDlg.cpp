#include "ui/forms/MainSubGroupDlg.h"

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

TMainSubGroupDlg::TMainSubGroupDlg(QWidget* Owner, const char* FormName)
    : TOverlappedEditForm(Owner) {
  setObjectName(FormName);
  const std::string caption = "¦Sett hovedgruppe/UnderGruppee¦Set main / sub groups";
  SetLanCaptions(LanString(1, caption), LanString(2, caption), LanString(3, caption));
  constexpr int width = 330, height = 130;
  resize(width, height);

  LHovedGruppe = new TMyLabel("Hovedgruppe", "Main Group", "", this);
  LHovedGruppe->setObjectName("LHovedGruppe");
  LHovedGruppe->setGeometry(16, 19, 100, 17);
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setGeometry(120, 16, 190, 21);

  LUnderGruppe = new TMyLabel("Undergruppe", "Sub Group", "", this);
  LUnderGruppe->setObjectName("LUnderGruppe");
  LUnderGruppe->setGeometry(16, 51, 100, 17);
  FKUnderGruppe = new TFKLookup(this);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2|F1");
  FKUnderGruppe->setGeometry(120, 48, 190, 21);
  // The sub groups offered are those of the chosen main group.
  FKHovedGruppe->FKSlave = FKUnderGruppe;

  BtnCancel->setGeometry(8, height - 33, 92, 25);
  BtnOK->setGeometry(104, height - 33, 92, 25);
  BtnOK->SetCaptions("OK", "OK", "OK");
  BtnOK->setDefault(true);
  SetFreeOnClose(false);
}

std::string TMainSubGroupDlg::MainGroup() const { return TrimText(FKHovedGruppe->Text()); }

std::string TMainSubGroupDlg::SubGroup() const { return TrimText(FKUnderGruppe->Text()); }
