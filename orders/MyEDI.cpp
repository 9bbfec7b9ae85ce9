/*
 * Packs and unpacks EDI message texts, asks the server's numbered functions for numbers, stored
 * lines and line flags, fills the COOP exchange profile, and prints a message's date. The server
 * queries follow one path: the output is cleared first, the call gives up when the table has no
 * number or dBLink is null, and only then is the server asked. An early exit therefore leaves
 * zeros in the output, not values from an earlier call, and the returned bool tells whether the
 * answer can be used.
 */
#include "orders/MyEDI.h"

#include <cctype>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/Codepage.h"
#include "foundation/net/dBLink.h"
#include "orders/edi/EdiExchange.h"
#include "records/orders/EDIMessageText.h"
#include "ui/print/uPrintBase.h"
#include "ui/forms/Felles1.h"

TdBEDI* dBEDI = nullptr;
TdBEDIItem* dBEDIItem = nullptr;

TdBEDI::TdBEDI(TEntityWindow* Owner) : TTableEditForm(Owner, "EDI", EDIRecordSize) {
  Caption1 = "¦EDI¦EDI¦EDI¦¦";
  Caption2 = "¦EDI¦EDI¦EDI¦¦";
}

bool TdBEDI::SetMessageText(const std::string& Text, TEDIRecord& Record) {
  std::size_t packed = 0;
  // The packed size is read back after a failure to tell the causes apart. Only a size above the
  // limit raises the message box, so 4,096 bytes are reported; a failure with a size of 4,095 or
  // less returns false without a message.
  if (PackEDIMessageText(Text, Record, packed)) return true;
  if (packed > static_cast<std::size_t>(EDIMessageTextMax))
    UiBridge().MessageDlg("EDI CRITICAL ERROR: FileSize (" + std::to_string(packed) +
                              ") is to big for buffer (" + std::to_string(EDIMessageTextMax) + ")",
                          TMsgDlgType::Error, mbOK);
  return false;
}

std::string TdBEDI::GetMessageText(const TEDIRecord& Record) { return UnpackEDIMessageText(Record); }

bool TdBEDI::NextConfirmationNumber(const std::string& SalesOrg, std::int32_t& Number) {
  Number = 0;
  if (TableNo <= 0 || !dBLink) return false;
  // The query's text argument also carries replies, as GetLineFlags shows, so a shortened local
  // copy is sent and the caller's SalesOrg stays as it was.
  std::string code = Utf8Left(SalesOrg, 30);
  std::int32_t n = 0;
  if (!dBLink->QueryS1I1(TableNo, EDIFn::NextConfirmationNumber, code, n) ||
      dBLink->LastQueryResult <= 0)
    return false;
  Number = n;
  return true;
}

bool TdBEDI::NextCustomerNumber(std::int32_t& Number) {
  Number = 0;
  if (TableNo <= 0 || !dBLink) return false;
  std::int32_t n = 0;
  // A number of 0 or less counts as no answer, so true guarantees a Number of at least 1.
  if (!dBLink->QueryI1(TableNo, EDIFn::NextCustomerNumber, n) || dBLink->LastQueryResult <= 0 ||
      n <= 0)
    return false;
  Number = n;
  return true;
}

bool TdBEDI::FindEDILine(const std::string& Key, std::int32_t LineId, std::int64_t Gln,
                         std::int32_t D, std::int32_t Value, const std::string& Text2,
                         const std::string& Text3, std::uint8_t C, bool Use2005,
                         TEDIItemRecord& Line) {
  std::memset(static_cast<void*>(&Line), 0, sizeof Line);
  if (TrimText(Key).empty() || Gln <= 0 || LineId < 0) return false;
  if (TableNo <= 0 || !dBLink) return false;
  // The order of the parts is fixed by the server function and differs from the parameter order.
  // Key "1234", Gln 70, Text2 "A", an empty Text3, D 5 and C 2 give "1234|70|A||5|2"; an empty
  // text keeps its separators. Key is sent untrimmed, and to_string writes C as digits, not as a
  // character.
  std::string text = Key + "|" + std::to_string(Gln) + "|" + Text2 + "|" + Text3 + "|" +
                     std::to_string(D) + "|" + std::to_string(C);
  std::int32_t i1 = Value, i2 = LineId;
  if (!dBLink->QueryDatabase2(TableNo, Use2005 ? EDIFn::FindLine : EDIFn::FindLineOther, i1, i2,
                              text, &Line, static_cast<std::int32_t>(sizeof Line)))
    return false;
  // The record was zeroed at the start, so a record number above 0 can only come from the server's
  // reply.
  return Line.Header.RecNo > 0;
}

void TdBEDI::SetupCoopProfile(const std::string& SalesOrg, TBestillingEDIMainForm& Form) {
  // The comparison is case-sensitive: "Coop" leaves Form untouched.
  if (Utf8Left(SalesOrg, 30) != "COOP" || !LoginProfile.SubPacker) return;
  // The COOP exchange server's address and password: a server setting.
  std::string settings;
  // Without a link the settings text stays empty, so Server and Password fall back to their empty
  // defaults while the rest of profile 1 is still filled in.
  if (dBLink) dBLink->ReadServerConfig(EDICoopSettingsFile, settings);
  const TIniFile ini = TIniFile::CreateFromText(settings);
  const std::string gln = std::to_string(LoginProfile.OwnGLN);
  TEdiProfile& p = Form.Profile(1);
  p.UseInternalFTP = true;
  p.Name = "ORDER";
  p.Server = ini.GetStr("Server", "");
  p.InternalPort = EDICoopPort;
  p.UserName = gln;
  p.Password = ini.GetStr("Password", "");
  p.Passive = false;
  p.DirDownload = "fra_coop\\orders";
  p.FileMask = "*.*";
  p.DirConfirmation = "\\til_coop\\ordsp";
  p.DirPackList = "\\til_coop\\desadv";
  p.DirInvoice.clear();
  p.DirUploadTmp = "temp";
  Form.SetServerRoot("\\FTP\\");
  Form.SetHomeDirectory(1, gln);
}

bool TdBEDI::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBEDI::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TEDIRecord r;
  // Record is an untyped buffer that must hold at least sizeof(TEDIRecord) bytes. Copying it into
  // a local avoids relying on its alignment.
  std::memcpy(static_cast<void*>(&r), Record, sizeof r);
  // The record's printout carries its title and the page header.
  p->Title = p->LanText("¦Prøve¦Test¦Prøve¦¦");
  // y is passed from one print call to the next and ends up in CurrentY, so that later output
  // continues below the date.
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  // A MessageDate below 1 counts as no date: the label is still printed, with an empty value.
  y = p->PrintLabelValue(p->LanText("¦Dato¦Date¦Dato¦¦"),
                         r.MessageDate >= 1 ? DateText(true, true, r.MessageDate) : "", 3, y, 30);
  p->SetBold(false);
  p->SetFontSize(10);
  p->CurrentY = y;
  return true;
}

TdBEDIItem::TdBEDIItem(TEntityWindow* Owner) : TTableEditForm(Owner, "EDIItem", EDIItemRecordSize) {
  Caption1 = "¦EDIItem¦EDIItem¦EDIItem¦¦";
  Caption2 = "¦EDIItem¦EDIItem¦EDIItem¦¦";
}

bool TdBEDIItem::GetLineFlags(std::int32_t LineFp, TLineFlags& Flags) {
  Flags = TLineFlags{};
  if (TableNo <= 0 || !dBLink) return false;
  std::string text;
  std::int32_t n = LineFp;
  if (!dBLink->QueryS1I1(TableNo, EDIItemFn::LineFlags, text, n) || dBLink->LastQueryResult <= 0)
    return false;
  // Upper-casing once lets each test look for a capital only. A reply text "lc" with the number 7
  // sets L and C, stores 7 in Value and returns true.
  const std::string upper = UpperText(text);
  auto has = [&](char c) { return upper.find(c) != std::string::npos; };
  Flags.Value = n;
  Flags.L = has('L');
  Flags.E = has('E');
  Flags.C = has('C');
  Flags.S = has('S');
  Flags.A = has('A');
  // Flags is already filled here, so a number of 0 or less returns false with the reply's letters
  // and Value still in place.
  return n > 0;
}
