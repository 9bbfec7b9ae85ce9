#pragma once
// What the two crop graphs share (the tree-age graph TFruktAlderGraf and
// the production plan TFruktProdPlan): the choices of fruit kind, variety,
// sales organisation, use and growing; one producer or all; the chart; the
// copies to the clipboard (numbers as text, the chart as a picture), the
// printout and the PDF. The multi-system variants choose a department
// (packing house) in place of the sales organisation.

#include <cstdint>
#include <string>

#include "records/members/MedlemRecord.h"
#include "ui/forms/UMyLanForm.h"

class QGridLayout;
class QHBoxLayout;
class TChartWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyGroup;
class TMyLabel;
class TMyRadio;
class TPrint;

class TCropGraphForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Plan: the production plan's controls (area, correction, zero point)
  // in place of the age graph's.
  TCropGraphForm(QWidget* Owner, bool Plan);

  TMyGroup* GVelg;
  QGridLayout* VelgGrid;
  TMyLabel* LSalgsOrg;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyCheck* CKonsum;
  TMyCheck* CIndustri;
  TMyCheck* CKonvensjonell;  // "Ikke Økologisk" in the age graph
  TMyCheck* COkologisk;
  TMyGroup* GProdusent;
  TMyRadio* RAlle;
  TMyRadio* REinProdusent;
  TMyBitBtn* BtnTekst;
  TMyBitBtn* BtnBilde;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnPdf;
  TMyBitBtn* BtnClose;
  TChartWidget* Chart;

  // The producer given (its record number 0: none). A producer with a
  // record number is shown on "Ein produsent", which is chosen; then the
  // graph is drawn again.
  void SetProducer(const TMedlemRecord& Member);
  // The fruit kind and variety; then the graph is drawn again.
  void SetGroups(const std::string& Main, const std::string& Sub);
  // The producer held (record number 0: none).
  const TMedlemRecord& Producer() const { return producer_; }
  // The member record number the requests name: the producer's when "Ein
  // produsent" is chosen, else 0.
  std::int32_t RequestedMember() const;

  // The use and growing letters: "K" consumption, "I" industry, "S"
  // conventional, "E" organic, for the boxes ticked.
  std::string UseLetters() const;
  // The graph drawn again from the server.
  virtual void Refresh() = 0;
  // The numbers of the last drawing as text (the clipboard's text copy).
  virtual std::string NumericText() const = 0;
  // The title of the chart.
  std::string Title() const;
  // The printout of the chart: a landscape page with the page header and
  // the chart, to PdfFile when given, else to the preview; null when it
  // could not be made.
  TPrint* MakePrint(const std::string& PdfFile);

  // The department chosen (multi-system variants; 0: none).
  std::int32_t DepartmentFp() const { return departmentFp_; }

 protected:
  // A department chosen by the multi-system variants (record number 0:
  // every department); the graph is drawn again.
  void SetDepartment(std::int32_t Fp, const std::string& Name, std::uint32_t SystemId);
  const std::string& DepartmentName() const { return departmentName_; }

  // The text "member number last name first name" of the producer held.
  std::string ProducerText() const;
  // Shows the producer held on "Ein produsent" (its caption; the plain
  // caption when none is held).
  void ShowProducer();
  // The member search (producers): true and the producer held when one was
  // chosen; false (and the producer emptied) when cancelled.
  bool SearchProducer();
  // The " for ..." part of the title.
  std::string TitleFor() const;

  void Redraw();
  bool Building() const { return building_; }
  void DoneBuilding();
  // "Ein produsent" clicked; the age graph and the plan differ.
  virtual void OneProducerClicked() = 0;

  QHBoxLayout* TopRow;
  TMyGroup* GKopier;

  TMedlemRecord producer_{};
  std::string lastTitle_;

 private:
  bool building_ = true;
  std::int32_t departmentFp_ = 0;
  std::string departmentName_;
  std::uint32_t departmentSystem_ = 0;
};
