#include "decode/hydrostatic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "decoder_fixture.h"

namespace zontal {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(HydrostaticPhysics, WorkedLayers) {
  struct Case {
    double p_lower, tv_lower, p_upper, tv_upper, thickness;
  } cases[] = {
      {1000, 280, 850, 280, 1332.0},  // the textbook layer
      {1000, 285, 850, 275, 1332.0},  // the mean is what counts
      {500, 250, 300, 250, 3738.5},   // thicker and colder
      {100, 210, 70, 210, 2192.5},    // across the parts
      {1010, 288, 1000, 288, 83.9},   // a thin surface layer
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LayerThickness(c.p_lower, c.tv_lower, c.p_upper, c.tv_upper), c.thickness, 0.5)
        << c.p_lower << "-" << c.p_upper;
  }
}

TEST(HydrostaticPhysics, VapourAndVirtualTemperature) {
  EXPECT_NEAR(SaturationVapourPressure(0), 6.112, 1e-9);
  EXPECT_NEAR(SaturationVapourPressure(20), 23.33, 0.01);
  EXPECT_NEAR(SaturationVapourPressure(-20), 1.26, 0.01);
  struct Case {
    double p, t, td, tv;
  } cases[] = {
      {1000, 20, 20, 295.76},   // saturated warm air: almost 3 K
      {1000, 20, 0, 293.83},    // drier
      {500, -20, -30, 253.25},  // little vapour aloft
      {1000, 20, NaN, 293.15},  // no dew point: dry air
  };
  for (const Case& c : cases)
    EXPECT_NEAR(VirtualTemperature(c.p, c.t, c.td), c.tv, 0.01) << c.p << " " << c.t;
}

// A part A record whose heights follow the hydrostatic equation from the surface, rounded as
// the code reports them (metres up to 700 hPa, decametres above).
struct Sounding {
  struct Level {
    double p, t, d;  // hPa, °C, dew-point depression (NaN: missing)
  };
  double surface_p = 1010, elevation = 100;
  std::vector<Level> levels = {{1010, 12, 3},   {1000, 11, 3},   {925, 7, 4},     {850, 3, 5},
                               {700, -6, 8},    {500, -21, 12},  {400, -32, 15},  {300, -45, NaN},
                               {250, -52, NaN}, {200, -56, NaN}, {150, -57, NaN}, {100, -60, NaN}};

  SoundingRecord Record() const {
    SoundingRecord r;
    double z = elevation;
    for (size_t i = 0; i < levels.size(); ++i) {
      const Level& l = levels[i];
      if (i > 0) {
        const Level& b = levels[i - 1];
        z += LayerThickness(b.p, VirtualTemperature(b.p, b.t, b.t - b.d), l.p,
                            VirtualTemperature(l.p, l.t, l.t - l.d));
      }
      SoundingLevel& s = r.Level(++r.LevelCount);
      s = SoundingLevel{
          static_cast<uint16_t>(l.p * 10),
          static_cast<int16_t>(std::lround(1000 + 10 * l.t)),
          static_cast<int16_t>(std::isnan(l.d) ? NoValue : std::lround(10 * l.d)),
          static_cast<int16_t>(l.p <= 500 ? 10 * std::lround(z / 10) : std::lround(z)),
          NoValue,
          NoValue,
          static_cast<uint8_t>(i == 0 ? lfSurface : lfStandard)};
    }
    return r;
  }
};

SoundingLevel& At(SoundingRecord& r, int hpa) {
  for (int i = 1; i <= r.LevelCount; ++i)
    if (r.Level(i).Pressure == hpa * 10) return r.Level(i);
  throw std::out_of_range("no such level");
}

TEST(HydrostaticCheck, OneErrorIsFoundAtItsLevel) {
  struct Case {
    const char* name;
    int hpa;
    int height_change;  // m
    int tenths_change;  // tenths of a degree
    HydroElement element;
    int found_hpa, found_upper_hpa;
  } cases[] = {
      {"height at 500 hPa", 500, 50, 0, HydroElement::Height, 500, 500},
      {"height at 850 hPa, in metres", 850, -30, 0, HydroElement::Height, 850, 850},
      {"height at 1000 hPa, above the surface layer", 1000, 30, 0, HydroElement::Height, 1000,
       1000},
      {"height at 300 hPa", 300, -60, 0, HydroElement::Height, 300, 300},
      {"temperature at 700 hPa", 700, 0, 100, HydroElement::Temperature, 700, 700},
      {"temperature at 400 hPa", 400, 0, -80, HydroElement::Temperature, 400, 400},
      {"the top height: a layer", 100, 80, 0, HydroElement::Layer, 150, 100},
      {"the top temperature: a layer", 100, 0, 100, HydroElement::Layer, 150, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundingRecord r = Sounding{}.Record();
    SoundingLevel& l = At(r, c.hpa);
    const int16_t height = l.Height, temperature = l.Temperature;
    l.Height = static_cast<int16_t>(l.Height + c.height_change);
    l.Temperature = static_cast<int16_t>(l.Temperature + c.tenths_change);
    const std::vector<HydroFinding> found = CheckHydrostatic(r).Findings;
    ASSERT_EQ(found.size(), 1u);
    const HydroFinding& f = found[0];
    EXPECT_EQ(f.Element, c.element);
    EXPECT_EQ(f.Pressure, c.found_hpa * 10);
    EXPECT_EQ(f.UpperPressure, c.found_upper_hpa * 10);
    if (c.element == HydroElement::Height) {
      EXPECT_EQ(f.Reported, l.Height);
      EXPECT_NEAR(f.Implied, height, 8);
    } else if (c.element == HydroElement::Temperature) {
      EXPECT_NEAR(f.Reported, (l.Temperature - 1000) / 10.0, 1e-9);
      EXPECT_NEAR(f.Implied, (temperature - 1000) / 10.0, 1.5);
    }
  }
}

TEST(HydrostaticCheck, WhatItDoesNotCheck) {
  // A clean sounding: nothing.
  EXPECT_TRUE(CheckHydrostatic(Sounding{}.Record()).Findings.empty());

  // Below the ground: a surface at 980 hPa leaves the 1000 hPa surface out, whatever it says.
  Sounding high;
  high.levels.erase(high.levels.begin(), high.levels.begin() + 2);
  high.levels.insert(high.levels.begin(), {980, 10, 3});
  const SoundingRecord above = high.Record();
  SoundingRecord r;
  r.Level(++r.LevelCount) = SoundingLevel{10000, 1150, 30, 9000, NoValue, NoValue, lfStandard};
  for (int i = 1; i <= above.LevelCount; ++i)
    r.Level(++r.LevelCount) = above.Level(i);
  EXPECT_TRUE(CheckHydrostatic(r).Findings.empty());

  // A missing height or temperature joins its neighbours' layers; an error beside it is
  // still found.
  SoundingRecord gap = Sounding{}.Record();
  At(gap, 400).Height = NoValue;
  At(gap, 250).Temperature = NoValue;
  EXPECT_TRUE(CheckHydrostatic(gap).Findings.empty());
  At(gap, 300).Height = static_cast<int16_t>(At(gap, 300).Height + 50);
  const std::vector<HydroFinding> found = CheckHydrostatic(gap).Findings;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Element, HydroElement::Height);
  EXPECT_EQ(found[0].Pressure, 3000);
  EXPECT_EQ(found[0].SpanLower, 5000);
  EXPECT_EQ(found[0].SpanUpper, 2000);

  // Without the station's elevation the surface layer is not checked, and a surface
  // temperature off by 30 degrees goes unseen.
  SoundingRecord cold = Sounding{}.Record();
  cold.Level(1).Height = 0;
  cold.Level(1).Temperature = static_cast<int16_t>(cold.Level(1).Temperature - 300);
  EXPECT_FALSE(CheckHydrostatic(cold).Findings.empty());
  EXPECT_TRUE(CheckHydrostatic(cold, false).Findings.empty());
  EXPECT_EQ(CheckHydrostatic(cold, false).Layers.front().Lower, 10000);

  // Fewer than two levels: no layer.
  SoundingRecord one;
  one.LevelCount = 1;
  one.Level(1) = Sounding{}.Record().Level(2);
  EXPECT_TRUE(CheckHydrostatic(one).Layers.empty());
}

// The clean sounding with the significant levels of part B a radiosonde would add: between
// the standard surfaces, on the broken line the standard surfaces draw: the curve between them
// is within 0.4 K of each standard temperature up to 300 hPa, within 1.1 K above.
SoundingRecord WithSignificantLevels(SoundingRecord r, bool part_b = true) {
  const double pressures[] = {960, 890, 780, 600, 450, 350, 275, 225, 175, 125, 85};
  SoundingRecord out;
  auto add = [&](const SoundingLevel& l) { out.Level(++out.LevelCount) = l; };
  int next = 0;
  for (int i = 1; i <= r.LevelCount; ++i) {
    const SoundingLevel& upper = r.Level(i);
    while (next < 11 && pressures[next] * 10 > upper.Pressure) {
      const SoundingLevel& lower = r.Level(i - 1);
      const double p = pressures[next];
      const double f = std::log(lower.Pressure / (10 * p)) /
                       std::log(static_cast<double>(lower.Pressure) / upper.Pressure);
      const double t = lower.Temperature + f * (upper.Temperature - lower.Temperature);
      if (part_b || p < 100) {
        add(SoundingLevel{static_cast<uint16_t>(p * 10), static_cast<int16_t>(std::lround(t)),
                          NoValue, NoValue, NoValue, NoValue, lfSigTemp});
      }
      ++next;
    }
    add(upper);
  }
  // Part D goes on above the top standard surface.
  add(SoundingLevel{850, 1000 - 620, NoValue, NoValue, NoValue, NoValue, lfSigTemp});
  return out;
}

TEST(HydrostaticCheck, SignificantLevelsBearOutTheStandardTemperatures) {
  struct Case {
    const char* name;
    int hpa;
    int tenths_change;
    int tropopause_hpa;  // 0: none reported
    bool part_b;
    int span_lower, span_upper;  // hPa of the significant levels around it; 0: not found
  } cases[] = {
      {"4 K warm at 700 hPa", 700, 40, 0, true, 780, 600},
      {"2.7 K cold at 500 hPa: off by more than 2 K below 300 hPa", 500, -27, 0, true, 600, 450},
      {"1.8 K at 850 hPa is within the curve's own kelvin", 850, 18, 0, true, 0, 0},
      {"2.8 K at 250 hPa is within 3 K above 300 hPa", 250, 28, 0, true, 0, 0},
      {"3.5 K at 250 hPa is not", 250, -35, 0, true, 275, 225},
      {"2.7 K at 300 hPa: still the lower rule", 300, 27, 0, true, 350, 275},
      {"  but above a tropopause at 400 hPa the upper", 300, 27, 400, true, 0, 0},
      {"100 hPa between parts B and D", 100, 40, 0, true, 125, 85},
      {"without part B the ground and part D draw no curve", 700, 40, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundingRecord r = WithSignificantLevels(Sounding{}.Record(), c.part_b);
    ASSERT_TRUE(CheckHydrostatic(r).Findings.empty());
    SoundingLevel& l = At(r, c.hpa);
    const double reported = (l.Temperature + c.tenths_change - 1000) / 10.0;
    l.Temperature = static_cast<int16_t>(l.Temperature + c.tenths_change);
    if (c.tropopause_hpa != 0) {
      SoundingLevel& t = At(r, c.tropopause_hpa);
      t.Flags = static_cast<uint8_t>(t.Flags | lfTropopause);
    }
    std::vector<HydroFinding> found;
    for (const HydroFinding& f : CheckHydrostatic(r).Findings)
      if (f.Basis == HydroBasis::SignificantLevels) found.push_back(f);
    if (c.span_lower == 0) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    // One line: with the curve's value the layers see nothing more.
    ASSERT_EQ(CheckHydrostatic(r).Findings.size(), 1u);
    ASSERT_EQ(found.size(), 1u);
    const HydroFinding& f = found[0];
    EXPECT_EQ(f.Element, HydroElement::Temperature);
    EXPECT_EQ(f.Pressure, c.hpa * 10);
    EXPECT_NEAR(f.Reported, reported, 1e-9);
    EXPECT_NEAR(f.Implied, reported - c.tenths_change / 10.0, 1.1);
    EXPECT_EQ(f.SpanLower, c.span_lower * 10);
    EXPECT_EQ(f.SpanUpper, c.span_upper * 10);
  }

  // A significant level without a temperature bounds a layer without data: no curve across it.
  SoundingRecord gap = WithSignificantLevels(Sounding{}.Record());
  At(gap, 780).Temperature = NoValue;
  At(gap, 700).Temperature = static_cast<int16_t>(At(gap, 700).Temperature + 40);
  for (const HydroFinding& f : CheckHydrostatic(gap).Findings)
    EXPECT_NE(f.Basis, HydroBasis::SignificantLevels) << f.Pressure;
}

TEST(HydrostaticCheck, WithTheSignificantLevelsTheTopHeightIsALevel) {
  // Alone, the top layer cannot tell its height from its temperature; with the temperatures
  // of both its ends borne out by parts B and D, its height is the one left.
  for (const bool significant : {false, true}) {
    SCOPED_TRACE(significant ? "with parts B and D" : "part A alone");
    SoundingRecord r = Sounding{}.Record();
    if (significant) r = WithSignificantLevels(r);
    At(r, 100).Height = static_cast<int16_t>(At(r, 100).Height + 80);
    const std::vector<HydroFinding> found = CheckHydrostatic(r).Findings;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Element, significant ? HydroElement::Height : HydroElement::Layer);
    EXPECT_EQ(found[0].SpanLower, 1500);
    EXPECT_EQ(found[0].SpanUpper, 1000);
    if (significant) {
      EXPECT_NEAR(found[0].Implied, At(r, 100).Height - 80, 8);
    }
  }
}

TEST(HydrostaticCheck, WarningTexts) {
  struct Case {
    HydroFinding finding;
    std::string text;
  } cases[] = {
      {{HydroElement::Height, 5000, 5000, 5880, 5780.4, 7000, 4000},
       "Гидростатика: 500 гПа H 5880, по слоям 5780"},
      {{HydroElement::Temperature, 7000, 7000, -6.3, -1.04, 8500, 5000},
       "Гидростатика: 700 гПа T -6.3, по слоям -1.0"},
      {{HydroElement::Temperature, 8500, 8500, 0.02, -0.04, 9250, 7000},
       "Гидростатика: 850 гПа T 0.0, по слоям 0.0"},
      {{HydroElement::Layer, 10085, 10000, 83, 60.2, 10085, 10000},
       "Гидростатика: слой 1008.5-1000 гПа толщина 83, по температуре 60"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp866ToUtf8(HydroWarningText(c.finding)), c.text);
}

// Through the decoder: the setting, the warning lines and the parts they belong to.
// The hydrostatic lines of a protocol.
std::string HydrostaticLines(const std::string& protocol) {
  std::string lines;
  std::istringstream in(protocol);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("Гидростатика")) lines += line + "\n";
  return lines;
}

struct HydrostaticDecoding : testing::DecoderFixture, ::testing::Test {
  std::vector<std::string> galeao =
      testing::SplitTelegrams(testing::ReadTestData("SBGL-2026111100.txt"));
  std::string Changed(int part, const std::string& from, const std::string& to) {
    std::string text = galeao[part];
    text.replace(text.find(from), from.size(), to);
    return text;
  }
  struct Order {
    std::vector<std::string> parts;
    std::vector<std::string> lines;  // the hydrostatic lines after each part
  };
  // Each order's parts decoded in turn into a fresh record, as a run merges them.
  void ExpectLinesAfterEachPart(const std::vector<Order>& orders) {
    for (size_t o = 0; o < orders.size(); ++o) {
      record = SoundingRecord{};
      for (size_t i = 0; i < orders[o].parts.size(); ++i) {
        ClearOutputs();
        Decode(orders[o].parts[i]);
        EXPECT_EQ(HydrostaticLines(Protocol()), orders[o].lines[i])
            << "part " << i << " of order " << o;
      }
    }
  }
};

TEST_F(HydrostaticDecoding, OffChangesNothingAndOnWarnsWithoutAFault) {
  const std::string wrong = Changed(0, "50590", "50595");  // 500 hPa 5900 m read as 5950 m
  ASSERT_TRUE(Decode(galeao[0]));
  const std::string clean_off = Protocol();
  ClearOutputs();
  record = SoundingRecord{};
  settings.Hydrostatic = true;
  ASSERT_TRUE(Decode(galeao[0]));
  EXPECT_EQ(Protocol(), clean_off);
  EXPECT_EQ(decoder.HydrostaticWarnings(), 0);

  ClearOutputs();
  record = SoundingRecord{};
  EXPECT_TRUE(Decode(wrong));  // a warning, not a fault: the telegram is still good
  EXPECT_EQ(Protocol(), "Гидростатика: 500 гПа H 5950, по слоям 5896\n");
  EXPECT_EQ(decoder.HydrostaticWarnings(), 1);
  ASSERT_EQ(decoder.HydrostaticSuspects().size(), 1u);
  EXPECT_EQ(decoder.HydrostaticSuspects()[0].Pressure, 5000);

  settings.Hydrostatic = false;
  ClearOutputs();
  record = SoundingRecord{};
  EXPECT_TRUE(Decode(wrong));
  EXPECT_EQ(Protocol(), clean_off);
  EXPECT_TRUE(decoder.HydrostaticSuspects().empty());
}

TEST_F(HydrostaticDecoding, EachPartReportsWhatItsLevelsShow) {
  settings.Hydrostatic = true;
  settings.Bulletins = true;  // room for the levels of all four parts
  // 100 hPa 16650 m read as 16750 m: part A alone sees its top layer only; part B's significant
  // levels bear out the temperatures at both its ends, part C adds the layer above: either
  // names the level, whichever comes first, and the other says nothing more.
  const std::string a = Changed(0, "10665", "10675");
  const std::string layer = "Гидростатика: слой 150-100 гПа толщина 2530, по температуре 2431\n";
  const std::string by_b = "Гидростатика: 100 гПа H 16750, по слоям 16646\n";
  const std::string by_c = "Гидростатика: 100 гПа H 16750, по слоям 16654\n";
  const std::string by_all = "Гидростатика: 100 гПа H 16750, по слоям 16653\n";
  const std::vector<Order> orders = {
      {{a, galeao[1], galeao[2], galeao[3]}, {layer, by_b, "", ""}},
      {{a, galeao[2], galeao[1], galeao[3]}, {layer, by_c, "", ""}},
      {{galeao[1], galeao[3], galeao[2], a}, {"", "", "", by_all}},
      {{galeao[2], a, galeao[3], galeao[1]}, {"", by_c, "", ""}},
  };
  ExpectLinesAfterEachPart(orders);
}

TEST_F(HydrostaticDecoding, TheSecondOfPartsAAndBComparesThemAndSoDoCAndD) {
  settings.Hydrostatic = true;
  settings.Bulletins = true;  // room for the levels of all four parts
  // 500 hPa -5.3 read as -9.3, 70 hPa -73.3 as -77.3: the significant levels of part B and D
  // run through -5.4 and -73.1 there, and the heights bear both out. Whichever part of each
  // pair comes second says so; part C alone cannot tell 4 K in the stratosphere's layers.
  const std::string a = Changed(0, "50590 05388", "50590 09388");
  const std::string c = Changed(2, "70874 73365", "70874 77365");
  const std::string line_500 = "Гидростатика: 500 гПа T -9.3, по особым точкам -5.4\n";
  const std::string line_70 = "Гидростатика: 70 гПа T -77.3, по особым точкам -73.1\n";
  const std::vector<Order> orders = {
      {{a, galeao[1], c, galeao[3]}, {"", line_500, "", line_70}},
      {{galeao[1], a, galeao[3], c}, {"", line_500, "", line_70}},
  };
  ExpectLinesAfterEachPart(orders);
}

TEST(HydrostaticCheck, AWrongHeightJustAboveTheGroundIsOneHeight) {
  // 1000 hPa a few hPa above the ground: a thin surface layer, in which a temperature at either
  // end would have to be absurdly wrong to explain the height's 150 m.
  for (const double surface : {1001.0, 1008.0, 1015.0, 1025.0}) {
    for (const int change : {150, -150}) {
      SCOPED_TRACE(std::to_string(surface) + " hPa, " + std::to_string(change) + " m");
      Sounding s;
      s.levels[0].p = surface;
      SoundingRecord r = s.Record();
      At(r, 1000).Height = static_cast<int16_t>(At(r, 1000).Height + change);
      const std::vector<HydroFinding> found = CheckHydrostatic(r).Findings;
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].Element, HydroElement::Height);
      EXPECT_EQ(found[0].Pressure, 10000);
      EXPECT_NEAR(found[0].Implied, At(r, 1000).Height - change, 5);
    }
  }
}

TEST(HydrostaticCheck, TheTropicalColdPointBendsTheCurve) {
  // A tropical sounding with parts A and C whose curve, between the standard surfaces, runs
  // colder than the straight lines around the cold point at 100 hPa: the levels at 120 and
  // 85 hPa, as cold as 100 hPa, shape the heights and are not reported.
  Sounding tropical;
  tropical.surface_p = 1008;
  tropical.elevation = 10;
  tropical.levels = {{1008, 28, 2},   {1000, 27, 2},   {925, 23, 3},    {850, 18, 4},
                     {700, 9, 6},     {500, -6, 10},   {400, -16, 15},  {300, -31, NaN},
                     {250, -40, NaN}, {200, -52, NaN}, {150, -67, NaN}, {120, -82, NaN},
                     {100, -82, NaN}, {85, -82, NaN},  {70, -69, NaN},  {50, -63, NaN}};
  SoundingRecord shaped = tropical.Record();
  SoundingRecord r;
  for (int i = 1; i <= shaped.LevelCount; ++i)
    if (shaped.Level(i).Pressure != 1200 && shaped.Level(i).Pressure != 850)
      r.Level(++r.LevelCount) = shaped.Level(i);
  EXPECT_TRUE(CheckHydrostatic(r).Findings.empty());

  // The layers around 100 hPa carry the bend; with 100 hPa on the line of its neighbours,
  // they would not need to.
  auto tolerance = [](const SoundingRecord& record, int lower_hpa) {
    for (const HydroLayer& l : CheckHydrostatic(record).Layers)
      if (l.Lower == lower_hpa * 10) return l.Tolerance;
    return 0.0;
  };
  SoundingRecord straight = r;
  At(straight, 100).Temperature = 1000 - 680;
  EXPECT_GT(tolerance(r, 150), 1.5 * tolerance(straight, 150));
  EXPECT_GT(tolerance(r, 100), 1.5 * tolerance(straight, 100));

  // A wrong height beside it is still found.
  At(r, 150).Height = static_cast<int16_t>(At(r, 150).Height + 60);
  const std::vector<HydroFinding> found = CheckHydrostatic(r).Findings;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Element, HydroElement::Height);
  EXPECT_EQ(found[0].Pressure, 1500);
}

// A station of the real GTS stream of tests/data/gts: the last copy received of each of its
// parts A to D (empty where it sent none), and its elevation from the catalogue table.
struct Received {
  std::vector<std::string> parts = std::vector<std::string>(4);
  int16_t elevation = 0;
};

Received ReceivedStation(const std::string& index) {
  Received r;
  std::istringstream stream(testing::ReadTestData("gts/gts-2022071300-odd.wmo"));
  std::string telegram;
  int part = -1;
  for (std::string line; std::getline(stream, line);) {
    std::erase_if(line, [](char c) { return c == '\r' || c == '\x01' || c == '\x03'; });
    std::istringstream words(line);
    std::string name, day, station;
    words >> name >> day >> station;
    if (name.size() == 4 && name.starts_with("TT") && station == index &&
        line.find("NIL") == std::string::npos) {
      part = static_cast<int>(std::string("AABBCCDD").find(name.substr(2))) / 2;
      telegram.clear();
    }
    if (part < 0) continue;
    telegram += line + "\n";
    if (line.find('=') != std::string::npos) {
      r.parts[static_cast<size_t>(part)] = telegram;
      part = -1;
    }
  }
  std::istringstream table(testing::ReadTestData("gts/catalog.tsv"));
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, lat, lon, elevation;
    std::getline(fields, id, '\t');
    std::getline(fields, lat, '\t');
    std::getline(fields, lon, '\t');
    std::getline(fields, elevation, '\t');
    if (id == index) r.elevation = static_cast<int16_t>(std::trunc(std::stod(elevation)));
  }
  return r;
}

struct ReceivedDecoding : testing::DecoderFixture, ::testing::Test {
  ReceivedDecoding() {
    settings.Hydrostatic = true;
    settings.Bulletins = true;  // room for the levels of all four parts
  }
  // Decodes the parts given (0 for A .. 3 for D) in turn into a fresh record, as a run merges
  // them; the hydrostatic lines of all of them.
  std::string Lines(const std::string& index, const std::vector<std::string>& parts,
                    int elevation_change = 0) {
    record = SoundingRecord{};
    height = static_cast<int16_t>(ReceivedStation(index).elevation + elevation_change);
    std::string lines;
    for (const std::string& text : parts) {
      ClearOutputs();
      Decode(text, TelegramContext{std::stoi(index), "", 13, 7, 2022, 0});
      lines += HydrostaticLines(Protocol());
    }
    return lines;
  }
  std::vector<std::string> Parts(const std::string& index, const std::string& which) {
    const Received r = ReceivedStation(index);
    std::vector<std::string> parts;
    for (char c : which)
      parts.push_back(r.parts[static_cast<size_t>(c - 'A')]);
    return parts;
  }
};

TEST_F(ReceivedDecoding, SoundingsItWarnedAboutWronglyAreClean) {
  struct Case {
    const char* why;
    const char* index;
    const char* parts;
    int elevation_change = 0;  // m, to the catalogue's
  } cases[] = {
      // 200 hPa -53.7 lies 3.3 K off the line through its significant levels (-50.4); with
      // the reported value the two layers miss by -4 and +4 m, with the line's by about 20.
      {"a standard temperature off the line, which the heights contradict", "72317", "ABCD"},
      {"  and at 500 hPa", "74389", "ABCD"},
      // 70 hPa -62.3 against -67.0 on the line through the significant levels around it.
      {"  and at 70 hPa", "72365", "ABCD"},
      // Without part D the layers 50-30-20 hPa bend with the stratosphere's waves: they said
      // "30 гПа H 24000, по слоям 23964".
      {"part C before part D", "76595", "AC"},
      // 81 m from the ground (1008 hPa, 15 m) to 1000 hPa, 71 m by the temperature: the
      // surface pressure in whole hPa and the station's own elevation carry that.
      {"the surface layer", "91413", "A"},
      // 850 hPa 1514 m: the layers below and above miss by -6 and +8 m where the significant
      // levels draw both, each within 3 of its tolerances; together they made "850 гПа H 1514,
      // по слоям 1521".
      {"a height between layers the significant levels draw", "76405", "ABCD"},
      {"  whatever the order", "76405", "BDCA"},
      // An elevation in the catalogue 12 m off the one the station uses.
      {"  and the elevation", "72201", "A", 12},
      {"  and the elevation", "72201", "A", -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + " " + c.index);
    EXPECT_EQ(Lines(c.index, Parts(c.index, c.parts), c.elevation_change), "");
  }
}

TEST_F(ReceivedDecoding, TheStreamsOwnFaultsAreShownWhereTheyAre) {
  // The catalogue's elevation is off the ground the telegram implies: every layer above fits,
  // the surfaces the station reduced below the ground agree, and no height above it is blamed
  // (Mexico's 700 hPa height fits the layer above it). Part C first, as the stream sends
  // Mexico's and Chihuahua's.
  const struct {
    const char* index;
    const char* line;
  } cases[] = {
      {"78397", "Гидростатика: высота станции 786, по слоям 7\n"},
      {"76225", "Гидростатика: высота станции 1472, по слоям 1389\n"},
      {"76679", "Гидростатика: высота станции 2235, по слоям 2301\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Lines(c.index, Parts(c.index, "CABD")), c.line);
  }
}

TEST_F(ReceivedDecoding, AWrongElevationIsTheStations) {
  // The catalogue's elevation moved: the ground layer alone is off, every layer above fits,
  // and the surface the station reduced below the ground (925 hPa at Boise, 912 hPa ground)
  // places the ground where the layers do.
  const struct {
    const char* why;
    const char* index;
    int elevation_change;  // m, to the catalogue's
    const char* from;      // a group of part A
    const char* to;
    const char* lines;
  } cases[] = {
      {"60 m too high, with a reduced surface", "72681", 60, "", "",
       "Гидростатика: высота станции 933, по слоям 869\n"},
      {"40 m too high, the ground above 1000 hPa", "72201", 40, "", "",
       "Гидростатика: высота станции 53, по слоям 15\n"},
      {"a reduced height off alone says nothing of the ground", "72681", 0, "92740", "92840", ""},
      // The reduced surfaces fix Mexico's ground, so that a wrong height just above it shows.
      {"Mexico's 700 hPa 3163 m read as 3113 m", "76679", 0, "70163", "70113",
       "Гидростатика: высота станции 2235, по слоям 2301\n"
       "Гидростатика: 700 гПа H 3113, по слоям 3158\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> parts = Parts(c.index, "A");
    if (*c.from != 0) parts[0].replace(parts[0].find(c.from), std::string(c.from).size(), c.to);
    EXPECT_EQ(Lines(c.index, parts, c.elevation_change), c.lines);
  }
}

TEST_F(ReceivedDecoding, ErrorsPutIntoThemAreFoundAtTheirLevel) {
  struct Case {
    const char* why;
    const char* index;
    const char* parts;
    const char* from;  // a group of part A
    const char* to;
    const char* lines;
  } cases[] = {
      {"500 hPa 5880 m read as 5930 m", "72317", "A", "50588", "50593",
       "Гидростатика: 500 гПа H 5930, по слоям 5885\n"},
      {"500 hPa -7.1 read as -11.1, with part B", "72317", "AB", "50588 07171", "50588 11171",
       "Гидростатика: 500 гПа T -11.1, по особым точкам -6.9\n"},
      // 14 hPa above the ground (1014 hPa, 1 m): the surface layer's tolerance carries a few
      // metres, not twenty.
      {"850 hPa 1514 m read as 1534 m, with parts B to D", "76405", "ABCD", "85514", "85534",
       "Гидростатика: 850 гПа H 1534, по слоям 1520\n"},
      {"1000 hPa 140 m read as 290 m", "72201", "A", "00140", "00290",
       "Гидростатика: 1000 гПа H 290, по слоям 138\n"},
      {"  as 160 m", "72201", "A", "00140", "00160",
       "Гидростатика: 1000 гПа H 160, по слоям 138\n"},
      {"  as 146 m: the layer above, in whole metres, tells 6 m", "72201", "A", "00140", "00146",
       "Гидростатика: 1000 гПа H 146, по слоям 138\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> parts = Parts(c.index, c.parts);
    parts[0].replace(parts[0].find(c.from), std::string(c.from).size(), c.to);
    EXPECT_EQ(Lines(c.index, parts), c.lines);
  }
}

TEST_F(ReceivedDecoding, WhatTheSignificantLevelsBringOutIsSaidOnceInAnyOrder) {
  // 700 hPa 3180 m read as 3196 m: part A alone cannot tell 16 m between its layers; the
  // significant levels of part B can. Whichever of the two comes second says so, once.
  const std::string line = "Гидростатика: 700 гПа H 3196, по слоям 3172\n";
  for (const std::string order : {"A", "AB", "BA", "ABCD", "BDCA", "DCBA", "ABAB"}) {
    SCOPED_TRACE(order);
    std::vector<std::string> parts = Parts("76405", order);
    for (std::string& text : parts)
      if (text.starts_with("TTAA")) text.replace(text.find(" 70180 ") + 1, 5, "70196");
    std::string expected = order == "A" ? "" : line;
    if (order == "ABAB") expected += line + line;  // each copy says again what its part shows
    EXPECT_EQ(Lines("76405", parts), expected);
  }
}

}  // namespace
}  // namespace zontal
