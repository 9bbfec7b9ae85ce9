#pragma once
// The field table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"

class QWidget;
class TDBLookup;
class TView;
class TStrFpList;

// The yearly forecast: element i the kg of the year (current year + i).
using TFeltForecast = std::array<std::int32_t, FeltForecastYears>;

// Fields of table "Felt". The field edit form (TFeltEdit) and the field
// overview (TFeltOversikt) come from the module's screen registration.
class TdBFelt : public TTableForms<TdBFelt, "TdBFelt"> {
 public:
  explicit TdBFelt(TEntityWindow* Owner = nullptr);

  // ---- the field forms -------------------------------------------------------
  // ---- TdbView ---------------------------------------------------------------

  // The inherited initialisation, then planting date := today and removal
  // date := 1 December twenty years ahead; true when the inherited step
  // succeeded.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // The field name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title: the table's name; body empty; true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The field card: plot name as title, groups, dates, distances, organic
  // status, the vegetation-free strip, the note and the expected crop.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // ---- a new field -----------------------------------------------------------

  // Planting date := Today, removal date := 1 December of (Today's year + 20).
  static void SetNewFieldDates(TFeltRecord& Rec, std::int32_t Today);

  // ---- server functions ------------------------------------------------------
  // Every function answers "nothing" when its request fails: 0, false or a
  // zero forecast.

  // Area of the matching fields in production in Year, decares
  // (function 2009: S1 = a|b|c, S2 = Kind, I1 = member fp (0 all), I2 = Year).
  double GetArea(const std::string& KeyA, const std::string& KeyB, const std::string& KeyC,
                 std::int32_t MedlemFp, std::int32_t Year, std::int32_t Kind, std::int32_t Extra);
  // One field's active area, decares (function 2011).
  double GetFieldArea(std::int32_t FeltFp);
  // The delivery forms' organic test: the fields' record numbers, each
  // followed by "," (function 2012); true when the server answers 1. An
  // empty text is sent too: the answer decides.
  bool IsOrganic(const std::string& FieldFps);
  // IsOrganic of up to five field record numbers (those above 0).
  bool IsOrganicFields(const std::vector<std::int32_t>& FieldFps);
  // The organic test by kind: the member's fields of this main group and
  // variety are organic (function 2012, I2 = member number; answer in I1).
  bool IsOrganicVariety(const std::string& Main, const std::string& Sub, std::int32_t MedlemsNr);
  // The same test answered in I2 (function 2006, I1 = member record number).
  bool IsOrganicVarietyByFp(const std::string& Main, const std::string& Sub,
                            std::int32_t MedlemFp);
  // Function 2013: number of the grower's fields (First), how many were
  // confirmed within Days (Second) and the oldest and newest confirmation
  // days; true when First > 0. Outputs untouched when the request fails.
  bool GetPeriodFigures(std::int32_t MedlemFp, std::int32_t Days, std::int32_t& First,
                        std::int32_t& Second, std::int32_t& Day1, std::int32_t& Day2);
  // Normal crop of a variety and rootstock planted in Year, kg per decare
  // (function 2001).
  std::int32_t GetNormalCrop(const std::string& Variety, const std::string& Rootstock,
                             std::int32_t Year);
  // Average crop of the grower's fields of a variety in the period, kg per
  // decare (function 2002).
  std::int32_t GetVarietyCrop(std::int32_t MedlemFp, std::int32_t FromDay, std::int32_t ToDay,
                              const std::string& Main, const std::string& Sub);
  // The grower's next free field number (function 2014).
  std::int32_t NextFeltNr(std::int32_t MedlemFp);
  // The yearly forecast (function 2004, request 59). Flags: a digit for the
  // forecast correction ("1" none, "2" first year, "3" whole period), then
  // "K" consumption, "I" industry, "S" conventional, "E" organic. Block is
  // set to 30 zeros when the request fails.
  void GetYearForecast(const std::string& SalgOrg, const std::string& Main,
                       const std::string& Sub, const std::string& Area, std::int32_t Years,
                       TFeltForecast& Block, std::int32_t MedlemFp, std::int32_t AvdelingFp,
                       const std::string& Flags);

  // ---- the field lookup list --------------------------------------------------
  // The field lookups of the delivery and picking forms list one grower's
  // fields of a main group and variety (blank: all) in production on Day:
  // list view 1002, view number 101, parameters 1, the member's record
  // number, 0 and Day; filter "|" + main group + "|" + sub group.

  // The filter text of the lookup list.
  static std::string FieldLookupFilter(const std::string& Main, const std::string& Sub);
  // Points Lookup at the field table with these list parameters; its list
  // is fetched again the next time it opens.
  void SetFieldLookup(TDBLookup& Lookup, std::int32_t MedlemFp, std::int32_t Day,
                      const std::string& Main, const std::string& Sub);

  // ---- week curves -------------------------------------------------------------
  // A curve is a list whose lines are consecutive weeks with a number in
  // column 0 (a missing line or a cell that is not a number counts as 0).

  // The first line whose value is above 1 % of the curve's total; 0 when none.
  static std::int32_t CurveStart(const TStrFpList& Curve);
  // Averages the curves after shifting each so that its season start falls
  // on the mean start week (halves to even). Result gets the first curve's
  // header and lines; column 0 the mean with 0 decimals. Starts (optional)
  // receives each curve's start. Nothing happens for an empty Curves.
  static void AverageCurves(const std::vector<const TStrFpList*>& Curves, TStrFpList& Result,
                            std::vector<std::int32_t>* Starts = nullptr);
  // A copy of Curve with column 0 scaled to add up to Total (4 decimals);
  // all zeros when the curve's sum is below 1.
  static void ScaleCurveToTotal(const TStrFpList& Curve, TStrFpList& Result, double Total);

  // ---- tools of the field overview ----------------------------------------------

  // The group change of an overview's marked fields: asks for a main group
  // (category "F1") and a sub group (category "F2" under it) in a two-code
  // picker owned by Owner; on OK every marked field gets both codes (see
  // SetGroupsOnSelected). Without a marked line the user is told so and
  // nothing is asked.
  void ChangeGroupsOnSelected(QWidget* Owner, TView& View);
  // Every marked field is read with lock, gets Main and Sub, is saved in
  // the grid's view number and its line replaced. A field that cannot be
  // read or is locked elsewhere is skipped. Returns the number changed.
  std::int32_t SetGroupsOnSelected(TView& View, const std::string& Main, const std::string& Sub);
  // "Godkjenn": every marked field is read with lock, gets Day as its
  // confirmation day, is saved in the grid's view number and its line
  // replaced; unreadable fields are skipped. Returns the number changed.
  std::int32_t ApproveSelected(TView& View, std::int32_t Day);
  // "Bytt produsent": every marked field gets the member number and member
  // record number, is saved and its line replaced. Returns the number changed.
  std::int32_t SetProducerOnSelected(TView& View, std::int32_t MedlemsNr, std::int32_t MedlemFp);

  // ---- XML export -----------------------------------------------------------------

  // The default export file.
  static constexpr const char* DefaultExportFile = "TMP/FELT_EXPORT.XML";
  // Writes the selected fields of List to FileName (blank: the default
  // file) under the BACKUPINFO header; FileName gets the name actually
  // used, Count the number of fields written. True when Count > 0.
  bool ExportFeltXml(const TStrFpList& List, std::int32_t& Count, std::string& FileName);
  // ExportFeltXml of the grid's selected lines to the default file, then the
  // folder is shown with the file selected. Returns the count.
  std::int32_t ExportSelectedAndShow(TView& View);
};

// The program's table objects.
extern TdBFelt* dBFelt;
