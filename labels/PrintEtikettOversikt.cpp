/*
 * Builds the list window for label layouts: both constructors end in the TdBForm base, which
 * receives the table and the view, and the body then adds the form name, the captions and the
 * print layouts.
 */
#include "labels/PrintEtikettOversikt.h"

#include "records/labels/PrintEtikettRecord.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// P1 goes on as the record mask and P2 to P4 as L1 to L3, so their order matters.
TPrintEtikettOversikt::TPrintEtikettOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TPrintEtikettOversikt(Owner, Args.Table, Args.ViewType ? Args.ViewType : PrintEtikettView::ListType,
                            Args.ViewNo ? Args.ViewNo : 1, Args.P1, Args.P2, Args.P3, Args.P4,
                            Args.Text) {}

TPrintEtikettOversikt::TPrintEtikettOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                                             std::int32_t L2, std::int32_t L3, const std::string& AStr)
    : TdBForm(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr) {
  SetFormName("TPrintEtikettOversikt");
  SetLanCaption(1, "Etiketter");
  SetLanCaption(2, "Labels");
  SetLanCaption(3, "Etiketter");
  View->PrintLayouts = "WEL";
}

#include "moc_PrintEtikettOversikt.cpp"
