// The hydrostatic check's quality: the share of clean soundings it warns about, and the share
// of single height and temperature errors it finds at the right level and element. Sets: the
// real GTS stream of tests/data/gts, its stations dealt alternately into a half the check was
// tuned on and a half held out; every clean part A of the project's telegram files (the
// directories given, else those of the source tree); and a bulletin of generated soundings,
// written as telegrams and decoded like any other. Each with part A alone and with parts B to
// D; the summary puts the four figures of the goal side by side. Not a timing: it prints its
// figures. HYDRO_MISSES=1 lists the misses of the small sets, HYDRO_DUMP=<name> the levels and
// layers of a sounding, HYDRO_LAYERS=1 the residuals by layer against their tolerance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decode/decoder.h"
#include "decode/hydrostatic.h"
#include "util/cp866.h"

namespace {

using namespace zontal;

struct Refuse : MessageBoxes {
  Answer Ask(Question, std::string_view, uint16_t) override { return Answer::Cancel; }
};

struct Sounding {
  std::string Name;
  SoundingRecord Record;
  bool Warned = false;
  std::vector<std::string> Warnings;  // UTF-8
};

// Decodes the parts of one sounding in turn into a fresh record, as a run merges them; false
// when one of them has faults. Warned: any part gave a hydrostatic warning.
class PartsDecoder {
 public:
  // `bulletins`: records of up to 255 levels, as a run with "Бюллетени ГСТ" keeps them.
  explicit PartsDecoder(bool bulletins = false) {
    settings_.Hydrostatic = true;
    settings_.Bulletins = bulletins;
  }
  bool Decode(const std::vector<std::string>& parts, int32_t index, int16_t elevation,
              Sounding& out) {
    out.Record = SoundingRecord{};
    out.Warnings.clear();
    const int before = decoder_.HydrostaticWarnings();
    bool clean = true;
    for (const std::string& text : parts) {
      TelegramBuffer buffer;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
        buffer.AppendLine(line);
      const int day = std::atoi(text.substr(5, 2).c_str());
      const TelegramContext context{
          index, "", static_cast<int16_t>(day > 50 ? day - 50 : day), 11, 2026, 0, elevation};
      clean &= decoder_.Decode(buffer, context, out.Record).Clean;
      for (const HydroFinding& f : decoder_.HydrostaticSuspects())
        out.Warnings.push_back(Cp866ToUtf8(HydroWarningText(f)));
    }
    // Each part says what its levels bring out, so together they say what the whole record
    // shows, in any order; the record's own check counts as well, should they not.
    for (const HydroFinding& f : CheckHydrostatic(out.Record).Findings) {
      const std::string text = "(record) " + Cp866ToUtf8(HydroWarningText(f));
      if (std::find(out.Warnings.begin(), out.Warnings.end(), text.substr(9)) == out.Warnings.end())
        out.Warnings.push_back(text);
    }
    out.Warned = decoder_.HydrostaticWarnings() > before || !out.Warnings.empty();
    protocol_.Clear();
    observations_.Clear();
    return clean;
  }

 private:
  Settings settings_;
  MemoryTextOutput protocol_, observations_;
  Refuse boxes_;
  Decoder decoder_{settings_, protocol_, observations_, boxes_};
};

std::map<int32_t, int16_t> Elevations(const std::string& tsv) {
  std::map<int32_t, int16_t> elevations;
  std::ifstream in(tsv);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string index, lat, lon, elevation;
    std::getline(fields, index, '\t');
    std::getline(fields, lat, '\t');
    std::getline(fields, lon, '\t');
    std::getline(fields, elevation, '\t');
    elevations[std::atoi(index.c_str())] =
        static_cast<int16_t>(std::trunc(std::atof(elevation.c_str())));
  }
  return elevations;
}

// The TEMP telegrams of a file, by part (0 for A .. 3 for D): from a line that begins with
// TTAA, TTBB, TTCC or TTDD (any case, Latin or the Cyrillic look-alikes) to the line with "=".
std::vector<std::pair<int, std::string>> Telegrams(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::pair<int, std::string>> telegrams;
  std::string current;
  int part = -1;
  for (std::string line; std::getline(in, line);) {
    std::erase(line, '\r');
    std::erase(line, '\x01');  // the framing of a GTS bulletin: SOH, ETX
    std::erase(line, '\x03');
    std::string upper;
    for (char c : line) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u == 0x92) c = 'T';  // Т in code page 866
      if (u == 0x80) c = 'A';  // А
      if (u == 0x82) c = 'B';  // В
      if (u == 0x91) c = 'C';  // С
      upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const size_t start = upper.find_first_not_of(" \t");
    if (start != std::string::npos) {
      for (int k = 0; k < 4; ++k)
        if (upper.compare(start, 4, std::string("TT") + std::string(2, "ABCD"[k])) == 0) {
          part = k;
          current.clear();
        }
    }
    if (part < 0) continue;
    current += upper + "\n";
    if (upper.find('=') != std::string::npos) {
      telegrams.emplace_back(part, current);
      part = -1;
    }
  }
  return telegrams;
}

// The soundings of a GTS stream: for each station, the last copy received of each part (a
// later copy supersedes an earlier one), as parts A to D in that order; stations without a
// part A are left out.
struct Received {
  int32_t Index = 0;
  std::string Parts[4];
};

std::vector<Received> ReceivedSoundings(const std::filesystem::path& file) {
  std::map<int32_t, Received> stations;
  for (const auto& [part, text] : Telegrams(file)) {
    if (text.size() < 16 || text.find("NIL") != std::string::npos) continue;
    const int32_t index = std::atoi(text.substr(11, 5).c_str());
    stations[index].Index = index;
    stations[index].Parts[part] = text;
  }
  std::vector<Received> out;
  for (const auto& [index, r] : stations)
    if (!r.Parts[0].empty()) out.push_back(r);
  return out;
}

// ---- The generator: soundings integrated on a 10 m grid, reported as a part A. ----

struct Profile {
  std::vector<double> z, p, t, td;  // m, hPa, °C, °C (NaN: no humidity reported)
  double Elevation = 0;
  double Tropopause = 0;  // m
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  Profile Make() {
    Profile pr;
    const double climate = U(0, 1);  // 0 polar winter .. 1 tropics
    const double r = U(0, 1);
    pr.Elevation = r < 0.7 ? U(0, 300) : r < 0.9 ? U(300, 1000) : U(1000, 2000);
    pr.Elevation = std::round(pr.Elevation);
    const double ts = -25 + 55 * climate + N(0, 3);
    const double lapse = 5.0 + 1.5 * climate + N(0, 0.4);
    pr.Tropopause = 8500 + 8000 * climate + N(0, 700);
    const double strat =
        U(-0.5, 1.5) + (climate > 0.6 ? 2.5 * (climate - 0.6) / 0.4 * U(0.5, 1) : 0);
    const double sharp = U(150, 600);
    struct Wave {
      double a, k, phase;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 4; ++i)
      waves.push_back({N(0, 0.7), 2 * M_PI / U(1200, 6000), U(0, 2 * M_PI)});
    const bool surface_inversion = U(0, 1) < 0.15 + 0.45 * (1 - climate);
    const double inv_depth = U(100, 900), inv_strength = U(1, 14) * (1.2 - climate);
    struct Bump {
      double base, depth, amp, decay;
    };
    std::vector<Bump> bumps;
    const int nb = static_cast<int>(U(0, 2.6));
    for (int i = 0; i < nb; ++i)
      bumps.push_back({pr.Elevation + U(300, 5500), U(80, 400), U(1, 6), U(400, 2500)});
    const double ds = U(0.3, 8), dgrow = U(1, 4);
    std::vector<Wave> moist;
    for (int i = 0; i < 3; ++i)
      moist.push_back({N(0, 4), 2 * M_PI / U(800, 4000), U(0, 2 * M_PI)});

    const double slp = 1013 + N(0, 11);
    auto temperature = [&](double z) {
      const double above = z - pr.Elevation;
      double trop = ts - lapse * above / 1000;
      const double t_trop = ts - lapse * (pr.Tropopause - pr.Elevation) / 1000;
      double strato = t_trop + strat * (z - pr.Tropopause) / 1000;
      // A smooth join of the two lines over `sharp` metres.
      const double x = (z - pr.Tropopause) / sharp;
      const double w = 0.5 * (1 + std::tanh(x));
      double t = (1 - w) * trop + w * strato;
      for (const Wave& v : waves)
        t += v.a * std::sin(v.k * z + v.phase) * (z < pr.Tropopause + 3000 ? 1 : 0.6);
      if (surface_inversion && above < inv_depth) t -= inv_strength * (1 - above / inv_depth);
      for (const Bump& b : bumps) {
        if (z < b.base) continue;
        const double rise = b.amp + lapse * b.depth / 1000;
        if (z < b.base + b.depth)
          t += rise * (z - b.base) / b.depth;
        else
          t += rise * std::exp(-(z - b.base - b.depth) / b.decay);
      }
      return t;
    };
    auto dew = [&](double z, double t) {
      double d = ds + dgrow * (z - pr.Elevation) / 1000;
      for (const Wave& v : moist)
        d += v.a * std::sin(v.k * z + v.phase);
      d = std::clamp(d, 0.2, 45.0);
      return t - d;
    };
    const double t0 = temperature(pr.Elevation);
    double p = slp * std::exp(-StandardGravity * pr.Elevation /
                              (DryAirGasConstant * (t0 + ZeroCelsius + 0.0065 * pr.Elevation / 2)));
    for (double z = pr.Elevation; z <= 27500; z += 10) {
      const double t = temperature(z);
      const double td = dew(z, t);
      pr.z.push_back(z);
      pr.p.push_back(p);
      pr.t.push_back(t);
      pr.td.push_back(td);
      const double t2 = temperature(z + 10);
      const double tv =
          0.5 * (VirtualTemperature(p, t, td) + VirtualTemperature(p, t2, dew(z + 10, t2)));
      p *= std::exp(-StandardGravity * 10 / (DryAirGasConstant * tv));
    }
    return pr;
  }

  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  double N(double m, double s) { return std::normal_distribution<double>(m, s)(rng_); }

 private:
  std::mt19937 rng_;
};

// Height, temperature and dew point at `pressure` hPa, linear in ln p on the grid.
bool At(const Profile& pr, double pressure, double& z, double& t, double& td) {
  for (size_t i = 0; i + 1 < pr.p.size(); ++i) {
    if (pr.p[i] >= pressure && pr.p[i + 1] < pressure) {
      const double f = std::log(pr.p[i] / pressure) / std::log(pr.p[i] / pr.p[i + 1]);
      z = pr.z[i] + f * (pr.z[i + 1] - pr.z[i]);
      t = pr.t[i] + f * (pr.t[i + 1] - pr.t[i]);
      td = pr.td[i] + f * (pr.td[i + 1] - pr.td[i]);
      return true;
    }
  }
  return false;
}

std::string Three(int v) {
  char s[16];
  std::snprintf(s, sizeof s, "%03d", ((v % 1000) + 1000) % 1000);
  return s;
}

// TTTDD: the tenths' parity carries the sign; the depression in tenths up to 5, then whole
// degrees plus 50; no humidity below -40 °C, as many sondes report.
std::string TemperatureGroup(double t, double td) {
  int tenths = static_cast<int>(std::lround(std::fabs(t) * 10));
  if ((tenths % 2 == 0) != (t >= 0)) tenths += (t >= 0) ? 1 : -1;  // nearest of the right parity
  if (tenths < 0) tenths = 1;
  std::string g = Three(tenths);
  const double d = t - td;
  if (t < -40 || std::isnan(td)) return g + "//";
  int dd = d < 5.05 ? static_cast<int>(std::lround(d * 10))
                    : std::max(56, static_cast<int>(std::lround(d)) + 50);
  dd = std::min(dd, 99);
  char s[16];
  std::snprintf(s, sizeof s, "%02d", dd);
  return g + s;
}

// A telegram of `groups`, eleven to a line, ended by "=".
std::string Joined(const std::vector<std::string>& groups) {
  std::string text;
  for (size_t i = 0; i < groups.size(); ++i) {
    text += groups[i];
    text += (i + 1) % 11 == 0 ? "\n" : " ";
  }
  text.back() = '=';
  return text + "\n";
}

std::string Telegram(Generator& gen, const Profile& pr, int32_t index) {
  std::vector<std::string> groups = {"TTAA", "11001", std::to_string(index)};
  const double ps = pr.p[0];
  groups.push_back("99" + Three(static_cast<int>(std::lround(ps))));
  groups.push_back(TemperatureGroup(pr.t[0], pr.td[0]));
  auto wind = [&](double speed) {
    int dir = 5 * static_cast<int>(std::lround(gen.U(0, 72)));
    if (dir == 0) dir = 360;
    char s[32];
    std::snprintf(s, sizeof s, "%03d%02d", dir, std::clamp(static_cast<int>(speed), 0, 99));
    return std::string(s);
  };
  groups.push_back(wind(gen.U(0, 10)));
  const int codes[] = {0, 92, 85, 70, 50, 40, 30, 25, 20, 15, 10};
  const int pressures[] = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};
  for (int i = 0; i < 11; ++i) {
    char pp[16];
    std::snprintf(pp, sizeof pp, "%02d", codes[i]);
    double z, t, td;
    if (pressures[i] >= ps) {
      // Below the ground no temperature or wind; the height reduced with the standard lapse
      // at 1000 hPa when the code can carry it, else none (a second reduced height would
      // break the decoder's height order).
      const double tv = pr.t[0] + ZeroCelsius + 0.0065 * 50;
      z = pr.Elevation - DryAirGasConstant * tv / StandardGravity * std::log(pressures[i] / ps);
      int h = static_cast<int>(std::lround(z));
      if (i == 0 && h >= -499 && h <= 500)
        groups.push_back(pp + (h < 0 ? Three(500 - h) : Three(h)));
      else
        groups.push_back(std::string(pp) + "///");
      groups.push_back("/////");
      groups.push_back("/////");
      continue;
    }
    if (!At(pr, pressures[i], z, t, td)) return "";
    // Heights the code cannot carry for its surface do not occur in the real atmosphere.
    const double low[] = {-500, 90, 900, 2350, 0, 0, 8000, 5010, 10000, 10000, 10000};
    const double high[] = {500, 1089, 1899, 3349, 9990, 9990, 11990, 15000, 19990, 19990, 19990};
    if (z < low[i] || z > high[i]) return "";
    int h = static_cast<int>(std::lround(z));
    if (i >= 4) h = static_cast<int>(std::lround(z / 10));
    groups.push_back(pp + Three(h));
    groups.push_back(TemperatureGroup(t, td));
    groups.push_back(wind(5 + 25 * std::sin(M_PI * std::min(1.0, z / 12000)) + gen.U(0, 8)));
  }
  // The tropopause at the break of the lapse rate, the maximum wind near 250 hPa.
  double pt = 0;
  for (size_t i = 0; i < pr.z.size(); ++i)
    if (pr.z[i] >= pr.Tropopause) {
      pt = std::round(pr.p[i]);
      break;
    }
  double z, t, td;
  if (pt > 100 && At(pr, pt, z, t, td)) {
    groups.push_back("88" + Three(static_cast<int>(pt)));
    groups.push_back(TemperatureGroup(t, td));
    groups.push_back(wind(30));
  } else {
    groups.push_back("88999");
  }
  // Not at a standard surface, whose wind it would contradict.
  int max_wind = static_cast<int>(gen.U(201, 299));
  if (max_wind == 250) ++max_wind;
  groups.push_back("77" + Three(max_wind));
  groups.push_back(wind(gen.U(35, 60)));
  return Joined(groups);
}

// The significant temperature levels of the whole profile as a radiosonde chooses them: the
// surface, the top, and the grid point farthest off the line in ln p between two chosen ones
// as long as it is more than 1 K off (up to 300 hPa or the tropopause, whichever is lower)
// or 2 K off (above).
std::vector<size_t> SignificantLevels(const Profile& pr) {
  double boundary = 300;
  for (size_t i = 0; i < pr.z.size(); ++i)
    if (pr.z[i] >= pr.Tropopause) {
      boundary = std::max(boundary, pr.p[i]);
      break;
    }
  std::vector<size_t> chosen = {0, pr.p.size() - 1};
  std::vector<std::pair<size_t, size_t>> open = {{0, pr.p.size() - 1}};
  while (!open.empty()) {
    const auto [a, b] = open.back();
    open.pop_back();
    size_t worst = a;
    double worst_off = 0;
    for (size_t k = a + 1; k < b; ++k) {
      const double f = std::log(pr.p[a] / pr.p[k]) / std::log(pr.p[a] / pr.p[b]);
      const double off = std::fabs(pr.t[k] - (pr.t[a] + f * (pr.t[b] - pr.t[a])));
      if (off > (pr.p[k] >= boundary ? 1.0 : 2.0) && off > worst_off) {
        worst = k;
        worst_off = off;
      }
    }
    if (worst == a) continue;
    chosen.push_back(worst);
    open.push_back({a, worst});
    open.push_back({worst, b});
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

// Parts B and D: the significant levels up to 100 hPa in whole hPa, those above in tenths.
// A level that would repeat the pressure before it is left out, as the code cannot hold it.
std::string SignificantPart(const Profile& pr, const std::vector<size_t>& levels, bool upper,
                            int32_t index) {
  std::vector<std::string> groups = {upper ? "TTDD" : "TTBB", upper ? "1100/" : "11008",
                                     std::to_string(index)};
  int previous = -1, n = 0;
  for (size_t k : levels) {
    const int tenths = static_cast<int>(std::lround(pr.p[k] * 10));
    const int hpa = static_cast<int>(std::lround(pr.p[k]));
    if (upper ? tenths >= 1000 : hpa < 100) continue;
    const int coded = upper ? tenths : hpa;
    if (coded == previous) continue;
    previous = coded;
    const int nn = n == 0 && !upper ? 0 : 11 * ((n - (upper ? 0 : 1)) % 9 + 1);
    ++n;
    char head[8];
    std::snprintf(head, sizeof head, "%02d", nn);
    groups.push_back(head + Three(coded));
    // At a standard pressure the values of the standard surface, as the radiosonde has them.
    double z, t = pr.t[k], td = pr.td[k];
    const int standard[] = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};
    if (!upper && k != 0 &&
        std::find(std::begin(standard), std::end(standard), hpa) != std::end(standard))
      At(pr, hpa, z, t, td);
    groups.push_back(TemperatureGroup(t, td));
  }
  if (n == 0) return "";
  return Joined(groups);
}

// Part C: the standard surfaces from 70 hPa up, as far as the profile reaches, in decametres.
std::string PartC(Generator& gen, const Profile& pr, int32_t index) {
  const int codes[] = {70, 50, 30, 20};
  const double low[] = {11000, 14000, 20000, 20000}, high[] = {20990, 23990, 29990, 29990};
  std::vector<std::string> groups = {"TTCC", "", std::to_string(index)};
  int last = 0;
  for (int i = 0; i < 4; ++i) {
    double z, t, td;
    if (!At(pr, codes[i], z, t, td) || z < low[i] || z > high[i]) break;
    char pp[8];
    std::snprintf(pp, sizeof pp, "%02d", codes[i]);
    groups.push_back(pp + Three(static_cast<int>(std::lround(z / 10))));
    groups.push_back(TemperatureGroup(t, NAN));
    char wind[16];
    std::snprintf(wind, sizeof wind, "%03d%02d", 5 * static_cast<int>(std::lround(gen.U(1, 72))),
                  static_cast<int>(gen.U(2, 20)));
    groups.push_back(wind);
    last = codes[i] / 10;
  }
  if (last == 0) return "";
  groups[1] = "1100" + std::to_string(last);
  groups.push_back("88999");
  groups.push_back("77999");
  return Joined(groups);
}

// ---- Detection ----

struct Tally {
  int Trials = 0, Right = 0, WrongElement = 0, Layer = 0, Missed = 0;
};

void Inject(const std::vector<Sounding>& set, bool height, double size, std::mt19937& rng,
            Tally& all, std::map<int, Tally>& by_level) {
  for (const Sounding& s : set) {
    for (int i = 1; i <= s.Record.LevelCount; ++i) {
      const SoundingLevel& l = s.Record.Level(i);
      if ((l.Flags & lfStandard) == 0 || IsMissing(l.Height) || IsMissing(l.Temperature)) continue;
      // Only levels the check takes: above the ground.
      bool underground = false;
      for (int j = 1; j < i; ++j)
        if (s.Record.Level(j).Flags & lfSurface) underground = false;
      if (s.Record.Level(1).Flags & lfSurface && l.Pressure >= s.Record.Level(1).Pressure)
        underground = true;
      if (underground) continue;
      // A standard surface that part B repeats has its temperature twice: a wrong one is a
      // conflict between the parts, which the decoder asks about itself.
      if (!height && (l.Flags & lfSigTemp) != 0) continue;
      SoundingRecord r = s.Record;
      const double sign = (rng() & 1) ? 1 : -1;
      if (height)
        r.Level(i).Height = static_cast<int16_t>(l.Height + sign * size);
      else
        r.Level(i).Temperature = static_cast<int16_t>(l.Temperature + sign * size * 10);
      const HydroResult res = CheckHydrostatic(r);
      Tally& t = by_level[l.Pressure];
      int outcome = 3;  // missed
      for (const HydroFinding& f : res.Findings) {
        const HydroElement want = height ? HydroElement::Height : HydroElement::Temperature;
        if (f.Element != HydroElement::Layer && f.Pressure == l.Pressure)
          outcome = std::min(outcome, f.Element == want ? 0 : 1);
        else if (f.Element == HydroElement::Layer &&
                 (f.Pressure == l.Pressure || f.UpperPressure == l.Pressure))
          outcome = std::min(outcome, 2);
      }
      if (outcome != 0 && std::getenv("HYDRO_MISSES") != nullptr && set.size() < 50) {
        std::printf("    %s %s%+g at %d:", s.Name.c_str(), height ? "H" : "T", sign * size,
                    l.Pressure / 10);
        for (const HydroFinding& f : res.Findings)
          std::printf(" [%s]", Cp866ToUtf8(HydroWarningText(f)).c_str());
        std::printf("\n");
      }
      for (Tally* x : {&all, &t}) {
        ++x->Trials;
        if (outcome == 0) ++x->Right;
        if (outcome == 1) ++x->WrongElement;
        if (outcome == 2) ++x->Layer;
        if (outcome == 3) ++x->Missed;
      }
    }
  }
}

double Share(int n, int of) {
  return of == 0 ? 0 : 100.0 * n / of;
}

// What the summary shows of a set: soundings warned, 50 m heights and 4 °C temperatures found
// at their level and element (all levels), in per cent.
struct Figures {
  size_t Soundings = 0;
  double Warned = 0, Height50 = 0, Temperature4 = 0;
  int Found = 0;  // soundings warned only for a real fault of their station's data
};

// The stations of the real stream whose catalogue elevation the telegrams contradict, checked
// by hand: every layer above the ground fits, and the standard surfaces the station reduced
// below the ground place it where the layers do (Chihuahua about 80 m lower, Mexico about 68 m
// higher, or its surface pressure 6 hPa higher). Their elevation line is a fault found.
const std::set<std::string> ElevationFaults = {"76225", "76679"};

bool ElevationFault(const Sounding& s) {
  if (!ElevationFaults.contains(s.Name.substr(0, 5)) || s.Warnings.empty()) return false;
  return std::all_of(s.Warnings.begin(), s.Warnings.end(), [](const std::string& w) {
    return w.find("высота станции") != std::string::npos;
  });
}

Figures Report(const char* title, const std::vector<Sounding>& set) {
  Figures figures;
  figures.Soundings = set.size();
  int warned = 0;
  for (const Sounding& s : set) {
    const bool found = s.Warned && ElevationFault(s);
    figures.Found += found;
    warned += s.Warned && !found;
  }
  figures.Warned = Share(warned, static_cast<int>(set.size()));
  std::printf("\n%s: %zu soundings with a clean part A, %d warned (%.1f %%)", title, set.size(),
              warned, Share(warned, static_cast<int>(set.size())));
  if (figures.Found > 0)
    std::printf(", %d more for a wrong elevation of the station", figures.Found);
  std::printf("\n");
  // The warnings of the clean soundings by kind.
  std::map<std::string, int> kinds;
  for (const Sounding& s : set)
    for (const std::string& w : s.Warnings) {
      const char* kind = w.find("по особым точкам") != std::string::npos
                             ? "T off the significant levels"
                         : w.find("слой") != std::string::npos           ? "layer"
                         : w.find("высота станции") != std::string::npos ? "station's elevation"
                         : w.find(" H ") != std::string::npos            ? "H from the layers"
                                                                         : "T from the layers";
      ++kinds[kind];
    }
  for (const auto& [kind, n] : kinds)
    std::printf("  warnings: %s %d\n", kind.c_str(), n);
  for (const Sounding& s : set) {
    if (set.size() >= 50) break;
    std::printf("  %s: %s\n", s.Warned ? "warned" : "clean", s.Name.c_str());
    for (const std::string& w : s.Warnings)
      std::printf("    %s\n", w.c_str());
    if (std::getenv("HYDRO_DUMP") != nullptr && s.Name.find(std::getenv("HYDRO_DUMP")) == 0) {
      for (int i = 1; i <= s.Record.LevelCount; ++i) {
        const SoundingLevel& l = s.Record.Level(i);
        std::printf("      level %6d T %5d D %4d H %6d flags %d\n", l.Pressure, l.Temperature,
                    l.DewDepression, l.Height, l.Flags);
      }
      for (const HydroLayer& l : CheckHydrostatic(s.Record).Layers)
        std::printf("      layer %d-%d rep %.1f comp %.1f tol %.1f\n", l.Lower, l.Upper, l.Reported,
                    l.Computed, l.Tolerance);
    }
    if (std::getenv("HYDRO_ALL") != nullptr)
      for (const HydroFinding& f : CheckHydrostatic(s.Record).Findings)
        std::printf("    (record) %s\n", Cp866ToUtf8(HydroWarningText(f)).c_str());
  }
  if (std::getenv("HYDRO_LAYERS") != nullptr) {
    // The spread of the residuals by layer against the tolerance the check assumes.
    std::map<std::pair<int, int>, std::vector<double>> res, tol;
    for (const Sounding& s : set)
      for (const HydroLayer& l : CheckHydrostatic(s.Record).Layers) {
        const bool surface = std::set<int>{10000, 9250, 8500, 7000, 5000, 4000, 3000, 2500,
                                           2000,  1500, 1000, 700,  500,  300,  200,  100}
                                 .count(l.Lower) == 0;
        const std::pair<int, int> key{surface ? 99999 : l.Lower, surface ? 0 : l.Upper};
        res[key].push_back(l.Residual());
        if (std::fabs(l.Residual()) > 5 * l.Tolerance && std::getenv("HYDRO_WORST"))
          std::printf("  %d-%d r %.1f tol %.1f in %s\n", l.Lower / 10, l.Upper / 10, l.Residual(),
                      l.Tolerance, s.Name.c_str());
        tol[key].push_back(l.Tolerance);
      }
    for (auto& [key, r] : res) {
      double sum = 0, sq = 0, t = 0, worst = 0;
      for (size_t i = 0; i < r.size(); ++i) {
        sum += r[i];
        sq += r[i] * r[i];
        t += tol[key][i];
        worst = std::max(worst, std::fabs(r[i]) / tol[key][i]);
      }
      const double n = static_cast<double>(r.size());
      std::printf("  layer %5d-%5d n %5zu mean %6.1f rms %6.1f tolerance %6.1f worst z %5.1f\n",
                  key.first / 10, key.second / 10, r.size(), sum / n, std::sqrt(sq / n), t / n,
                  worst);
    }
  }
  std::mt19937 rng(7);
  std::printf("  %-14s %7s %7s %7s %7s %7s %11s\n", "error", "trials", "right", "element", "layer",
              "missed", "right below");
  std::printf("  %-14s %7s %7s %7s %7s %7s %11s\n", "", "", "", "", "", "", "the top");
  std::map<std::string, std::map<int, Tally>> levels;
  for (bool height : {true, false}) {
    for (double size :
         height ? std::vector<double>{30, 50, 80, 150} : std::vector<double>{2, 4, 6}) {
      Tally all;
      char name[32];
      std::snprintf(name, sizeof name, "%s %g %s", height ? "H" : "T", size, height ? "m" : "K");
      Inject(set, height, size, rng, all, levels[name]);
      if (height && size == 50) figures.Height50 = Share(all.Right, all.Trials);
      if (!height && size == 4) figures.Temperature4 = Share(all.Right, all.Trials);
      // The highest surface (100 hPa) has one layer only: never a level finding.
      int right = 0, trials = 0;
      for (auto& [p, t] : levels[name])
        if (p != levels[name].begin()->first) {
          right += t.Right;
          trials += t.Trials;
        }
      std::printf("  %-14s %7d %6.1f%% %6.1f%% %6.1f%% %6.1f%% %10.1f%%\n", name, all.Trials,
                  Share(all.Right, all.Trials), Share(all.WrongElement, all.Trials),
                  Share(all.Layer, all.Trials), Share(all.Missed, all.Trials),
                  Share(right, trials));
    }
  }
  std::printf("  right level and element by level (hPa):\n  %-8s", "");
  for (auto& [p, t] : levels["H 50 m"])
    std::printf(" %5d", p / 10);
  std::printf("\n");
  for (const char* name : {"H 30 m", "H 50 m", "H 80 m", "H 150 m", "T 2 K", "T 4 K", "T 6 K"}) {
    std::printf("  %-8s", name);
    std::map<int, Tally>& by = levels[name];
    for (auto& [p, t] : by)
      std::printf(" %4.0f%%", Share(t.Right, t.Trials));
    std::printf("\n");
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string source = ZONTAL_SOURCE_DIR;
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).substr(0, 2) != "--") dirs.push_back(argv[i]);
  if (dirs.empty()) {
    dirs = {source + "/sample/TLG", source + "/tests/data", source + "/tests/data/batch/TLG"};
    if (std::filesystem::is_directory("/work/shared/data/telegrams"))
      dirs.push_back("/work/shared/data/telegrams");
  }
  const std::map<int32_t, int16_t> elevations = Elevations(source + "/data/stations.tsv");
  PartsDecoder decoder;

  // Every clean part A alone; and with the parts B, C and D of its station and day that follow
  // it in the same file, decoded after it whether they have faults or not.
  std::vector<Sounding> real, real_all;
  std::set<std::string> seen;
  for (const std::string& dir : dirs) {
    if (!std::filesystem::is_directory(dir)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const auto telegrams = Telegrams(file);
      for (size_t t = 0; t < telegrams.size(); ++t) {
        const auto& [part, text] = telegrams[t];
        if (part != 0 || text.size() < 16) continue;
        std::string key;
        for (char c : text)
          if (!std::isspace(static_cast<unsigned char>(c))) key += c;
        if (!seen.insert(key).second) continue;
        const int32_t index = std::atoi(text.substr(11, 5).c_str());
        auto e = elevations.find(index);
        if (e == elevations.end()) continue;  // no station: the run would not decode it
        Sounding s;
        s.Name = file.filename().string() + " " + text.substr(0, 16);
        if (!decoder.Decode({text}, index, e->second, s)) continue;
        real.push_back(s);
        std::vector<std::string> parts = {text};
        bool taken[4] = {true, false, false, false};
        for (size_t u = t + 1; u < telegrams.size(); ++u) {
          const auto& [other, more] = telegrams[u];
          if (more.size() < 16 || taken[other] || more.substr(11, 5) != text.substr(11, 5) ||
              std::atoi(more.substr(5, 2).c_str()) % 50 !=
                  std::atoi(text.substr(5, 2).c_str()) % 50)
            continue;
          taken[other] = true;
          parts.push_back(more);
        }
        if (!taken[1]) continue;
        decoder.Decode(parts, index, e->second, s);
        s.Name += " + " + std::to_string(parts.size() - 1) + " parts";
        real_all.push_back(s);
      }
    }
  }
  // The real GTS stream: its stations sorted by index and dealt alternately into a half the
  // check was tuned on and a half it was not (indices are geographic, so both halves span the
  // same regions); elevations from the catalogue a run of it uses.
  const std::string gts = source + "/tests/data/gts/";
  const std::map<int32_t, int16_t> gts_elevations = Elevations(gts + "catalog.tsv");
  PartsDecoder bulletins(true);
  std::vector<Sounding> gts_a[2], gts_ac[2], gts_all[2];
  std::string gts_refused;
  int dealt = 0;
  for (const Received& r : ReceivedSoundings(gts + "gts-2022071300-odd.wmo")) {
    const auto e = gts_elevations.find(r.Index);
    if (e == gts_elevations.end()) continue;
    const int half = dealt++ % 2;
    Sounding s;
    s.Name = std::to_string(r.Index);
    if (!bulletins.Decode({r.Parts[0]}, r.Index, e->second, s)) {
      gts_refused += " " + s.Name;
      continue;
    }
    gts_a[half].push_back(s);
    std::vector<std::string> parts;
    for (const std::string& part : r.Parts)
      if (!part.empty()) parts.push_back(part);
    if (parts.size() == 1) continue;
    if (!r.Parts[2].empty()) {
      // Parts A and C alone: the layers above 100 hPa before part D brings its levels.
      Sounding ac;
      ac.Name = s.Name + " AC";
      bulletins.Decode({r.Parts[0], r.Parts[2]}, r.Index, e->second, ac);
      gts_ac[half].push_back(ac);
    }
    bulletins.Decode(parts, r.Index, e->second, s);
    s.Name += " A" + std::string(r.Parts[1].empty() ? "" : "B") + (r.Parts[2].empty() ? "" : "C") +
              (r.Parts[3].empty() ? "" : "D");
    gts_all[half].push_back(s);
  }
  std::printf("\n(GTS stream: part A with faults of the decoder left out:%s)", gts_refused.c_str());
  const Figures tuned_a = Report("GTS stream, tuning half, part A alone", gts_a[0]);
  const Figures tuned_all = Report("GTS stream, tuning half, with parts B to D", gts_all[0]);
  Report("GTS stream, tuning half, parts A and C", gts_ac[0]);
  const Figures held_a = Report("GTS stream, held-out half, part A alone", gts_a[1]);
  const Figures held_all = Report("GTS stream, held-out half, with parts B to D", gts_all[1]);
  Report("GTS stream, held-out half, parts A and C", gts_ac[1]);

  Report("Telegrams of the project, part A alone", real);
  // Of them, the ones received from the network (the others are the sample's own).
  std::vector<Sounding> received;
  for (const Sounding& s : real)
    if (s.Name.starts_with("SB")) received.push_back(s);
  Report("Received telegrams of the project (SBGL, SBCG), part A alone", received);
  Report("Telegrams of the project with their parts B to D", real_all);
  std::vector<Sounding> received_all;
  for (const Sounding& s : real_all)
    if (s.Name.starts_with("SB")) received_all.push_back(s);
  Report("Received telegrams of the project with their parts B to D (SBGL)", received_all);

  // The generated parts B to D draw their winds from a generator of their own, so that the
  // part A soundings are the same with them or without.
  Generator gen(2026), upper_winds(2027);
  std::vector<Sounding> generated, generated_all;
  int refused = 0, refused_all = 0;
  while (generated.size() < 3000) {
    const Profile pr = gen.Make();
    const std::string text = Telegram(gen, pr, 27612);
    if (text.empty()) continue;
    Sounding s;
    s.Name = text;
    if (!decoder.Decode({text}, 27612, static_cast<int16_t>(pr.Elevation), s)) {
      ++refused;
      continue;
    }
    generated.push_back(s);
    const std::vector<size_t> significant = SignificantLevels(pr);
    std::vector<std::string> parts = {text, SignificantPart(pr, significant, false, 27612),
                                      PartC(upper_winds, pr, 27612),
                                      SignificantPart(pr, significant, true, 27612)};
    std::erase(parts, std::string());
    if (decoder.Decode(parts, 27612, static_cast<int16_t>(pr.Elevation), s)) {
      for (size_t k = 1; k < parts.size(); ++k)
        s.Name += parts[k];
      generated_all.push_back(s);
    } else {
      ++refused_all;
    }
  }
  std::printf("\n(%d generated telegrams with faults of the decoder left out)", refused);
  const Figures generated_a = Report("Generated bulletin, part A alone", generated);
  std::printf("\n(%d generated soundings with a fault in part B, C or D left out)", refused_all);
  const Figures generated_full = Report("Generated bulletin with parts B to D", generated_all);

  std::printf("\nSummary (per cent)                 generated  GTS held out  GTS tuning\n");
  auto row = [](const char* name, const Figures& g, const Figures& h, const Figures& t,
                double Figures::*figure) {
    std::printf("  %-32s %9.1f %13.1f %11.1f\n", name, g.*figure, h.*figure, t.*figure);
  };
  std::printf("  %-32s %9zu %13zu %11zu\n", "soundings, part A alone", generated_a.Soundings,
              held_a.Soundings, tuned_a.Soundings);
  std::printf("  %-32s %9zu %13zu %11zu\n", "soundings, parts A to D", generated_full.Soundings,
              held_all.Soundings, tuned_all.Soundings);
  row("warned, part A alone", generated_a, held_a, tuned_a, &Figures::Warned);
  row("warned, parts A to D", generated_full, held_all, tuned_all, &Figures::Warned);
  std::printf("  %-32s %9d %13d %11d\n", "station's elevation found", generated_full.Found,
              held_all.Found, tuned_all.Found);
  row("H 50 m right, part A alone", generated_a, held_a, tuned_a, &Figures::Height50);
  row("T 4 K right, parts A to D", generated_full, held_all, tuned_all, &Figures::Temperature4);
  return 0;
}
