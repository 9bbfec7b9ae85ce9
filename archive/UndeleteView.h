#pragma once
// TdbUndeleteView: the overview of the deleted records of a table (view
// type 104, record mask 2), read-only, with the button "Un-Delete" that
// makes the selected records active again (server function 1001 of the
// table). The database administration opens it; so does the document
// tree's parent chain.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TMyBitBtn;

class TdbUndeleteView : public TdBForm {
  Q_OBJECT
 public:
  TdbUndeleteView(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                  std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                  const std::string& Filter);

  TMyBitBtn* BtnUnDelete;

  // Each selected line's record made active again; the line of each the
  // server took shows the text the server returned (its record number
  // stays), the others stay as they were and are named in a message. The
  // number undeleted.
  std::int32_t BtnUnDeleteClick();
};

class TdbDoc;

// TDocParentView: the parent chain of a document or node, one line per
// record from it up to the top node, with the button "Aktiver" that makes
// the chosen line's record active again.
class TDocParentView : public TdBForm {
  Q_OBJECT
 public:
  TDocParentView(QWidget* Owner, TdbDoc* Table, std::int32_t Fp);

  TMyBitBtn* BtnAktiver;

  // Exactly one line chosen: its record read with lock, its active bit set
  // and saved; the line shows what the server returns. True when saved.
  bool BtnAktiverClick();
};

