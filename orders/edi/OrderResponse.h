#pragma once
// The order response that confirms a buyer's EDI order once its lines are
// ready: an EDIFACT ORDRSP (D.93A, EAN004) for an EDIFACT order, an EAN-NOR
// XML OrderResponse (version 1.11) for a Dedip2 XML order, built from the
// stored order message and its lines. A response tells only what changed:
// when every line is delivered as ordered it carries no lines.
//
// The text itself (OrderResponseText) is worked out from records alone, so
// that it can be checked against stored examples; BuildOrderResponse
// fetches the lines and the company's settings from the server for it.

#include <cstdint>
#include <string>
#include <vector>

#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"

// What the response takes from the system settings and the settings file.
struct TOrderResponseSettings {
  std::string OwnGlnText;       // the company's GLN as text (at most 31 characters used)
  std::string VatId;            // the company's VAT identifier
  std::string EanNorNamespace;  // the default namespace of the XML response
};

// The EAN-NOR default namespace unless "CONFIG\EdiOrderResponse.cfg" gives
// another (key "EanNorNamespace").
inline constexpr const char* EanNorDefaultNamespace = "http://www.ean-nor.no/schemas/eannor";
std::string EanNorNamespaceSetting();

// A line whose quantity to deliver differs from the quantity ordered, or
// whose ordered item was replaced by another.
bool EDILineChanged(const TEDIItemRecord& Line);
bool AnyEDILineChanged(const std::vector<TEDIItemRecord>& Lines);

// The response to the stored message (its header record and its text as
// received) with its lines in message order, under the confirmation number
// (the response's document number) and the interchange number, made at
// Now. Empty for a message that is neither EDIFACT nor Dedip2 XML.
// Values are released with "?" where they hold an EDIFACT separator; the
// EDIFACT text is written in Windows-1252 (the interchange's character set
// UNOC), the XML text in UTF-8. MessageText is UTF-8, as the import stores
// it.
std::string OrderResponseText(const TEDIRecord& Message, const std::string& MessageText,
                              const std::vector<TEDIItemRecord>& Lines,
                              std::int32_t ConfirmationNumber, std::int32_t InterchangeNumber,
                              const TOrderResponseSettings& Settings, double Now);

// The lines of a stored message as the server lists them (list 1002/101 of
// the line table with the message's record number), read whole and in the
// order of their record numbers; lines of other messages are left out.
std::vector<TEDIItemRecord> MessageLines(std::int32_t MessageFp);

// Builds the response to the stored message (both numbers the
// confirmation number as the workbench sends it) from its stored text, its
// lines on the server and the company's settings, and keeps a copy as
// "TMP\EDI_Ordrebekreftelse.txt". Text is empty for a message of another
// format; false then, or when the stored text could not be read.
bool BuildOrderResponse(const TEDIRecord& Message, std::int32_t ConfirmationNumber,
                        std::string& Text, std::int32_t InterchangeNumber);

// The company's GLN as text, its GLN and its VAT identifier and name from
// the system settings; false when they could not be read.
struct TCompanySettings {
  std::string GlnText;
  std::int64_t Gln = 0;
  std::string VatId;
  std::string Name;
};
bool ReadCompanySettings(TCompanySettings& Company);
