/*
 * Lets the user type how many units of each line stand on a pallet and works out the kg while
 * typing. The caller fills the rows with SetRow, shows the dialog and reads the numbers back with
 * Count; the dialog itself stores nothing. The weight per unit is kept apart from the controls,
 * and the row kg and both sums are calculated from it.
 */
#include "pallets/direct/DirekteLevPalleEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

TDirekteLevPalleEdit::TDirekteLevPalleEdit(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("DirekteLevPalleEdit");
  SetLanCaptions("Palle", "Pallet", "Pall");
  auto* page = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  page->addLayout(grid);
  grid->addWidget(NamedLabel(this, "LHeadAntall", "Antall", "No. of items", "Tal"), 0, 1);
  grid->addWidget(NamedLabel(this, "LHeadKg", "Kg", "Kg", "Kg"), 0, 2);
  for (int n = 0; n < DirekteLevLines; ++n) {
    // Rows are indexed from 0, while control names, tags and grid lines count from 1: row 0 has
    // "EAntKs1" and stands below the heading line.
    const std::string no = std::to_string(n + 1);
    TRow& r = Rows[static_cast<std::size_t>(n)];
    r.Tittel = NamedLabel(this, "LTittel" + no, "", "", "");
    r.Tittel->setMinimumWidth(260);
    r.Antall = NamedEdit(this, "EAntKs" + no, 70, eInt);
    r.Kg = NamedEdit(this, "EAntKg" + no, 80, eReal);
    // Counts and kg start read-only and empty; a row is opened by SetRow.
    r.Antall->setReadOnly(true);
    r.Kg->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(r.Tittel), static_cast<QWidget*>(r.Antall),
                       static_cast<QWidget*>(r.Kg)})
      SetTagOf(w, n + 1);
    grid->addWidget(r.Tittel, n + 1, 0);
    grid->addWidget(r.Antall, n + 1, 1);
    grid->addWidget(r.Kg, n + 1, 2);
    // textEdited comes from typing and not from text set by code, so filling the rows does not
    // lead here; SetRow renews the sums itself.
    connect(r.Antall, &QLineEdit::textEdited, this, [this, n] { RowChanged(n); });
  }
  grid->addWidget(NamedLabel(this, "LSum", "Sum", "Sum", "Sum"), DirekteLevLines + 1, 0);
  LSumAntall = NamedLabel(this, "LSumAntall", "0", "0", "0");
  LSumKg = NamedLabel(this, "LSumKg", "0", "0", "0");
  grid->addWidget(LSumAntall, DirekteLevLines + 1, 1, Qt::AlignRight);
  grid->addWidget(LSumKg, DirekteLevLines + 1, 2, Qt::AlignRight);
  auto* buttons = new QHBoxLayout;
  page->addLayout(buttons);
  buttons->addStretch(1);
  buttons->addWidget(BtnCancel);
  buttons->addWidget(BtnOK);
  BtnOK->setDefault(true);
  // The caller still reads the counts after the dialog has ended, so closing must not delete it.
  SetFreeOnClose(false);
  adjustSize();
}

// A count of 25 at 20 kg per unit shows 500 kg. A weight of 0.01 or less leaves both cells empty
// and the count locked, so the row counts as 0 whatever Count was. A row number outside the range
// is ignored.
void TDirekteLevPalleEdit::SetRow(int Row, const std::string& Title, std::int32_t Count,
                                  double KgPerUnit) {
  if (Row < 0 || Row >= DirekteLevLines) return;
  TRow& r = Rows[static_cast<std::size_t>(Row)];
  kgPerUnit_[static_cast<std::size_t>(Row)] = KgPerUnit;
  r.Tittel->SetCaptions(Title, Title, Title);
  r.Antall->setReadOnly(KgPerUnit <= 0.01);
  r.Antall->SetStr(KgPerUnit > 0.01 ? std::to_string(Count) : std::string());
  r.Kg->SetStr(KgPerUnit > 0.01 ? FloatText(1, Count * KgPerUnit) : std::string());
  UpdateSums();
}

// Text that does not read as a whole number counts as 0, the same as a blank cell.
std::int32_t TDirekteLevPalleEdit::Count(int Row) const {
  if (Row < 0 || Row >= DirekteLevLines) return 0;
  std::int32_t count = 0;
  if (!ParseIntText(TrimText(Rows[static_cast<std::size_t>(Row)].Antall->GetStr()), count)) return 0;
  return count;
}

std::int32_t TDirekteLevPalleEdit::TotalCount() const {
  std::int32_t total = 0;
  for (int n = 0; n < DirekteLevLines; ++n) total += Count(n);
  return total;
}

// Typing 12 on a row of 20 kg per unit sets its kg to 240.
void TDirekteLevPalleEdit::RowChanged(int Row) {
  TRow& r = Rows[static_cast<std::size_t>(Row)];
  r.Kg->SetStr(FloatText(1, Count(Row) * kgPerUnit_[static_cast<std::size_t>(Row)]));
  UpdateSums();
}

// The kg sum is taken from counts and unit weights, not from the rounded kg cells: two rows of
// 0.14 kg show 0.1 each, while the sum shows 0.3.
void TDirekteLevPalleEdit::UpdateSums() {
  double kg = 0;
  for (int n = 0; n < DirekteLevLines; ++n) kg += Count(n) * kgPerUnit_[static_cast<std::size_t>(n)];
  LSumAntall->setText(QString::number(TotalCount()));
  LSumKg->setText(QString::fromStdString(FloatText(1, kg)));
}

#include "moc_DirekteLevPalleEdit.cpp"
