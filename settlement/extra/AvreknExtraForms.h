#pragma once
// The screens of the settlement extras: the edit form (TAvreknExtraEdit)
// and the overview (TAvreknExtraOversikt), which also makes and uploads the
// voucher file of open extras.

#include <cstdint>
#include <string>

#include "records/settlement/AvreknExtraRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QPlainTextEdit;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// TAvreknExtraEdit

class TAvreknExtraEdit : public TBuiltEdit<TAvreknExtraRecord> {
  Q_OBJECT
 public:
  TAvreknExtraEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption);

  TMyDate* DDato;
  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TMyEdit* ETittel;
  TMyEdit* EGrunnlag;
  TMyEdit* EMVAProsent;
  TMyEdit* EMVA;
  TMyEdit* ESum;
  TMyEdit* EMVAKode;
  TMyEdit* EKonto;
  QPlainTextEdit* MInfo;
  TMyCheck* CUtsett;
  TMyEdit* EAvreknNr;
  TMyDate* DAvrekn;
  TMyDateTime* DExport;
  TMyEdit* EExportBy;

  // The member search (not for member and worker logins); true when the
  // member changed.
  bool EMedlemClick();
  // Sets the chosen member (0: none).
  void SetMember(std::int32_t Fp, std::int32_t Nr, const std::string& Name);
  std::int32_t MedlemFp() const { return medlemFp_; }
  // VAT and total from the base amount and the VAT percent.
  void RecalcSums();

  void UpdateEditState() override;
  // Member chosen; a date from 1 January 2000 to 31 December 2100.
  bool CanSave() override;

 protected:
  void RecordLoaded(void* Record) override;
  void AfterFill(const TAvreknExtraRecord& Record) override;
  void AfterRead(TAvreknExtraRecord& Record) override;

 private:
  std::int32_t medlemFp_ = 0;
  std::int32_t medlemNr_ = 0;
  std::string medlemNavn_;
};

// ---------------------------------------------------------------------------
// TAvreknExtraOversikt

class TAvreknExtraOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagMakeTransferFile = 2101;
  static constexpr int TagSendFiles = 2102;

  TAvreknExtraOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                       std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                       const std::string& Text);
  TAvreknExtraOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EMedlem;
  TMyEdit* EText;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnMakeTransferFile;
  TMyBitBtn* BtnSendFiles;

  std::int32_t MedlemFp() const { return medlemFp_; }
  // The list's filter: "|" from-day "|" to-day.
  std::string ListFilter() const;
  // Requests the list again for the period and the member.
  void Refresh();
  // The member search (not for member and worker logins), then Refresh.
  bool EMedlemClick();
  // Chooses the member (0: all) and shows it.
  void SetMember(std::int32_t Fp);

  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override;
  // A new extra takes the overview's member.
  void BeforeNewRecordForm(void* Record) override;

  // Shows a made voucher file (empty: the desktop's file manager); for tests.
  std::function<void(const std::string&)> ShowFile;

 private:
  std::int32_t medlemFp_ = 0;
  std::int32_t medlemNr_ = 0;
  std::string medlemNavn_;
  bool built_ = false;
};

// The screens and form makers of the extras.
void RegisterAvreknExtraScreens();
// The edit form of an open and of a settled extra, and the overview, for
// the layout check.
void RegisterAvreknExtraFormsForLayout();
