#pragma once
// The two yearly reports to public bodies, each an overview of a server
// list of the member table with a year choice, a way to combine producers
// that report as one, and an export:
//
//   TSumKl1TilskotOversikt  class-1 kg per producer for the agriculture
//                           directorate's production subsidy: the subsidy
//                           file, shown in its folder or mailed;
//   TSumBruttLevering       the gross value paid per producer: the yearly
//                           turnover XML for the tax authority;
//   TSLF_Dialog             the delivery reference and contact data asked
//                           before the turnover XML is made.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;

// The year a report opens on, on Day: the previous year while the month
// is before October, else the current year.
std::int32_t ReportDefaultYear(double Day);
// The year chosen in the combo; the current year when its text is no
// number.
std::int32_t ReportYearOf(const QComboBox* Combo);

class TSumKl1TilskotOversikt : public TdBForm {
  Q_OBJECT
 public:
  // MemberFp: the member whose figures are shown (the member-login menu
  // item), 0 for all producers.
  TSumKl1TilskotOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                         std::int16_t ViewNo, std::int32_t MemberFp);

  QComboBox* CYear;
  TMyCheck* CShowErrors;
  TMyBitBtn* BtnCombine;
  TMyBitBtn* BtnExport;
  TMyBitBtn* BtnEmail;

  void RefreshList();
  // "Lag Eksportfil SLF": the file written and shown in its folder (Mail:
  // mailed to the directorate instead). The file's path; empty when
  // nothing was written.
  std::string BtnExportClick(bool Mail);
  // "Slå sammen linjer".
  void BtnCombineClick();

 private:
  std::int32_t memberFp_;
  bool building_ = true;
};

class TSumBruttLevering : public TdBForm {
  Q_OBJECT
 public:
  TSumBruttLevering(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo);

  QComboBox* CYear;
  TMyBitBtn* BtnCombine;
  TMyBitBtn* BtnExport;

  void RefreshList();
  // "Lag Eksportfil Skattedirektoratet": the path of the XML written; empty
  // when stopped or not written.
  std::string BtnExportClick();
  void BtnCombineClick();

 private:
  bool building_ = true;
};

class TSLF_Dialog : public TMyLanForm2 {
  Q_OBJECT
 public:
  TSLF_Dialog(QWidget* Owner, std::int32_t Year);

  TMyEdit* ERef;
  TMyEdit* EName;
  TMyEdit* EEmail;
  TMyEdit* ETlf;
  TMyEdit* EMob;
  TMyLabel* LInfo;

  // The reference, the e-mail address and the mobile number must not be
  // blank: the first blank one gets the focus and the dialog stays open.
  void BtnOKClick();
};

// Registers the report screens with the screen registry.
void RegisterSubsidyReportScreens();
