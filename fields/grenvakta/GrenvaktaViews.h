#pragma once
// The grower analysis's small screens: the setup of the module's settings
// on the server, the overview of the analyses and the overview of the
// yearly applications with their tree and area totals.

#include <array>
#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

// "Oppsett": the start year and the five purchase groups.
class TGrenvaktaSetup : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TGrenvaktaSetup(QWidget* Owner);

  TMyEdit* EStartAar;
  std::array<TMyEdit*, 5> ETittel{};
  std::array<TFKLookup*, 5> FKHovedGruppe{};
  std::array<TFKLookup*, 5> FKUnderGruppe{};

  // OK: the boxes into the settings, written to the server. A write the
  // server refuses keeps the settings as they were and says so.
  void DoSave() override;
  bool Written() const { return written_; }

 private:
  bool written_ = false;
};

// The analyses of every producer.
class TGrenvaktaOversikt : public TdBForm {
  Q_OBJECT
 public:
  TGrenvaktaOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                     std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                     const std::string& Text);
  void ListChanged() override;
};

// The yearly applications of every producer, with the sums of their trees
// and areas.
class TGrenvaktaSoknadOversikt : public TdBForm {
  Q_OBJECT
 public:
  TGrenvaktaSoknadOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* ESoknadFra;
  TMyEdit* ESoknadTil;
  TMyEdit* EPlanteFra;
  TMyEdit* EPlanteTil;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LSum;

  // The seven-part filter of the list.
  std::string ListFilter() const;
  void RefreshList();
  void ListChanged() override;

 private:
  bool building_ = true;
};
