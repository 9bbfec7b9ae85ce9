#pragma once
// The edit form of one payment: its kind decides which amounts may be
// changed; a settlement's amounts are summed as they are typed; its
// deduction and crate lines are shown read-only; a cancelled settlement
// can be reset so that its deliveries, sortings and pallet lines can be
// settled again ("Nullstill avregning").

#include <cstdint>
#include <string>
#include <vector>

#include "settlement/records/PaymentRecord.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QPlainTextEdit;
class TMyGroup;
class TView;
class TdBPayment;
struct TMedlemRecord;

// Control groups of the payment edit form.
namespace PaymentEditTag {
inline constexpr int AdvancePaid = 1013;  // the advance paid out
inline constexpr int Settlement = 1014;   // the settlement's amounts
inline constexpr int Computed = 1015;     // always read-only
inline constexpr int Debt = 1017;         // the debt booked
}  // namespace PaymentEditTag

// The text of a payment kind (triple-language); empty after the last kind.
std::string PaymentRecordKindText(std::int32_t Kind);

// Which amounts a kind lets the user change (kind 4 leaves them as they
// are: Known false).
struct TPaymentKindEditing {
  bool Known = true;
  bool AdvancePaid = false;
  bool Settlement = false;
  bool Debt = false;
  bool AccountGroups = false;  // the advance and debt account groups shown
};
TPaymentKindEditing PaymentKindEditing(std::int32_t Kind);

// The sums of a settlement: the delivered value with additions, crates and
// VAT less the deductions, and what is paid out of it after the set-offs.
struct TPaymentSums {
  double SumLevering = 0;
  double SumUtbetalt = 0;
};
TPaymentSums PaymentSettlementSums(double Heimepakka, double Sortert, double MvaLevering,
                                   double Trekk, double MvaTrekk, double Tillegg,
                                   double MvaTillegg, double Ifco, double MvaIfco,
                                   double AkontoBrukt, double GjeldBrukt);

// What stops a payment's save: empty when it may be saved, else the message
// (triple-language) and the control to focus ("FKHovedGruppe" or
// "EAKontoUtBetalt").
struct TPaymentSaveCheck {
  std::string Message;
  std::string Focus;
};
TPaymentSaveCheck CheckPaymentForSave(std::int32_t Kind, const std::string& HovedGruppe,
                                      double AKontoUtBetalt);

class TPaymentEdit : public TBuiltEdit<TPaymentRecord> {
  Q_OBJECT
 public:
  TPaymentEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TMyEdit* ENavn;
  TMyBitBtn* BtnFindMedlem;
  TMyDate* DDate;
  QComboBox* CType;
  TMyEdit* EAvrekNr;
  QPlainTextEdit* MAnmerk;
  TFKLookup* FKHovedGruppe;
  TMyCheck* CCancelled;
  TMyBitBtn* BtnCancelPayment;
  TMyCheck* CBankListPrinted;
  TMyDate* DExport;
  TMyEdit* EHeimepakka;
  TMyEdit* ESortert;
  TMyEdit* EMvaLevering;
  TMyEdit* ETrekk;
  TMyEdit* EMvaTrekk;
  TMyEdit* ETillegg;
  TMyEdit* EMvaTillegg;
  TMyEdit* EIfco;
  TMyEdit* EMvaIfco;
  TMyEdit* ESumLevering;
  TMyEdit* EAkontoBrukt;
  TMyEdit* EGjeldBrukt;
  TMyEdit* ESumUtbetalt;
  TMyEdit* EAKontoUtBetalt;
  TMyEdit* EGjeld;
  TMyEdit* EFruktMvaProsent;
  TMyEdit* EFruktMvaKode;
  TMyEdit* EFruktMvaKonto;
  TMyGroup* GroupAkontoKoder;
  TMyEdit* EMVAKodeForskudd;
  TMyEdit* ERekKontoForskudd;
  TMyGroup* GroupGjeldKoder;
  TMyEdit* ERekMvaKodeGjeld;
  TMyEdit* ERekKontoGjeld;
  TView* ViewTrekk;
  TView* ViewIfco;
  QPlainTextEdit* MemoUndergrupper;

  // The kind switch: which amounts are editable, which groups shown.
  void ShowForType();
  // A settlement's two sums from the amounts shown (stored kind 1 only).
  void RecalcSums();
  // "Finn": the member search; true when a member was chosen.
  bool BtnFindMedlemClick();
  // Takes a member: record number, number and name.
  void TakeMember(const TMedlemRecord& Member);
  void CCancelledClick();
  // "Nullstill avregning": the number of records released (0: none, or
  // the question answered No).
  std::int32_t BtnCancelPaymentClick();
  // Editable state of the controls of a tag group (for the kind switch).
  bool GroupEditable(int Tag) const;

  void OKBtnClick(QObject* Sender = nullptr) override;
  void RecordLoaded(void* Record) override;
  void UpdateEditState() override;
  void FormShow() override;

 protected:
  void AfterFill(const TPaymentRecord& Record) override;
  void AfterRead(TPaymentRecord& Record) override;

 private:
  void SetGroupEditable(int Tag, bool Editable);
  void FillLineViews(const TPaymentRecord& Record);
  // The cancelled title of the payment's first document and the archive's
  // state query for it.
  void CancelDocument();
  std::vector<TMyEdit*> group1013_, group1014_, group1015_, group1017_;
  TPaymentRecord member_{};  // member fp, number and name as chosen
};

TRecordEditForm* NewPaymentEditForm(QWidget* Owner, TLinkView* View, TdbView* Table,
                                    std::int16_t TableNo, void* Record,
                                    const std::string& Caption);
