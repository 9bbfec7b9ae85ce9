#pragma once
// A column of figures a form shows but does not let the user change: each
// row holds a caption in the form's language and a named read-only edit
// beside it (the table figures of the database administration, the fields
// of a login record).

class QGridLayout;
class QWidget;
class TMyEdit;

class TFigureRows {
 public:
  // The rows go into Grid from FirstRow on; the captions and edits belong
  // to Parent.
  TFigureRows(QGridLayout* Grid, QWidget* Parent, int FirstRow = 0);

  // A new row: the caption in bokmål, English and nynorsk (as a TMyLabel
  // takes them) and a read-only edit with this object name.
  TMyEdit* Add(const char* Bokmal, const char* English, const char* Nynorsk, const char* Name);

  // The row after the last one added.
  int NextRow() const { return row_; }

 private:
  QGridLayout* grid_;
  QWidget* parent_;
  int row_;
};
