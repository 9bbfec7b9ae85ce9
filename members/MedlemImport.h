#pragma once
// Member data pasted from a spreadsheet, column by column:
//
//   TImportKunde            creates one new member per row (number, names,
//                           address, contact data, route; a route code the
//                           code table lacks is created in category "LT")
//   TImportKundeReknKonto   sets the accounting customer and supplier
//                           numbers of existing members, found by number
//
// Each run lists its result in a member overview. Rows that cannot be
// imported (a number cell that is not a whole number, a save the server
// refuses) are named in one message at the end and stay in the grid, so
// that nothing the user pasted is lost.

#include <cstdint>
#include <string>
#include <vector>

#include <QPointer>

#include "ui/forms/PasteImport.h"

class TViewForm;
struct TMedlemRecord;

// The route code of a route cell: the cell cut to 30 characters; the text
// after the first "[" and before the last "]" (a cell without "[" is taken
// whole, one without a "]" after the "[" to its end), any other "]" in it
// replaced by a blank, trimmed. CodeText is that text, Code the same upper
// case and cut to 30 characters.
void MedlemImportRoute(const std::string& Cell, std::string& Code, std::string& CodeText);
// The postal address of a row: the address line, CR LF, and the trimmed
// text of the postcode (zero-padded to 4 digits when not blank), a blank
// and the place; cut to 255 characters.
std::string MedlemImportAddress(const std::string& Line, const std::string& PostCode,
                                const std::string& Place);

// What one import run did.
struct TMedlemImportResult {
  std::int32_t Imported = 0;  // rows saved
  std::int32_t NotFound = 0;  // account import: members not found
  // The rows not imported, each with its reason (current language).
  std::vector<std::string> Failed;
};

// The base of both imports: the result overview and the closing message.
class TMedlemImportBase : public TCalcImport {
  Q_OBJECT
 public:
  explicit TMedlemImportBase(QWidget* Owner);

  // The member overview holding the last run's result (null before a run or
  // when it was closed).
  TViewForm* ResultForm() const;
  const TMedlemImportResult& LastResult() const { return result_; }

  // Runs the import over every grid row from 1 to the last.
  virtual void BtnGoClick() = 0;

 protected:
  // Opens an empty member overview (view 1) for the result.
  bool OpenResultForm();
  // Adds a line to the result overview and repaints it.
  void AddResultLine(const std::string& Text, std::int32_t RecNo);
  // A result line of the overview's columns: Cells go into the overview's
  // own columns from the first (the attached-text mark is left blank).
  std::string ResultLine(const std::vector<std::string>& Cells) const;
  // The result overview's updates released and scrolled to the top; the
  // counts in LInfo; the failed rows named in one message.
  void FinishRun();
  // A row's failure: "Rad n: " and the reason.
  void AddFailure(std::int32_t Row, const std::string& Reason);
  // Whether every cell of the row is blank.
  bool RowIsBlank(std::int32_t Row) const;
  // A cell that holds text that is not a whole number (blank and "NULL"
  // are no number but not wrong).
  bool CellIsBadInt(std::int32_t Row, std::int32_t Col) const;

  TMedlemImportResult result_;

 private:
  QPointer<QWidget> resultForm_;
};

class TImportKunde : public TMedlemImportBase {
  Q_OBJECT
 public:
  explicit TImportKunde(QWidget* Owner = nullptr);

  void BtnGoClick() override;
  // Fills a new member record from one grid row (and creates its route
  // code when the code table lacks it).
  void RowToRecord(std::int32_t Row, TMedlemRecord& Medlem);
};

class TImportKundeReknKonto : public TMedlemImportBase {
  Q_OBJECT
 public:
  explicit TImportKundeReknKonto(QWidget* Owner = nullptr);

  void BtnGoClick() override;
};

// Registers the two import screens ("TImportKunde", "TImportKundeReknKonto")
// with the main window's screen registry.
void RegisterMedlemImportScreens();
