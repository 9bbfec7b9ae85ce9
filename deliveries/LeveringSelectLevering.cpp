#include "deliveries/LeveringSelectLevering.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <cmath>

#include "deliveries/MyLevering.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

TMyBitBtn* DialogButton(QWidget* Parent, const char* Name, const char* Bokmal, const char* English,
                        std::int32_t Result, int Level) {
  // A dialog button: the one with the focus answers Enter.
  auto* b = new TMyBitBtn(Bokmal, English, "", Parent);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  b->SetModalResult(Result);
  b->SetUserLevel(Level);
  return b;
}

}  // namespace

TLeveringSelectLevering::TLeveringSelectLevering(QWidget* Owner)
    : TMyLanForm(Owner), levering_(std::make_unique<TLeveringRecord>()) {
  setObjectName("LeveringSelectLevering");
  SetLanCaptions("Velg levering", "Select delivery", "Vel levering");
  // The note number and "Hent", then what the dialog shows of the delivery
  // found, each with its caption; the buttons below.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 10, 12, 10);
  ELevNr = NamedEdit(this, "ELevNr", 100, eInt);
  ELevNr->SetAllowNegative(false);
  BtnGetLevering = DialogButton(this, "BtnGetLevering", "Hent", "Get", mrNone, 3);
  auto* number = new QHBoxLayout;
  number->addWidget(ELevNr);
  number->addWidget(BtnGetLevering);
  number->addStretch(1);
  grid->addWidget(NamedLabel(this, "LLevNr", "Følgebrev Nr", "Delivery note No", "Følgjebrev Nr"),
                  0, 0);
  grid->addLayout(number, 0, 1);
  auto lookup = [this](const char* Name, const char* Category) {
    auto* l = new TFKLookup(this);
    l->setObjectName(Name);
    l->SetFKCode(Category);
    l->setFixedWidth(180);
    return l;
  };
  FKHovedGruppe = lookup("FKHovedGruppe", "F1");
  AddCaptioned(grid, 1, 0, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedGruppe, "LHovedGruppe");
  FKUnderGruppe = lookup("FKUnderGruppe", "F2");
  AddCaptioned(grid, 2, 0, "¦Undergruppe¦Sub group¦Undergruppe¦¦", FKUnderGruppe, "LUnderGruppe");
  DDatoInn = NamedDate(this, "DDatoInn", 100);
  AddCaptioned(grid, 3, 0, "¦Inn på lager¦Into store¦Inn på lager¦¦", DDatoInn, "LDatoInn");
  ENr = NamedEdit(this, "ENr", 70);
  AddCaptioned(grid, 4, 0, "¦Nummer¦Number¦Nummer¦¦", ENr, "LNr");
  ENavn = NamedEdit(this, "ENavn", 270);
  AddCaptioned(grid, 5, 0, "¦Navn¦Name¦Namn¦¦", ENavn, "LNavn");
  FKSalgOrg = lookup("FKSalgOrg", "SS");
  AddCaptioned(grid, 6, 0, "¦Salgsorg.¦Sales org.¦Salsorg.¦¦", FKSalgOrg, "LSalgOrg");
  for (int row = 1; row <= 6; ++row)
    if (QLayoutItem* item = grid->itemAtPosition(row, 1)) item->setAlignment(Qt::AlignLeft);

  // What the dialog shows of the delivery is not typed.
  for (QWidget* w : std::initializer_list<QWidget*>{FKHovedGruppe, FKUnderGruppe, DDatoInn, ENr, FKSalgOrg, ENavn}) {
    SetTagOf(w, ReadOnlyTag);
    if (auto* e = qobject_cast<TMyEdit*>(w))
      e->SetEditable(false);
    else
      w->setEnabled(false);
  }

  CloseBtn = DialogButton(this, "CloseBtn", "&Avbryt", "&Cancel", mrCancel, 0);
  BtnSelect = DialogButton(this, "BtnSelect", "Velg", "Select", mrOk, 3);
  BtnRemove = DialogButton(this, "BtnRemove", "Fjern", "Remove", mrRemove, 3);
  auto* buttons = new QHBoxLayout;
  for (QWidget* b : {CloseBtn, BtnSelect, BtnRemove}) buttons->addWidget(b);
  buttons->addStretch(1);
  grid->setRowStretch(7, 1);
  grid->addLayout(buttons, 8, 0, 1, 2);
  resize(420, 236);

  connect(BtnGetLevering, &QPushButton::clicked, this, [this] { BtnGetLeveringClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  connect(BtnSelect, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { SetModalResult(mrRemove); });
  // While the number is being typed, Enter fetches instead of choosing.
  connect(ELevNr, &QLineEdit::textChanged, this, [this] { UpdateDefaultButton(); });
  AnchorAtCurrentSize(this);
}

TLeveringSelectLevering::~TLeveringSelectLevering() = default;

void TLeveringSelectLevering::UpdateDefaultButton() {
  const bool fetching = ELevNr->hasFocus();
  BtnGetLevering->setDefault(fetching);
  BtnSelect->setDefault(!fetching);
}

void TLeveringSelectLevering::ShowByFp(std::int32_t Fp) {
  chosenFp_ = 0;
  if (Fp > 0 && dBLevering && dBLevering->GetRecord(Fp, levering_.get()))
    chosenFp_ = Fp;
  else if (dBLevering)
    dBLevering->InitRecord(levering_.get());
  else
    *levering_ = TLeveringRecord{};
  ELevNr->SetStr(chosenFp_ > 0 ? std::to_string(levering_->LeveringNr) : std::string());
  ShowDelivery();
}

void TLeveringSelectLevering::ShowDelivery() {
  const TLeveringRecord& l = *levering_;
  if (l.DatoInn >= 1)
    DDatoInn->SetDayNumber(static_cast<std::int32_t>(std::floor(l.DatoInn)));
  else
    DDatoInn->SetDateText("");
  FKHovedGruppe->SetItem(l.Hovedgruppe.get());
  FKUnderGruppe->SetItem(l.Undergruppe.get());
  ENr->SetStr(chosenFp_ > 0 ? std::to_string(l.MedlemNr) : std::string());
  ENavn->SetStr(l.ProdusentNavn.get());
  FKSalgOrg->SetItem(l.SalgsOrg.get());
}

void TLeveringSelectLevering::BtnGetLeveringClick() {
  // A number pasted with letters in it is reported, not searched as 0; the
  // delivery shown stays chosen.
  if (!ELevNr->HoldsNumber()) {
    ELevNr->ReportNotNumber();
    return;
  }
  chosenFp_ = 0;
  const std::int32_t number = ELevNr->GetInt();
  if (number <= 0 || !dBLevering) return;
  const std::int32_t today = TodayDayNumber();
  // Nearest the pallet's day first, then ever further back; each period
  // ends ten days after its day.
  const struct {
    bool fromReference;
    std::int32_t back;
  } periods[] = {{true, 90}, {false, 90}, {true, 182}, {false, 182}, {true, 365}, {false, 365}};
  std::int32_t fp = 0, count = 0;
  for (const auto& p : periods) {
    const std::int32_t day = p.fromReference ? ReferenceDay : today;
    fp = dBLevering->FindLeveringByNr(0, number, day - p.back, day + 10, count);
    if (fp > 0 || count > 1) break;
  }
  if (count > 1) {
    std::int32_t picked = 0;
    if (!dBLevering->ChooseLeveringByNr(this, 0, number, today - 365, today, picked)) return;
    fp = picked;
  }
  if (fp <= 0) {
    UiBridge().MessageDlg("Levering ikkje funnen i fp " + std::to_string(fp), TMsgDlgType::Error, mbOK);
    fp = 0;
  }
  ShowByFp(fp);
  // The number typed stays when nothing was found.
  if (fp <= 0) ELevNr->SetStr(std::to_string(number));
  BtnSelect->setFocus();
  UpdateDefaultButton();
}

void TLeveringSelectLevering::FormShow() {
  TMyLanForm::FormShow();
  if (chosenFp_ > 0 && ELevNr->GetStr().empty()) ELevNr->SetStr(std::to_string(levering_->LeveringNr));
  UpdateDefaultButton();
}

std::int32_t SelectLeveringForPallet(QWidget* Owner, std::int32_t ReferenceDay, std::int32_t CurrentFp, int Left,
                                     int Top, TLeveringRecord& Chosen) {
  TLeveringSelectLevering dialog(Owner);
  dialog.SetFreeOnClose(false);
  dialog.ReferenceDay = ReferenceDay;
  dialog.ShowByFp(CurrentFp);
  dialog.move(Left, Top);
  const std::int32_t result = dialog.ShowModal();
  if (result == LeveringSelectChosen && dialog.ChosenFp() > 0) {
    Chosen = dialog.Levering();
    return LeveringSelectChosen;
  }
  if (result == LeveringSelectRemoved) return LeveringSelectRemoved;
  return LeveringSelectCancelled;
}

void RegisterLeveringSelectLeveringForLayout() {
  RegisterForm("TLeveringSelectLevering", [](QWidget* Owner) -> QWidget* {
    auto* f = new TLeveringSelectLevering(Owner);
    f->ELevNr->SetStr("1042");
    f->ENr->SetStr("101");
    f->ENavn->SetStr("Nordgard, Kari");
    return f;
  });
}

#include "moc_LeveringSelectLevering.cpp"
