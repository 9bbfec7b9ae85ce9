#include "archive/UndeleteView.h"

#include <utility>
#include <vector>

#include "foundation/entity/MyList.h"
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
    std::int32_t i1 = record, i2 = View->ViewCtl.OversiktNr, i3 = 0;
    std::string s1, s2, s3;
    if (dBLink->QueryDataBase(table->TableNo, TableFn::Undelete, i1, i2, i3, s1, s2, s3) &&
        dBLink->LastQueryResult > 0) {
      View->SetLine(line, s1, KeepLineFp);
      ++done;
    } else {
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
