// One GET through libcurl. No verbose output and no logging here, so the
// credentials and the Authorization header never leave the transfer.

#include "platform/net/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// HttpGet calls this before it makes a handle, so that library set-up is finished first; call_once
// makes threads that arrive together wait for the one that runs it.
void GetGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Links GetCollectBody to the reply being filled. Body points into HttpGet's local reply, so a
// sink is valid only while that call runs.
struct TGetSink {
  std::string* Body = nullptr;
  std::int64_t MaxBytes = 0;
  bool TooLarge = false;
};

// Checks the size before appending, so a body under a limit never grows past it: with a limit of
// 1000, 900 bytes held and 200 arriving, 1100 is over and nothing is added. Returning fewer bytes
// than were offered makes libcurl fail with a write error; TooLarge lets HttpGet name the real
// reason.
size_t GetCollectBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TGetSink*>(user);
  const size_t n = size * count;
  if (sink->MaxBytes > 0 &&
      static_cast<std::int64_t>(sink->Body->size() + n) > sink->MaxBytes) {
    sink->TooLarge = true;
    return 0;  // ends the transfer
  }
  sink->Body->append(data, n);
  return n;
}

// A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which HttpGet reports as
// Cancelled. The flag is atomic because another thread sets it.
int GetProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

std::string GetTrim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed: tolower is undefined for the negative values a plain char
  // can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One part of an address through libcurl's own parser; empty on failure.
std::string UrlPart(const std::string& Url, CURLUPart Part) {
  CURLU* u = curl_url();
  if (u == nullptr) return {};
  std::string out;
  if (curl_url_set(u, CURLUPART_URL, Url.c_str(), 0) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(u, Part, &part, 0) == CURLUE_OK && part != nullptr) out = part;
    // The part is a separate allocation that must go back through curl_free, which accepts null;
    // out already holds its own copy.
    curl_free(part);
  }
  curl_url_cleanup(u);
  return out;
}

}  // namespace

std::string HttpUrlScheme(const std::string& Url) { return Lower(UrlPart(Url, CURLUPART_SCHEME)); }

std::string HttpUrlHost(const std::string& Url) { return Lower(UrlPart(Url, CURLUPART_HOST)); }

bool UrlKeepsCredentialsSafe(const std::string& Url) {
  const std::string scheme = HttpUrlScheme(Url);
  if (scheme == "https") return !HttpUrlHost(Url).empty();
  if (scheme == "http") return IsLoopbackHost(HttpUrlHost(Url));
  return false;
}

THttpGetReply HttpGet(const THttpGetRequest& Request, const std::atomic<bool>* Cancel) {
  THttpGetReply reply;
  GetGlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.Error = "HTTP client could not be started";
    return reply;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  TGetSink sink{&reply.Body, Request.MaxBytes, false};

  curl_easy_setopt(curl, CURLOPT_URL, Request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // A 3xx answer comes back as an ordinary reply with its status, so the credentials stay with the
  // address the caller gave.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  if (Request.BasicAuth) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, Request.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, Request.Password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(Request.TimeoutMs));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Request.ConnectTimeoutMs));
  // Ends the transfer early when the server announces a length over the limit; GetCollectBody
  // covers bodies whose length is not announced.
  if (Request.MaxBytes > 0)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Request.MaxBytes));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, GetCollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (Cancel != nullptr) {
    // libcurl calls the progress function only when NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, GetProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, Cancel);
  }
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    reply.Cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
    // Both ways of hitting the limit give the same text; the flag is tested because the sink's
    // stop arrives as a plain write error.
    if (sink.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
      reply.Error = "reply larger than " + std::to_string(Request.MaxBytes) + " bytes";
    else
      reply.Error = errorBuffer[0] != 0 ? GetTrim(errorBuffer) : curl_easy_strerror(rc);
    // Drops a partly received body, so a failed reply never carries half a resource.
    reply.Body.clear();
  } else {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.Ok = true;
    reply.Status = static_cast<std::int32_t>(status);
    // The string belongs to the handle, so it is copied into the reply before the cleanup below.
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
      reply.ContentType = type;
  }
  curl_easy_cleanup(curl);
  return reply;
}
