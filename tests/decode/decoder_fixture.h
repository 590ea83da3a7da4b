// A decoder wired to memory outputs and a scripted operator, and the telegrams
// of tests/data.
#pragma once

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "decode/decoder.h"
#include "util/cp866.h"

namespace zontal::testing {

// Answers every question from a queue of answers, then with `fallback`; keeps the questions, and
// their kinds and texts as their boxes show them.
struct ScriptedBoxes : MessageBoxes {
  Answer Ask(Question question, std::string_view text, uint16_t buttons) override {
    asked.push_back(question);
    kinds.push_back(BoxOf(question).Kind);
    buttons_seen.push_back(buttons);
    questions.push_back(BoxText(question, text));
    if (answers.empty()) return fallback;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<Answer> answers;
  Answer fallback = Answer::Cancel;
  std::vector<Question> asked;
  std::vector<BoxKind> kinds;
  std::vector<uint16_t> buttons_seen;
  std::vector<std::string> questions;
};

// The text of a file of tests/data.
inline std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(ZONTAL_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The telegrams of a file: runs of lines separated by empty lines.
inline std::vector<std::string> SplitTelegrams(const std::string& text) {
  std::vector<std::string> telegrams(1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!telegrams.back().empty()) telegrams.emplace_back();
    } else {
      telegrams.back() += line + "\n";
    }
  }
  if (telegrams.back().empty()) telegrams.pop_back();
  return telegrams;
}

// Galeão, 11 November 2026, 00 UTC.
inline TelegramContext GaleaoContext() {
  return TelegramContext{83746, "GALEAO", 11, 11, 2026, 0};
}
inline constexpr int16_t GaleaoHeight = 6;

struct DecoderFixture {
  // Puts `text` (lines ended by "\n") into the buffer as the selection run does: line by line,
  // each ended by CR LF.
  void Load(const std::string& text) {
    buffer.Clear();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      buffer.AppendLine(line);
  }
  // Decodes `text` into `record`, the station `height` high.
  bool Decode(const std::string& text, TelegramContext context = GaleaoContext()) {
    Load(text);
    context.StationHeight = height;
    decoding = decoder.Decode(buffer, context, record);
    return decoding.Clean;
  }
  // The Protocol as UTF-8, without the bells.
  std::string Protocol() const {
    std::string text = ProtocolWithBells();
    std::erase(text, '\x07');
    return text;
  }
  std::string ProtocolWithBells() const { return Cp866ToUtf8(protocol.Text()); }
  std::string Observations() const { return Cp866ToUtf8(observations.Text()); }
  void ClearOutputs() {
    protocol.Clear();
    observations.Clear();
  }

  Settings settings;
  MemoryTextOutput protocol;
  MemoryTextOutput observations;
  ScriptedBoxes boxes;
  Decoder decoder{settings, protocol, observations, boxes};
  TelegramBuffer buffer;
  SoundingRecord record;
  int16_t height = GaleaoHeight;
  Decoding decoding;  // what the last Decode found
};

}  // namespace zontal::testing
