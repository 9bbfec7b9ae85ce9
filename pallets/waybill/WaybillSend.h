#pragma once
// The dispatch of a waybill to the outside: the despatch advice to the
// buyer (by the buyer's EDI file exchange or web service, with a log of
// every attempt kept locally and on the server) and the report of its
// pallets to the pallet pool (an EPCIS document posted to the pool's
// capture service). RegisterWaybillSend sets both as the waybill overview's
// dispatch operations (WaybillDispatch.h). No user interface here beyond
// the questions and messages of the two runs.

#include <cstdint>
#include <string>

// Sets the overview's dispatch operations.
void RegisterWaybillSend();

// ---- Despatch advice -------------------------------------------------------

// The kind text of a despatch-advice kind (EdiType) in the log.
std::string DespatchKindText(std::int32_t EdiType);
// The log file extension of a kind: ".XML" or ".TXT".
std::string DespatchLogExtension(std::int32_t EdiType);
// Kinds 4 and 5 go to the buyer's web service; the others through the EDI
// file exchange.
bool DespatchByWebService(std::int32_t EdiType);
// A sales organisation as a part of a file or folder name: at most 30
// characters, letters, digits, "-" and "_" kept and every other character
// turned into "_"; "UNKNOWN" when blank.
std::string SafeSalesOrgName(const std::string& SalesOrg);
// The log's name: "CONSIGNMENT_" + organisation + "_" + kind + "_" + "OK_" or
// "ER_" + the waybill number padded with blanks to 5 characters + "_" +
// Stamp + extension.
std::string DespatchLogName(const std::string& SalesOrg, std::int32_t EdiType, bool Ok,
                            std::int32_t FraktBrevNr, const std::string& Stamp);
// The log's content: "RES=" result, "SECONDS: " with one decimal, then the
// message with every apostrophe turned into CR LF.
std::string DespatchLogText(const std::string& Result, double Seconds, const std::string& Message);
// The code of a web-service result: leading blanks and control characters
// dropped, the part before the first ":" read as a whole number; -1 when it
// is none.
std::int32_t DespatchResultCode(const std::string& Result);
// The text the client puts before a result of that code (triple-language
// where the service's texts are).
std::string DespatchResultText(std::int32_t Code);

// ---- Pallet pool --------------------------------------------------------------

// The server settings file of the pallet pool's capture service: its
// address ("Endpoint") and the default account ("DefaultUser",
// "DefaultPassword") used when a pool account has no user and password of
// its own. The server hands it only to the logins that report pallets.
inline constexpr const char* PalletPoolSettingsFile = "PalletPool.cfg";
struct TPalletPoolSettings {
  std::string Endpoint;
  std::string DefaultUser;
  std::string DefaultPassword;
};
// Read from the server; all blank when it is missing or refused.
TPalletPoolSettings ReadPalletPoolSettings();
// Whether the endpoint may receive the pool's credentials: an https
// address, or http to this machine; with a host and a path.
bool PalletPoolEndpointAllowed(const std::string& Endpoint);
