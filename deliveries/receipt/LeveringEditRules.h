#pragma once
// What the parts of the goods-receipt form share: the read-only look of any
// of its controls, the texts of its messages.

#include <string>

class QWidget;

namespace leveringedit {

// Gives a control the editable or the read-only look (edits, masked
// fields, check boxes, lookups, memos, radio buttons and buttons; a group
// box: every control in it).
void SetEditableLook(QWidget* Control, bool Editable);
// Whether the control currently takes input (visible, enabled, not shown
// read-only).
bool TakesInput(const QWidget* Control);

// The messages of the save checks.
inline constexpr const char* kNumberExists = "Nummer eksisterar allerede";
inline constexpr const char* kNoMainGroup = "Frukt gruppe manglar";
inline constexpr const char* kNoVariety = "Frukt sort manglar";
inline constexpr const char* kNoClassification = "Klassifisering manglar";
inline constexpr const char* kNoUnit = "Enhet / Kasse manglar";
inline constexpr const char* kNoCrates = "Antall kassar manglar";
inline constexpr const char* kNoNumber = "Fylgjebrevnummer manglar";
inline constexpr const char* kNoQuality = "¦Du må velge kvalitet¦Select quality";
inline constexpr const char* kNoField = "¦Du må velge felt¦Select field";
inline constexpr const char* kNoOrganicField =
    "¦Du må velge felt for økologisk innlevering¦Select ecological field";
inline constexpr const char* kNoRejectReason =
    "¦Grunn for vraking mangler¦Rejected reason missing¦Grunn for vraking manglar¦¦";
inline constexpr const char* kBulkKgInStore =
    "¦Antall kg på lager stemmer ikke¦Kg in store is not correct¦Antall kg på lager stemmer ikkje";
inline constexpr const char* kCratesInStore =
    "¦Antall kasser fordelt på lager stemmer ikke¦Number of boxes in store is not correct"
    "¦Antall kassar på lager stemmer ikkje";
inline constexpr const char* kKgInStore =
    "¦Kg fordel på lager stemmer ikke¦Kg in store is not correct¦Kg fordelt på lager stemmer ikkje";
inline constexpr const char* kWeighedAboveCrates =
    " ¦kasser veid er større enn antall kasser¦boxes weighted is larger then number of boxes"
    "¦kassar vegd er større enn antall kassar¦¦";

}  // namespace leveringedit
