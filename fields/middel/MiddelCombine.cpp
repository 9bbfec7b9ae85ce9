// Combining duplicate products of the pesticide register.

#include "fields/middel/MiddelCombine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "fields/MyMiddel.h"
#include "fields/middel/MiddelForms.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/RecordEdit.h"
#include "ui/grid/MyView.h"

TMiddelCombine::TMiddelCombine(QWidget* Owner, TMiddelOversikt* Overview)
    : TMyLanForm2(Owner), overview_(Overview) {
  setObjectName("MiddelCombine");
  resize(640, 300);
  SetLanCaptions("Slå sammen middel, dette oppdaterer sprøytinger",
                 "Combine chemicals, this will update the sprayings",
                 "Slå saman middel, dette oppdaterer sprøytingar");
  Panel1->hide();
  // The note, the products to choose from and the buttons below them; the
  // list takes what the window grows by.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 15, 8);
  LInfo = Named(new QLabel(this), "LInfo");
  LInfo->setText(QString::fromStdString(
      LanText("¦Merk hvilket middel du vil beholde¦Select part to keep¦Merk kva middel du vil behalde¦¦")));
  column->addWidget(LInfo);
  View1 = Named(new TView(this), "View1");
  View1->MultiSelect = false;
  View1->setMinimumHeight(200);
  column->addWidget(View1, 1);
  auto* buttons = new QHBoxLayout;
  // The buttons go with the layout, not with the dialog frame's anchors.
  for (TMyBitBtn* b : {BtnOK, BtnCancel}) {
    SetAnchors(b, akLeft | akTop);
    b->setFixedSize(92, 25);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  BtnOK->SetModalResult(mrNone);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  View1->OwnerSelChanged = [this](TView*) { UpdateOk(); };

  if (Overview) {
    TView* source = Overview->View;
    std::string header;
    source->GetHeader(header);
    View1->SetHeader(header);
    View1->HoldUpdates();
    for (std::int32_t i = 0; i < source->LineCount(); ++i) {
      if (!source->IsSelected(i) || source->LineFp(i) <= 0) continue;
      View1->AddLine(source->LineText(i), i);
      recNos_.push_back(source->LineFp(i));
    }
    View1->ReleaseUpdates();
  }
  View1->UnselectAll();
  UpdateOk();
}

std::int32_t TMiddelCombine::LineRecNo(std::int32_t Line) const {
  if (Line < 0 || Line >= static_cast<std::int32_t>(recNos_.size())) return 0;
  return recNos_[static_cast<std::size_t>(Line)];
}

void TMiddelCombine::UpdateOk() {
  BtnOK->setEnabled(View1->SelectedCount() == 1 && View1->CurrentLine() >= 0 &&
                    View1->LineFp(View1->CurrentLine()) >= 0);
}

bool TMiddelCombine::Combine(std::int32_t& Merged, std::int32_t& Links) {
  Merged = 0;
  Links = 0;
  const std::int32_t keptLine = View1->CurrentLine();
  if (View1->SelectedCount() != 1 || keptLine < 0 || View1->LineFp(keptLine) < 0 || !dBMiddel)
    return false;
  const std::int32_t kept = LineRecNo(keptLine);
  if (kept <= 0) return false;

  // The kept product's line leaves the list; the others are merged in turn.
  std::vector<std::int32_t> others;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (i != keptLine && View1->LineFp(i) >= 0 && LineRecNo(i) > 0 && LineRecNo(i) != kept)
      others.push_back(i);
  std::vector<std::int32_t> mergedFps;
  for (std::int32_t line : others) {
    const std::int32_t fp = LineRecNo(line);
    std::int32_t links = 0;
    // A product whose references the server did not move is kept: deleting
    // it would leave treatments pointing at nothing.
    if (!dBMiddel->MergeInto(fp, kept, links)) continue;
    if (links > 0) Links += links;
    if (!dBMiddel->DeleteRecord(fp, 0, 0, 0, "")) continue;
    ++Merged;
    mergedFps.push_back(fp);
    View1->SetLineNoRefresh(line, View1->LineText(line), -1);
  }

  // The kept product saved again; its overview line takes the new text.
  TView* source = overview_ ? overview_->View : nullptr;
  TMiddelRecord r;
  if (dBMiddel->ReadAndLock(kept, &r)) {
    std::string text;
    const std::int16_t viewNo =
        source ? static_cast<std::int16_t>(source->ViewCtl.OversiktNr) : MiddelView::OverviewNo;
    if (dBMiddel->SaveRecord(&r, viewNo, text, 3)) {
      std::int32_t line = -1;
      if (source && source->FindFp(kept, line)) source->SetLineNoRefresh(line, text, kept);
    } else {
      dBMiddel->UnlockRecord(&r);
    }
  }
  // The merged products' lines leave the overview, the last first (found
  // by record number: the overview may have been sorted meanwhile).
  if (source) {
    std::vector<std::int32_t> gone;
    for (std::int32_t fp : mergedFps) {
      std::int32_t line = -1;
      if (source->FindFp(fp, line)) gone.push_back(line);
    }
    std::sort(gone.begin(), gone.end());
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) source->DeleteLine(*it);
    source->update();
  }
  View1->DeleteLine(keptLine);
  recNos_.erase(recNos_.begin() + keptLine);
  View1->update();
  return true;
}

void TMiddelCombine::BtnOKClick() {
  std::int32_t merged = 0, links = 0;
  if (!Combine(merged, links)) return;
  LanMessageDlg(this, MiddelMergeReport(merged, links), TMsgDlgType::Information, mbOK);
  SetModalResult(mrOk);
  if (!ShownModally()) close();
}

#include "moc_MiddelCombine.cpp"
