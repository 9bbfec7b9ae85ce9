#pragma once
// The makers of a table class's own edit form and overview. A table class
// creates no forms itself: its module's registration routine
// (Register<Module>() in the module's *Screens.h) sets these slots with the
// module's forms, and the table's CreateEditForm and CreateOverviewForm
// call them. A maker that no registration set logs the wiring mistake and
// tells the user that the form is not available (HookSlot.h).
//
// A table class states its forms in one line by deriving from one of the
// templates below instead of TdbView:
//
//   class TdBSilo : public TTableForms<TdBSilo, "TdBSilo"> { ... };
//       an edit form and an overview, each made by its slot
//       (TdBSilo::EditFormMaker(), TdBSilo::OverviewMaker());
//   class TdBPalle : public TTableEditForm<TdBPalle, "TdBPalle"> { ... };
//       an edit form made by its slot; the overview is the plain one;
//   class TdBVare : public TTableForms<TdBVare, "TdBVare", TUnsetForms::Plain>
//       while no module has set a slot, the plain edit form or overview of
//       every table serves instead of the wiring message.
//
// The name is the class's own: the log names the slots by it
// ("TdBSilo::EditFormMaker"). The table's constructor names the template as
// its base (": TTableForms(Owner, ...)"); a table that does more when a form
// is made overrides CreateEditForm and calls the template's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"

class TEntityWindow;
class TLinkView;
class TRecordEditForm;
class TEntityViewForm;

// The edit form of a record of Table, not shown (as CreateEditForm).
template <class TTable>
using TEditFormMakerSlot =
    THookSlot<TRecordEditForm*(TEntityWindow* Owner, TLinkView* View, TTable* Table,
                               std::int16_t TableNo, void* Record, const std::string& Caption)>;

// The overview of Table with these request values, not shown (as
// CreateOverviewForm).
template <class TTable>
using TOverviewMakerSlot = THookSlot<TEntityViewForm*(
    TEntityWindow* Owner, TTable* Table, std::int16_t ViewType, std::uint32_t RecMask,
    std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& Filter)>;

// What a table makes while no module has set its form's slot.
enum class TUnsetForms {
  Report,  // nothing: the wiring mistake is logged and the user told
  Plain,   // the plain edit form or overview every table has
};

// A table class's name as a template argument ("TdBSilo").
template <std::size_t N>
struct TTableClassName {
  char Text[N]{};
  constexpr TTableClassName(const char (&Name)[N]) { std::copy_n(Name, N, Text); }
};

// The name of a slot, "<class>::<slot>", made when compiling.
template <std::size_t N, std::size_t M>
struct TSlotName {
  char Text[N + M - 1]{};
};
template <std::size_t N, std::size_t M>
constexpr TSlotName<N, M> SlotName(const char (&Class)[N], const char (&Slot)[M]) {
  TSlotName<N, M> out;
  std::copy_n(Class, N - 1, out.Text);
  std::copy_n(Slot, M, out.Text + N - 1);
  return out;
}

// A table whose edit form its module makes (see the file comment).
template <class TTable, TTableClassName Name, TUnsetForms Unset = TUnsetForms::Report>
class TTableEditForm : public TdbView {
 public:
  using TdbView::TdbView;

  static TEditFormMakerSlot<TTable>& EditFormMaker() {
    static constexpr auto name = SlotName(Name.Text, "::EditFormMaker");
    static TEditFormMakerSlot<TTable> slot(name.Text);
    return slot;
  }

  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override {
    if (Unset == TUnsetForms::Plain && !EditFormMaker().IsSet())
      return TdbView::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
    return EditFormMaker()(Owner, View, static_cast<TTable*>(this), TableNo, Record, Caption);
  }
};

// A table whose edit form and overview its module makes (see the file
// comment).
template <class TTable, TTableClassName Name, TUnsetForms Unset = TUnsetForms::Report>
class TTableForms : public TTableEditForm<TTable, Name, Unset> {
 public:
  using TTableEditForm<TTable, Name, Unset>::TTableEditForm;

  static TOverviewMakerSlot<TTable>& OverviewMaker() {
    static constexpr auto name = SlotName(Name.Text, "::OverviewMaker");
    static TOverviewMakerSlot<TTable> slot(name.Text);
    return slot;
  }

  TEntityViewForm* CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                      std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                      std::int32_t L3, const std::string& Filter) override {
    if (Unset == TUnsetForms::Plain && !OverviewMaker().IsSet())
      return TdbView::CreateOverviewForm(Owner, ViewType, RecMask, L1, L2, L3, Filter);
    return OverviewMaker()(Owner, static_cast<TTable*>(this), ViewType, RecMask, L1, L2, L3,
                           Filter);
  }
};
