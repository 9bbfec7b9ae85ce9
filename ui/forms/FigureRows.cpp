/*
 * Fills a caller's grid with pairs of caption and read-only edit, one row per Add, counting rows
 * from the given start.
 */
#include "ui/forms/FigureRows.h"

#include <QGridLayout>

#include "foundation/lib/MyLan.h"
#include "ui/forms/Myedits.h"

TFigureRows::TFigureRows(QGridLayout* Grid, QWidget* Parent, int FirstRow)
    : grid_(Grid), parent_(Parent), row_(FirstRow) {}

TMyEdit* TFigureRows::Add(const char* Bokmal, const char* English, const char* Nynorsk,
                          const char* Name) {
  auto* label = new TMyLabel(Bokmal, English, Nynorsk, parent_);
  label->SetLan(CurrentLan);
  grid_->addWidget(label, row_, 0);
  auto* edit = new TMyEdit(parent_);
  edit->setObjectName(Name);
  edit->SetEditable(false);
  // Advancing row_ here, after the caption is placed, keeps both on one row.
  grid_->addWidget(edit, row_++, 1);
  return edit;
}
