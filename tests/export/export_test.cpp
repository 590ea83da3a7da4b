/*
 * Exports the sample soundings to BUFR, CSV, JSON and SVG and checks what comes out. BUFR is read
 * back through ecCodes, CSV through CsvFields and JSON through the Json parser, and the values are
 * compared with ExpectedOf, which figures them straight from the record's integer units. Where a
 * value is absent, each format has its own mark: the missing value in BUFR, an empty field in CSV,
 * null in JSON. Encoder reuse is checked by comparing whole messages with those of ExportBufr, and
 * SVG by comparing with SvgChart. The remaining tests cover station lookup, the parsing of format
 * lists and winds joined from PILOT reports.
 */
#include "export/export.h"

#include <eccodes.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "diagram/svg_chart.h"
#include "export/export_fixture.h"
#include "export/json_value.h"
#include "export/stations.h"

namespace zontal {
namespace {

using testing::Expected;
using testing::ExpectedOf;
using testing::Json;
using testing::MakeRecord;
using testing::Sample;
using testing::Samples;

// Tolerances: half the step of each descriptor's scale (Pa are exact, K in 0.01).
constexpr double KelvinStep = 0.005;

// Gives the BUFR expectation for a temperature or dew point. The sample's -1000 °C would be
// -726.85 K, which is below zero, so the message must hold a missing value there, while the text
// formats keep the -1000.
std::optional<double> Kelvin(std::optional<double> celsius) {
  if (!celsius || *celsius + 273.15 < 0) return std::nullopt;  // below what 0 12 101 holds
  return *celsius + 273.15;
}

// The BUFR message read back through ecCodes.
class Decoded {
 public:
  // The handle takes its own copy of the bytes, so the string may be a temporary, as it is when
  // the result of ExportBufr is passed straight in.
  explicit Decoded(const std::string& bytes)
      : h_(codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size())) {
    // Throwing here ends the test at once. The destructor does not run for a half-built object,
    // and with a null handle there is nothing to release.
    if (h_ == nullptr) throw std::runtime_error("not a message");
    // ecCodes leaves the data section packed until this key is set. Header keys such as the
    // edition can be read without it, but pressures, temperatures and the other element values
    // cannot.
    EXPECT_EQ(codes_set_long(h_, "unpack", 1), CODES_SUCCESS);
  }
  ~Decoded() { codes_handle_delete(h_); }
  long Long(const char* key) const {
    // The failed expectation does not stop the test, so a key that cannot be read gives 0 and the
    // comparison after it is reported as well.
    long v = 0;
    EXPECT_EQ(codes_get_long(h_, key, &v), CODES_SUCCESS) << key;
    return v;
  }
  double Double(const char* key) const {
    double v = 0;
    EXPECT_EQ(codes_get_double(h_, key, &v), CODES_SUCCESS) << key;
    return v;
  }
  std::vector<double> Doubles(const char* key) const {
    size_t n = 0;
    // An absent key gives an empty vector, not a failure, because a sounding without levels or
    // shears may have no such element at all. The caller's size checks tell whether that absence
    // was right.
    if (codes_get_size(h_, key, &n) != CODES_SUCCESS || n == 0) return {};
    std::vector<double> v(n);
    EXPECT_EQ(codes_get_double_array(h_, key, v.data(), &n), CODES_SUCCESS) << key;
    // The call writes back how many values it stored, so the vector is cut to that count.
    v.resize(n);
    return v;
  }

 private:
  codes_handle* h_;
};

// A missing BUFR value, or the value within `tolerance`.
void ExpectValue(double got, std::optional<double> want, double tolerance,
                 const std::string& what) {
  // Missing is compared exactly, without the tolerance, so no real number can pass for it. In the
  // other direction, a missing value where a number is wanted fails because its marker lies far
  // from every sample value.
  if (!want) {
    EXPECT_EQ(got, CODES_MISSING_DOUBLE) << what;
  } else {
    EXPECT_NEAR(got, *want, tolerance) << what;
  }
}

// Turns a value outside the range, ends included, into an expected missing one. The sample height
// of -5000 m lies below -1000 and the speed of 450 m/s above 409.4, so both must be missing in the
// message though the record holds them.
std::optional<double> Within(std::optional<double> v, double low, double high) {
  if (!v || *v < low || *v > high) return std::nullopt;
  return v;
}

TEST(Bufr, EveryValueReadsBackThroughEcCodes) {
  struct Centre {
    BufrCentre given;
    long centre, sub_centre;
  };
  // With no centre given, both fields must read 65535, which is a 16-bit field with every bit set.
  // The second case gives both numbers and expects them unchanged.
  const Centre centres[] = {{{}, 65535, 65535}, {{34, 7}, 34, 7}};
  for (const Sample& s : Samples()) {
    for (const Centre& c : centres) {
      const std::string name = s.name + " centre " + std::to_string(c.centre);
      const Decoded m(ExportBufr({s.station, s.term, s.record}, c.given));
      EXPECT_EQ(m.Long("edition"), 4);
      EXPECT_EQ(m.Long("dataCategory"), 2);
      EXPECT_EQ(m.Long("internationalDataSubCategory"), 4);
      EXPECT_EQ(m.Long("bufrHeaderCentre"), c.centre);
      EXPECT_EQ(m.Long("bufrHeaderSubCentre"), c.sub_centre);
      EXPECT_EQ(m.Long("unexpandedDescriptors"), 309052);
      EXPECT_EQ(m.Long("typicalYear"), s.term.Year);
      EXPECT_EQ(m.Long("typicalHour"), s.term.Hour);
      // The five-digit index is split into block and station number: 83746 gives 83 and 746, and
      // 1001 gives 1 and 1.
      EXPECT_EQ(m.Long("blockNumber"), s.station.Index / 1000) << name;
      EXPECT_EQ(m.Long("stationNumber"), s.station.Index % 1000) << name;
      EXPECT_EQ(m.Long("year"), s.term.Year);
      EXPECT_EQ(m.Long("month"), s.term.Month);
      EXPECT_EQ(m.Long("day"), s.term.Day);
      EXPECT_EQ(m.Long("hour"), s.term.Hour);
      EXPECT_EQ(m.Long("minute"), 0);
      ExpectValue(m.Double("latitude"), s.station.Latitude, 0.000005, name);
      ExpectValue(m.Double("longitude"), s.station.Longitude, 0.000005, name);
      ExpectValue(m.Double("heightOfStationGroundAboveMeanSeaLevel"), s.station.Elevation, 0.05,
                  name);

      const SoundingRecord& r = s.record;
      const size_t levels = r.LevelCount, shears = r.ShearCount;
      // The factor counts the levels alone; shears are not part of it.
      EXPECT_EQ(m.Long("extendedDelayedDescriptorReplicationFactor"), r.LevelCount);
      const std::vector<double> pressure = m.Doubles("pressure");
      const std::vector<double> significance = m.Doubles("extendedVerticalSoundingSignificance");
      const std::vector<double> height = m.Doubles("nonCoordinateGeopotentialHeight");
      const std::vector<double> t = m.Doubles("airTemperature");
      const std::vector<double> td = m.Doubles("dewpointTemperature");
      const std::vector<double> dir = m.Doubles("windDirection");
      const std::vector<double> speed = m.Doubles("windSpeed");
      const std::vector<double> below = m.Doubles("absoluteWindShearIn1KmLayerBelow");
      const std::vector<double> above = m.Doubles("absoluteWindShearIn1KmLayerAbove");
      // Pressure and significance occur both in the levels and in the shears, so ecCodes returns
      // them in one array with the levels first. The first sample has 7 levels and 2 shears, hence
      // 9 pressures but 7 heights and 2 shears below. These checks are ASSERTs because the loops
      // further down index the arrays without looking at their sizes.
      ASSERT_EQ(pressure.size(), levels + shears) << name;
      ASSERT_EQ(significance.size(), levels + shears);
      ASSERT_EQ(height.size(), levels);
      ASSERT_EQ(t.size(), levels);
      ASSERT_EQ(td.size(), levels);
      ASSERT_EQ(dir.size(), levels);
      ASSERT_EQ(speed.size(), levels);
      ASSERT_EQ(below.size(), shears);
      ASSERT_EQ(above.size(), shears);
      // Flag table 0 08 042, bits from the left of 18: 1 surface, 2 standard, 3 tropopause,
      // 4 maximum wind, 5 significant temperature, 7 significant wind.
      const std::pair<uint8_t, double> flag_of[] = {{lfSurface, 131072},   {lfStandard, 65536},
                                                    {lfTropopause, 32768}, {lfMaxWind, 16384},
                                                    {lfSigTemp, 8192},     {lfSigWind, 2048}};
      for (size_t k = 0; k < levels; ++k) {
        const SoundingLevel& l = r.Level(static_cast<int>(k) + 1);
        const Expected e = ExpectedOf(l);
        const std::string at = name + " level " + std::to_string(k + 1);
        // The expected significance is the sum of the level's bits. A surface level that is also
        // significant in temperature and wind gives 131072 + 8192 + 2048 = 141312.
        double flags = 0;
        for (auto [kind, value] : flag_of) {
          if ((l.Flags & kind) != 0) flags += value;
        }
        EXPECT_EQ(significance[k], flags) << at;
        // BUFR pressure is in pascals: a record value of 10130 is 1013.0 hPa and so 101300 Pa. For
        // 9999 and 19999 ExpectedOf gives no pressure, and the optional stays empty.
        std::optional<double> pa;
        if (e.pressure_hpa) pa = *e.pressure_hpa * 100;
        ExpectValue(pressure[k], pa, 0.5, at + " pressure");
        ExpectValue(height[k], Within(e.height_m, -1000, 130000), 0.5, at + " height");
        ExpectValue(t[k], Kelvin(e.temperature_c), KelvinStep, at + " temperature");
        ExpectValue(td[k], Kelvin(e.dewpoint_c), KelvinStep, at + " dew point");
        ExpectValue(dir[k], e.direction_deg, 0.5, at + " direction");
        ExpectValue(speed[k], Within(e.speed_ms, 0, 409.4), 0.05, at + " speed");
      }
      for (size_t k = 0; k < shears; ++k) {
        const WindShear& w = r.Shear(static_cast<int>(k) + 1);
        const std::string at = name + " shear " + std::to_string(k + 1);
        EXPECT_EQ(significance[levels + k], 16384) << at;  // maximum wind
        // The record's tenths of a hectopascal become pascals by a factor of 10, so 2500 gives
        // 25000 Pa. Unlike a level's pressure, a shear's is expected as a plain number even at
        // 9999, which gives 99990 Pa.
        ExpectValue(pressure[levels + k], w.Pressure * 10.0, 0.5, at);
        ExpectValue(below[k], testing::ShearMs(w.ShearBelow, w.Unit), 0.05, at + " below");
        ExpectValue(above[k], testing::ShearMs(w.ShearAbove, w.Unit), 0.05, at + " above");
      }
    }
  }
}

TEST(Bufr, AReusedMessageKeepsNothingOfTheSoundingBefore) {
  // The same shape with other values, another term and centre, then the first again: each
  // message as a fresh encoder makes it.
  std::vector<Sample> samples = Samples();
  // The copy keeps the counts of levels and shears, and only values change, so anything the
  // encoder carries over between messages of equal shape would show.
  Sample other = samples[0];
  other.term = {1999, 12, 31, 18};
  other.station = samples[2].station;
  for (int k = 1; k <= other.record.LevelCount; ++k) {
    SoundingLevel& l = other.record.Level(k);
    // Making present values missing is the telling case: a temperature left over from the message
    // before would stand where the missing value belongs.
    l.Temperature = 9999;
    // The speeds need not make sense, since both encoders get the same record. The level whose
    // speed was 9999 now holds 10000.
    l.WindSpeed = static_cast<int16_t>(l.WindSpeed + 1);
    l.Flags = lfSigWind;
  }
  other.record.Shear(1).ShearAbove = 9999;
  struct Step {
    const Sample* sample;
    BufrCentre centre;
  };
  // The order matters, because each step is encoded on top of what the ones before left behind.
  // The first sample comes back after the changed one and after the empty one, and the last step
  // differs from the first only in having a centre with no sub-centre.
  const Step steps[] = {{&samples[0], {}}, {&other, {{98}, {1}}}, {&samples[1], {}},
                        {&samples[0], {}}, {&other, {}},          {&samples[0], {{98}, {}}}};
  BufrEncoder reused;
  for (const Step& step : steps) {
    const ExportedSounding sounding{step.sample->station, step.sample->term, step.sample->record};
    EXPECT_EQ(reused.Encode(sounding, step.centre), ExportBufr(sounding, step.centre))
        << step.sample->name;
  }
}

TEST(Bufr, MessagesBeyondWhatTheEncoderKeepsAreMadeAgainAlike) {
  // Shapes that together take more ranks than the encoder keeps, taken in turns and again:
  // each message as a fresh encoder makes it.
  const Sample galeao = Samples()[0];
  // Builds a record of `count` levels whose pressure falls by 3.5 hPa a level. At the largest
  // count used, 255, the last level is at 10000 - 35 * 254 = 1110, or 111.0 hPa, so the unsigned
  // pressure never wraps.
  auto with_levels = [&](int count) {
    std::vector<SoundingLevel> levels;
    for (int k = 0; k < count; ++k) {
      levels.push_back({static_cast<uint16_t>(10000 - 35 * k), static_cast<int16_t>(1200 - k), 30,
                        9999, static_cast<int16_t>(k % 360), 7,
                        static_cast<uint8_t>(k % 2 ? lfSigTemp : lfSigWind)});
    }
    return MakeRecord(levels, {});
  };
  // The shapes with 255 and 120 levels return after others have been encoded, so a shape is met
  // both for the first time and again.
  const SoundingRecord records[] = {with_levels(255), with_levels(120), with_levels(3),
                                    with_levels(255), with_levels(200), with_levels(120)};
  BufrEncoder reused;
  for (const SoundingRecord& record : records) {
    const ExportedSounding sounding{galeao.station, galeao.term, record};
    EXPECT_EQ(reused.Encode(sounding, {}), ExportBufr(sounding, {})) << record.LevelCount;
  }
}

// A CSV line split into its fields, quotes undone.
std::vector<std::string> CsvFields(const std::string& line) {
  // Starting with one empty field makes the result one longer than the number of separating
  // commas, so empty fields at the end of a line are counted too.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A doubled quote must be looked for before a single one, or its first half would close the
    // field. In the sample name the text ends in three quotes: two give the quote after
    // DOLGOPRUDNYJ and the third closes the field. The comma after MOSKVA is kept because the
    // field is still open there.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void ExpectField(const std::string& field, std::optional<double> want, const std::string& what) {
  if (!want) {
    EXPECT_EQ(field, "") << what;
  } else {
    // std::stod throws on an empty string, so the helper returns first. The ASSERT leaves only
    // this function, and the caller goes on with its next field.
    ASSERT_FALSE(field.empty()) << what;
    EXPECT_NEAR(std::stod(field), *want, 1e-9) << what;
  }
}

// The unit of the level's coded speed as the CSV and JSON name it; empty when unknown.
std::string UnitOf(const SoundingLevel& l) {
  // A missing speed has no unit even if the level names one. ExpectedOf gives a coded speed under
  // the same two conditions, so number and unit are expected together or not at all.
  if (IsMissing(l.WindSpeed)) return "";
  switch (l.CodedUnit) {
    case SpeedUnit::Knots:
      return "kt";
    case SpeedUnit::MetresPerSecond:
      return "m/s";
    case SpeedUnit::Unknown:
      break;
  }
  return "";
}

// Paired by position with KindBits, and KindsOf walks both with a fixed bound of 6. A new kind has
// to be added at the same place in both arrays and counted in that bound.
const char* const KindNames[] = {"surface",  "standard",        "tropopause",
                                 "max_wind", "sig_temperature", "sig_wind"};
const uint8_t KindBits[] = {lfSurface, lfStandard, lfTropopause, lfMaxWind, lfSigTemp, lfSigWind};

// The level's kinds read back from "surface+sig_temperature".
uint8_t KindsOf(const std::string& text) {
  // Text without any names gives 0. An unknown or empty name fails the test but adds no bit, so
  // the caller's comparison of flags is still made.
  uint8_t flags = 0;
  std::istringstream parts(text);
  for (std::string part; std::getline(parts, part, '+');) {
    bool known = false;
    for (size_t i = 0; i < 6; ++i) {
      if (part == KindNames[i]) {
        flags |= KindBits[i];
        known = true;
      }
    }
    EXPECT_TRUE(known) << part;
  }
  return flags;
}

TEST(Csv, ParsesBackToTheRecord) {
  for (const Sample& s : Samples()) {
    std::istringstream text(ExportCsv({s.station, s.term, s.record}));
    std::string line;
    // The header is wanted even for the sounding without levels, whose text must then end after
    // it.
    std::getline(text, line);
    EXPECT_EQ(line,
              "station,name,time,pressure_hpa,height_m,temperature_c,dewpoint_c,"
              "dewpoint_depression_c,wind_direction_deg,wind_speed_ms,wind_speed_coded,"
              "wind_speed_unit,kind");
    int k = 0;
    while (std::getline(text, line)) {
      ++k;
      // Levels are numbered from 1, so k is raised before it is used. This check stops a surplus
      // line from reaching past the record's levels, and the comparison after the loop catches
      // lines that are too few.
      ASSERT_LE(k, s.record.LevelCount) << s.name;
      const SoundingLevel& l = s.record.Level(k);
      const Expected e = ExpectedOf(l);
      const std::vector<std::string> f = CsvFields(line);
      ASSERT_EQ(f.size(), 13u) << line;
      EXPECT_EQ(f[0], std::to_string(s.station.Index));
      EXPECT_EQ(f[1], s.station.Name);
      EXPECT_EQ(f[2], TermTime(s.term));
      const std::string at = s.name + " level " + std::to_string(k);
      // Unlike the BUFR test, this one applies no limits: the sample's -1000 °C and 450 m/s must
      // be in the text as they are.
      ExpectField(f[3], e.pressure_hpa, at + " pressure");
      ExpectField(f[4], e.height_m, at + " height");
      ExpectField(f[5], e.temperature_c, at + " temperature");
      ExpectField(f[6], e.dewpoint_c, at + " dew point");
      ExpectField(f[7], e.depression_c, at + " depression");
      ExpectField(f[8], e.direction_deg, at + " direction");
      // Speeds coded in knots are worked out from the coded figure, not from the record's whole
      // metres per second: 9 kt is 9 * 1852 / 360 = 46.3 tenths, rounded to 46, so 4.6 m/s where
      // the record says 5.
      ExpectField(f[9], e.speed_ms, at + " speed");
      ExpectField(f[10], e.coded_speed, at + " coded speed");
      EXPECT_EQ(f[11], UnitOf(l)) << at;
      EXPECT_EQ(KindsOf(f[12]), l.Flags) << at;
    }
    EXPECT_EQ(k, s.record.LevelCount) << s.name;
  }
}

void ExpectJson(const Json& v, std::optional<double> want, const std::string& what) {
  if (!want) {
    EXPECT_TRUE(v.IsNull()) << what;
  } else {
    EXPECT_NEAR(v.Number(), *want, 1e-9) << what;
  }
}

TEST(JsonExport, ParsesBackToTheRecord) {
  for (const Sample& s : Samples()) {
    const Json j = Json::Parse(ExportJson({s.station, s.term, s.record}));
    const Json& station = j["station"];
    EXPECT_EQ(station["index"].Number(), s.station.Index);
    if (s.station.Name.empty()) {
      EXPECT_TRUE(station["name"].IsNull());
    } else {
      EXPECT_EQ(station["name"].Text(), s.station.Name);
    }
    // Coordinates only when known.
    for (auto [key, value] : {std::pair{"latitude", s.station.Latitude},
                              {"longitude", s.station.Longitude},
                              {"elevation_m", s.station.Elevation}}) {
      // An unknown coordinate must leave its key out altogether, while an unknown value of a level
      // is written as null. Has is needed to tell the two apart.
      EXPECT_EQ(station.Has(key), value.has_value()) << key;
      if (value) {
        EXPECT_NEAR(station[key].Number(), *value, 1e-6) << key;
      }
    }
    EXPECT_EQ(j["time"].Text(), TermTime(s.term));
    EXPECT_EQ(j["units"]["pressure"].Text(), "hPa");
    EXPECT_EQ(j["units"]["wind_speed"].Text(), "m/s");
    // Takes null and an empty string as the same, so an unset group may be written either way.
    auto group = [](const Json& v) { return v.IsNull() ? std::string() : v.Text(); };
    EXPECT_EQ(group(j["instrument_group"]), s.record.InstrumentGroup.View());
    EXPECT_EQ(group(j["launch_time_group"]), s.record.LaunchTimeGroup.View());
    EXPECT_EQ(group(j["cloud_group"]), s.record.CloudGroup.View());
    const Json::Array& levels = j["levels"].Items();
    // The size must be right before the loop, which uses the position in the array to pick the
    // record's level.
    ASSERT_EQ(levels.size(), s.record.LevelCount);
    for (size_t k = 0; k < levels.size(); ++k) {
      const SoundingLevel& l = s.record.Level(static_cast<int>(k) + 1);
      const Expected e = ExpectedOf(l);
      const Json& v = levels[k];
      const std::string at = s.name + " level " + std::to_string(k + 1);
      ExpectJson(v["pressure_hpa"], e.pressure_hpa, at);
      ExpectJson(v["height_m"], e.height_m, at);
      ExpectJson(v["temperature_c"], e.temperature_c, at);
      ExpectJson(v["dewpoint_c"], e.dewpoint_c, at);
      ExpectJson(v["dewpoint_depression_c"], e.depression_c, at);
      ExpectJson(v["wind_direction_deg"], e.direction_deg, at);
      ExpectJson(v["wind_speed_ms"], e.speed_ms, at);
      ExpectJson(v["wind_speed_coded"], e.coded_speed, at);
      if (UnitOf(l).empty()) {
        EXPECT_TRUE(v["wind_speed_unit"].IsNull()) << at;
      } else {
        EXPECT_EQ(v["wind_speed_unit"].Text(), UnitOf(l)) << at;
      }
      EXPECT_EQ(KindsOf(v["kind"].Text()), l.Flags) << at;
    }
    const Json::Array& shears = j["wind_shear"].Items();
    ASSERT_EQ(shears.size(), s.record.ShearCount);
    for (size_t k = 0; k < shears.size(); ++k) {
      const WindShear& w = s.record.Shear(static_cast<int>(k) + 1);
      // Shears stay in their coded unit here, unlike in BUFR, where ShearMs converts them. The
      // sample's 10 kt is expected as 10 with the unit "kt", but as 5.1 m/s in the message.
      auto value = [](int v) -> std::optional<double> {
        if (v == 9999 || v == -9999) return std::nullopt;
        return v;
      };
      ExpectJson(shears[k]["pressure_hpa"], w.Pressure / 10.0, s.name);
      ExpectJson(shears[k]["below"], value(w.ShearBelow), s.name);
      ExpectJson(shears[k]["above"], value(w.ShearAbove), s.name);
      const Json& unit = shears[k]["unit"];
      if (w.Unit == SpeedUnit::Unknown) {
        EXPECT_TRUE(unit.IsNull()) << s.name;
      } else {
        EXPECT_EQ(unit.Text(), w.Unit == SpeedUnit::Knots ? "kt" : "m/s") << s.name;
      }
    }
  }
}

TEST(ExportStations, TheTablesFiguresByAnyIndexOfTheStation) {
  CatalogEntry moskva;
  moskva.Indices = {27612, 27611};
  moskva.Latitude = 55.93f;
  moskva.Longitude = 37.5183f;
  moskva.Elevation = 187.4f;
  moskva.Name = "MOSKVA";
  const ExportStations stations({moskva});
  for (int32_t index : {27612, 27611}) {
    // The table's name wins over the one passed in, and the index asked for is kept even when it
    // is the second in the entry's list.
    const ExportStation s = stations.Station(index, "OTHER");
    EXPECT_EQ(s.Index, index);
    EXPECT_EQ(s.Name, "MOSKVA");
    const SoundingRecord empty;
    const std::string json = ExportJson({s, {2026, 1, 1, 0}, empty});
    // The coordinates were given as floats, which cannot hold 55.93 or 187.4 exactly. Comparing
    // the text shows that the digits of that inexactness do not reach the output.
    EXPECT_NE(json.find("\"latitude\": 55.93, \"longitude\": 37.5183, \"elevation_m\": 187.4"),
              std::string::npos)
        << json;
  }
  // A station the table does not list: the name given (code page 866), no coordinates.
  const ExportStation other = stations.Station(83746, "\x8c\xae\xe1\xaa\xa2\xa0");
  EXPECT_EQ(other.Name, "Москва");
  // The operators test whether each optional holds a value, so a coordinate of 0 would count as
  // present and fail here.
  EXPECT_FALSE(other.Latitude || other.Longitude || other.Elevation);
}

TEST(SvgExport, TheDiagramTitledWithTheStationAndTheTerm) {
  for (const testing::Sample& s : testing::Samples()) {
    BufrEncoder bufr;
    const std::string svg = ExportAs(ExportFormat::Svg, {s.station, s.term, s.record}, {}, bufr);
    char term[64];
    std::snprintf(term, sizeof term, "  %04d-%02d-%02d %02d UTC", s.term.Year, s.term.Month,
                  s.term.Day, s.term.Hour);
    // The term begins with two spaces, which remain when there is no name: "1001  1996-03-15 12
    // UTC".
    const std::string title = std::to_string(s.station.Index) +
                              (s.station.Name.empty() ? "" : " " + s.station.Name) + term;
    EXPECT_EQ(svg, diagram::SvgChart(s.record, title)) << s.name;
    // The search stops after the index because the name is escaped in the XML: the quotes in the
    // third sample's name would not be found as they stand.
    EXPECT_NE(svg.find("<title>" + std::to_string(s.station.Index)), std::string::npos) << s.name;
  }
}

TEST(ExportStations, ATableOfAFewStationsGivesTheirCoordinates) {
  // A table for coordinates need not be a whole catalogue of 231 stations.
  // A byte-order mark before the first line (an editor's on another system) is passed over.
  const std::string path = ::testing::TempDir() + "few-stations.tsv";
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    {
      // The inner block closes the stream, so the whole text is on disk before Load opens the
      // file.
      std::ofstream out(path, std::ios::binary);
      out << mark << "27612\t55.93\t37.5183\t187\tMOSKVA\tRussia\n# two stations\n"
          << "83746\t-22.8167\t-43.25\t9\tRIO DE JANEIRO GALEAO INTERNATIONAL\tBrazil\n";
    }
    const ExportStations stations = ExportStations::Load(path);
    // The name whole, not the catalogue's 25 characters.
    EXPECT_EQ(stations.Station(83746, "").Name, "RIO DE JANEIRO GALEAO INTERNATIONAL");
    // The optional must hold a value before the next line dereferences it.
    ASSERT_TRUE(stations.Station(27612, "").Latitude);
    EXPECT_NEAR(*stations.Station(27612, "").Latitude, 55.93, 1e-6);
  }
  std::remove(path.c_str());
}

TEST(ExportList, NamesAnySubsetOnce) {
  struct Case {
    std::string list;
    bool ok;
    std::string canonical;
  };
  // The canonical text has a fixed order whatever the order of the input: "bufr,csv" comes back as
  // "csv,bufr". An empty list, a trailing comma, a repeated name, capitals, an unknown name and a
  // leading space each make the whole list fail.
  const Case cases[] = {
      {"csv", true, "csv"},
      {"bufr,csv", true, "csv,bufr"},
      {"csv,json,bufr", true, "csv,json,bufr"},
      {"svg,csv", true, "csv,svg"},
      {"", false, ""},
      {"csv,", false, ""},
      {"csv,csv", false, ""},
      {"CSV", false, ""},
      {"xml", false, ""},
      {" csv", false, ""},
  };
  for (const Case& c : cases) {
    ExportSet formats = 0x80;  // left alone on failure
    EXPECT_EQ(ParseExportList(c.list, formats), c.ok) << c.list;
    // After a failure ExportListText is not called, since the set then holds the marker put there
    // beforehand and not a parsed result.
    EXPECT_EQ(c.ok ? ExportListText(formats) : "", c.canonical) << c.list;
    if (!c.ok) {
      EXPECT_EQ(formats, 0x80) << c.list;
    }
  }
}

// A wind joined from a PILOT report is a significant wind level like any other in every format
// (BUFR's 0 08 042 bit 7, the diagram's barb): the bit that marks it joined shows nowhere.
TEST(ExportAll, AJoinedPilotWindIsAWindLevelLikeAnyOther) {
  testing::Sample s = testing::Samples().front();
  SoundingRecord joined = s.record;
  for (int i = 1; i <= joined.LevelCount; ++i) {
    // The comparison is with the whole flag byte, so only a level that is a maximum wind and
    // nothing else is changed. In this sample that is the one at 250 hPa.
    if (joined.Level(i).Flags == lfMaxWind) joined.Level(i).Flags = lfSigWind | lfJoinedWind;
  }
  // This copy differs from the joined one only in the bits outside ShownKinds, so equal output
  // means that no format lets them through.
  SoundingRecord plain = joined;
  for (int i = 1; i <= plain.LevelCount; ++i)
    plain.Level(i).Flags &= ShownKinds;
  for (const ExportFormat format :
       {ExportFormat::Csv, ExportFormat::Json, ExportFormat::Bufr, ExportFormat::Svg}) {
    BufrEncoder bufr;
    EXPECT_EQ(ExportAs(format, {s.station, s.term, joined}, {}, bufr),
              ExportAs(format, {s.station, s.term, plain}, {}, bufr))
        << static_cast<int>(format);
  }
  BufrEncoder bufr;
  // Guards against an empty test: if no level had been changed above, the comparisons in the loop
  // would hold without proving anything. Here the kind column has to differ, with sig_wind in
  // place of max_wind.
  EXPECT_NE(ExportAs(ExportFormat::Csv, {s.station, s.term, joined}, {}, bufr),
            ExportAs(ExportFormat::Csv, {s.station, s.term, s.record}, {}, bufr));
}

}  // namespace
}  // namespace zontal
