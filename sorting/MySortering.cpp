/*
 * Guards, saves and mass-updates sorting records, and asks the server questions about them. A
 * sorting refers to deliveries through its Levering rows, so writing one also drops the cached
 * copies of those deliveries. The two mass changes walk the marked lines of a grid, and for each
 * one lock the record, test whether it may be changed, change it, store it and renew the grid
 * line. Lines that are settled, locked or not saved are counted and reported together at the end.
 * Each lock taken on a sorting that is not stored must be given back with the header as it was
 * read.
 */
#include "sorting/MySortering.h"

#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "sorting/SorteringGroupDlg.h"
#include "sorting/print/SorteringPrint.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

TdBSortering* dBSortering = nullptr;

const char* const TdBSortering::SettledSortingText =
    "¦Du kan ikke endre sortering når den er avregnet"
    "¦You can not change sorting when the producer is payed"
    "¦Du kan ikkje endra sortering når den er avrekna¦¦";

namespace {

TSorteringRecord AsSorting(const void* Record) {
  TSorteringRecord s;
  std::memcpy(&s, Record, sizeof s);
  return s;
}

}  // namespace

TdBSortering::TdBSortering(TEntityWindow* Owner)
    : TTableForms(Owner, "Sortering", SorteringRecordSize) {
  Caption1 = "¦Sortering¦Sorting¦Sortering¦¦";
  Caption2 = "¦Sorteringer¦Sorting¦Sorteringar¦¦";
}

// ---------------------------------------------------------------------------
// The record operations

bool TdBSortering::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                               bool IncludeText) {
  // Only a TPrintbase can be handed to PrintSortering; with another printer, or without a record,
  // nothing is printed and the caller gets false.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (p == nullptr || Record == nullptr) return false;
  const TSorteringRecord s = AsSorting(Record);
  PrintSortering(*p, s);
  if (IncludeText) PrintRecordText(Print, s.Header.RecNo, 3, p->CurrentY + 5);
  return true;
}

bool TdBSortering::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return true;
}

void TdBSortering::InvalidateDeliveries(const TSorteringRecord& Record) {
  // Without the delivery table there is no cache to clear. Rows with a LeveringFp of 0 or less
  // refer to no delivery and are passed over.
  if (dBLevering == nullptr) return;
  for (int i = 0; i < SorteringLevRader; ++i)
    if (Record.Levering[i].LeveringFp > 0) dBLevering->Cache.Invalidate(Record.Levering[i].LeveringFp);
}

bool TdBSortering::WriteRecord(void* Record) {
  // This is done before the base write because the delivery references are taken from the record
  // as handed in. A record with neither the active nor the locked flag leaves the delivery cache
  // alone.
  if ((HeaderFlags(Record) & (RecFlagActive | RecFlagLocked)) != 0)
    InvalidateDeliveries(AsSorting(Record));
  return TdbView::WriteRecord(Record);
}

bool TdBSortering::SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                              std::int32_t Kind) {
  // Saving with a returned line is a separate way into the base class, so it needs the same
  // clearing of cached deliveries as WriteRecord.
  if ((HeaderFlags(Record) & (RecFlagActive | RecFlagLocked)) != 0)
    InvalidateDeliveries(AsSorting(Record));
  return TdbView::SaveRecord(Record, OversiktNr, LineText, Kind);
}

bool TdBSortering::CanEdit(TRecordEditForm*, TLinkView*, const void* Record,
                           std::string& Reason) {
  Reason.clear();
  // This stands in place of the base rule, which is not called: only SorteringMayChange, given the
  // record and the user's level, can refuse. Without a record there is nothing to refuse.
  if (Record == nullptr || SorteringMayChange(AsSorting(Record), CurrentUserLevel())) return true;
  Reason = SettledSortingText;
  return false;
}

void TdBSortering::InitRecord(void* Record) {
  // The base class prepares the record before it is copied, so the packing house is set on the
  // prepared record and nothing from the base step is lost when it is copied back.
  TdbView::InitRecord(Record);
  TSorteringRecord s = AsSorting(Record);
  if (LoginProfile.SubPacker) {
    s.PakkeriGln = LoginProfile.OwnGLN;
    s.PakkeriNavn.set(Utf8Left(CurrentUser.Name.get(), 30));
  } else {
    s.PakkeriGln = OwnPakkeri().Gln;
    s.PakkeriNavn.set(Utf8Left(OwnPakkeri().Name, 30));
  }
  std::memcpy(Record, &s, sizeof s);
}

// ---------------------------------------------------------------------------
// Server functions

bool TdBSortering::GetSortedKg(std::int32_t DeliveryFp, double& Kg) {
  // Kg is set first, so every early return leaves it at 0.
  Kg = 0;
  if (DeliveryFp <= 0 || dBLink == nullptr) return false;
  std::int32_t i1 = DeliveryFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SorteringFn::SortedKg, i1, i2, i3, s1, s2, s3))
    return false;
  // i1 carries the delivery out and the weight back in hundredths of a kg: an answer of 123450
  // becomes 1234.5 kg. A weight of 0 is returned as false, the same as a failed query.
  Kg = i1 / 100.0;
  return Kg > 0;
}

bool TdBSortering::IsDeliverySorted(std::int32_t DeliveryNr, std::int32_t First,
                                    std::int32_t Last, std::int32_t& I1, std::int32_t& I2,
                                    std::int32_t& I3) {
  // The three references carry the question out and the server's answer back, so the caller cannot
  // count on them still holding the number and the range afterwards. Without a link they hold just
  // the inputs.
  I1 = DeliveryNr;
  I2 = First;
  I3 = Last;
  if (dBLink == nullptr) return false;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SorteringFn::DeliverySorted, I1, I2, I3, s1, s2, s3))
    return false;
  return I2 > 0;
}

std::int32_t TdBSortering::GetNextBatchNo() {
  if (dBLink == nullptr) return 0;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // 0 stands for no number, so a caller has to test for it before using the result as a batch
  // number.
  if (!dBLink->QueryDataBase(TableNo, SorteringFn::NextLotNo, i1, i2, i3, s1, s2, s3)) return 0;
  return i1;
}

bool TdBSortering::SetLastBatchNo(std::int32_t BatchNo) {
  if (dBLink == nullptr) return false;
  std::int32_t i1 = BatchNo, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  return dBLink->QueryDataBase(TableNo, SorteringFn::SetLotNo, i1, i2, i3, s1, s2, s3);
}

bool TdBSortering::GetExtraColumns(std::int32_t SorteringFp, std::string& Titles,
                                   std::string& Values) {
  // Both texts are emptied first, since they are also the strings the query fills; without a link
  // the caller then gets no leftovers from an earlier sorting.
  Titles.clear();
  Values.clear();
  if (dBLink == nullptr) return false;
  std::int32_t i1 = SorteringFp, i2 = 0, i3 = 0;
  std::string s3;
  if (!dBLink->QueryDataBase(TableNo, SorteringFn::Extras, i1, i2, i3, Titles, Values, s3))
    return false;
  return i1 == 1;
}

// ---------------------------------------------------------------------------
// Changes over the marked lines

namespace {

constexpr const char* kSettledSkippedText =
    "¦sorteringer er avregnet og ble ikke endret"
    "¦sortings are settled and were not changed"
    "¦sorteringar er avrekna og vart ikkje endra¦¦";
constexpr const char* kNotANumberText =
    "¦Prosenten er ikke et tall¦The percentage is not a number¦Prosenten er ikkje eit tal¦¦";

// A typed percentage: digits, a decimal separator, a sign and blanks, with
// at least one digit.
bool IsPercentText(const std::string& Text) {
  bool digit = false;
  for (char c : Text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '.' && c != ',' && c != '-' && c != ' ')
      return false;
  }
  // This is only a coarse filter: "12,5" passes, "abc" and a lone "-" do not, and something like
  // "1-2" is left for ParseFloatText to judge.
  return digit;
}

// Tells how many marked sortings were left as they were: settled ones, and
// those locked elsewhere or not saved.
void TellSkipped(std::int32_t Settled, const TMarkedChange& Done) {
  // Settled sortings get their own message because TMarkedChange only counts the locked and the
  // failed ones.
  if (Settled > 0)
    UiBridge().MessageDlg(std::to_string(Settled) + " " + LanText(kSettledSkippedText),
                          TMsgDlgType::Warning, mbOK);
  TellSkippedLines(Done);
}

}  // namespace

std::int32_t TdBSortering::SetOvervektProsent(QWidget* Owner, const std::string& MainGroup,
                                              TView* Grid, double Percent) {
  if (Grid == nullptr || Grid->SelectedCount() <= 0) return 0;
  // A Percent above 0 is used without asking. Otherwise the user is asked, with the main group's
  // percentage from code table "F1" as the suggestion, or 0 when the group is blank or not found.
  if (Percent <= 0) {
    double suggestion = 0;
    if (!StrIsBlank(MainGroup) && dBFK != nullptr) {
      auto code = std::make_unique<TFKRecord>();
      if (dBFK->GetCode("F1", TrimText(MainGroup), code.get()))
        suggestion = HovedGruppeOvervekt(*code);
    }
    std::string text = FloatShortText(2, suggestion);
    if (!AskShortStr(Owner, "Prosent", "Overvekt prosent", text)) return 0;
    // Both tests must pass before any record is touched. A typed 0 is accepted, so the percentage
    // can be set back to zero this way although a Percent of 0 from the caller means ask.
    if (!IsPercentText(text) || !ParseFloatText(TrimText(text), Percent)) {
      UiBridge().MessageDlg(LanText(kNotANumberText), TMsgDlgType::Error, mbOK);
      return 0;
    }
  }
  const std::int32_t viewNo = Grid->ViewCtl.OversiktNr;
  auto sorting = std::make_unique<TSorteringRecord>();
  auto delivery = std::make_unique<TLeveringRecord>();
  std::int32_t count = 0, settled = 0;
  TMarkedChange skipped;
  // The walk starts before the first row; NextSelectedFp moves row and fp on to the next marked
  // line until there are no more.
  std::int32_t row = -1, fp = 0;
  while (Grid->NextSelectedFp(row, fp)) {
    if (fp <= 0) continue;
    if (!ReadAndCheckLock(fp, sorting.get())) {
      ++skipped.Locked;
      continue;
    }
    // The header as read gives the lock back whatever happens below.
    TRecordHeader read;
    std::memcpy(&read, sorting.get(), sizeof read);
    // The test is made on the record just read under lock, not on what the grid shows, since the
    // sorting may have been settled after the list was fetched.
    if (!SorteringMayChange(*sorting, CurrentUserLevel())) {
      UnlockRecord(&read);
      ++settled;
      continue;
    }
    sorting->OvervektProsent = Percent;
    bool failed = false;
    // The deliveries of the sorting get the same percentage. One that cannot be read or locked is
    // passed over without stopping the sorting, but one that cannot be written marks the whole
    // line as failed.
    for (int i = 0; i < SorteringLevRader && dBLevering != nullptr; ++i) {
      const std::int32_t leveringFp = sorting->Levering[i].LeveringFp;
      if (leveringFp <= 0) continue;
      if (!dBLevering->ReadAndCheckLock(leveringFp, delivery.get())) continue;
      delivery->OvervektProsent = Percent;
      if (!dBLevering->WriteRecord(delivery.get())) {
        dBLevering->UnlockRecord(delivery.get());
        failed = true;
      }
    }
    // The sorting is written before its line is fetched, so that the line
    // shows the stored record; after an error its lock is given back and
    // the half-changed record is not stored.
    if (failed || !WriteRecord(sorting.get())) {
      UnlockRecord(&read);
      ++skipped.Failed;
      continue;
    }
    ++count;
    std::string line;
    GetViewLine(static_cast<std::int16_t>(viewNo), fp, line);
    // When no line comes back, the row keeps its old text and only cell 5 is emptied; otherwise
    // the whole row is replaced.
    if (StrIsBlank(line))
      Grid->SetCell(row, 5, "");
    else
      Grid->SetLineNoRefresh(row, line, fp);
  }
  // The rows were changed without refreshing, so the grid is drawn once here for all of them.
  Grid->Paint();
  TellSkipped(settled, skipped);
  return count;
}

std::int32_t TdBSortering::SetGroups(QWidget* Owner, TView* Grid) {
  if (Grid == nullptr || Grid->SelectedCount() <= 0) return 0;
  TSorteringGroupDlg dialog(Owner);
  // Cancelling the dialog ends the change before any record is locked.
  if (dialog.ShowModal() != mrOk) return 0;
  const std::string main = dialog.MainGroup(), sub = dialog.SubGroup();
  // SaveRecord needs the number of the view to return the line in the layout this grid shows.
  const std::int32_t viewNo = Grid->ViewCtl.OversiktNr;
  auto sorting = std::make_unique<TSorteringRecord>();
  std::int32_t changed = 0, settled = 0;
  TMarkedChange skipped;
  std::int32_t row = -1, fp = 0;
  while (Grid->NextSelectedFp(row, fp)) {
    if (fp <= 0) continue;
    if (!ReadAndCheckLock(fp, sorting.get())) {
      ++skipped.Locked;
      continue;
    }
    TRecordHeader read;
    std::memcpy(&read, sorting.get(), sizeof read);
    // As in SetOvervektProsent, the settled test follows the lock, and a refused record is
    // unlocked at once so that others can use it.
    if (!SorteringMayChange(*sorting, CurrentUserLevel())) {
      UnlockRecord(&read);
      ++settled;
      continue;
    }
    const bool differs = SetSorteringGroups(*sorting, main, sub);
    std::string line;
    // Saving returns the new grid line in the same call, so no separate GetViewLine is needed. The
    // record is saved even when the groups were the same already.
    if (!SaveRecord(sorting.get(), viewNo, line, 3)) {
      UnlockRecord(&read);
      ++skipped.Failed;
      continue;
    }
    // Only real changes are counted: with five lines marked, one settled and one that had these
    // groups already, four are saved or skipped as unchanged in content or not, and the result is
    // 3.
    if (differs) ++changed;
    Grid->SetLineNoRefresh(row, line, fp);
  }
  Grid->Paint();
  TellSkipped(settled, skipped);
  return changed;
}
