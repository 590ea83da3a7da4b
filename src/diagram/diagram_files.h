// The aerological diagram of each saved sounding as an SVG file of its own.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "decode/sounding_output.h"

namespace zontal::diagram {

// `directory`/<index>-YYMMDDHH.svg, with the hydrostatic check's marks when `hydrostatic`.
class DiagramFiles final : public SoundingOutput {
 public:
  DiagramFiles(std::string directory, bool hydrostatic)
      : directory_(std::move(directory)), hydrostatic_(hydrostatic) {}
  bool Writes() const override { return true; }
  std::vector<OutputFile> FilesOf(const SavedSounding& sounding) override;

 private:
  std::string directory_;
  bool hydrostatic_;
  bool cleaned_ = false;  // the directory rid of dead temporary files
};

}  // namespace zontal::diagram
