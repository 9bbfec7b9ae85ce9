#pragma once
// The EDI message import of the order workbench: one received order
// message (EDIFACT, Dedip2 XML or ZADO XML) becomes an EDI message record
// and its EDI line records; the buyer and the delivery parties are found or
// created as customers, each line's item is found by GTIN or item number,
// and ZADO change and delete messages bring the lines, orders and waybill
// lines an earlier message made up to date. What it changes beyond the new
// records is printed in its report; every step is written to the
// workbench's notes.
//
// User-interface thread only; every server call blocks.

#include <cstdint>
#include <string>

#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdiWorkbenchSteps.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"

class TPrint;
class TdbView;

// The import (ImportEDIMessage) with the message record it filled: on
// either answer it holds what the import had read before it ended (the
// reference number and kind of a message that was not imported, 0 when its
// format was not recognised), and after a stored message its record number.
// Text is UTF-8; ProfileIndex the exchange profile it came by (0: none).
bool ImportEDIMessageInto(TEdiWorkbench& Bench, const std::string& Text, int ProfileIndex,
                          TEDIRecord& Message);

// The bytes of a received file as the import takes them: UTF-8 as they
// stand, any other bytes read as Windows-1252 (an EDIFACT interchange in
// UNOC, Latin-1).
std::string ReceivedTextAsUtf8(const std::string& Bytes);

// Fills a cleared EDI line from one line of the order model and its stored
// message: what was ordered, the message's values, the status text of the
// message kind and the item found by GTIN or else by an item number that
// exactly one item has.
void FillEDILine(TEDIItemRecord& Line, const TEDI_OrderLine& ModelLine, const TEDIRecord& Message);

// The status text of a message kind (1 "ORDRE" ... 6 "PLAN-SLETT", other
// kinds "????"), a triple-language text.
std::string EdiKindStatusText(std::uint8_t Kind);

// True when a text that goes into a list filter or a lookup key (an order
// number, a GLN text, a seller identifier) holds "|" or a control
// character.
bool EdiKeyTextRefused(const std::string& Text);

// The name of the archive copy: the moment as year_month_day-hour-minute-
// second-milliseconds, a blank, the order number with only its letters,
// digits, "-" and "_", a blank and the type name.
std::string EdiArchiveFileName(double Now, const std::string& OrderNo, const std::string& TypeName);

// Why a message of a known format did not read whole (empty when it did):
// an EDIFACT interchange without its closing UNT (or UNZ after a UNB), a
// quantity that is no whole number of 0 or more; an XML message that ends
// before its root element is closed; a message without an order number.
// A triple-language text.
std::string EdiNotWholeReason(const std::string& Text, const TEDI_Order& Model);

// The folder (below the working folder) where a message that was not
// stored because it did not read whole is kept for the office to see and
// import again.
inline constexpr const char* EdiRefusedFolder = "EDI\\FEIL";

// The registration status of a message kind at the web service: "1" for a
// plan, a plan change or a plan deletion (kinds 4-6), "2" for every other.
std::string ZadoReceivedStatus(std::uint8_t Kind);

// The record as the server holds it now (not the client's cache, which
// another workstation's change leaves behind): true when it is active.
bool ReadEdiRecord(TdbView& Table, std::int32_t Fp, void* Record);

// The steps the import uses, for the workbench's other actions too.
// Whether the line's waybill was sent ("S"), and whether it is on a
// waybill ("C"), from the line's flags on the server (false when the
// request fails).
bool IsLineWaybillSent(std::int32_t LineFp);
bool IsLineOnWaybill(std::int32_t LineFp);
// The waybill's despatch-advice date cleared, so that it is sent again;
// nothing for 0 or a waybill that cannot be read.
void ReopenWaybill(TEdiWorkbench& Bench, std::int32_t WaybillFp);
// The seller of a ZADO seller identifier: the own company when the code
// table's "ZADO" sales organisation carries it as its packing-house
// number, else the packing house registered with it. True with its GLN and
// name.
bool FindSellerByZadoID(const std::string& SellerId, std::int64_t& Gln, std::string& Name);
