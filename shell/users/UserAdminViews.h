#pragma once
// What an administrator sees of the server's state: the user log (its
// record view and its list for a period), the logins per month and year
// as a chart, the list of sent SMS messages for a period, and four plain
// list windows of server texts (logged-in users, open transactions, the
// server's user log and error log); the logged-in users' window can log a
// user out and release the records a user holds locked.

#include <QListWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/charts/Chart.h"
#include "records/shell/ServerFunctions.h"
#include "shell/users/UserTables.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TChartWidget;
class TPrint;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// TUserLogEdit: one user-log record, read-only

// Its fields in one column, shown and never typed.
class TUserLogFields : public TRecordPanel<TUserLogRecord> {
 public:
  explicit TUserLogFields(TRecordBuilder<TUserLogRecord>& F);
  TMyEdit* EName;
  TMyEdit* EType;
  TMyEdit* EFP;
  TMyEdit* TLogin;
  TMyEdit* TLogout;
  TMyEdit* TDuration;  // from the login to the logout, or to now
  TMyEdit* EExtra;
  TMyEdit* EWinVersion;
  TMyEdit* EIP;

 private:
  TMyEdit* Shown(const char* Caption, const char* Name,
                 std::function<std::string(const TUserLogRecord&)> Text);
};

class TUserLogEdit : public TBuiltEdit<TUserLogRecord> {
  Q_OBJECT
 public:
  TUserLogEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TUserLogFields Log;
  TMyEdit*& EName = Log.EName;
  TMyEdit*& EType = Log.EType;
  TMyEdit*& EFP = Log.EFP;
  TMyEdit*& TLogin = Log.TLogin;
  TMyEdit*& TLogout = Log.TLogout;
  TMyEdit*& TDuration = Log.TDuration;
  TMyEdit*& EExtra = Log.EExtra;
  TMyEdit*& EWinVersion = Log.EWinVersion;
  TMyEdit*& EIP = Log.EIP;

  // The form only shows the record: nothing of it is ever written.
  bool IsChanged(const void* Record) override;
};

// ---------------------------------------------------------------------------
// TUserLogOversikt: the user log for a period

class TUserLogOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Caption (triple-language; empty: the form's own), the period as day
  // numbers and the user's record number (0: all users).
  TUserLogOversikt(QWidget* Owner, TdbView* Table, const std::string& Caption,
                   std::int32_t FirstDay, std::int32_t LastDay, std::int32_t UserFp);
  // The overview of the screen "TUserLogOversikt": the table of the
  // arguments, P3 and P4 the period, P2 the user. The registry applies the
  // caption and the other standard options (ui/forms/ScreenRegistry.h).
  TUserLogOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyLabel* LFra;
  TMyDate* Date1;
  TMyLabel* LTil;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  std::int32_t UserFp() const { return userFp_; }
  // Asks the server for the log of the period in the date fields, sorted by
  // the first column, newest first. False when the request failed.
  bool LoadList();

 private:
  std::int32_t userFp_;
};

// ---------------------------------------------------------------------------
// TMeldingOversikt: the sent SMS messages for a period

class TMeldingOversikt : public TdBForm {
  Q_OBJECT
 public:
  // FirstDay and LastDay 0: from the first day of the previous month to
  // today.
  TMeldingOversikt(QWidget* Owner, TdbView* Table, std::int32_t FirstDay = 0,
                   std::int32_t LastDay = 0);
  // The overview of the screen "TMeldingOversikt": the table of the
  // arguments, P3 and P4 the period. The registry applies the standard
  // options (ui/forms/ScreenRegistry.h).
  TMeldingOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyLabel* LFra;
  TMyDate* Date1;
  TMyLabel* LTil;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  bool LoadList();
};

// The default period of the sent-SMS list for Today (a day number): the
// first day of the previous month up to Today.
void DefaultMeldingPeriod(std::int32_t Today, std::int32_t& FirstDay, std::int32_t& LastDay);

// ---------------------------------------------------------------------------
// TLoginGraph: logins per month, one line per year

// The logins per month (index 0 = January) from the server's text of
// logins per day from 1 January on ("3,0,5,..."): the days are counted into
// the months of Year. Entries that are not numbers count 0.
std::array<std::int64_t, 12> LoginsPerMonth(std::int32_t Year, const std::string& DailyText);
// The series title: the year, a blank, the total with a blank between
// groups of three digits, and " login".
std::string LoginSeriesTitle(std::int32_t Year, std::int64_t Total);

class TLoginGraph : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // UserLogTable: the "UserLog" table object whose server function gives
  // the logins per day.
  TLoginGraph(QWidget* Owner, TdbView* UserLogTable);

  TMyGroup* GPeriod;
  TMyLabel* LFra;
  QComboBox* ComboYear1;
  TMyLabel* LTil;
  QComboBox* ComboYear2;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnPDF;
  TMyGroup* GClipboard;
  TMyBitBtn* BtnCopyClipBoardBMP;
  TMyBitBtn* BtnClose;
  TChartWidget* Chart;

  // Clears the chart and adds one line per year from "Fra" to "Til"
  // (nothing when "Til" is before "Fra").
  void DrawChart();
  // The chart's data as it is drawn.
  const TChart& ChartData() const;
  // "Skriv ut": asks for a printer and prints the chart.
  void BtnPrintClick();
  // "Lag PDF": a landscape preview with the chart across the page.
  void BtnPDFClick();
  // "Grafikk som et bilde": the chart as a picture on the clipboard.
  void BtnCopyClipBoardBMPClick();
  // The landscape printout of the chart, drawn across the page 2 mm below
  // the top margin, its document ended: into the PDF file PdfFile (a path
  // in the system's form, "TMP\\..."), or for the preview when PdfFile is
  // empty. The window is the graph's (freed when closed); null on failure.
  TPrint* MakeChartPrint(const std::string& PdfFile);

 private:
  TdbView* table_;
};

// ---------------------------------------------------------------------------
// The server list windows

// A window with one list of server text lines (LB1) and "Oppdater",
// "Kopier", "Lukk"; loaded when created and on "Oppdater". Freed when
// closed.
class TAdminShowList : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TAdminShowList(QWidget* Owner, std::int16_t Function, const std::string& Caption);

  QListWidget* LB1;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnCopy;
  TMyBitBtn* BtnClose;

  std::int16_t Function() const { return function_; }
  // Asks the server for the list; a failed query leaves the list as it
  // was (false).
  virtual bool LoadList();
  // Every line of the list as one text, on the clipboard.
  void CopyToClipboard();
  // The lines shown.
  std::vector<std::string> Lines() const;

 protected:
  // Puts the lines of Text (one a line) into the list.
  void ShowLines(const std::string& Text);
  void CentreOnOwner();

 private:
  std::int16_t function_;
};

class TAdminShowUsers : public TAdminShowList {
  Q_OBJECT
 public:
  explicit TAdminShowUsers(QWidget* Owner);

  TMyBitBtn* BtnLogOut;
  TMyBitBtn* BtnUnlockUser;

  // The reply's first text in the list, the caption its second text with
  // the number of lines in brackets.
  bool LoadList() override;
  // The user id of a line: the number after "ID=" up to the next ","; false
  // when it is not a number.
  static bool LineUserId(const std::string& Line, std::int32_t& Id);
  // "Logg ut" and "Opphev låsing" on the selected line.
  void BtnLogOutClick();
  void BtnUnlockUserClick();

 private:
  // The selected line's user id; false (after saying why) when none.
  bool SelectedUserId(std::int32_t& Id, std::string& Line);
};

class TAdminShowTransactions : public TAdminShowList {
  Q_OBJECT
 public:
  explicit TAdminShowTransactions(QWidget* Owner);
};

class TAdminShowUserLog : public TAdminShowList {
  Q_OBJECT
 public:
  explicit TAdminShowUserLog(QWidget* Owner);
};

class TAdminShowErrors : public TAdminShowList {
  Q_OBJECT
 public:
  explicit TAdminShowErrors(QWidget* Owner);
};

// The server-wide functions of the list windows (table 0) are ServerFn
// (records/shell/ServerFunctions.h).
