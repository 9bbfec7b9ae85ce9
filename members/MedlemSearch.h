#pragma once
// Choosing members and codes for other screens:
//
//   TMedlemSearch          a modal member picker over the member table: a
//                          search box that pulls matching lines to the top,
//                          "Velg" for the current line and, when the caller
//                          asks for it, "Alle" (or "Fjern") for no member
//   TDlgSelectMultiMedlem  a check list of members (a user's customers)
//   TDlgSelectMultiFK      a check list of the codes of one category (a
//                          user's main groups and sub groups)
//
// The caller creates a dialog, shows it modally, reads the result and frees
// it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/Pickers.h"
#include "ui/forms/UMyLanForm.h"

class QListWidget;
class TStrFpList;
class TdbView;

// ---------------------------------------------------------------------------
// The filter text of a member search

// The search and the check list ask for the member table's filtered list
// (MedlemView::SearchType; the check list with view MedlemView::CheckList).
// The modal result of the search after "Alle" (or "Fjern"): no member.
inline constexpr std::int32_t kMedlemSearchAllResult = 8;

// A caller's filter text: letters, optionally "|" and a type code. Letters
// (any case, anywhere): A all, I inactive members too, P producers (type
// "PRODUSENT"), K customers (type "KUNDE"), V offer the "Alle" button.
struct TMedlemSearchFilter {
  std::string Letters;   // upper case; blank letters count as "A"
  std::string TypeCode;  // as given, replaced by "PRODUSENT" or "KUNDE" for P or K
  bool ShowAll = false;  // V: the "Alle" button is shown
  bool Inactive = false; // I: deactivated members are listed too

  // The text of the view request: letters, "|" and the type code.
  std::string RequestText() const;
  // The caption built from the letters, in one language (the parts of A,
  // I, P and K in that order, each followed by a blank; trailing blanks
  // removed).
  std::string Caption(std::uint16_t Lan) const;
};
TMedlemSearchFilter ParseMedlemSearchFilter(const std::string& Text);

// The record numbers of a customer restriction ("12, 15,"): the items
// between the commas, blanks around them ignored; items that are not whole
// numbers are left out.
std::vector<std::int32_t> RestrictionRecNos(const std::string& Text);

// The customer restriction of the logged-in user when the login is a
// sub-packer's: the member record numbers of the user record (read from the
// user table object, "USER"); empty for other logins, when the user record
// cannot be read or when the restriction is blank.
std::string CurrentUserCustomerRestriction();

// ---------------------------------------------------------------------------
// TMedlemSearch

class TMedlemSearch : public TdbSelectForm {
  Q_OBJECT
 public:
  // Lists the members of the filter (view type 1004, view OversiktNr 12 or
  // 13; Param goes with the request) and makes the line of PresetRecNo
  // current when there is one.
  TMedlemSearch(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                const std::string& Filter, std::int32_t PresetRecNo, std::int32_t Param = 0);

  TMyBitBtn* BtnAlle;  // "Alle" / "All", result 8; shown only with the letter V

  const TMedlemSearchFilter& Filter() const { return filter_; }
  // The chosen member's record number: the preset one until "Velg", -1
  // after "Alle".
  std::int32_t ChosenRecNo() const { return chosenRecNo_; }
  // "Alle" becomes "Fjern" / "Remove" (clearing a link to a member).
  void SetRemoveCaption();

  // Shows a search modally. The result: mrOk (RecNo the chosen member),
  // mrCancel (RecNo unchanged) or 8 (RecNo -1).
  static std::int32_t Execute(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                              const std::string& Filter, std::int32_t& RecNo,
                              std::int32_t Param = 0);

  void BtnVelgClick();
  void BtnAlleClick();
  void FormShow() override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  // A double click or Enter on a line chooses it.
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  // Leaves out the lines of members that the restriction does not list.
  void ApplyRestriction(const std::string& Restriction);
  void SelectPreset();

  TMedlemSearchFilter filter_;
  std::int32_t chosenRecNo_ = 0;
};

// Installs the member search as the member table's selector
// (TdBMedlem::SelectMedlem): the chosen member's record number, 0 when the
// search was cancelled or gave no member.
void InstallMedlemSearch();

// ---------------------------------------------------------------------------
// The check lists

// The base of the two check lists: an OK/Cancel dialog with one list of
// check boxes, filled from a line list (sorted by its first column) and
// ticked where a line's text is one of the lines of the chosen text.
class TDlgCheckList : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TDlgCheckList(QWidget* Owner);
  ~TDlgCheckList() override;

  QListWidget* CheckList;

  // The number of lines and the text and record number of one.
  std::int32_t Count() const;
  std::string ItemText(std::int32_t Index) const;
  std::int32_t ItemRecNo(std::int32_t Index) const;
  bool IsChecked(std::int32_t Index) const;
  void SetChecked(std::int32_t Index, bool Checked);

 protected:
  // Takes the lines (sorted by their first own column) into the check list;
  // a line is ticked when its text is one of the lines of Chosen, ignoring
  // case and blanks around it.
  void Fill(std::unique_ptr<TStrFpList> Lines, const std::string& Chosen);
  // The ticked lines' texts, each followed by CR LF, trailing blanks and
  // line breaks removed.
  std::string CheckedTexts() const;
  // The text of a line's check box: its cells joined by blanks (without the
  // attached-text mark and blank cells).
  virtual std::string ItemTextOfRow(std::int32_t Row) const;

  std::unique_ptr<TStrFpList> lines_;
  std::vector<std::int32_t> rows_;  // the list row of each check box
};

class TDlgSelectMultiMedlem : public TDlgCheckList {
  Q_OBJECT
 public:
  // The members of the type, sales organisation, area and main group (a
  // blank value does not restrict), ticked when their line is one of the
  // lines of ChosenLines.
  TDlgSelectMultiMedlem(QWidget* Owner, const std::string& ChosenLines,
                        const std::string& MainGroup, const std::string& Area,
                        const std::string& SalesOrg, const std::string& TypeCode);

  // The ticked lines' texts, one a line (CR LF between them).
  void GetCheckedLines(std::string& Text) const;
  // The ticked lines' record numbers, each followed by ","; empty when none.
  void GetCheckedRecNos(std::string& Text) const;

 protected:
  // A member's check box shows the first three cells of its line (number
  // and names), without the attached-text mark.
  std::string ItemTextOfRow(std::int32_t Row) const override;
};

class TDlgSelectMultiFK : public TDlgCheckList {
  Q_OBJECT
 public:
  // The codes of the category, ticked when they are among ChosenCodes (one
  // a line).
  TDlgSelectMultiFK(QWidget* Owner, const std::string& ChosenCodes,
                    const std::string& Category);

  // The ticked codes, one a line (CR LF between them).
  void GetCheckedCodes(std::string& Text) const;

 protected:
  // A code's check box shows the code alone (the column titled "Kode" /
  // "Code", else the first column).
  std::string ItemTextOfRow(std::int32_t Row) const override;
};
