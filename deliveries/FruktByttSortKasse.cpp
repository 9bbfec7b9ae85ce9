#include "deliveries/FruktByttSortKasse.h"

#include <QPushButton>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

inline constexpr int kTagMemberFilled = 1015;

TMyLabel* RowLabel(QWidget* Parent, int Top, const char* Name, const std::string& Nb,
                   const std::string& En, const std::string& Nn) {
  auto* l = new TMyLabel(Nb, En, Nn, Parent);
  l->setObjectName(Name);
  l->SetLan(CurrentLan);
  l->setGeometry(8, Top + 3, 70, 17);
  return l;
}

TFKLookup* RowLookup(QWidget* Parent, int Top, const char* Name, const char* Category) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->SetTag(kTagMemberFilled);
  l->setGeometry(82, Top, 160, 22);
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

  LHovedGruppe = RowLabel(Panel1, 10, "LHovedGruppe", "Frukt", "Fruit", "Frukt");
  FKHovedGruppe = RowLookup(Panel1, 10, "FKHovedGruppe", "F1");
  LUnderGruppe = RowLabel(Panel1, 38, "LUnderGruppe", "Sort", "Sort", "Sort");
  FKUnderGruppe = RowLookup(Panel1, 38, "FKUnderGruppe", "F2|F1");
  LEnhet = RowLabel(Panel1, 66, "LEnhet", "Enhet", "Unit", "Eining");
  FKEnhet = RowLookup(Panel1, 66, "FKEnhet", "FI|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;

  LIkkeValgt = new TMyLabel("(Ikke valgt = ikke endre)", "(not selected = no change)",
                            "(Ikkje valgt = ikkje endre)", Panel1);
  LIkkeValgt->setObjectName("LIkkeValgt");
  LIkkeValgt->SetLan(CurrentLan);
  LIkkeValgt->setGeometry(82, 92, 290, 17);

  LInfo = new TMyLabel("Enhet er valgfri, og blir ikke oppdatert hvis den er utelatt",
                       "If unit is not selected, it will not be updated",
                       "Eining er valfri, og blir ikkje oppdatert om den er uteleten", Panel1);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  LInfo->SetLan(CurrentLan);
  LInfo->setGeometry(8, 116, 368, 34);

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  // A blank main group or variety keeps the dialog open.
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  // The controls keep the places set above; the base form would otherwise
  // move its buttons by its own design size, below the window's edge.
  AnchorAtCurrentSize(this);
}

void TFrukByttSortKasse::Preset(const std::string& MainGroup, const std::string& Variety) {
  FKHovedGruppe->SetItem(TrimText(MainGroup));
  FKUnderGruppe->SetMasterNameCode(TrimText(MainGroup));
  FKUnderGruppe->SetItem(TrimText(Variety));
  FKHovedGruppeFKChanged();
}

void TFrukByttSortKasse::FKHovedGruppeFKChanged() {
  // The unit list follows the main group from its next opening.
  FKEnhet->SetMasterNameCode(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
  FKEnhet->ClearItems();
}

void TFrukByttSortKasse::BtnOKClick() {
  if (StrIsBlank(FKHovedGruppe->Text())) {
    FKHovedGruppe->setFocus();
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
