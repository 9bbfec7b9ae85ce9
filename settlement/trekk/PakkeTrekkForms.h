#pragma once
// The screens of the settlement's deduction and addition definitions: the
// edit form (TPakkeTrekkEdit) and the overview (TPakkeTrekkOversikt), which
// opens in deductions or additions mode.

#include <cstdint>
#include <string>

#include "records/settlement/PakkeTrekkRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QPlainTextEdit;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyEdit;
class TMyGroup;
class TMyRadio;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// TPakkeTrekkEdit

// The definition: title, level, the codes it applies to, packing house,
// price group and the kinds of fruit it takes.
class TPakkeTrekkDefinition : public TRecordPanel<TPakkeTrekkRecord> {
 public:
  explicit TPakkeTrekkDefinition(TRecordBuilder<TPakkeTrekkRecord>& F);

  TMyGroup* GDef;
  TMyEdit* ETittel;
  TMyCheck* CDeaktiver;
  QComboBox* CTrekkLevel;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKEnhet;
  TFKLookup* FKArea;
  QComboBox* ComboPakkeri;
  QComboBox* CBoxAppliesTo;
  TDBLookup* DBLookupPrisGruppe;
  TMyCheck* CSortert;
  TMyCheck* CHeimepakka;
  TMyCheck* CSalgsOrgIsFraktbrevMottaker;
  TMyCheck* CBareForAvrekningUtenGrunnPris;
};

// The cost: its kind and rate, VAT and account, and the conditions on the
// sorting result and the gross value (tag TagConditions).
class TPakkeTrekkCost : public TRecordPanel<TPakkeTrekkRecord> {
 public:
  explicit TPakkeTrekkCost(TRecordBuilder<TPakkeTrekkRecord>& F);

  TMyGroup* GTrekk;
  QComboBox* CTrekkType;
  TMyEdit* ESats;
  TMyEdit* EMVA;
  TMyEdit* EMVAKode;
  TMyEdit* EKonto;
  TMyCheck* CSortLessThan;
  TMyEdit* ESortLessThan;
  TMyCheck* CLessVolume;
  TMyEdit* ELessVolume;
};

// The second column: the sorting classes it applies to.
class TPakkeTrekkClasses : public TRecordPanel<TPakkeTrekkRecord> {
 public:
  explicit TPakkeTrekkClasses(TRecordBuilder<TPakkeTrekkRecord>& F);

  TMyGroup* GKlassifisering;
  TMyCheck* CKlasse[PakkeTrekkClasses];
};

// The special cost on deliveries: per kg, per crate or per delivery, and
// whose deliveries.
class TPakkeTrekkSpecial : public TRecordPanel<TPakkeTrekkRecord> {
 public:
  explicit TPakkeTrekkSpecial(TRecordBuilder<TPakkeTrekkRecord>& F);

  TMyGroup* GSpesialtrekk;
  TMyRadio* RLevKg;
  TMyRadio* RLevKasser;
  TMyRadio* RAntLeveringer;
  TMyRadio* RLevSpesialNone;
  TMyCheck* COnlyProdusentLevert;
  TMyCheck* COnlyProdusentNotLevert;
};

class TPakkeTrekkEdit : public TBuiltEdit<TPakkeTrekkRecord> {
  Q_OBJECT
 public:
  // The tag of the condition controls an addition shows read-only.
  static constexpr int TagConditions = 1015;

  TPakkeTrekkEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TPakkeTrekkDefinition Definition;
  TPakkeTrekkCost Cost;
  TPakkeTrekkClasses Classes;
  TPakkeTrekkSpecial Special;
  // The panels' controls by their names.
  TMyGroup*& GDef = Definition.GDef;
  TMyGroup*& GTrekk = Cost.GTrekk;
  TMyGroup*& GKlassifisering = Classes.GKlassifisering;
  TMyGroup*& GSpesialtrekk = Special.GSpesialtrekk;
  TMyEdit*& ETittel = Definition.ETittel;
  TMyCheck*& CDeaktiver = Definition.CDeaktiver;
  QComboBox*& CTrekkLevel = Definition.CTrekkLevel;
  TFKLookup*& FKSalgOrg = Definition.FKSalgOrg;
  TFKLookup*& FKHovedGruppe = Definition.FKHovedGruppe;
  TFKLookup*& FKUnderGruppe = Definition.FKUnderGruppe;
  TFKLookup*& FKEnhet = Definition.FKEnhet;
  TFKLookup*& FKArea = Definition.FKArea;
  QComboBox*& ComboPakkeri = Definition.ComboPakkeri;
  QComboBox*& CBoxAppliesTo = Definition.CBoxAppliesTo;
  TDBLookup*& DBLookupPrisGruppe = Definition.DBLookupPrisGruppe;
  TMyCheck*& CSortert = Definition.CSortert;
  TMyCheck*& CHeimepakka = Definition.CHeimepakka;
  TMyCheck*& CSalgsOrgIsFraktbrevMottaker = Definition.CSalgsOrgIsFraktbrevMottaker;
  TMyCheck*& CBareForAvrekningUtenGrunnPris = Definition.CBareForAvrekningUtenGrunnPris;
  QComboBox*& CTrekkType = Cost.CTrekkType;
  TMyEdit*& ESats = Cost.ESats;
  TMyEdit*& EMVA = Cost.EMVA;
  TMyEdit*& EMVAKode = Cost.EMVAKode;
  TMyEdit*& EKonto = Cost.EKonto;
  TMyCheck*& CSortLessThan = Cost.CSortLessThan;
  TMyEdit*& ESortLessThan = Cost.ESortLessThan;
  TMyCheck*& CLessVolume = Cost.CLessVolume;
  TMyEdit*& ELessVolume = Cost.ELessVolume;
  TMyCheck* (&CKlasse)[PakkeTrekkClasses] = Classes.CKlasse;
  TMyRadio*& RLevKg = Special.RLevKg;
  TMyRadio*& RLevKasser = Special.RLevKasser;
  TMyRadio*& RAntLeveringer = Special.RAntLeveringer;
  TMyRadio*& RLevSpesialNone = Special.RLevSpesialNone;
  TMyCheck*& COnlyProdusentLevert = Special.COnlyProdusentLevert;
  TMyCheck*& COnlyProdusentNotLevert = Special.COnlyProdusentNotLevert;
  QPlainTextEdit* MAnmerk;

  // True when the form edits an addition.
  bool IsAddition() const { return addition_; }
  // The special deductions on deliveries switched on or off.
  void SetSpecialMode(bool On);
  // The conditions follow the level (deductions only).
  void TrekkLevelChanged();
  // The own company's GLN for item 0, the looked-up GLN for another name.
  std::int64_t PakkeriGlnOfChoice() const;

  void AfterFormCreate() override;
  // The kind's captions and the rules of the controls again after the
  // editable state is set.
  void UpdateEditState() override;
  // The checks before the save: sorted and/or home-packed, not both
  // conditions, level 9 only as a percent, a title.
  bool CanSave() override;

 protected:
  void AfterFill(const TPakkeTrekkRecord& Record) override;
  void AfterRead(TPakkeTrekkRecord& Record) override;

 private:
  void ShowKindCaptions();
  void ApplyControlRules();
  bool addition_ = false;
};

// ---------------------------------------------------------------------------
// TPakkeTrekkOversikt

class TPakkeTrekkOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagActivate = 2001;
  static constexpr int TagDeActivate = 2002;

  // Text holding an "A" (any case) opens the additions, else the deductions.
  TPakkeTrekkOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                      std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                      const std::string& Text);
  TPakkeTrekkOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKEnhet;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKArea;
  QComboBox* CEco;
  QComboBox* CPakkeType;
  QComboBox* ComboPakkeri;
  TMyCheck* CVisDeaktivert;
  TMyBitBtn* BtnActivate;
  TMyBitBtn* BtnDeActivate;

  bool AdditionsMode() const { return additions_; }
  // The packing house's GLN the list is restricted to (0: none).
  std::int64_t PakkeriGLN() const { return pakkeriGln_; }
  // The list's filter: letters "|" org "|" main "|" sub "|" unit "|" area
  // "|" GLN.
  std::string ListFilter() const;
  // Loads the list again with the top panel's choices.
  void ParamsChanged();
  // Sets the switched-off flag of every marked line's record; the number of
  // records changed.
  int SetMarkedDeactivated(bool Deactivated);

  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override;

 private:
  void PakkeriChanged();
  bool additions_ = false;
  bool built_ = false;
  std::int64_t pakkeriGln_ = 0;
};

// The screens and form makers of the definitions.
void RegisterPakkeTrekkScreens();
// The edit form of a deduction and of an addition for the layout check.
void RegisterPakkeTrekkFormsForLayout();
