// One POST through libcurl. No verbose output and no logging here, so the
// credentials and the Authorization header never leave the transfer.

#include "platform/net/HttpPost.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace {

// Must run before curl_easy_init; later calls pass straight through, and simultaneous first calls
// wait for the one running.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called once per piece received, so it appends. Returning the full count tells libcurl to go on;
// a smaller one would end the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  out->append(data, size * count);
  return size * count;
}

// Keeps the last status line ("HTTP/1.1 200 OK"); a redirect or a
// "100 Continue" is followed by the final one.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  // libcurl passes one header line per call, without a terminating zero, hence the explicit
  // length. Other header lines are accepted and ignored.
  auto* statusLine = static_cast<std::string*>(user);
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    *statusLine = line;
  }
  return size * count;
}

// The send and receive time-outs: the transfer's progress is watched once
// the connection stands; the idle time counts from the last byte that went
// out or came in, or from the moment the phase began.
struct TProgressWatch {
  using Clock = std::chrono::steady_clock;
  CURL* Curl = nullptr;
  std::int32_t SendMs = 0, ReceiveMs = 0;
  // -1 can equal no real byte count, so the first look after connecting always counts as progress
  // and starts the idle clock.
  curl_off_t LastUp = -1, LastDown = -1;
  int Phase = 0;  // 0 connecting, 1 sending, 2 receiving
  Clock::time_point Since = Clock::now();
  bool TimedOut = false;
  std::string Why;
};

// libcurl calls this repeatedly during the transfer, also while nothing moves, though then only
// about once a second, so a time-out can come slightly late. Any change of phase or byte count
// restarts the clock. With SendMs 5000 and counts unchanged since second 12, a call at second 17
// finds 5000 ms idle and ends the exchange.
int WatchProgress(void* user, curl_off_t /*dltotal*/, curl_off_t dlnow, curl_off_t ultotal,
                  curl_off_t ulnow) {
  auto* w = static_cast<TProgressWatch*>(user);
  const auto now = TProgressWatch::Clock::now();
  curl_off_t ready = 0;
  curl_easy_getinfo(w->Curl, CURLINFO_PRETRANSFER_TIME_T, &ready);
  if (ready <= 0) return 0;  // the connect time-out holds until then
  // An empty body has 0 of 0 bytes to send and so counts as receiving at once.
  const int phase = ulnow < ultotal ? 1 : 2;
  if (phase != w->Phase || ulnow != w->LastUp || dlnow != w->LastDown) {
    w->Phase = phase;
    w->LastUp = ulnow;
    w->LastDown = dlnow;
    w->Since = now;
    return 0;
  }
  const std::int32_t limit = phase == 1 ? w->SendMs : w->ReceiveMs;
  const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - w->Since).count();
  // A limit of 0 switches off that phase alone; the other phase keeps its own limit.
  if (limit > 0 && idle >= limit) {
    w->TimedOut = true;
    w->Why = std::string(phase == 1 ? "Send" : "Receive") + " time-out after " +
             std::to_string(limit) + " ms";
    return 1;  // ends the transfer
  }
  return 0;
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

// Copies the text up to each break and writes CR LF in its place. "a\n\nb" becomes "a", an empty
// line and "b", each ended by CR LF. Text that already ends in a break gains no extra line,
// because start then equals the size and the loop stops.
std::string CrLfLines(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 16);
  std::size_t start = 0;
  while (start < Text.size()) {
    const std::size_t brk = Text.find_first_of("\r\n", start);
    if (brk == std::string::npos) {
      out.append(Text, start, std::string::npos);
      out += "\r\n";
      break;
    }
    out.append(Text, start, brk - start);
    out += "\r\n";
    start = brk + 1;
    // A CR LF pair is one break: in "a\r\nb" the CR is at 1, start becomes 2 and moves on to 3.
    // Without this step the LF would add an empty line.
    if (Text[brk] == '\r' && start < Text.size() && Text[start] == '\n') ++start;
  }
  return out;
}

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
  // curl_slist_append copies its text, so the temporary strings here and in the loop below may go
  // at once.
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
  // Both strings live to the end of the function because libcurl does not copy POSTFIELDS; a
  // narrower scope would leave it reading freed memory.
  const std::string lines = Request.BodyAsCrLfLines ? CrLfLines(Request.Body) : std::string();
  const std::string& body = Request.BodyAsCrLfLines ? lines : Request.Body;
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  // The explicit size keeps zero bytes inside the body, where libcurl would otherwise measure up
  // to the first one.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  if (Request.Http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!Request.UserAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, Request.UserAgent.c_str());
  // Either field alone turns authentication on, so a password without a user name is sent too.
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
  TProgressWatch watch;
  watch.Curl = curl;
  watch.SendMs = Request.SendTimeoutMs;
  watch.ReceiveMs = Request.ReceiveTimeoutMs;
  // The watch is installed only when one of the limits is set; NOPROGRESS must be 0 or libcurl
  // never calls it.
  if (watch.SendMs > 0 || watch.ReceiveMs > 0) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    // A stop by WatchProgress arrives as an aborted callback, not as a libcurl time-out, so its
    // own flag must be asked as well. Its text is also preferred, since it names the phase and the
    // limit.
    reply.TimedOut = watch.TimedOut || rc == CURLE_OPERATION_TIMEDOUT;
    if (watch.TimedOut)
      reply.Error = watch.Why;
    else
      reply.Error = errorBuffer[0] != 0 ? Trim(errorBuffer) : curl_easy_strerror(rc);
    // Bytes that came in before the failure are dropped, so a body is present only with Ok.
    reply.Body.clear();
  } else {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.Ok = true;
    reply.Status = static_cast<std::int32_t>(status);
    // "HTTP/1.1 401 Unauthorized" -> "401 Unauthorized".
    const auto blank = statusLine.find(' ');
    // Without a blank in the status line the number alone is used; a line with no reason text,
    // such as "HTTP/2 200 ", gives "200".
    reply.StatusText = blank == std::string::npos ? std::to_string(status)
                                                  : Trim(statusLine.substr(blank + 1));
  }
  // The handle only refers to the list, so it is freed after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}
