// The buyer's plan service over HTTP.

#include "products/ZadoProdPlanService.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"

namespace {

// A function-local static is built at its first use. An empty optional means that nothing has been
// read or set yet.
std::optional<TZadoPlanSettings>& Stored() {
  static std::optional<TZadoPlanSettings> settings;
  return settings;
}

// The file supplies just Url and Namespace, with the struct's own values as fallback. The password
// and the three time-outs keep their defaults.
TZadoPlanSettings ReadSettingsFile() {
  TZadoPlanSettings s;
  TIniFile ini(SettingsFolder + "ZadoProdPlan.cfg");
  s.Url = TrimText(ini.GetStr("Url", s.Url));
  s.Namespace = TrimText(ini.GetStr("Namespace", s.Namespace));
  return s;
}

}  // namespace

const TZadoPlanSettings& ZadoPlanSettings() {
  // Settings given before the first call fill the optional, so the file is then not read at all.
  if (!Stored()) Stored() = ReadSettingsFile();
  return *Stored();
}

// Replaces the whole set, password and time-outs included, and changes what earlier references
// from ZadoPlanSettings show.
void SetZadoPlanSettings(const TZadoPlanSettings& Settings) { Stored() = Settings; }

// The endpoint is built anew from this object's own copy of the settings, so a later
// SetZadoPlanSettings does not reach an existing service object.
TZadoCall TZadoPlanService::Call(const std::string& Operation, const TSoapParams& Params) {
  TSoapEndpoint endpoint;
  endpoint.Url = settings_.Url;
  endpoint.Namespace = settings_.Namespace;
  endpoint.ConnectTimeoutMs = settings_.ConnectTimeoutMs;
  endpoint.SendTimeoutMs = settings_.SendTimeoutMs;
  endpoint.ReceiveTimeoutMs = settings_.ReceiveTimeoutMs;
  const TSoapResult answer = SoapCall(endpoint, Operation, Params);
  TZadoCall out;
  out.Ok = answer.Ok;
  out.Result = answer.Result;
  out.Error = answer.Error;
  return out;
}

TZadoCall TZadoPlanService::SendPlan(const std::string& Xml, const std::string& MemberNo) {
  return Call("SendPlan", {{"xml", Xml}, {"medlemsnr", MemberNo}, {"passord", settings_.Password}});
}

TZadoCall TZadoPlanService::HentPlanURL(const std::string& User, const std::string& MemberNo,
                                        std::int32_t Season) {
  return Call("HentPlanURL", {{"bruker", User},
                              {"passord", settings_.Password},
                              {"medlemsnr", MemberNo},
                              {"sesong", std::to_string(Season)}});
}
