#pragma once
// Drop-down combo boxes through which edit forms choose linked records and
// codes. They fill themselves from the server the first time they are opened
// (or at every opening, with the refill flag):
//
//   TdBLookupBase   the keyboard rules: Alt opens the full list in a picker,
//                   Delete clears the value; every key press first fetches
//                   the list so that typing matches it
//   TDBLookup       the records of one table (a list request on the table);
//                   every item carries its record's fp
//   TFKLookup       the codes of one category of the code table (the
//                   abbreviation table), optionally restricted by a master
//                   code, passing its own code on to dependent lookups
//
// The combos are editable (the user may type to find an item). An item
// shows one column of its list line: the first, or the second when the
// list begins with the attached-text mark column "T" (the mark belongs to
// overviews, not to a choice of value).
//
// Programmatic changes (SetItem, SetValue, SelectFp ...) run no change
// event; a pick from the list, typing, Delete and the full-list picker do.
//
// Texts are UTF-8. User-interface thread only.

#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/MyList.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/UMyLanForm.h"
#include "records/ui/ListViews.h"

class QKeyEvent;

// The hints the combos show, triple-language.
inline constexpr const char* kDBLookupHint =
    "¦Bruk ALT knappen i feltet for å vise oversikt¦Use the ALT key in the field to get a full "
    "view¦Bruk ALT knappen for å visa forkortelsar";
inline constexpr const char* kFKLookupHint =
    "¦Bruk ALT knappen i feltet for å vise oversikt over katergorier¦Use the ALT key in the field "
    "to get a full view of the categories¦Bruk ALT tasten for å visa ei liste over forkortelsar";

// The view type and view number (ListView::Lookup) and the record mask a
// lookup's list request takes when its own are 0.
inline constexpr std::uint32_t kLookupRecMask = 1;

// The longest code category (FKCode), master code and category text of a
// code lookup, in characters.
inline constexpr int kFKCodeLength = 5;
inline constexpr int kMasterNameCodeLength = 30;
inline constexpr int kFKCategoryTextLength = 36;

// ---------------------------------------------------------------------------
// TdBLookupBase

class TdBLookupBase : public QComboBox {
  Q_OBJECT
 public:
  explicit TdBLookupBase(QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // The Alt shortcut is off when set (false at creation).
  bool NoAlt() const { return noAlt_; }
  void SetNoAlt(bool Value) { noAlt_ = Value; }
  // The list has been fetched.
  bool Filled() const { return filled_; }
  void SetFilled(bool Value) { filled_ = Value; }
  // Fetch the list again at every opening (false at creation).
  bool Refill() const { return refill_; }
  void SetRefill(bool Value) { refill_ = Value; }

  // The text in the field.
  std::string Text() const;
  // The index of the selected item: the item whose text is the field's
  // text (the current item when it matches, else the first with exactly
  // that text); -1 when none, and for an empty field that is not on an
  // item chosen as such.
  int ItemIndex() const;
  // The text of an item; empty for a bad index.
  std::string ItemText(int Index) const;

  // A blank Text selects nothing (and empties the field); otherwise the item
  // with that text (compared without case) is selected, added without fp
  // first when missing.
  virtual void SetItem(const std::string& Text);
  // Opens the full list of the table or codes in a picker (nothing here).
  virtual void HandleShowList();
  // The chosen value changed (nothing here).
  virtual void HandleSelChange();

  // Editable: window colour, tab stop, enabled. Read-only: ReadOnlyColor,
  // no tab stop, disabled.
  void SetEditable(bool Editable);

  // Fetches the list when it must be (the drop-down event; also run by every
  // key press). Nothing here.
  virtual void DoDropDown();

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

  // The key rules; true when the key was used up.
  bool HandleKey(QKeyEvent* Event);

  // The index of an item with that text; -1 when none.
  int FindItemText(const std::string& Text, bool IgnoreCase) const;
  // The column of a list line that an item shows: 1 when the list begins
  // with the attached-text mark column "T" and has more columns, else 0.
  static int ValueColumn(const TStrFpList& List);

 private:
  bool noAlt_ = false;
  bool filled_ = false;
  bool refill_ = false;
};

// ---------------------------------------------------------------------------
// TDBLookup

// What every item of a TDBLookup carries: its record's fp.
struct TdBLookupRec {
  std::int32_t Fp = 0;
};

class TDBLookup;

// Asked for the table number and the current value.
using TLookupInit =
    std::function<void(TDBLookup* Lookup, std::int32_t& AdBNr, std::string& AStr, std::int32_t& Afp)>;
// The chosen value changed.
using TLookupChange =
    std::function<void(TDBLookup* Lookup, const std::string& AStr, std::int32_t Afp)>;
// May change the request parameters before each fill.
using TLooupPreFillList = std::function<void(
    TDBLookup* Lookup, std::int16_t& ViewType, std::int16_t& OversiktNr, std::uint32_t& RecMask,
    std::int32_t& L1, std::int32_t& L2, std::int32_t& L3, std::string& AStr)>;
// Fills the list instead of the server.
class TdBLookupBase;
using TLookupFillList = std::function<void(
    TdBLookupBase* Lookup, std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
    std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr, TStrFpList& AList)>;
// The full-list picker of a lookup: AStr and Fp are the choice (an empty
// AStr when the user chose nothing).
using TLookupShowList =
    std::function<void(TDBLookup* Lookup, std::string& AStr, std::int32_t& Fp)>;

class TDBLookup : public TdBLookupBase, public TFormShowInit {
  Q_OBJECT
 public:
  explicit TDBLookup(QWidget* Parent = nullptr);

  // Parameters of the list request.
  std::int32_t CL1 = 0;
  std::int32_t CL2 = 0;
  std::int32_t CL3 = 0;
  std::string CStr;
  std::int16_t CViewType = 0;    // 0 means 101
  std::int16_t COversiktNr = 0;  // 0 means 101
  std::uint32_t CRecMask = 0;    // 0 means 1

  TLookupInit LookupInit;
  TLookupChange LookupChange;
  TLooupPreFillList LooupPreFillList;
  TLookupFillList LookupFillList;
  TLookupShowList LookupShowList;

  // Table number (-1: not yet known), current text and fp (0: none).
  std::int32_t TableNo() const { return tableNo_; }
  const std::string& CurrentText() const { return currentText_; }
  std::int32_t CurrentFp() const { return currentFp_; }

  void SetTableNo(std::int32_t TableNo);
  // Stores all three, adds the item when missing (AddItem) and selects it.
  void SetValue(std::int32_t TableNo, const std::string& Text, std::int32_t Fp);
  // RunLookupInit.
  void Init();
  // With LookupChange muted: when LookupInit is set, asks it for the table
  // number, text and fp and calls SetValue with the answer.
  void RunLookupInit();
  // The form's first showing initialises the lookup.
  void InitOnFormShow() override { Init(); }

  // A blank Text is added as empty; an item with Fp (above 0) is reused,
  // otherwise the text is added; the item gets Fp. The item's index.
  int AddItem(const std::string& Text, std::int32_t Fp);
  // The fp of an item; 0 when it has none or the index is bad.
  std::int32_t ItemFp(int Index) const;
  // What an item carries (its fp).
  TdBLookupRec ItemRec(int Index) const { return TdBLookupRec{ItemFp(Index)}; }
  // True and the index of the first item with Fp; false and -1 when none.
  bool FindItemByFp(std::int32_t Fp, int& Index) const;
  // The fp of the selected item; 0 when nothing is selected.
  std::int32_t SelectedFp() const;
  // Initialises the lookup when its table number is still -1, fetches the
  // list when not yet filled, then selects the item with Fp; its index, -1
  // when none.
  int SelectFp(std::int32_t Fp);
  // Marks the list unfilled, empties it, selects nothing and sets the
  // current fp to 0, so the next opening fetches again.
  void ClearItems();
  // Keeps the selected item as the current value across ClearItems.
  void ClearKeepSelection();

  void DoDropDown() override;
  void HandleShowList() override;
  void HandleSelChange() override;

 private:
  // The selected item's text (trimmed) and fp, or empty and 0.
  void SelectedValue(std::string& Text, std::int32_t& Fp) const;
  // Rebuilds the items from a fetched list.
  void FillFromList(TStrFpList& List);

  std::int32_t tableNo_ = -1;
  std::string currentText_;
  std::int32_t currentFp_ = 0;
  int muteLookupChange_ = 0;
};

// ---------------------------------------------------------------------------
// TFKLookup

class TFKLookup;

// The code-list picker that the code tables' registration sets (RegisterCodes):
// Code holds the lookup's text in and the chosen code out; ReadOnly is 0
// from a lookup. True when a code was chosen. Unset, the lookup's list key
// says that the list is not available (HookSlot.h).
using TCodeListPicker = THookSlot<bool(TFKLookup* Lookup, std::string& Code, int ReadOnly)>;
TCodeListPicker& CodeListPicker();

// A code lookup changed its value.
using TFKChanged = std::function<void(TFKLookup* Sender)>;

class TFKLookup : public TdBLookupBase {
  Q_OBJECT
 public:
  explicit TFKLookup(QWidget* Parent = nullptr);

  // The code category (up to 5 characters; "FI|F1" names a category whose
  // codes belong to a master code of another category).
  const std::string& FKCode() const { return fkCode_; }
  void SetFKCode(const std::string& Code);
  // The master code that restricts the list (up to 30 characters).
  const std::string& MasterNameCode() const { return masterNameCode_; }
  // Stores the first 30 characters.
  void SetMasterNameCode(const std::string& Code);
  // SetMasterNameCode, empties the text and ClearItems (the list is fetched
  // again at the next opening).
  void ChangeMaster(const std::string& Code);

  std::int32_t L1 = 0;
  std::int32_t L2 = 0;
  std::int32_t L3 = 0;
  std::int32_t OvType = ListView::Lookup;
  // Dependent lookups: they get this lookup's code as their master code.
  QPointer<TFKLookup> FKSlave;
  QPointer<TFKLookup> FKSlave2;
  TFKChanged OnFKChanged;
  TLookupFillList LookupFillList;
  // A blank choice is offered (true at creation).
  bool AllowEmptyChoise = true;

  // The category text of the list request: FKCode, or FKCode, "|" and the
  // master code when FKCode contains '|' (at most 36 characters).
  std::string CategoryText() const;

  // Empties the items (and the field) and marks the list unfilled.
  void ClearItems();
  // The selected item's fp; -1 when nothing is selected.
  std::int32_t SelectedObject() const;

  void DoDropDown() override;
  // The base SetItem; then every dependent lookup gets Text as its master
  // code and clears its items.
  void SetItem(const std::string& Text) override;
  void HandleSelChange() override;
  void HandleShowList() override;

 private:
  // Gives a dependent lookup Text as its master code and clears its items
  // (with OnlyWhenChanged, only when its master code differs).
  void SlaveFollows(TFKLookup* Slave, const std::string& Text, bool OnlyWhenChanged);

  std::string fkCode_;
  std::string masterNameCode_;
  int muteFKChanged_ = 0;
};

// Registers a sample form with lookups ("LookupCombos": a main group and a
// variety code lookup, the variety depending on the main group, and a member
// lookup, filled from sample lists) in the form registry of the developer
// tool. Calling it again changes nothing.
void RegisterLookupComboForms();
