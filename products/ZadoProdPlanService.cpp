// The buyer's plan service over HTTP.

#include "products/ZadoProdPlanService.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "platform/net/HttpPost.h"
#include "products/ZadoProdPlanCalc.h"

namespace {

std::optional<TZadoPlanSettings>& Stored() {
  static std::optional<TZadoPlanSettings> settings;
  return settings;
}

TZadoPlanSettings ReadSettingsFile() {
  TZadoPlanSettings s;
  TIniFile ini(SettingsFolder + "ZadoProdPlan.cfg");
  s.Url = TrimText(ini.GetStr("Url", s.Url));
  s.Namespace = TrimText(ini.GetStr("Namespace", s.Namespace));
  return s;
}

}  // namespace

const TZadoPlanSettings& ZadoPlanSettings() {
  if (!Stored()) Stored() = ReadSettingsFile();
  return *Stored();
}

void SetZadoPlanSettings(const TZadoPlanSettings& Settings) { Stored() = Settings; }

TZadoCall TZadoPlanService::Call(const std::string& Operation,
                                 const std::vector<std::pair<std::string, std::string>>& Params) {
  TZadoCall out;
  THttpPostRequest request;
  request.Url = settings_.Url;
  request.Body = BuildSoapRequest(settings_.Namespace, Operation, Params);
  // SOAP 1.1: the action in a header of its own.
  request.ContentType = "text/xml; charset=utf-8";
  request.TimeoutMs = settings_.TimeoutMs;
  const THttpPostReply reply =
      HttpPost(request, {{"SOAPAction", SoapActionOf(settings_.Namespace, Operation)}});
  if (!reply.Ok) {
    out.Error = reply.Error.empty() ? "No reply from " + settings_.Url : reply.Error;
    return out;
  }
  std::string result, fault;
  if (ParseSoapResult(reply.Body, Operation, result, fault)) {
    if (reply.Status >= 200 && reply.Status < 300) {
      out.Ok = true;
      out.Result = result;
      return out;
    }
  }
  if (!fault.empty())
    out.Error = fault;
  else if (reply.Status < 200 || reply.Status >= 300)
    out.Error = "HTTP " + reply.StatusText;
  else
    out.Error = Operation + ": no result in the reply";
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
