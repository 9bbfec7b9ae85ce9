// The stand-in server's file requests: upgrade files (62, 63), file blocks
// (64-66) and the file service (72, 74-76), every path inside the data
// folder.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "standin/DocAccess.h"
#include "standin/PathGuard.h"
#include "standin/Server.h"

namespace fs = std::filesystem;

namespace {

// Uploads go up to 65,536 blocks of 32 KB (2 GB) per file.
constexpr std::int32_t kMaxUploadBlocks = 65536;

// With an error_code the check answers false for a missing or unreadable path instead of throwing,
// so callers need no separate existence test.
bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Answers -1 when the size cannot be read, so a caller can tell a failure from an empty file,
// whose size is 0.
std::int64_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

// Rounds up, so a part block at the end counts as a whole one: an empty file has 0 blocks, one of
// exactly kFileBlockSize bytes has 1, one byte more makes 2. A size of -1 from SizeOf comes out as
// 0 blocks.
std::int32_t BlockCount(std::int64_t size) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>((size + kFileBlockSize - 1) / kFileBlockSize, INT32_MAX));
}

// Block BlockNo of a file; false when it does not exist or lies beyond the
// end.
bool ReadBlockOf(const std::string& path, std::int32_t blockNo, std::string& data) {
  data.clear();
  if (blockNo < 0 || !IsRegularFile(path)) return false;
  const std::int64_t size = SizeOf(path);
  // Widened before the multiplication because readers put no upper limit on blockNo: with 32 KB
  // blocks, block 65536 would already start at 2^31, beyond a 32-bit integer.
  const std::int64_t offset = static_cast<std::int64_t>(blockNo) * kFileBlockSize;
  // An offset equal to the size is already past the end, so an empty file has no block 0 and a
  // file of exactly one block has no block 1.
  if (size < 0 || offset >= size) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  f.seekg(offset);
  // The last block is cut to what is left: of 40,000 bytes in 32,768-byte blocks, block 1 holds
  // 7,232.
  data.resize(static_cast<std::size_t>(std::min<std::int64_t>(kFileBlockSize, size - offset)));
  f.read(data.data(), static_cast<std::streamsize>(data.size()));
  // Keeps only the bytes really read, in case the file became shorter after its size was taken.
  data.resize(static_cast<std::size_t>(f.gcount()));
  return !data.empty();
}

}  // namespace

// An exception to the folder rights that FilePath asks for only after FileRefusal has given a
// reason. It covers reading by a logged-in user, never writing, and needs at least one character
// behind the separator.
bool TStandInServer::ReadsOwnStatement(TSession& s, const std::string& clientPath, bool write) {
  // "DOCS\" (or "DOCS/", any case) and a plain stored file's name.
  if (write || !s.LoggedIn || clientPath.size() <= 5 || UpperText(clientPath.substr(0, 4)) != "DOCS" ||
      (clientPath[4] != '\\' && clientPath[4] != '/'))
    return false;
  const TRegisteredTable* docs = TableOf(documentsTable_);
  return docs && ReadsOwnStatementFile(*NewContext(s, docs), clientPath.substr(5));
}

// Turns a client's path into a local one and checks the login's rights to it. The result is 1 with
// local filled, or a refusal code with local empty; most callers send that code on as the reply's
// result, so local may be used only after a 1.
std::int32_t TStandInServer::FilePath(TSession& s, const std::string& clientPath, bool write,
                                      std::string& local, bool upgrade) {
  local.clear();
  const std::int32_t code = ResolveDataPath(options_.DataFolder, clientPath, local);
  if (code != 1) {
    Log("connection " + std::to_string(s.Id) + ": path \"" + clientPath + "\" refused (" +
        std::to_string(code) + ")");
    local.clear();
    return code;
  }
  // Reads of upgrade files skip the rights, as there may be no login yet to hold any. The path has
  // still been through ResolveDataPath above.
  if (upgrade && !write) return 1;
  // The maker of a file of a per-login folder; an existing file without one
  // (made by the server) is no login's.
  std::int32_t madeBy = 0;
  // madeBy ends up as the maker's number, as 0 for a file that does not exist yet (or a folder
  // that keeps no makers), or as -1 for an existing file without a maker. FileRefusal can so tell
  // a new file from one that belongs to nobody.
  if (FolderRightsOf(clientPath).PerLogin) {
    std::error_code ec;
    madeBy = FileMadeBy(clientPath);
    if (madeBy == 0 && fs::exists(local, ec)) madeBy = -1;
  }
  if (const std::string why = FileRefusal(s.Rights, clientPath, write, madeBy);
      !why.empty() && !ReadsOwnStatement(s, clientPath, write)) {
    Log("connection " + std::to_string(s.Id) + ": " + (write ? "writing" : "reading") +
        " a file refused: " + why);
    local.clear();
    return kPathNotAllowed;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Upgrade files: named without folder, kept in UPGRADE/, readable before the
// login (an outdated client fetches them after its login was refused).

TReply TStandInServer::UpgradeInfo(TSession& s, TIn& in) {
  const std::string name = in.Text();
  TReply r;
  std::string local;
  // The name is tested as well as the path, since a blank name would point at the UPGRADE folder
  // itself. The tests run left to right, so local is looked at only once FilePath has filled it.
  const bool found = in.ok && FilePath(s, "UPGRADE\\" + name, false, local, true) == 1 &&
                     !TrimText(name).empty() && IsRegularFile(local);
  const std::int64_t size = found ? SizeOf(local) : 0;
  TFieldStream out;
  // This 32-bit size stops at INT32_MAX; the 8-byte size written last carries the full value for
  // larger files.
  out.WriteInt32(static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX)));
  out.WriteInt32(found ? BlockCount(size) : 0);
  out.WriteDouble(found ? FileModifiedTime(local) : -1.0);
  const std::int64_t size64 = size;
  out.WriteBlock(&size64, sizeof size64);
  r.Result = found ? 1 : 0;
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::UpgradeBlock(TSession& s, TIn& in) {
  const std::string name = in.Text();
  const std::int32_t blockNo = in.I32();
  TReply r;
  std::string local, data;
  TFieldStream out;
  // There is no login check here, as in UpgradeInfo. Whatever fails, the reply still carries a
  // length, then 0, so the client can read the body the same way each time.
  if (in.ok && !TrimText(name).empty() &&
      FilePath(s, "UPGRADE\\" + name, false, local, true) == 1 &&
      ReadBlockOf(local, blockNo, data)) {
    out.WriteInt32(static_cast<std::int32_t>(data.size()));
    out.WriteBlock(data.data(), static_cast<std::int64_t>(data.size()));
    r.Result = 1;
  } else {
    out.WriteInt32(0);
  }
  r.Body = out.Bytes();
  return r;
}

// ---------------------------------------------------------------------------
// File blocks of the main link and the file service

TReply TStandInServer::UploadBlock(TSession& s, TIn& in) {
  const std::string path = in.Text();
  const std::int32_t blockNo = in.I32();
  const double date = in.Dbl();
  const std::int32_t length = in.I32();
  // A block that is not written answers -1: to the upload a zero result
  // means the block was taken.
  TReply r;
  r.Result = -1;
  if (!in.ok || !s.LoggedIn) return r;
  // The length comes from the client, so it is held against the block size and the bytes really
  // left in the request before memory is set aside for it. The highest block number taken is
  // 65,535.
  if (length < 0 || length > kFileBlockSize || length > in.s.Remaining() || blockNo < 0 ||
      blockNo >= kMaxUploadBlocks)
    return r;
  std::string data(static_cast<std::size_t>(length), '\0');
  if (!in.s.ReadBlock(data.data(), length)) return r;
  std::string local;
  const std::int32_t code = FilePath(s, path, true, local);
  if (code != 1) {
    r.Result = code;
    return r;
  }
  std::error_code ec;
  if (fs::is_directory(local, ec)) return r;
  // The error code is not looked at: if the folder could not be made, opening the file below fails
  // and the block is answered with -1.
  fs::create_directories(fs::path(local).parent_path(), ec);
  const std::int64_t offset = static_cast<std::int64_t>(blockNo) * kFileBlockSize;
  // Block 0 starts the file afresh. Truncating it drops the old content, which would otherwise
  // remain behind a shorter new file.
  if (blockNo == 0) {
    std::ofstream f(local, std::ios::binary | std::ios::trunc);
    if (!f) return r;
    f.write(data.data(), length);
    if (!f) return r;
  } else {
    // Blocks come in order: a block may replace one already written or
    // follow the last, never leave a gap.
    const std::int64_t size = SizeOf(local);
    // With 32,768-byte blocks and a file of 32,768 bytes, block 1 (offset 32,768) is appended,
    // while block 2 (offset 65,536) is refused. A missing file has size -1, so an upload cannot
    // begin with a later block.
    if (size < 0 || offset > size) return r;
    // Opened for reading too, because opening for output alone would empty the file and lose the
    // earlier blocks.
    std::fstream f(local, std::ios::binary | std::ios::in | std::ios::out);
    if (!f) return r;
    f.seekp(offset);
    f.write(data.data(), length);
    if (!f) return r;
  }
  // Set after the streams above have gone out of scope, since their last write on closing would
  // change the modified time again. It is repeated for each block, as each one touches the file.
  SetFileDate(local, date);
  // The maker is recorded with the first block because the next one passes through FilePath again:
  // without it the file would exist with no maker and count as no login's.
  if (blockNo == 0 && FolderRightsOf(path).PerLogin && FileMadeBy(path) != s.UserFp)
    SetFileMadeBy(path, s.UserFp);
  r.Result = 1;
  return r;
}

TReply TStandInServer::FileInfo(TSession& s, TIn& in) {
  const std::string path = in.Text();
  TReply r;
  if (!in.ok || !s.LoggedIn) return r;
  std::string local;
  const std::int32_t code = FilePath(s, path, false, local);
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  if (code == 1 && IsRegularFile(local)) {
    size = SizeOf(local);
    blocks = BlockCount(size);
    date = FileModifiedTime(local);
    r.Result = 1;
  } else {
    // A permitted path without a regular file gives 0, a refused one its own code, so the client
    // can tell the two apart. The body follows in both cases, with zeros for size, blocks and
    // date.
    r.Result = code == 1 ? 0 : code;
  }
  TFieldStream out;
  out.WriteBlock(&size, sizeof size);
  out.WriteInt32(blocks);
  out.WriteDouble(date);
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::DownloadBlock(TSession& s, TIn& in) {
  const std::string path = in.Text();
  const std::int32_t blockNo = in.I32();
  in.I32();  // count of blocks: one in every call
  TReply r;
  TFieldStream out;
  std::string local, data;
  if (in.ok && s.LoggedIn) {
    const std::int32_t code = FilePath(s, path, false, local);
    if (code == 1 && ReadBlockOf(local, blockNo, data)) {
      out.WriteInt32(static_cast<std::int32_t>(data.size()));
      out.WriteBlock(data.data(), static_cast<std::int64_t>(data.size()));
      r.Result = 1;
    } else {
      out.WriteInt32(0);
      // As in FileInfo, 0 means the path was allowed but there is no such block, which includes a
      // number past the end; other codes are refusals.
      r.Result = code == 1 ? 0 : code;
    }
  } else {
    out.WriteInt32(0);
  }
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::ListDirectory(TSession& s, TIn& in) {
  const std::string path = in.Text();
  std::string mask = TrimText(in.Text());
  TReply r;
  std::string listing;
  if (in.ok && s.LoggedIn) {
    std::string local;
    std::int32_t code = ResolveDataPath(options_.DataFolder, path, local, true);
    // The folder's rights: a per-login folder lists each login's own files
    // to it, every file to those its rules let read all.
    const std::string inside = path + "\\*";
    // Set when the rules refuse the folder as a whole but the login's kind may read in a per-login
    // folder. The listing then goes ahead, and each file's maker is checked in the loop.
    bool ownFilesOnly = false;
    if (code == 1) {
      if (const std::string why = FileRefusal(s.Rights, inside, false, 0); !why.empty()) {
        const TFolderRights& folder = FolderRightsOf(inside);
        if (folder.PerLogin && (folder.ReadKinds & s.Rights.Kind) && s.Rights.LoggedIn) {
          ownFilesOnly = true;
        } else {
          Log("connection " + std::to_string(s.Id) + ": listing a folder refused: " + why);
          code = kPathNotAllowed;
        }
      }
    }
    // Trailing separators go, so that the maker is looked up under the folder, one separator and
    // the name, whether or not the client ended the path with a separator.
    std::string folderPath = path;
    while (!folderPath.empty() && (folderPath.back() == '\\' || folderPath.back() == '/'))
      folderPath.pop_back();
    std::error_code ec;
    if (code != 1) {
      r.Result = code;
    } else if (fs::is_directory(local, ec)) {
      if (mask.empty()) mask = "*.*";
      struct TEntry {
        std::string name;
        std::int64_t size;
        double date;
      };
      std::vector<TEntry> entries;
      // Stepping with increment(ec) keeps errors from throwing and sets ec anew, so a single entry
      // that could not be examined is skipped, while a failed step ends the list.
      for (fs::directory_iterator it(local, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The server's own files stay out of sight, wherever they lie.
        if (UpperText(name).rfind(UpperText(kServerFilePrefix), 0) == 0) continue;
        if (ownFilesOnly && FileMadeBy(folderPath + "\\" + name) != s.UserFp) continue;
        if (!FileMaskMatches(mask, name)) continue;
        entries.push_back({name, SizeOf(it->path().string()), FileModifiedTime(it->path().string())});
      }
      // A directory is read in no particular order; sorting on the upper-case name gives the
      // client a steady list that ignores case.
      std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        return UpperText(a.name) < UpperText(b.name);
      });
      listing = "AS2040¦Filnavn¦FileName¦¦\tJS0612¦Størrelse¦Size¦¦\tDF16¦Dato¦Date¦¦\r\n";
      for (const auto& e : entries)
        listing += e.name + "\t" + std::to_string(e.size) + "\t" + DateTimeText(true, e.date) +
                   "\r\n";
      r.Result = 1;
    }
  }
  // Converted before it is measured: the length sent must count the bytes on the wire, and a
  // character such as ø takes two bytes in UTF-8 but one in code page 1252. A refused or failed
  // listing goes out as length 0.
  const std::string bytes = Utf8ToCp1252(listing);
  TFieldStream out;
  out.WriteTextBytes(std::to_string(bytes.size()));
  out.WriteBlock(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::DeleteFile(TSession& s, TIn& in) {
  const std::string path = in.Text();
  TReply r;
  if (!in.ok || !s.LoggedIn) return r;
  std::string local;
  const std::int32_t code = FilePath(s, path, true, local);
  if (code != 1) {
    r.Result = code;
    return r;
  }
  std::error_code ec;
  // The regular-file test matters because fs::remove would also delete an empty folder.
  if (IsRegularFile(local) && fs::remove(local, ec)) {
    // Forgets the maker, or a later file of the same name would be taken as this one's maker's.
    if (FolderRightsOf(path).PerLogin) SetFileMadeBy(path, 0);
    Log(s.UserCode + " deleted the file " + path);
    r.Result = 1;
  }
  return r;
}

TReply TStandInServer::FileExists(TSession& s, TIn& in) {
  const std::string path = in.Text();
  TReply r;
  if (!in.ok || !s.LoggedIn) return r;
  std::string local;
  const std::int32_t code = FilePath(s, path, false, local);
  std::error_code ec;
  // Folders count as existing here, unlike in FileInfo, which accepts regular files only.
  r.Result = code != 1 ? code : fs::exists(local, ec) ? 1 : 0;
  return r;
}

TReply TStandInServer::RenameFile(TSession& s, TIn& in) {
  const std::string from = in.Text();
  const std::string to = in.Text();
  const std::uint8_t replace = in.U8();
  TReply r;
  if (!in.ok || !s.LoggedIn) return r;
  std::string localFrom, localTo;
  // Both ends need the right to write, since a move takes the file away from its old place. The
  // second path is checked only if the first passed, so the code returned is that of the first
  // refusal.
  std::int32_t code = FilePath(s, from, true, localFrom);
  if (code == 1) code = FilePath(s, to, true, localTo);
  if (code != 1) {
    r.Result = code;
    return r;
  }
  std::error_code ec;
  if (!IsRegularFile(localFrom)) return r;
  if (fs::exists(localTo, ec)) {
    // fs::rename replaces an existing target without asking, so the client's consent (exactly 1)
    // is tested beforehand, and a folder is never replaced.
    if (replace != 1 || !IsRegularFile(localTo)) return r;
  }
  fs::create_directories(fs::path(localTo).parent_path(), ec);
  fs::rename(localFrom, localTo, ec);
  if (ec) return r;
  // The file keeps its maker where folders keep makers.
  const std::int32_t maker = FileMadeBy(from);
  if (FolderRightsOf(from).PerLogin) SetFileMadeBy(from, 0);
  if (FolderRightsOf(to).PerLogin) SetFileMadeBy(to, maker > 0 ? maker : s.UserFp);
  Log(s.UserCode + " moved the file " + from + " to " + to);
  r.Result = 1;
  return r;
}

// ---------------------------------------------------------------------------
// Settings files of the server, in CONFIG/

bool TStandInServer::ReadConfigFile(const std::string& name, std::string& text,
                                    std::int32_t& code) {
  text.clear();
  // code tells the failures apart: kPathIllegalRelative for a name that is not a plain file name,
  // 0 for a file that is missing, too large or unreadable, and 1 once the text is read.
  code = 0;
  if (!IsPlainFileName(name)) {
    code = kPathIllegalRelative;
    return false;
  }
  std::string local;
  if (ResolveDataPath(options_.DataFolder, "CONFIG\\" + name, local) != 1 ||
      !IsRegularFile(local))
    return false;
  const std::int64_t size = SizeOf(local);
  // Checked before loading, so an oversized file is never read into memory.
  if (size < 0 || size > kMaxSettingsFileBytes) return false;
  std::string bytes;
  if (!LoadStrFromFile(local, bytes)) return false;
  text = Cp1252ToUtf8(bytes);
  code = 1;
  return true;
}

bool TStandInServer::WriteConfigFile(const std::string& name, const std::string& text) {
  if (!IsPlainFileName(name)) return false;
  const std::string bytes = Utf8ToCp1252(text);
  // The limit applies to the converted bytes, as they will lie on disk, and is the one
  // ReadConfigFile uses, so a file written here is not too large to be read back.
  if (static_cast<std::int64_t>(bytes.size()) > kMaxSettingsFileBytes) return false;
  std::string local;
  if (ResolveDataPath(options_.DataFolder, "CONFIG\\" + name, local) != 1) return false;
  std::error_code ec;
  fs::create_directories(fs::path(local).parent_path(), ec);
  if (fs::is_directory(local, ec)) return false;
  return ReplaceFileText(bytes, local);
}
