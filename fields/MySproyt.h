#pragma once
// The spraying journal: treatments and their links to fields.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <array>
#include <cstdint>
#include <string>

#include "records/fields/SproytRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"
#include "records/shell/TableCatalog.h"

class TStrFpList;

// What a new or copied treatment takes from the spraying overview it was
// made in: the overview's grower and its current sprayer outputs.
struct TSproytOversiktDefaults {
  std::int32_t MedlemsNr = 0;
  std::int32_t MedlemFp = 0;
  std::string Navn;
  double Ytelse0 = 0;  // l/min, all nozzles open
  double Ytelse1 = 0;  // one nozzle closed
  double Ytelse2 = 0;  // two nozzles closed
};

// The fertiliser content of a treatment in kg (function 2005).
struct TSproytGjodselInnhold {
  float NitrogenNO3 = 0;
  float NitrogenNH4 = 0;
  float NitrogenTotal = 0;
  float Fosfor = 0;
  float Kalium = 0;
  float Kalsium = 0;
};

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t SproytLinkRecordSize = CatalogRecordSize("SproytLink");

// Treatments (the spraying journal) of table "SPROYT".
class TdBSproyt : public TTableForms<TdBSproyt, "TdBSproyt", TUnsetForms::Plain> {
 public:
  explicit TdBSproyt(TEntityWindow* Owner = nullptr);

  // ---- The table (fields/MySproyt.cpp, fields/spray/SproytJournal.cpp) ----
  // The grower's name, a blank and the description, cut to 71 characters.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A new treatment: the overview's grower and sprayer, today, type 1 ...
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // A copy made in the overview: stored at once, dated today, the
  // overview's sprayer outputs, the same fields (link function 2003).
  void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) override;
  // The first form, or the extended one while ExtendedSprayJournal is on.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // The edit form: TSproytEdit from EditFormMaker, TSproytEdit2 from
  // EditFormMaker2 while the extended journal is on.
  static TEditFormMakerSlot<TdBSproyt>& EditFormMaker2();
  // Whether ExtendedSprayJournal is on (read from the system settings;
  // tests may set it).
  static bool ExtendedJournal();
  static void SetExtendedJournal(bool On);
  // The spraying overview that owns View, if any (set by the overview's
  // registration): its grower and sprayer outputs.
  static THookSlot<bool(TLinkView* View, TSproytOversiktDefaults& Out)>& OverviewDefaults();
  // Always true: the edit forms apply their own day limits.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // Title the component name (empty), Body empty; true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The treatment's printout; false.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Function 2002: the member's treatments in the period; 0 on failure.
  std::int32_t CountTreatments(std::int32_t FromDay, std::int32_t ToDay, std::int32_t MedlemFp,
                               std::int32_t Number, const std::string& Text);
  // Function 2005 (request 59): all 0 for a record number not above 0 or a
  // failed request.
  TSproytGjodselInnhold GetFertilizerContent(std::int32_t Fp);
  // Function 2006: litres per day and max litres per hour; both 0 for a
  // record number below 1 or a failed request.
  void GetFertigationWater(std::int32_t Fp, std::int32_t& LiterPrDag, std::int32_t& MaxLiterPrTime);
  // The tank table of a treatment (header and one line per tank).
  static void BuildTankTable(const TSproytRecord& Record, TStrFpList& List);

  // The picking-stop day that the member's treatments of the main group and
  // variety within the period give (function 2001; the day comes back in
  // I3). The output day takes the answer whenever the server answers, 0
  // included; it is left untouched when the request fails. True when the
  // day is above 0.
  bool GetHentefristByGroup(std::int32_t MedlemFp, std::int32_t FromDay, std::int32_t ToDay,
                            const std::string& Main, const std::string& Sub, std::int32_t& Day);
  // The picking-stop day that the treatments of up to five fields (record
  // numbers; 0 or below: no field) give within the period. Only the
  // numbers above 0 are sent, joined by ",". No field: false and day 0,
  // without a request.
  bool GetHentefristByFields(std::int32_t FromDay, std::int32_t ToDay,
                             const std::array<std::int32_t, 5>& Fields, std::int32_t& Day);
  // The same for a ready field text "fp,fp,..." (function 2003; the day
  // comes back in I1). The day is set to 0 first; a blank text (after
  // trimming blanks and leading commas) answers false without a request.
  bool GetHentefristByFieldText(std::int32_t FromDay, std::int32_t ToDay,
                                const std::string& FieldText, std::int32_t& Day);
  // The field text of GetHentefristByFields: the numbers above 0 in order,
  // separated by ",".
  static std::string HentefristFieldText(const std::array<std::int32_t, 5>& Fields);
};

// Treatment-field links of table "SproytLink".
class TdBSproytLink : public TdbView {
 public:
  explicit TdBSproytLink(TEntityWindow* Owner = nullptr);

  // No edit form of its own (null).
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // Function 2001: the linked fields' record numbers, comma-separated.
  bool GetFieldLinks(std::int32_t SproytFp, std::string& Text);
  // Function 2002: links exactly the fields of Text (each number followed
  // by ","), reply not used.
  void SetFieldLinks(std::int32_t SproytFp, std::int32_t Day, const std::string& FieldText);
  // Function 2002 with the five sums of the linked fields.
  void SetFieldLinksWithSums(std::int32_t SproytFp, std::int32_t Day, const std::string& FieldText,
                             double& Areal, double& StripeAreal, double& RadLengde,
                             std::int32_t& AntTre, std::int32_t& Minutter);
  // Function 2005: links the grower's fields of a main group; the number
  // linked (0 and zero sums when nothing was sent).
  std::int32_t LinkGroupFields(std::int32_t MedlemFp, std::int32_t SproytFp, std::int32_t Day,
                               const std::string& HovedGruppe, double& Areal,
                               double& StripeAreal, double& RadLengde, std::int32_t& AntTre);
  // Function 2004: removes the treatment's links (its year changed); true
  // when the server did.
  bool RemoveLinksForYearChange(std::int32_t SproytFp);
};

// The program's table objects.
extern TdBSproyt* dBSproyt;
extern TdBSproytLink* dBSproytLink;
