#pragma once
// "Oversikt bestillinger på fraktbrevdato": the order lines that go out on
// the waybills of one day, of one producer or of all. With a producer
// chosen the packer weighs each line on the crate scale ("Veie",
// "Levert"), types packed quantities straight into the list and prints the
// producer's packing note; for all producers a customer list and the
// summed item list can be printed.

#include <cstdint>
#include <string>

#include "foundation/entity/MyList.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/udBForm.h"

class TMyDate;
struct TScreenArgs;

class TProduserPlukkIhhtLeveringsdato : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1002;
  static constexpr std::int16_t AllView = 1024;       // every producer
  static constexpr std::int16_t ProducerView = 1025;  // one producer
  // The list's columns the form relies on.
  static constexpr std::int32_t WaybillColumn = 0;
  static constexpr std::int32_t ItemColumn = 3;
  static constexpr std::int32_t QuantityColumn = 4;
  static constexpr std::int32_t PackedColumn = 5;  // typed into with a producer chosen

  // P1 the list's first parameter, ProducerFp the producer (0: all), Day
  // the waybill day (0: today).
  TProduserPlukkIhhtLeveringsdato(QWidget* Owner, TdbView* Table, std::uint32_t P1,
                                  std::int32_t ProducerFp, std::int32_t Day);
  TProduserPlukkIhhtLeveringsdato(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem = nullptr;
  TMyDate* Date = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;
  TMyBitBtn* BtnVege = nullptr;        // "Veie"
  TMyBitBtn* BtnLever = nullptr;       // "Levert"
  TMyBitBtn* BtnPakkseddel = nullptr;  // "Pakkseddel"
  TMyBitBtn* BtnKundeliste = nullptr;  // "Kundeliste"
  TMyBitBtn* BtnVareliste = nullptr;   // "Vareliste"

  std::int32_t ProducerFp() const { return producer_.Header.RecNo; }
  const TMedlemRecord& Producer() const { return producer_; }
  // The list again for the day and producer.
  void Refresh();
  // The member search; the list of the member chosen (or of all).
  void EMedlemClick();
  // The selected line weighed on the crate scale; its packed quantity, kg
  // and "delivered by" stored.
  void BtnVegeClick();
  // The producer's packing note written to PAKKELISTE and shown; the PDF
  // file, empty when none was written.
  std::string BtnPakkseddelClick();
  // The customers of the listed orders, printed.
  void BtnKundelisteClick();
  // The chosen lines' (all lines' when none is chosen) quantities summed
  // per item, printed.
  void BtnVarelisteClick();
  // The item sums of the chosen lines (all when none): quantity, item name;
  // the item's record number as the line's number.
  void ItemSums(TStrFpList& Out);

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  std::string FilterText() override { return "P|"; }

 private:
  void BuildControls();
  void ShowButtons();
  void ShowProducer();
  // A typed packed quantity: stored with its kg; false (the old text kept)
  // when the text is no number or the order could not be saved.
  bool PackedTyped(std::int32_t Line, const std::string& Text);
  TMedlemRecord producer_{};
  std::uint32_t p1_ = 1;
  bool building_ = true;
};

// The screen "TProduserPlukkIhhtLeveringsdato".
void RegisterProduserPlukkScreen();
