#pragma once
// The code table ("Forkortelser"): the table object TdBFK over the server
// table "FK", whose records (FKRecord.h) are the short lists of the whole
// system, one record per code, grouped by a two-letter category.
//
// TdBFK finds codes and reads their records through the code-table
// functions of the server (2001-2008), lists the codes of a category, fills
// the category menu of the main window, fills a code added from a list,
// converts amounts between currencies of the category "VA", and, as
// ShowFKSelectList, answers the ALT key of a code lookup with a pick list.
// The edit forms, the category overview and the pick dialog itself belong
// to the code-table forms; they connect through the virtual operations and
// the registration below.
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "records/codes/FKRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"

class QMenu;
class TFKLookup;
class TStrFpList;

// The server functions and list views of the code table are FKFn and FKView
// (records/codes/FKRecord.h).

class TdBFK : public TTableEditForm<TdBFK, "TdBFK", TUnsetForms::Plain> {
 public:
  explicit TdBFK(TEntityWindow* Owner);

  bool IsCodeTable() const override { return true; }

  // The user code that also sees the categories whose list text begins
  // "SK-" (the developer user code of the settings; empty: nobody).
  std::string DeveloperUserCode;

  // ---- overridden operations of the base ------------------------------------

  // The name (offset 49).
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title the name, body empty.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // Title "¦Forkortelse¦Category / Codes" and a row "¦Navn¦Name" with the
  // name; false when the print object is not the print framework's.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // A code added from a list: the list's filter (the category, or category,
  // "|", master category, "|", master code) and the server's information on
  // the category fill it.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // "New <category>", "Copy <category>", or the category with the date and
  // user of the last change; translated for the current language.
  void EditCaption(const void* Record, std::string& Caption) override;
  // The code form of the record, as the code-table forms' registration
  // chooses it by category (EditFormMaker); none without a record.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;

  // ---- new virtual operations ------------------------------------------------

  // Fills an empty menu with one item per line of the category list (view
  // 6), captioned with the line's text for the current language, tagged
  // with the line's 1-based position; a click opens that category's
  // overview. Lines beginning "SK-" only for the developer user code.
  virtual void FillCategoryMenu(QMenu* Menu);
  // Whether the current user may add and delete codes in the pick list of a
  // category: level above 9.
  virtual bool CanEditCodes(const std::string& Category, const std::string& CurrentCode,
                            const std::string& MasterCode);
  // Shows the overview of a category's codes (the code-table forms);
  // Caption is the overview's triple-language caption, Top and Left its
  // position.
  virtual void ShowCategoryOverview(const std::string& Category, const std::string& Caption,
                                    std::int32_t Top, std::int32_t Left);
  // What shows a category's overview: set by the code-table forms'
  // registration (RegisterCodes).
  using TCategoryOverviewSlot = THookSlot<void(const std::string& Category,
                                               const std::string& Caption, std::int32_t Top,
                                               std::int32_t Left)>;
  static TCategoryOverviewSlot& CategoryOverviewMaker();

  // ---- the category menu ---------------------------------------------------

  // A click on the category menu's item Tag: function 2001 gives the
  // category and its caption; then ShowCategoryOverview. Nothing when the
  // request fails or names no category.
  void OpenCategoryOverview(std::int32_t Tag);
  // Where the category overview opens: the main window's position, plus 50
  // down and 100 right. Set by the main window; 0 at start.
  std::int32_t MainFormTop = 0;
  std::int32_t MainFormLeft = 0;

  // ---- finding codes (server functions) ----------------------------------------

  // Function 2002: RecNo of the code of a category; true when above 0
  // (RecNo 0 when the request fails).
  bool FindCodeRecNo(const std::string& Category, const std::string& Code, std::int32_t& RecNo);
  bool CodeExists(const std::string& Category, const std::string& Code);
  // The same for a sub-category: Pair is the category, "|" and the master
  // category ("FI|F1"), MasterCode the code it belongs to.
  bool FindSlaveCodeRecNo(const std::string& Pair, const std::string& Code, std::int32_t& RecNo,
                          const std::string& MasterCode);
  bool SlaveCodeExists(const std::string& Pair, const std::string& Code,
                       const std::string& MasterCode);
  // Function 2003: the caption (triple-language), master category and
  // longest code of a category (or of a lookup's category text). True when
  // the exchange succeeded.
  bool GetCategoryInfo(const std::string& CategoryText, std::string& Caption,
                       std::string& MasterCategory, std::int32_t& MaxCodeLength);
  // Function 2005: the record of a code. The record is cleared first; true
  // when the exchange succeeded and the record has a number above 0. A blank
  // category or code gives false without a request.
  bool GetCode(const std::string& Category, const std::string& Code, void* Record);
  // The same, read for a change (the caller then stores the record), without
  // the blank test.
  bool GetCodeMode1(const std::string& Category, const std::string& Code, void* Record);
  // The record of a code of a sub-category.
  bool GetSlaveCode(const std::string& Pair, const std::string& MasterCode,
                    const std::string& Code, void* Record);
  bool GetSlaveCodeMode1(const std::string& Pair, const std::string& MasterCode,
                         const std::string& Code, void* Record);
  // Function 2008: a code of Category found by a text (with the category
  // "EM" and "PALLE": the packaging code of a pallet), optionally within a
  // master code. True when RecNo is above 0.
  bool FindCodeByText(const std::string& Category, const std::string& Text, std::int32_t& RecNo,
                      std::string& Code, const std::string& MasterCode,
                      const std::string& MasterCategory);

  // ---- lists of codes --------------------------------------------------------

  // The codes of a category (view 8, filter the category, view number
  // Option).
  bool ListCodes(const std::string& Category, TStrFpList& List, std::int16_t Option = 101);
  // The codes of a sub-category under one master code (view 9, filter
  // category, "|", master category, "|", master code; view number 1001).
  bool ListSlaveCodes(const std::string& Category, const std::string& MasterCategory,
                      TStrFpList& List, const std::string& MasterCode);

  // ---- comparing codes ---------------------------------------------------------

  // True when A is not blank and equals B, both without trailing blanks and
  // control characters; letter case counts.
  static bool SameCode(const std::string& A, const std::string& B);
  // True when A is blank or SameCode(A, B).
  static bool BlankOrSameCode(const std::string& A, const std::string& B);

  // ---- currencies (category "VA") ------------------------------------------------

  // Function 2007, once per run (while the cached rate is 0): the base
  // currency's rate (1 when the server's is 0 or the request fails), code
  // and second text ("Euro" both when the request fails). Always true.
  bool LoadBaseCurrency();
  double GetBaseRate();
  std::string GetBaseCurrency();
  std::string GetBaseCurrencyText();
  // The value of one unit of the currency in the base currency: the base
  // rate for the base currency, else function 2006; 1 when the request fails
  // or the server's rate is 0.
  double GetCurrencyRate(const std::string& Code);
  double ToBaseCurrency(const std::string& Code, double Amount);
  double FromBaseCurrency(const std::string& Code, double Amount);
  // The amount unchanged when both codes are the same, else from one
  // currency through the base currency into the other.
  double ConvertCurrency(const std::string& FromCode, const std::string& ToCode, double Amount);

 protected:
  // Function 2005 with the text and mode.
  bool GetCodeByText(const std::string& Text, std::int16_t Mode, void* Record);

  // The base currency; rate 0 = not loaded yet.
  double baseRate_ = 0;
  std::string baseCode_;
  std::string baseText_;
};

// The program's code-table object, through which every code lookup goes;
// null until the main window creates it.
extern TdBFK* dBFK;

// ---------------------------------------------------------------------------
// The pick list of a code lookup

// What the pick dialog is asked to show.
struct TFKSelectRequest {
  TdBFK* Table = nullptr;
  // The list's filter: the category, or category, "|", master code.
  std::string Filter;
  // The filter a code added in the dialog is filled from: the category when
  // it holds no bar, else category, "|", master code.
  std::string ViewFilter;
  // Add and delete offered; otherwise the list is read-only.
  bool MayEdit = false;
  // The dialog's caption (triple-language).
  std::string Caption;
  // The column widths of the lookup.
  std::int32_t L1 = 0, L2 = 0, L3 = 0;
  // Where the dialog opens.
  std::int32_t Top = 0, Left = 0;
  // The code whose line is marked when the dialog opens (blank: none).
  std::string CurrentCode;
};

// The pick dialog (RegisterCodes installs the code-table forms' one; until
// then the pick list says that it is not available): shows the list
// modally; true with the chosen line's text after OK.
using TFKSelectDialog = std::function<bool(const TFKSelectRequest& Request, std::string& LineText)>;
void RegisterFKSelectDialog(TFKSelectDialog Dialog);

// Builds the request of a lookup's pick list (category text, master code,
// current text), asking the code table whether codes may be edited and the
// server for the category's caption.
TFKSelectRequest MakeFKSelectRequest(TdBFK& Table, const std::string& CategoryText,
                                     const std::string& MasterCode,
                                     const std::string& CurrentText);

// The code lookup's list dialog (registered as its code-list picker at
// start): on OK Code becomes the chosen line's first column and the answer
// is true; otherwise Code is emptied and the answer is false (also when no
// code table or dialog exists).
bool ShowFKSelectList(TFKLookup* Lookup, std::string& Code, int ReadOnly);
