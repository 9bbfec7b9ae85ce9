#pragma once
// The link object: the client end of the server protocol.
//
// One TLink lives for the whole run. The start-up form creates it on its
// client socket and keeps it in the global reference dBLink; every table
// object and form reaches the server through it. Each server request is one
// operation of TLink with a fixed recipe: build a TNetStream with the
// request code, set the header's Table and Param, write the body fields,
// Transact, read the reply fields.
//
//   Connection, login, keep-alive, connection loss     dBLink.cpp
//   Records, attached texts, lists, jobs, upgrades     dBLinkRecords.cpp
//   Queries and server function codes                  dBLinkQuery.cpp
//
// The pattern of every request operation (unless it says otherwise): the
// message is created with Reconnect set, so Transact repairs a broken
// connection (reconnect, relogin with the saved credentials, resend). When
// the exchange fails for good, the connection-lost handling runs (it ends
// the program through UiBridge) and the operation returns false. A request
// that was refused because another one is in flight on the same link
// (TNetStream::RefusedBusy) did not touch the socket: it returns false
// without the connection-lost handling. LastRequest is stamped at the end of
// every request operation (not by the keep-alive).
//
// Texts are UTF-8 in memory; the field stream converts them to Windows-1252
// on the wire. Record buffers, text records and fixed blocks travel as raw
// bytes of the size the caller gives.
//
// Passwords: the credentials saved for the relogin stay in memory only and
// are never written to a log or a trace.
//
// User-interface thread only; the link blocks while a request runs (the
// reconnect waits let the user interface process its events).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/RecordHeader.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/ServerFunctions.h"

class TStrFpList;

// ---------------------------------------------------------------------------
// Sizes of the fixed blocks that travel whole

// The current-user record returned by the login.
inline constexpr std::int32_t kUserRecordSize = 10313;
// The common header that begins every record and every text record.
inline constexpr std::int32_t kRecordHeaderSize = RecordHeaderSize;
// The server job status block (request 30).
inline constexpr std::int32_t kServerJobStatusSize = 728;
// The table information block (query 1002).
inline constexpr std::int32_t kTableInfoSize = 231;
// Blocks of upgrade files and downloads.
inline constexpr std::int32_t kTransferBlockSize = 32768;
// The longest department text that StartServerJob sends, in characters.
inline constexpr std::int32_t kJobDepartmentLength = 30;

// ---------------------------------------------------------------------------
// Request codes of the link

enum TLinkRequest : std::int32_t {
  rqLogin = 1,
  rqBindTables = 2,
  rqList = 3,
  rqReadRecord = 4,
  rqReadNextRecord = 5,
  rqReadRecordXml = 8,
  rqWriteRecord = 11,
  rqGetViewHeader = 12,
  rqGetViewLine = 13,
  rqDeleteRecord = 14,
  rqUnlockRecord = 15,
  rqRebuildIds = 16,
  rqRefreshViewLines = 19,
  rqLogout = 20,
  rqCheckDelete = 25,
  rqCleanDemoTable = 26,
  rqStartServerJob = 29,
  rqGetServerJobStatus = 30,
  rqGetServerJobLog = 31,
  rqStopServerJob = 32,
  rqHasRecordText = 40,
  rqWriteRecordText = 41,
  rqReadRecordText = 42,
  rqGetSysRecId = 46,
  rqSaveRecord = 53,
  rqQueryDataBase = 55,
  rqQueryDatabase2 = 59,
  rqGetUpgradeFileInfo = 62,
  rqReadUpgradeBlock = 63,
  rqUploadBlock = 64,
  rqGetDownloadInfo = 65,
  rqDownloadBlock = 66,
  rqIsRecordLocked = 77,
  rqKeepAlive = 99,
};

// Read modes of request 4.
inline constexpr std::int16_t kReadPlain = 0;     // plain read (through the cache)
inline constexpr std::int16_t kReadLock = 1;      // read and lock for editing
inline constexpr std::int16_t kReadForChange = 2; // read for a change in program code
// Write modes of request 11.
inline constexpr std::uint8_t kWriteKeepLock = 0;  // write, keep the lock, append without number
inline constexpr std::uint8_t kWriteEndEdit = 1;   // the write that ends an edit (lock given up)
// The Kind of writes and deletions by users (requests 11, 14, 53), and of
// deletions by replication (request 14).
inline constexpr std::int32_t kKindUser = 3;
inline constexpr std::int32_t kKindReplication = 2;

// The keep-alive's idle limit: one minute, in days.
inline constexpr double kKeepAliveIdleDays = 1.0 / 1440.0;

// ---------------------------------------------------------------------------
// Views: what the link asks of a grid

// The parameters of the last view request, in the order of request 3. The
// grid keeps them so that a later refresh can repeat the request.
struct TViewCtl {
  std::int16_t ViewType = 0;
  std::uint16_t OversiktNr = 0;  // the view chosen among the alternatives, from 1
  std::uint32_t RecMask = 0;
  std::int32_t L1 = 0;
  std::int32_t L2 = 0;
  std::int32_t L3 = 0;
  std::string AStr;  // the filter text
};

// A grid that the link fills from a view reply (RequestView,
// RefreshViewLines). The grid of the user interface implements it; the
// foundation knows no more of it than this.
class TLinkView {
 public:
  TLinkView() : alive_(std::make_shared<bool>(true)) {}
  virtual ~TLinkView() { *alive_ = false; }
  TLinkView(const TLinkView&) = delete;
  TLinkView& operator=(const TLinkView&) = delete;
  // False once the grid is gone: the link holds it across an exchange
  // during which the user interface processes its events.
  std::shared_ptr<const bool> LinkAlive() const { return alive_; }
  // The view reply is arriving: Received bytes of Total (Total -1 until the
  // server has begun to answer), ElapsedMs since the request went out.
  // Called every few tens of milliseconds while the reply is read; the
  // grid lets the user interface paint and shows the progress. The link is
  // busy meanwhile: no other request can run on it.
  virtual void LinkReceiving(std::int64_t Received, std::int64_t Total, std::int64_t ElapsedMs) {
    (void)Received;
    (void)Total;
    (void)ElapsedMs;
  }
  // The reply has been read (or the exchange failed) and is in the grid.
  virtual void LinkReceiveEnded() {}
  // The grid's line store (lines, columns, header).
  virtual TStrFpList& LinkLines() = 0;
  // The grid's stored view-request values.
  virtual TViewCtl& LinkViewCtl() = 0;
  // Hold and release painting and the list-changed and selection-changed
  // events (the grid's HoldUpdates / ReleaseUpdates).
  virtual void LinkHoldUpdates() = 0;
  virtual void LinkReleaseUpdates() = 0;
  // Removes all lines, keeping the columns.
  virtual void LinkClearLines() = 0;
  // Removes lines and columns (the alternative views stay).
  virtual void LinkClearLinesAndColumns() = 0;
  // Gives the (translated) header to the grid, which parses it into the
  // line store's columns and builds its column panels.
  virtual void LinkSetHeader(const std::string& header) = 0;
  // Adds a name to the alternative views the server offered (a name already
  // there is not added twice).
  virtual void LinkAddAlternativeView(const std::string& name) = 0;
  // The grid's FitOnFirstLoad flag: set while the grid asks for column
  // widths fitted to its area at the next view reply.
  virtual bool LinkFitOnFirstLoad() const = 0;
  virtual void LinkSetFitOnFirstLoad(bool fit) = 0;
  // The grid's width in pixels, and the width in pixels of a text in the
  // grid's row font.
  virtual std::int32_t LinkPixelWidth() const = 0;
  virtual std::int32_t LinkTextPixelWidth(const std::string& text) const = 0;
  // Fits the columns (widths in characters) to the grid's width.
  virtual void LinkFitColumnsToWidth() = 0;
  // The line of the record Fp of table Table as the grid's own list shows
  // it (as a refresh of the list would): true when the grid can tell,
  // Listed then false when the record is not in that list any more. False
  // when it cannot tell.
  virtual bool LinkOwnLine(std::int32_t Table, std::int32_t Fp, std::string& Line, bool& Listed) {
    (void)Table;
    (void)Fp;
    (void)Line;
    (void)Listed;
    return false;
  }

 private:
  std::shared_ptr<bool> alive_;
};

// ---------------------------------------------------------------------------
// The link

class TLink : public TLinkOperations {
 public:
  // Creates the four logs (and reads the debug level), wraps the client
  // socket's connection in a socket stream with the time-out of
  // 12,000,000 ms and remembers the socket for reconnects. The socket need
  // not be connected yet; it must outlive the link.
  explicit TLink(TClientSocket& clientSocket);
  // Frees the socket stream (the logs stay) and clears the saved
  // credentials.
  ~TLink() override;
  TLink(const TLink&) = delete;
  TLink& operator=(const TLink&) = delete;

  // ---- state ---------------------------------------------------------------

  // Owned; wraps the client socket's connection.
  TMyWinSocketClientStream* SocketStream = nullptr;
  // Set by a successful login and by Connected, cleared by Disconnected.
  bool ConnectedFlag = false;
  // Called when a request has failed for good; the handler sets ShowMessage
  // to have the connection-lost message shown.
  std::function<void(TLink& sender, bool& showMessage)> OnConnectionLost;
  // Called when a reconnect begins, and after a successful relogin.
  std::function<void()> OnDisconnect;
  std::function<void()> OnConnect;
  // Set when the connection-lost handling has run.
  bool LinkLostFlag = false;
  // End of the last request operation (date-time); the automatic logout
  // measures idle time from it.
  double LastRequest = 0;
  // The table number of the code tables (abbreviations), given by the
  // binding; used by the code-table lookups.
  std::int32_t FKTable = 0;

  TClientSocket& ClientSocket() { return *clientSocket_; }

  // ---- connection, login, keep-alive, connection loss (dBLink.cpp) -------

  // Request 1, without Reconnect, always compressed. Body: User, Password,
  // Language, ClientText, the program's version text, Option (the
  // connection's compression level 0-3), the local time zone's distance
  // from UTC in days (signed). A failed exchange runs ConnectionLost and
  // gives false. Otherwise true when the reply's Result is above 0; then
  // the link is connected and the credentials are saved for the relogin.
  // In both cases the reply is read: three fields not used, Message (the
  // refusal's reason, a text beginning "NEWVER", or the welcome title),
  // SystemMessage and the current-user record (exactly kUserRecordSize
  // bytes into UserRecord, which may be null). A reply that ends early
  // leaves the remaining texts empty and UserRecord unchanged.
  bool Login(const std::string& User, const std::string& Password, const std::string& ClientText,
             std::uint16_t Language, std::int32_t Option, void* UserRecord, std::string& Message,
             std::string& SystemMessage);
  // Request 20, without Reconnect, always compressed: one text, the reason
  // (empty when the program is closed). A failed exchange runs
  // ConnectionLost. True when the exchange succeeded.
  bool Logout(const std::string& Reason);
  // Called by the main form's ping timer: true (nothing sent) while a
  // request runs; the connection-lost handling when the socket is closed;
  // request 99 with an empty body when nothing was read or written for more
  // than a minute (true); otherwise false. Does not stamp LastRequest.
  bool KeepAlive();
  // Stamps LastRequest with the current date-time.
  void TouchActivity();

  // Runs OnConnectionLost, sets LinkLostFlag, shows the connection-lost
  // message in the current language when asked and the socket still reports
  // itself connected, and ends the program (UiBridge().EndProgram).
  virtual void ConnectionLost();
  // A reconnect begins: not connected; OnDisconnect.
  void Disconnected() override;
  // A relogin succeeded: connected; OnConnect.
  void Connected() override;

  // What Transact asks of the link during a reconnect.
  bool HasSavedPassword() const override;
  TReloginResult Relogin(std::string& message) override;

  // ---- records, texts, lists, jobs, upgrades (dBLinkRecords.cpp) ---------

  // Request 2: Names (each table name followed by CR LF) goes out; the
  // binding lines (8 per table) come back in Names. True when the reply
  // text was read.
  bool BindTables(std::string& Names);

  // Request 3 into a list: the list is cleared completely (lines and
  // columns) first, so the reply's header defines the columns. A long reply
  // is read and decoded in steps: between them the user interface keeps
  // painting (UiBridge().KeepPainting), the user's input held until the
  // list is in. True when the exchange succeeded.
  bool RequestList(std::int32_t Table, std::int16_t ViewType, std::int16_t OversiktNr,
                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                   const std::string& AStr, TStrFpList& List, bool ShowHourglass = true,
                   std::int32_t Param = 0);
  // Request 3 into a grid: holds its repainting, clears its lines, stores
  // the request's values on it, decodes the reply as a view reply, sizes
  // the columns, resumes repainting. True when the exchange succeeded.
  bool RequestView(std::int32_t Table, std::int16_t ViewType, std::int16_t OversiktNr,
                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                   const std::string& AStr, TLinkView& View, std::int32_t Param = 0);
  // Request 19: the lines of the grid whose Fp is above 0 are fetched again
  // (reformatted); the selected row numbers are selected again.
  bool RefreshViewLines(std::int32_t Table, std::int16_t OversiktNr, TLinkView& View);

  // Request 4. Result 0 or below: Record zero-filled, false. Otherwise
  // Size bytes into Record (a reply too short for them: zero-filled, false).
  bool ReadRecord(std::int32_t Table, std::int32_t Fp, std::int16_t Mode, void* Record,
                  std::int32_t Size);
  // Request 5: the record after Pos; Pos advanced. True when both the next
  // Pos and the record were read.
  bool ReadNextRecord(std::int32_t Table, std::int32_t& Pos, std::uint8_t Lock, std::int32_t Step,
                      void* Record, std::int32_t Size);
  // Request 8: the record as XML. True when the server announced a
  // non-empty text and it was read.
  bool ReadRecordXml(std::int32_t Table, std::int32_t Fp, std::string& Xml);
  // Request 11. Result 1 or above: the stored record (with its Fp when it
  // was appended) is copied back into Record, true. Otherwise (or when the
  // reply is too short for the record) Record is left as it was, false.
  bool WriteRecord(std::int32_t Table, void* Record, std::int32_t Size, std::uint8_t Mode,
                   std::int32_t Kind = kKindUser);
  // Request 53: the record is stored and comes back into Record, then its
  // line in the view OversiktNr. True when the record was read back.
  bool SaveRecord(std::int32_t Table, void* Record, std::int32_t Size, std::int32_t OversiktNr,
                  std::int32_t Kind, std::string& LineText);
  // Requests 12 and 13: the view's header, one record's line. True when the
  // text was read.
  bool GetViewHeader(std::int32_t Table, std::int16_t OversiktNr, std::string& Header);
  bool GetViewLine(std::int32_t Table, std::int16_t OversiktNr, std::int32_t Fp, std::string& Line);
  // Request 14. Fp 0 sends nothing: the error message "Can not delete record
  // at fp = 0", false. True when the server's Result is above 0.
  bool DeleteRecord(std::int32_t Table, std::int32_t Fp, std::int32_t Kind, std::uint8_t FlagA,
                    std::uint8_t FlagB, std::uint8_t Force, const std::string& Note);
  // Request 15. True when the server released the lock (its Result above
  // 0). A refusal (the record was not locked, or it is another client's
  // lock and this user may not release it) is false like a failed
  // exchange; Answered (when given) tells the two apart: true when the
  // server answered, whatever it answered.
  bool UnlockRecord(std::int32_t Table, std::int32_t Fp, bool* Answered = nullptr);
  // Request 16. True when the exchange succeeded and the server's Result is
  // above 0 (the rebuild was done).
  bool RebuildIds(std::int32_t Table, std::uint8_t All, std::int32_t NewId);
  // Request 25: Message (sent empty) comes back with Flag and MayDelete.
  // True when all three were read.
  bool CheckDelete(std::int32_t Table, std::int32_t Fp, std::string& Message, std::uint8_t& Flag,
                   std::uint8_t& MayDelete);
  // Request 26. True when the server cleaned the table (its Result above
  // 0); a refusal is false.
  bool CleanDemoTable(std::int32_t Table);
  // Request 40: true when Result > 0 and a TextFp above 0 was read.
  bool HasRecordText(std::int32_t TextKey, std::int32_t Fp, std::int32_t& TextFp);
  // Request 41: the 49-byte header of the text record (TextHeader), the
  // text's characters (Windows-1252) and a NUL byte go out as raw bytes; the
  // header comes back into TextHeader. True when it was read back.
  bool WriteRecordText(void* TextHeader, const std::string& Text);
  // Request 42: the whole rest of the reply body (the text record, raw
  // bytes) into Buffer. True when the exchange succeeded.
  bool ReadRecordText(std::int32_t TextKey, std::int32_t Fp, std::int16_t Mode,
                      std::string& Buffer);
  // Request 46: the record's system id and its id there; -1 and -1 when the
  // reply has no data.
  bool GetSysRecId(std::int32_t Table, std::int32_t Fp, std::int32_t& SystemId,
                   std::int32_t& RecordId);
  // Request 77 (compressed): true when the reply byte was read and is not 0.
  bool IsRecordLocked(std::int32_t Table, std::int32_t Fp);

  // Request 29 (compressed): true when Result > 0; Message from the reply.
  // Department is cut to 30 characters.
  bool StartServerJob(std::int32_t Kind, const std::string& Department, const std::string& Text1,
                      const std::string& Text2, const std::string& Text3, const std::string& Text4,
                      std::string& Message);
  // Request 30 (compressed): the 728-byte status block into Status, then
  // Message; true when both were read.
  bool GetServerJobStatus(void* Status, std::string& Message);
  // Request 31 (compressed): the job's progress lines. True when read.
  bool GetServerJobLog(std::string& Text);
  // Request 32 (compressed): true when Result > 0.
  bool StopServerJob();

  // Request 62: true when Size32, Blocks and Date were read; Size is the
  // 64-bit size that follows, or Size32 when it is missing.
  bool GetUpgradeFileInfo(const std::string& Path, std::int64_t& Size, std::int32_t& Blocks,
                          double& Date);
  // Request 63: true when 0 < Length <= BufferSize and Length bytes were
  // read into Buffer (nothing is read otherwise).
  bool ReadUpgradeBlock(const std::string& Path, std::int32_t BlockNo, void* Buffer,
                        std::int32_t BufferSize, std::int32_t& Length);
  // Request 64 (compressed): the reply's Result (negative: an access-denied
  // code); 0 when the exchange failed.
  std::int32_t UploadBlock(const std::string& Path, std::int32_t BlockNo, double Date,
                           const void* Data, std::int32_t Length);
  // Request 65: the reply's Result (negative: access denied), then Size,
  // Blocks and Date (left 0 when missing); 0 when the exchange failed.
  std::int32_t GetDownloadInfo(const std::string& Path, std::int64_t& Size, std::int32_t& Blocks,
                               double& Date);
  // Request 66 (compressed): true when 0 < Length <= BufferSize and Length
  // bytes were read into Buffer.
  bool DownloadBlock(const std::string& Path, std::int32_t BlockNo, void* Buffer,
                     std::int32_t BufferSize, std::int32_t& Length, std::int32_t Count = 1);

  // ---- queries and server function codes (dBLinkQuery.cpp) ---------------

  // Request 55: QueryType, I1, I2, I3, S1, S2, S3 go out; the reply replaces
  // them (integers that cannot be read keep their value; texts that cannot
  // be read are emptied). True whenever the exchange succeeded, whatever
  // the server's Result: the caller judges the values.
  bool QueryDataBase(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                     std::int32_t& I2, std::int32_t& I3, std::string& S1, std::string& S2,
                     std::string& S3, std::int32_t Param = 0);
  // The Result of the reply to the last query request (request 55): above
  // 0 when the server did the work, 0 when it refused (its reason is in S1);
  // 0 as well when the exchange failed.
  std::int32_t LastQueryResult = 0;
  // Why the server refused the last record write or save (the text its
  // refusal carries); empty when it gave none or the last one was stored.
  std::string LastRefusal;
  // Short-hands over QueryDataBase: the values named go out and come back;
  // the other integers go out as 0 and the other texts empty.
  bool QueryS1(std::int32_t Table, std::int16_t QueryType, std::string& S1);
  bool QueryS2(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2);
  bool QueryS3(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
               std::string& S3);
  bool QueryI1(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1);
  bool QueryI2(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1, std::int32_t& I2);
  bool QueryI3(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1, std::int32_t& I2,
               std::int32_t& I3);
  bool QueryS1I1(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::int32_t& I1);
  bool QueryS2I1(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
                 std::int32_t& I1);
  bool QueryS3I1(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
                 std::string& S3, std::int32_t& I1);
  bool QueryS1I2(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::int32_t& I1,
                 std::int32_t& I2);
  bool QueryS2I2(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
                 std::int32_t& I1, std::int32_t& I2);
  bool QueryS3I2(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
                 std::string& S3, std::int32_t& I1, std::int32_t& I2);
  bool QueryS1I3(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::int32_t& I1,
                 std::int32_t& I2, std::int32_t& I3);
  bool QueryS2I3(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
                 std::int32_t& I1, std::int32_t& I2, std::int32_t& I3);

  // Request 59: QueryType, I1, I2, S, BufferSize and the buffer go out; I1,
  // I2, S, the reply's size and BufferSize bytes into Buffer come back. A
  // reply size other than BufferSize is traced; the reply is still read with
  // BufferSize, and a reply shorter than that leaves the rest of the buffer
  // unchanged. True whenever the exchange succeeded.
  bool QueryDatabase2(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                      std::int32_t& I2, std::string& S, void* Buffer, std::int32_t BufferSize,
                      std::int32_t Param = 0);
  // The same with a buffer that takes the reply's size: Buffer (Size bytes)
  // goes out; the reply's size becomes Size and, when above 0, Buffer is
  // resized to it and filled from the reply (never beyond the bytes the
  // reply holds: a reply announcing more than it carries gives the bytes it
  // carries).
  bool QueryDatabase2Realloc(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                             std::int32_t& I2, std::string& S, std::vector<std::uint8_t>& Buffer,
                             std::int32_t& Size, std::int32_t Param = 0);

  // A settings file kept on the server (query 201): Text := its contents.
  bool ReadServerConfig(const std::string& FileName, std::string& Text);
  // Query 202: true when the exchange succeeded and the server answered 1.
  bool WriteServerConfig(const std::string& FileName, const std::string& Text);
  // Query 204: saves Text as FileName in Folder (below the server's data
  // folder), creating the folder when asked. True when the server answered
  // above 0; otherwise Message tells why (-1 "Directory not allowed", -2
  // "Not able to create directory", -3 "Directory not found", -4 "Error
  // saving file"; other answers leave it empty).
  bool SaveServerFile(const std::string& Folder, const std::string& FileName,
                      const std::string& Text, bool Create, std::string& Message);

  // ---- helpers of the request operations --------------------------------

  // Decodes a list reply from the message's current position into List.
  static bool DecodeListFromStream(TFieldStream& Stream, TStrFpList& List);
  // How a long list reply is decoded in steps: the line entries in pieces
  // of about PieceBytes wire bytes (whole entries), Pause called between
  // two pieces once PauseEveryMs have passed since the start or the last
  // pause.
  struct TDecodeSteps {
    std::size_t PieceBytes = 1024 * 1024;
    std::int64_t PauseEveryMs = 30;
    std::function<void()> Pause;
    // Asked after each pause: false ends the decode (the grid went away).
    std::function<bool()> KeepOn;
    // Lines of the reply without an fp (the alternative views) go here
    // instead of the list, when set.
    std::vector<std::string>* Alternatives = nullptr;
  };
  // The same decode as DecodeListFromStream, in steps: the same lines,
  // columns and counts.
  static bool DecodeListInSteps(TFieldStream& Stream, TStrFpList& List, const TDecodeSteps& Steps);
  // Decodes a view reply from the message's current position into a grid.
  static bool DecodeViewFromStream(TFieldStream& Stream, TLinkView& View);
  // The same decode in steps (as DecodeListInSteps), the grid hearing of
  // each pause while Alive holds; false when the grid went away meanwhile.
  static bool DecodeViewInSteps(TFieldStream& Stream, TLinkView& View,
                                const std::shared_ptr<const bool>& Alive);

 protected:
  // Stamps LastRequest when a request operation ends, whichever way.
  class TRequestStamp {
   public:
    explicit TRequestStamp(TLink& link) : link_(link) {}
    ~TRequestStamp() { link_.TouchActivity(); }
    TRequestStamp(const TRequestStamp&) = delete;
    TRequestStamp& operator=(const TRequestStamp&) = delete;

   private:
    TLink& link_;
  };

  // Runs the exchange of a request message. False when it failed for good
  // (after ConnectionLost), or when it was refused because another request
  // is running (without ConnectionLost).
  bool Exchange(TNetStream& Message);
  // The login exchange itself; RunLostHandling false for the relogin inside
  // Transact. Outcome: 1 accepted, 0 refused, -1 exchange failed.
  int DoLogin(const std::string& User, const std::string& Password,
              const std::string& ClientText, std::uint16_t Language, std::int32_t Option,
              void* UserRecord, std::string& Message, std::string& SystemMessage,
              bool RunLostHandling);

 private:
  TClientSocket* clientSocket_;
};

// The one link of the program; null until the start-up form creates it.
extern TLink* dBLink;

// ---------------------------------------------------------------------------
// Saved credentials (one set for the program, in memory only)

// Whether a login has saved credentials; whether the saved password is not
// blank (only then can a broken connection be repaired by a relogin).
bool HasSavedCredentials();
bool HasSavedLoginPassword();
// The saved user, client text, language and option (never the password).
std::string SavedLoginUser();
std::string SavedLoginClientText();
std::uint16_t SavedLoginLanguage();
std::int32_t SavedLoginOption();
// Wipes the saved credentials (end of program, tests).
void ClearSavedCredentials();

// ---------------------------------------------------------------------------
// Texts

// The client text of an interactive login: "Login|", the name of the
// system the client runs on, and " WOW64" when a 32-bit program runs on a
// 64-bit system, else " 32BIT_OS".
std::string InteractiveLoginClientText();

// The connection-lost message for a language (1 bokmål, 3 nynorsk, any
// other English): two lines separated by CR LF CR LF.
std::string ConnectionLostText(std::uint16_t Language);

// The text for a negative result of the file operations: -1 "ACCESS DENIED:
// No Path (", -2 "ACCESS DENIED: Path for FTP not allowed (", -3 "ACCESS
// DENIED: Illegal root path (", -4 "ACCESS DENIED: Illegal relative path (",
// each followed by Path and ")"; any other code gives an empty text.
void AccessDeniedText(std::int32_t Code, const std::string& Path, std::string& Message);
std::string AccessDeniedText(std::int32_t Code, const std::string& Path);
