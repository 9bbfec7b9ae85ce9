#pragma once
// TFeltAvlingPrFelt: the crop of one year per field, for one grower or for
// all growers: the member table's list of the fields with the kg produced
// (packed at home, pressed and delivered to sorting) and what was paid.
// Each line's record number is the field's, so "Vis felt" and a double
// click open the field and "Vis sprøyting" its spraying.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyEdit;
class TMyRadio;
struct TScreenArgs;

// The filter text of the crop list: the flags ("KI", then "SE" all, "S"
// standard or "E" organic), "|" sales organisation "|" main group "|"
// variety.
std::string FeltAvlingFilter(int Kind, const std::string& SalesOrg, const std::string& Main,
                             const std::string& Sub);

class TFeltAvlingPrFelt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ListType = 1020;
  static constexpr std::int16_t ListNo = 1001;
  static constexpr int TagShowFelt = 2001;
  static constexpr int TagVisSproyt = 2002;
  // The radio buttons of "Økologisk / Standard".
  static constexpr int KindAll = 0, KindStandard = 1, KindOrganic = 2;

  // Members: the member table (the list); N2 the grower's member record
  // number (0: all); Year the year shown (below 1900: this year); Filter
  // "|main group|variety|sales organisation".
  TFeltAvlingPrFelt(QWidget* Owner, TdbView* Members, std::int32_t N2, std::int32_t Year,
                    const std::string& Filter);
  TFeltAvlingPrFelt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QComboBox* CYear;
  TMyRadio* CShowAll;
  TMyRadio* CShowStd;
  TMyRadio* CShowEco;
  TMyBitBtn* BtnShowFelt;
  TMyBitBtn* BtnVisSproyt;

  std::int32_t MedlemFp() const { return medlemFp_; }
  const std::string& MedlemNavn() const { return medlemNavn_; }
  // The year chosen (this year when the box holds no number).
  std::int32_t Year() const;
  int Kind() const;
  std::string CurrentFilter() const;

  void Reload();
  // Another grower (0: all growers).
  void SetMedlem(std::int32_t Fp);
  void EMedlemClick();
  QWidget* ShowFelt();
  QWidget* ShowSpraying();

  // ---- TdBForm ----
  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  void SetGrowerCaption();
  std::int32_t medlemFp_ = 0;
  std::string medlemNavn_;
  bool building_ = true;
};
