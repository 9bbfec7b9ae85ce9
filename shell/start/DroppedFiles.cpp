/*
 * Decides from a file's name and the user's level what a dropped file is, asks the user where a
 * question belongs to it, and passes it to the handler registered for that kind. The file names
 * come as one text, one name per line, and are handled in order. The question callback and the
 * handlers are held in single shared objects that other code fills in; where nothing is set, a
 * standard dialog or a "not available" message takes their place.
 */
#include "shell/start/DroppedFiles.h"

#include <sstream>

#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "records/shell/MyUser.h"
#include "ui/forms/Felles1.h"

namespace {

TDroppedFileAsk& Ask() {
  static TDroppedFileAsk ask;
  return ask;
}

bool AskYesNo(QWidget* MainForm, const std::string& Question) {
  // A callback that has been set replaces the dialog entirely; setting an empty one brings the
  // dialog back.
  if (Ask()) return Ask()(MainForm, Question);
  return LanMessageDlg(MainForm, Question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

constexpr const char* kNotAvailable =
    "¦Import av denne filen er ikke tilgjengelig i denne installasjonen ennå¦"
    "Importing this file is not available in this installation yet¦"
    "Import av denne fila er ikkje tilgjengeleg i denne installasjonen enno¦¦";
constexpr const char* kNoRestoreRight =
    "¦Du har ikke tilgang til å gjenopprette tabeller¦You have no access to restore tables¦"
    "Du har ikkje tilgang til å gjenopprette tabellar¦¦";

}  // namespace

TDroppedFileAction DroppedFileAction(const std::string& Name, std::int32_t Level) {
  // The tests overlap and the first match wins, so their order matters. At level 7
  // "SV-Ordre12.txt" is an own order file and not packing data, and "ordre.XML" is imported as an
  // order and not restored. At level 6 the three imports are skipped and a plain ".txt" name gives
  // None.
  const bool importer = Level > 6;
  if (importer && HasText("SV-Ordre", Name))
    return {TDroppedFileKind::OwnOrderFile, "Importer Solvenar ordre"};
  if (importer && HasText("ordre", Name))
    return {TDroppedFileKind::ForeignOrderFile, "Importer ordre"};
  if (importer && HasText(".txt", Name))
    return {TDroppedFileKind::PackingData, "Importer pakkedata"};
  // The question is empty here, so HandleDroppedFiles goes on to the restore handler or the
  // refusal without asking.
  if (HasText(".XML", Name))
    return {LevelMayRestore(Level) ? TDroppedFileKind::Restore
                                   : TDroppedFileKind::RestoreNotAllowed,
            ""};
  return {};
}

std::vector<std::string> DroppedFileNames(const std::string& Files) {
  std::vector<std::string> names;
  std::istringstream in(Files);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StrNotBlank(line)) names.push_back(line);
  }
  return names;
}

TDroppedFileHandlers& DroppedFileHandlers() {
  // One set for the whole program, returned by reference so that a handler assigned here is the
  // one HandleDroppedFiles calls.
  static TDroppedFileHandlers handlers;
  return handlers;
}

void SetDroppedFileAsk(TDroppedFileAsk A) { Ask() = std::move(A); }

std::vector<TDroppedFileKind> HandleDroppedFiles(QWidget* MainForm, const std::string& Files,
                                                 std::int32_t Level) {
  // Collects the kinds that were acted on, in file order. Ignored files and those the user
  // declined are left out, while a refused restore is included.
  std::vector<TDroppedFileKind> done;
  for (const std::string& name : DroppedFileNames(Files)) {
    const TDroppedFileAction action = DroppedFileAction(name, Level);
    if (action.Kind == TDroppedFileKind::None) continue;  // not ours: ignored silently
    if (action.Kind == TDroppedFileKind::RestoreNotAllowed) {
      LanMessageDlg(MainForm, kNoRestoreRight, TMsgDlgType::Warning, mbOK);
      done.push_back(action.Kind);
      continue;
    }
    if (!action.Question.empty() && !AskYesNo(MainForm, action.Question)) continue;
    const TDroppedFileHandlers& h = DroppedFileHandlers();
    const TDroppedFileHandler* handler = nullptr;
    switch (action.Kind) {
      case TDroppedFileKind::OwnOrderFile: handler = &h.ImportOrderFile; break;
      case TDroppedFileKind::ForeignOrderFile: handler = &h.ImportForeignOrderFile; break;
      case TDroppedFileKind::PackingData: handler = &h.ImportSortingFile; break;
      case TDroppedFileKind::Restore: handler = &h.Restore; break;
      default: break;
    }
    // Both the pointer and the function it points to are tested, because a handler that was never
    // assigned is empty and calling it would throw.
    if (handler != nullptr && *handler) (*handler)(MainForm, name);
    else LanMessageDlg(MainForm, std::string(kNotAvailable) + "\n" + name,
                       TMsgDlgType::Information, mbOK);
    // Recorded also when no handler was set and only the message was shown.
    done.push_back(action.Kind);
  }
  return done;
}
