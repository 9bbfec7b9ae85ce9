#pragma once
// The overview of one table: a TViewForm bound to a table object that fills
// its grid with a server view, opens records in edit forms at cascading
// positions, routes its toolbar actions and its extra buttons to the table
// object, prints through it and, for administrators (level above 10), exports
// the selected records as XML (F9) with the BACKUPINFO header.
//
// Also here: the BACKUPINFO header that every XML export and backup file of
// the system begins with, and the installer that lets the table objects of
// the entity layer create overviews and pickers.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "ui/forms/UViewForm.h"

class TXMLBaseWriter;
class TdBForm;

// ---------------------------------------------------------------------------
// BACKUPINFO

// The values of one BACKUPINFO header. COMPANY, PROGRAM, VERSION, USER and
// SYSTEM_ID come from the program identity and the current user.
struct TBackupInfo {
  std::string Date;             // the date and time of writing, as text
  std::string BackupType;       // BACKUPTYPE: "Full from dBForm", "MANUAL", ...
  std::int32_t BackupKind = 1;  // BACKUP_TYPE 1-5; below 0: not written
  std::int32_t Contents = -1;   // CONTENTS; below 0: not written
  std::string Info;             // INFO; empty: not written
};

// Writes the header "BACKUPINFO" ... "/BACKUPINFO" with the writer's tag and
// element lines, in this order: COMPANY, PROGRAM, VERSION, USER, DATE,
// BACKUPTYPE, BACKUP_TYPE, SYSTEM_ID, CONTENTS, INFO.
void WriteBackupInfo(TXMLBaseWriter& Writer, const TBackupInfo& Info);

// The text a reader shows for a BACKUP_TYPE value: 1 "FULL", 2 "Incremental",
// 3 "Update from Office", 4 "Update from Client", 5 "Special1", any other
// (or a missing element, Missing) "Unkonwn backup type".
std::string BackupKindText(std::int32_t Kind, bool Missing = false);

// ---------------------------------------------------------------------------
// The overview button message

// Built by TdBForm::MsgButtonClick from a button added with AddMsgButton.
// Numbers 2000 to 3000 inclusive go to the overview's own handler
// (FormMessage); all others to the table object's (TdbView::ButtonMessage,
// which finds the grid and the form's place through the overview).
struct TViewButtonMsg {
  std::int32_t Msg = 0;          // the button's tag
  TView* View = nullptr;         // the overview's grid
  TdBForm* Form = nullptr;       // the overview
  std::int32_t Top = 0;          // the form's top and left
  std::int32_t Left = 0;
  QObject* Button = nullptr;     // the button pressed (none for the text action)
};

// ---------------------------------------------------------------------------
// TdBForm

// While one exists, an overview made without showing fetches its first list
// once its window is shown and painted, with "Henter liste …" on its status
// line, instead of from its constructor (the menu opens its windows so).
class TListAfterShow {
 public:
  TListAfterShow();
  ~TListAfterShow();
  TListAfterShow(const TListAfterShow&) = delete;
  TListAfterShow& operator=(const TListAfterShow&) = delete;
  static bool Active();
};

class TdBForm : public TViewForm {
  Q_OBJECT
 public:
  // The table overview (see Create).
  TdBForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
          std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
          const std::string& AStr, std::int32_t Option = 0);
  // The small overview of one record (see CreateForRecord). Fp <= 0: no line.
  static TdBForm* CreateForRecord(QWidget* Owner, TdbView* Table, std::int32_t OversiktNr,
                                  std::int32_t Fp);
  ~TdBForm() override;

  TdbView* Table() const { return table_; }
  std::int32_t Option() const { return option_; }

  // The view request into the grid with these values; runs from the
  // constructor (descendants that override it see their own override only
  // when they call it again, as the picker's constructor does).
  virtual void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                       std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr);
  // The line's text fetched again from the server (its fp kept).
  virtual void RefreshLine(std::int32_t LineNr);
  // The grid's view request made again (see TViewForm::OwnLine).
  bool OwnLine(std::int32_t Table, std::int32_t Fp, std::string& Line, bool& Listed) override;

  // The click of a button added by AddMsgButton.
  void MsgButtonClick(QObject* Button);
  // The handlers of the button messages. FormMessage is empty here;
  // descendant overviews override it. TableMessage hands the tag to the
  // table object (TdbView::ButtonMessage with this form).
  virtual void FormMessage(TViewButtonMsg& Msg);
  virtual void TableMessage(TViewButtonMsg& Msg);

  // True and the form when one of the forms this overview owns is an edit
  // form of the record Fp.
  bool FindOpenEditForm(std::int32_t Fp, TRecordEditForm*& EditForm);
  // The place of the next edit form (offset from the overview's left and
  // top), moved on while another owned form lies within 15 pixels of it.
  void FreeEditFormPlace(std::int32_t& Left, std::int32_t& Top);

  // F9: the XML export of the selected records, "TMP\Export.xml". True when
  // the file was written. (Asks first; the key handler calls it.)
  bool ExportSelectedXml();

  // ---- TViewForm ----
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  TMyBitBtn* AddMsgButton(const std::string& Caption1, const std::string& Caption2, int Tag,
                          int Width, int UserLevel) override;
  void ChangeView(std::int32_t OversiktNr) override;
  void DoAdd() override;
  void DoCopyRecord() override;
  void DoDelete() override;
  void DoPrint() override;
  void DoShowDocuments() override;
  void DoShowText() override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  bool PrintLine(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp, bool IncludeText,
                 TStrFpList* List, std::int32_t LineNr) override;
  bool PrintLineData(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                     bool IncludeText) override;
  double PrintLineCompact(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                          std::int32_t Index, double Y) override;
  bool PrintLineLabel(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp, double XOffset,
                      double YOffset, double Width, double Height) override;

 protected:
  // For CreateForRecord and descendants that build their own content: the
  // overview form bound to Table, nothing requested.
  struct TBareTag {};
  TdBForm(QWidget* Owner, TdbView* Table, TBareTag);
  // The steps of the table overview's creation after the bare form: view
  // values, read-only state, caption, today's view choice, print title,
  // Create2 (the virtual one of the most derived class) and the rights.
  void InitOverview(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                    std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr,
                    std::int32_t Option);
  void showEvent(QShowEvent* Event) override;
  // For an overview that fetches its first list itself: true when its
  // window is being opened so that it shows first (see TListAfterShow); the
  // status line then says "Henter liste …" and FirstListAfterShow runs once
  // the window has been shown and painted. False: fetch it now.
  bool PutOffFirstList();
  // Fetches the list put off until the window was shown: Create2 with the
  // grid's view values; an overview with a fetch of its own overrides it.
  virtual void FirstListAfterShow();

 public:
  // Whether the first list is still to be fetched (the window shown first).
  bool FirstListPending() const { return firstListPending_; }

 private:
  void BindTable(TdbView* Table);
  // Fetches the list put off until the window was shown.
  void FetchFirstList();
  bool firstListPending_ = false;
  TdbView* table_ = nullptr;
  std::int32_t option_ = 0;
};

// ---------------------------------------------------------------------------
// TdBTreeForm: a table overview with a read-only tree beside the grid (the
// base of the document tree view). Client 773 x 413; the tree is 193 wide
// (indent 19) with a 4-pixel splitter between tree and grid. Root nodes for
// which IsBoldNode answers true are drawn bold; the tree's selected node
// stays visible (on silver) while the tree does not have the focus.

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TdBTreeForm : public TdBForm {
  Q_OBJECT
 public:
  TdBTreeForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
              std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
              const std::string& AStr, std::int32_t Option = 0);

  QTreeWidget* TreeView;
  QSplitter* Splitter;

  // True here; a descendant decides which root nodes are drawn bold.
  virtual bool IsBoldNode(QTreeWidgetItem* Node);
  // The grid's total column width becomes -1 (the form is not sized to the
  // grid's columns), then the overview's show.
  void FormShow() override;

 protected:
  // The tree, the splitter and the grid without the overview's creation
  // steps: a descendant builds its own controls first and then runs
  // InitOverview itself, so that its own Create2 is the one called.
  TdBTreeForm(QWidget* Owner, TdbView* Table, TBareTag);
};

// ---------------------------------------------------------------------------
// Overviews and pickers for the entity layer

// A plain table overview of Table (OversiktNr 1), owned by Owner (a window
// of the user interface, or none). Not shown.
TEntityViewForm* CreateTableOverviewForm(TdbView& Table, TEntityWindow* Owner,
                                         std::int16_t ViewType, std::uint32_t RecMask,
                                         std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                         const std::string& Filter);
// An overview made through the table's CreateOverviewForm, used as a
// picker: its filter controls hidden; "BtnVelg" shown and enabled when the
// form has one, otherwise a button "Velg" / "Select" named "BtnSelect"
// (user level 1, as wide as the close button, tag 78) that ends the form
// with OK when at least one line is selected and Cancel otherwise;
// multi-selection and the form's own add and delete switched off.
TEntityViewForm* CreateTableSelectForm(TdbView& Table, TEntityWindow* Owner,
                                       std::int16_t ViewType, std::uint32_t RecMask,
                                       std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                       const std::string& Filter);

// Installs CreateTableOverviewForm and CreateTableSelectForm as the table
// objects' makers of overviews and pickers (TdbView::Forms()). The program
// calls it once at start.
void InstallOverviewForms();

// The QWidget of a window of the entity layer (null when it is none).
QWidget* WindowWidget(TEntityWindow* Window);

// Whether the document archive is there to show a record's documents. Until
// it is, the overviews keep their documents button hidden. False at start.
void SetOverviewDocumentsAvailable(bool Available);
bool OverviewDocumentsAvailable();

// Registers the overview forms with the form registry (FormRegistry.h), for
// the developer tool that renders forms. Calling it again changes nothing.
void RegisterViewForms();
