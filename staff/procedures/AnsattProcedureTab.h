#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QTabWidget;
class TdBEdit;
class TDBLookup;
class TMyBitBtn;
class TMyCheck;
class TView;
struct TAnsattRecord;

// The employee form's "Prosedyrer" tab: the employee's eight document groups,
// "Inkluder prosedyrer for avdeling", the lists of procedures to go through
// and of finished procedures, and their buttons.
//
// The employee form makes one on its tab page and tells it when a record was
// shown and when the page became visible. The tab reads and writes the
// form's employee record through Form->EditRecord(), gives a new record its
// number through Form->EnsureRecNo() and stores group changes at once through
// Form->AppendNewRecord() (a record that has its number: written keeping the
// lock). It works out its own rights (user level, the employee linked to the
// current user, the form's read-only state).
class TAnsattProcedureTab : public QWidget {
  Q_OBJECT
 public:
  // Fills Page (a page of the form's page control) with the tab's controls.
  TAnsattProcedureTab(TdBEdit* Form, QWidget* Page);

  // The form showed a record (opened, browsed, a new record prepared).
  void RecordShown();
  // The tab page became the visible page: loads the procedures to do.
  void PageShown();

  std::array<TDBLookup*, 8> Gr{};  // "Gr.1" ... "Gr.8"
  TMyCheck* CInclAvd;              // "Inkluder prosedyrer for avdeling"
  QTabWidget* Lists;               // to do, finished
  TView* ViewToDo;
  TView* ViewDone;
  TMyBitBtn* BtnDocDone;   // "Dokument gjennomgått"
  TMyBitBtn* BtnShowToDo;  // "Vis dokument" (to do)
  TMyBitBtn* BtnShowDone;  // "Vis dokument" (finished)
  TMyBitBtn* BtnAdd;
  TMyBitBtn* BtnDelete;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnExcel;

  // The lists from the server.
  void LoadToDo();
  void LoadDone();
  // The buttons' work.
  void GroupChosen(int Index, const std::string& Text, std::int32_t Fp);
  void InclAvdClicked();
  bool AddProcedure();
  void DeleteProcedures();
  bool DocumentDone();
  bool ShowDocument(bool Finished);
  void Print(const std::string& PdfFile = {});
  void ExportList();

 private:
  TAnsattRecord& Rec();
  std::int32_t EmployeeFp();
  // The employee record written to the server at once, keeping the lock.
  bool StoreRecord();
  void ApplyRights();
  void ShowGroups();

  TdBEdit* form_;
  bool groupsEditable_ = false;
  bool mayAddDelete_ = false;
  bool linked_ = false;
};
