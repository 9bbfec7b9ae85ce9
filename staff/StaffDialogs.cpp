/*
 * Builds three small modal dialogs and parses the times typed into them. Each constructor lays out
 * its rows with a TFormBuilder, fills in the start values and connects the signals that guard OK.
 * Typed times go through SplitHoursMinutes, and the two Parse functions then set their own upper
 * limit on the hours. The work-time dialog's OK check calls the same value methods that are
 * offered to the caller, so what passes the check also parses when read afterwards.
 */
#include "staff/StaffDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>
#include <string>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// Signs, blanks and empty text all fail, so std::stoi later gets nothing but digits. The cast is
// needed because isdigit is undefined for negative values, which bytes outside ASCII can be where
// char is signed.
bool AllDigits(const std::string& Text) {
  if (Text.empty()) return false;
  for (char c : Text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Hours and minutes of a text "h:mm", "h.mm", "hhmm" (four digits) or "h".
bool SplitHoursMinutes(const std::string& Typed, int& Hours, int& Minutes) {
  const std::string text = TrimText(Typed);
  std::string h, m;
  // A separator decides before the length does, so "7.30" is 7 hours 30 minutes although it has
  // four characters. The part after it is whole minutes, not a decimal fraction: "7.5" means 7:05.
  // "7:" fails on its empty minutes, and "12:30:15" on the second colon.
  const std::size_t sep = text.find_first_of(":.,");
  if (sep != std::string::npos) {
    h = text.substr(0, sep);
    m = text.substr(sep + 1);
  } else if (text.size() == 4) {
    h = text.substr(0, 2);
    m = text.substr(2);
  } else {
    // Without a separator only four digits are split, as "0730" into 7 and 30. "730" becomes 730
    // hours here and is turned down by the callers' hour limits.
    h = text;
    m = "0";
  }
  // The length limits keep std::stoi within the range of int, so a long row of digits gives false
  // instead of an exception.
  if (!AllDigits(h) || !AllDigits(m) || h.size() > 4 || m.size() > 2) return false;
  Hours = std::stoi(h);
  Minutes = std::stoi(m);
  return Minutes < 60;
}

// Turns minutes, which must not be negative, into text that the parsers accept: 480 gives "08:00"
// and 30 gives "00:30".
std::string ClockText(int Minutes) {
  const int h = Minutes / 60, m = Minutes % 60;
  return (h < 10 ? "0" : "") + std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
}

// The Bokmål text also serves as the third language's caption.
TMyCheck* Box(QWidget* Parent, const char* Name, const char* Bokmal, const char* English) {
  return NamedCheck(Parent, Name, Bokmal, English, Bokmal);
}

}  // namespace

// "07:30" gives 450 / 1440 = 0.3125. "24:00" is refused, since a time of day ends at 23:59. Value
// is left untouched on failure.
bool ParseClockText(const std::string& Text, double& Value) {
  int h = 0, m = 0;
  if (!SplitHoursMinutes(Text, h, m) || h > 23) return false;
  Value = (h * 60 + m) / 1440.0;
  return true;
}

// Unlike a time of day, a length may have 24 hours, so "24:00" gives 1440. A bare "30" means 30
// hours and fails; half an hour is typed "0:30".
bool ParseHoursMinutesText(const std::string& Text, int& Minutes) {
  int h = 0, m = 0;
  if (!SplitHoursMinutes(Text, h, m) || h > 24) return false;
  Minutes = h * 60 + m;
  return true;
}

// ---------------------------------------------------------------------------
// TAnsattDocDone

TAnsattDocDone::TAnsattDocDone(QWidget* Owner, const std::string& DocumentText)
    : TMyLanForm2(Owner) {
  setObjectName("AnsattDocDone");
  SetLanCaptions("Dokument gjennomgått", "Document done", "Dokument gjennomgått");
  TFormBuilder rows(Panel1);
  LDocument = NamedLabel(Panel1, "LDocument", DocumentText);
  rows.WideRow(LDocument);
  EUtfortAv = NamedEdit(Panel1, "EUtfortAv", rows.CharWidth(30));
  EUtfortAv->SetStr(CurrentUser.Name.get());
  EUtfortAv->setReadOnly(true);
  rows.Row("¦Utført av¦Done by¦Utført av¦¦", EUtfortAv);
  EKommentar = NamedEdit(Panel1, "EKommentar", rows.CharWidth(40));
  EKommentar->SetStr("");
  rows.Row("¦Kommentar¦Comment¦Kommentar¦¦", EKommentar);
  CBGjennomgatt = NamedCheck(Panel1, "CBGjennomgatt", "Dokumentet er gjennomgått",
                             "Document read and understood", "Dokumentet er gjennomgått");
  rows.WideRow(CBGjennomgatt);
  FitToRows();
  // OK only with the box ticked.
  BtnOK->SetUserLevel(-2);
  // The toggled signal comes only when the tick changes, so the starting state has to be set by
  // hand.
  BtnOK->setEnabled(false);
  connect(CBGjennomgatt, &QCheckBox::toggled, this, [this] { CheckedChanged(); });
}

void TAnsattDocDone::CheckedChanged() { BtnOK->setEnabled(CBGjennomgatt->isChecked()); }

// ---------------------------------------------------------------------------
// TAnsattChangeActivity

TAnsattChangeActivity::TAnsattChangeActivity(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("AnsattChangeActivity");
  SetLanCaptions("Endre aktivitet", "Change activity", "Endre aktivitet");
  TFormBuilder rows(Panel1);
  FKActivity = new TFKLookup(Panel1);
  FKActivity->setObjectName("FKActivity");
  FKActivity->SetFKCode("WT");
  FKActivity->setMinimumWidth(rows.CharWidth(24));
  rows.Row("¦Ny aktivitet¦New activity¦Ny aktivitet¦¦", FKActivity);
  FitToRows();
}

std::string TAnsattChangeActivity::Activity() const {
  // Trimmed before the cut, so that blanks in front do not use up part of the 30.
  return Utf8Left(TrimText(FKActivity->Text()), 30);
}

// ---------------------------------------------------------------------------
// TWorkSetWorkTime

TWorkSetWorkTime::TWorkSetWorkTime(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("WorkSetWorkTime");
  SetLanCaptions("Endre arbeid", "Change work", "Endre arbeid");
  TFormBuilder rows(Panel1);
  GroupActivity = rows.Group("¦Aktivitet¦Activity¦Aktivitet¦¦");
  QWidget* p = Panel1;
  // A box and its value on one line across the group.
  auto pair = [&](QWidget* BoxWidget, QWidget* Value) {
    auto* line = new QWidget(p);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    // The shared minimum width lines up the value fields below each other; the stretch at the end
    // keeps them next to their boxes.
    BoxWidget->setMinimumWidth(rows.CharWidth(24));
    // Both widgets were created on Panel1; adding them to this layout makes the line widget their
    // parent.
    h->addWidget(BoxWidget);
    h->addWidget(Value);
    h->addStretch(1);
    rows.WideRow(line);
  };
  // Start values are given in minutes, for times of day and lengths alike: 8 * 60 shows "08:00",
  // and a length of 30 shows "00:30".
  auto time = [&](const char* Name, int Minutes) {
    TMyEdit* e = NamedEdit(p, Name, rows.CharWidth(7));
    e->SetStr(ClockText(Minutes));
    return e;
  };
  CBDate = Box(p, "CBDate", "Sett dato", "Set Date");
  DDate = NamedDate(p, "DDate", rows.CharWidth(11));
  DDate->SetDayNumber(TodayDayNumber());
  pair(CBDate, DDate);
  CBStart = Box(p, "CBStart", "Sett start tid", "Set start time");
  EStart = time("EStart", 8 * 60);
  pair(CBStart, EStart);
  CBActivity = Box(p, "CBActivity", "Sett start aktivitet", "Set start activity");
  FKActivity = new TFKLookup(p);
  FKActivity->setObjectName("FKActivity");
  FKActivity->SetFKCode("WT");
  FKActivity->setMinimumWidth(rows.CharWidth(20));
  pair(CBActivity, FKActivity);
  CBEnd = Box(p, "CBEnd", "Sett slutt arbeidsdag", "Set end of work day");
  EEnd = time("EEnd", 16 * 60);
  pair(CBEnd, EEnd);
  CBLunch1Start = Box(p, "CBLunch1Start", "Sett lunch1 start", "Sett lunch1 start");
  ELunch1Start = time("ELunch1Start", 12 * 60);
  pair(CBLunch1Start, ELunch1Start);
  CBLunch1Length = Box(p, "CBLunch1Length", "Sett lunch1 lengd", "Sett lunch1 length");
  ELunch1Length = time("ELunch1Length", 30);
  pair(CBLunch1Length, ELunch1Length);
  CBLunch2Start = Box(p, "CBLunch2Start", "Sett lunch2 start", "Sett lunch2 start");
  ELunch2Start = time("ELunch2Start", 18 * 60);
  pair(CBLunch2Start, ELunch2Start);
  CBLunch2Length = Box(p, "CBLunch2Length", "Sett lunch2 lengd", "Sett lunch2 length");
  ELunch2Length = time("ELunch2Length", 0);
  pair(CBLunch2Length, ELunch2Length);
  rows.EndGroup();
  FitToRows();
  connect(BtnOK, &QPushButton::clicked, this, [this] { CheckOK(); });
}

void TWorkSetWorkTime::SetRecordCount(int Count) {
  const std::string n = std::to_string(Count);
  // The captions are given in all three languages, while the title is set directly in the current
  // one. For a count of 3 they read "3 poster" or "3 records".
  GroupActivity->SetCaptions(n + " poster", n + " records", n + " postar");
  GroupActivity->setTitle(QString::fromStdString(
      n + LanString(CurrentLan, "¦ poster¦ records¦ postar¦¦")));
}

// This and the five methods below parse the field whether or not its box is ticked, so a caller
// must test the box before using the value.
bool TWorkSetWorkTime::StartTime(double& Value) const {
  return ParseClockText(EStart->GetStr(), Value);
}
bool TWorkSetWorkTime::EndTime(double& Value) const { return ParseClockText(EEnd->GetStr(), Value); }
bool TWorkSetWorkTime::Lunch1Start(double& Value) const {
  return ParseClockText(ELunch1Start->GetStr(), Value);
}
bool TWorkSetWorkTime::Lunch2Start(double& Value) const {
  return ParseClockText(ELunch2Start->GetStr(), Value);
}
bool TWorkSetWorkTime::Lunch1Minutes(int& Minutes) const {
  return ParseHoursMinutesText(ELunch1Length->GetStr(), Minutes);
}
bool TWorkSetWorkTime::Lunch2Minutes(int& Minutes) const {
  return ParseHoursMinutesText(ELunch2Length->GetStr(), Minutes);
}

void TWorkSetWorkTime::CheckOK() {
  // Scratch targets only: the checks need the success flags, not the parsed values.
  double t = 0;
  int m = 0;
  struct TCheck {
    TMyCheck* box;
    TMyEdit* edit;
    bool ok;
  };
  // All six fields are parsed up front, in the order they stand in the dialog. The loop then stops
  // at the first ticked one that failed, so the user gets one message at a time; a bad text beside
  // an unticked box does not block OK.
  const TCheck checks[] = {
      {CBStart, EStart, StartTime(t)},           {CBEnd, EEnd, EndTime(t)},
      {CBLunch1Start, ELunch1Start, Lunch1Start(t)}, {CBLunch1Length, ELunch1Length, Lunch1Minutes(m)},
      {CBLunch2Start, ELunch2Start, Lunch2Start(t)}, {CBLunch2Length, ELunch2Length, Lunch2Minutes(m)},
  };
  for (const TCheck& c : checks) {
    if (!c.box->isChecked() || c.ok) continue;
    SetModalResult(mrNone);
    UiBridge().MessageDlg("¦Ugyldig tid (tt:mm)¦Not a valid time (hh:mm)¦Ugyldig tid (tt:mm)¦¦",
                          TMsgDlgType::Warning, mbOK);
    c.edit->setFocus();
    return;
  }
  // The date control judges its own content; a bad date moves the focus without a message.
  if (CBDate->isChecked() && !DDate->IsValid()) {
    SetModalResult(mrNone);
    DDate->setFocus();
    return;
  }
  SetModalResult(mrOk);
}

#include "moc_StaffDialogs.cpp"
