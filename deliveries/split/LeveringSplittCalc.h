#pragma once
// Dividing a producer's deliveries and their sortings among up to four
// producers by percentage, and the figures of the kg control: rules over
// the records alone, without a screen.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/sorting/SorteringRecord.h"

// The producers a split goes to (slots 1-4; record number 0: empty slot).
struct TSplitProducer {
  std::int32_t MedlemFp = 0;
  std::int32_t MedlemNr = 0;
  std::string Navn;     // last name, a blank and first name
  double Share = 0;     // percent
};
using TSplitProducers = std::array<TSplitProducer, 4>;

// Why a conversion may not start; Ok when it may.
enum class TSplitRefusal { Ok, SumNot100, EmptySlotWithShare, NoProducer };
// The shares must sum to 100 within 0.05; a share above 0 must stand on a
// slot that holds a producer; at least one slot must hold a producer.
TSplitRefusal CheckSplitShares(const TSplitProducers& Producers);

// A copy of the source delivery for one producer: the member's name and
// numbers, record number 0 and the quantities scaled by the producer's
// share (counts rounded to the nearest, halves to even; weighed crates
// rounded up); the field entries cleared. A copy of a delivery in store
// stays in store (its rows are the source's share); a copy of a delivery
// booked out is booked out on the same date.
void SplitLeveringFor(const TLeveringRecord& Source, const TSplitProducer& Producer,
                      TLeveringRecord& Copy);
// The note of a copy: the source's number and the share it took, then the
// source's note (255), so that a copy keeping the source's number is told
// apart from the source where lists show the note.
std::string SplitCopyNote(std::uint16_t Lan, const TLeveringRecord& Source,
                          const TSplitProducer& Producer);
// The source delivery's quantities set to 0 after its copies were saved,
// and booked out without a date.
void ZeroSplitLevering(TLeveringRecord& Levering);

// A copy of a sorting for one producer, its delivery entries linked to the
// producer's new delivery (record number and delivery number).
void SplitSorteringFor(const TSorteringRecord& Source, const TSplitProducer& Producer,
                       std::int32_t NewLevFp, std::int32_t NewLevNr, TSorteringRecord& Copy);
void ZeroSplitSortering(TSorteringRecord& Sortering);

// The member numbers the note names: slots 1 and 2 always, slots 3 and 4
// when they hold a producer, separated by ",".
std::string SplitMemberNumbers(const TSplitProducers& Producers);
// The note line put before a source delivery's note (language Lan), then
// "\r\n" and the old note (the whole cut to 255 characters by the record).
std::string SplitLeveringNote(std::uint16_t Lan, const TLeveringRecord& Source,
                              const TSplitProducers& Producers);
std::string SplitSorteringNote(std::uint16_t Lan, const TSorteringRecord& Source,
                               const TSplitProducers& Producers);

// The doubles of the delivery record that the split scales but that carry
// no name of their own: crates not yet received (1446) and the two at 1724
// and 1732.
double LeveringIkkeMottatt(const TLeveringRecord& Levering);
void SetLeveringIkkeMottatt(TLeveringRecord& Levering, double Value);
double LeveringDouble1724(const TLeveringRecord& Levering, int Index);  // Index 0 or 1
void SetLeveringDouble1724(TLeveringRecord& Levering, int Index, double Value);

// The kg control's comparison of one figure with its base: the difference
// in kg and in percent of the base (999 with the base's sign when the base
// is 0, 0 when the difference is below 0.01).
struct TKgAvvik {
  double Kg = 0;
  double Prosent = 0;
};
TKgAvvik KgAvvik(double Figure, double Base);
