/*
 * Drops each CR on the way into the memo and puts one before each LF on the way out, so CR LF
 * texts survive the round trip.
 */
#include "orders/OrderMemo.h"

#include <QPlainTextEdit>

void SetMemo(QPlainTextEdit* M, const std::string& Stored) {
  std::string t;
  for (char c : Stored)
    if (c != '\r') t += c;
  M->setPlainText(QString::fromStdString(t));
}

std::string MemoStored(const QPlainTextEdit* M) {
  std::string out;
  for (char c : M->toPlainText().toStdString()) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
