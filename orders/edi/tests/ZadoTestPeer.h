#pragma once
// Points the buyers' web service at a test peer, with the login the peer's
// scripts expect.

#include "orders/edi/WebService.h"
#include "orders/edi/WebServiceCredentials.h"
#include "testsupport/SoapTestPeer.h"

namespace testsupport {

inline void UseZadoPeer(const TSoapTestPeer& Peer) {
  TWebServiceSettings s;
  s.Host = Peer.Host();
  s.Namespace = Peer.Namespace();
  s.ReceiveTimeoutMs = 10000;
  SetWebServiceSettings(s);
  WebServiceUser = "zado-user";
  WebServicePassword = "Zado-Pw-1";
}

}  // namespace testsupport
