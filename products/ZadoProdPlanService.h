#pragma once
// The buyer's web service of the production plan (port type
// GHLevering_service_v2Soap): the operations SendPlan and HentPlanURL,
// called through the one SOAP client of the buyer's service
// (platform/net/Soap: SOAP 1.1 over HTTP POST, https with the certificate
// checked, the action in the SOAPAction header, the connect, send and
// receive time-outs set for each call). The service address and its
// namespace are settings, never
// written in the code: "CONFIG\ZadoProdPlan.cfg" (keys Url and Namespace)
// with the defaults below, or SetZadoPlanSettings. The plan-service
// password is not kept here: the plan form asks the server for it (a
// system setting) before each sending and hands it to the service object.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Soap.h"

struct TZadoPlanSettings {
  std::string Url = "http://localhost/GHLevering_service_v2.asmx";
  std::string Namespace = "http://tempuri.org/";
  std::string Password;  // the plan-service password of one sending (never logged)
  std::int32_t ConnectTimeoutMs = 30000;
  std::int32_t SendTimeoutMs = 30000;
  std::int32_t ReceiveTimeoutMs = 120000;
};

// The settings in force (read from the settings file at the first call
// unless they were set).
const TZadoPlanSettings& ZadoPlanSettings();
void SetZadoPlanSettings(const TZadoPlanSettings& Settings);

// One call's outcome: Ok with the operation's result text, or the reason of
// the failure (transport, HTTP status, SOAP fault, a reply without result).
struct TZadoCall {
  bool Ok = false;
  std::string Result;
  std::string Error;
};

class TZadoPlanService {
 public:
  explicit TZadoPlanService(TZadoPlanSettings Settings) : settings_(std::move(Settings)) {}

  // SendPlan (xml, medlemsnr, passord): the plan's code number as text.
  TZadoCall SendPlan(const std::string& Xml, const std::string& MemberNo);
  // HentPlanURL (bruker, passord, medlemsnr, sesong): the plan page's address.
  TZadoCall HentPlanURL(const std::string& User, const std::string& MemberNo,
                        std::int32_t Season);

 private:
  TZadoCall Call(const std::string& Operation, const TSoapParams& Params);
  TZadoPlanSettings settings_;
};
