#pragma once
// The note texts of an order: stored with CR LF line ends, shown in a memo
// with plain line ends.

#include <string>

class QPlainTextEdit;

// Shows a stored text (CR LF) in the memo.
void SetMemo(QPlainTextEdit* M, const std::string& Stored);
// The memo's text as stored (CR LF).
std::string MemoStored(const QPlainTextEdit* M);
