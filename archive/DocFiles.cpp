#include "archive/DocFiles.h"

#include "archive/UpDownLoad.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/WorkFolder.h"

std::string PlainDocFileName(std::string_view LocalName) {
  if (LocalName.find('\0') != std::string_view::npos) return {};
  const std::size_t cut = LocalName.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? LocalName : LocalName.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return std::string(name);
}

bool DocLocalPath(std::string_view LocalName, std::string& Path, std::string& Message) {
  Path.clear();
  Message.clear();
  const std::string name = PlainDocFileName(LocalName);
  if (name.empty() || !LocalFileInFolder(LocalPath("DOC"), name, Path)) {
    Path.clear();
    Message = LanString(CurrentLan,
                        "¦Dokumentet har ikke noe gyldig filnavn¦The document has no valid file "
                        "name¦Dokumentet har ikkje noko gyldig filnamn¦¦") +
              ": \"" + std::string(LocalName.substr(0, LocalName.find('\0'))) + "\"";
    return false;
  }
  return true;
}
