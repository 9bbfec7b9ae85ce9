#pragma once
// The staff module's part of the procedures: what the archive's document
// group form asks of it (redo, the mail to the employees who have a
// procedure, the check of to-do procedures by title) and the list of the
// employees of a group document.

#include <cstdint>

#include "ui/forms/udBForm.h"

// The employees who have one document of a group ("AnsattDocLink" list
// 1004/1001, parameters 1, group, document, 0): a double click opens the
// employee's edit form 50 pixels right of and below the list.
class TDocGroupShowUsageView : public TdBForm {
  Q_OBJECT
 public:
  TDocGroupShowUsageView(QWidget* Owner, std::int32_t GroupFp, std::int32_t DocFp);

  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
};

// Sets the group form's slots and registers "TDocGroupShowUsageView".
void RegisterProcedures();
