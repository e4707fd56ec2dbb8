# Commando Drop — the everyday commands. CMake presets do the real work (CMakePresets.json);
# this file only strings them together so that a fresh clone needs nothing but `make run`.
#
#   make run     install what is missing, build, start the game (ARGS="--seed 7" passes flags)
#   make test    install, build, run every test (GoogleTest, then the Python QA kit's tests)
#   make qa      the Python QA kit's own tests and the QA examples in tests/qa (pytest)
#   make bench   optimised build of the benchmarks, then run them (BENCH_ARGS passes flags)
#   make asan    AddressSanitizer + UBSan build, then every test under it
#   make screens a picture of every screen at every size, in build/screens (SCREENS_ARGS passes flags)
#   make clean   remove the preset build folders

.DEFAULT_GOAL := run
SHELL := /bin/bash

# Small machines have 2 cores and little memory; never more than 4 compile or test jobs.
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ "$$n" -gt 4 ] && n=4; echo $$n)

BUILD_DIR   := build
ASAN_DIR    := build-asan
RELEASE_DIR := build-release

ARGS ?=
BENCH_ARGS ?=

# Debian's interpreter, which python3-pytest belongs to, even where another python3 comes first.
PYTHON ?= $(shell [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3)

SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: run test qa qa-only bench asan clean deps build screens

deps:
	@scripts/install-deps

# Configure once; later builds re-run CMake by themselves when a CMakeLists.txt changes.
$(BUILD_DIR)/build.ninja: | deps
	cmake --preset default

$(ASAN_DIR)/build.ninja: | deps
	cmake --preset asan

$(RELEASE_DIR)/build.ninja: | deps
	cmake --preset release

build: deps $(BUILD_DIR)/build.ninja
	cmake --build --preset default -j $(JOBS)

run: build
	./$(BUILD_DIR)/commando $(ARGS)

# ctest gives every test a process of its own; the second run puts them all in one, as a developer
# running the test binary does, so that state one test leaves behind for the next shows up.
test: build
	ctest --preset default -j $(JOBS)
	./$(BUILD_DIR)/tests/commando_tests --gtest_brief=1
	$(MAKE) --no-print-directory qa-only

qa: build qa-only

# The game must be built; pytest runs it from build/commando.
qa-only:
	cd tools/python && $(PYTHON) -m pytest -q -p no:cacheprovider
	cd tests/qa && $(PYTHON) -m pytest -q -p no:cacheprovider

# The window on a virtual display of its own, drawn by Mesa's software renderer.
SCREENS_ARGS ?=
screens: build
	LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
	  $(PYTHON) tools/screens/shoot.py --binary $(BUILD_DIR)/commando --out $(BUILD_DIR)/screens $(SCREENS_ARGS)

bench: deps $(RELEASE_DIR)/build.ninja
	cmake --build --preset release -j $(JOBS) --target commando_bench
	./$(RELEASE_DIR)/commando_bench $(BENCH_ARGS)

asan: deps $(ASAN_DIR)/build.ninja
	cmake --build --preset asan -j $(JOBS)
	$(SANITIZER_ENV) ctest --preset asan -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(RELEASE_DIR)
