#pragma once
// TLeveringInnmeldingOverbygg: a grower (or the office for a chosen grower)
// announces how many units of one fruit, variety and unit will come on each
// day of this week and the next. Each day's figure is stored on the server
// the moment its field is left; the week kg are shown, and the delivery
// overview opens on the announcements of one day.
//
// The first day is the Monday of today's week; the weeks are numbered as
// ISO 8601 does (so the week after week 53 is week 1). Today comes from the
// program's clock.
//
// User-interface thread only.

#include <array>
#include <cstdint>
#include <string>

#include "records/members/MedlemRecord.h"
#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;

// What the server functions of the announcements carry (delivery table):
// 2009 reads the fourteen days, 2010 stores one.
inline constexpr std::int16_t kInnmeldingReadDays = 2009;
inline constexpr std::int16_t kInnmeldingStoreDay = 2010;
inline constexpr int kInnmeldingDays = 14;
// The settings file of the main group and unit last used.
inline constexpr const char* kInnmeldingSettings = "CONFIG\\InnmeldMangeDager.cfg";

class TLeveringInnmeldingOverbygg : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TLeveringInnmeldingOverbygg(QWidget* Owner = nullptr);
  ~TLeveringInnmeldingOverbygg() override;

  // ---- controls ------------------------------------------------------------
  TMyLabel* LMedlem = nullptr;
  TFKLookup* FKSalgOrg = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TFKLookup* FKUnderGruppe = nullptr;
  TFKLookup* FKEnhet = nullptr;
  TMyRadio* REco = nullptr;
  TMyRadio* RNonEco = nullptr;
  TMyGroup* GLev = nullptr;
  TMyLabel* LWeek1 = nullptr;
  TMyLabel* Lweek2 = nullptr;
  std::array<TMyLabel*, 7> LDay{};
  std::array<TMyEdit*, kInnmeldingDays> EAnt{};  // tags 1-14
  TMyEdit* EKg1 = nullptr;
  TMyEdit* Ekg2 = nullptr;
  TMyBitBtn* BtnVis = nullptr;
  TMyBitBtn* MyBitBtn1 = nullptr;

  // ---- state -----------------------------------------------------------------
  std::int32_t FirstDay() const { return firstDay_; }
  std::int32_t SlotDay(int Slot) const { return firstDay_ + Slot - 1; }  // Slot 1-14
  std::int32_t LastDayEntered() const { return lastDayEntered_; }
  double KgPerUnit() const { return kgPerUnit_; }
  std::int32_t MemberFp() const { return member_.Header.RecNo; }
  // "E", "N" or empty, from the radio buttons.
  std::string EcoFlag() const;

  // ---- operations --------------------------------------------------------------
  void LoadSettings();
  void SaveSettings();
  void RefreshDays();
  // The producer (0: none): read and shown, then the days refreshed.
  void SetMember(std::int32_t Fp);
  // The reply value as shown: trailing zeros of the decimals and a trailing
  // separator removed ("12.50" -> "12.5", "20.00" -> "20", "200" stays).
  static std::string ShownQuantity(const std::string& Reply);

  // ---- handlers ------------------------------------------------------------------
  void LMedlemClick();
  void FKHovedGruppeChanged();
  void FKEnhetFKChanged();
  void EAntEnter(int Slot);
  void EAntExit(int Slot);
  void BtnVisClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SumWeeks();
  void ShowMemberName();

  TMedlemRecord member_{};
  std::int32_t firstDay_ = 0;
  std::int32_t lastDayEntered_ = 0;
  double kgPerUnit_ = 0;
  bool settingsLoaded_ = false;
  // The text of each slot when it was entered, to know whether it changed.
  std::array<std::string, kInnmeldingDays> enteredText_{};
};

void RegisterInnmeldingFormsForLayout();
