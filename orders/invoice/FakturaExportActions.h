#pragma once
// The invoice overview's transfer to accounting: the accounting file of the
// selected locked invoices, their transfer marks, and the upload of the
// files to the accounting system's file service.

#include <functional>
#include <string>

class QWidget;
class TLinkView;
class TStrFpList;

// What the transfer needs of the invoice overview.
struct TFakturaOversiktContext {
  QWidget* Form = nullptr;     // the overview (owner of messages and dialogs)
  TLinkView* View = nullptr;   // its list; the selected lines are the invoices
  std::function<void()> Reload;  // reloads the overview's list
  // "Til regnskap" opens the file's folder in the file manager afterwards.
  bool ShowFolder = true;
};

// "Til regnskap": the accounting file of the selected invoices, then their
// transfer marks (MakeAccountingFile, then MarkTransferred).
void FakturaTransferToAccounting(const TFakturaOversiktContext& Ctx);
// The two steps on their own: false when no file was made.
bool FakturaMakeAccountingFile(const TFakturaOversiktContext& Ctx, std::string& FileName,
                               TStrFpList& Lines);
void FakturaMarkTransferred(const TFakturaOversiktContext& Ctx, const TStrFpList& Lines,
                            const std::string& FileName);
// "FTP regnskap": uploads the invoice files to the accounting system.
void FakturaSendFilesFtp(const TFakturaOversiktContext& Ctx);
