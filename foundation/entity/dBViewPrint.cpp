// The table object's printing, labels, attached texts and documents.

#include "foundation/entity/dBView.h"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

// ---------------------------------------------------------------------------
// Printing, labels, attached texts and documents: defaults of the hooks

void TdbView::GetRecordText(const void*, std::string& Text) { Text.clear(); }

bool TdbView::GetLabelBarcode(const void*, std::string& Code) {
  Code.clear();
  return false;
}

TEntityWindow* TdbView::ShowPrintDialog(TEntityViewForm*, bool) { return nullptr; }

void TdbView::PrintFromEditForm(TRecordEditForm*) {}

void TdbView::EditTextFromView(TLinkView&) {}

void TdbView::EditTextFromEditForm(TRecordEditForm*) {}

void TdbView::ShowDocumentsFromView(TEntityWindow*, TLinkView&) {}

void TdbView::ShowDocuments(TEntityWindow*, std::int32_t, const void*) {}

void TdbView::FullPrintCaption(std::int32_t N, std::string& Caption) {
  Caption = (N == 1 || N == 2) ? "Full" : "";
}

void TdbView::PrintRecordByFp(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                              bool IncludeText, TStrFpList*, std::int32_t) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSize));
  GetRecord(Fp, record.data());
  PrintRecordData(Form, Print, record.data(), IncludeText);
}

void TdbView::PrintRecordData(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                              bool IncludeText) {
  PrintRecord(Form, Print, Record, IncludeText);
}

bool TdbView::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }

void TdbView::CompactPrintCaption(std::int32_t N, std::string& Caption) {
  switch (N) {
    case 1:
    case 3: Caption = "Komprimert"; break;
    case 2: Caption = "Compressed"; break;
    default: Caption.clear(); break;
  }
}

bool TdbView::CompactPrintLandscape() { return false; }

double TdbView::PrintRecordCompact(TEntityWindow*, TEntityPrint*, std::int32_t, std::int32_t,
                                   double Y) {
  return Y;
}

void TdbView::DrawLabel(TEntityWindow*, TEntityPrint*, const void*, double, double, double,
                        double, bool& Handled) {
  Handled = false;
}

bool TdbView::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  GetRecordText(Record, Title);
  Body.clear();
  return true;
}

void TdbView::UpdateTextButton(TRecordEditForm*, const void*) {}

