#pragma once
// The grower-analysis table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>
#include <vector>

#include "fields/grenvakta/GrenvaktaCalc.h"
#include "records/fields/GrenvaktaRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"

// What an analysis takes over from its producer's member record.
struct TGrenvaktaProducer {
  std::int32_t MedlemFp = 0;
  std::int32_t MedlemsNr = 0;
  std::string Navn;     // last name, a blank, first name
  std::string Adresse;  // postal address
  std::string Mobil;
};

// Grower analyses of table "Grenvakta".
class TdBGrenvakta : public TTableForms<TdBGrenvakta, "TdBGrenvakta"> {
 public:
  explicit TdBGrenvakta(TEntityWindow* Owner = nullptr);

  // The base initialisation; created := now, created-by := the current
  // user's name (at most 40 characters).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;

  // The edit form's caption: "Grenvakta" (or "Hagesyn Pluss") + " for " +
  // the producer's name.
  void EditCaption(const void* Record, std::string& Caption) override;

  // An analysis has no label: empty title and body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override {
    (void)Record;
    Title.clear();
    Body.clear();
    return true;
  }

  // The full printout of an analysis: the standard page header, the
  // producer's name in 14-point bold below it, a thin rule across the page
  // under the name; the font is 12-point regular again after it.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // The record number of the member's analysis; false when there is none
  // or the request fails.
  bool FindFpByMedlem(std::int32_t MedlemFp, std::int32_t& Fp);

  // Opens the producer's analysis: read with lock when the producer has
  // one, otherwise a new record filled from the producer's data; its edit
  // form at (Left, Top), owned by Owner. The form, or null when none could
  // be opened (the record is locked elsewhere, or no form is made).
  TRecordEditForm* OpenForProducer(TEntityWindow* Owner, const TGrenvaktaProducer& Producer,
                                   std::int32_t Left, std::int32_t Top);

  // The settings file "Grenvakta.cfg" on the server into GrenvaktaSettings
  // (every value its default when the file cannot be read); back again.
  static void ReadSettings();
  static bool WriteSettings();

  // ---- server functions; each answers false when its request fails ----------

  // One fruit kind's delivery figures (2002) into Buffer, which the caller
  // prepares (GvDeliveryRequest).
  bool DeliveryFigures(TGvDeliveryBuffer& Buffer);
  // One year's turnover analysis (2005): production type 0 all, 1
  // conventional, 2 organic; fields younger than IgnoreYears ignored.
  bool TurnoverAnalysis(TGvTurnoverBuffer& Buffer, std::int32_t ProductionType,
                        std::int32_t IgnoreYears);
  // The equipment names of a kind (1 tractors, 2 grass cutters, 3
  // sprayers, 4 root cutters) known to the server.
  std::vector<std::string> EquipmentNames(std::int32_t Kind);
  // The amount a member (record number; 0 all) bought from FromDay to ToDay
  // of an item group ("Bestilling" 2007 with the member number in I1 when
  // MemberNo is above 0); 0 when the request fails.
  static double PurchaseSum(std::int32_t MemberNo, std::int32_t FromDay, std::int32_t ToDay,
                            const std::string& MainGroup, const std::string& SubGroup);

  // The system option that titles the module "Hagesyn Pluss" (set by the
  // main form with the system settings); the table's captions follow it.
  static inline bool AltTitle = false;
  static void SetAltTitle(bool On, TdBGrenvakta* Table);
  static std::string Title() { return AltTitle ? "Hagesyn Pluss" : "Grenvakta"; }

  // A request for the purchase sums, counted by the tests.
  static inline int PurchaseRequests = 0;
  static inline int TurnoverRequests = 0;
};

// The settings of this program run (read after every login).
extern TGrenvaktaSettings GrenvaktaSettings;

// The program's table objects.
extern TdBGrenvakta* dBGrenvakta;
