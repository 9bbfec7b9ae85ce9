// The link's record, attached-text, list, server-job and upgrade-file
// requests.

#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

namespace {

// The unread rest of a message body.
std::string_view RestOf(const TFieldStream& stream) {
  // The view points into the stream's own memory and leaves its position where it was. It stays
  // usable only while the stream keeps that buffer, and a caller that has used up the bytes must
  // move the position itself.
  return std::string_view(reinterpret_cast<const char*>(stream.Memory()) + stream.Position(),
                          static_cast<std::size_t>(stream.Remaining()));
}

// Whether a caller's buffer can take Size bytes.
bool ValidBuffer(const void* buffer, std::int32_t size) {
  // An empty block needs no buffer, so null with size 0 passes. A negative size is refused here,
  // before a request is built from it.
  return size >= 0 && (size == 0 || buffer != nullptr);
}

// Lets ReadRecord hand back a blank record on failure; a null buffer or a size of 0 or less is
// left alone.
void ZeroFill(void* buffer, std::int32_t size) {
  if (buffer != nullptr && size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
}

// Makes room in List for the lines of a reply's entries (Lines, behind its
// two texts) and for their texts in UTF-8 before they are decoded in pieces
// of about Piece bytes: a list that grew piece by piece would copy itself
// into fresh memory at each doubling, in one long step each time. The
// entries are counted as the decode finds them (a text up to its NUL, then
// ten bytes); a Windows-1252 byte above 127 takes at most three bytes in
// UTF-8, and each piece brings two empty texts of its own.
void ReserveForListReply(TStrFpList& List, std::string_view Lines, std::size_t Piece) {
  std::size_t entries = 0;
  for (std::size_t at = 0; at < Lines.size();) {
    // Each search covers only what is left of Lines, so a last text without its NUL ends the count
    // instead of running past the end.
    const void* nul = std::memchr(Lines.data() + at, 0, Lines.size() - at);
    if (nul == nullptr) break;
    // 11 is the NUL plus the ten bytes behind it: a text of 3 bytes at offset 0 has its NUL at 3,
    // and the next entry starts at 14.
    at = static_cast<std::size_t>(static_cast<const char*>(nul) - Lines.data()) + 11;
    // An entry that ends exactly at Lines.size() is whole and counts; one that would reach further
    // is cut off and does not.
    if (at > Lines.size()) break;
    ++entries;
  }
  std::size_t high = 0;
  // The shift leaves 1 for a byte from 128 to 255 and 0 for the others, so the sum is the number
  // of bytes that may widen.
  for (const char c : Lines) high += static_cast<unsigned char>(c) >> 7;
  // The max keeps a Piece of 0 from dividing by zero. The 2 makes up for the rounded-down division
  // and the shorter last piece: 100 bytes in pieces of 30 give 3 + 2 = 5.
  const std::size_t pieces = Lines.size() / std::max<std::size_t>(Piece, 1) + 2;
  // The count is capped before it is narrowed to 32 bits. In the byte total a high byte is counted
  // once in Lines.size() and twice more through high, which makes its three.
  List.Reserve(static_cast<std::int32_t>(std::min<std::size_t>(entries, INT32_MAX)),
               Lines.size() + 2 * high + 2 * pieces);
}

// The total width in characters of a grid whose columns are fitted to its
// area: the grid's pixel width over the pixel width of "abcdef12345", times
// 10, to the nearest whole number (halves to the even neighbour).
std::int32_t FittedTotalWidth(const TLinkView& view) {
  // With a grid of 700 pixels and a sample of 80, 700 / 80 * 10 is 87.5, which becomes 88; 660
  // pixels give 82.5, which becomes 82.
  const std::int32_t sample = view.LinkTextPixelWidth("abcdef12345");
  // A sample without width would make the division meaningless. The 0 returned is the same value
  // RequestView passes when no total width is wanted.
  if (sample <= 0) return 0;
  return static_cast<std::int32_t>(
      std::nearbyint(static_cast<double>(view.LinkPixelWidth()) / sample * 10.0));
}

}  // namespace

// ---------------------------------------------------------------------------
// Binding (request 2)

bool TLink::BindTables(std::string& Names) {
  TRequestStamp stamp(*this);
  TNetStream msg(rqBindTables, true);
  msg.WriteText(Names);
  // Names is both request and answer: it goes out as the caller filled it, keeps that value when
  // the exchange fails, and otherwise takes the text of the reply.
  if (!Exchange(msg)) return false;
  return msg.ReadText(Names);
}

// ---------------------------------------------------------------------------
// List and view replies

bool TLink::DecodeListFromStream(TFieldStream& Stream, TStrFpList& List) {
  // Only the counts of head and foot lines start over. The lines themselves are appended, so a
  // caller that wants a fresh list clears it first, as RequestList does.
  List.HeadLines = 0;
  List.FootLines = 0;
  // Taken before the two texts are read, because AppendListReply wants the whole reply with flags
  // and header in front. The reads below only look ahead to get the header.
  const std::string_view body = RestOf(Stream);
  // The header (translated) defines the columns of a list that has none,
  // before the lines are added.
  std::string listFlags, header;
  if (Stream.ReadText(listFlags) && Stream.ReadText(header)) {
    if (List.ColumnCount() == 0) List.SetHeader(LanString(CurrentLan, header));
    TListReplyHead head;
    List.AppendListReply(body, head);
    List.ApplyListFlags(head.ListFlags);
  }
  // AppendListReply worked on the view, not on the stream, so the position still stands behind the
  // header and has to be moved to the end by hand.
  Stream.SetPosition(Stream.Size());
  DebugInfo("DecodeListFromStream: Decode " + IntText(List.Count()) + " lines");
  return true;
}

// Decodes a long reply piece by piece and calls Steps.Pause between pieces once enough time has
// passed. A reply that fits in one piece, or steps without a Pause, take the single pass of
// DecodeListFromStream. False comes back only when KeepOn has ended the work, and then List may no
// longer exist for the caller.
bool TLink::DecodeListInSteps(TFieldStream& Stream, TStrFpList& List, const TDecodeSteps& Steps) {
  const std::string_view body = RestOf(Stream);
  // At least 1, so that a PieceBytes of 0 makes each entry a piece of its own.
  const std::size_t piece = std::max<std::size_t>(Steps.PieceBytes, 1);
  if (body.size() <= piece || !Steps.Pause) return DecodeListFromStream(Stream, List);
  List.HeadLines = 0;
  List.FootLines = 0;
  std::string listFlags, header;
  if (Stream.ReadText(listFlags) && Stream.ReadText(header)) {
    if (List.ColumnCount() == 0) List.SetHeader(LanString(CurrentLan, header));
    // The entries in pieces of whole entries (a text up to its NUL, then
    // ten bytes of Fp, flags and tag), each decoded as a list reply of its
    // own behind two empty texts; the first incomplete entry ends them.
    const std::string_view lines = RestOf(Stream);
    const std::size_t size = lines.size();
    // Done once for the whole reply, ahead of the first piece, since the pieces are all appended
    // to the same list.
    ReserveForListReply(List, lines, piece);
    std::string part;
    auto last = std::chrono::steady_clock::now();
    std::size_t from = 0;
    std::size_t at = 0;
    auto decode = [&](std::size_t to) {
      // The two NULs are the empty flags and the empty header that AppendListReply expects in
      // front of the entries. The string is reused, so its memory serves the following pieces too.
      part.assign(2, '\0');
      part.append(lines.substr(from, to - from));
      TListReplyHead head;
      List.AppendListReply(part, head, Steps.Alternatives);
      // The next piece starts where this one ended; the bytes between from and at are the whole
      // entries found but not yet decoded.
      from = to;
    };
    for (;;) {
      // When the last entry ended exactly at size there is nothing left to search, and the test
      // keeps memchr from being called there.
      const void* nul = at < size ? std::memchr(lines.data() + at, 0, size - at) : nullptr;
      // A missing NUL gives size + 1, which the test below treats like an entry cut short. With
      // size 30, a NUL at 19 ends its entry at 30 and is accepted; a NUL at 22 would need 33 and
      // ends the loop.
      const std::size_t entryEnd =
          nul == nullptr ? size + 1 : static_cast<std::size_t>(static_cast<const char*>(nul) - lines.data()) + 11;
      if (entryEnd > size) break;
      at = entryEnd;
      // Entries are gathered until they reach the piece size, so a piece can run over it by part
      // of one entry: with pieces of 100 bytes and entries of 30, the decode comes at 120.
      if (at - from < piece) continue;
      decode(at);
      const auto now = std::chrono::steady_clock::now();
      // The clock is looked at only between pieces, so a larger PieceBytes also means a longer
      // wait before the window can paint.
      if (now - last >= std::chrono::milliseconds(Steps.PauseEveryMs)) {
        Steps.Pause();
        // Asked after the pause and not before it, because the pause is when the window handles
        // its work and the owner of List can be closed. After a false answer nothing here may
        // touch List again.
        if (Steps.KeepOn && !Steps.KeepOn()) {
          Stream.SetPosition(Stream.Size());
          return false;
        }
        // Read anew, so that the time spent in the pause does not count towards the next interval.
        last = std::chrono::steady_clock::now();
      }
    }
    // The last whole entries, too few to fill a piece. Bytes of an incomplete entry lie beyond at
    // and are dropped.
    if (at > from) decode(at);
    // These are the flags read from the reply itself. The pieces carried empty ones, so the real
    // flags are applied once, when the lines are in place.
    List.ApplyListFlags(listFlags);
  }
  Stream.SetPosition(Stream.Size());
  DebugInfo("DecodeListFromStream: Decode " + IntText(List.Count()) + " lines");
  return true;
}

bool TLink::DecodeViewFromStream(TFieldStream& Stream, TLinkView& View) {
  TStrFpList& lines = View.LinkLines();
  lines.HeadLines = 0;
  lines.FootLines = 0;
  // Remembered before the header is set, since setting it can change the column count. The same
  // answer decides twice below: a grid that already has columns keeps its header and gets no
  // further alternative views.
  const bool hadColumns = lines.ColumnCount() > 0;
  const std::string_view body = RestOf(Stream);

  // The header goes to the grid before the lines are added.
  std::string listFlags, header;
  if (Stream.ReadText(listFlags) && Stream.ReadText(header)) {
    if (!hadColumns) View.LinkSetHeader(LanString(CurrentLan, header));
    TListReplyHead head;
    std::vector<std::string> alternatives;
    lines.AppendListReply(body, head, &alternatives);
    if (!hadColumns) {
      for (const std::string& name : alternatives) View.LinkAddAlternativeView(name);
    }
    // The flags come from the head that AppendListReply filled in, after the lines have been
    // added.
    lines.ApplyListFlags(head.ListFlags);
  }
  Stream.SetPosition(Stream.Size());
  DebugInfo("DecodeViewFromStream: Decode " + IntText(lines.Count()) + " lines");
  return true;
}

// ---------------------------------------------------------------------------
// Lists and views (requests 3 and 19)

namespace {

// Has a view reply read in steps: the grid hears of the bytes as they
// arrive (and lets the window paint), as long as it exists.
void ReadViewInSteps(TNetStream& Message, TLinkView& View,
                     const std::shared_ptr<const bool>& Alive) {
  // Taken when the callback is installed, so the elapsed time also covers the wait for the first
  // bytes.
  const auto start = std::chrono::steady_clock::now();
  // The grid is held by reference and does not stay alive for this callback. Alive is copied, so
  // the flag can still be read after the grid is gone.
  Message.OnReceiving = [&View, Alive, start](std::int64_t Received, std::int64_t Total) {
    // Must come before any use of View, which may have been destroyed since the last call.
    if (!*Alive) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    View.LinkReceiving(Received, Total, elapsed);
  };
}

}  // namespace

bool TLink::RequestList(std::int32_t Table, std::int16_t ViewType, std::int16_t OversiktNr,
                        std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                        const std::string& AStr, TStrFpList& List, bool ShowHourglass,
                        std::int32_t Param) {
  TRequestStamp stamp(*this);
  // Cleared before anything is sent, so a failed exchange leaves an empty list and not the lines
  // of an earlier request.
  List.ClearAll();
  TNetStream msg(rqList, true);
  msg.Header.Table = Table;
  msg.Header.Param = Param;
  msg.ShowHourglass = ShowHourglass;
  // The order and widths of these writes are the layout of the request. RequestView sends the same
  // sequence under the same request number, so a change here has to be made there too.
  msg.WriteInt16(ViewType);
  msg.WriteInt16(OversiktNr);
  msg.WriteUInt32(RecMask);
  msg.WriteInt32(L1);
  msg.WriteInt32(L2);
  msg.WriteInt32(L3);
  msg.WriteText(AStr);
  DebugTrace("Sending request for list");
  // A long reply is read and decoded in steps, the window painting between
  // them (a short one never waits long enough to pause).
  msg.OnReceiving = [](std::int64_t, std::int64_t) { UiBridge().KeepPainting(); };
  if (!Exchange(msg)) return false;
  // No KeepOn is set, so the decode cannot be stopped halfway and List has to outlive the whole
  // call, pauses included.
  TDecodeSteps steps;
  steps.Pause = [] { UiBridge().KeepPainting(); };
  return DecodeListInSteps(msg, List, steps);
}

bool TLink::RequestView(std::int32_t Table, std::int16_t ViewType, std::int16_t OversiktNr,
                        std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                        const std::string& AStr, TLinkView& View, std::int32_t Param) {
  TRequestStamp stamp(*this);
  // Held from here until LinkReleaseUpdates at the end, so the grid does not show the cleared and
  // half-filled states. Each way out with a living grid has to reach that release.
  View.LinkHoldUpdates();
  View.LinkClearLines();
  TViewCtl& ctl = View.LinkViewCtl();
  // The selection is kept in the grid's control before the request goes out, so it is there even
  // if the exchange fails.
  ctl.ViewType = ViewType;
  // Stored unsigned but sent signed below: -1 is kept here as 65535.
  ctl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
  ctl.RecMask = RecMask;
  ctl.L1 = L1;
  ctl.L2 = L2;
  ctl.L3 = L3;
  ctl.AStr = AStr;

  TNetStream msg(rqList, true);
  msg.Header.Table = Table;
  msg.Header.Param = Param;
  msg.WriteInt16(ViewType);
  msg.WriteInt16(OversiktNr);
  msg.WriteUInt32(RecMask);
  msg.WriteInt32(L1);
  msg.WriteInt32(L2);
  msg.WriteInt32(L3);
  msg.WriteText(AStr);
  DebugTrace("Sending request for view");
  // Fetched while the grid surely exists. The exchange lets the window paint, and afterwards a
  // closed grid could not be asked for its flag.
  const std::shared_ptr<const bool> alive = View.LinkAlive();
  ReadViewInSteps(msg, View, alive);
  const bool ok = Exchange(msg);
  // The reply has been read whole either way, so the link is in step; a
  // grid closed while it arrived gets nothing.
  if (!*alive) return ok;
  if (ok) {
    // A long list is decoded in pieces, the window painting between them.
    if (!DecodeViewInSteps(msg, View, alive)) return ok;
    TStrFpList& lines = View.LinkLines();
    // On the first load the columns share the total width worked out from the grid's pixels, and
    // the flag is then switched off. Later loads pass 0 and leave it to the grid to fit its
    // columns.
    if (View.LinkFitOnFirstLoad()) {
      lines.AutoColumnWidths(FittedTotalWidth(View));
      View.LinkSetFitOnFirstLoad(false);
    } else {
      lines.AutoColumnWidths(0);
      View.LinkFitColumnsToWidth();
    }
  }
  // Reached after a failed exchange as well, so a living grid does not stay frozen.
  View.LinkReleaseUpdates();
  View.LinkReceiveEnded();
  return ok;
}

// Sets up the pauses for a long view reply and leaves the lines to DecodeListInSteps. False means
// that the grid was closed during a pause, and the caller must then leave View alone.
bool TLink::DecodeViewInSteps(TFieldStream& Stream, TLinkView& View,
                              const std::shared_ptr<const bool>& Alive) {
  TDecodeSteps steps;
  if (static_cast<std::size_t>(Stream.Remaining()) <= steps.PieceBytes)
    return DecodeViewFromStream(Stream, View);
  TStrFpList& lines = View.LinkLines();
  lines.HeadLines = 0;
  lines.FootLines = 0;
  const bool hadColumns = lines.ColumnCount() > 0;
  std::string listFlags, header;
  // The two texts are read here only to get at the header. The position is put back afterwards,
  // because both decoders expect to read the reply from its flags on.
  const std::int64_t start = Stream.Position();
  if (!Stream.ReadText(listFlags) || !Stream.ReadText(header)) {
    Stream.SetPosition(start);
    return DecodeViewFromStream(Stream, View);
  }
  Stream.SetPosition(start);
  // DecodeListInSteps sets a header itself only on a list without columns, so the grid gets its
  // own first.
  if (!hadColumns) View.LinkSetHeader(LanString(CurrentLan, header));
  std::vector<std::string> alternatives;
  const std::int64_t total = Stream.Size();
  // The bytes have all arrived by now, so total is reported as both received and expected and only
  // the time moves on. It counts from the moment this callback is made, not from the request.
  steps.Pause = [&View, &Stream, total, Alive, began = std::chrono::steady_clock::now()] {
    if (!*Alive) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - began)
                             .count();
    View.LinkReceiving(total, total, elapsed);
  };
  // Makes DecodeListInSteps stop right after a pause in which the grid was closed, before it
  // appends to lines that went with the grid.
  steps.KeepOn = [Alive] { return *Alive; };
  steps.Alternatives = &alternatives;
  // On false neither View nor lines may be used any more, so the alternative views are skipped.
  if (!DecodeListInSteps(Stream, lines, steps)) return false;
  if (!hadColumns) {
    for (const std::string& name : alternatives) View.LinkAddAlternativeView(name);
  }
  DebugInfo("DecodeViewFromStream: Decode " + IntText(lines.Count()) + " lines");
  return true;
}

// Sends the Fp of the rows shown, empties the grid and fills it from the reply. Selection is
// carried over by row number, not by Fp.
bool TLink::RefreshViewLines(std::int32_t Table, std::int16_t OversiktNr, TLinkView& View) {
  TRequestStamp stamp(*this);
  TStrFpList& lines = View.LinkLines();
  std::vector<std::int32_t> selectedRows;
  TNetStream msg(rqRefreshViewLines, true);
  msg.Header.Table = Table;
  msg.WriteInt16(OversiktNr);
  // Rows and selection have to be read before the grid is cleared below, since nothing of them is
  // left after that.
  for (std::int32_t row = 0; row < lines.Count(); ++row) {
    if (lines.IsSelected(row)) selectedRows.push_back(row);
    const std::int32_t fp = lines.GetFp(row);
    // Rows with an Fp of 0 or less are not sent, though their selection is still remembered.
    if (fp > 0) msg.WriteInt32(fp);
  }
  View.LinkHoldUpdates();
  // With the columns gone too, DecodeViewFromStream takes the header and the alternative views
  // from the reply.
  View.LinkClearLinesAndColumns();
  const std::shared_ptr<const bool> alive = View.LinkAlive();
  ReadViewInSteps(msg, View, alive);
  const bool ok = Exchange(msg);
  if (!*alive) return ok;
  if (ok) {
    // Decoded in one go without pauses, so the grid cannot be closed in between and alive needs no
    // second look.
    DecodeViewFromStream(msg, View);
    for (std::int32_t row : selectedRows) {
      // The new list may be shorter than the old one; a remembered row past its end is passed
      // over.
      if (row < lines.Count()) lines.SelectLine(row);
    }
  }
  View.LinkReleaseUpdates();
  View.LinkReceiveEnded();
  return ok;
}

// ---------------------------------------------------------------------------
// Records (requests 4, 5, 8, 11, 53, 12, 13, 14, 15, 16, 25, 26, 46, 77)

bool TLink::ReadRecord(std::int32_t Table, std::int32_t Fp, std::int16_t Mode, void* Record,
                       std::int32_t Size) {
  TRequestStamp stamp(*this);
  if (!ValidBuffer(Record, Size)) return false;
  TNetStream msg(rqReadRecord, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Fp);
  // The server is told the same size that ReadBlock takes from the reply, so both sides agree on
  // the length of the record.
  msg.WriteInt32(Size);
  msg.WriteInt16(Mode);
  if (!Exchange(msg)) {
    // Blanked so that a caller who overlooks the result does not go on with the contents of an
    // earlier record.
    ZeroFill(Record, Size);
    return false;
  }
  // The block is read only after a positive result. A block that comes back short is treated like
  // a missing record and the buffer is blanked as well.
  if (msg.Header.Result <= 0 || !msg.ReadBlock(Record, Size)) {
    ZeroFill(Record, Size);
    return false;
  }
  return true;
}

bool TLink::ReadNextRecord(std::int32_t Table, std::int32_t& Pos, std::uint8_t Lock,
                           std::int32_t Step, void* Record, std::int32_t Size) {
  TRequestStamp stamp(*this);
  if (!ValidBuffer(Record, Size)) return false;
  TNetStream msg(rqReadNextRecord, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Pos);
  msg.WriteByte(Lock);
  msg.WriteInt32(Step);
  msg.WriteInt32(Size);
  if (!Exchange(msg)) return false;
  // Read into a local first, so Pos keeps its old value when the reply holds no position.
  std::int32_t next = 0;
  if (!msg.ReadInt32(next)) return false;
  // Pos moves on before the record is read, so false can come back with Pos already changed.
  // Unlike ReadRecord, this method does not blank the buffer on failure.
  Pos = next;
  return msg.ReadBlock(Record, Size);
}

bool TLink::ReadRecordXml(std::int32_t Table, std::int32_t Fp, std::string& Xml) {
  TRequestStamp stamp(*this);
  Xml.clear();
  TNetStream msg(rqReadRecordXml, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Fp);
  if (!Exchange(msg)) return false;
  std::int32_t count = 0;
  // The count only tells whether there is any XML; the text behind it is read without using the
  // number.
  if (!msg.ReadInt32(count) || count <= 0) return false;
  return msg.ReadLongText(Xml);
}

bool TLink::WriteRecord(std::int32_t Table, void* Record, std::int32_t Size, std::uint8_t Mode,
                        std::int32_t Kind) {
  TRequestStamp stamp(*this);
  if (!ValidBuffer(Record, Size)) return false;
  TNetStream msg(rqWriteRecord, true);
  msg.Header.Table = Table;
  msg.WriteByte(Mode);
  msg.WriteInt32(Kind);
  msg.WriteBlock(Record, Size);
  // Emptied before sending, so that a reason left by an earlier write cannot be taken for the
  // answer to this one.
  LastRefusal.clear();
  if (!Exchange(msg)) return false;
  if (msg.Header.Result < 1) {
    // A refusal may carry the server's reason.
    msg.ReadText(LastRefusal);
    return false;
  }
  // Record is input and output: the stored record overwrites the caller's buffer, which therefore
  // has to be writable for the full Size.
  if (!msg.ReadBlock(Record, Size)) {
    DebugError("TLink.WriteRecord: the stored record did not come back whole, table " +
               IntText(Table));
    return false;
  }
  return true;
}

bool TLink::SaveRecord(std::int32_t Table, void* Record, std::int32_t Size,
                       std::int32_t OversiktNr, std::int32_t Kind, std::string& LineText) {
  TRequestStamp stamp(*this);
  LineText.clear();
  if (!ValidBuffer(Record, Size)) return false;
  TNetStream msg(rqSaveRecord, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Kind);
  msg.WriteInt32(OversiktNr);
  msg.WriteBlock(Record, Size);
  LastRefusal.clear();
  if (!Exchange(msg)) return false;
  // Here the record is tried first and the result is looked at only when none came, the reverse of
  // WriteRecord.
  if (!msg.ReadBlock(Record, Size)) {
    // No record came back: a refusal may carry the server's reason.
    if (msg.Header.Result < 1) msg.ReadText(LastRefusal);
    return false;
  }
  // The save has succeeded by now, so a missing line text does not turn it into a failure.
  msg.ReadText(LineText);
  return true;
}

bool TLink::GetViewHeader(std::int32_t Table, std::int16_t OversiktNr, std::string& Header) {
  TRequestStamp stamp(*this);
  Header.clear();
  TNetStream msg(rqGetViewHeader, true);
  msg.Header.Table = Table;
  msg.WriteInt16(OversiktNr);
  if (!Exchange(msg)) return false;
  // Returned as the server sent it, without the LanString translation that the list and view
  // decoders apply.
  return msg.ReadText(Header);
}

bool TLink::GetViewLine(std::int32_t Table, std::int16_t OversiktNr, std::int32_t Fp,
                        std::string& Line) {
  TRequestStamp stamp(*this);
  Line.clear();
  TNetStream msg(rqGetViewLine, true);
  msg.Header.Table = Table;
  msg.WriteInt16(OversiktNr);
  msg.WriteInt32(Fp);
  if (!Exchange(msg)) return false;
  return msg.ReadText(Line);
}

bool TLink::DeleteRecord(std::int32_t Table, std::int32_t Fp, std::int32_t Kind,
                         std::uint8_t FlagA, std::uint8_t FlagB, std::uint8_t Force,
                         const std::string& Note) {
  // Stopped before a message is built, so the server never sees a deletion without a record.
  if (Fp == 0) {
    UiBridge().MessageDlg("Can not delete record at fp = 0", TMsgDlgType::Error, mbOK);
    return false;
  }
  TRequestStamp stamp(*this);
  TNetStream msg(rqDeleteRecord, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Fp);
  msg.WriteInt32(Kind);
  msg.WriteByte(FlagA);
  msg.WriteByte(FlagB);
  msg.WriteByte(Force);
  msg.WriteText(Note);
  if (!Exchange(msg)) return false;
  // A deletion the server refused (a user below the level, a record locked
  // by another) must not look done to the caller, who would drop the line
  // and the cached record.
  return msg.Header.Result > 0;
}

bool TLink::UnlockRecord(std::int32_t Table, std::int32_t Fp, bool* Answered) {
  TRequestStamp stamp(*this);
  // Together with the return value this gives three outcomes: false with Answered false is no
  // answer, false with Answered true is a refusal, and true is done.
  if (Answered != nullptr) *Answered = false;
  TNetStream msg(rqUnlockRecord, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Fp);
  if (!Exchange(msg)) return false;
  if (Answered != nullptr) *Answered = true;
  // An unlock the server refused (another client's lock and a user below
  // the level to release it) must not look done to the administrator who
  // asked for it.
  return msg.Header.Result > 0;
}

bool TLink::RebuildIds(std::int32_t Table, std::uint8_t All, std::int32_t NewId) {
  TRequestStamp stamp(*this);
  TNetStream msg(rqRebuildIds, true);
  msg.Header.Table = Table;
  msg.WriteByte(1);
  msg.WriteByte(All);
  msg.WriteInt32(NewId);
  // The result is looked at only after a completed exchange, so a failed one cannot pass for
  // success.
  return Exchange(msg) && msg.Header.Result > 0;
}

bool TLink::CheckDelete(std::int32_t Table, std::int32_t Fp, std::string& Message,
                        std::uint8_t& Flag, std::uint8_t& MayDelete) {
  TRequestStamp stamp(*this);
  // Both start at 0, so a failed request reads as a deletion that is not allowed.
  Flag = 0;
  MayDelete = 0;
  TNetStream msg(rqCheckDelete, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Fp);
  msg.WriteText("");
  Message.clear();
  if (!Exchange(msg)) return false;
  // The fields are read in the order they were sent and the reading stops at the first one
  // missing.
  return msg.ReadText(Message) && msg.ReadByte(Flag) && msg.ReadByte(MayDelete);
}

bool TLink::CleanDemoTable(std::int32_t Table) {
  TRequestStamp stamp(*this);
  TNetStream msg(rqCleanDemoTable, true);
  msg.Header.Table = Table;
  return Exchange(msg) && msg.Header.Result > 0;
}

bool TLink::GetSysRecId(std::int32_t Table, std::int32_t Fp, std::int32_t& SystemId,
                        std::int32_t& RecordId) {
  TRequestStamp stamp(*this);
  // -1 in both stands for no answer, so a caller can tell it from an id of 0.
  SystemId = -1;
  RecordId = -1;
  TNetStream msg(rqGetSysRecId, true);
  msg.Header.Table = Table;
  msg.WriteInt32(Fp);
  if (!Exchange(msg)) return false;
  std::int64_t both = 0;
  if (!msg.ReadInt64(both)) return false;
  // Made unsigned first, so the shift below brings in zeros and not copies of the sign. The low
  // half is SystemId and the high half RecordId: 0x0000000500000007 gives 7 and 5.
  const std::uint64_t bits = static_cast<std::uint64_t>(both);
  SystemId = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
  RecordId = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
  return true;
}

bool TLink::IsRecordLocked(std::int32_t Table, std::int32_t Fp) {
  TRequestStamp stamp(*this);
  TNetStream msg(rqIsRecordLocked, true);
  msg.Header.Table = Table;
  msg.Header.Compressed = 1;
  msg.WriteInt32(Fp);
  if (!Exchange(msg)) return false;
  std::uint8_t locked = 0;
  // False covers an unlocked record and a missing answer alike; the caller cannot tell them apart.
  return msg.ReadByte(locked) && locked != 0;
}

// ---------------------------------------------------------------------------
// Attached texts (requests 40, 41, 42)

bool TLink::HasRecordText(std::int32_t TextKey, std::int32_t Fp, std::int32_t& TextFp) {
  TRequestStamp stamp(*this);
  TextFp = 0;
  TNetStream msg(rqHasRecordText, true);
  // The key travels as 16 bits, so only values that fit in a signed 16-bit number arrive
  // unchanged. ReadRecordText sends it the same way.
  msg.WriteInt16(static_cast<std::int16_t>(TextKey));
  msg.WriteInt32(Fp);
  if (!Exchange(msg)) return false;
  if (msg.Header.Result <= 0) return false;
  // A text counts as present only with a position above 0, even when the server reported success.
  return msg.ReadInt32(TextFp) && TextFp > 0;
}

bool TLink::WriteRecordText(void* TextHeader, const std::string& Text) {
  TRequestStamp stamp(*this);
  if (TextHeader == nullptr) return false;
  TNetStream msg(rqWriteRecordText, true);
  // TextHeader must have room for kRecordHeaderSize bytes, which are sent from it and later
  // overwritten with the header in the reply.
  msg.WriteBlock(TextHeader, kRecordHeaderSize);
  // The length has to be that of the converted bytes: "bær" is 4 bytes in UTF-8 but 3 in
  // Windows-1252. The zero byte written after them ends the text.
  const std::string bytes = Utf8ToCp1252(Text);
  msg.WriteBlock(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  msg.WriteByte(0);
  if (!Exchange(msg)) return false;
  return msg.ReadBlock(TextHeader, kRecordHeaderSize);
}

bool TLink::ReadRecordText(std::int32_t TextKey, std::int32_t Fp, std::int16_t Mode,
                           std::string& Buffer) {
  TRequestStamp stamp(*this);
  Buffer.clear();
  TNetStream msg(rqReadRecordText, true);
  msg.WriteInt16(static_cast<std::int16_t>(TextKey));
  msg.WriteInt32(Fp);
  msg.WriteInt16(Mode);
  if (!Exchange(msg)) return false;
  // The rest of the body is copied byte for byte, with no conversion from Windows-1252 such as
  // WriteRecordText does in the other direction.
  Buffer.assign(RestOf(msg));
  // RestOf does not move the position, so the body is marked as read here.
  msg.SetPosition(msg.Size());
  return true;
}

// ---------------------------------------------------------------------------
// Server jobs (requests 29-32)

bool TLink::StartServerJob(std::int32_t Kind, const std::string& Department,
                           const std::string& Text1, const std::string& Text2,
                           const std::string& Text3, const std::string& Text4,
                           std::string& Message) {
  TRequestStamp stamp(*this);
  Message.clear();
  TNetStream msg(rqStartServerJob, true);
  msg.Header.Compressed = 1;
  msg.WriteInt32(Kind);
  msg.WriteText(Utf8Left(Department, kJobDepartmentLength));
  msg.WriteText(Text1);
  msg.WriteText(Text2);
  msg.WriteText(Text3);
  msg.WriteText(Text4);
  if (!Exchange(msg)) return false;
  // Read before the result is judged, so a refused job can still give its message to the caller.
  msg.ReadText(Message);
  return msg.Header.Result > 0;
}

bool TLink::GetServerJobStatus(void* Status, std::string& Message) {
  TRequestStamp stamp(*this);
  Message.clear();
  if (Status == nullptr) return false;
  TNetStream msg(rqGetServerJobStatus, true);
  msg.Header.Compressed = 1;
  if (!Exchange(msg)) return false;
  // Status must point to at least kServerJobStatusSize bytes; the size is not passed in and cannot
  // be checked here.
  if (!msg.ReadBlock(Status, kServerJobStatusSize)) return false;
  return msg.ReadText(Message);
}

bool TLink::GetServerJobLog(std::string& Text) {
  TRequestStamp stamp(*this);
  Text.clear();
  TNetStream msg(rqGetServerJobLog, true);
  msg.Header.Compressed = 1;
  if (!Exchange(msg)) return false;
  return msg.ReadText(Text);
}

bool TLink::StopServerJob() {
  TRequestStamp stamp(*this);
  TNetStream msg(rqStopServerJob, true);
  msg.Header.Compressed = 1;
  if (!Exchange(msg)) return false;
  return msg.Header.Result > 0;
}

// ---------------------------------------------------------------------------
// Upgrade files and transfers (requests 62-66)

bool TLink::GetUpgradeFileInfo(const std::string& Path, std::int64_t& Size, std::int32_t& Blocks,
                               double& Date) {
  TRequestStamp stamp(*this);
  Size = 0;
  Blocks = 0;
  Date = 0;
  TNetStream msg(rqGetUpgradeFileInfo, true);
  msg.WriteText(Path);
  if (!Exchange(msg)) return false;
  std::int32_t size32 = 0;
  if (!msg.ReadInt32(size32) || !msg.ReadInt32(Blocks) || !msg.ReadDouble(Date)) return false;
  std::int64_t size64 = 0;
  // The 64-bit size comes last and may be absent, in which case the 32-bit one is used. A file of
  // 3,000,000,000 bytes needs the longer field, since 32 bits signed end at 2,147,483,647.
  Size = msg.ReadInt64(size64) ? size64 : size32;
  return true;
}

bool TLink::ReadUpgradeBlock(const std::string& Path, std::int32_t BlockNo, void* Buffer,
                             std::int32_t BufferSize, std::int32_t& Length) {
  TRequestStamp stamp(*this);
  Length = 0;
  if (!ValidBuffer(Buffer, BufferSize)) return false;
  TNetStream msg(rqReadUpgradeBlock, true);
  msg.WriteText(Path);
  msg.WriteInt32(BlockNo);
  if (!Exchange(msg)) return false;
  if (!msg.ReadInt32(Length)) return false;
  // Checked before the copy, so a reply cannot write past the caller's buffer. With a buffer of
  // 4096 and a Length of 5000 the call returns false, and Length still shows 5000.
  if (Length <= 0 || Length > BufferSize) return false;
  return msg.ReadBlock(Buffer, Length);
}

std::int32_t TLink::UploadBlock(const std::string& Path, std::int32_t BlockNo, double Date,
                                const void* Data, std::int32_t Length) {
  TRequestStamp stamp(*this);
  // A bad buffer gives 0, the same value as a failed exchange; any other outcome is the server's
  // own result.
  if (!ValidBuffer(Data, Length)) return 0;
  TNetStream msg(rqUploadBlock, true);
  msg.Header.Compressed = 1;
  msg.WriteText(Path);
  msg.WriteInt32(BlockNo);
  msg.WriteDouble(Date);
  msg.WriteInt32(Length);
  msg.WriteBlock(Data, Length);
  if (!Exchange(msg)) return 0;
  return msg.Header.Result;
}

std::int32_t TLink::GetDownloadInfo(const std::string& Path, std::int64_t& Size,
                                    std::int32_t& Blocks, double& Date) {
  TRequestStamp stamp(*this);
  Size = 0;
  Blocks = 0;
  Date = 0;
  TNetStream msg(rqGetDownloadInfo, true);
  msg.WriteText(Path);
  if (!Exchange(msg)) return 0;
  // The reading stops at the first field that is missing, leaving the later ones at 0. The
  // server's result is returned either way.
  if (msg.ReadInt64(Size) && msg.ReadInt32(Blocks)) msg.ReadDouble(Date);
  return msg.Header.Result;
}

bool TLink::DownloadBlock(const std::string& Path, std::int32_t BlockNo, void* Buffer,
                          std::int32_t BufferSize, std::int32_t& Length, std::int32_t Count) {
  TRequestStamp stamp(*this);
  Length = 0;
  if (!ValidBuffer(Buffer, BufferSize)) return false;
  TNetStream msg(rqDownloadBlock, true);
  msg.Header.Compressed = 1;
  msg.WriteText(Path);
  msg.WriteInt32(BlockNo);
  msg.WriteInt32(Count);
  if (!Exchange(msg)) return false;
  if (!msg.ReadInt32(Length)) return false;
  // The limit is for the whole reply, so with a Count above 1 the buffer must hold all the bytes
  // that come back together.
  if (Length <= 0 || Length > BufferSize) return false;
  return msg.ReadBlock(Buffer, Length);
}
