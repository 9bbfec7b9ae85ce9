// Editing a cell of the grid in place: a text box, a date box, or a check
// cell ("#Y"/"#N") that toggles at once.

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include "foundation/lib/MyTime.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/GridInternal.h"
#include "ui/grid/MyView.h"

// Hands the editor control's keys to the editor and closes the editor when
// the control loses the focus.
class TCellEdit::TKeyFilter : public QObject {
 public:
  TKeyFilter(TCellEdit* edit, QObject* parent) : QObject(parent), edit_(edit) {}
  void Detach() { edit_ = nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (edit_ == nullptr) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (edit_->HandleKey(key->key())) return true;
    } else if (event->type() == QEvent::FocusOut) {
      // Closed after the control has finished its own exit handling; a
      // later editor opened meanwhile stays open.
      QPointer<TView> view = edit_->View;
      const std::uint64_t serial = edit_->serial_;
      QMetaObject::invokeMethod(
          view,
          [view, serial] {
            if (view && view->CellEditor() != nullptr && view->CellEditor()->serial_ == serial)
              view->CloseCellEdit();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TCellEdit* edit_;
};

TCellEdit::TCellEdit(TView* view, std::int32_t lineNr, std::int32_t colNr)
    : ColNr(colNr), LineNr(lineNr), View(view) {
  serial_ = ++view->cellEditSerial_;
  OrgText = view->Cell(lineNr, colNr);
  Kind = view->IsDateColumn(colNr) ? 2 : 1;
  if (IsSymbolCell(OrgText)) Kind = 3;
  if (Kind == 2) {
    DateEdit = new TMyDate(view);
    const std::int32_t day = ParseDateText(OrgText);
    if (day > 0) DateEdit->SetDayNumber(day);
    else DateEdit->SetDate(0);
    DateEdit->setModified(false);
    Control = DateEdit;
  } else {
    TextEdit = new TMyEdit(view);
    TextEdit->setText(QString::fromStdString(OrgText));
    TextEdit->setModified(false);
    Control = TextEdit;
  }
  Control->hide();
  if (auto* line = qobject_cast<QLineEdit*>(Control)) line->setFrame(false);
  filter_ = new TKeyFilter(this, Control);
  Control->installEventFilter(filter_);
}

TCellEdit::~TCellEdit() {
  if (Control != nullptr) {
    filter_->Detach();
    Control->removeEventFilter(filter_);
    Control->hide();
    // The control may be in the middle of its own event handling.
    Control->deleteLater();
  }
}

void TCellEdit::Hide() {
  if (Control != nullptr) Control->hide();
}

void TCellEdit::Show() {
  if (Control == nullptr) return;
  Control->setGeometry(Left, Top, Width, Height);
  Control->show();
  Control->raise();
  Control->setFocus(Qt::OtherFocusReason);
}

void TCellEdit::SetFocus() {
  if (Control != nullptr && Kind != 3) Control->setFocus(Qt::OtherFocusReason);
}

bool TCellEdit::Modified() {
  if (Kind == 3) return false;
  if (auto* line = qobject_cast<QLineEdit*>(Control)) return line->isModified();
  return false;
}

void TCellEdit::GetText(std::string& Text) {
  if (auto* line = qobject_cast<QLineEdit*>(Control)) Text = line->text().toStdString();
  else Text.clear();
}

void TCellEdit::SetText(const std::string& Text) {
  if (DateEdit != nullptr) {
    const std::int32_t day = ParseDateText(Text);
    if (day > 0) DateEdit->SetDayNumber(day);
    else DateEdit->SetDate(0);
  } else if (TextEdit != nullptr) {
    TextEdit->setText(QString::fromStdString(Text));
  }
}

void TCellEdit::Finish() {
  std::string text;
  GetText(text);
  View->SetCell(LineNr, ColNr, text);
  View->PaintLine(LineNr);
  if (View->OnEditCellExit) {
    if (Modified()) {
      View->OnEditCellExit(View, LineNr, ColNr, OrgText, text);
      View->DoListChanged();
    }
    View->SetCell(LineNr, ColNr, text);
    View->PaintLine(LineNr);
  }
}

bool TCellEdit::HandleKey(int Key) {
  TView* view = View;
  const std::int32_t line = LineNr;
  const std::int32_t col = ColNr;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Down) {
    if (line + 1 >= view->LineCount()) return false;
    // This editor is freed by the next one.
    view->StartCellEdit(line + 1, col);
    return true;
  }
  if (Key == Qt::Key_Up) {
    if (line <= 0) return false;
    view->StartCellEdit(line - 1, col);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// TView: opening and closing the editor

void TView::StartCellEdit(std::int32_t LineNr, std::int32_t ColNr) {
  if (LineNr < 0 || LineNr >= LineCount() || Column(ColNr) == nullptr) return;
  auto edit = std::make_unique<TCellEdit>(this, LineNr, ColNr);
  const TViewColumn* panel = Column(ColNr);
  edit->Left = panel->x() + 5;
  edit->Width = std::max(0, panel->width() - 5);
  edit->Top = LineTop(LineNr) + HeaderHeight;
  edit->Height = RowHeight;
  std::string text = edit->OrgText;
  if (edit->Kind == 3) {
    text = text != "#Y" ? "#Y" : "#N";
    edit->SetText(text);
    SetCell(LineNr, ColNr, text);
    PaintLine(LineNr);
  }
  CloseCellEdit();
  cellEdit_ = std::move(edit);
  if (cellEdit_->Kind != 3) cellEdit_->Show();
  if (OnEditCellEnter) OnEditCellEnter(this, LineNr, ColNr, text);
}

void TView::CloseCellEdit() {
  if (!cellEdit_) return;
  std::unique_ptr<TCellEdit> edit = std::move(cellEdit_);
  edit->Finish();
}
