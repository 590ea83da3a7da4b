// The SVG chart as a real renderer draws it: rsvg-convert makes a PNG, and the curves' colours
// are found where the worked points put them.
#include "diagram/svg_chart.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "selection/temp_dir.h"
#include "sounding.h"

namespace zontal::diagram {
namespace {

// An 8-bit RGB or RGBA PNG without interlace, as rsvg-convert writes it.
struct Picture {
  int width = 0, height = 0, channels = 0;
  // Rows from the top down without padding, `channels` bytes to a pixel.
  std::vector<unsigned char> pixels;
  // Does no range check: the caller keeps x and y inside the picture.
  const unsigned char* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * channels];
  }
};

uint32_t Big(const std::string& s, size_t at) {
  // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would otherwise
  // be sign-extended and overwrite the higher bytes.
  return static_cast<uint32_t>(
      static_cast<unsigned char>(s[at]) << 24 | static_cast<unsigned char>(s[at + 1]) << 16 |
      static_cast<unsigned char>(s[at + 2]) << 8 | static_cast<unsigned char>(s[at + 3]));
}

bool ReadPng(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::string data;
  // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum, hence the
  // 12 bytes on top of the length. The checksum is not compared.
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = Big(file, at);
    const std::string type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) return false;
    if (type == "IHDR") {
      picture.width = static_cast<int>(Big(file, at + 8));
      picture.height = static_cast<int>(Big(file, at + 12));
      // The chunk's data starts at at + 8: width and height take eight bytes, then come depth and
      // colour type, and the interlace byte is the thirteenth.
      const int depth = file[at + 16], colour = file[at + 17], interlace = file[at + 20];
      // Colour type 2 is RGB and 6 is RGBA. Other layouts would need different unpacking below.
      if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6)) return false;
      picture.channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks at any byte, so the pieces are
      // joined before unpacking.
      data += file.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const size_t stride = static_cast<size_t>(picture.width) * picture.channels;
  // Each row is preceded by one byte naming its filter: a 2 by 2 RGB picture has a stride of 6 and
  // unpacks to 14 bytes.
  std::vector<unsigned char> raw((stride + 1) * picture.height);
  // Holds the room available before the call and the bytes really unpacked after it. A stream that
  // is too short shows up in the size comparison.
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()) !=
          Z_OK ||
      size != raw.size()) {
    return false;
  }
  picture.pixels.assign(stride * picture.height, 0);
  const int bpp = picture.channels;
  for (int y = 0; y < picture.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* src = &raw[y * (stride + 1) + 1];
    unsigned char* row = &picture.pixels[y * stride];
    const unsigned char* up = y > 0 ? &picture.pixels[(y - 1) * stride] : nullptr;
    // The filters predict a byte from neighbours already restored: a to the left, b above, c above
    // left. That is why rows run downwards and bytes left to right, and why a, b and c come from
    // `pixels`, not `raw`. Neighbours outside the picture count as 0.
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
      const int b = up != nullptr ? up[i] : 0;
      const int c = up != nullptr && i >= static_cast<size_t>(bpp) ? up[i - bpp] : 0;
      int add = 0;
      switch (filter) {
        case 1:
          add = a;
          break;
        case 2:
          add = b;
          break;
        case 3:
          add = (a + b) / 2;
          break;
        case 4: {
          // Paeth filter: takes the neighbour nearest to a + b - c, ties going to a, then b. With
          // a = 50, b = 60, c = 52, p is 58, the distances are 8, 2 and 6, and b is used.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          break;
      }
      // The sum wraps at 256 by design of the format: 250 + 10 gives 4.
      row[i] = static_cast<unsigned char>(src[i] + add);
    }
  }
  return true;
}

// A pixel of the colour within `r` pixels of (x, y).
bool ColourNear(const Picture& p, double x, double y, bool red, int r = 3) {
  // Searches a square of 2r + 1 pixels a side, which absorbs the rounding of x and y to whole
  // pixels.
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
      const unsigned char* c = p.At(px, py);
      // The limits leave room for the blended edges of a thin line; grey and white fail them
      // because all three channels are alike. With `red` false the test is for green. Alpha is
      // ignored.
      if (red ? c[0] > 180 && c[1] < 90 && c[2] < 90 : c[1] > 120 && c[0] < 90 && c[2] < 90) {
        return true;
      }
    }
  }
  return false;
}

class SvgChartTest : public ::testing::Test {
 protected:
  // The chart of `record` rendered; false when the renderer failed.
  bool Render(const SoundingRecord& record, Picture& picture) {
    const std::string svg = dir.Path() / "chart.svg", png = dir.Path() / "chart.png";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the renderer opens it.
    std::ofstream(svg) << SvgChart(record, "27612  2026-11-11 00 UTC");
    const std::string command = "rsvg-convert -f png -o '" + png + "' '" + svg + "'";
    if (std::system(command.c_str()) != 0) {
      ADD_FAILURE() << "rsvg-convert (librsvg2-bin) failed or is not installed: " << command;
      return false;
    }
    return ReadPng(png, picture);
  }
  TempDir dir;
};

TEST_F(SvgChartTest, TheCurvesWhereTheWorkedPointsPutThem) {
  const SoundingRecord record = WorkedSounding();
  Picture picture;
  ASSERT_TRUE(Render(record, picture));
  // One SVG unit must be one pixel, or the positions computed below would not fit the picture.
  EXPECT_EQ(picture.width, SvgPage::Width);
  EXPECT_EQ(picture.height, SvgPage::Height);
  const SkewT g = SvgGeometry(record);
  // The geometry counts from the corner of the plot area, so the plot's offset on the page is
  // added.
  auto x = [&](double t, double p) { return SvgPage::PlotX + g.X(t, p); };
  auto y = [&](double p) { return SvgPage::PlotY + g.Y(p); };
  EXPECT_TRUE(ColourNear(picture, x(20, 1000), y(1000), true));
  EXPECT_TRUE(ColourNear(picture, x(-32.7, 500), y(500), true));
  // The dew point is temperature less depression: 20 - 20 = 0 at 1000 hPa and -32.7 - 10.3 = -43
  // at 500 hPa.
  EXPECT_TRUE(ColourNear(picture, x(0, 1000), y(1000), false));
  EXPECT_TRUE(ColourNear(picture, x(-43, 500), y(500), false));
  // Neither colour where there is no curve: the middle of the plot at 300 hPa, the margins.
  EXPECT_FALSE(ColourNear(picture, x(-20, 300), y(300), true, 6));
  // The sounding ends at 500 hPa, so neither curve reaches 300 hPa.
  EXPECT_FALSE(ColourNear(picture, x(-20, 300), y(300), false, 6));
  EXPECT_FALSE(ColourNear(picture, 10, 10, true, 6));
}

TEST_F(SvgChartTest, AMissingTemperatureLeavesAGap) {
  const SoundingRecord record =
      MakeSounding({{1000, 20, 5}, {850, NoValue, NoValue}, {700, -8.4, 5}});
  Picture picture;
  ASSERT_TRUE(Render(record, picture));
  const SkewT g = SvgGeometry(record);
  // Halfway along where a line from 1000 to 700 hPa would run, and where zero would be.
  const double mx = (g.X(20, 1000) + g.X(-8.4, 700)) / 2, my = (g.Y(1000) + g.Y(700)) / 2;
  // Shows first that the curve is drawn at all; without this the two checks for absence would pass
  // on an empty chart.
  EXPECT_TRUE(
      ColourNear(picture, SvgPage::PlotX + g.X(20, 1000), SvgPage::PlotY + g.Y(1000), true));
  EXPECT_FALSE(ColourNear(picture, SvgPage::PlotX + mx, SvgPage::PlotY + my, true, 4));
  EXPECT_FALSE(
      ColourNear(picture, SvgPage::PlotX + g.X(0, 850), SvgPage::PlotY + g.Y(850), true, 4));
}

TEST_F(SvgChartTest, StandaloneSvg11) {
  SoundingRecord record = WorkedSounding();
  const std::string svg = SvgChart(record, "a <title> & \"quotes\"");
  // A search from the end limited to position 0 matches only a prefix.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""),
            std::string::npos);
  EXPECT_NE(svg.find("a &lt;title&gt; &amp; &quot;quotes&quot;"), std::string::npos);
  // Nothing outside the file: no links, no images, only local references.
  for (const char* outside : {"href", "<image", "@import", "url(http", "<script"}) {
    // A plain search for http would not do, since the SVG namespace itself contains it.
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  }
  // Well-formed XML.
  const std::string path = dir.Path() / "t.svg";
  std::ofstream(path) << svg;
  // xmllint is optional and its check is skipped when it is not installed, unlike rsvg-convert,
  // whose absence fails the rendering tests.
  if (std::system("command -v xmllint >/dev/null") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
  }
  // Axes and labels, barbs for the two winds.
  for (const char* text :
       {">1000</text>", ">500</text>", ">hPa</text>", ">0</text>", ">-20</text>"}) {
    // The leading bracket ties the match to the whole label: without it, 0 would be found at the
    // end of 500.
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  auto count = [&](std::string_view what) {
    size_t n = 0;
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
      ++n;
    return n;
  };
  // 10 m/s (20 kt): a staff and two feathers; 30 m/s (60 kt): a staff, a pennant, a feather.
  EXPECT_EQ(count("<line "), 5u);
  EXPECT_EQ(count("<polygon "), 1u);
  // A marked level: one band at its pressure.
  EXPECT_EQ(count("#ff8000"), 0u);
  LevelMarks marks;
  // Marks count levels from 0, so 2 is the 700 hPa level of the worked sounding.
  marks.set(2);
  const std::string marked = SvgChart(record, "t", marks);
  const SkewT g = SvgGeometry(record);
  char band[64];
  // The band starts 3 units above the level's pressure line. The text must match the chart's own
  // output, including its one decimal.
  std::snprintf(band, sizeof band, "y=\"%.1f\"", SvgPage::PlotY + g.Y(700) - 3);
  const size_t at = marked.find("#ff8000");
  ASSERT_NE(at, std::string::npos);
  // Searches backwards from the colour, so the y attribute has to come before the fill in the
  // text.
  EXPECT_NE(marked.rfind(band, at), std::string::npos);
  EXPECT_EQ(marked.find("#ff8000", at + 1), std::string::npos);
}

TEST_F(SvgChartTest, BarbsStandFarEnoughApartNeverToOverlap) {
  // A west wind every 10 hPa from 1000 to 100 hPa: each staff starts at the wind column and
  // runs to the west, so only a staff's line starts there.
  SoundingRecord record{};
  for (int hpa = 1000; hpa >= 100; hpa -= 10) {
    const bool standard = hpa == 1000 || hpa == 850 || hpa == 700 || hpa == 500 || hpa == 300;
    record.Levels[record.LevelCount++] = {static_cast<uint16_t>(hpa * 10),
                                          1000,
                                          50,
                                          NoValue,
                                          270,
                                          20,
                                          static_cast<uint8_t>(standard ? lfStandard : lfSigWind)};
  }
  const std::string svg = SvgChart(record, "t");
  const std::regex staff("<line x1=\"730\\.0\" y1=\"([0-9.]+)\"");
  std::vector<double> ys;
  for (std::sregex_iterator m(svg.begin(), svg.end(), staff), end; m != end; ++m)
    ys.push_back(std::stod((*m)[1]));
  ASSERT_GE(ys.size(), 5u);
  std::sort(ys.begin(), ys.end());
  for (size_t i = 1; i < ys.size(); ++i)
    EXPECT_GE(ys[i] - ys[i - 1], 2 * BarbReach(SvgPage::BarbLength) - 0.1) << ys[i];
  // The standard surfaces are among them.
  const SkewT g = SvgGeometry(record);
  for (double hpa : {1000.0, 700.0, 500.0, 300.0}) {
    char y[16];
    std::snprintf(y, sizeof y, "%.1f", SvgPage::PlotY + g.Y(hpa));
    EXPECT_NE(svg.find("<line x1=\"730.0\" y1=\"" + std::string(y) + "\""), std::string::npos)
        << hpa;
  }
}

// The title of a saved sounding's document: index, the name when there is one, and the term.
TEST_F(SvgChartTest, SoundingSvgTitlesIndexNameAndTerm) {
  const SoundingRecord record = WorkedSounding();
  LevelMarks marks;
  marks.set(2);
  EXPECT_EQ(SoundingSvg(record, 27612, "Москва", {2026, 11, 1, 6}, marks),
            SvgChart(record, "27612 Москва  2026-11-01 06 UTC", marks));
  EXPECT_EQ(SoundingSvg(record, 1001, "", {2022, 7, 13, 18}),
            SvgChart(record, "1001  2022-07-13 18 UTC"));
}

}  // namespace
}  // namespace zontal::diagram
