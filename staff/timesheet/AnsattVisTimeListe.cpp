/*
 * Prints timesheets for a list of employees, either together in one document or as one PDF each
 * that goes out by e-mail. Both ways lead through PrintTimesheet, which writes one employee at the
 * report's current position: first the day lines, then the days to check, then the overtime
 * summary. The period choosers and the layout radio are read when a button is pressed, so they
 * apply to the whole run. Mailing gathers its errors into one text and the attached files in
 * mailed_, and goes on to the next employee after a failure.
 */
#include "staff/timesheet/AnsattVisTimeListe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "platform/net/SmtpMail.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/ServerFunctions.h"
#include "ui/output/SettingsSmtp.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "records/staff/WorkSummaryRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/WorkCalc.h"
#include "staff/timesheet/TimesheetCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/output/mapimail.h"
#include "ui/print/Print.h"

TAnsattVisTimeListe::TAnsattVisTimeListe(QWidget* Owner, std::vector<std::int32_t> Employees)
    : TMyOverlappedForm(Owner), employees_(std::move(Employees)) {
  setObjectName("AnsattVisTimeListe");
  SetLanCaptions("Timelister", "Timesheets", "Timelister");
  auto* top = new QFrame(this);
  TFilterRow bar(top, "PeriodBar", 4, 760);
  // No callback is given, since this form shows no list that must be reloaded; the period is
  // simply read when printing starts.
  Period.Build(bar, this, nullptr);
  bar.NextLine();
  const auto radios =
      bar.Radios({{"RBSimple", "¦Enkel timeliste (stående)¦Simple timesheet (portrait)¦¦"},
                  {"RBOvertime", "¦Med alle overtider (liggende)¦With overtime (landscape)¦¦"}});
  RBSimple = radios[0];
  RBOvertime = radios[1];
  bar.NextLine();
  BtnPdf = bar.Button("BtnPdf", "Lag PDF", "Make PDF", "Lag PDF");
  BtnMail = bar.Button("BtnMail", "Send epost", "Send email", "Send epost");
  BtnMail->setToolTip(QString::fromStdString(
      LanText("¦Send timeliste til hvert mannskap¦Send timesheet to each crew member¦¦")));
  CBPreview = bar.Check("CBPreview", "Forhåndsvis epost", "Preview email", "Førehandsvis epost");
  // Preview is the starting choice, so mail goes directly through the SMTP server only after the
  // user has unticked the box.
  CBPreview->setChecked(true);
  bar.Finish();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  top->setMinimumSize(770, 100);
  connect(BtnPdf, &QPushButton::clicked, this, [this] { MakePdf(); });
  // The returned error text can be dropped here because SendMail shows it in a dialog itself.
  connect(BtnMail, &QPushButton::clicked, this, [this] { SendMail(); });
}

namespace {

std::string Hm(double Hours) { return TimesheetHoursText(Hours, true); }

}  // namespace

// Prints from P.CurrentY and moves it below the last line. All the false returns come before
// anything is printed, so a caller can take false as "no timesheet for this employee".
bool TAnsattVisTimeListe::PrintTimesheet(TPrint& P, const TAnsattRecord& a) {
  if (a.AktiverTurnus || !dBWork) return false;
  const bool all = RBOvertime->isChecked();
  TStrFpList list;
  if (!dBWork->RequestList(WorkView::EmployeeType,
                           all ? WorkListView::AllOvertime : WorkListView::Timesheet, 1,
                           a.Header.RecNo, Period.From, Period.To, "", list, false))
    return false;
  // Oldest day first; the full table's first cell carries a number after a
  // last '.', cut off for the print.
  if (all)
    for (std::int32_t r = 0; r < list.Count(); ++r) {
      // Only the last dot counts: "12.03.2024.2" becomes "12.03.2024". The simple table must not
      // go through this, as a plain date there would lose its year.
      std::string cell = list.SubString(r, 0);
      const std::size_t dot = cell.rfind('.');
      if (dot != std::string::npos) list.SetSubString(r, 0, cell.substr(0, dot));
    }
  // Sorting comes after the cut, so the order is decided by the same cell text that is printed.
  list.SortByColumn(0, true);
  if (list.Count() == 0) return false;

  double y = P.CurrentY;
  P.SetFontSize(14);
  P.SetBold(true);
  std::string label = std::to_string(a.AnsattNr) + " " + TrimText(a.ForNavn.get()) + " " +
                      TrimText(a.EtterNavn.get());
  // The label's measured width plus 1 mm is where the value starts, so a long name pushes the
  // position text to the right instead of running into it. The position is cut to 32 characters.
  y = P.PrintLabelValue(label, ", " + Utf8Left(a.Stilling.get(), 32), 1, y,
                        P.TextWidthMm(label) + 1);
  P.SetBold(false);
  // The overtime table is printed in a slightly smaller font, and the line height has to be
  // updated after each change of size because the layout depends on it.
  P.SetFontSize(all ? 11 : 12);
  P.UpdateLineHeight();
  y = P.PrintTable("", list, 0, y + 2, 0, false, 0, true, false, false);
  // Days to check before pay: a period left open since an earlier day (no
  // end) or one of more than 16 hours (the day's hours are the last column).
  {
    std::string checks;
    const std::int32_t today = TodayDayNumber();
    // Column 3 is read as the end of the period and the last column as the hours. The loop
    // condition last > 3 makes sure these are two different columns; a table with four columns or
    // fewer gets no checks.
    const std::int32_t last = list.ColumnCount() - 1;
    for (std::int32_t r = 0; r < list.Count() && last > 3; ++r) {
      const double day = list.GetDateTime(r, 0);
      // Rows whose first cell does not give a date are left out of the check.
      if (day <= 0) continue;
      // PeriodCheckOf gets the whole day number, whether the end cell is blank, the day's hours
      // and today, so it can tell a period still running today from one left open earlier.
      const TPeriodCheck check =
          PeriodCheckOf(static_cast<std::int32_t>(std::floor(day)),
                        TrimText(list.SubString(r, 3)).empty(), list.GetHours(r, last), today);
      if (check != TPeriodCheck::None)
        checks += (checks.empty() ? "" : ", ") + TrimText(list.SubString(r, 0)) + " " +
                  PeriodCheckText(check);
    }
    // The findings are joined with commas behind one label; when there are none, the label is left
    // out as well.
    if (!checks.empty())
      y = P.PrintLabelValue(P.LanText("¦Kontroller¦Check¦Kontroller¦¦"), checks, 1, y + 1,
                            P.TextWidthMm(P.LanText("¦Kontroller¦Check¦Kontroller¦¦")) + 2);
  }

  TWorkSummary s;
  // Asks for all work, approved or not. If the summary cannot be had, the block is skipped and the
  // timesheet still counts as printed, because the day lines are already on the page.
  if (RequestWorkSummary(a.Header.RecNo, Period.From, Period.To, false, s)) {
    P.SetFontSize(12);
    P.UpdateLineHeight();
    // Keeps the summary together: with a line height of 5 mm at least 31 mm must be left,
    // otherwise it starts below the header of a new page.
    if (P.PrintableHeight() - y < 6 * P.LineHeight() + 1) {
      P.NewPageUncounted();
      y = P.HeaderBottom;
    }
    y += 2;
    const std::string week = P.LanText("¦Overtid veke¦Overtime Week¦Overtid Veke¦¦ ") +
                             std::to_string(s.WeekStart) + " - " + std::to_string(s.WeekEnd);
    // Each week is looked up with its own year, so a period that runs over New Year, such as week
    // 52 to week 4, gets the right dates. Adding 6 to the last week's Monday gives its Sunday.
    const std::int32_t monday = IsoWeekMonday(s.YearStart, s.WeekStart);
    const std::int32_t sunday = IsoWeekMonday(s.YearEnd, s.WeekEnd) + 6;
    y = P.PrintLabelValue(week,
                          "(" + DateText(false, true, monday) + " - " +
                              DateText(false, true, sunday) + ")",
                          10, y, P.TextWidthMm(week) + 2);
    // The three columns all start at this height.
    const double top = y;
    // Prints label and hours row by row at X and returns the height below the last row, so the
    // caller can see how far down the column reached.
    auto column = [&](double X, std::initializer_list<std::pair<const char*, double>> Rows) {
      double yy = top;
      for (const auto& [l, v] : Rows) yy = P.PrintLabelValue(P.LanText(l), Hm(v), X, yy, 18);
      return yy;
    };
    const double y1 = column(15, {{"¦Dag1¦Day1¦¦", s.OvertimeDay1},
                                  {"¦Dag2¦Day2¦¦", s.OvertimeDay2},
                                  {"¦Uke1¦Week1¦Veke1¦¦", s.OvertimeWeek1},
                                  {"¦Uke2¦Week2¦Veke2¦¦", s.OvertimeWeek2},
                                  {"¦Kveld¦Evening¦¦", s.HoursEvening}});
    // The returned height is not needed: this column has five rows just like the first one, so y1
    // covers it.
    column(55, {{"¦Natt¦Night¦¦", s.HoursNight},
                {"¦Lør1¦Sat1¦¦", s.HoursSaturday1},
                {"¦Lør2¦Sat2¦¦", s.HoursSaturday2},
                {"¦Sun¦Sun¦¦", s.HoursSunday},
                {"¦Avspas.¦Timeoff¦¦", s.HoursOff}});
    double y3 = P.PrintAt(P.LanText("¦Overtid måned¦Overtime month¦Overtid måned¦¦"), 0, 110,
                          top, 0);
    y3 = P.PrintLabelValue(P.LanText("¦Mnd1¦Mnd1¦¦"), Hm(s.OvertimeMonth1), 115, y3, 18);
    y3 = P.PrintLabelValue(P.LanText("¦Mnd2¦Mnd2¦¦"), Hm(s.OvertimeMonth2), 115, y3, 18);
    const std::string sum = P.LanText("¦Sum Timer¦Sum hours¦¦");
    y3 = P.PrintLabelValue(sum, TimesheetHoursText(s.Hours, false), 110, y3 + 5,
                           P.TextWidthMm(sum) + 2);
    // The next output must clear the longer of the columns; the third has fewer rows but extra
    // space above its sum.
    y = std::max(y1, y3);
  }
  P.CurrentY = y;
  return true;
}

bool TAnsattVisTimeListe::MakePdf(const std::string& PdfFile) {
  if (!dBAnsatt) return false;
  const std::string title = LanText("¦Månedstimeliste¦Montly timesheet¦¦  ") +
                            DateText(false, true, Period.From) + " - " +
                            DateText(false, true, Period.To);
  // A null report ends the run at once. From here on this method owns the print object until it is
  // either shown or deleted.
  TPrint* print = TPrint::StartReport(this, title, RBOvertime->isChecked(), PdfFile);
  if (!print) return false;
  bool any = false;
  auto a = std::make_unique<TAnsattRecord>();
  for (std::int32_t fp : employees_) {
    // A rotation employee has no timesheet and takes no page.
    if (!dBAnsatt->GetRecord(fp, a.get()) || a->AktiverTurnus) continue;
    // No page break is made until a timesheet has been printed, so the first one does not follow
    // an empty page.
    if (any) print->NewPageUncounted();
    print->CurrentY = print->PrintHeader() + 2;
    if (PrintTimesheet(*print, *a)) any = true;
  }
  const bool done = print->FinishDoc();
  // Without a file name the finished report is opened for the user and must stay alive; with a
  // file name, or after a failure, it is deleted here.
  if (done && PdfFile.empty())
    print->show();
  else
    delete print;
  // True needs both a finished document and at least one printed timesheet.
  return done && any;
}

namespace {


}  // namespace

std::string TAnsattVisTimeListe::SendMail() {
  mailed_.clear();
  std::string errors;
  if (!dBAnsatt) return errors;
  const bool preview = CBPreview->isChecked();
  TSmtpServer smtp;
  std::string from;
  // In preview the settings are not asked for, so smtp and from stay empty; they are used only on
  // the direct path further down.
  bool haveServer = preview || SettingsSmtpServer(smtp, from);
  // A missing server is reported once here and does not stop the loop: the PDFs are still made and
  // the other errors still found.
  if (!preview && !haveServer)
    errors += LanText("¦SMTP-tjener mangler i systemoppsettet¦No SMTP server in the system "
                      "settings¦SMTP-tenar manglar i systemoppsettet¦¦") +
              "\n";
  const std::string month = Period.CMonth->currentText().toStdString();
  const std::string year = std::to_string(Period.Year());
  const std::string company = TrimText(TextBeforeChar(VersionInfo.CustomerText, U'#'));
  EnsureFolder("TMP");
  auto a = std::make_unique<TAnsattRecord>();
  for (std::int32_t fp : employees_) {
    // A record number that cannot be read is passed over without an error line, as there is no
    // name to report.
    if (!dBAnsatt->GetRecord(fp, a.get())) continue;
    const std::string name = TrimText(a->ForNavn.get()) + " " + TrimText(a->EtterNavn.get());
    const std::string to = TrimText(a->Email.get());
    // Checked before the report is started, so no PDF is made for someone who cannot receive it.
    if (!IsValidEmail(to)) {
      errors += LanText("¦FEIL: Ikke gyldig epost¦ERROR: not valid email¦FEIL: Ikkje gyldig epost¦¦ ") +
                name + "\n";
      continue;
    }
    const std::string file = "TMP\\TimeListe-" + month + "-" + year + "_" +
                             CleanFilePath(name, true) + ".pdf";
    const std::string title = LanText("¦Månedstimeliste¦Montly timesheet¦¦  ") +
                              DateText(false, true, Period.From) + " - " +
                              DateText(false, true, Period.To);
    // Every employee gets a report of their own, so nobody is sent the hours of others.
    TPrint* print = TPrint::StartReport(this, title, RBOvertime->isChecked(), file);
    bool printed = false;
    std::string full;
    if (print) {
      print->CurrentY = print->PrintHeader() + 2;
      printed = PrintTimesheet(*print, *a);
      // The full path must be taken before the print object is deleted. The document is finished
      // before mailing, since the file is attached further down.
      full = print->Document->OutputFileName.toStdString();
      print->FinishDoc();
      delete print;
    }
    // Covers a report that could not be started as well as every false from PrintTimesheet, for
    // instance a rotation employee or a period without lines.
    if (!printed) {
      errors += LanText("¦FEIL: Ingen timer registrert¦ERROR: No hours found¦FEIL: Ingen timar "
                        "registrert¦¦ ") +
                name + "\n";
      continue;
    }
    const std::string subject = "TimeListe " + month;
    const std::string body = LanText("¦Timeliste fra¦TimeSheet from¦¦ ") + company + "\n\n" +
                             LanText("¦Sendt av¦Sent by¦¦ ") + CurrentUser.Name.get();
    if (preview) {
      // A file enters mailed_ only when the mail call reports success; otherwise the employee's
      // name goes into the error text.
      if (SendEmail(to, "", "", "", subject, body, full, true))
        mailed_.push_back(full);
      else
        errors += LanText("¦E-post ble ikke sendt¦E-mail not sent¦E-post vart ikkje sendt¦¦: ") +
                  name + "\n";
      continue;
    }
    // The reason was already added before the loop, so it is not repeated for each employee.
    if (!haveServer) continue;
    TSmtpMessage m;
    m.From = from;
    m.To = {to};
    m.Subject = subject;
    m.Body = body;
    m.Attachments = {{full, "", "application/pdf"}};
    std::string error;
    if (SendSmtpMail(smtp, m, error))
      mailed_.push_back(full);
    else
      errors += name + ": " + error + "\n";
  }
  // One dialog after the loop shows all the errors together, so a long run is not halted by each
  // of them.
  if (!errors.empty()) LanMessageDlg(this, errors, TMsgDlgType::Error, mbOK);
  return errors;
}

void RegisterTimesheetForms() {
  RegisterScreen(AnsattVisTimeListeScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The employees: record numbers separated by ',' in the screen's text.
    std::vector<std::int32_t> fps;
    std::size_t at = 0;
    // Takes one part per turn and skips what is not a positive number: "12, 15,x,0" gives 12 and
    // 15. An empty text gives an empty list, and the form still opens.
    while (at < a.Text.size()) {
      const std::size_t comma = a.Text.find(',', at);
      const std::string part = TrimText(a.Text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      std::int32_t n = 0;
      if (ParseIntText(part, n) && n > 0) fps.push_back(n);
      // Without a further comma the part just read was the last one; the test must come before at
      // is moved, because npos + 1 would wrap to 0 and start over.
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return new TAnsattVisTimeListe(Owner, fps);
  });
}

#include "moc_AnsattVisTimeListe.cpp"
