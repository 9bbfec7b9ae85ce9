#pragma once
// The edit form of one payment: its kind decides which amounts may be
// changed; a settlement's amounts are summed as they are typed; its
// deduction and crate lines are shown read-only; a cancelled settlement
// can be reset so that its deliveries, sortings and pallet lines can be
// settled again ("Nullstill avregning").

#include <cstdint>
#include <string>
#include <vector>

#include "records/settlement/PaymentRecord.h"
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

// The amounts of the form by the part of the payment they belong to: what
// each kind of payment lets the user type (see PaymentKindEditing).
struct TPaymentAmountGroups {
  std::vector<TMyEdit*> AdvancePaid;  // tag PaymentEditTag::AdvancePaid
  std::vector<TMyEdit*> Settlement;   // tag PaymentEditTag::Settlement
  std::vector<TMyEdit*> Computed;     // tag PaymentEditTag::Computed, never typed
  std::vector<TMyEdit*> Debt;         // tag PaymentEditTag::Debt
};

// The first tab's left column: the member, day, kind and number of the
// payment, its main group and note, and its state (cancelled, on a bank
// list, exported).
class TPaymentHead : public TRecordPanel<TPaymentRecord> {
 public:
  explicit TPaymentHead(TRecordBuilder<TPaymentRecord>& F);

  TMyEdit* ENavn;
  TMyBitBtn* BtnFindMedlem;
  TMyDate* DDate;
  QComboBox* CType;
  TMyEdit* EAvrekNr;
  TFKLookup* FKHovedGruppe;
  QPlainTextEdit* MAnmerk;
  TMyCheck* CCancelled;
  TMyBitBtn* BtnCancelPayment;
  TMyCheck* CBankListPrinted;
  TMyDate* DExport;
};

// The amounts: the settlement's parts and sums, the advance paid and the
// debt.
class TPaymentAmounts : public TRecordPanel<TPaymentRecord> {
 public:
  TPaymentAmounts(TRecordBuilder<TPaymentRecord>& F, TPaymentAmountGroups& Groups);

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
};

// The accounting codes: the fruit's VAT, and those of an advance and of a
// debt (shown for their kinds).
class TPaymentCodes : public TRecordPanel<TPaymentRecord> {
 public:
  TPaymentCodes(TRecordBuilder<TPaymentRecord>& F, TPaymentAmountGroups& Groups);

  TMyEdit* EFruktMvaProsent;
  TMyEdit* EFruktMvaKode;
  TMyEdit* EFruktMvaKonto;
  TMyGroup* GroupAkontoKoder;
  TMyEdit* EMVAKodeForskudd;
  TMyEdit* ERekKontoForskudd;
  TMyGroup* GroupGjeldKoder;
  TMyEdit* ERekMvaKodeGjeld;
  TMyEdit* ERekKontoGjeld;
};

class TPaymentEdit : public TBuiltEdit<TPaymentRecord> {
  Q_OBJECT
 public:
  TPaymentEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

 private:
  TPaymentAmountGroups groups_;

 public:
  TPaymentHead Head;
  TPaymentAmounts Amounts;
  TPaymentCodes Codes;
  // The panels' controls by their names.
  TMyEdit*& ENavn = Head.ENavn;
  TMyBitBtn*& BtnFindMedlem = Head.BtnFindMedlem;
  TMyDate*& DDate = Head.DDate;
  QComboBox*& CType = Head.CType;
  TMyEdit*& EAvrekNr = Head.EAvrekNr;
  QPlainTextEdit*& MAnmerk = Head.MAnmerk;
  TFKLookup*& FKHovedGruppe = Head.FKHovedGruppe;
  TMyCheck*& CCancelled = Head.CCancelled;
  TMyBitBtn*& BtnCancelPayment = Head.BtnCancelPayment;
  TMyCheck*& CBankListPrinted = Head.CBankListPrinted;
  TMyDate*& DExport = Head.DExport;
  TMyEdit*& EHeimepakka = Amounts.EHeimepakka;
  TMyEdit*& ESortert = Amounts.ESortert;
  TMyEdit*& EMvaLevering = Amounts.EMvaLevering;
  TMyEdit*& ETrekk = Amounts.ETrekk;
  TMyEdit*& EMvaTrekk = Amounts.EMvaTrekk;
  TMyEdit*& ETillegg = Amounts.ETillegg;
  TMyEdit*& EMvaTillegg = Amounts.EMvaTillegg;
  TMyEdit*& EIfco = Amounts.EIfco;
  TMyEdit*& EMvaIfco = Amounts.EMvaIfco;
  TMyEdit*& ESumLevering = Amounts.ESumLevering;
  TMyEdit*& EAkontoBrukt = Amounts.EAkontoBrukt;
  TMyEdit*& EGjeldBrukt = Amounts.EGjeldBrukt;
  TMyEdit*& ESumUtbetalt = Amounts.ESumUtbetalt;
  TMyEdit*& EAKontoUtBetalt = Amounts.EAKontoUtBetalt;
  TMyEdit*& EGjeld = Amounts.EGjeld;
  TMyEdit*& EFruktMvaProsent = Codes.EFruktMvaProsent;
  TMyEdit*& EFruktMvaKode = Codes.EFruktMvaKode;
  TMyEdit*& EFruktMvaKonto = Codes.EFruktMvaKonto;
  TMyGroup*& GroupAkontoKoder = Codes.GroupAkontoKoder;
  TMyEdit*& EMVAKodeForskudd = Codes.EMVAKodeForskudd;
  TMyEdit*& ERekKontoForskudd = Codes.ERekKontoForskudd;
  TMyGroup*& GroupGjeldKoder = Codes.GroupGjeldKoder;
  TMyEdit*& ERekMvaKodeGjeld = Codes.ERekMvaKodeGjeld;
  TMyEdit*& ERekKontoGjeld = Codes.ERekKontoGjeld;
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
  TPaymentRecord member_{};  // member fp, number and name as chosen
};

TRecordEditForm* NewPaymentEditForm(QWidget* Owner, TLinkView* View, TdbView* Table,
                                    std::int16_t TableNo, void* Record,
                                    const std::string& Caption);
