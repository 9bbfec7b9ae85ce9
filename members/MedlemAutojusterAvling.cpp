/*
 * Asks for the settings of an adjustment of the members' expected yield: main group, range of
 * years, date limit and mode. The dialog calculates and stores nothing itself; it closes with
 * accept or reject, and the caller then reads the choices through the getters, which take them
 * straight from the controls. The mode steers the rest, since it decides the caption of the start
 * button and whether the date check box is shown and counts.
 */
#include "members/MedlemAutojusterAvling.h"

#include <QComboBox>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

TMedlemAutojusterAvling::TMedlemAutojusterAvling(QWidget* Owner, const std::string& MainGroup,
                                                 std::int32_t YearFrom, std::int32_t YearTo,
                                                 std::int32_t Day)
    : TMyLanForm(Owner) {
  setObjectName("MedlemAutojusterAvling");
  SetLanCaptions("Automatisk justering av avlingsnivå", "Adjust expected field yield",
                 "Automatisk justering av avlingsnivå");
  TFormBuilder f(this);

  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setMinimumWidth(f.CharWidth(20));
  FKHovedGruppe->SetItem(MainGroup);
  f.Row("Hovedgruppe", FKHovedGruppe);

  // The years from ten years back to this year.
  ComboFra = new QComboBox(this);
  ComboFra->setObjectName("ComboFra");
  FillYearCombo(0, 0, ComboFra, YearFrom, false);
  ComboTil = new QComboBox(this);
  ComboTil->setObjectName("ComboTil");
  FillYearCombo(0, 0, ComboTil, YearTo, false);
  auto* til = new TMyLabel(this);
  til->SetLanCaptions("til");
  til->SetLan(CurrentLan);
  f.Row("Snitt regnes fra", {ComboFra, til, ComboTil});

  EDato = new TMyDate(this);
  EDato->setObjectName("EDato");
  EDato->SetDayNumber(Day);
  f.Row("Endre felt som ikke er oppdatert  etter", EDato);

  ComboModus = new QComboBox(this);
  ComboModus->setObjectName("ComboModus");
  // Mode() returns the index in this list, so the order of the texts must match the Mode
  // constants.
  for (const char* mode : {"Regn ut nytt snitt", "Backup snittverdi", "Restore snittverdi"})
    ComboModus->addItem(QString::fromUtf8(mode));
  // Backup is preselected, so pressing the start button without choosing a mode does not ask for a
  // new average or a restore.
  ComboModus->setCurrentIndex(ModeBackup);
  f.Row("Modus", ComboModus);

  CSetDato = new TMyCheck("Set dato oppdatert", "Set dato oppdatert", "Set dato oppdatert", this);
  CSetDato->setObjectName("CSetDato");
  CSetDato->SetLan(CurrentLan);
  f.WideRow(CSetDato);

  const auto buttons =
      f.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [this] { reject(); }, 0, 0, "BtnCancel"},
                 {"¦Juster¦Adjust¦Juster¦¦", [this] { accept(); }, 0, 0, "BtnStart"}});
  // The buttons come back in the order they were listed above; swapping the entries would swap
  // these pointers.
  BtnCancel = buttons[0];
  BtnStart = buttons[1];
  f.Finish();
  connect(ComboModus, &QComboBox::currentIndexChanged, this, [this] { ModeChanged(); });
  // The preselection was made before the signal was connected, so the caption and the check box
  // are brought into line by hand here.
  ModeChanged();
}

// Brings the start button and the date check box into line with the chosen mode. Hiding the check
// box does not clear it, so a tick returns when the user goes back to the new average.
void TMedlemAutojusterAvling::ModeChanged() {
  const int mode = Mode();
  CSetDato->setVisible(mode == ModeNewAverage);
  if (mode == ModeNewAverage)
    BtnStart->SetLanCaptions("¦Juster¦Adjust¦Juster¦¦");
  else if (mode == ModeBackup)
    BtnStart->SetLanCaptions("Backup");
  else
    BtnStart->SetLanCaptions("Restore");
  // The new captions are followed by SetLan so that the button shows the one for the current
  // language.
  BtnStart->SetLan(CurrentLan);
}

std::string TMedlemAutojusterAvling::MainGroup() const {
  // Trimmed before the cut, so leading blanks do not use up the 30 allowed.
  return Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
}
// Both years are returned as chosen; the dialog does not check that the first comes before the
// second.
std::int32_t TMedlemAutojusterAvling::YearFrom() const { return ComboInt(ComboFra); }
std::int32_t TMedlemAutojusterAvling::YearTo() const { return ComboInt(ComboTil); }
std::int32_t TMedlemAutojusterAvling::Day() const { return EDato->GetDayNumber(); }
int TMedlemAutojusterAvling::Mode() const { return ComboModus->currentIndex(); }
// The mode is tested too because a hidden check box keeps its tick. Ticking it under the new
// average and then switching to backup gives false.
bool TMedlemAutojusterAvling::SetDateUpdated() const {
  return Mode() == ModeNewAverage && CSetDato->isChecked();
}

#include "moc_MedlemAutojusterAvling.cpp"
