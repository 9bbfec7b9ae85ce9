#pragma once
// The product chooser "TMiddelSearch" as a screen, and the one way both
// treatment forms choose a product for a row through it.

#include <cstdint>
#include <string>

class QWidget;

// Registers the screen "TMiddelSearch" over the pesticide table: the
// screen arguments name the treatment type (P4, 0 every type), the product
// type (the view's text, blank every type), the search text (the option
// "SearchText=…") and the place; the register's own table stands in when
// the arguments name none.
void RegisterMiddelChooserScreens();

// The treatment forms' product choice for a row: the screen "TMiddelSearch"
// opens modally over Owner for the treatment type, with SearchText in its
// search box. Answers mrOk (1) with Fp the chosen product, 7 when the user
// asked to remove the product from the row, anything else when nothing was
// chosen (Fp then unchanged).
std::int32_t ChooseTreatmentProduct(QWidget* Owner, std::int32_t Type,
                                    const std::string& SearchText, std::int32_t& Fp);
