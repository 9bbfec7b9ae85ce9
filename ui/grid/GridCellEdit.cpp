// Editing a cell of the grid in place: a text box, a date box, or a check
// cell ("#Y"/"#N") that toggles at once.

#include <QApplication>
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
      // Closed after the control has finished its own exit handling. The
      // control is the call's context: once this editor and its control are
      // gone (a later editor opened, the grid or its window freed) the call
      // is dropped, and it touches nothing the editor no longer owns.
      QPointer<TView> view = edit_->View;
      QWidget* control = edit_->Control;
      QMetaObject::invokeMethod(
          control,
          [view, control] {
            if (!view) return;
            TCellEdit* open = view->CellEditor();
            if (open == nullptr || open->Control != control) return;
            // The window was closed meanwhile (Escape, the close box): what
            // was typed is left, as leaving a window leaves its entries.
            if (!view->window()->isVisible()) view->DropCellEdit();
            else view->CloseCellEdit();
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
  controlGuard_ = Control;
  filter_ = new TKeyFilter(this, Control);
  Control->installEventFilter(filter_);
}

TCellEdit::~TCellEdit() {
  // The control goes with the grid when the grid is freed first (an exit
  // handler may free the window while this editor finishes).
  if (controlGuard_) {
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
  // The exit handler may ask the user (a nested event loop) or fetch the
  // list again: the grid may be gone or hold other lines when it returns.
  QPointer<TView> view = View;
  const std::uint64_t lines = View->linesGeneration_;
  View->SetCell(LineNr, ColNr, text);
  View->PaintLine(LineNr);
  if (View->OnEditCellExit) {
    if (Modified()) {
      const TOnEditCellExit handler = View->OnEditCellExit;
      handler(View, LineNr, ColNr, OrgText, text);
      if (!view || view->linesGeneration_ != lines || LineNr >= view->LineCount()) return;
      view->DoListChanged();
      if (!view || view->linesGeneration_ != lines || LineNr >= view->LineCount()) return;
    }
    view->SetCell(LineNr, ColNr, text);
    view->PaintLine(LineNr);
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
  // Closing the editor before runs its exit handler, which may free the
  // window or fetch the list again.
  QPointer<TView> self(this);
  const std::uint64_t lines = linesGeneration_;
  CloseCellEdit();
  if (!self || linesGeneration_ != lines || LineNr >= LineCount()) return;
  cellEdit_ = std::move(edit);
  if (cellEdit_->Kind != 3) cellEdit_->Show();
  if (OnEditCellEnter) OnEditCellEnter(this, LineNr, ColNr, text);
}

void TView::CloseCellEdit() {
  if (!cellEdit_) return;
  std::unique_ptr<TCellEdit> edit = std::move(cellEdit_);
  edit->Finish();
}

void TView::DropCellEdit() { cellEdit_.reset(); }

bool TView::CellEditorHasFocus() const {
  if (!cellEdit_ || cellEdit_->Control == nullptr) return false;
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == cellEdit_->Control || cellEdit_->Control->isAncestorOf(focus));
}

void TView::hideEvent(QHideEvent* Event) {
  QFrame::hideEvent(Event);
  // The grid's window is closing: an open editor goes without storing, so
  // that nothing of the closing window runs for it later.
  if (cellEdit_ && !window()->isVisible()) DropCellEdit();
}
