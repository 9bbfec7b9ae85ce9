// Locked invoices exported to the accounting system.
#include "orders/MyFaktura.h"

void TdBFaktura::CheckForExport(const TFakturaRecord&, std::string&) {}
void TdBFaktura::ExportFileHead(const TStrFpList&, std::string& Text) { Text.clear(); }
void TdBFaktura::MakeExportText(const TFakturaRecord&, std::string& Text) { Text.clear(); }
void TdBFaktura::ExportFileFoot(std::string& Text) { Text.clear(); }
bool TdBFaktura::GetInvoiceLine(std::int32_t, TFakturaLinje&) { return false; }
