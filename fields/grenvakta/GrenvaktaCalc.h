#pragma once
// The grower analysis's rules that need no screen: its settings file, the
// locks of the yearly applications, the purchase figures and the lines of
// the fields chosen for an application.

#include <array>
#include <cstdint>
#include <string>

#include "records/fields/GrenvaktaRecord.h"

// One item group of the purchases.
struct TGrenvaktaGroup {
  std::string Title;      // at most 20 characters
  std::string MainGroup;  // item main group code, at most 30 characters
  std::string SubGroup;   // item sub group code (empty: the whole main group)
};

// The module's settings, read from "Grenvakta.cfg" on the server.
struct TGrenvaktaSettings {
  std::int32_t StartYear = 2008;
  std::array<TGrenvaktaGroup, 5> Groups{{{"Gjødsel", "GJØDSEL", ""},
                                         {"Plantevern", "PLANTEVERN", ""},
                                         {"Staur/Dekke", "STAUR/DEKKE", ""},
                                         {"GEPEX", "GEPEX", ""},
                                         {"Vatning", "VATNING", ""}}};
};

// The settings of a file's text (key=value lines): a missing key, or a
// start year that is no number, gives its default; groups and titles are
// cut to 30 and 20 characters.
TGrenvaktaSettings GrenvaktaSettingsOf(const std::string& Text);
// The file's text: "YEAR", then main group, sub group and title of each
// group 1-5.
std::string GrenvaktaSettingsText(const TGrenvaktaSettings& Settings);

// ---- the yearly applications ---------------------------------------------------

// Who looks at an application.
struct TGvViewer {
  bool Producer = false;    // a member login whose member type holds "PRODUSENT"
  bool MemberLogin = false; // any member login
  std::int32_t Level = 0;
  bool HasRight21 = false;  // the grower-analysis access area
};

// Application K (1 or 2) is locked: finished, or being processed for a
// producer.
bool GvApplicationLocked(const TGrenvaktaRecord& R, int K, const TGvViewer& Viewer);
// The finished box may be changed (and so the application reopened): right
// 21 and level 8.
bool GvMayChangeFinished(const TGvViewer& Viewer);

// ---- purchases -------------------------------------------------------------------

// What the purchase computation is given: the producer's and everybody's
// fruit area; for the five groups and the all-items group (index 5) the
// producer's amount in each of the five years and everybody's amount over
// the five years.
struct TGvPurchaseInput {
  double OwnArea = 0;
  double AllArea = 0;
  double Own[6][GvYears] = {};
  double All[6] = {};
};

// The purchase block of the record: the five groups' yearly amounts and
// averages, the others group (all items less the five groups). An average
// whose area is not above 0 is stored as 0 and shown blank.
void GvComputePurchases(const TGvPurchaseInput& In, TGrenvaktaRecord& R);
// The sum of the six groups of year Y (0-4).
double GvPurchaseYearSum(const TGrenvaktaRecord& R, int Y);

// ---- the fields chosen for an application ---------------------------------------

// One line of the field list: the seventh cell as a whole number, a blank,
// the fourth cell (at most 30 characters), " (" area with one decimal
// " da) ", the first cell and CR LF.
std::string GvFieldLine(const std::string& Cell0, const std::string& Cell3,
                        const std::string& Cell6, double Area);
// Whether the record-number text ("12,40,") names Fp.
bool GvFieldChosen(const std::string& FpText, std::int32_t Fp);
