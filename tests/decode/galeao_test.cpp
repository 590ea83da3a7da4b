// The four parts of the Galeão sounding of 11 November 2026, 00 UTC (speeds in knots), decoded in
// order into one record, and faulty variants of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "decoder_fixture.h"

namespace zontal {
namespace {

using testing::DecoderFixture;
using testing::GaleaoContext;
using testing::ReadTestData;
using testing::SplitTelegrams;

// Golden files hold UTF-8 text with the bell (code 7) written as ^G. ZONTAL_UPDATE_GOLDEN=1
// rewrites them from the output; review every line before committing.
void ExpectGolden(const std::string& name, std::string text) {
  for (size_t p = 0; (p = text.find('\x07', p)) != std::string::npos;)
    text.replace(p, 1, "^G");
  const std::string path = std::string(ZONTAL_SOURCE_DIR) + "/tests/data/golden/" + name;
  if (std::getenv("ZONTAL_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << text;
  }
  EXPECT_EQ(text, ReadTestData("golden/" + name)) << name;
}

struct Galeao : ::testing::Test, DecoderFixture {
  Galeao() : telegrams(SplitTelegrams(ReadTestData("SBGL-2026111100.txt"))) {}
  const std::string& Part(char letter) const {
    for (const auto& t : telegrams) {
      if (t[2] == letter) return t;
    }
    throw std::runtime_error("no such part");
  }
  const SoundingLevel& At(int pressure) const {
    const SoundingRecord& r = record;
    for (int i = 1; i <= r.LevelCount; ++i) {
      if (r.Level(i).Pressure == pressure) return r.Level(i);
    }
    throw std::runtime_error("no level at " + std::to_string(pressure));
  }
  std::vector<std::string> telegrams;
};

TEST_F(Galeao, TheFilesHoldTheFourParts) {
  ASSERT_EQ(telegrams.size(), 4u);
  EXPECT_EQ(telegrams[0].substr(0, 4), "TTAA");
  EXPECT_EQ(telegrams[3].substr(0, 4), "TTDD");
}

TEST_F(Galeao, FourPartsIntoOneRecordWhenTheOperatorRefusesEveryChange) {
  std::vector<bool> results;
  for (const auto& t : telegrams)
    results.push_back(Decode(t));
  // A and C decode cleanly; B has its real inconsistencies; D overfills the record.
  EXPECT_EQ(results, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(boxes.questions.size(), 3u);
  EXPECT_EQ(record.LevelCount, ClassicLevelLimit);
  ExpectGolden("galeao-protocol.txt", ProtocolWithBells());
  ExpectGolden("galeao-observations.txt", Observations());
}

// An output that throws everything away, and fails the test when it is given anything.
class ThrownAway final : public TextOutput {
 public:
  void Write(std::string_view text) override { ADD_FAILURE() << "written: " << text; }
  void EndLine() override { ADD_FAILURE() << "line ended"; }
  bool Kept() const override { return false; }
};

TEST_F(Galeao, ObservationsThatAreNotKeptAreNotMade) {
  // The same decodings with the observations thrown away: the same protocol and record.
  std::string kept_protocol;
  for (const auto& t : telegrams)
    Decode(t);
  kept_protocol = ProtocolWithBells();
  const SoundingRecord kept_record = record;

  ThrownAway away;
  MemoryTextOutput protocol_again;
  Decoder decoder_again(settings, protocol_again, away, boxes);
  SoundingRecord record_again;
  for (const auto& t : telegrams) {
    Load(t);
    TelegramContext context = GaleaoContext();
    context.StationHeight = height;
    decoder_again.Decode(buffer, context, record_again);
  }
  EXPECT_EQ(Cp866ToUtf8(protocol_again.Text()), kept_protocol);
  ASSERT_EQ(record_again.LevelCount, kept_record.LevelCount);
  for (int k = 1; k <= kept_record.LevelCount; ++k)
    EXPECT_EQ(record_again.Level(k).Pressure, kept_record.Level(k).Pressure) << k;
}

// A protocol that throws its text away and holds what it is given, for the test to look at.
class ProtocolNotKept final : public TextOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  void EndLine() override { text_ += '\n'; }
  bool Kept() const override { return false; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

TEST_F(Galeao, AProtocolThatIsNotKeptGetsNoFaultLinesAndTheSameResults) {
  std::vector<bool> kept_results;
  for (const auto& t : telegrams)
    kept_results.push_back(Decode(t));
  ASSERT_NE(Protocol().find("Стр:"), std::string::npos) << "no fault line to drop";
  const SoundingRecord kept_record = record;

  ProtocolNotKept protocol_again;
  MemoryTextOutput observations_again;
  Decoder decoder_again(settings, protocol_again, observations_again, boxes);
  SoundingRecord record_again;
  std::vector<bool> results;
  for (const auto& t : telegrams) {
    Load(t);
    TelegramContext context = GaleaoContext();
    context.StationHeight = height;
    results.push_back(decoder_again.Decode(buffer, context, record_again).Clean);
  }
  EXPECT_EQ(results, kept_results);
  EXPECT_EQ(Cp866ToUtf8(protocol_again.Text()).find("Стр:"), std::string::npos);
  ASSERT_EQ(record_again.LevelCount, kept_record.LevelCount);
  for (int k = 1; k <= kept_record.LevelCount; ++k) {
    EXPECT_EQ(record_again.Level(k).Pressure, kept_record.Level(k).Pressure) << k;
    EXPECT_EQ(record_again.Level(k).Temperature, kept_record.Level(k).Temperature) << k;
  }
}

TEST_F(Galeao, LevelsCheckedByHandFromTheCodeForm) {
  for (const auto& t : telegrams)
    Decode(t);
  struct Case {
    int pressure;
    SoundingLevel level;
  } cases[] = {
      // 99026 21450 09004: 1026 hPa, +21.4, 5.0, station height, 90 degrees, 4 kt = 2 m/s.
      {10260, {10260, 1214, 50, 6, 90, 2, lfSurface | lfSigTemp | lfSigWind}},
      // 50590 05388 24537: 5900 m, -5.3, 38.0, 245 degrees, 37 kt = 19.75 m/s.
      {5000, {5000, 947, 380, 5900, 245, 20, lfStandard}},
      // 77213 25083 (A, maximum wind) and 66213 25083 (B, wind): 250 degrees, 83 kt = 44 m/s.
      {2130, {2130, NoValue, NoValue, NoValue, 250, 44, lfSigWind | lfMaxWind}},
      // 222 hPa twice in part B: the first kept, the operator refused the second.
      {2220, {2220, 493, 39, NoValue, NoValue, NoValue, lfSigTemp}},
      // 10665 73962 24529 (A), 88100 73962 (B), 55100 24530 (B, refused): 29 kt = 15 m/s.
      {1000, {1000, 261, 120, 16650, 245, 15, lfStandard | lfSigTemp | lfSigWind}},
      // 70874 73365 30014 (C): 18740 m, -73.3, 15.0, 300 degrees, 14 kt = 7 m/s.
      {700, {700, 267, 150, 18740, 300, 7, lfStandard}},
      // 88426 64975 06513 (C) and 66426 64975 (D): 42.6 hPa, 65 degrees, 13 kt = 7 m/s.
      {426, {426, 351, 250, NoValue, 65, 7, lfSigTemp | lfTropopause}},
      // 20648 ///// (C): above the last surface with wind (Id 3: 30 hPa).
      {200, {200, NoValue, NoValue, 26480, NoValue, NoValue, lfStandard}},
  };
  for (const auto& c : cases) {
    const SoundingLevel& l = At(c.pressure);
    EXPECT_EQ(l.Temperature, c.level.Temperature) << c.pressure;
    EXPECT_EQ(l.DewDepression, c.level.DewDepression) << c.pressure;
    EXPECT_EQ(l.Height, c.level.Height) << c.pressure;
    EXPECT_EQ(l.WindDir, c.level.WindDir) << c.pressure;
    EXPECT_EQ(l.WindSpeed, c.level.WindSpeed) << c.pressure;
    EXPECT_EQ(l.Flags, c.level.Flags) << c.pressure;
  }
  const SoundingRecord& r = record;
  ASSERT_EQ(r.ShearCount, 1);
  EXPECT_EQ(r.Shear(1).Pressure, 2130);
  EXPECT_EQ(r.Shear(1).ShearBelow, 18);
  EXPECT_EQ(r.Shear(1).ShearAbove, 12);
  EXPECT_EQ(r.InstrumentGroup.View(), "42308");
  EXPECT_EQ(r.LaunchTimeGroup.View(), "82331");
  EXPECT_EQ(r.CloudGroup.View(), "856//");
}

TEST_F(Galeao, PartBAsksAboutItsInconsistenciesAndTakesTheAnswers) {
  ASSERT_TRUE(Decode(Part('A')));
  boxes.fallback = Answer::OK;
  EXPECT_FALSE(Decode(Part('B')));  // the pressure order is still a fault
  EXPECT_EQ(boxes.questions.size(), 3u);
  EXPECT_EQ(Cp866ToUtf8(boxes.questions.at(0)), " 222.0?T -507<=-509");
  EXPECT_EQ(Cp866ToUtf8(boxes.questions.at(1)), " 222.0?dD 39<=60");
  EXPECT_EQ(Cp866ToUtf8(boxes.questions.at(2)), " 100.0?V 15<=16");
  EXPECT_EQ(Protocol(), "Нарушен порядок давлений  33222 Стр:  5 Кол:  7 TTBB\n");
  EXPECT_EQ(At(2220).Temperature, 491);
  EXPECT_EQ(At(2220).DewDepression, 60);
  EXPECT_EQ(At(1000).WindSpeed, 16);  // 30 kt
}

TEST_F(Galeao, WithoutPartBPartDFits) {
  for (char part : {'A', 'C', 'D'})
    EXPECT_TRUE(Decode(Part(part))) << part;
  EXPECT_EQ(Protocol(), "");
  EXPECT_EQ(boxes.questions.size(), 0u);
  // Part D: 7 temperature and 31 wind levels, 42.6 and 20.2 hPa described twice.
  EXPECT_EQ(record.LevelCount, 14 + 5 + 36);
  EXPECT_EQ(At(202).Flags, lfSigTemp | lfSigWind);
}

// Replaces the first `from` in `text` by `to`.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const size_t p = text.find(from);
  if (p == std::string::npos) throw std::runtime_error("not in the telegram: " + from);
  return text.replace(p, from.size(), to);
}

TEST_F(Galeao, FaultyVariants) {
  const std::string a = Part('A');
  const std::string b = Part('B');
  struct Case {
    std::string name;
    std::string telegram;
    TelegramContext context;
    bool result;
    std::string protocol;
    int levels;
  } cases[] = {
      // The TTTDD group of 1000 hPa dropped: its wind group is read as TTTDD, 92894 as wind.
      {"dropped group", Edited(a, " 19843", ""), GaleaoContext(), false,
       "Ошибка или отсутсвует группа ddfff частиTTAA 92894 Стр:  1 Кол: 48 TTAA\n", 1},
      // The fault stands at the letter: the column is that of the group read so far, minus 4.
      {"letter in a group", Edited(a, "85607", "85A07"), GaleaoContext(), false,
       "Ошибка в группе    85 Стр:  2 Кол:  5 TTAA\n", 3},
      {"wrong day",
       a,
       {83746, "GALEAO", 12, 11, 2026, 0},
       false,
       "Ошибка YY в группе YYGGId в части TTAA 61001 Стр:  1 Кол:  6 TTAA\n",
       0},
      {"wrong station",
       b,
       {83743, "GALEAO", 11, 11, 2026, 0},
       false,
       "Ошибка в группе IIiii части TTBB 83746 Стр:  1 Кол: 12 TTBB\n",
       0},
      // Line 4 of part B padded to 81 characters: its first group is still read, then no more.
      {"line too long",
       Edited(b, "50325 22222\n", "50325 22222" + std::string(81 - 65, ' ') + "\n"),
       GaleaoContext(), false, "Превышена допустимая длина строки 4\n", 15},
      // Cyrillic look-alikes are read as Latin letters; a Cyrillic Ve is a blank.
      {"Cyrillic letters",
       Edited(Edited(a, "TTAA", "\x92\x92\x80\x80"), "85607",
              "85\x82"
              "607"),
       GaleaoContext(), true, "Недопустимый символ 2 В\n", 14},
      {"part A ends early", a.substr(0, a.find("50590")) + "=", GaleaoContext(), true, "", 5},
      {"part D ends early", Part('D').substr(0, Part('D').find("21212")) + "=", GaleaoContext(),
       true, "", 7},
      {"part C ends without =", Part('C').substr(0, Part('C').find("88426")), GaleaoContext(), true,
       "", 4},
  };
  for (const auto& c : cases) {
    DecoderFixture f;
    EXPECT_EQ(f.Decode(c.telegram, c.context), c.result) << c.name;
    EXPECT_EQ(f.Protocol(), c.protocol) << c.name;
    EXPECT_EQ(f.record.LevelCount, c.levels) << c.name;
    const std::string observations = f.Observations();
    EXPECT_EQ(std::count(observations.begin(), observations.end(), '\n'),
              c.levels == 0 ? 1 : c.levels + 2 + f.record.ShearCount)
        << c.name;
  }
}

TEST_F(Galeao, CampoGrandePartA) {
  height = 567;  // 1000 hPa lies below the ground
  const TelegramContext context{83612, "CAMPO GRANDE (AERO)", 30, 10, 2026, 0};
  EXPECT_TRUE(Decode(ReadTestData("SBCG-TTAA.txt"), context));
  EXPECT_EQ(Protocol(), "");
  EXPECT_EQ(At(9510).Height, 567);
  EXPECT_EQ(At(10000).Height, 122);
  EXPECT_EQ(At(10000).Temperature, NoValue);
  EXPECT_EQ(At(10000).WindDir, NoValue);
  EXPECT_EQ(At(1460).Flags, lfMaxWind);
  EXPECT_EQ(Observations().substr(0, 48), "83612 CAMPO GRANDE (AERO) TTAA\n261030/00 \n 146.0");
}

}  // namespace
}  // namespace zontal
