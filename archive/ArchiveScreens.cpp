#include "archive/ArchiveScreens.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/DocAttach.h"
#include "archive/DocEdit.h"
#include "archive/DocMirror.h"
#include "archive/DocOversikt.h"
#include "archive/DocTree.h"
#include "archive/docgroup/DocGroupEdit.h"
#include "archive/MyDoc.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

namespace {

// The documents of a record: the owner's documents overview for a table that
// keeps its documents as an index, else the tree window at the owner's node,
// each 50 pixels right of and below the owner; the calling overview's line is
// fetched again when the window closes.
void OpenOwnerDocuments(TdbView& Table, TEntityWindow* Owner, std::int32_t Row,
                        const void* Record) {
  if (dbDoc == nullptr || Record == nullptr) return;
  if (!Table.DocsAsIndex) {
    OpenDocTreeForOwner(Table, Owner, Row, Record);
    return;
  }
  QWidget* owner = WindowWidget(Owner);
  auto* caller = dynamic_cast<TdBForm*>(owner);
  auto* form = new TDocIdxOversikt(owner, dbDoc, HeaderRecNo(Record), Table.DocKey, 0, "|||",
                                   caller, caller ? Row : -1);
  if (owner) form->move(owner->x() + 50, owner->y() + 50);
  form->show();
}

// The tree in node-picker mode, at StartFp when it is in the tree (and at
// Left/Top when Place): the chosen node's record number and text.
bool PickNode(QWidget* Owner, const std::string& Caption, std::int32_t StartFp, int Left,
              int Top, bool Place, std::int32_t& Fp, std::string& Text) {
  const std::optional<QPoint> at = Place ? std::optional<QPoint>(QPoint(Left, Top)) : std::nullopt;
  if (PickDocNode(Owner, Caption, Fp, Text, StartFp, at) == mrYes && Fp > 0) return true;
  Fp = 0;
  Text.clear();
  return false;
}

}  // namespace

void RegisterArchive() {
  // The forms of the document table.
  RegisterDocForms();
  // The document groups' form and overview.
  RegisterDocGroups();

  // Every table's documents button opens the archive, and the overviews
  // show it from now on.
  TdbView::DocumentsOpener().Set(OpenOwnerDocuments);
  SetOverviewDocumentsAvailable(true);

  // The pickers the document forms, the settings and the label designer
  // reach through their slots.
  DocNodePicker().Set([](QWidget* Owner, const std::string& Caption, int Left, int Top,
                         std::int32_t& NodeFp) {
    std::string text;
    return PickNode(Owner, Caption, 0, Left, Top, true, NodeFp, text);
  });
  DocDocumentPicker().Set([](QWidget* Owner, const std::string& Caption, int Left, int Top,
                             std::vector<std::int32_t>& DocFps) {
    DocFps.clear();
    std::vector<std::pair<std::int32_t, std::string>> chosen;
    (void)Left;
    (void)Top;
    if (PickDocuments(Owner, Caption, chosen) != mrYes) return false;
    for (const auto& c : chosen) DocFps.push_back(c.first);
    return !DocFps.empty();
  });
  DocumentPicker().Set([](QWidget* Owner, const std::string& Caption, std::int32_t StartFp,
                          std::int32_t& Fp, std::string& Title) {
    return PickNode(Owner, Caption, StartFp, 0, 0, false, Fp, Title);
  });

  // The screens of the menus and the command words.
  RegisterScreen("TDocOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (dbDoc == nullptr) return nullptr;
    return new TDocOversikt(Owner, dbDoc, a.ViewType, a.P1, a.P2, a.P3, a.P4, a.Text,
                            a.ViewNo > 0 ? a.ViewNo : 1);
  });
  RegisterScreen("TDocTreeView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (dbDoc == nullptr) return nullptr;
    auto* form = new TDocTreeView(Owner, dbDoc, a.ViewNo > 0 ? a.ViewNo : DocView::TreeNumber,
                                  a.P2, a.P3, a.P4, a.Text);
    if (a.Has("HideSearch")) form->HideSearchAndGroups();
    return form;
  });
  // The local mirror of the archive's stored files.
  RegisterScreen("TDocBackupDocs", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (dbDoc == nullptr) return nullptr;
    return new TDocBackupDocs(Owner, dbDoc);
  });
  // A document found by its title: the documents linked to it, read-only
  // when the command asks for it.
  RegisterScreen("TDocLinkOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (dbDoc == nullptr || a.P2 <= 0) return nullptr;
    auto* form = new TDocIdxOversikt(Owner, dbDoc, a.P2, dbDoc->DocKey, 0, "|||");
    if (a.Has("ReadOnly")) form->SetReadOnly(true);
    return form;
  });
}

void RegisterArchiveFormsForLayout() {
  RegisterDocFormsForLayout();
  RegisterDocTreeForms();
  RegisterDocAttachForms();
}
