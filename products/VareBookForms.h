#pragma once
// The edit forms of the stock records: a booking into store
// (TVareBookInEdit), a booking out of store (TVareBookUtEdit) and a stock
// adjustment (TVareJusteringEdit).
//
// Saving checks what was typed: a value that is not a number or date is
// refused with a message, a booking of 0 units and an adjustment without an
// item are refused. A new adjustment with an item, once saved, moves the
// item's count in store by its change (the adjustment is the log of that
// change); a saved booking leaves the count to the server.

#include <cstdint>
#include <string>

#include "records/products/VareBookRecord.h"
#include "ui/forms/RecordEdit.h"

class TDBLookup;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;

// What the three forms share: the check of the typed values before saving.
template <class TRec>
class TStockEdit : public TBuiltEdit<TRec> {
 public:
  using TBuiltEdit<TRec>::TBuiltEdit;
  // The typed values are checked (CheckInput) before the base's save.
  void OKBtnClick(QObject* Sender = nullptr) override;

 protected:
  // The record as it would be saved is valid; otherwise Message (a
  // triple-language text) and the control to give the focus.
  virtual bool CheckInput(const TRec& Record, std::string& Message, QWidget*& Culprit) = 0;
};

// The controls both booking forms have.
struct TBookingControls {
  TMyDateTime* EDato = nullptr;
  TMyEdit* EVare = nullptr;
  TMyEdit* EAntall = nullptr;
  TMyLabel* LEnhet = nullptr;
  TMyEdit* EAnmerk = nullptr;
};

class TVareBookInEdit : public TStockEdit<TVareBookInRecord> {
 public:
  TVareBookInEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TBookingControls C;
  TDBLookup* CLev;  // "Leverandør": the suppliers (the booking's name and number)

  void AfterFormCreate() override;

 protected:
  void AfterFill(const TVareBookInRecord& Record) override;
  void AfterRead(TVareBookInRecord& Record) override;
  bool CheckInput(const TVareBookInRecord& Record, std::string& Message,
                  QWidget*& Culprit) override;
};

class TVareBookUtEdit : public TStockEdit<TVareBookUtRecord> {
 public:
  TVareBookUtEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TBookingControls C;

  void AfterFormCreate() override;

 protected:
  void AfterFill(const TVareBookUtRecord& Record) override;
  bool CheckInput(const TVareBookUtRecord& Record, std::string& Message,
                  QWidget*& Culprit) override;
};

class TVareJusteringEdit : public TStockEdit<TVareJusteringRecord> {
 public:
  TVareJusteringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                     std::int16_t TableNo, const void* Record, const std::string& Caption);

  TMyEdit* EBruker;      // "Registret av"
  TMyEdit* EVare;
  TMyEdit* EEnhet;
  TMyEdit* EFoer;        // "På lager før endring"
  TMyEdit* EEtter;       // "etter endring"
  TMyEdit* EGrunn;       // "Grunn for endring"
  TMyEdit* EEndring;     // "Antall": the change
  TMyEdit* EPris;        // "Pris / Stk"
  TMyEdit* ESum;         // "SUM"
  TMyDate* EDato;
  TMyRadio* RType[4];    // "Varetelling", "Kassering", "Gitt bort", "Endring i antall"

  void AfterFormCreate() override;
  // Typing the change sets the count after; typing the count after sets the
  // change; both recompute the sum.
  void ChangeEdited();
  void AfterEdited();

 protected:
  void AfterFill(const TVareJusteringRecord& Record) override;
  void AfterRead(TVareJusteringRecord& Record) override;
  bool CheckInput(const TVareJusteringRecord& Record, std::string& Message,
                  QWidget*& Culprit) override;
  void UpdateEditState() override;

 private:
  void ShowSum();
  // Moves the item's count in store by a new adjustment's change.
  void ApplyToItem();
  std::int32_t foer_ = 0;
  double pris_ = 0;
  bool new_ = false;
  std::int16_t kind_ = 0;
};
