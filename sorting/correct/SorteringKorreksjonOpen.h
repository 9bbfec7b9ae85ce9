#pragma once
// Opening the sorting correction form (not modal) on the selected lines of a
// sorting list: the sorting overview and the sorting control view use it.

class QWidget;
class TLinkView;

// Opens the correction form on Grid's selected sortings (the first one
// loaded); null when nothing is selected or the first sorting cannot be read
// (the user has been told).
QWidget* OpenSorteringKorreksjon(QWidget* Owner, TLinkView* Grid);
