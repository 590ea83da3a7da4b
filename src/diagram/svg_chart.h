// The diagram as an SVG 1.1 document: axes, labels, isotherms, isobars, dry adiabats, the
// temperature curve in red, the dew point in green and the wind barbs at the right; nothing
// outside the file is referred to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/sounding_record.h"
#include "diagram/skew_t.h"

namespace zontal::diagram {

// The page: the plot's place in it, in pixels.
struct SvgPage {
  static constexpr double Width = 800, Height = 640;
  static constexpr double PlotX = 60, PlotY = 40, PlotWidth = 620, PlotHeight = 540;
  static constexpr double BarbX = PlotX + PlotWidth + 50;
  // A barb's staff; barbs stand at least twice its reach apart, so that none overlap.
  static constexpr double BarbLength = 24;
};

// The geometry of the plot of `record`, with (0, 0) at (PlotX, PlotY).
SkewT SvgGeometry(const SoundingRecord& record);

// `title` is UTF-8 (the station index and the term, say).
std::string SvgChart(const SoundingRecord& record, std::string_view title,
                     const LevelMarks& marks = {});

// The term a sounding belongs to: its date and standard hour, UTC.
struct SvgTerm {
  int Year = 0, Month = 0, Day = 0, Hour = 0;
};

// The document of one saved sounding, titled "<index> <name>  yyyy-mm-dd HH UTC" (`name` UTF-8,
// left out when empty): the SVG export and the diagram files both write it.
std::string SoundingSvg(const SoundingRecord& record, int32_t index, std::string_view name,
                        const SvgTerm& term, const LevelMarks& marks = {});

}  // namespace zontal::diagram
