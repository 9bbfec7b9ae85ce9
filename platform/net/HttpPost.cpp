// One POST through libcurl. No verbose output and no logging here, so the
// credentials and the Authorization header never leave the transfer.

#include "platform/net/HttpPost.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  out->append(data, size * count);
  return size * count;
}

// Keeps the last status line ("HTTP/1.1 200 OK"); a redirect or a
// "100 Continue" is followed by the final one.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  auto* statusLine = static_cast<std::string*>(user);
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    *statusLine = line;
  }
  return size * count;
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

THttpPostReply HttpPost(const THttpPostRequest& Request, const THttpHeaders& ExtraHeaders) {
  THttpPostReply reply;
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.Error = "HTTP client could not be started";
    return reply;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  std::string statusLine;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Content-Type: " + Request.ContentType).c_str());
  // No "Expect: 100-continue" round trip for larger bodies.
  headers = curl_slist_append(headers, "Expect:");
  for (const auto& [name, value] : ExtraHeaders) {
    // No header smuggled in through a line break of a name or value.
    if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      continue;
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }

  curl_easy_setopt(curl, CURLOPT_URL, Request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, Request.Body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Request.Body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!Request.UserAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, Request.UserAgent.c_str());
  if (!Request.User.empty() || !Request.Password.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, Request.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, Request.Password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(Request.TimeoutMs));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Request.ConnectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &statusLine);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    reply.Error = errorBuffer[0] != 0 ? Trim(errorBuffer) : curl_easy_strerror(rc);
    reply.Body.clear();
  } else {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.Ok = true;
    reply.Status = static_cast<std::int32_t>(status);
    // "HTTP/1.1 401 Unauthorized" -> "401 Unauthorized".
    const auto blank = statusLine.find(' ');
    reply.StatusText = blank == std::string::npos ? std::to_string(status)
                                                  : Trim(statusLine.substr(blank + 1));
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}
