#pragma once
// The grower-analysis table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "records/fields/GrenvaktaRecord.h"
#include "foundation/entity/dBView.h"

// What an analysis takes over from its producer's member record.
struct TGrenvaktaProducer {
  std::int32_t MedlemFp = 0;
  std::int32_t MedlemsNr = 0;
  std::string Navn;     // last name, a blank, first name
  std::string Adresse;  // postal address
  std::string Mobil;
};

// Grower analyses of table "Grenvakta".
class TdBGrenvakta : public TdbView {
 public:
  explicit TdBGrenvakta(TEntityWindow* Owner = nullptr);

  // The base initialisation; created := now, created-by := the current
  // user's name (at most 40 characters).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;

  // The record number of the member's analysis; false when there is none
  // or the request fails.
  bool FindFpByMedlem(std::int32_t MedlemFp, std::int32_t& Fp);

  // Opens the producer's analysis: read with lock when the producer has
  // one, otherwise a new record filled from the producer's data; its edit
  // form at (Left, Top), owned by Owner. The form, or null when none could
  // be opened (the record is locked elsewhere, or no form is made).
  TRecordEditForm* OpenForProducer(TEntityWindow* Owner, const TGrenvaktaProducer& Producer,
                                   std::int32_t Left, std::int32_t Top);
};

// The program's table objects.
extern TdBGrenvakta* dBGrenvakta;
