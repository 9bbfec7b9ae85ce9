/*
 * Copies the selected lines of a caller's list into a grid of its own and records which one the
 * user picks. The constructor does all the filling; after that the grid alone is read, both for
 * the choice and for ColumnAllEqual. The choice is stored before the dialog gets its result, so a
 * caller can read it as soon as the dialog ends.
 */
#include "ui/forms/ViewSelectOneLine.h"

#include <QLabel>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

TViewSelectOneLine::TViewSelectOneLine(QWidget* Owner, std::string_view Caption,
                                       std::string_view Info, TStrFpList& List)
    : TMyLanForm2(Owner) {
  setObjectName("ViewSelectOneLine");
  resize(648, 241);
  const std::string caption = LanText(Caption);
  SetLanCaptions(caption, caption, caption);
  // The dialog's own controls lie on the form itself.
  Panel1->hide();

  LInfo = new QLabel(this);
  LInfo->setObjectName("LInfo");
  LInfo->setGeometry(16, 8, 609, 25);
  LInfo->setWordWrap(true);
  LInfo->setTextFormat(Qt::PlainText);
  LInfo->setText(QString::fromStdString(LanText(Info)));

  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->setGeometry(16, 40, 609, 137);
  View1->MultiSelect = false;
  // One selected line at a time: a wider selection (Shift, Ctrl, drag,
  // Ctrl+A) shrinks to the current line.
  View1->OwnerSelChanged = [this](TView*) {
    if (View1->SelectedCount() <= 1) return;
    std::int32_t line = View1->CurrentLine();
    if (line < 0 || !View1->IsSelected(line)) {
      // The current line is not among the selected ones, so the search from -1 finds the first
      // selected line and keeps that.
      line = -1;
      View1->NextSelected(line);
    }
    View1->SelectLine(line);
  };

  BtnOK->SetCaptions("Velg", "Select", "");
  BtnOK->setGeometry(16, 196, 92, 25);
  // The button has no result of its own; BtnOKClick sets mrOk after storing the choice.
  BtnOK->SetModalResult(mrNone);
  BtnCancel->setGeometry(112, 196, 92, 25);
  SetAnchors(BtnOK, akLeft | akBottom);
  SetAnchors(BtnCancel, akLeft | akBottom);
  SetAnchors(View1, akAll);
  SetAnchors(LInfo, akLeft | akTop | akRight);
  AnchorAtCurrentSize(this);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });

  // This changes the selection in the caller's list, and it stays changed after the dialog.
  if (List.SelectedCount() == 0) List.SelectAll();
  View1->SetHeader(List.GetHeader());
  View1->HoldUpdates();
  std::int32_t row = -1;
  while (List.NextSelected(row)) View1->AddLine(List.LineTextView(row), List.GetFp(row));
  View1->ReleaseUpdates();
}

void TViewSelectOneLine::BtnOKClick() {
  chosenFp_ = View1->CurrentFp();
  chosenLine_ = View1->CurrentLine();
  SetModalResult(mrOk);
  // When the form is not shown modally, done() is what ends it with the result.
  if (!ShownModally()) done(mrOk);
}

// Lines with "Lofthus" and "LOFTHUS" give true, and so does a single line that is not blank. An
// empty grid or a blank first cell gives false, even when all the cells are blank.
bool TViewSelectOneLine::ColumnAllEqual(std::int32_t ColNr) const {
  const std::int32_t count = View1->LineCount();
  if (count <= 0) return false;
  const std::string first = View1->Cell(0, ColNr);
  if (StrIsBlank(first)) return false;
  const std::string key = UpperText(first);
  for (std::int32_t i = 1; i < count; ++i)
    if (UpperText(View1->Cell(i, ColNr)) != key) return false;
  return true;
}

#include "moc_ViewSelectOneLine.cpp"
