#pragma once
// The shared code lists: the small codes that records store for a kind, type,
// state or class, and their triple-language texts. Each list routine takes
// the language number (1 bokmål, 2 English, 3 nynorsk) and the code and
// returns the text picked for that language; a code without an entry gives
// the list's fallback (the empty text unless stated). Combo fillers add a
// list's entries in code order from code 0, so an entry's index is its code.

#include <cstdint>
#include <string>

// A combo box as the code lists see it; the user interface implements it on
// its combo control.
class TCodeCombo {
 public:
  virtual ~TCodeCombo() = default;
  virtual void Clear() = 0;
  virtual void AddItem(const std::string& text) = 0;
  virtual int ItemCount() const = 0;
  virtual void SetItemIndex(int index) = 0;
};

// --- Sorting classes -------------------------------------------------------
// A graded lot has 13 classes: 1-4 consumption, 5-8 regulated, 9-12 press,
// 13 discard. Classes 1-3 and 5-7 are quality class 1, 4 and 8 quality
// class 2.

bool IsKlasse1(std::int32_t Class);
bool IsKlasse2(std::int32_t Class);
bool IsPressKlasse(std::int32_t Class);
bool IsPressOrUtkast(std::int32_t Class);
std::string KlasseGroupText(std::uint16_t Lang, std::int32_t Class);
// Not language-dependent: "Konsum 1 (Kl1)" ... "Utkast", else "Unknown".
std::string SorteringKlasseName(std::int32_t Class);
// Not language-dependent: "S1".."S4", "R1".."R4", "F1".."F4", "Utkast",
// else "Unknown".
std::string SorteringKlasseCode(std::int32_t Class);

// --- Check errors ----------------------------------------------------------

// Sorting-check errors 0-26. Each text begins with a number label of its
// own, which for codes 15-21 differs from the code.
std::string SorteringErrorText(std::uint16_t Lang, std::int32_t Code);
// Delivery-check errors 0-35.
std::string LeveringErrorText(std::uint16_t Lang, std::int32_t Code);

// --- Fields and spraying ---------------------------------------------------

// Spraying job types 0-12; any other type gives "UNKNOWN Spraying Type".
std::string SprayTypeText(std::uint16_t Lang, std::int32_t Type);
// 1000 for job types 1 and 5-8, else 1: a treatment's amount is divided by it.
std::int32_t SprayTypeAmountDivisor(std::int32_t Type);
// The spraying groups ALL, Spraying, Weeding, Fertilizing, Pollination,
// Root cutting.
void FillSprayGroupCombo(std::uint16_t Lang, TCodeCombo& Combo);
// Compass directions 1-8 (note the argument order).
std::string CompassDirText(std::int32_t Dir, std::uint16_t Lang);
// Plot practices 0-4: pruning advice and spraying advice share the list.
std::string PruningAdviceText(std::uint16_t Lang, std::int32_t Code);
std::string SprayingAdviceText(std::uint16_t Lang, std::int32_t Code);
// Spraying equipment 0-5.
std::string SprayEquipmentText(std::uint16_t Lang, std::int32_t Code);
// Cover systems 0-6.
std::string CoverTypeText(std::uint16_t Lang, std::int32_t Code);
// Production types 0-2; the filler adds codes 0-2.
std::string ProductionTypeText(std::uint16_t Lang, std::int32_t Code);
void FillProductionTypeCombo(std::uint16_t Lang, TCodeCombo& Combo);

// --- Deliveries, pallets, orders, payments ---------------------------------

// Quality grades 0-3.
std::string QualityGradeText(std::uint16_t Lang, std::int32_t Code);
// Pallet types 0-5; the filler adds codes 0-5.
std::string PalleTypeText(std::uint16_t Lang, std::int32_t Code);
void FillPalleTypeCombo(std::uint16_t Lang, TCodeCombo& Combo);
// Selects the sales organisation's default pallet type (its value from the
// sales-organisation code table) in a pallet-type combo when it is 1-5 and
// below the combo's item count; otherwise the selection stays.
void SelectSalgsOrgPalleType(TCodeCombo& Combo, std::int32_t SalgsOrgPalleTypeValue);
// Order kinds 1-4 (plain texts), else "UNKNOWN BestillingsStatus".
std::string BestillingTypeText(std::int32_t Kind);
// Payment means on invoices: 0 "GIRO", 1 "KONTANT", 2 "KORT", else "???".
std::string PaymentKindText(std::int32_t Kind);
// Payment types of grower payments 0-6.
std::string PaymentTypeText(std::uint16_t Lang, std::int32_t Type);

// --- Staff -----------------------------------------------------------------

// Work-period types 0-8.
std::string WorkTypeText(std::uint16_t Lang, std::int32_t Type);

// When set (by the system settings), requirement kind 2 reads "Rederi
// spesifikk" (shipping company) instead of "Firma spesifikk". Off at start.
extern bool ShippingCompany;
// Certificate requirement kinds 0-3; Text is the picked text; true when it
// is longer than one character.
bool SertKravText(std::uint16_t Lang, std::int32_t Kind, std::string& Text);
// Employee states 0-7.
std::string AnsattStatusText(std::uint16_t Lang, std::int32_t Code);
// Employment types 0-6.
std::string AnsattTypeText(std::uint16_t Lang, std::int32_t Code);
// Next-of-kin relations 1-6; code 0 gives a single blank.
std::string RelationText(std::uint16_t Lang, std::int32_t Kind);
