#pragma once
// The silo frame of the silo display (one silo: its lookup, rates, stacked
// layers and "Tøm silo") for the forms of the modules above the deliveries
// that embed it, such as the pallets made from a silo. The frame itself is
// in SiloDisplay.h; this header is Qt-free.
//
// The embedding form fills the frame itself (its own refresh of the silo's
// contents list) and listens to its two events: another silo chosen in the
// frame's lookup, and another content line at the bottom of the silo (the
// delivery the fruit is taken from now).

#include <cstdint>
#include <functional>
#include <string>

#include "deliveries/SiloDisplayCalc.h"

class QWidget;

class TSiloFrameHandle {
 public:
  virtual ~TSiloFrameHandle() = default;

  // The frame's widget (owned by the parent it was made in).
  virtual QWidget* Widget() const = 0;
  // The chosen silo's record number (0: none) and its text (the name the
  // lookup shows).
  virtual std::int32_t SiloFp() const = 0;
  virtual std::string SiloText() const = 0;
  // The chosen content line: the movement record number and its delivery
  // (0: none chosen since the silo was chosen).
  virtual std::int32_t ContentFp() const = 0;
  virtual std::int32_t ContentDeliveryFp() const = 0;
  // The content lines shown after the last refresh.
  virtual int ContentCount() const = 0;

  // Chooses the silo as the lookup does (0: none); OnSiloChanged follows.
  virtual void ChooseSilo(std::int32_t Fp, const std::string& Name) = 0;
  // One refresh: Clear, AddContentLine for each line of the silo (bottom
  // first), EndRefresh. The first line fires OnContentChosen when its
  // delivery is another than the one reported last.
  virtual void Clear() = 0;
  virtual void AddContentLine(const TSiloLayerLine& Line) = 0;
  virtual void EndRefresh() = 0;

  // Another silo was chosen: its record number (0: none) and name.
  std::function<void(std::int32_t SiloFp, const std::string& Name)> OnSiloChanged;
  // Another content line is at the bottom: its delivery, price-group name
  // and movement record number.
  std::function<void(std::int32_t DeliveryFp, const std::string& PriceGroupName,
                     std::int32_t MovementFp)>
      OnContentChosen;
};

// Whether the silo screens are captioned for temporary storages (the
// system settings grade into temporary storage and not into silos).
bool SiloScreensForTemporaryStorage();

// Makes a silo frame inside Parent (which owns and frees it) and gives its
// handle; the handle lives as long as the frame.
TSiloFrameHandle* CreateSiloFrame(QWidget* Parent);
