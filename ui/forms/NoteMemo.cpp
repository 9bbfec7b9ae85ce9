/*
 * A plain-text memo for typed notes that starts editable and exchanges its text as UTF-8
 * std::string.
 */
#include "ui/forms/NoteMemo.h"

#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

TNoteMemo::TNoteMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  // Tab moves to the next control instead of typing a tab character.
  setTabChangesFocus(true);
  SetMemoEditable(this, true);
}

int TNoteMemo::Tag() const { return TagOf(this); }

void TNoteMemo::SetTag(int Tag) { SetTagOf(this, Tag); }

std::string TNoteMemo::Text() const { return toPlainText().toStdString(); }

void TNoteMemo::SetText(const std::string& Text) { setPlainText(QString::fromStdString(Text)); }

#include "moc_NoteMemo.cpp"
