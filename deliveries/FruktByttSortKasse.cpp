/*
 * Builds the dialog's three linked lookups and decides whether OK may close it. A change of main
 * group or variety runs through one handler that points the unit lookup at the main group shown.
 * Preset fills the lookups through the same handler, and the OK handler checks the two required
 * ones.
 */
#include "deliveries/FruktByttSortKasse.h"

#include <QGridLayout>
#include <QPushButton>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

inline constexpr int kTagMemberFilled = 1015;

TFKLookup* Lookup(QWidget* Parent, const char* Name, const char* Category) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->SetTag(kTagMemberFilled);
  l->setFixedWidth(160);
  return l;
}

}  // namespace

TFrukByttSortKasse::TFrukByttSortKasse(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("FrukByttSortKasse");
  SetLanCaptions("Bytt Sort/Kasse", "Swap Sort/Box", "Bytt Sort/Kasse");
  resize(400, 215);
  Panel1->setGeometry(8, 8, 384, 172);
  BtnCancel->move(8, 186);
  BtnOK->move(88, 186);

  // The three lookups with their captions, the notes below them.
  auto* grid = new QGridLayout(Panel1);
  FKHovedGruppe = Lookup(Panel1, "FKHovedGruppe", "F1");
  LHovedGruppe = AddCaptioned(grid, 0, 0, "¦Frukt¦Fruit¦Frukt¦¦", FKHovedGruppe, "LHovedGruppe");
  FKUnderGruppe = Lookup(Panel1, "FKUnderGruppe", "F2|F1");
  LUnderGruppe = AddCaptioned(grid, 1, 0, "Sort", FKUnderGruppe, "LUnderGruppe");
  FKEnhet = Lookup(Panel1, "FKEnhet", "FI|F1");
  LEnhet = AddCaptioned(grid, 2, 0, "¦Enhet¦Unit¦Eining¦¦", FKEnhet, "LEnhet");
  // Only the variety hangs on the main group through FKSlave; the unit lookup is kept in step by
  // the handler set below.
  FKHovedGruppe->FKSlave = FKUnderGruppe;

  LIkkeValgt = new TMyLabel("(Ikke valgt = ikke endre)", "(not selected = no change)",
                            "(Ikkje valgt = ikkje endre)", Panel1);
  LIkkeValgt->setObjectName("LIkkeValgt");
  LIkkeValgt->SetLan(CurrentLan);
  grid->addWidget(LIkkeValgt, 3, 1, 1, 2);

  LInfo = new TMyLabel("Enhet er valgfri, og blir ikke oppdatert hvis den er utelatt",
                       "If unit is not selected, it will not be updated",
                       "Eining er valfri, og blir ikkje oppdatert om den er uteleten", Panel1);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  LInfo->SetLan(CurrentLan);
  grid->addWidget(LInfo, 4, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  // Row 5 is empty and takes the spare height, so the lookups and notes stay together at the top
  // of the panel.
  grid->setRowStretch(5, 1);

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  // A blank main group or variety keeps the dialog open.
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  // The controls keep the places set above; the base form would otherwise
  // move its buttons by its own design size, below the window's edge.
  AnchorAtCurrentSize(this);
}

// The variety lookup gets its main group before its own item, so the item is set under the right
// group. The closing direct call updates the unit lookup whether or not SetItem raises
// OnFKChanged.
void TFrukByttSortKasse::Preset(const std::string& MainGroup, const std::string& Variety) {
  FKHovedGruppe->SetItem(TrimText(MainGroup));
  FKUnderGruppe->SetMasterNameCode(TrimText(MainGroup));
  FKUnderGruppe->SetItem(TrimText(Variety));
  FKHovedGruppeFKChanged();
}

void TFrukByttSortKasse::FKHovedGruppeFKChanged() {
  // The unit list follows the main group from its next opening.
  FKEnhet->SetMasterNameCode(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
  // Drops the units listed for the previous main group, which would otherwise still be offered.
  FKEnhet->ClearItems();
}

// Checks run in display order: with both lookups blank, focus goes to the main group, and the
// variety is reported only on a later OK. The unit is not checked.
void TFrukByttSortKasse::BtnOKClick() {
  if (StrIsBlank(FKHovedGruppe->Text())) {
    FKHovedGruppe->setFocus();
    // mrNone leaves the modal dialog without a result, so it stays open for the user to fill in
    // the blank.
    SetModalResult(mrNone);
    return;
  }
  if (StrIsBlank(FKUnderGruppe->Text())) {
    FKUnderGruppe->setFocus();
    SetModalResult(mrNone);
    return;
  }
  SetModalResult(mrOk);
}

#include "moc_FruktByttSortKasse.cpp"
