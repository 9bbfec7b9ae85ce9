/*
 * Runs a keypad dialog that turns a typed number into a confirmed employee. Digits from the keypad
 * or the keyboard gather in ENr, GetEmployee looks the number up through dBAnsatt, and a hit shows
 * the name and enables OK. Typing, keypad and delete each drop an earlier hit, so OK does not
 * outlast the number it was given for. Focus follows the same path, from BtnHent to BtnOK, and the
 * result is read with EmployeeNo and Activity.
 */
#include "staff/work/AnsattLoggInnUtManual.h"

#include <QGridLayout>

#include <memory>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

TAnsattLoggInnUtManual::TAnsattLoggInnUtManual(QWidget* Owner, TMode Mode,
                                               const std::string& Activity)
    : TMyLanForm2(Owner), mode_(Mode) {
  setObjectName("AnsattLoggInnUtManual");
  if (Mode == TMode::LogIn)
    SetLanCaptions("Logg inn manuelt", "Manual login", "Logg inn manuelt");
  else
    SetLanCaptions("Logg ut manuelt", "Manual logout", "Logg ut manuelt");
  TFormBuilder rows(Panel1);
  ENr = new TMyEdit(Panel1);
  ENr->setObjectName("ENr");
  ENr->SetDataType(eInt);
  rows.Row("¦Ansattnr¦Number¦Ansattnr¦¦", ENr);
  ENavn = new TMyEdit(Panel1);
  ENavn->setObjectName("ENavn");
  ENavn->setReadOnly(true);
  ENavn->setMinimumWidth(rows.CharWidth(28));
  rows.Row("¦Navn¦Name¦Namn¦¦", ENavn);
  FKAktivitet = new TFKLookup(Panel1);
  FKAktivitet->setObjectName("FKAktivitet");
  FKAktivitet->SetFKCode("WT");
  FKAktivitet->SetItem(Activity);
  TMyLabel* activityLabel = rows.Row("¦Aktivitet¦Activity¦Aktivitet¦¦", FKAktivitet);
  // Logging out takes no activity: the row goes and the dialog is lower.
  if (Mode == TMode::LogOut) {
    if (activityLabel) activityLabel->setVisible(false);
    // The field is hidden, not left out, so Activity() still has a widget to read in this mode.
    FKAktivitet->setVisible(false);
  }

  auto* pad = new QWidget(Panel1);
  auto* grid = new QGridLayout(pad);
  for (int k = 1; k <= 10; ++k) {
    // Counting to 10 puts the zero last, since 10 % 10 is 0.
    const std::string digit = IntText(k % 10);
    auto* b = new TMyBitBtn(digit, digit, digit, pad);
    b->setObjectName(QString::fromStdString("BtnKey" + digit));
    b->setMinimumSize(48, 40);
    Keys.push_back(b);
    // Three keys to a row: 5 lands in row 1, column 1, and 0 in row 3, column 1, with delete to
    // its right.
    grid->addWidget(b, k <= 9 ? (k - 1) / 3 : 3, k <= 9 ? (k - 1) % 3 : 1);
    connect(b, &QPushButton::clicked, this, [this, digit] { KeyPressed(digit); });
  }
  BtnSlett = new TMyBitBtn("Slett", "Delete", "Slett", pad);
  BtnSlett->setObjectName("BtnSlett");
  grid->addWidget(BtnSlett, 3, 2);
  connect(BtnSlett, &QPushButton::clicked, this, [this] {
    // setText does not raise textEdited, so the hit and the name are cleared here by hand, as in
    // KeyPressed.
    ENr->setText(QString::fromStdString(DropLastChar(ENr->GetStr())));
    SetFound(false);
    ENavn->clear();
    BtnHent->setFocus();
  });
  rows.WideRow(pad);
  BtnHent = new TMyBitBtn("Hent ansatt", "Get worker", "Hent ansatt", Panel1);
  BtnHent->setObjectName("BtnHent");
  rows.Row("", {BtnHent});
  connect(BtnHent, &QPushButton::clicked, this, [this] { GetEmployee(); });

  if (Mode == TMode::LogIn) {
    BtnOK->SetCaptions("Logg inn", "Log in", "Logg inn");
    BtnOK->setStyleSheet("color: green; font-weight: bold;");
  } else {
    BtnOK->SetCaptions("Logg ut", "Log out", "Logg ut");
    BtnOK->setStyleSheet("color: red; font-weight: bold;");
  }
  BtnOK->SetLan(CurrentLan);
  BtnOK->setDefault(false);
  BtnHent->setDefault(true);
  SetFound(false);
  // A changed number must be looked up again before OK.
  connect(ENr, &QLineEdit::textEdited, this, [this] {
    SetFound(false);
    ENavn->clear();
  });
  FitToRows();
  ENr->setFocus();
}

std::int32_t TAnsattLoggInnUtManual::EmployeeNo() const {
  std::int32_t nr = 0;
  return ParseIntText(TrimText(ENr->GetStr()), nr) ? nr : 0;
}

// Trimming comes before the cut, so leading blanks use up none of the 30.
std::string TAnsattLoggInnUtManual::Activity() const {
  return Utf8Left(TrimText(FKAktivitet->Text()), 30);
}

void TAnsattLoggInnUtManual::FormShow() {
  TMyLanForm2::FormShow();
  // Puts OK back in step with found_, whatever the base's FormShow did to the button.
  SetFound(found_);
}

void TAnsattLoggInnUtManual::SetFound(bool Found) {
  found_ = Found;
  BtnOK->setEnabled(Found);
}

void TAnsattLoggInnUtManual::KeyPressed(const std::string& Caption) {
  ENr->setText(ENr->text() + QString::fromStdString(Caption));
  SetFound(false);
  ENavn->clear();
  BtnHent->setFocus();
}

void TAnsattLoggInnUtManual::GetEmployee() {
  const std::string typed = TrimText(ENr->GetStr());
  auto a = std::make_unique<TAnsattRecord>();
  const std::int32_t nr = EmployeeNo();
  // The tests run left to right: no number or no table skips the read and ends in the same "not
  // found" box as an unknown number.
  if (nr > 0 && dBAnsatt && dBAnsatt->ReadByEmployeeNo(nr, false, *a)) {
    ENavn->SetStr(a->ForNavn.get() + " " + a->EtterNavn.get());
    SetFound(true);
    // Must follow SetFound(true), as a disabled button cannot take the focus.
    BtnOK->setFocus();
    return;
  }
  LanMessageDlg(this,
                LanText("¦Ansatt nummer¦Employe number¦Ansatt nummer¦¦") + " " + typed + " " +
                    LanText("¦ikke funnet¦not found¦ikkje funnen¦¦"),
                TMsgDlgType::Error, mbOK);
  ENavn->clear();
  SetFound(false);
}

#include "moc_AnsattLoggInnUtManual.cpp"
