/*
 * Fills and runs two list forms that make inactive records active again. Their lines carry the
 * record number, and the button handlers work from the selected lines back to those numbers. The
 * first form takes any number of selected lines and sends one server query per record, collecting
 * refusals for one closing message. The second builds its lines in the constructor by following
 * ParentFp upwards, then changes a single chosen record by locking, setting a flag bit and saving.
 * In both, a line is rewritten only after its own change succeeded.
 */
#include "archive/UndeleteView.h"

#include <QPushButton>

#include <utility>
#include <vector>

#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/ServerFunctions.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

TdbUndeleteView::TdbUndeleteView(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                 std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                                 std::int32_t L2, std::int32_t L3, const std::string& Filter)
    : TdBForm(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, Filter) {
  setObjectName("UndeleteView");
  // Nothing is added, copied or deleted here.
  ReadOnlyView = true;
  AllowAdd = false;
  SetLanCaptions("Oversikt over slettede data", "View of deleted data", "Overiskt over sletta data");
  BtnUnDelete = TViewForm::AddMsgButton("Un-Delete", "Un-Delete", 0, 90, 0);
  BtnUnDelete->setObjectName("BtnUnDelete");
  BtnUnDelete->SetCaption3("Un-Delete");
  BtnUnDelete->SetLan(CurrentLan);
  connect(BtnUnDelete, &QPushButton::clicked, this, [this] { BtnUnDeleteClick(); });
}

std::int32_t TdbUndeleteView::BtnUnDeleteClick() {
  TdbView* table = Table();
  if (table == nullptr || dBLink == nullptr) return 0;
  // The selection is gathered completely before the first query, so the walk over it is finished
  // when SetLine starts to change lines.
  std::vector<std::pair<std::int32_t, std::int32_t>> marked;  // row, record number
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) marked.emplace_back(row, fp);
  if (marked.empty()) {
    View->RequireSelection("Un-Delete");
    return 0;
  }
  std::int32_t done = 0;
  std::string refused;
  for (const auto& [line, record] : marked) {
    // Declared anew for each record, so that a text the server returned for one record can't turn
    // up in the refusal of the next.
    std::int32_t i1 = record, i2 = View->ViewCtl.OversiktNr, i3 = 0;
    std::string s1, s2, s3;
    if (dBLink->QueryDataBase(table->TableNo, TableFn::Undelete, i1, i2, i3, s1, s2, s3) &&
        dBLink->LastQueryResult > 0) {
      View->SetLine(line, s1, KeepLineFp);
      ++done;
    } else {
      // Record 1234 adds "1234: " and the returned text on a line of its own, or just "1234" when
      // no text came back.
      refused += "\n" + std::to_string(record) + (s1.empty() ? std::string() : ": " + s1);
    }
  }
  TdbView::ClearAllRecordCaches();
  if (!refused.empty())
    LanMessageDlg(this,
                  "¦Disse postene ble ikke gjenopprettet¦These records were not undeleted¦Desse "
                  "postane vart ikkje gjenoppretta¦¦:" + refused,
                  TMsgDlgType::Warning, mbOK);
  return done;
}

// ---------------------------------------------------------------------------
// TDocParentView

namespace {
// Bounds the walk up a damaged chain that loops.
constexpr int kMaxParentWalk = 200;
}  // namespace

TDocParentView::TDocParentView(QWidget* Owner, TdbDoc* Table, std::int32_t Fp)
    : TdBForm(Owner, Table, TBareTag{}) {
  setObjectName("DocParentView");
  SetLanCaptions("Foreldre", "Parents", "Foreldre");
  constexpr std::int16_t kViewNo = 1;
  View->ViewCtl.OversiktNr = kViewNo;
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  if (Table != nullptr) {
    std::string header;
    Table->GetViewHeader(kViewNo, header);
    // A header of "?" counts as no header, just like a blank one; the view then keeps the header
    // it has.
    if (!StrIsBlank(header) && header != "?") View->SetHeader(header);
    TDocRecord record{};
    std::int32_t at = Fp;
    for (int step = 0; step < kMaxParentWalk && at > 0; ++step) {
      std::string line;
      Table->GetViewLine(kViewNo, at, line);
      View->AddLine(line, at);
      // Read from the server itself: a deleted (inactive) record of the
      // chain is read too, so that it can be activated.
      if (dBLink == nullptr || !dBLink->ReadRecord(Table->TableNo, at, 0, &record, sizeof record)) break;
      at = record.ParentFp;
    }
  }
  BtnAktiver = TViewForm::AddMsgButton("Aktiver", "Activate", 0, 80, 0);
  BtnAktiver->setObjectName("BtnAktiver");
  BtnAktiver->SetCaption3("Aktiver");
  BtnAktiver->SetLan(CurrentLan);
  connect(BtnAktiver, &QPushButton::clicked, this, [this] { BtnAktiverClick(); });
}

bool TDocParentView::BtnAktiverClick() {
  TdbView* table = Table();
  if (table == nullptr) return false;
  if (View->SelectedCount() != 1) {
    LanMessageDlg(this, "¦Velg en linje¦Select one line¦Vel ei linje¦¦", TMsgDlgType::Information, mbOK);
    return false;
  }
  std::int32_t row = -1, fp = 0;
  if (!View->NextSelectedFp(row, fp) || fp <= 0) return false;
  TDocRecord record{};
  if (!table->ReadAndLock(fp, &record)) {
    LanMessageDlg(this, "¦Posten kunne ikke låses¦The record could not be locked¦Posten kunne ikkje "
                        "låsast¦¦",
                  TMsgDlgType::Warning, mbOK);
    return false;
  }
  // Only the lowest bit is set and the other flags are kept: 4 becomes 5, and 5 stays 5.
  record.Header.Flags = static_cast<std::uint8_t>(record.Header.Flags | 1);
  std::string line;
  if (!table->SaveRecord(&record, View->ViewCtl.OversiktNr, line, kKindUser)) {
    // The lock taken by ReadAndLock has to be given back here, as the save that failed was the
    // last use of the record.
    table->UnlockRecord(&record);
    LanMessageDlg(this, "¦Feil ved lagring¦Error saving data¦¦", TMsgDlgType::Error, mbOK);
    return false;
  }
  View->SetLine(row, line, KeepLineFp);
  return true;
}


#include "moc_UndeleteView.cpp"
