#pragma once
// A choice of one colour, as the colour of a variety in the silo displays
// is chosen: the sixteen standard colours by name, each with a swatch, and
// "Annen farge..." / "Other colour..." that asks for any colour. The value
// is a colour number as the records hold it: 0x00BBGGRR (red in the lowest
// byte); black (0) is the first item.

#include <QComboBox>

#include <cstdint>

class TColorBox : public QComboBox {
 public:
  explicit TColorBox(QWidget* Parent = nullptr);

  // The chosen colour number; 0 (black) when nothing is chosen.
  std::int32_t Selected() const;
  // Chooses a colour number; one that is not a standard colour gets an
  // item of its own (shown as #RRGGBB) before "Other colour...".
  void SetSelected(std::int32_t Colour);

  // The number of a colour and the colour of a number.
  static std::int32_t ColourNumber(const QColor& Colour);
  static QColor ColourOf(std::int32_t Number);

 private:
  // The item of a colour number; -1 when there is none.
  int IndexOf(std::int32_t Number) const;
  // Asks for any colour (the "Other colour..." item).
  void AskOther();

  int lastIndex_ = 0;
};
