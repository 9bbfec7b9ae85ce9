#pragma once
// The production plan to the buyer (TZadoProdPlanlegging): for one member
// and one plan year, kg per week and per year of every variety of a main
// group, proposed from the member's delivery history, the class-1 share of
// earlier sortings and the forecast of the member's fields; the grower may
// adjust the figures; the plan goes as XML to the buyer's web service and
// is kept as quota rows.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "records/members/MedlemRecord.h"
#include "products/ZadoProdPlanCalc.h"
#include "ui/forms/UMyLanForm.h"

class QScrollArea;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;

class TZadoProdPlanlegging : public TMyOverlappedForm {
 public:
  static constexpr int MaxRows = 40;
  static constexpr int KeptRows = 3;

  // The member (record number) and the first plan year are fixed here.
  TZadoProdPlanlegging(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Year);
  ~TZadoProdPlanlegging() override;

  TFKLookup* FKHovedgruppe;
  TMyCheck* CKlasse1;
  TMyCheck* COkologisk;
  TMyBitBtn* BtnSend;
  TMyBitBtn* BtnAnnenProdusent;
  TMyLabel* LMessage;
  TMyLabel* LYear;
  TMyLabel* LYearCaption;
  TMyLabel* LWeekCaption;
  QWidget* RowPanel;
  QScrollArea* WeekBox;

  struct TRow {
    TMyEdit* Name = nullptr;
    std::int32_t CodeConventional = 0;
    std::int32_t CodeOrganic = 0;
    TMyEdit* Years[ZadoPlanYears] = {};
    TMyEdit* Weeks[ZadoPlanWeeks] = {};
  };
  std::vector<TRow> Rows;

  std::int32_t PlanYear() const { return year_; }
  std::int32_t MemberFp() const { return memberFp_; }
  const TMedlemRecord& Member() const { return member_; }
  bool MemberLoaded() const { return memberLoaded_; }

  // Empties the rows (KeptRows rows stay, blank).
  void EmptyRows();
  // The row showing Variety, else the first empty one (rows made as needed
  // up to MaxRows); -1 when all are taken.
  int FindRow(const std::string& Variety);
  // Adds the plan of a producer's share (Percent) to the rows.
  void BuildRows(std::int32_t ProducerFp, double Percent);
  // The rebuild after a change of main group, "Økologisk" or "Bare klasse 1".
  void Rebuild();
  // A week field changed: the row's first year field becomes the weeks' sum.
  void WeekChanged(int Row);
  // The first year field changed: the weeks scaled to it.
  void YearChanged(int Row);
  // The rows with a variety, up to the first empty one.
  int VarietyCount() const;
  // The rows as sent (each with its product code for the kind chosen).
  std::vector<TZadoPlanRow> PlanRows() const;
  // The plan XML of the rows.
  std::string PlanXml() const;
  // "Send data til Zidezoreveduz": the checks, the XML files, the service,
  // the quota rows, the plan page. True when the plan was accepted and
  // stored.
  bool SendPlan();
  // Stores every shown row as a quota (key "ZADO"); the number stored.
  int StoreQuotas();
  // "Legg til data fra annen produsent".
  void AddOtherProducer();

  // The main groups of the member's fields in the plan's years (what the
  // main-group lookup offers).
  std::vector<std::string> MemberMainGroups() const;
  // The packing-house name of the system settings (the program identity's
  // company when the settings have none).
  const std::string& PackingHouse() const { return packingHouse_; }

  // Opens the plan page (the desktop's browser unless a test replaces it).
  std::function<void(const std::string& Url)> OpenUrl;

 private:
  void BuildHeadings();
  std::string AskPackingHouseName() const;
  // The plan-service password as the server hands it for this member; false
  // (the refusal told) when it does not.
  bool AskPlanPassword(std::string& Password);
  void SizePanels();
  void ClassOneChanged();
  void AddMessage(const std::string& Text);
  void ScrollToFirstWeek();
  TRow MakeRow(int Index);
  double ClassOneShare(std::int32_t ProducerFp, const std::string& SalesOrg,
                       const std::string& MainGroup, const std::string& Variety);
  std::vector<TWeekCurve> Curves(std::int32_t ProducerFp, const std::string& SalesOrg,
                                 const std::string& MainGroup, const std::string& Variety,
                                 double Percent, bool Test100);

  std::int32_t memberFp_ = 0;
  std::int32_t year_ = 0;
  TMedlemRecord member_{};
  std::string packingHouse_;
  bool memberLoaded_ = false;
  bool building_ = true;
  int muteEdits_ = 0;
  // Per row: the weeks as they were when typing into its first year began.
  std::map<int, std::vector<std::int32_t>> yearBasis_;
  QWidget* weeks_ = nullptr;
};

// Makes the plan form of a member for a plan year (not shown); null with a
// message when the member cannot be read.
QWidget* OpenZadoProdPlan(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Year);
