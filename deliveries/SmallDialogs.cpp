/*
 * Builds two small OK/Cancel dialogs, one for the in-store date of deliveries and one for a store
 * room and position, and registers them together with two other dialogs. Neither stores anything
 * itself: after OK the caller reads the choice back through Valg and SelectedDay, or RoomCode and
 * Position, which look straight at the controls. Each OK handler checks the input first and sets
 * mrNone when it is not valid, so the values are to be relied on only after mrOk.
 */
#include "deliveries/SmallDialogs.h"

#include "deliveries/FruktByttSortKasse.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <system_error>

#include "deliveries/LeveringSetPrisGrupper.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

// ---------------------------------------------------------------------------
// TLeveringInnPaLagerDato

TLeveringInnPaLagerDato::TLeveringInnPaLagerDato(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("LeveringInnPaLagerDato");
  resize(340, 196);
  Panel1->setGeometry(8, 8, 324, 150);
  BtnCancel->move(8, 164);
  BtnOK->move(88, 164);

  GDato = new TMyGroup("Dato inn på lager settes til", "Set date into store", "", Panel1);
  GDato->setObjectName("GDato");
  GDato->SetLan(CurrentLan);
  (new QVBoxLayout(Panel1))->addWidget(GDato);
  // The three choices one below the other, the date beside "Valgt dato".
  auto* choices = new QGridLayout(GDato);

  RDateCreated = new TMyRadio("Følgebrevs dato", "Delivery date", "", GDato);
  RDateSelected = new TMyRadio("Valgt dato", "Selected date", "", GDato);
  RDateZero = new TMyRadio("Ingen dato (ikke på lager)", "No date (not into store)", "", GDato);
  TMyRadio* radios[] = {RDateCreated, RDateSelected, RDateZero};
  const char* names[] = {"RDateCreated", "RDateSelected", "RDateZero"};
  for (int i = 0; i < 3; ++i) {
    radios[i]->setObjectName(names[i]);
    radios[i]->SetLan(CurrentLan);
    choices->addWidget(radios[i], i, 0);
    // Connected while EDato is still unset, which works because no button is checked until the
    // date exists; checking one earlier would make RadioChanged use an uninitialised pointer.
    connect(radios[i], &QRadioButton::toggled, this, [this] { RadioChanged(); });
  }
  // The date sits on the row of "Valgt dato" and counts only with it.
  EDato = NamedDate(GDato, "EDato", 100);
  // Row 1 is the row of RDateSelected in the loop above, so the two must move together. The empty
  // column 2 and row 3 take the spare space and keep the choices at the top left.
  choices->addWidget(EDato, 1, 1);
  choices->setColumnStretch(2, 1);
  choices->setRowStretch(3, 1);
  EDato->SetDayNumber(TodayDayNumber());

  RDateCreated->setChecked(true);
  RadioChanged();
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  AnchorAtCurrentSize(this);
}

void TLeveringInnPaLagerDato::RadioChanged() { EDato->setEnabled(RDateSelected->isChecked()); }

// The delivery date is the fallback: it is returned for RDateCreated and also if no button is
// checked.
TInnPaLagerValg TLeveringInnPaLagerDato::Valg() const {
  if (RDateSelected->isChecked()) return TInnPaLagerValg::SelectedDate;
  if (RDateZero->isChecked()) return TInnPaLagerValg::NoDate;
  return TInnPaLagerValg::DeliveryDate;
}

// Gives the day in EDato whichever button is checked, so it has a meaning only when Valg returns
// SelectedDate.
std::int32_t TLeveringInnPaLagerDato::SelectedDay() const { return EDato->GetDayNumber(); }

void TLeveringInnPaLagerDato::BtnOKClick() {
  // The date is checked only when it is going to be used; with the other two choices an invalid
  // date does not stop OK.
  if (Valg() == TInnPaLagerValg::SelectedDate && !EDato->IsValid()) {
    // Kept open before the message, so that the dialog does not close
    // while the message waits.
    SetModalResult(mrNone);
    EDato->CheckDate();
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TLeverEditRom

namespace {
inline constexpr int kRoomCodeLength = 12;

// A whole number and nothing else (a sign allowed); blank is 0.
bool ParsePosition(const std::string& Text, std::int32_t& Value) {
  // Set before the parsing, so that blank text and a number outside 32 bits both leave 0; only the
  // return value tells them apart.
  Value = 0;
  const std::string t = TrimText(Text);
  if (t.empty()) return true;
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over. "+7"
  // gives 7, and "+" alone fails because no digits are left.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  const char* last = t.data() + t.size();
  const auto [end, error] = std::from_chars(first, last, Value);
  // Both tests are needed: "12a" parses as 12 without an error, but stops before the end and is
  // refused.
  return error == std::errc() && end == last;
}
}  // namespace

TLeverEditRom::TLeverEditRom(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("LeverEditRom");
  SetLanCaptions("Ny lagerposisjon", "New store position", "");
  resize(300, 130);
  Panel1->setGeometry(8, 8, 284, 84);
  BtnCancel->move(8, 98);
  BtnOK->move(88, 98);

  // The room and the position, each with its caption.
  auto* rows = new QGridLayout(Panel1);
  FKRom1 = new TFKLookup(Panel1);
  FKRom1->setObjectName("FKRom1");
  FKRom1->SetFKCode("RM");
  FKRom1->SetTag(1);
  FKRom1->setFixedWidth(170);
  LRom1 = AddCaptioned(rows, 0, 0, "¦Rom¦Room¦¦", FKRom1, "LRom1");
  EPos1 = NamedEdit(Panel1, "EPos1", 80, eInt);
  EPos1->SetTag(1);
  LPos1 = AddCaptioned(rows, 1, 0, "¦Posisjon¦Position¦¦", EPos1, "LPos1");
  rows->setColumnStretch(2, 1);

  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  AnchorAtCurrentSize(this);
}

std::string TLeverEditRom::RoomCode() const {
  return Utf8Left(TrimText(FKRom1->Text()), kRoomCodeLength);
}

// Text that is not a whole number gives 0, the same as blank; BtnOKClick refuses such text, so
// after OK a 0 means blank or a typed zero.
std::int32_t TLeverEditRom::Position() const {
  std::int32_t value = 0;
  return ParsePosition(EPos1->GetStr(), value) ? value : 0;
}

void TLeverEditRom::BtnOKClick() {
  std::int32_t value = 0;
  if (!ParsePosition(EPos1->GetStr(), value)) {
    // Set before the message for the same reason as in the date dialog: the dialog must not close
    // while the message waits.
    SetModalResult(mrNone);
    UiBridge().MessageDlg("¦Posisjon må være et heltall¦The position must be a whole number¦¦",
                          TMsgDlgType::Warning, mbOK);
    EPos1->setFocus();
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------

void RegisterDeliveryDialogFormsForLayout() {
  // Each entry holds a function that makes the dialog when it is asked for; nothing is built here.
  // The price-group dialog needs constructor arguments, so its entry supplies fixed ones.
  RegisterForm(
      "LeveringInnPaLagerDato",
      [](QWidget* Owner) { return new TLeveringInnPaLagerDato(Owner); },
      "The in-store date of the selected deliveries");
  RegisterForm(
      "LeverEditRom", [](QWidget* Owner) { return new TLeverEditRom(Owner); },
      "The store room and position of the selected deliveries");
  RegisterForm(
      "LeveringSetPrisGrupper",
      [](QWidget* Owner) { return new TLeveringSetPrisGrupper(Owner, 100, 0, 0, "EPLE"); },
      "The price groups of the selected home-packed deliveries");
  RegisterForm(
      "FrukByttSortKasse", [](QWidget* Owner) { return new TFrukByttSortKasse(Owner); },
      "The variety and unit swap of the selected deliveries");
}

#include "moc_SmallDialogs.cpp"
