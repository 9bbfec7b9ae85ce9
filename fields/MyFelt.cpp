#include "fields/MyFelt.h"

#include "fields/FeltGroupDlg.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

TdBFelt* dBFelt = nullptr;

TdBFelt::TdBFelt(TEntityWindow* Owner) : TdbView(Owner, "Felt", FeltRecordSize) {
  Caption1 = "¦Felt¦Field¦¦";
  Caption2 = "¦Felt¦Fields¦¦";
}

void TdBFelt::ChangeGroupsOnSelected(QWidget* Owner, TView& View) {
  const std::string caption = "¦Sett hovedgruppe/UnderGruppee¦Set main / sub groups";
  if (!View.RequireSelection(LanText(caption))) return;
  TFeltGroupDlg dlg(Owner);
  if (dlg.ShowModal() != mrOk) return;
  SetGroupsOnSelected(View, dlg.MainGroup(), dlg.SubGroup());
}

std::int32_t TdBFelt::SetGroupsOnSelected(TView& View, const std::string& Main,
                                          const std::string& Sub) {
  std::int32_t changed = 0;
  std::int32_t line = -1, fp = 0;
  while (View.NextSelectedFp(line, fp)) {
    TFeltRecord rec{};
    if (fp <= 0 || !ReadAndCheckLock(fp, &rec)) continue;
    rec.Hovedgruppe.set(Main);
    rec.Undergruppe.set(Sub);
    std::string text;
    if (SaveRecord(&rec, View.ViewCtl.OversiktNr, text, 3)) {
      View.SetLine(line, text, fp);
      ++changed;
    } else {
      UnlockRecord(&rec);
    }
  }
  return changed;
}

// ---- placeholders, filled in step by step ----------------------------------

TEditFormMakerSlot<TdBFelt>& TdBFelt::EditFormMaker() {
  static TEditFormMakerSlot<TdBFelt> slot("TdBFelt::EditFormMaker");
  return slot;
}

TOverviewMakerSlot<TdBFelt>& TdBFelt::OverviewMaker() {
  static TOverviewMakerSlot<TdBFelt> slot("TdBFelt::OverviewMaker");
  return slot;
}

bool TdBFelt::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  return TdbView::InitNewRecord(FilterText, Record, View);
}

TRecordEditForm* TdBFelt::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                         std::int32_t, std::int16_t TableNo_, void* Record,
                                         const std::string& Caption) {
  return EditFormMaker()(Owner, View, this, TableNo_, Record, Caption);
}

TEntityViewForm* TdBFelt::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                             std::uint32_t RecMask, std::int32_t L1,
                                             std::int32_t L2, std::int32_t L3,
                                             const std::string& Filter) {
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}

void TdBFelt::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? static_cast<const TFeltRecord*>(Record)->FeltNavn.get() : std::string();
}

bool TdBFelt::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBFelt::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                          bool IncludeText) {
  return TdbView::PrintRecord(Form, Print, Record, IncludeText);
}

void TdBFelt::SetNewFieldDates(TFeltRecord&, std::int32_t) {}
double TdBFelt::GetArea(const std::string&, const std::string&, const std::string&, std::int32_t,
                        std::int32_t, std::int32_t, std::int32_t) { return 0; }
double TdBFelt::GetFieldArea(std::int32_t) { return 0; }
bool TdBFelt::IsOrganic(const std::string&) { return false; }
bool TdBFelt::IsOrganicFields(const std::vector<std::int32_t>&) { return false; }
bool TdBFelt::IsOrganicVariety(const std::string&, const std::string&, std::int32_t) {
  return false;
}
bool TdBFelt::IsOrganicVarietyByFp(const std::string&, const std::string&, std::int32_t) {
  return false;
}
bool TdBFelt::GetPeriodFigures(std::int32_t, std::int32_t, std::int32_t&, std::int32_t&,
                               std::int32_t&, std::int32_t&) { return false; }
std::int32_t TdBFelt::GetNormalCrop(const std::string&, const std::string&, std::int32_t) {
  return 0;
}
std::int32_t TdBFelt::GetVarietyCrop(std::int32_t, std::int32_t, std::int32_t,
                                     const std::string&, const std::string&) { return 0; }
std::int32_t TdBFelt::NextFeltNr(std::int32_t) { return 0; }
void TdBFelt::GetYearForecast(const std::string&, const std::string&, const std::string&,
                              const std::string&, std::int32_t, TFeltForecast& Block,
                              std::int32_t, std::int32_t, const std::string&) {
  Block.fill(0);
}
std::int32_t TdBFelt::CurveStart(const TStrFpList&) { return 0; }
void TdBFelt::AverageCurves(const std::vector<const TStrFpList*>&, TStrFpList&,
                            std::vector<std::int32_t>*) {}
void TdBFelt::ScaleCurveToTotal(const TStrFpList&, TStrFpList&, double) {}
std::int32_t TdBFelt::ApproveSelected(TView&, std::int32_t) { return 0; }
std::int32_t TdBFelt::SetProducerOnSelected(TView&, std::int32_t, std::int32_t) { return 0; }
bool TdBFelt::ExportFeltXml(const TStrFpList&, std::int32_t& Count, std::string&) {
  Count = 0;
  return false;
}
std::int32_t TdBFelt::ExportSelectedAndShow(TView&) { return 0; }
