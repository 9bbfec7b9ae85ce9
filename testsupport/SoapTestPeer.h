#pragma once
// A loopback SOAP peer standing in for the buyers' web service
// ("GHLevering_service_v2") in the tests: each call is answered by its
// operation with the next scripted result of that operation (then with the
// operation's standing result, empty unless set), or with a SOAP fault.
// Every call is recorded with its operation, SOAPAction and parameters (the
// XML entities of their values resolved), in the order they came.
//
//   testsupport::TSoapTestPeer peer;
//   peer.Script("HentFiler", "3");
//   ... the client's settings get peer.Host() and peer.Namespace() ...
//   EXPECT_EQ(peer.Calls("RegistrerMottattFil").size(), 1u);
//
// Built on THttpTestServer; Qt-free.

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/HttpTestServer.h"

namespace testsupport {

class TSoapTestPeer {
 public:
  struct TCall {
    std::string Operation;
    std::string SoapAction;
    std::vector<std::pair<std::string, std::string>> Params;
    // The value of a parameter; empty when the call has none of that name.
    std::string Param(const std::string& Name) const {
      for (const auto& [k, v] : Params)
        if (k == Name) return v;
      return {};
    }
  };

  explicit TSoapTestPeer(std::string Namespace = "http://zado.example/ghlevering/")
      : namespace_(std::move(Namespace)) {
    http_.Respond([this](const THttpTestServer::TRequest& r) { return Answer(r); });
  }

  // The address the client's settings take as the service's host.
  std::string Host() const { return "http://" + http_.HostAndPort() + "/"; }
  const std::string& Namespace() const { return namespace_; }

  // The result of the next call of Operation.
  void Script(const std::string& Operation, std::string Result) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[Operation].push_back({false, std::move(Result)});
  }
  // The next call of Operation gets a SOAP fault with this text.
  void ScriptFault(const std::string& Operation, std::string Text) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[Operation].push_back({true, std::move(Text)});
  }
  // The result of every call of Operation once its script is used up.
  void Standing(const std::string& Operation, std::string Result) {
    std::lock_guard<std::mutex> lock(mutex_);
    standing_[Operation] = std::move(Result);
  }

  std::vector<TCall> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::vector<TCall> Calls(const std::string& Operation) const {
    std::vector<TCall> out;
    for (const TCall& c : Calls())
      if (c.Operation == Operation) out.push_back(c);
    return out;
  }

  // XML text with the five entities and decimal references resolved.
  static std::string Unescape(const std::string& Text) {
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
      if (Text[i] != '&') {
        out += Text[i];
        continue;
      }
      const std::size_t semi = Text.find(';', i);
      if (semi == std::string::npos) {
        out += Text[i];
        continue;
      }
      const std::string e = Text.substr(i + 1, semi - i - 1);
      if (e == "amp") out += '&';
      else if (e == "lt") out += '<';
      else if (e == "gt") out += '>';
      else if (e == "quot") out += '"';
      else if (e == "apos") out += '\'';
      else if (e.size() > 1 && e[0] == '#') AppendUtf8(out, std::stoul(e.substr(1)));
      else out += "&" + e + ";";
      i = semi;
    }
    return out;
  }

  static std::string Escape(const std::string& Text) {
    std::string out;
    for (char c : Text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
      }
    }
    return out;
  }

 private:
  struct TScripted {
    bool Fault;
    std::string Text;
  };

  static void AppendUtf8(std::string& Out, unsigned long Cp) {
    if (Cp < 0x80) {
      Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
      Out += static_cast<char>(0xC0 | (Cp >> 6));
      Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
      Out += static_cast<char>(0xE0 | (Cp >> 12));
      Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (Cp >> 18));
      Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
  }

  // The name of an element without its prefix.
  static std::string LocalName(const std::string& Name) {
    const std::size_t colon = Name.find(':');
    return colon == std::string::npos ? Name : Name.substr(colon + 1);
  }

  // The operation element inside the body and its child elements.
  static TCall Parse(const THttpTestServer::TRequest& R) {
    TCall call;
    call.SoapAction = R.SoapAction;
    const std::string& b = R.Body;
    std::size_t body = b.find("Body>");
    if (body == std::string::npos) return call;
    std::size_t open = b.find('<', body);
    if (open == std::string::npos) return call;
    std::size_t nameEnd = b.find_first_of(" />", open + 1);
    const std::string opName = b.substr(open + 1, nameEnd - open - 1);
    call.Operation = LocalName(opName);
    const std::size_t contentFrom = b.find('>', open);
    const std::size_t close = b.find("</" + opName, contentFrom);
    if (contentFrom == std::string::npos || b[contentFrom - 1] == '/' || close == std::string::npos)
      return call;
    std::size_t p = contentFrom + 1;
    while ((p = b.find('<', p)) != std::string::npos && p < close) {
      const std::size_t end = b.find_first_of(" />", p + 1);
      const std::string child = b.substr(p + 1, end - p - 1);
      const std::size_t gt = b.find('>', p);
      if (gt == std::string::npos) break;
      if (b[gt - 1] == '/') {
        call.Params.emplace_back(LocalName(child), "");
        p = gt + 1;
        continue;
      }
      const std::size_t closeChild = b.find("</" + child + ">", gt);
      if (closeChild == std::string::npos) break;
      call.Params.emplace_back(LocalName(child), Unescape(b.substr(gt + 1, closeChild - gt - 1)));
      p = closeChild + child.size() + 3;
    }
    return call;
  }

  std::string Answer(const THttpTestServer::TRequest& R) {
    TCall call = Parse(R);
    TScripted reply{false, {}};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(call);
      auto& queue = scripts_[call.Operation];
      if (!queue.empty()) {
        reply = queue.front();
        queue.pop_front();
      } else {
        reply.Text = standing_[call.Operation];
      }
    }
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://"
        "schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    if (reply.Fault)
      return THttpTestServer::Reply(
          "500 Internal Server Error",
          envelope + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
              Escape(reply.Text) + "</faultstring></soap:Fault></soap:Body></soap:Envelope>");
    const std::string& op = call.Operation;
    return THttpTestServer::Reply(
        "200 OK", envelope + "<" + op + "Response xmlns=\"" + namespace_ + "\"><" + op + "Result>" +
                      Escape(reply.Text) + "</" + op + "Result></" + op +
                      "Response></soap:Body></soap:Envelope>");
  }

  std::string namespace_;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<TScripted>> scripts_;
  std::map<std::string, std::string> standing_;
  std::vector<TCall> calls_;
  // Last, so that it stops (and no longer calls Answer) before the rest goes.
  THttpTestServer http_;
};

}  // namespace testsupport
