// The stand-in server's replication run: the other system is another
// stand-in's data folder on the same machine, named by the key
// "StandInPeerFolder" of this server's "Replication.cfg", which must lie
// inside the folder that this server's own settings file allows for peers
// (key "ReplicationPeerRoot" of "StandIn.cfg"; without it no peer is
// reached), so that a settings file written through the link cannot point
// the run at any folder of the machine. A run copies the
// records that changed since the last run both ways, one step per status
// poll through the six steps of a run:
//
//   2 connecting      opens the other system's database file
//   3 downloading     finds the records the other system changed
//   4 importing       writes them here
//   5 making files    finds the records changed here
//   6 uploading       writes them there
//   7 disconnecting   remembers what both systems now hold; closes
//
// A record counts as changed on a side when its bytes differ from what that
// record held after the last run (a fingerprint kept per table in the
// server's values). When both sides changed it, the later change date wins,
// and this system's record on the same date. Users, their login log and
// attached texts are not replicated. A stopped run keeps what it has moved; the next run
// finds the rest.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "standin/FunctionRegistry.h"
#include "standin/Jobs.h"
#include "standin/RecordHeader.h"
#include "standin/Store.h"
#include "standin/TableCatalog.h"

namespace fs = std::filesystem;

namespace {

// The other stand-in's database file inside its data folder.
constexpr const char* kPeerDatabaseFile = "StandIn.sqlite";
// The key of Replication.cfg that names the other system's data folder.
constexpr const char* kPeerFolderKey = "StandInPeerFolder";
// The key of the server's own settings that names the folder peers lie in.
constexpr const char* kPeerRootSetting = "ReplicationPeerRoot";

// True when Peer lies inside Root (both made canonical, links followed);
// never for an empty or relative root.
bool PeerInsideAllowedRoot(const std::string& Peer, const std::string& Root) {
  const std::string root = TrimText(Root);
  if (root.empty() || !fs::path(root).is_absolute()) return false;
  std::error_code ec;
  const fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  const fs::path p = fs::weakly_canonical(Peer, ec);
  if (ec) return false;
  auto ri = r.begin();
  auto pi = p.begin();
  for (; ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // a trailing separator
    if (pi == p.end() || *ri != *pi) return false;
  }
  return true;
}

std::uint64_t Fingerprint(std::string_view Bytes) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : Bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// The fingerprints of a table after the last run: "fp:hash;..." in one
// server value per table and peer.
using TPrints = std::map<std::int32_t, std::uint64_t>;

std::string PrintsKey(const std::string& Peer, const std::string& Table) {
  return "Replication|" + Peer + "|" + UpperText(Table);
}

TPrints LoadPrints(TFunctionContext& Context, const std::string& Key) {
  TPrints prints;
  std::string text = Context.Value(Key, "");
  while (!text.empty()) {
    std::string item = TakeField(text, U';');
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    try {
      prints[std::stoi(item.substr(0, colon))] = std::stoull(item.substr(colon + 1));
    } catch (...) {
    }
  }
  return prints;
}

void SavePrints(TFunctionContext& Context, const std::string& Key, const TPrints& Prints) {
  std::string text;
  for (const auto& [fp, h] : Prints) text += std::to_string(fp) + ":" + std::to_string(h) + ";";
  Context.PutValue(Key, text);
}

struct TMove {
  std::int32_t LocalTable = 0;
  std::int32_t PeerTable = 0;
  std::int32_t Fp = 0;
  std::string Bytes;
};

struct TPairedTable {
  std::string Name;
  std::int32_t LocalNo = 0;
  std::int32_t PeerNo = 0;
};

class TReplicationJob final : public TServerJob {
 public:
  std::string PeerFolder;
  std::int32_t Port = 0;
  std::int32_t Type = 0;

  std::unique_ptr<TStandInStore> Peer;
  std::vector<TPairedTable> Tables;
  std::vector<TMove> Pulls, Pushes;
  std::set<std::string> PullTables, PushTables;
  std::int32_t Imported = 0, Uploaded = 0;
  std::int64_t BytesDown = 0, BytesUp = 0;

  void Step(TFunctionContext& Context) override {
    switch (State) {
      case jsRunning: State = jsConnecting; Say("¦Kobler til¦Connecting¦Koplar til¦¦ " + PeerFolder); break;
      case jsConnecting: Connect(Context); break;
      case jsDownloading: Compare(Context); State = jsImporting; break;
      case jsImporting: Import(Context); State = jsMakingFiles; break;
      case jsMakingFiles:
        Say(std::to_string(PushTables.size()) + " ¦replikasjonsfiler laget¦replication files made¦¦");
        State = jsUploading;
        break;
      case jsUploading: Upload(Context); State = jsDisconnecting; break;
      case jsDisconnecting: Disconnect(Context); State = jsFinished; break;
      default: State = jsFinished; break;
    }
  }

  void Stopped(TFunctionContext&) override { Peer.reset(); }

  void Fill(TServerJobStatus& Status) const override {
    const auto pulled = static_cast<std::int32_t>(PullTables.size());
    const auto pushed = static_cast<std::int32_t>(PushTables.size());
    Status.ReplicationServer.set(PeerFolder);
    Status.Port = Port;
    Status.FilesToDownload = pulled;
    Status.FilesDownloaded = State > jsDownloading ? pulled : 0;
    Status.FilesToImport = pulled;
    Status.FilesImported = State > jsImporting ? pulled : 0;
    Status.FilesToUpload = pushed;
    Status.FilesUploaded = State > jsUploading ? pushed : 0;
    Status.ReplicationFilesMade = State > jsMakingFiles ? pushed : 0;
    Status.Replication.MbDownloaded = static_cast<double>(BytesDown) / 1e6;
    Status.Replication.MbUploaded = static_cast<double>(BytesUp) / 1e6;
    Status.Replication.SpeedDown = 0.0;
    Status.Replication.SpeedUp = 0.0;
  }

 private:
  std::string Key(const std::string& Table) const { return PrintsKey(PeerFolder, Table); }

  void Abort(const std::string& Line) {
    Say(Line);
    State = jsAborted;
    Peer.reset();
  }

  void Connect(TFunctionContext& Context) {
    const fs::path file = fs::path(PeerFolder) / kPeerDatabaseFile;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      Abort("¦Finner ikke replikasjonsserveren¦Replication server not found¦¦: " + PeerFolder);
      return;
    }
    Peer = std::make_unique<TStandInStore>();
    std::string error;
    if (!Peer->Open(file.string(), error)) {
      Abort("¦Kan ikke åpne¦Cannot open¦Kan ikkje opne¦¦ " + PeerFolder + ": " + error);
      return;
    }
    for (const TRegisteredTable& pt : Peer->LoadRegistry()) {
      if (UpperText(pt.Name) == UpperText(kUserTableName) ||
          UpperText(pt.Name) == UpperText(kTextTableName) ||
          UpperText(pt.Name) == UpperText(kUserLogTableName))
        continue;
      const std::int32_t no = Context.TableNumber(pt.Name);
      if (no <= 0 || Context.TableRecordSize(no) != pt.RecordSize) continue;
      Tables.push_back({pt.Name, no, pt.No});
    }
    Say("¦Tilkoblet¦Connected¦Kopla til¦¦");
    State = jsDownloading;
  }

  void Compare(TFunctionContext& Context) {
    for (const TPairedTable& t : Tables) {
      std::map<std::int32_t, std::string> mine, theirs;
      Context.ForEachRecord(t.LocalNo, [&](std::int32_t Fp, std::string_view R) {
        mine[Fp] = std::string(R);
        return true;
      });
      Peer->ForEachRecord(t.PeerNo, [&](std::int32_t Fp, std::string_view R) {
        theirs[Fp] = std::string(R);
        return true;
      });
      const TPrints prints = LoadPrints(Context, Key(t.Name));
      std::set<std::int32_t> fps;
      for (const auto& [fp, r] : mine) fps.insert(fp);
      for (const auto& [fp, r] : theirs) fps.insert(fp);
      for (std::int32_t fp : fps) {
        const auto m = mine.find(fp);
        const auto p = theirs.find(fp);
        const auto b = prints.find(fp);
        const bool hasMine = m != mine.end(), hasTheirs = p != theirs.end();
        if (hasMine && hasTheirs && m->second == p->second) continue;
        const bool changedMine =
            hasMine && (b == prints.end() || b->second != Fingerprint(m->second));
        const bool changedTheirs =
            hasTheirs && (b == prints.end() || b->second != Fingerprint(p->second));
        bool pull = false, push = false;
        if (changedTheirs && !changedMine)
          pull = true;
        else if (changedMine && !changedTheirs)
          push = true;
        else if (changedMine && changedTheirs) {
          const std::int32_t dm = ReadRecordHeader(m->second).ChangeDate;
          const std::int32_t dp = ReadRecordHeader(p->second).ChangeDate;
          (dp > dm ? pull : push) = true;
        }
        if (pull) {
          Pulls.push_back({t.LocalNo, t.PeerNo, fp, p->second});
          PullTables.insert(t.Name);
          BytesDown += static_cast<std::int64_t>(p->second.size());
        }
        if (push) {
          Pushes.push_back({t.LocalNo, t.PeerNo, fp, m->second});
          PushTables.insert(t.Name);
        }
      }
    }
    Say(std::to_string(Pulls.size()) + " ¦endrede poster hentet¦changed records fetched¦¦");
  }

  void Import(TFunctionContext& Context) {
    for (const TMove& mv : Pulls) {
      if (Context.StoreRecord(mv.LocalTable, mv.Fp, mv.Bytes) == mv.Fp)
        ++Imported;
      else
        Say("¦Kunne ikke skrive post¦Could not write record¦¦ " + std::to_string(mv.Fp));
    }
    Say(std::to_string(Imported) + " ¦poster importert¦records imported¦postar importerte¦¦");
  }

  void Upload(TFunctionContext&) {
    if (!Peer || !Peer->Begin()) {
      Abort("¦Kan ikke skrive til replikasjonsserveren¦Cannot write to the replication server¦¦");
      return;
    }
    for (const TMove& mv : Pushes) {
      if (!Peer->PutRecord(mv.PeerTable, mv.Fp, mv.Bytes)) {
        Peer->Rollback();
        Abort("¦Kan ikke skrive til replikasjonsserveren¦Cannot write to the replication server¦¦");
        return;
      }
      BytesUp += static_cast<std::int64_t>(mv.Bytes.size());
    }
    if (!Peer->Commit()) {
      Peer->Rollback();
      Abort("¦Kan ikke skrive til replikasjonsserveren¦Cannot write to the replication server¦¦");
      return;
    }
    Uploaded = static_cast<std::int32_t>(Pushes.size());
    Say(std::to_string(Uploaded) + " ¦poster sendt¦records sent¦postar sende¦¦");
  }

  // Remembers the records both systems hold alike now.
  void Disconnect(TFunctionContext& Context) {
    for (const TPairedTable& t : Tables) {
      std::map<std::int32_t, std::string> theirs;
      Peer->ForEachRecord(t.PeerNo, [&](std::int32_t Fp, std::string_view R) {
        theirs[Fp] = std::string(R);
        return true;
      });
      TPrints prints;
      Context.ForEachRecord(t.LocalNo, [&](std::int32_t Fp, std::string_view R) {
        const auto p = theirs.find(Fp);
        if (p != theirs.end() && p->second == R) prints[Fp] = Fingerprint(R);
        return true;
      });
      SavePrints(Context, Key(t.Name), prints);
    }
    Peer.reset();
    Say("¦Frakoblet¦Disconnected¦Kopla frå¦¦");
  }
};

}  // namespace

std::unique_ptr<TServerJob> MakeReplicationJob(TFunctionContext& Context, std::int32_t Type,
                                               const std::string& Options, std::string& Refusal) {
  (void)Options;
  const fs::path cfg = fs::path(Context.DataFolder()) / "CONFIG" / "Replication.cfg";
  std::error_code ec;
  if (!fs::is_regular_file(cfg, ec)) {
    Refusal = "¦Replikasjon er ikke satt opp¦Replication is not set up¦Replikasjon er ikkje sett opp¦¦";
    return nullptr;
  }
  TIniFile ini(cfg.string());
  const std::string peer = TrimText(ini.GetStr(kPeerFolderKey, ""));
  std::error_code e1, e2;
  if (peer.empty() || !fs::path(peer).is_absolute() ||
      fs::equivalent(peer, Context.DataFolder(), e1)) {
    Refusal = "¦Replikasjon er ikke satt opp¦Replication is not set up¦Replikasjon er ikkje sett opp¦¦";
    return nullptr;
  }
  if (!PeerInsideAllowedRoot(peer, Context.ServerSetting(kPeerRootSetting, ""))) {
    Context.Log("replication: the peer folder lies outside the server's ReplicationPeerRoot");
    Refusal = "¦Replikasjonsmappen er ikke tillatt på denne serveren¦The replication folder is not "
              "allowed on this server¦Replikasjonsmappa er ikkje tillaten på denne serveren¦¦";
    return nullptr;
  }
  auto job = std::make_unique<TReplicationJob>();
  job->PeerFolder = peer;
  job->Port = ini.GetInt("ServerPort", 5101);
  job->Type = Type;
  job->Say("¦Replikasjon¦Replication¦Replikasjon¦¦ " + std::to_string(Type) + ": " +
           ini.GetStr("ReplicateName" + std::to_string(Type), ""));
  return job;
}
