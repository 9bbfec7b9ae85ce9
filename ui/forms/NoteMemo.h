#pragma once
// The memo of a note or a comment the user fills in.

#include <QPlainTextEdit>

#include <string>

// A memo the user types into (a note, a comment): unlike TMyMemo, which only
// shows text, it takes typing, pasting and selecting. Its text is read and
// set as TMyMemo's; it is made read-only and editable again as any plain
// memo (SetControlEditable).
class TNoteMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TNoteMemo(QWidget* Parent = nullptr);

  int Tag() const;
  void SetTag(int Tag);

  std::string Text() const;
  void SetText(const std::string& Text);
};
