// The diagram window: the current station's sounding as a skew-T log-p chart, a marker that
// moves level by level, and the marked level's values on the bottom line.
#pragma once

#include <cstdint>

#include "decode/sounding_record.h"
#include "diagram/skew_t.h"
#include "tui/window.h"

namespace zontal {

class TTempApp;

// The chart and the value line; it reads the sounding afresh at every drawing, so that it
// follows every decoding.
class TDiagramView final : public tui::View {
 public:
  TDiagramView(const tui::Rect& bounds, TTempApp& app);
  void Draw(tui::Canvas& canvas) override;
  void HandleEvent(tui::Event& event) override;

  // The marked level, an index in the record's Levels.
  int Marker() const { return marker_; }

 private:
  // The next level from the marker in `step` (1 up, -1 down) that has a pressure.
  void MoveMarker(const SoundingRecord& record, int step);
  void SelectRow(const SoundingRecord& record, int row);

  TTempApp& app_;
  int marker_ = 0;
};

class TDiagramWindow final : public tui::Window {
 public:
  static constexpr int WindowNumber = 5;
  // Over the whole desktop, titled with the station index.
  explicit TDiagramWindow(TTempApp& app);
  ~TDiagramWindow() override;
  void Draw(tui::Canvas& canvas) override;
  // Esc closes it.
  void HandleEvent(tui::Event& event) override;
  TDiagramView& Chart() { return *view_; }

 private:
  TTempApp& app_;
  TDiagramView* view_;
};

// The diagram command: opens the window, or brings it to the front when it is open.
void OpenDiagram(TTempApp& app);

}  // namespace zontal
