// SOAP 1.1 envelopes, their answers and one call over HTTP POST.

#include "platform/net/Soap.h"

#include <cctype>
#include <cstdint>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyXml.h"
#include "platform/net/HttpPost.h"
#include "platform/net/Loopback.h"

// Only Namespace and the parameter values go through EscapeText. Operation and the parameter names
// are put into the tags as they are, so callers must pass valid XML names. Operation "SendPlan"
// with the parameter Id = "5" gives a SendPlan element that holds one child Id with the text 5.
std::string BuildSoapRequest(const std::string& Namespace, const std::string& Operation,
                             const TSoapParams& Params) {
  std::string body;
  body += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  body +=
      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n";
  body += "  <soap:Body>\r\n";
  body += "    <" + Operation + " xmlns=\"" + TXMLBaseWriter::EscapeText(Namespace) + "\">\r\n";
  // Params is a vector, so the order is the caller's and a name given twice is sent twice. An
  // empty value still gives its element.
  for (const auto& [name, value] : Params)
    body += "      <" + name + ">" + TXMLBaseWriter::EscapeText(value) + "</" + name + ">\r\n";
  body += "    </" + Operation + ">\r\n";
  body += "  </soap:Body>\r\n";
  body += "</soap:Envelope>\r\n";
  return body;
}

std::string SoapActionOf(const std::string& Namespace, const std::string& Operation) {
  std::string ns = Namespace;
  if (!ns.empty() && ns.back() != '/') ns += '/';
  return "\"" + ns + Operation + "\"";
}

namespace {

// Decodes in one pass from left to right and never reads its own output again, so "&amp;lt;"
// becomes "&lt;" and not "<". What it can't decode stays as it was written.
std::string Unescape(const std::string& Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '&') {
      out += Text[i];
      continue;
    }
    const std::size_t semi = Text.find(';', i);
    // Without a later ';' this is no entity, and the '&' is kept as a plain character.
    if (semi == std::string::npos) {
      out += Text[i];
      continue;
    }
    const std::string entity = Text.substr(i + 1, semi - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      std::int32_t code = 0;
      // A number outside 1 to 0x10FFFF, or one that ParseIntText refuses, leaves the whole
      // reference in the text.
      if (entity.size() > 1 && ParseIntText(entity.substr(1), code) && code > 0 && code < 0x110000) {
        // UTF-8 of the code point.
        const auto c = static_cast<std::uint32_t>(code);
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
          // Two bytes carry 5 + 6 bits: 233 (0xE9) gives 0xC3 0xA9.
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
          // Three bytes carry 4 + 6 + 6 bits: 8364 (0x20AC) gives 0xE2 0x82 0xAC.
          out += static_cast<char>(0xE0 | (c >> 12));
          out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          // Four bytes carry 3 + 6 + 6 + 6 bits: 128512 (0x1F600) gives 0xF0 0x9F 0x98 0x80.
          out += static_cast<char>(0xF0 | (c >> 18));
          out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
          out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
      } else {
        out += Text.substr(i, semi - i + 1);
      }
    } else {
      out += Text.substr(i, semi - i + 1);
    }
    // Stands on the ';', so that the loop's own step goes on behind the entity.
    i = semi;
  }
  return out;
}

// The text of the first element whose local name is Name (any namespace
// prefix); false when there is none. An empty element gives "".
bool ElementText(const std::string& Xml, const std::string& Name, std::string& Text) {
  std::size_t pos = 0;
  while ((pos = Xml.find('<', pos)) != std::string::npos) {
    std::size_t nameStart = pos + 1;
    std::size_t nameEnd = nameStart;
    // The name of a closing tag ends at once at its '/', which leaves it empty, so a search for a
    // real name matches opening tags only.
    while (nameEnd < Xml.size() && Xml[nameEnd] != '>' && Xml[nameEnd] != ' ' &&
           Xml[nameEnd] != '/' && Xml[nameEnd] != '\t' && Xml[nameEnd] != '\r' &&
           Xml[nameEnd] != '\n')
      ++nameEnd;
    std::string qname = Xml.substr(nameStart, nameEnd - nameStart);
    const std::size_t colon = qname.find(':');
    const std::string local = colon == std::string::npos ? qname : qname.substr(colon + 1);
    const std::size_t close = Xml.find('>', nameEnd);
    if (close == std::string::npos) return false;
    if (local == Name) {
      if (Xml[close - 1] == '/') {
        Text.clear();
        return true;
      }
      // The closing tag is looked for with the prefix that the opening tag had. The text in
      // between is taken with any child tags in it, which lets ParseSoapResult search again inside
      // the Fault element.
      const std::size_t end = Xml.find("</" + qname, close + 1);
      if (end == std::string::npos) return false;
      Text = Unescape(Xml.substr(close + 1, end - close - 1));
      return true;
    }
    // Goes on right behind this tag and not behind its element, so nested elements are found too.
    pos = close + 1;
  }
  return false;
}

}  // namespace

bool ParseSoapResult(const std::string& Reply, const std::string& Operation, std::string& Result,
                     std::string& Fault) {
  Result.clear();
  Fault.clear();
  std::string fault;
  // The fault is looked for first, so a reply that holds both a fault and a result counts as a
  // fault.
  if (ElementText(Reply, "Fault", fault)) {
    std::string reason;
    // SOAP 1.2 puts the reason into Text, SOAP 1.1 into faultstring. With neither, a fixed text is
    // used, because SoapCall recognises a fault by a Fault that is not empty.
    if (ElementText(fault, "Text", reason) || ElementText(fault, "faultstring", reason))
      Fault = TrimText(reason);
    else
      Fault = "SOAP Fault";
    return false;
  }
  return ElementText(Reply, Operation + "Result", Result);
}

namespace {

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char above 127 may be; hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool SoapUrlAllowed(const std::string& Url, std::string& Why) {
  Why.clear();
  const std::string lower = Lower(Url);
  const bool secure = lower.rfind("https://", 0) == 0;
  const bool plain = lower.rfind("http://", 0) == 0;
  if (!secure && !plain) {
    Why = "The service address must begin with https://";
    return false;
  }
  // No user or password in the address, no line breaks or blanks.
  const std::size_t hostStart = Url.find("//") + 2;
  std::size_t hostEnd = Url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = Url.size();
  const std::string authority = Url.substr(hostStart, hostEnd - hostStart);
  if (authority.empty() || authority.find('@') != std::string::npos ||
      Url.find_first_of(" \t\r\n") != std::string::npos) {
    Why = "The service address is not valid";
    return false;
  }
  if (secure) return true;
  std::string host;
  // An IPv6 address has colons of its own, so it is taken from between the brackets: "[::1]:8080"
  // gives "::1".
  if (authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) {
      Why = "The service address is not valid";
      return false;
    }
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (IsLoopbackHost(host)) return true;
  Why = "The service address must begin with https:// (plain http only on this machine)";
  return false;
}

TSoapResult SoapCall(const TSoapEndpoint& Endpoint, const std::string& Operation,
                     const TSoapParams& Params) {
  TSoapResult out;
  // A refused address ends the call before anything is sent; Status stays 0.
  if (!SoapUrlAllowed(Endpoint.Url, out.Error)) return out;
  THttpPostRequest request;
  request.Url = Endpoint.Url;
  request.Body = BuildSoapRequest(Endpoint.Namespace, Operation, Params);
  request.ContentType = "text/xml; charset=utf-8";
  request.ConnectTimeoutMs = Endpoint.ConnectTimeoutMs;
  request.SendTimeoutMs = Endpoint.SendTimeoutMs;
  request.ReceiveTimeoutMs = Endpoint.ReceiveTimeoutMs;
  // The whole call: at most the three waits together.
  const std::int64_t total = static_cast<std::int64_t>(Endpoint.ConnectTimeoutMs) +
                             Endpoint.SendTimeoutMs + Endpoint.ReceiveTimeoutMs;
  // The sum is formed in 64 bits so that three large waits can't overflow, then capped to the
  // 32-bit field. The defaults give 30000 + 30000 + 120000 = 180000 ms.
  request.TimeoutMs = total > 0x7fffffff ? 0x7fffffff : static_cast<std::int32_t>(total);
  const THttpPostReply reply =
      HttpPost(request, {{"SOAPAction", SoapActionOf(Endpoint.Namespace, Operation)}});
  out.Status = reply.Status;
  if (!reply.Ok) {
    out.TimedOut = reply.TimedOut;
    out.Error = reply.Error.empty() ? "No answer from the service" : reply.Error;
    return out;
  }
  std::string result, fault;
  // The body is read before the status is judged, because SOAP 1.1 sends its faults with HTTP
  // status 500 and the fault's text says more than the status does.
  const bool hasResult = ParseSoapResult(reply.Body, Operation, result, fault);
  const bool success = reply.Status >= 200 && reply.Status < 300;
  // A result in an answer outside 2xx is not taken.
  if (hasResult && success) {
    out.Ok = true;
    out.Result = result;
    return out;
  }
  out.Fault = !fault.empty();
  if (out.Fault)
    out.Error = fault;
  else if (!success)
    out.Error = "HTTP " + reply.StatusText;
  else
    out.Error = Operation + ": no result in the answer";
  return out;
}
