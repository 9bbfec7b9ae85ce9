#pragma once
// The client of the buyers' web service "GHLevering_service_v2" (port type
// GHLevering_service_v2Soap), run by the national growers' sales
// organisation for the exchange with the wholesaler ZADO: ZADO order files
// and their receipt, order confirmations and order locks, despatch advice
// (ASN) of waybills and the production plan.
//
// Every operation is one blocking SOAP 1.1 call (platform/net/Soap): the
// SOAPAction is the service namespace followed by the operation's name, the
// body one element named after the operation with one child per parameter
// in the order below, the answer's <Operation>Result the result as text
// (Boolean for SjekkKobling). The call goes over https with the server's
// certificate checked (plain http only to this machine), with the connect,
// send and receive time-outs of the settings set before each call. The
// callers hand in every parameter (the web-service credentials are in
// WebServiceCredentials.h) and report a failed call in their own words.
//
// The host, the namespace and the time-outs are settings:
// "CONFIG\GHLevering_service.cfg" (keys Host, Namespace, ConnectTimeoutMs,
// SendTimeoutMs, ReceiveTimeoutMs) with the defaults below, or
// SetWebServiceSettings. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Soap.h"

// The path of the service below its host.
inline constexpr const char* WebServicePath =
    "/menystyring/ghlevering/webservice/GHLevering_service_v2.asmx";

// The host is the deployment's: until it is set no call is made (the
// getter gives no proxy), so that no credentials go to a guessed address.
struct TWebServiceSettings {
  std::string Host;  // "https://host[:port]"

  std::string Namespace = "http://tempuri.org/";
  std::int32_t ConnectTimeoutMs = 30000;
  std::int32_t SendTimeoutMs = 30000;
  std::int32_t ReceiveTimeoutMs = 120000;
};

// The settings in force (read from the settings file at the first call
// unless they were set).
const TWebServiceSettings& WebServiceSettings();
void SetWebServiceSettings(const TWebServiceSettings& Settings);
// The service address of the settings: Host + WebServicePath.
std::string DefaultWebServiceUrl();

// One operation of the service as its interface declares it.
struct TWebServiceOperation {
  const char* Name;
  std::vector<const char*> Params;
  bool BooleanResult;
};
// The 20 operations in interface order.
const std::array<TWebServiceOperation, 20>& WebServiceOperations();

// The outcome of one call: Ok with the result text (for SjekkKobling
// Value holds the Boolean), else the reason in Error.
struct TWebServiceAnswer {
  bool Ok = false;
  std::string Result;
  bool Value = false;
  std::string Error;
  bool TimedOut = false;
};

class GHLevering_service_v2Soap {
 public:
  explicit GHLevering_service_v2Soap(TSoapEndpoint Endpoint) : endpoint_(std::move(Endpoint)) {}

  const TSoapEndpoint& Endpoint() const { return endpoint_; }

  TWebServiceAnswer HentFiler(const std::string& BrukerOgPassord);
  TWebServiceAnswer SjekkKobling();
  TWebServiceAnswer HentGoodsRequirement(const std::string& BrukerOgPassord);
  TWebServiceAnswer HentOrder(const std::string& BrukerOgPassord);
  TWebServiceAnswer HentPO_ForSolvenar(const std::string& BrukerOgPassord);
  TWebServiceAnswer RegistrerMottattFil(const std::string& Fil_Mottatt);
  TWebServiceAnswer RegistrerMottattGoodsRequirement(const std::string& GoodsRequirement_Mottatt);
  TWebServiceAnswer RegistrerMottattPO(const std::string& PO_Mottatt);
  TWebServiceAnswer RegistrerPOC(const std::string& POC_Mottatt);
  TWebServiceAnswer HentShipment(const std::string& BrukerOgPassord);
  TWebServiceAnswer RegistrerMottattShipment(const std::string& bruker, const std::string& passord,
                                             const std::string& UnikID);
  TWebServiceAnswer RegistrerRTP(const std::string& bruker, const std::string& passord,
                                 const std::string& ShipmentID);
  TWebServiceAnswer TestTimeout();
  TWebServiceAnswer SendASNV2(const std::string& ASNxml, const std::string& overstyr);
  TWebServiceAnswer SendASNManuell(const std::string& ASNxml, const std::string& bruker,
                                   const std::string& passord);
  TWebServiceAnswer SendASNManuellV2(const std::string& ASNxml, const std::string& bruker,
                                     const std::string& passord);
  TWebServiceAnswer SendASNV3(const std::string& ASNxml, const std::string& overstyr,
                              const std::string& bruker, const std::string& passord);
  TWebServiceAnswer SendASNV4(const std::string& ASNxml, const std::string& overstyr,
                              const std::string& bruker, const std::string& passord);
  TWebServiceAnswer HentPlanURL(const std::string& bruker, const std::string& passord,
                                const std::string& medlemsnr, const std::string& sesong);
  TWebServiceAnswer SendPlan(const std::string& xml, const std::string& medlemsnr,
                             const std::string& passord);

  // Operation number Index (0-19, interface order) with its parameter
  // values in order; a wrong index or count is refused without a call.
  TWebServiceAnswer Call(std::size_t Index, const std::vector<std::string>& Values);

 private:
  TSoapEndpoint endpoint_;
};

// A new proxy of the service. Without an address the default service
// address of the settings (with "?WSDL" when the WSDL is wanted). The
// binding is fixed in this client, so the WSDL is not fetched: a WSDL
// address calls the service at the address without its "?WSDL". Null (no
// proxy) when there is no address (no host set) or it may not be called
// (neither https nor this machine); the settings' namespace and time-outs go with the proxy. The
// getter itself does not contact the service.
std::unique_ptr<GHLevering_service_v2Soap> GetGHLevering_service_v2Soap(
    bool UseWSDL = false, const std::string& Addr = std::string());

// The production-plan interface "PlanSoap" that the service also offers:
// declared for completeness and never called (the production plan uses
// HentPlanURL and SendPlan of the service above); it has no proxy.
class PlanSoap {
 public:
  virtual ~PlanSoap() = default;
  virtual TWebServiceAnswer HentPlanURL(const std::string& bruker, const std::string& passord,
                                        const std::string& produsentnr,
                                        const std::string& sesong) = 0;
  virtual TWebServiceAnswer SendPlan(const std::string& xml, const std::string& bruker,
                                     const std::string& passord) = 0;
};
