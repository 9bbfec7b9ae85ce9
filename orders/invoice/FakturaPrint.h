#pragma once
// The invoice's printout helpers beside TdBFaktura::PrintRecord and
// EmailInvoice: the page split of the line table, the mail file name, the
// rule which invoices may leave the house, the preview with its tools
// locked for an open invoice, the PDF and the customer's invoice address.

#include <cstdint>
#include <string>
#include <vector>

#include "records/orders/FakturaRecord.h"

class TdBFaktura;
class TEntityWindow;
class TPrint;
struct TSmtpServer;

// The lines per page of an invoice of Lines printed lines whose sum text
// per order reference takes SumTextLines lines: at most 18 on the first
// page, 30 on the others, one held back when a page would be exactly full.
std::vector<std::int32_t> FakturaPageLineCounts(std::int32_t Lines, std::int32_t SumTextLines);

// "Faktura_000007" (bokmål, nynorsk) or "Invoice_000007" (English): the
// number padded to at least 6 digits.
std::string FakturaMailFileName(std::int32_t InvoiceNo, std::uint16_t Lang);

// Only locked invoices, or those paid in cash, are printed from the
// preview, saved as PDF or mailed.
bool FakturaMayOutput(const TFakturaRecord& Rec);
// The text the preview shows when its tools are locked (three languages).
const char* FakturaLockText();

// The invoice in a preview captioned "Faktura <number>"; its print, PDF
// and mail tools locked with FakturaLockText unless FakturaMayOutput. Null
// when nothing was printed.
TPrint* FakturaPreview(TdBFaktura& Table, TEntityWindow* Form, const TFakturaRecord& Rec);

// The invoice's PDF named FakturaMailFileName (in the program's "TMP\"
// folder); its full local path, empty when it could not be made.
std::string FakturaPdf(TdBFaktura& Table, TEntityWindow* Form, const TFakturaRecord& Rec);

// The customer's invoice e-mail (else its e-mail); empty for a one-off
// customer or a member that cannot be read.
std::string FakturaMailAddress(const TFakturaRecord& Rec);

// The invoice mailed without a dialog over SMTP (several invoices at once):
// its PDF (FakturaPdf) to FakturaMailAddress from From, subject
// "Faktura <number>", body "Faktura fra <company>". False with the reason
// in Error (current language; no secret in it) when the customer has no
// address, the PDF could not be made or the server refused.
bool FakturaSendBySmtp(TdBFaktura& Table, TEntityWindow* Form, const TFakturaRecord& Rec,
                       const TSmtpServer& Server, const std::string& From, std::string& Error);
