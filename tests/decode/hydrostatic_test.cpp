#include "decode/hydrostatic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
struct HydrostaticDecoding : testing::DecoderFixture, ::testing::Test {
  std::vector<std::string> galeao =
      testing::SplitTelegrams(testing::ReadTestData("SBGL-2026111100.txt"));
  std::string Changed(int part, const std::string& from, const std::string& to) {
    std::string text = galeao[part];
    text.replace(text.find(from), from.size(), to);
    return text;
  }
};

TEST_F(HydrostaticDecoding, OffChangesNothingAndOnWarnsWithoutAFault) {
  const std::string wrong = Changed(0, "50590", "50595");  // 500 hPa 5900 m read as 5950 m
  ASSERT_TRUE(Decode(galeao[0]));
  const std::string clean_off = Protocol();
  ClearOutputs();
  decoder.CurrentSounding() = SoundingRecord{};
  settings.Hydrostatic = true;
  ASSERT_TRUE(Decode(galeao[0]));
  EXPECT_EQ(Protocol(), clean_off);
  EXPECT_EQ(decoder.HydrostaticWarnings(), 0);

  ClearOutputs();
  decoder.CurrentSounding() = SoundingRecord{};
  EXPECT_TRUE(Decode(wrong));  // a warning, not a fault: the telegram is still good
  EXPECT_EQ(Protocol(), "Гидростатика: 500 гПа H 5950, по слоям 5896\n");
  EXPECT_EQ(decoder.HydrostaticWarnings(), 1);
  ASSERT_EQ(decoder.HydrostaticSuspects().size(), 1u);
  EXPECT_EQ(decoder.HydrostaticSuspects()[0].Pressure, 5000);

  settings.Hydrostatic = false;
  ClearOutputs();
  decoder.CurrentSounding() = SoundingRecord{};
  EXPECT_TRUE(Decode(wrong));
  EXPECT_EQ(Protocol(), clean_off);
  EXPECT_TRUE(decoder.HydrostaticSuspects().empty());
}

TEST_F(HydrostaticDecoding, EachPartReportsWhatItsLevelsShow) {
  settings.Hydrostatic = true;
  // 100 hPa 16650 m read as 16750 m: part A alone sees its top layer only; part C adds the
  // layer above, and the level with it; part B and D add no check.
  ASSERT_TRUE(Decode(Changed(0, "10665", "10675")));
  EXPECT_EQ(Protocol(), "Гидростатика: слой 150-100 гПа толщина 2530, по температуре 2431\n");
  ClearOutputs();
  Decode(galeao[1]);
  EXPECT_EQ(Protocol().find("Гидростатика"), std::string::npos);
  ClearOutputs();
  ASSERT_TRUE(Decode(galeao[2]));
  EXPECT_EQ(Protocol(), "Гидростатика: 100 гПа H 16750, по слоям 16652\n");
  EXPECT_EQ(decoder.HydrostaticWarnings(), 2);
}

}  // namespace
}  // namespace zontal
