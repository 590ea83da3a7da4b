# Thin wrapper around CMake so that a newcomer needs nothing else.
#   make          configure and build into build/
#   make test     build, then run every test
#   make run      build, then start the program in the sample workspace, on the sample's date
#   make bench    build and run the benchmarks
#   make fuzz     build and run the fuzz targets for longer (clang)
#   make install  build, then install under PREFIX (default /usr/local; DESTDIR is honoured)
#   make package  build the Debian package zontal_VERSION_ARCH.deb in build/
#   SANITIZE=1    build into build-san/ with ASan and UBSan
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DZONTAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DZONTAL_BENCH=OFF
else
BUILD ?= build
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all configure test run bench fuzz format clean install package

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) >/dev/null; \
	else cmake -S . -B $(BUILD) -G "$(GENERATOR)" $(CMAKE_FLAGS); fi

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sample telegrams are of 11 November 2026: the new-term dialog proposes that date.
SAMPLE_DATE := 2026-11-11

run: all
	cd sample && ../$(BUILD)/zontal --today=$(SAMPLE_DATE)

bench: all
	@if [ -x bench/run ]; then bench/run $(BUILD); else echo "no benchmarks yet"; fi

fuzz:
	@if [ -x fuzz/run ]; then fuzz/run long; else echo "no fuzz targets yet"; fi

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

package: all
	cd $(BUILD) && cpack -G DEB

format:
	find src tools tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf build build-san build-fuzz
