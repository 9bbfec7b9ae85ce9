#pragma once
// The sales graph (TBestillingKrGraf): the kroner delivered on orders week
// by week, one line a year, for every customer or one, for an item main
// group and sub group, per week or accumulated over the year. The numbers
// copy to the clipboard as tab-separated text, the chart as a picture; it
// prints, and "Lag PDF" makes a landscape page with the chart. A click on a
// year's line opens that year's orders.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TChartWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TPrint;

// The kroner of weeks 1 to 53 of Year for the member number MemberNo (0:
// every customer) and the item groups, as the server sums them; false (and
// all zero) when the server did not answer.
bool SalgKrPerWeek(std::int32_t Year, std::int32_t MemberNo, const std::string& MainGroup,
                   const std::string& SubGroup, std::vector<double>& Weeks);

class TBestillingKrGraf : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TBestillingKrGraf(QWidget* Owner);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* EMedlem;
  QComboBox* ComboYear1;
  QComboBox* ComboYear2;
  QComboBox* ComboWeek1;
  QComboBox* ComboWeek2;
  TMyCheck* CAccumulert;
  TChartWidget* Chart1;
  TMyBitBtn* BtnCopyClipBoardText;
  TMyBitBtn* BtnCopyClipBoardBMP;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnPDF;
  TMyBitBtn* BtnClose;

  // The graph drawn again from the server.
  void FKChanged();
  // The customer chosen in the member search (not for an own login).
  void EMedlemClick();
  // The customer taken: 0 for every customer.
  void SetCustomer(std::int32_t MemberFp);
  // The order overview of a year's line; null when nothing opens.
  QWidget* Chart1ClickSeries(int Series);
  // "Lag PDF": the preview of a landscape page with the standard header
  // and the chart (to PdfFile instead when given); null when it could not
  // be made.
  TPrint* MakePdf(const std::string& PdfFile);
  // The clipboard text of the last drawing.
  const std::string& ClipboardText() const { return text_; }
  std::int32_t CustomerNo() const { return memberNo_; }

 private:
  std::int32_t memberNo_ = 0;
  std::int32_t memberFp_ = 0;
  std::string memberName_;
  std::string text_;
  bool ownLogin_ = false;
  bool building_ = true;
};

// Registers "TBestillingKrGraf"; part of RegisterSalesScreens.
void RegisterBestillingKrGraf();
