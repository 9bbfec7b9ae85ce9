// The buyers' web-service client: its settings, its 20 operations and the
// getter of a proxy.

#include "orders/edi/WebService.h"

#include <optional>
#include <utility>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"

namespace {

// Holds the one set of settings that WebServiceSettings and SetWebServiceSettings share. An empty
// optional means that nothing has been read or set yet, and being a local static it exists from
// the first call on, whatever the start-up order of other files.
std::optional<TWebServiceSettings>& WebServiceStored() {
  static std::optional<TWebServiceSettings> settings;
  return settings;
}

TWebServiceSettings ReadWebServiceSettingsFile() {
  // The struct's own initial values serve as the fallbacks below, so a missing file or key leaves
  // them in force.
  TWebServiceSettings s;
  TIniFile ini(SettingsFolder + "GHLevering_service.cfg");
  s.Host = TrimText(ini.GetStr("Host", s.Host));
  s.Namespace = TrimText(ini.GetStr("Namespace", s.Namespace));
  // A time-out below 1 ms would end every call at once: the default holds.
  const auto positive = [&](const char* key, std::int32_t fallback) {
    // Both a missing key and a value of 0 or less end in the fallback: 0 gives the default, 500
    // stays 500.
    const std::int32_t v = ini.GetInt(key, fallback);
    return v > 0 ? v : fallback;
  };
  s.ConnectTimeoutMs = positive("ConnectTimeoutMs", s.ConnectTimeoutMs);
  s.SendTimeoutMs = positive("SendTimeoutMs", s.SendTimeoutMs);
  s.ReceiveTimeoutMs = positive("ReceiveTimeoutMs", s.ReceiveTimeoutMs);
  return s;
}

// The parameter names as the service defines them, in interface order.
const std::array<TWebServiceOperation, 20> kWebServiceOperations = {{
    {"HentFiler", {"BrukerOgPassord"}, false},
    {"SjekkKobling", {}, true},
    {"HentGoodsRequirement", {"BrukerOgPassord"}, false},
    {"HentOrder", {"BrukerOgPassord"}, false},
    {"HentPO_ForSolvenar", {"BrukerOgPassord"}, false},
    {"RegistrerMottattFil", {"Fil_Mottatt"}, false},
    {"RegistrerMottattGoodsRequirement", {"GoodsRequirement_Mottatt"}, false},
    {"RegistrerMottattPO", {"PO_Mottatt"}, false},
    {"RegistrerPOC", {"POC_Mottatt"}, false},
    {"HentShipment", {"BrukerOgPassord"}, false},
    {"RegistrerMottattShipment", {"bruker", "passord", "UnikID"}, false},
    {"RegistrerRTP", {"bruker", "passord", "ShipmentID"}, false},
    {"TestTimeout", {}, false},
    {"SendASNV2", {"ASNxml", "overstyr"}, false},
    {"SendASNManuell", {"ASNxml", "bruker", "passord"}, false},
    {"SendASNManuellV2", {"ASNxml", "bruker", "passord"}, false},
    {"SendASNV3", {"ASNxml", "overstyr", "bruker", "passord"}, false},
    {"SendASNV4", {"ASNxml", "overstyr", "bruker", "passord"}, false},
    {"HentPlanURL", {"bruker", "passord", "medlemsnr", "sesong"}, false},
    {"SendPlan", {"xml", "medlemsnr", "passord"}, false},
}};

// These are row numbers of the table above, so both lists must keep the same order: opSjekkKobling
// is 1 and picks the second row, opSendPlan is 19 and picks the last. A row added or moved in only
// one of them would make methods call the wrong operation.
enum : std::size_t {
  opHentFiler, opSjekkKobling, opHentGoodsRequirement, opHentOrder, opHentPO_ForSolvenar,
  opRegistrerMottattFil, opRegistrerMottattGoodsRequirement, opRegistrerMottattPO,
  opRegistrerPOC, opHentShipment, opRegistrerMottattShipment, opRegistrerRTP, opTestTimeout,
  opSendASNV2, opSendASNManuell, opSendASNManuellV2, opSendASNV3, opSendASNV4, opHentPlanURL,
  opSendPlan,
};

// "true"/"1" in any case and with blanks around is true; anything else
// false.
bool WebServiceBoolean(const std::string& Text) {
  // XML Schema allows both "true" and "1" for a boolean, so both are accepted.
  const std::string t = UpperText(TrimText(Text));
  return t == "TRUE" || t == "1";
}

}  // namespace

const TWebServiceSettings& WebServiceSettings() {
  // The file is read at the first request and not again, so a later edit of it goes unnoticed by a
  // running program. The reference returned points to the shared settings and shows new values
  // after SetWebServiceSettings; take a copy to keep the old ones.
  if (!WebServiceStored()) WebServiceStored() = ReadWebServiceSettingsFile();
  return *WebServiceStored();
}

// Replaces the whole set. Called before the first read, it keeps the file from being read at all.
// Proxies already made hold their own copy of the address and time-outs and don't change.
void SetWebServiceSettings(const TWebServiceSettings& Settings) { WebServiceStored() = Settings; }

std::string DefaultWebServiceUrl() {
  // A copy, because the slashes at its end are taken off below while the stored setting stays as
  // it is.
  std::string host = WebServiceSettings().Host;
  // An empty address tells the getter of the proxy that no service is configured.
  if (host.empty()) return {};
  while (!host.empty() && host.back() == '/') host.pop_back();
  // With the trailing slashes gone, "host" and "host//" lead to the same address.
  return host + WebServicePath;
}

// The table is constant and lives as long as the program, so the reference may be kept.
const std::array<TWebServiceOperation, 20>& WebServiceOperations() { return kWebServiceOperations; }

// The one route to the server for every operation: it looks up the row, pairs the values with the
// row's parameter names, sends the request and copies the outcome.
TWebServiceAnswer GHLevering_service_v2Soap::Call(std::size_t Index,
                                                   const std::vector<std::string>& Values) {
  TWebServiceAnswer out;
  // The index is tested first, since the second test already reads the row. A wrong number of
  // values is refused here and no request is sent.
  if (Index >= kWebServiceOperations.size() || Values.size() != kWebServiceOperations[Index].Params.size()) {
    out.Error = "Unknown web-service operation";
    return out;
  }
  const TWebServiceOperation& op = kWebServiceOperations[Index];
  TSoapParams params;
  // Names and values are matched by position alone, so Values must follow the order of the row's
  // parameters.
  for (std::size_t i = 0; i < Values.size(); ++i) params.emplace_back(op.Params[i], Values[i]);
  const TSoapResult r = SoapCall(endpoint_, op.Name, params);
  out.Ok = r.Ok;
  out.Result = r.Result;
  out.Error = r.Error;
  out.TimedOut = r.TimedOut;
  // Value is filled in only after a successful call of an operation marked as boolean. Otherwise
  // it keeps its initial value, so look at Ok before relying on it.
  if (op.BooleanResult && out.Ok) out.Value = WebServiceBoolean(r.Result);
  return out;
}

// This method and those below only choose the row and list the values in the order of its
// parameter names; errors and time-outs come back in the answer that Call fills in.
TWebServiceAnswer GHLevering_service_v2Soap::HentFiler(const std::string& BrukerOgPassord) {
  return Call(opHentFiler, {BrukerOgPassord});
}
// The only row marked as boolean, so the answer's Value counts here besides its text. The empty
// list matches a row without parameters.
TWebServiceAnswer GHLevering_service_v2Soap::SjekkKobling() { return Call(opSjekkKobling, {}); }
TWebServiceAnswer GHLevering_service_v2Soap::HentGoodsRequirement(const std::string& BrukerOgPassord) {
  return Call(opHentGoodsRequirement, {BrukerOgPassord});
}
TWebServiceAnswer GHLevering_service_v2Soap::HentOrder(const std::string& BrukerOgPassord) {
  return Call(opHentOrder, {BrukerOgPassord});
}
TWebServiceAnswer GHLevering_service_v2Soap::HentPO_ForSolvenar(const std::string& BrukerOgPassord) {
  return Call(opHentPO_ForSolvenar, {BrukerOgPassord});
}
TWebServiceAnswer GHLevering_service_v2Soap::RegistrerMottattFil(const std::string& Fil_Mottatt) {
  return Call(opRegistrerMottattFil, {Fil_Mottatt});
}
TWebServiceAnswer GHLevering_service_v2Soap::RegistrerMottattGoodsRequirement(
    const std::string& GoodsRequirement_Mottatt) {
  return Call(opRegistrerMottattGoodsRequirement, {GoodsRequirement_Mottatt});
}
TWebServiceAnswer GHLevering_service_v2Soap::RegistrerMottattPO(const std::string& PO_Mottatt) {
  return Call(opRegistrerMottattPO, {PO_Mottatt});
}
TWebServiceAnswer GHLevering_service_v2Soap::RegistrerPOC(const std::string& POC_Mottatt) {
  return Call(opRegistrerPOC, {POC_Mottatt});
}
TWebServiceAnswer GHLevering_service_v2Soap::HentShipment(const std::string& BrukerOgPassord) {
  return Call(opHentShipment, {BrukerOgPassord});
}
// Unlike the operations with a single BrukerOgPassord, this one passes bruker and passord as two
// parameters.
TWebServiceAnswer GHLevering_service_v2Soap::RegistrerMottattShipment(const std::string& bruker,
                                                                      const std::string& passord,
                                                                      const std::string& UnikID) {
  return Call(opRegistrerMottattShipment, {bruker, passord, UnikID});
}
TWebServiceAnswer GHLevering_service_v2Soap::RegistrerRTP(const std::string& bruker,
                                                          const std::string& passord,
                                                          const std::string& ShipmentID) {
  return Call(opRegistrerRTP, {bruker, passord, ShipmentID});
}
// Without parameters like SjekkKobling, but not marked as boolean: the reply is found in Result
// only.
TWebServiceAnswer GHLevering_service_v2Soap::TestTimeout() { return Call(opTestTimeout, {}); }
TWebServiceAnswer GHLevering_service_v2Soap::SendASNV2(const std::string& ASNxml,
                                                       const std::string& overstyr) {
  return Call(opSendASNV2, {ASNxml, overstyr});
}
// Here bruker and passord follow the document directly, with no overstyr between them as in
// SendASNV3.
TWebServiceAnswer GHLevering_service_v2Soap::SendASNManuell(const std::string& ASNxml,
                                                            const std::string& bruker,
                                                            const std::string& passord) {
  return Call(opSendASNManuell, {ASNxml, bruker, passord});
}
TWebServiceAnswer GHLevering_service_v2Soap::SendASNManuellV2(const std::string& ASNxml,
                                                              const std::string& bruker,
                                                              const std::string& passord) {
  return Call(opSendASNManuellV2, {ASNxml, bruker, passord});
}
TWebServiceAnswer GHLevering_service_v2Soap::SendASNV3(const std::string& ASNxml,
                                                       const std::string& overstyr,
                                                       const std::string& bruker,
                                                       const std::string& passord) {
  return Call(opSendASNV3, {ASNxml, overstyr, bruker, passord});
}
// Takes the same four values as SendASNV3, so the row number is all that tells the two requests
// apart.
TWebServiceAnswer GHLevering_service_v2Soap::SendASNV4(const std::string& ASNxml,
                                                       const std::string& overstyr,
                                                       const std::string& bruker,
                                                       const std::string& passord) {
  return Call(opSendASNV4, {ASNxml, overstyr, bruker, passord});
}
TWebServiceAnswer GHLevering_service_v2Soap::HentPlanURL(const std::string& bruker,
                                                         const std::string& passord,
                                                         const std::string& medlemsnr,
                                                         const std::string& sesong) {
  return Call(opHentPlanURL, {bruker, passord, medlemsnr, sesong});
}
// The order differs from HentPlanURL: no bruker, and medlemsnr stands before passord. As all are
// strings, the compiler does not notice two that are swapped.
TWebServiceAnswer GHLevering_service_v2Soap::SendPlan(const std::string& xml,
                                                      const std::string& medlemsnr,
                                                      const std::string& passord) {
  return Call(opSendPlan, {xml, medlemsnr, passord});
}

// Returns null when there is no address to use or the address is not allowed. Nothing is sent
// here; the caller owns the proxy.
std::unique_ptr<GHLevering_service_v2Soap> GetGHLevering_service_v2Soap(bool UseWSDL,
                                                                        const std::string& Addr) {
  const TWebServiceSettings& settings = WebServiceSettings();
  // An address passed in takes precedence, and a blank one falls back to the configured host.
  std::string url = TrimText(Addr);
  if (url.empty()) {
    url = DefaultWebServiceUrl();
    if (url.empty()) return nullptr;
    if (UseWSDL) url += "?WSDL";
  }
  // The binding is this client's own: a WSDL address names the service at
  // the same address.
  if (UseWSDL) {
    // Only a query that is exactly "WSDL", in any case, is removed. The suffix added above
    // disappears again here, as does a "?wsdl" in a passed address, while "?a=1" stays.
    const std::size_t q = url.find('?');
    if (q != std::string::npos && UpperText(url.substr(q + 1)) == "WSDL") url.erase(q);
  }
  std::string why;
  // Tested on the final form of the address, after the suffix is gone. The reason in why is not
  // passed on; the caller sees only null.
  if (!SoapUrlAllowed(url, why)) return nullptr;
  TSoapEndpoint endpoint;
  // The endpoint gets its own copy of the settings, which is what keeps a finished proxy apart
  // from later changes to them.
  endpoint.Url = url;
  endpoint.Namespace = settings.Namespace;
  endpoint.ConnectTimeoutMs = settings.ConnectTimeoutMs;
  endpoint.SendTimeoutMs = settings.SendTimeoutMs;
  endpoint.ReceiveTimeoutMs = settings.ReceiveTimeoutMs;
  return std::make_unique<GHLevering_service_v2Soap>(std::move(endpoint));
}
