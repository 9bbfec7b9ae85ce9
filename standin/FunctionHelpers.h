#pragma once
// Small helpers the stand-in's table functions share: how codes compare,
// how a bar-separated filter is split, and who the session is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TFunctionContext;

// A code as it is compared: trimmed and in capitals.
std::string CodeKey(const std::string& Code);

// The first Count fields of a text separated by "|" (missing ones empty).
std::vector<std::string> BarFields(std::string Text, std::size_t Count);

// Whether the session is a member's or a customer's own login.
bool IsOwnMemberLogin(TFunctionContext& c);

// Whether the plot (0: none) belongs to the member of the session's login.
bool IsOwnPlot(TFunctionContext& c, std::int32_t PlotFp);

// The number after Number in a series of whole numbers (record numbers,
// invoice, pallet or batch numbers); false, and Next as it was, when Number
// is the largest a number can be.
bool NumberAfter(std::int32_t Number, std::int32_t& Next);

// "No free numbers", in the session's language.
std::string NoFreeNumbers(TFunctionContext& c);
