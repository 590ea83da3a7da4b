// What the kernel alone asks for the files a run saves: the files of TERMS terms of STATIONS
// stations (one directory a station, one file of each of SIZES bytes a station and term; by
// default the 2,270 result files of bench/batch_bench.sh), made four ways, taking turns RUNS
// times, each in a fresh directory:
//   bare    open, write, close: the least any program can do (not durable, not whole);
//   synced  the same with the two syncs of each term that make it durable;
//   whole   unnamed files, synced, linked to their names, synced: the least that is durable
//           and never leaves part of a file;
//   batch   the program's own way (util/file_batch.h), one batch a term.
// Nothing is removed until the end, so that no run pays for an earlier one's removals.
//
//   file_floor_bench [--dir PARENT] [--terms N] [--stations N] [--sizes B,B,...] [--runs N]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/file_batch.h"

namespace {

struct Layout {
  int terms = 10;
  int stations = 227;
  std::vector<size_t> sizes = {1958};
};

std::string PathOf(const std::string& root, int station, int term, size_t file) {
  return root + "/" + std::to_string(10000 + station) + "/" + std::to_string(26111100 + term) +
         "." + std::to_string(file);
}

bool Fail(const std::string& what) {
  std::perror(what.c_str());
  return false;
}

bool SyncFileSystem(const std::string& root) {
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::syncfs(fd) == 0;
  if (fd >= 0) ::close(fd);
  return ok || Fail("syncfs " + root);
}

bool MakeBare(const std::string& root, const Layout& layout, bool synced) {
  for (int term = 0; term < layout.terms; ++term) {
    for (int s = 0; s < layout.stations; ++s) {
      if (term == 0 && ::mkdir((root + "/" + std::to_string(10000 + s)).c_str(), 0755) != 0)
        return Fail("mkdir");
      for (size_t f = 0; f < layout.sizes.size(); ++f) {
        const std::string path = PathOf(root, s, term, f);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return Fail(path);
        const std::string bytes(layout.sizes[f], 'x');
        const bool written =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!written) return Fail(path);
      }
    }
    // Where a durable batch syncs: once before its renames and once after.
    if (synced && !(SyncFileSystem(root) && SyncFileSystem(root))) return false;
  }
  return true;
}

bool MakeWhole(const std::string& root, const Layout& layout) {
  for (int term = 0; term < layout.terms; ++term) {
    std::vector<std::pair<int, std::string>> unnamed;
    bool ok = true;
    for (int s = 0; s < layout.stations && ok; ++s) {
      const std::string dir = root + "/" + std::to_string(10000 + s);
      if (term == 0 && ::mkdir(dir.c_str(), 0755) != 0) return Fail("mkdir");
      for (size_t f = 0; f < layout.sizes.size() && ok; ++f) {
        const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return Fail("O_TMPFILE in " + dir);
        unnamed.emplace_back(fd, PathOf(root, s, term, f));
        const std::string bytes(layout.sizes[f], 'x');
        ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ||
             Fail(dir);
      }
    }
    ok = ok && SyncFileSystem(root);
    for (const auto& [fd, path] : unnamed) {
      const std::string proc = "/proc/self/fd/" + std::to_string(fd);
      ok =
          ok && (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                 Fail(path));
      ::close(fd);
    }
    if (!(ok && SyncFileSystem(root))) return false;
  }
  return true;
}

bool MakeInBatches(const std::string& root, const Layout& layout) {
  for (int term = 0; term < layout.terms; ++term) {
    zontal::FileBatch batch;
    for (int s = 0; s < layout.stations; ++s) {
      const std::string dir = root + "/" + std::to_string(10000 + s);
      if (term == 0) {
        if (zontal::MakeDirectory(dir) != 0) return Fail("mkdir");
        zontal::RemoveDeadTemporaryFiles(dir);
      }
      for (size_t f = 0; f < layout.sizes.size(); ++f) {
        const std::string path = PathOf(root, s, term, f);
        bool exists = false;
        if (f == 0 && batch.Probe(path, exists) != 0) return Fail(path);
        if (batch.Add({path, std::string(layout.sizes[f], 'x')}) != 0) return Fail(path);
      }
    }
    for (int error : batch.Commit())
      if (error != 0) return Fail("commit");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Layout layout;
  std::string parent = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--dir" && has_value) {
      parent = argv[++i];
    } else if (arg == "--terms" && has_value) {
      layout.terms = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--stations" && has_value) {
      layout.stations = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--runs" && has_value) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--sizes" && has_value) {
      layout.sizes.clear();
      std::string_view list = argv[++i];
      while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        layout.sizes.push_back(
            std::strtoul(std::string(list.substr(0, comma)).c_str(), nullptr, 10));
        list.remove_prefix(std::min(comma + 1, list.size()));
      }
      if (layout.sizes.empty()) layout.sizes.push_back(1958);
    } else if (!arg.starts_with("--benchmark")) {  // bench/run passes its own flags
      std::fprintf(stderr, "file_floor_bench: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::string scratch = parent + "/file-floor-XXXXXX";
  if (::mkdtemp(scratch.data()) == nullptr) {
    Fail("mkdtemp " + parent);
    return 1;
  }

  struct Way {
    const char* label;
    std::function<bool(const std::string&)> make;
    std::vector<double> seconds;
  };
  std::vector<Way> ways = {
      {"bare", [&](const std::string& root) { return MakeBare(root, layout, false); }, {}},
      {"synced", [&](const std::string& root) { return MakeBare(root, layout, true); }, {}},
      {"whole", [&](const std::string& root) { return MakeWhole(root, layout); }, {}},
      {"batch", [&](const std::string& root) { return MakeInBatches(root, layout); }, {}},
  };
  bool ok = SyncFileSystem(scratch);
  for (int run = 0; run < runs && ok; ++run) {
    for (Way& way : ways) {
      const std::string root = scratch + "/" + way.label + "." + std::to_string(run);
      ok = ::mkdir(root.c_str(), 0755) == 0 || Fail("mkdir " + root);
      const auto start = std::chrono::steady_clock::now();
      ok = ok && way.make(root);
      way.seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      // What this way left unwritten is not the next one's to pay for.
      ok = ok && SyncFileSystem(scratch);
      if (!ok) break;
    }
  }
  std::filesystem::remove_all(scratch);
  if (!ok) return 1;
  const size_t files = static_cast<size_t>(layout.terms) * layout.stations * layout.sizes.size();
  std::printf("files %zu in %d directories\n", files, layout.stations);
  for (Way& way : ways) {
    std::sort(way.seconds.begin(), way.seconds.end());
    const double median = way.seconds[way.seconds.size() / 2];
    std::printf("%s min %.3f median %.3f max %.3f s, %.1f us a file\n", way.label,
                way.seconds.front(), median, way.seconds.back(), median * 1e6 / files);
  }
  return 0;
}
