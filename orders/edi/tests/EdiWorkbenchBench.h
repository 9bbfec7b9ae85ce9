#pragma once
// A small workbench of the tests of the exchange steps: it records what the
// steps write to its notes and do to its list (lines inserted, replaced,
// selected), and answers with what a test sets (the debug answers, the
// test panel's text, a PDF file for the import's report). Its list holds
// the lines the steps inserted and those a test adds; its column 1 is the
// line's order number as stored.

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiWorkbenchSteps.h"

namespace testsupport {

class TRecordingBench : public TEdiWorkbench {
 public:
  // Made at the first question: the application exists by then.
  QWidget* Window() override {
    if (!window) window = std::make_unique<QWidget>();
    return window.get();
  }
  void AddMessage(const QString& Text) override {
    notes.push_back(LanString(CurrentLan, Text.toStdString()));
  }
  std::vector<std::int32_t> SelectedLines() const override { return selected; }
  void UnselectAll() override { selected.clear(); }
  bool DebugSkipConnection() const override { return debug; }
  void RefreshList() override { ++refreshed; }
  std::int32_t CurrentLine() const override { return current ? current : TEdiWorkbench::CurrentLine(); }
  std::vector<std::int32_t> SelectMatching(int Column, const QString& Text) override {
    selected.clear();
    const std::string wanted = UpperText(Text.toStdString());
    for (std::int32_t fp : lines) {
      auto r = std::make_unique<TEDIItemRecord>();
      if (Column == 1 && dBEDIItem && dBEDIItem->GetActiveRecord(fp, r.get()) &&
          UpperText(TrimText(r->OrderNo.get())) == UpperText(TrimText(wanted)))
        selected.push_back(fp);
    }
    return selected;
  }
  void SelectOnly(std::int32_t Fp) override {
    selected = {Fp};
    current = Fp;
  }
  void InsertLine(std::int32_t Fp, const std::string& LineText) override {
    lines.insert(lines.begin(), Fp);
    inserted.push_back(Fp);
    insertedTexts.push_back(LineText);
    selected.push_back(Fp);
  }
  void ReplaceLine(std::int32_t Fp, const std::string& LineText, bool Select) override {
    replaced.push_back(Fp);
    (void)LineText;
    if (Select && std::find(selected.begin(), selected.end(), Fp) == selected.end())
      selected.push_back(Fp);
  }
  bool TestPanelOpen() const override { return panelOpen; }
  QString TestText() const override { return testText; }
  void SetTestText(const QString& Text) override { testText = Text; }
  std::string ImportReportPdf() const override { return reportPdf; }

  // Whether a note holds Part.
  bool Noted(const std::string& Part) const {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(Part) != std::string::npos; });
  }
  std::string AllNotes() const {
    std::string all;
    for (const auto& n : notes) all += n + "\n";
    return all;
  }

  std::unique_ptr<QWidget> window;
  std::vector<std::string> notes;
  std::vector<std::int32_t> lines, selected, inserted, replaced;
  std::vector<std::string> insertedTexts;
  std::int32_t current = 0;
  bool debug = false;
  bool panelOpen = false;
  int refreshed = 0;
  QString testText;
  std::string reportPdf;
};

}  // namespace testsupport
